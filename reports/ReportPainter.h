// One painter for every output (preview, printer, PDF, image), and the text measuring that the
// layout uses: both lay text out through QTextLayout at one reference resolution, so a line
// breaks at the same word on screen, on paper and in a file.
#pragma once

#include "reports/PreparedReport.h"

#include <QList>
#include <QPainter>

class QImage;

namespace report {

constexpr double kReferenceDpi = 1200;
inline double mmToRef(double mm) { return mm * kReferenceDpi / 25.4; }
inline double refToMm(double ref) { return ref * 25.4 / kReferenceDpi; }

QFont makeFont(const FontSpec &font, const QString &defaultFamily);

struct MeasuredText {
    double height = 0;           // mm of all lines
    QList<int> lineStarts;       // character index where each line begins
    QList<double> lineBottoms;   // mm from the top of the text to each line's bottom
};

// Lines of the text in the given width (mm), as the painter will draw them.
MeasuredText measureText(const QString &text, const Style &style, double widthMm);

// Draws one page. The painter's device decides the scale: target is the page's place on the
// device in device units (the whole device when empty).
void drawPage(QPainter &painter, const PreparedReport &report, int pageIndex, const QRectF &target = QRectF());

// The page as an image at the given resolution, white background.
QImage renderPage(const PreparedReport &report, int pageIndex, double dpi);

}
