#pragma once
#include "print/PageModel.h"

#include <QList>
#include <QString>

namespace zentra::print {

// Where a finished report goes. The GUI opens it in the print preview, the
// command line writes a PDF, tests keep the page models. Mirrors the notifier:
// the screens and services that print call present() and never open a window
// themselves.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual void present(const PageModel& model) = 0;
};

// The output in force. Never null: until one is installed, a report is dropped
// with a line on standard error.
ReportOutput& reportOutput();
// Installs an output and returns the previous one (nullptr restores the default).
ReportOutput* installReportOutput(ReportOutput* output);
// Sends a report to the output in force.
inline void presentReport(const PageModel& model) { reportOutput().present(model); }

// Keeps every report presented, for tests.
class RecordingReportOutput : public ReportOutput {
public:
    void present(const PageModel& model) override { models.append(model); }
    QList<PageModel> models;
};

// Writes each report to a PDF file: the given file, or, when it names a folder,
// "<folder>/<title>.pdf". Failures go to the notifier (Msg_Erro).
class PdfReportOutput : public ReportOutput {
public:
    explicit PdfReportOutput(const QString& target) : m_target(target) {}
    void present(const PageModel& model) override;
    QStringList written() const { return m_written; }

private:
    QString m_target;
    QStringList m_written;
};

// Installs an output for the lifetime of the object.
class ReportOutputScope {
public:
    explicit ReportOutputScope(ReportOutput* o) : m_prev(installReportOutput(o)) {}
    ~ReportOutputScope() { installReportOutput(m_prev); }
    ReportOutputScope(const ReportOutputScope&) = delete;
    ReportOutputScope& operator=(const ReportOutputScope&) = delete;

private:
    ReportOutput* m_prev;
};

} // namespace zentra::print
