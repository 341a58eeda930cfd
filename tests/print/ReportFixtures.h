#pragma once
// Small helpers shared by the report engine tests.
#include "print/PageModel.h"
#include "print/ReportEngine.h"

#include <QProcess>
#include <QStringList>
#include <QVariantMap>

namespace zentra::test {

// Records {N: 0.., NOME: "Nome 00"..}.
inline QList<QVariantMap> numberedRows(int n)
{
    QList<QVariantMap> rows;
    for (int i = 0; i < n; ++i)
        rows << QVariantMap{{QStringLiteral("N"), i}, {QStringLiteral("NOME"), QStringLiteral("Nome %1").arg(i, 2, 10, QLatin1Char('0'))}};
    return rows;
}

// Texts printed by one kind of band on a page, in print order.
inline QStringList textsOf(const print::Page& page, print::BandKind band)
{
    QStringList out;
    for (const print::PageItem* it : page.itemsOf(band))
        if (it->kind == print::PageItem::Kind::Text)
            out << it->text;
    return out;
}

// Texts of the body (everything but the page header and footer), in print order.
inline QStringList bodyTexts(const print::Page& page)
{
    QStringList out;
    for (const print::PageItem& it : page.items)
        if (it.kind == print::PageItem::Kind::Text && it.band != print::BandKind::PageHeader
            && it.band != print::BandKind::PageFooter)
            out << it.text;
    return out;
}

// Output of a poppler tool; empty when it fails.
inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace zentra::test
