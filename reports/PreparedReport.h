// A laid-out report: pages of drawing primitives in millimetres, drawn on demand by one painter.
#pragma once

#include "reports/ReportTemplate.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace report {

// Everything about how a primitive looks; primitives share styles by index.
struct Style {
    QFont font;
    QColor color = Qt::black;
    QColor fill;
    Border border;
    HAlign align = HAlign::Right;
    VAlign valign = VAlign::Center;
    Direction direction = Direction::Auto;
    bool wrap = true;
    int rotation = 0;
    double lineWidth = 0.2;
    bool keepAspect = true;
    bool showText = true;
    bool operator==(const Style &o) const;
};

enum class PrimitiveKind { Text, Picture, Barcode, Line, Rect };

// A barcode as drawn: bars in a unit square (0..1 both ways), the readable text below.
struct BarcodeShape {
    QVector<QRectF> bars;
    QString text;
    bool twoDimensional = false;
};

struct Primitive {
    PrimitiveKind kind = PrimitiveKind::Text;
    QRectF rect;                 // mm from the page's top left corner
    QString text;
    int style = 0;
    int image = -1;              // index into PreparedReport::images
    std::shared_ptr<const BarcodeShape> barcode;
    QString name;                // the template item's name
};

struct Page {
    double width = 210, height = 297;   // mm
    std::vector<Primitive> primitives;
};

struct PreparedReport {
    QString name;
    bool rightToLeft = true;
    QList<Page> pages;
    std::vector<Style> styles;
    QList<QImage> images;
    QString printer;

    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.isEmpty(); }
    int addStyle(const Style &style);
    int addImage(const QImage &image);
    // Texts of a page in reading order: rows top to bottom, cells in the page's direction.
    QList<QStringList> textRows(int page) const;
    // Every text of a page, in the order laid out.
    QStringList texts(int page) const;
};

}
