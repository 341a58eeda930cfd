#pragma once
#include "print/PageModel.h"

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

} // namespace zentra::print
