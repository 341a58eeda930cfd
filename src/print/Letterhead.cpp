/*
 * Fills a report's page header and page footer with the issuer, the emission block, the headings
 * and the version. The fields are set first, by hand or through forInstallation(), and apply()
 * then turns them into placed elements, taking the organisation texts from issuerLines() and
 * footerLine(). Widths come from the page body at that moment, so paper, orientation and margins
 * must be set before apply().
 */
#include "print/Letterhead.h"

#include "data/DataModule.h"
#include "print/Report.h"

#include <QLocale>

namespace zentra::print {

Letterhead Letterhead::forInstallation(const EstadoInstalacao& state, const QString& ufName,
                                       const QString& heading)
{
    // Subheading, version and page count keep their defaults here; a caller that wants them sets
    // them before apply().
    Letterhead h;
    h.ufSigla = state.Cfg_UF_Sigla;
    h.ufName = ufName;
    h.module = state.Cfg_Modu.isEmpty() ? QStringLiteral("0") : state.Cfg_Modu;
    h.heading = heading;
    return h;
}

QStringList Letterhead::issuerLines() const
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QString estado = brasil.toUpper(ufName.trimmed());
    // A blank name falls back to the abbreviation. With both blank, the first line ends without
    // the dash.
    if (estado.isEmpty())
        estado = ufSigla.trimmed().toUpper();
    QString secretaria = QStringLiteral("SECRETARIA DE ESTADO DA SAÚDE");
    if (!estado.isEmpty())
        secretaria += QStringLiteral(" - ") + estado;

    QString programa;
    if (module == QLatin1String("1"))
        programa = QStringLiteral("Programa de Rastreamento do Câncer do Colo do Útero");
    else if (module == QLatin1String("2"))
        programa = QStringLiteral("Programa de Rastreamento do Câncer de Mama");
    else
        programa = QStringLiteral("Programa de Rastreamento do Câncer do Colo do Útero e de Mama");
    return {secretaria, programa};
}

QString Letterhead::footerLine() const
{
    return QStringLiteral("Zentra - Sistema de Informação do Rastreamento do Câncer do Colo do Útero e de Mama");
}

double Letterhead::apply(Report& report) const
{
    // A4 portrait with 10 mm margins gives 190 mm: the organisation texts take 146, a gap of 2
    // follows, and the emission block starts at 148.
    const double w = report.page.bodyRect().width();
    const QStringList orgao = issuerLines();
    constexpr double infoW = 42; // the emission block at the right

    Band& h = report.pageHeader();
    // Clearing makes a second apply() replace the header instead of printing over it. It also
    // drops elements added by others and ends the life of references to them.
    h.elements().clear();
    h.addText(QRectF(0, 0, w - infoW - 2, 5), orgao.value(0)).named(QStringLiteral("orgao1")).bold().size(10);
    h.addText(QRectF(0, 5, w - infoW - 2, 4.5), orgao.value(1)).named(QStringLiteral("orgao2")).size(9);

    const double x = w - infoW;
    h.addSystem(QRectF(x, 0, infoW, 4), SystemField::Date, QStringLiteral("Emissão: %1"))
        .named(QStringLiteral("emissao")).size(8).align(Qt::AlignRight);
    h.addSystem(QRectF(x, 4, infoW, 4), SystemField::Time, QStringLiteral("Hora: %1"))
        .named(QStringLiteral("hora")).size(8).align(Qt::AlignRight);
    h.addSystem(QRectF(x, 8, infoW, 4), SystemField::PageNumber,
                pageCount ? QStringLiteral("Página: %1 de %2") : QStringLiteral("Página: %1"))
        .named(QStringLiteral("pagina")).size(8).align(Qt::AlignRight);
    h.addText(QRectF(x, 12, infoW, 4), QStringLiteral("UF: ") + ufSigla)
        .named(QStringLiteral("uf")).size(8).align(Qt::AlignRight);

    // Starts just under the emission block, which ends at 16 mm. With heading and subheading the
    // rule lies at 16.5 + 6 + 5 + 0.5 = 28 and the height is 30; with neither, they are 17 and 19.
    double y = 16.5;
    if (!heading.isEmpty()) {
        h.addText(QRectF(0, y, w, 6), heading).named(QStringLiteral("titulo")).bold().size(12).align(Qt::AlignHCenter);
        y += 6;
    }
    if (!subheading.isEmpty()) {
        h.addText(QRectF(0, y, w, 5), subheading).named(QStringLiteral("subtitulo")).size(9).align(Qt::AlignHCenter);
        y += 5;
    }
    y += 0.5;
    h.addLine(0, y, w, y, 0.3);
    h.height = y + 2;

    Band& f = report.pageFooter();
    f.elements().clear();
    f.height = 6;
    f.addLine(0, 1, w, 1, 0.2);
    // The footer text gets the full width unless a version needs its 25 mm at the right.
    const double versionW = version.isEmpty() ? 0 : 25;
    f.addText(QRectF(0, 2, w - versionW, 4), footerLine()).named(QStringLiteral("rodape")).size(7).italic();
    if (!version.isEmpty())
        f.addText(QRectF(w - versionW, 2, versionW, 4), QStringLiteral("V. ") + version)
            .named(QStringLiteral("versao")).size(7).align(Qt::AlignRight);
    return h.height;
}

} // namespace zentra::print
