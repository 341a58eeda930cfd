#pragma once
#include "print/PageModel.h"
#include "print/ReportEngine.h"

#include <memory>

class QPainter;

namespace zentra::print {

// Paints laid-out pages. Coordinates go from millimetres to the device's
// resolution; nothing is laid out again.
class PagePainter {
public:
    // Paints `page` with its top-left corner at the painter's origin, at
    // `dotsPerMm` device units per millimetre (device DPI / 25.4).
    static void paint(QPainter& painter, const Page& page, double dotsPerMm);
    // The same, for the painter's device resolution.
    static void paint(QPainter& painter, const Page& page);
};

// Writes the pages to a PDF file (needs no printer). Returns false and fills
// `error` (a message for the user) when the file cannot be written or there is
// no page to write.
bool writePdf(const PageModel& model, const QString& fileName, QString* error = nullptr);

// A PDF file written page by page as a report run hands its pages over, so a
// long report is never held whole, neither its pages nor the PDF. The file is
// written under a temporary name and takes its place only in finish(); until
// then (and when anything failed) a file of that name stays as it was.
class PdfPageSink : public PageSink {
public:
    explicit PdfPageSink(const QString& fileName);
    ~PdfPageSink() override;
    void begin(const QString& title, const PageSetup& setup) override;
    void addPage(const Page& page) override;
    // Ends the PDF and puts it in place; false with the user's message in
    // `error` when it could not, or when no page came.
    bool finish(QString* error = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zentra::print
