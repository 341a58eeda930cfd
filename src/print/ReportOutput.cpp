/*
 * Sends finished reports to the installed output, or to a default that only writes the title to
 * standard error, and writes PDF files.
 */
#include "print/ReportOutput.h"

#include "common/Notifier.h"
#include "print/PagePainter.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace zentra::print {

namespace {

class DiscardOutput : public ReportOutput {
public:
    void present(const PageModel& model) override
    {
        std::fprintf(stderr, "Relatório não apresentado (nenhuma saída instalada): %s\n",
                     qPrintable(model.title));
    }
};

DiscardOutput g_discard;
ReportOutput* g_output = nullptr;

QString safeFileName(QString title)
{
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : title)
        if (forbidden.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    // Trimmed after the replacement; a blank title becomes "relatorio", while "Notas 01/02"
    // becomes "Notas 01_02".
    title = title.trimmed();
    return title.isEmpty() ? QStringLiteral("relatorio") : title;
}

} // namespace

ReportOutput& reportOutput()
{
    return g_output ? *g_output : static_cast<ReportOutput&>(g_discard);
}

// The caller keeps ownership: the output must outlive its installation, as only the pointer is
// held.
ReportOutput* installReportOutput(ReportOutput* output)
{
    ReportOutput* prev = g_output;
    g_output = output;
    return prev;
}

void PdfReportOutput::present(const PageModel& model)
{
    QString file = m_target;
    // Only an existing folder counts; any other target is the file name itself, used again for
    // each report.
    if (QFileInfo(m_target).isDir())
        file = QDir(m_target).filePath(safeFileName(model.title) + QStringLiteral(".pdf"));
    QString error;
    if (writePdf(model, file, &error))
        m_written << file;
    else
        Msg_Erro(error);
}

} // namespace zentra::print
