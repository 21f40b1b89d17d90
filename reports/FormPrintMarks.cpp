/*
 * Builds template items and bands in code for printed forms, and supplies the company lines and
 * the side caption that go with them. The small builders return plain values, which addColumnBands
 * assembles into a header band and a data band appended to the template. addPreviewCaption works
 * on a report whose template is already set, since it looks up the band there.
 */
#include "reports/FormPrintMarks.h"

#include "core/db/CompanyDetails.h"
#include "core/ui/name_fosh.h"
#include "reports/Report.h"

#include <QLineEdit>
#include <algorithm>

namespace report {

// Wrapping is off by default; a cell that may grow has to turn it on itself.
Item textItem(const QString &name, double x, double y, double w, double h, const QString &content, double size, bool bold,
              HAlign align)
{
    Item it;
    it.name = name;
    it.x = x;
    it.y = y;
    it.width = w;
    it.height = h;
    it.text = content;
    it.font.size = size;
    it.font.bold = bold;
    it.align = align;
    it.wrap = false;
    return it;
}

Item ruleItem(const QString &name, double y, double w)
{
    Item it;
    it.kind = ItemKind::Line;
    it.name = name;
    it.y = y;
    it.width = w;
    it.height = 0;
    it.lineWidth = 0.3;
    return it;
}

Item boxedItem(Item it)
{
    it.border.left = it.border.right = it.border.top = it.border.bottom = true;
    it.border.width = 0.1;
    return it;
}

Band bandOf(BandKind kind, const QString &name, double height, const QList<Item> &items)
{
    Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.items = items;
    return b;
}

// Columns run from the right edge leftwards, the first one rightmost. A width of 0 takes what the
// fixed columns leave: with width 190 and columns 20, 0 and 30, the middle one gets 140 and the x
// positions are 170, 30 and 0. At most one column may have width 0, because each would take the
// whole remainder.
void addColumnBands(Template &t, const QString &dataset, const QList<PrintColumn> &columns, double width)
{
    double fixed = 0;
    for (const PrintColumn &c : columns)
        fixed += c.width;
    Band header = bandOf(BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 7, {});
    Band data = bandOf(BandKind::MasterData, QStringLiteral("MasterData1"), 6, {});
    data.dataset = dataset;
    data.canGrow = true;
    double right = width;
    int n = 0;
    for (const PrintColumn &c : columns) {
        const double w = c.width > 0 ? c.width : width - fixed;
        right -= w;
        ++n;
        Item caption = boxedItem(textItem(QStringLiteral("Caption%1").arg(n), right, 0, w, 7, c.caption, 9, true, HAlign::Center));
        caption.fill = QColor(0xE8, 0xE8, 0xE8);
        header.items << caption;
        Item cell = boxedItem(textItem(QStringLiteral("Cell%1").arg(n), right, 0, w, 6, {}, 8, false, c.align));
        cell.canGrow = true;
        cell.wrap = true;
        // A column without an alias reads no dataset field and prints the line expression.
        if (c.alias.isEmpty())
            cell.text = QStringLiteral("[Line#]");
        else
            cell.field = dataset + QStringLiteral(".\"") + c.alias + QLatin1Char('"');
        if (c.amount)
            cell.format = QStringLiteral("#,##0");
        data.items << cell;
    }
    t.bands << header << data;
}

// While the name_fosh form exists, the text in its boxes wins over the stored details. The
// initialiser is positional: Edit3 fills the second member and Edit2 the third.
CompanyLines companyLines(QSqlDatabase db)
{
    if (name_fosh)
        return {name_fosh->Edit1->text(), name_fosh->Edit3->text(), name_fosh->Edit2->text()};
    CompanyLines c{CompanyName, {}, {}};
    CompanyDetails::fallbacks(db, c.phone, c.address);
    return c;
}

void addPreviewCaption(Report &r, const QString &bandName)
{
    const QString name = QStringLiteral("KavorCaption");
    const Band *band = r.templ().findBand(bandName);
    // The name check makes repeated calls harmless: the caption is added once.
    if (!band || r.hasObject(name))
        return;
    Item it;
    it.name = name;
    it.text = QStringLiteral("نرم افزار کاور دوسم");
    it.font.family = QStringLiteral("B Badr");
    it.font.size = 7;
    it.rotation = 90;
    it.wrap = false;
    it.align = HAlign::Center;
    // Left -15, top 200 and height 100 screen pixels; the width is the turned text's line. Nothing
    // is drawn below a band, so on a shorter band the caption ends at the band's bottom.
    constexpr double kMmPerPixel = 25.4 / 96;
    it.x = -15 * kMmPerPixel;
    it.height = 100 * kMmPerPixel;
    // In millimetres the top is 52.9 and the height 26.5. A band 60 high puts the caption at 33.5;
    // one 20 high puts it at 0.
    it.y = std::max(0.0, std::min(200 * kMmPerPixel, band->height - it.height));
    // Converts the 7 point font to millimetres with line spacing and a margin, about 4.1.
    it.width = it.font.size * 25.4 / 72 * 1.25 + 1;
    r.addItem(bandName, it);
}

}
