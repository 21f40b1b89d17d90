/*
 * Builds a printable list from plain settings. The row setters fill rows_ under one dataset name,
 * buildTemplate turns columns, groups and totals into bands added to a stored page frame, and
 * buildInto hands both to a Report. Rows must be set before the template is built, because their
 * column names decide whether the cells carry colours. setRowsFromView also replaces the columns
 * and footer texts, so changes to columns belong after it.
 */
#include "reports/ListReport.h"
#include "core/db/Connections.h"

#include <QFile>
#include <QHeaderView>
#include <QTableView>

namespace report {

namespace {

const QString kFrameResource = QStringLiteral(":/reports/templates/ListReport.json");
// Screen pixels at 96 to the inch, so a column of 378 pixels becomes about 100 mm.
constexpr double kPixelsPerMm = 96 / 25.4;

// Field c3 gives rows."c3". Callers add square brackets where the reference stands inside a text
// or a condition, and leave them off for the field properties.
QString fieldRef(const QString &field) { return ListReport::kRows + QStringLiteral(".\"") + field + QLatin1Char('"'); }

Item cell(double x, double w, double h, const QString &text, const FontSpec &font, HAlign align)
{
    Item it;
    it.kind = ItemKind::Text;
    it.x = x;
    it.width = w;
    it.height = h;
    it.text = text;
    it.font = font;
    it.align = align;
    it.border.left = it.border.right = it.border.top = it.border.bottom = true;
    it.border.width = 0.1;
    it.wrap = true;
    return it;
}

}

// A failed statement leaves an empty dataset, so rows from an earlier call are not printed in its
// place. The name is set again because the replacement Dataset has none.
bool ListReport::setRowsFromSql(const QString &sql, const QVariantList &params, const QSqlDatabase &db)
{
    auto d = Dataset::fromSql(kRows, sql, params, db.isValid() ? db : mainConnection());
    rows_ = d ? std::move(*d) : Dataset();
    rows_.name = kRows;
    return d.has_value();
}

// The values of each row must follow the order of fields. Starting from a new Dataset drops
// whatever an earlier call had set.
void ListReport::setRows(const QStringList &fields, const QVector<QVector<QVariant>> &rows)
{
    rows_ = Dataset();
    rows_.name = kRows;
    rows_.columns = fields;
    rows_.rows = rows;
}

// Walks the header in visual order but names fields by the model's column number, so moved columns
// keep their data. A view without a model ends with no columns and no rows.
void ListReport::setRowsFromView(const QTableView &view, const QMap<int, QString> &footers)
{
    const QAbstractItemModel *model = view.model();
    const QHeaderView *header = view.horizontalHeader();
    columns.clear();
    footerTexts_.clear();
    QList<int> shown;
    for (int visual = 0; model && visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        shown << logical;
        ListColumn c;
        c.caption = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        c.field = QStringLiteral("c%1").arg(logical);
        c.width = header->sectionSize(logical) / kPixelsPerMm;
        // The first row's alignment serves the whole column; with no rows it falls to Right. A
        // plain AlignLeft also gives Right, as Qt mirrors it in right-to-left layouts, and
        // AlignAbsolute is what makes it Left.
        const Qt::Alignment a = Qt::Alignment(model->index(0, logical).data(Qt::TextAlignmentRole).toInt());
        c.align = a & Qt::AlignHCenter ? HAlign::Center : (a & Qt::AlignLeft) && (a & Qt::AlignAbsolute) ? HAlign::Left : HAlign::Right;
        // The key changes from model column to printed position: with column 0 hidden and the rest
        // unmoved, a footer for column 2 is stored under 1. The size is read before the column is
        // appended for this reason.
        if (footers.contains(logical))
            footerTexts_.insert(int(columns.size()), footers.value(logical));
        columns << c;
    }
    QStringList fields;
    for (int logical : shown)
        fields << QStringLiteral("c%1").arg(logical) << QStringLiteral("fg%1").arg(logical) << QStringLiteral("bg%1").arg(logical);
    QVector<QVector<QVariant>> rows;
    for (int r = 0; model && r < model->rowCount(); ++r) {
        if (view.isRowHidden(r))
            continue;
        QVector<QVariant> row;
        // Three values per shown column, in the same order as the field names above: text, text
        // colour, background. A missing brush gives an empty colour name.
        for (int logical : shown) {
            const QModelIndex i = model->index(r, logical);
            row << i.data(Qt::DisplayRole).toString();
            const QVariant fg = i.data(Qt::ForegroundRole), bg = i.data(Qt::BackgroundRole);
            row << (fg.canConvert<QBrush>() && fg.value<QBrush>().style() != Qt::NoBrush ? fg.value<QBrush>().color().name() : QString());
            row << (bg.canConvert<QBrush>() && bg.value<QBrush>().style() != Qt::NoBrush ? bg.value<QBrush>().color().name() : QString());
        }
        rows << row;
    }
    // The view's colours travel with the rows, one colour column beside each text.
    setRows(fields, rows);
}

// Bands are appended in the order captions, group headers, data, group footers, summary. The
// object itself is not changed, so settings can be altered and the template built again.
Template ListReport::buildTemplate() const
{
    Template t;
    QFile frame(kFrameResource);
    // If the frame cannot be read or parsed, the list is built on a default Template instead of
    // failing.
    if (frame.open(QIODevice::ReadOnly)) {
        LoadResult r = parseTemplate(frame.readAll());
        if (r.ok())
            t = std::move(r.templ);
    }
    t.name = title.isEmpty() ? QStringLiteral("ListReport") : title;
    t.page.landscape = landscape;
    const double width = t.page.paperWidth() - t.page.margins.left - t.page.margins.right;
    const double frameWidth = 190;   // the width the frame's header and footer were drawn for
    // With a usable width of 277, an item at x 70 moves by (277 - 190) / 2 = 43.5 to 113.5, while
    // one at x 0 keeps to the left edge and lines are stretched to the full width.
    for (Band &b : t.bands)
        for (Item &it : b.items) {
            // Header and footer keep their places relative to the page's centre and edges.
            if (it.kind == ItemKind::Line)
                it.width = width;
            else if (it.x > 0)
                it.x += (width - frameWidth) / 2;
            it.digits = digits;
        }
    // The trailing underscore keeps the band apart from the member title, whose text is assigned
    // below.
    if (Band *title_ = t.findBand(QStringLiteral("ReportTitle1"))) {
        for (Item &it : title_->items) {
            if (it.name == QLatin1String("Title"))
                it.text = title;
            if (it.name == QLatin1String("CompanyName"))
                it.visible = companyHeader;
            if (it.name == QLatin1String("PrintDate") || it.name == QLatin1String("PrintTime"))
                it.visible = dateAndTime;
        }
    }

    // Column places from the right edge; columns without a width share what is left.
    double fixed = 0;
    int shared = 0;
    for (const ListColumn &c : columns) {
        fixed += c.width;
        shared += c.width <= 0 ? 1 : 0;
    }
    // With 190 mm usable, 130 fixed and two open columns, each gets 30 mm. The floor of 10 mm
    // holds even when the fixed columns leave less, and the row then runs past the usable width.
    const double share = shared ? qMax(10.0, (width - fixed) / shared) : 0;
    QList<double> xs, ws;
    double right = width;
    // The first column lies at the page's reading start. Widths 30 and 60 on 190 mm give x 160 and
    // 100 from right to left, or 0 and 30 from left to right.
    for (const ListColumn &c : columns) {
        const double w = c.width > 0 ? c.width : share;
        xs << (t.page.rightToLeft ? right - w : width - right);
        ws << w;
        right -= w;
    }
    FontSpec plain;
    plain.size = fontSize;
    FontSpec bold = plain;
    bold.bold = true;

    Band header;
    header.kind = BandKind::ColumnHeader;
    header.name = QStringLiteral("ColumnHeader1");
    header.height = rowHeight + 1;
    for (int i = 0; i < columns.size(); ++i) {
        Item it = cell(xs[i], ws[i], header.height, columns[i].caption, bold, HAlign::Center);
        it.name = QStringLiteral("Caption%1").arg(i + 1);
        it.fill = QColor(0xE8, 0xE8, 0xE8);
        it.digits = digits;
        header.items << it;
    }
    t.bands << header;

    // Field c3 is taken as coming from a view when the rows also have a column fg3. The first
    // column answers for the whole list, and value(0) keeps the lookup valid when there are no
    // columns.
    const bool fromView = rows_.columns.contains(QStringLiteral("fg") + columns.value(0).field.mid(1)) && !columns.isEmpty();
    QStringList groupNames;
    for (int g = 0; g < groups.size(); ++g) {
        Band gh;
        gh.kind = BandKind::GroupHeader;
        gh.name = QStringLiteral("GroupHeader%1").arg(g + 1);
        gh.height = rowHeight;
        gh.condition = QLatin1Char('[') + fieldRef(groups[g].field) + QLatin1Char(']');
        gh.dataBand = QStringLiteral("MasterData1");
        // The title spans the full width with its caption followed by the bracketed field. The
        // frame that cell() draws is removed again below.
        Item it = cell(0, width, rowHeight, groups[g].caption + QStringLiteral(" [") + fieldRef(groups[g].field) + QLatin1Char(']'), bold, HAlign::Right);
        it.name = QStringLiteral("GroupTitle%1").arg(g + 1);
        it.border = Border();
        it.digits = digits;
        gh.items << it;
        t.bands << gh;
        groupNames << gh.name;
    }

    Band data;
    data.kind = BandKind::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.dataset = kRows;
    data.height = rowHeight;
    data.canGrow = true;
    for (int i = 0; i < columns.size(); ++i) {
        const ListColumn &c = columns[i];
        // A column prints either its expression, as bracketed text, or its field; an expression
        // wins when both are set.
        Item it = cell(xs[i], ws[i], rowHeight, c.expression.isEmpty() ? QString() : QLatin1Char('[') + c.expression + QLatin1Char(']'), plain, c.align);
        it.name = QStringLiteral("Cell%1").arg(i + 1);
        if (c.expression.isEmpty())
            it.field = fieldRef(c.field);
        it.format = c.format;
        it.canGrow = true;
        it.digits = digits;
        // Dropping the leading letter of c3 leads to its colour columns fg3 and bg3.
        if (fromView) {
            it.colorField = fieldRef(QStringLiteral("fg") + c.field.mid(1));
            it.fillField = fieldRef(QStringLiteral("bg") + c.field.mid(1));
        }
        data.items << it;
    }
    t.bands << data;

    // Fills one cell per column. A footer text comes first, then the sum or count; the caption
    // goes to the first column with none of these and is left out if there is no such column.
    const auto totalsRow = [&](Band &band, const QString &caption, bool withFooterTexts) {
        bool captionPlaced = false;
        for (int i = 0; i < columns.size(); ++i) {
            const ListColumn &c = columns[i];
            const QString value = c.expression.isEmpty() ? QLatin1Char('[') + fieldRef(c.field) + QLatin1Char(']') : QLatin1Char('[') + c.expression + QLatin1Char(']');
            // The brackets around value are cut off before it goes into the sum: [rows."c3"]
            // becomes [sum(rows."c3", MasterData1)].
            QString text;
            if (withFooterTexts && footerTexts_.contains(i))
                text = footerTexts_.value(i);
            else if (c.total == ListColumn::Sum)
                text = QStringLiteral("[sum(") + value.mid(1, value.size() - 2) + QStringLiteral(", MasterData1)]");
            else if (c.total == ListColumn::Count)
                text = QStringLiteral("[count(MasterData1)]");
            else if (!captionPlaced) {
                text = caption;
                captionPlaced = true;
            }
            Item it = cell(xs[i], ws[i], rowHeight, text, bold, c.total == ListColumn::NoTotal ? HAlign::Right : c.align);
            it.name = band.name + QStringLiteral("Cell%1").arg(i + 1);
            // The column's format is meant for its amounts, so counts and texts go without it.
            it.format = c.total == ListColumn::Sum ? c.format : QString();
            it.digits = digits;
            band.items << it;
        }
    };
    // Runs backwards so that the last group's footer comes first and nested groups close from the
    // inside out. Groups without totals get no footer.
    for (int g = int(groups.size()); g-- > 0;) {
        if (!groups[g].totals)
            continue;
        Band gf;
        gf.kind = BandKind::GroupFooter;
        gf.name = QStringLiteral("GroupFooter%1").arg(g + 1);
        gf.group = groupNames[g];
        gf.height = rowHeight;
        totalsRow(gf, QStringLiteral("جمع"), false);
        t.bands << gf;
    }
    // Footer texts from a view are enough for a summary band, even if no column has a total.
    const bool anyTotals = std::any_of(columns.begin(), columns.end(), [](const ListColumn &c) { return c.total != ListColumn::NoTotal; });
    if (anyTotals || !footerTexts_.isEmpty()) {
        Band summary;
        summary.kind = BandKind::Summary;
        summary.name = QStringLiteral("ReportSummary1");
        summary.height = rowHeight;
        totalsRow(summary, QStringLiteral("جمع کل"), true);
        t.bands << summary;
    }
    return t;
}

// The template goes in first because setTemplate clears the report. Datasets under other names
// stay in the report, while one named rows is replaced.
void ListReport::buildInto(Report &report) const
{
    report.setTemplate(buildTemplate());
    report.setDataset(rows_);
}

}
