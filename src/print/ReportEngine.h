#pragma once
#include "print/PageModel.h"
#include "print/Report.h"

#include <QDateTime>
#include <stdexcept>

// How a report is made:
//
//   Report r;                                   // A4 portrait, 10 mm margins
//   r.documentTitle = "Relatório das Unidades de Saúde";
//   Letterhead h;                               // standard header and footer
//   h.ufSigla = estado.Cfg_UF_Sigla; h.ufName = nomeDoEstado;
//   h.heading = "Relatório das Unidades de Saúde";
//   h.apply(r);
//   r.columnHeader().height = 6;
//   r.columnHeader().addText({0, 0, 30, 5}, "Código da UPS").bold();
//   r.detail().height = 5;
//   r.detail().addField({0, 0, 30, 5}, "C_US_UPS");
//   r.detail().beforePrint = [](BandPrint& p) { if (...) p.suppress(); };
//   r.summary().addCount({0, 0, 60, 5}, "Total geral: %1");
//
//   DatasetSource dados(*dm.TBL_unidsaude);     // or ListSource for rows in memory
//   PageModel paginas = ReportEngine::run(r, dados);
//   presentReport(paginas);                     // preview (GUI), PDF (command line), recorded (tests)
//   writePdf(paginas, arquivo, &erro);          // or straight to a file
//
// One laudo per page: `r.detail().newPageAfter = true`, or a group per exam
// whose header has `newPageBefore`.

namespace zentra::print {

class ReportRun;

// A report that cannot be laid out or written; the message is for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// What a before-print hook sees and may change: this print's copy of the band's
// elements (the report's definition is left as it is), its height, and whether
// it prints at all.
class BandPrint {
public:
    const Band& band() const { return m_band; }
    BandKind kind() const { return m_band.kind(); }
    int groupLevel() const { return m_groupLevel; } // -1 outside group bands

    // The record the band prints: the current one; for group footers and the
    // summary, the last record of what they close.
    const Record& record() const { return m_record; }
    QVariant value(const QString& field) const { return m_record.value(field); }
    QString text(const QString& field) const { return m_record.value(field).toString(); }

    int pageNumber() const;
    QDateTime emission() const;
    // Records printed so far at a level (see ReportLevel, BandLevel); sums of the
    // fields of Sum elements and of Report::trackSum.
    qint64 count(int level = BandLevel) const;
    double sum(const QString& field, int level = BandLevel) const;

    std::deque<Element>& elements() { return m_elements; }
    Element* element(const QString& name);
    // Sets what an element prints (a Field, System or Aggregate element becomes
    // a plain text) and shows it.
    void setText(const QString& name, const QString& text);
    void setVisible(const QString& name, bool visible);

    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    void suppress() { m_suppressed = true; }
    bool isSuppressed() const { return m_suppressed; }

private:
    friend class ReportRun;
    BandPrint(ReportRun& run, const Band& band, const Record& record, int groupLevel);
    ReportRun& m_run;
    const Band& m_band;
    const Record& m_record;
    int m_groupLevel;
    std::deque<Element> m_elements;
    double m_height;
    bool m_suppressed = false;
};

// Receives the pages of a run one at a time, each once it is finished, so that
// a long report is written out without being held whole. A report that prints
// the page count ("Página: N de M") is held until its end, then handed over.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Before the first page: the report's title and page set-up.
    virtual void begin(const QString& title, const PageSetup& setup) = 0;
    virtual void addPage(const Page& page) = 0;
};

// Lays out a report into pages. The emission date and time come from the
// program's clock, read once per run. Needs a QGuiApplication (fonts);
// throws ReportError without one.
class ReportEngine {
public:
    static PageModel run(const Report& report, DataSource& source);
    // The same pages, handed to `sink` as they are finished; answers how many.
    static int run(const Report& report, DataSource& source, PageSink& sink);
    // A report with no data: its detail band prints once, over an empty record.
    static PageModel run(const Report& report);
};

} // namespace zentra::print
