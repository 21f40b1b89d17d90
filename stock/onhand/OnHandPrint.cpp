/*
 * Builds the report designs for the stock list, the count sheet and the opening-stock list, and
 * fills their headings before a print. Each template function hands its title and columns to
 * listDesign, which takes the generic list frame, binds it to a dataset and reshapes the title
 * band; the count sheet and the opening list then alter the finished template further. Item and
 * band names link the steps: the functions here look them up, and fillMemos writes by the names
 * that listDesign gave. registerDesigns hands the builders to the catalogue under their source
 * strings.
 */
#include "stock/onhand/OnHandPrint.h"

#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/ListReport.h"
#include "reports/Report.h"

namespace onhandprint {

namespace {

using report::HAlign;
using report::ListColumn;

// Items are right-aligned at size 8 unless told otherwise, which suits the Persian captions;
// pieces meant for the left edge pass HAlign::Left.
report::Item text(const QString &name, double x, double y, double w, double h, const QString &content, double size = 8,
                  HAlign align = HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, false, align);
}

// A list design over `dataset`: the list frame with its title band holding the named memos the
// form fills (company, date, time, address, phone, warehouse), and an empty page header that a
// preview marks.
report::Template listDesign(const QString &title, const QList<ListColumn> &columns, bool landscape, const QString &dataset,
                            bool warehouseMemos)
{
    report::ListReport list;
    list.title = title;
    list.columns = columns;
    list.landscape = landscape;
    report::Template t = list.buildTemplate();
    // The frame is written against ListReport::kRows, so its references have to move to the real
    // dataset: the band's own binding, and the prefix inside texts and fields. The dot belongs to
    // the search, so only qualified references change and a bare word in a caption is left alone.
    const QString from = report::ListReport::kRows + QStringLiteral(".");
    const QString to = dataset + QStringLiteral(".");
    for (report::Band &b : t.bands) {
        if (b.dataset == report::ListReport::kRows)
            b.dataset = dataset;
        for (report::Item &it : b.items) {
            it.text.replace(from, to);
            it.field.replace(from, to);
        }
    }
    // Only designs over kListRows get the Persian field aliases; the opening list declares its
    // dataset with none.
    t.datasets = {report::DatasetDecl{dataset, dataset == kListRows ? listAliases() : QList<report::FieldAlias>{}}};
    const double width = t.page.paperWidth() - t.page.margins.left - t.page.margins.right;
    if (report::Band *head = t.findBand(QStringLiteral("ReportTitle1"))) {
        head->height = 28;
        for (report::Item &it : head->items) {
            // The frame's company and date lines become the memos the form fills.
            if (it.name == QLatin1String("CompanyName"))
                it.name = QStringLiteral("memo1"), it.text.clear();
            else if (it.name == QLatin1String("PrintDate"))
                it.name = QStringLiteral("memo2"), it.text.clear();
            else if (it.name == QLatin1String("PrintTime"))
                it.name = QStringLiteral("time"), it.text.clear();
            else if (it.name == QLatin1String("TitleLine"))
                it.y = 27;
        }
        // x runs from 0 to the usable width. With a width of 190, memo22 covers 75 to 190 and
        // memo23 covers 0 to 73, leaving a gap of 2 between address and phone.
        head->items << text(QStringLiteral("memo22"), width / 2 - 20, 19, width / 2 + 20, 6, {})
                    << text(QStringLiteral("memo23"), 0, 19, width / 2 - 22, 6, {}, 8, HAlign::Left);
        if (warehouseMemos)
            head->items << text(QStringLiteral("memo34"), width - 20, 0, 20, 6, QStringLiteral("نام انبار :"))
                        << text(QStringLiteral("memo35"), width - 60, 0, 40, 6, {});
    }
    report::Band mark;
    mark.kind = report::BandKind::PageHeader;
    mark.name = kPreviewBand;
    mark.height = 2;
    // Inserting may move the bands in memory, so this stays after the last use of the head
    // pointer. Index 1 needs the frame to have at least one band already.
    t.bands.insert(1, mark);
    return t;
}

// Does nothing when the name is not found, so an item renamed elsewhere keeps its old text without
// any error.
void setText(report::Template &t, const QString &name, const QString &value)
{
    if (report::Item *it = t.findItem(name))
        it->text = value;
}

}

// The keys are field names as spelled in onhand::columns() and onhand::calculatedColumns();
// calcezafi and calckasri are of the second kind.
QList<report::FieldAlias> listAliases()
{
    return {{"code", "کد"},           {"name", "نام کالا"},     {"hadeaghalmogodi", "حداقل موجودي"}, {"ekh", "کد اختصاري"},
            {"sumsadere", "صادره"},   {"sumvadere", "وارده"},   {"mog", "موجودي"},                   {"sum1", "موجودي خراب"},
            {"makan", "مکان"},        {"calcezafi", "اضافه"},   {"calckasri", "کسري"}};
}

report::Template listTemplate()
{
    return listDesign(QStringLiteral("اطلاعات کالا"),
                      {ListColumn(QStringLiteral("کد"), QStringLiteral("code"), {}, 18, HAlign::Center, {}, ListColumn::Count),
                       ListColumn(QStringLiteral("نام کالا"), QStringLiteral("name")),
                       ListColumn(QStringLiteral("واحد"), QStringLiteral("vname1"), {}, 18),
                       ListColumn(QStringLiteral("وارده"), QStringLiteral("sumvadere"), {}, 22, HAlign::Center, {}, ListColumn::Sum),
                       ListColumn(QStringLiteral("صادره"), QStringLiteral("sumsadere"), {}, 22, HAlign::Center, {}, ListColumn::Sum),
                       ListColumn(QStringLiteral("موجودي"), QStringLiteral("mog"), {}, 22, HAlign::Center, {}, ListColumn::Sum),
                       ListColumn(QStringLiteral("موجودي خراب"), QStringLiteral("sum1"), {}, 24, HAlign::Center, {}, ListColumn::Sum)},
                      false, kListRows, true);
}

// Starts from a landscape list design and reworks three bands by name: a taller title, a two-row
// column header and a signature strip in the footer. The header step counts on columns 7 to 9
// being the three counts and 10 and 11 the differences, so adding or moving a column means
// changing those numbers too.
report::Template countTemplate()
{
    const QString blank = QStringLiteral("blank");
    report::Template t = listDesign(
        QStringLiteral("لیست شمارش موجودی کالا"),
        {ListColumn(QStringLiteral("ردیف"), {}, QStringLiteral("Line#"), 12, HAlign::Center),
         ListColumn(QStringLiteral("کد کالا"), QStringLiteral("code"), {}, 20, HAlign::Center),
         ListColumn(QStringLiteral("نام کالا"), QStringLiteral("name")),
         ListColumn(QStringLiteral("کد اختصاری"), QStringLiteral("ekh"), {}, 25),
         ListColumn(QStringLiteral("موجودی فعلی"), QStringLiteral("mogod"), {}, 22, HAlign::Center),
         ListColumn(QStringLiteral("واحد کالا"), QStringLiteral("vname1"), {}, 18),
         ListColumn(QStringLiteral("اول "), blank, {}, 20), ListColumn(QStringLiteral("دوم"), blank, {}, 20),
         ListColumn(QStringLiteral("سوم"), blank, {}, 20), ListColumn(QStringLiteral("کسری"), blank, {}, 20),
         ListColumn(QStringLiteral("اضافه"), blank, {}, 20)},
        true, kListRows, true);
    const double width = t.page.paperWidth() - t.page.margins.left - t.page.margins.right;
    if (report::Band *head = t.findBand(QStringLiteral("ReportTitle1"))) {
        // Raises the 28 set by listDesign to 36 and moves the line from 27 to 35. The captions
        // added at 28 with height 6 end at 34, just above it.
        head->height = 36;
        for (report::Item &it : head->items)
            if (it.name == QLatin1String("TitleLine"))
                it.y = 35;
        // Left for the counter's hand.
        head->items << text(QStringLiteral("CountDate"), width - 60, 28, 60, 6, QStringLiteral("تاریخ شمارش :"), 9)
                    << text(QStringLiteral("FromDate"), width - 120, 28, 55, 6, QStringLiteral("از تاریخ :"), 9)
                    << text(QStringLiteral("ToDate"), width - 180, 28, 55, 6, QStringLiteral("تا تاریخ :"), 9)
                    << text(QStringLiteral("ProductName"), 0, 12, 50, 6, QStringLiteral("نرم افزار کاور دوسم"), 8, HAlign::Left);
    }
    // The count and difference columns under their group captions.
    if (report::Band *header = t.findBand(QStringLiteral("ColumnHeader1"))) {
        // The single row height is kept before doubling, because it is the offset of the lower
        // captions as well as the unit for the tall ones.
        const double row = header->height;
        header->height = 2 * row;
        // Starting at 1e9 and 0 lets the first caption set both edges, and min and max give the
        // same span whichever way the columns run.
        double countLeft = 1e9, countRight = 0, diffLeft = 1e9, diffRight = 0;
        for (report::Item &it : header->items) {
            // The number after the prefix is the column counted from one, so Caption8 gives 8. A
            // name with no number there gives 0 and is treated as an ungrouped caption.
            const int i = it.name.mid(QStringLiteral("Caption").size()).toInt();
            if (i >= 7) {
                it.y = row;
                double &l = i <= 9 ? countLeft : diffLeft;
                double &r = i <= 9 ? countRight : diffRight;
                l = std::min(l, it.x);
                r = std::max(r, it.x + it.width);
            } else {
                it.height = 2 * row;
            }
        }
        // Copies of the first count and first difference caption, so the group captions inherit
        // their look and one-row height. value() counts from zero: 6 is column 7 and 9 is column
        // 10. If the columns keep their width of 20, the spans come to 60 and 40.
        report::Item count = header->items.value(6), diff = header->items.value(9);
        count.name = QStringLiteral("CountCaption"), count.text = QStringLiteral("شمارش");
        count.x = countLeft, count.width = countRight - countLeft, count.y = 0;
        diff.name = QStringLiteral("DifferenceCaption"), diff.text = QStringLiteral("مغایرت");
        diff.x = diffLeft, diff.width = diffRight - diffLeft, diff.y = 0;
        header->items << count << diff;
    }
    if (report::Band *foot = t.findBand(QStringLiteral("PageFooter1"))) {
        // The existing footer items go down by 12 and the band grows by the same 12, which frees
        // the strip where the signatures stand from 2 to 10.
        for (report::Item &it : foot->items)
            it.y += 12;
        foot->height += 12;
        const double third = width / 3;
        foot->items << text(QStringLiteral("Signature1"), 2 * third, 2, third, 8, QStringLiteral("نام و امضا شمارشگر :"), 9)
                    << text(QStringLiteral("Signature2"), third, 2, third, 8, QStringLiteral("نام و امضا انباردار:"), 9)
                    << text(QStringLiteral("Signature3"), 0, 2, third, 8, QStringLiteral("نام و امضا مدیریت :"), 9);
    }
    return t;
}

report::Template openingTemplate()
{
    const QString amount = QStringLiteral("#,##0");
    report::Template t = listDesign(
        QStringLiteral("موجودي انبار"),
        {ListColumn(QStringLiteral("رديف"), {}, QStringLiteral("Line#"), 12, HAlign::Center, {}, ListColumn::Count),
         ListColumn(QStringLiteral("کد"), QStringLiteral("code"), {}, 16, HAlign::Center),
         ListColumn(QStringLiteral("نام کالا"), QStringLiteral("name")),
         ListColumn(QStringLiteral("واحد"), QStringLiteral("namevahed"), {}, 16),
         ListColumn(QStringLiteral("مقداراول دوره"), QStringLiteral("mogod_f"), {}, 20, HAlign::Center, {}, ListColumn::Sum),
         ListColumn(QStringLiteral("قيمت اول دوره"), QStringLiteral("geya"), {}, 20, HAlign::Center, amount),
         ListColumn(QStringLiteral("مبلغ"), QStringLiteral("maba"), {}, 24, HAlign::Center, amount, ListColumn::Sum),
         ListColumn(QStringLiteral("في فروش"), QStringLiteral("gey"), {}, 20, HAlign::Center, amount),
         ListColumn(QStringLiteral("مبلغ فروش"), QStringLiteral("mabf"), {}, 24, HAlign::Center, amount, ListColumn::Sum)},
        false, kOpeningRows, false);
    // Columns 4 and 6 ask for no total, so their summary cells can carry the labels for the totals
    // in columns 5 and 7. The cells have to exist first, hence the calls after listDesign.
    setText(t, QStringLiteral("ReportSummary1Cell2"), {});
    setText(t, QStringLiteral("ReportSummary1Cell4"), QStringLiteral("جمع مقدار"));
    setText(t, QStringLiteral("ReportSummary1Cell6"), QStringLiteral("جمع مبلغ"));
    return t;
}

// The names must match those listDesign gives its items; a rename there has to be repeated here.
void fillMemos(report::Report &r, const Memos &m)
{
    const report::CompanyLines company = report::companyLines();
    r.setText(QStringLiteral("memo2"), m.today);
    r.setText(QStringLiteral("memo1"), company.name);
    r.setText(QStringLiteral("memo22"), company.address);
    r.setText(QStringLiteral("memo23"), company.phone);
    r.setText(QStringLiteral("time"), m.time);
    r.setVisible(QStringLiteral("memo34"), m.restricted);
    r.setVisible(QStringLiteral("memo35"), m.restricted);
    // Emptied as well as hidden when there is no restriction, so no earlier warehouse name stays
    // in the item.
    r.setText(QStringLiteral("memo35"), m.restricted ? m.warehouse : QString());
}

void registerDesigns()
{
    // Type 60 names its two designs in the catalogue; the count sheet adds its own.
    report::catalogue::registerBuiltInDesign(kListSource, [] { return listTemplate(); });
    // The entry's source string is also the key under which the next call registers the builder,
    // so both must use kCountSource.
    report::catalogue::addDesign(kCountType, {kCountName, kCountTitle, kCountSource});
    report::catalogue::registerBuiltInDesign(kCountSource, [] { return countTemplate(); });
    report::catalogue::registerBuiltInDesign(kOpeningSource, [] { return openingTemplate(); });
}

}
