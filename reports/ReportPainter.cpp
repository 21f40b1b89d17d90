/*
 * Draws prepared pages on a QPainter and measures text for the layout beforehand. measureText and
 * drawTextBox share the same text conversion, options and line breaking, all at the reference
 * resolution, so a change to one must hold for both. drawPage scales the painter from page
 * millimetres to the target and draws the primitives in their stored order, so later ones cover
 * earlier ones; renderPage does this on a white image. Pen and brush stay set from one primitive
 * to the next, and drawBorder and drawTextBox change them only when they differ.
 */
#include "reports/ReportPainter.h"

#include <QImage>
#include <QPaintDevice>
#include <QTextLayout>

namespace report {

namespace {

// Space kept between a text and the edges of its box, so that borders never touch the letters.
constexpr double kGapXMm = 0.6;
constexpr double kGapYMm = 0.3;

// Fonts are resolved against this device, so glyph metrics never depend on the output.
QPaintDevice *referenceDevice()
{
    // Only the resolution matters, nothing is drawn here: 1200 / 0.0254 gives 47244 dots per
    // metre. Built once and kept for the life of the program.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(qRound(kReferenceDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kReferenceDpi / 0.0254));
        return img;
    }();
    return &device;
}

bool rightToLeft(const Style &style, const QString &text)
{
    switch (style.direction) {
    case Direction::RightToLeft: return true;
    case Direction::LeftToRight: return false;
    case Direction::Auto: break;
    }
    return text.isRightToLeft();
}

QTextOption optionFor(const Style &style, const QString &text)
{
    QTextOption opt;
    Qt::Alignment a;
    // AlignAbsolute keeps left and right as sides of the page; without it Qt swaps them in
    // right-to-left text.
    switch (style.align) {
    case HAlign::Left: a = Qt::AlignLeft | Qt::AlignAbsolute; break;
    case HAlign::Right: a = Qt::AlignRight | Qt::AlignAbsolute; break;
    case HAlign::Center: a = Qt::AlignHCenter; break;
    case HAlign::Justify: a = Qt::AlignJustify; break;
    }
    opt.setAlignment(a);
    opt.setTextDirection(rightToLeft(style, text) ? Qt::RightToLeft : Qt::LeftToRight);
    opt.setWrapMode(style.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return opt;
}

// QTextLayout does not start a new line at '\n', only at a line separator. The pair is replaced
// first, or its '\r' would stay in the text.
QString layoutText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

// Lays the text out in the width (reference units); returns the height.
double layLines(QTextLayout &layout, double width)
{
    double y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it is set before the height is read
        // or the next line created.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

QPen penMm(const QColor &color, double widthMm)
{
    QPen pen(color, mmToRef(widthMm));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void drawBorder(QPainter &p, const QRectF &r, const Border &b)
{
    if (!b.any())
        return;
    const QPen pen = penMm(b.color, b.width);
    if (p.pen() != pen)
        p.setPen(pen);
    // A whole frame is one rectangle: cheaper for every engine than four lines.
    if (b.top && b.bottom && b.left && b.right) {
        // drawRect also fills with the current brush, which would cover the text already drawn.
        if (p.brush().style() != Qt::NoBrush)
            p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    QLineF lines[4];
    int n = 0;
    if (b.top) lines[n++] = QLineF(r.topLeft(), r.topRight());
    if (b.bottom) lines[n++] = QLineF(r.bottomLeft(), r.bottomRight());
    if (b.left) lines[n++] = QLineF(r.topLeft(), r.bottomLeft());
    if (b.right) lines[n++] = QLineF(r.topRight(), r.bottomRight());
    p.drawLines(lines, n);
}

void drawTextBox(QPainter &p, const QRectF &box, const QString &text, const Style &style)
{
    if (text.isEmpty())
        return;
    const bool turned = style.rotation == 90 || style.rotation == 270;
    // A quarter turn swaps the sides: a box 20 wide and 50 high lays its text out 50 wide and 20
    // high.
    const QSizeF outer = turned ? QSizeF(box.height(), box.width()) : box.size();
    const QSizeF area(qMax(1.0, outer.width() - 2 * mmToRef(kGapXMm)), qMax(1.0, outer.height() - 2 * mmToRef(kGapYMm)));
    QTextLayout layout(layoutText(text), style.font, referenceDevice());
    layout.setTextOption(optionFor(style, text));
    const double h = layLines(layout, area.width());
    double top = 0;
    if (style.valign == VAlign::Center)
        top = (area.height() - h) / 2;
    else if (style.valign == VAlign::Bottom)
        top = area.height() - h;
    // A text never leaves its box: an overlong one is cut at the box's edge. Lines are taller
    // than their letters, so a line that only fills the gaps is not cut (cutting costs a state).
    const bool clip = h > outer.height() + 0.5 || layout.maximumWidth() > outer.width() + 0.5;
    // A rectangle drawn without a line leaves Qt::NoPen behind, so the style is compared too. The
    // width is not, as glyphs take only the colour.
    if (p.pen().color() != style.color || p.pen().style() != Qt::SolidLine)
        p.setPen(style.color);
    if (!clip && !style.rotation) {
        // The common case draws in place: saving the painter's state costs more than the text.
        layout.draw(&p, QPointF(box.center().x() - area.width() / 2, box.center().y() - area.height() / 2 + top));
        return;
    }
    p.save();
    // Clipped before the painter turns, while box is still in page coordinates.
    if (clip)
        p.setClipRect(box, Qt::IntersectClip);
    p.translate(box.center());
    // Qt turns clockwise for positive angles, so the style's angle counts counter-clockwise.
    if (style.rotation)
        p.rotate(-style.rotation);
    p.translate(-area.width() / 2, -area.height() / 2);
    // An overlong text begins at the top whatever its alignment, so the cut takes its end and not
    // its beginning.
    layout.draw(&p, QPointF(0, qMax(0.0, top)));
    p.restore();
}

void drawBarcode(QPainter &p, const QRectF &box, const Primitive &prim, const Style &style)
{
    if (!prim.barcode)
        return;
    QRectF bars = box;
    QFontMetricsF fm(style.font, referenceDevice());
    const bool withText = style.showText && !prim.barcode->text.isEmpty() && !prim.barcode->twoDimensional;
    if (withText)
        bars.setBottom(box.bottom() - fm.height());
    // A two-dimensional code gets a centred square, or its cells would stretch with the box.
    if (prim.barcode->twoDimensional) {
        const double side = qMin(bars.width(), bars.height());
        bars = QRectF(bars.center().x() - side / 2, bars.center().y() - side / 2, side, side);
    }
    // Bars are fractions of the area: left 0.5 and width 0.01 in 1000 units fill 500 to 510.
    for (const QRectF &b : prim.barcode->bars)
        p.fillRect(QRectF(bars.left() + b.left() * bars.width(), bars.top() + b.top() * bars.height(),
                          b.width() * bars.width(), b.height() * bars.height()),
                   style.color);
    if (withText) {
        // The strip is one line high with no room for the gaps; drawTextBox lets a line run into
        // them, so it is not cut for its height.
        Style centred = style;
        centred.align = HAlign::Center;
        centred.rotation = 0;
        drawTextBox(p, QRectF(box.left(), bars.bottom(), box.width(), fm.height()), prim.barcode->text, centred);
    }
}

}

QFont makeFont(const FontSpec &font, const QString &defaultFamily)
{
    QFont f(font.family.isEmpty() ? defaultFamily : font.family);
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Unhinted glyphs scale linearly, so the reference metrics hold at every resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Goes one of three ways: a short line is answered from the font metrics, a quarter-turned text
// gives height 0 and no lines, and the rest is laid out as drawTextBox does it.
MeasuredText measureText(const QString &text, const Style &style, double widthMm)
{
    MeasuredText m;
    // Most cells hold one short line: measured without laying the text out.
    if (style.rotation == 0 && !text.contains(QLatin1Char('\n'))) {
        const QFontMetricsF fm(style.font, referenceDevice());
        // A cell 30 mm wide leaves 28.8 mm, about 1361 units. The cheap product is tried first, as
        // horizontalAdvance has to shape the text.
        const double room = mmToRef(widthMm - 2 * kGapXMm);
        // No glyph is wider than maxWidth, so a short text fits without being shaped at all.
        if (text.size() * fm.maxWidth() <= room || fm.horizontalAdvance(text) <= room) {
            m.height = refToMm(fm.height()) + 2 * kGapYMm;
            m.lineStarts << 0;
            m.lineBottoms << m.height;
            return m;
        }
    }
    QTextLayout layout(layoutText(text), style.font, referenceDevice());
    layout.setTextOption(optionFor(style, text));
    const bool turned = style.rotation == 90 || style.rotation == 270;
    if (turned)
        return m;   // a turned text keeps its box
    const double h = layLines(layout, qMax(1.0, mmToRef(widthMm - 2 * kGapXMm)));
    m.height = refToMm(h) + 2 * kGapYMm;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        m.lineStarts << line.textStart();
        // Each bottom counts both gaps, so it is the height of a box that holds the text up to
        // this line. Lines of 4 mm give 4.6 and 8.6, and the last one equals the height.
        m.lineBottoms << refToMm(line.y() + line.height()) + 2 * kGapYMm;
    }
    return m;
}

void drawPage(QPainter &p, const PreparedReport &report, int pageIndex, const QRectF &targetIn)
{
    if (pageIndex < 0 || pageIndex >= report.pages.size())
        return;
    const Page &page = report.pages[pageIndex];
    QRectF target = targetIn;
    if (target.isEmpty() && p.device())
        target = QRectF(0, 0, p.device()->width(), p.device()->height());
    p.save();
    p.translate(target.topLeft());
    // The width alone sets the scale, on both axes, so the page keeps its proportions. 210 mm on
    // 2100 pixels is 10 pixels per mm; mmToRef(1) is about 47.24, giving a factor near 0.212.
    const double unitsPerMm = target.width() / page.width;
    p.scale(unitsPerMm / mmToRef(1), unitsPerMm / mmToRef(1));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    auto ref = [](const QRectF &mm) {
        return QRectF(mmToRef(mm.left()), mmToRef(mm.top()), mmToRef(mm.width()), mmToRef(mm.height()));
    };
    for (const Primitive &prim : page.primitives) {
        const Style &style = report.styles[prim.style];
        const QRectF box = ref(prim.rect);
        switch (prim.kind) {
        case PrimitiveKind::Text:
            if (style.fill.isValid())
                p.fillRect(box, style.fill);
            drawTextBox(p, box, prim.text, style);
            drawBorder(p, box, style.border);
            break;
        case PrimitiveKind::Line:
            p.setPen(penMm(style.color, style.lineWidth));
            p.drawLine(box.topLeft(), box.bottomRight());
            break;
        case PrimitiveKind::Rect:
            // Qt draws a pen of width 0 as one pixel, so a rectangle without a line needs NoPen.
            p.setPen(style.lineWidth > 0 ? penMm(style.color, style.lineWidth) : QPen(Qt::NoPen));
            p.setBrush(style.fill.isValid() ? QBrush(style.fill) : QBrush(Qt::NoBrush));
            p.drawRect(box);
            p.setBrush(Qt::NoBrush);
            break;
        case PrimitiveKind::Picture: {
            // An index outside the list means no picture, and then no border is drawn either.
            if (prim.image < 0 || prim.image >= report.images.size())
                break;
            const QImage &img = report.images[prim.image];
            QRectF r = box;
            if (style.keepAspect && !img.isNull()) {
                // A 400 by 200 image in a 1000 by 1000 box becomes 1000 by 500, centred; the
                // border still follows the box.
                const QSizeF s = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatio);
                r = QRectF(box.center().x() - s.width() / 2, box.center().y() - s.height() / 2, s.width(), s.height());
            }
            p.drawImage(r, img);
            drawBorder(p, box, style.border);
            break;
        }
        case PrimitiveKind::Barcode:
            if (style.fill.isValid())
                p.fillRect(box, style.fill);
            drawBarcode(p, box, prim, style);
            break;
        }
    }
    p.restore();
}

QImage renderPage(const PreparedReport &report, int pageIndex, double dpi)
{
    if (pageIndex < 0 || pageIndex >= report.pages.size())
        return QImage();
    const Page &page = report.pages[pageIndex];
    QImage img(qMax(1, qRound(page.width / 25.4 * dpi)), qMax(1, qRound(page.height / 25.4 * dpi)), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage holds undefined pixels, and the page paints only its primitives.
    img.fill(Qt::white);
    QPainter p(&img);
    drawPage(p, report, pageIndex);
    return img;
}

}
