// Prepared pages as data: what the layout puts where, page by page.
#include "ReportFixture.h"
#include "core/db/Globals.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace kdtest;

namespace {

// A list of n rows of 10 mm on an A5 page (190 mm of content less header and footer).
Report &listOf(Report &r, int n, bool withGroups = false)
{
    // Bands are added in the order header, group header, rows, group footer, summary, page footer.
    // Every band is 10 mm high, so the tests below can work out page breaks by counting bands.
    QList<Band> bands;
    bands << band(BandKind::PageHeader, "PageHeader1", 10, {textItem("Head", 0, 0, 128, 10, "فهرست")});
    if (withGroups)
        bands << [] {
            // The group header names its data band and the expression whose change starts a new
            // group. The group footer further down refers back to this header by name.
            Band g = band(BandKind::GroupHeader, "GroupHeader1", 10, {textItem("GroupTitle", 0, 0, 128, 10, "گروه [ds.grp]")});
            g.condition = "ds.grp";
            g.dataBand = "MasterData1";
            return g;
        }();
    bands << dataBand("MasterData1", "ds", 10, {textItem("Row", 0, 0, 60, 10, "[Line#]: [ds.name]"), fieldItem("Amount", 60, 0, 68, 10, "ds.mab")});
    if (withGroups)
        bands << [] {
            Band f = band(BandKind::GroupFooter, "GroupFooter1", 10, {textItem("GroupSum", 0, 0, 128, 10, "[sum(ds.mab)] [count(MasterData1)]")});
            f.group = "GroupHeader1";
            return f;
        }();
    bands << band(BandKind::Summary, "Summary1", 10, {textItem("Total", 0, 0, 128, 10, "[sum([ds.mab], MasterData1)]")});
    bands << band(BandKind::PageFooter, "PageFooter1", 10, {textItem("PageNo", 0, 0, 128, 10, "صفحه [Page#] از [TotalPages#]")});
    r.setTemplate(pageTemplate(bands));
    QList<QVariantList> rows;
    // Row i is worth 1000 * i, so n rows add up to 1000 * n * (n + 1) / 2. The first n / 2 rows
    // belong to one group and the rest to the other, which keeps the rows of a group together;
    // with 7 rows the groups have 3 and 4.
    for (int i = 1; i <= n; ++i)
        rows << QVariantList{QString("ردیف %1").arg(i), QVariant::fromValue(Money::fromWhole(1000) * i), i <= n / 2 ? "الف" : "ب"};
    setRows(r, "ds", {"name", "mab", "grp"}, rows);
    return r;
}

}

TEST(ReportLayout, ListPagesTableOfCases)
{
    // 190 mm of content, 10 of header and 10 of footer: 17 rows of 10 mm per page.
    struct Case {
        // The summary takes a row's place as well. 16 rows and the summary fill the 170 mm
        // exactly, while 17 rows push it to a second page. With 10 rows in two groups there are 10
        // + 2 + 2 + 1 = 15 bands, or 150 mm, on one page. No rows at all still give a page with a
        // total of 0.
        int rows;
        bool groups;
        int pages;
        const char *firstPageNo;
        const char *lastPageNo;
        const char *total;
    } cases[] = {
        {0, false, 1, "صفحه 1 از 1", "صفحه 1 از 1", "0"},
        {5, false, 1, "صفحه 1 از 1", "صفحه 1 از 1", "15000"},
        {16, false, 1, "صفحه 1 از 1", "صفحه 1 از 1", "136000"},
        {17, false, 2, "صفحه 1 از 2", "صفحه 2 از 2", "153000"},
        {40, false, 3, "صفحه 1 از 3", "صفحه 3 از 3", "820000"},
        {10, true, 1, "صفحه 1 از 1", "صفحه 1 از 1", "55000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, groups " << c.groups);
        Report r;
        listOf(r, c.rows, c.groups);
        ASSERT_TRUE(r.prepare());
        const PreparedReport &p = r.prepared();
        EXPECT_EQ(p.pageCount(), c.pages);
        EXPECT_EQ(textsNamed(p, 0, "PageNo"), QStringList{QString::fromUtf8(c.firstPageNo)});
        EXPECT_EQ(textsNamed(p, p.pageCount() - 1, "PageNo"), QStringList{QString::fromUtf8(c.lastPageNo)});
        // The summary follows the last row, so it is looked for on the last page, wherever that
        // falls.
        EXPECT_EQ(textsNamed(p, p.pageCount() - 1, "Total"), QStringList{QString::fromUtf8(c.total)});
        // Rows are counted across the pages, so one lost or printed twice at a page break changes
        // the count.
        int rows = 0;
        for (int i = 0; i < p.pageCount(); ++i) {
            rows += int(textsNamed(p, i, "Row").size());
            EXPECT_EQ(textsNamed(p, i, "Head"), QStringList{"فهرست"}) << "page " << i;
            // Every row lies between the header and the footer.
            for (const Primitive &prim : p.pages[i].primitives)
                if (prim.name == "Row") {
                    // Rows may begin at 20 mm, the 10 mm margin plus the header, and must end by
                    // 190 mm, which is 210 less margin and footer. The small tolerance allows for
                    // floating-point rounding.
                    EXPECT_GE(prim.rect.top(), 20 - 1e-6);
                    EXPECT_LE(prim.rect.bottom(), 190 + 1e-6);
                }
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(ReportLayout, PositionsInMillimetres)
{
    Report r;
    listOf(r, 3);
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_DOUBLE_EQ(p.pages[0].width, 148);
    EXPECT_DOUBLE_EQ(p.pages[0].height, 210);
    // Header at the top margin, rows below it one after the other, footer at the bottom margin.
    EXPECT_EQ(findPrimitive(p, 0, "Head")->rect, QRectF(10, 10, 128, 10));
    // Item positions are relative to their band, and the result is relative to the page. Row 0
    // starts at 10 + 10 = 20 mm, row 2 at 40. Amount has x 60 in its band and lands at 10 + 60 =
    // 70.
    EXPECT_EQ(findPrimitive(p, 0, "Row", 0)->rect, QRectF(10, 20, 60, 10));
    EXPECT_EQ(findPrimitive(p, 0, "Row", 2)->rect, QRectF(10, 40, 60, 10));
    EXPECT_EQ(findPrimitive(p, 0, "Amount", 1)->rect, QRectF(70, 30, 68, 10));
    EXPECT_EQ(findPrimitive(p, 0, "PageNo")->rect, QRectF(10, 190, 128, 10));
    EXPECT_EQ(textsNamed(p, 0, "Row"), (QStringList{"1: ردیف 1", "2: ردیف 2", "3: ردیف 3"}));
}

TEST(ReportLayout, GroupSumsAndCounts)
{
    Report r;
    listOf(r, 6, true);
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(textsNamed(p, 0, "GroupTitle"), (QStringList{"گروه الف", "گروه ب"}));
    // Sums and counts start again with each group: 1000 + 2000 + 3000 = 6000 over 3 rows, then
    // 4000 + 5000 + 6000 = 15000 over 3. The summary still covers all six rows with 21000.
    EXPECT_EQ(textsNamed(p, 0, "GroupSum"), (QStringList{"6000 3", "15000 3"}));
    EXPECT_EQ(textsNamed(p, 0, "Total"), QStringList{"21000"});
    // Group header, its rows, its footer, in that order down the page.
    EXPECT_LT(findPrimitive(p, 0, "GroupTitle", 1)->rect.top(), findPrimitive(p, 0, "Row", 3)->rect.top());
    // Primitives are numbered from 0 within a name, so GroupTitle 1 is the second group's title
    // and GroupSum 0 the first group's footer, which must lie above it.
    EXPECT_GT(findPrimitive(p, 0, "GroupTitle", 1)->rect.top(), findPrimitive(p, 0, "GroupSum", 0)->rect.top());
}

TEST(ReportLayout, MasterDetailLinkedByKey)
{
    // For each master row the detail band prints those rows of lines whose num equals the master's
    // num. Without masterKey and detailKey nothing would tie the two datasets together.
    Band detail = band(BandKind::DetailData, "DetailData1", 6, {fieldItem("Line", 10, 0, 80, 6, "lines.\"شرح کالا\""), fieldItem("LineMab", 90, 0, 38, 6, "lines.mab")});
    detail.dataset = "lines";
    detail.master = "MasterData1";
    detail.masterKey = "num";
    detail.detailKey = "num";
    Band footer = band(BandKind::GroupFooter, "x", 1);   // a stray footer of no group prints nothing
    Report r;
    r.setTemplate(pageTemplate({dataBand("MasterData1", "fact", 8, {textItem("Invoice", 0, 0, 128, 8, "فاکتور [fact.num] - [fact.name]")}), detail, footer}));
    setRows(r, "fact", {"num", "name"}, {{101, "علی"}, {102, "رضا"}, {103, "بدون سطر"}});
    // The lines are deliberately not sorted by num. Invoice 102 must collect its two lines from
    // both sides of the line for 101 and keep them in dataset order.
    setRows(r, "lines", {"num", "sharh", "mab"}, {{102, "پیچ", 5}, {101, "مهره", 7}, {102, "واشر", 9}}, {{"sharh", "شرح کالا"}});
    ASSERT_TRUE(r.prepare());
    // Invoice 103 has no lines and still prints its own row. The texts are compared in print
    // order, so each detail row has to come directly after its master.
    EXPECT_EQ(r.prepared().texts(0), (QStringList{"فاکتور 101 - علی", "مهره", "7", "فاکتور 102 - رضا", "پیچ", "5", "واشر", "9", "فاکتور 103 - بدون سطر"}));
}

TEST(ReportLayout, CanGrowBandSplitsOverPagesInsideItsBand)
{
    QString longText;
    // The sentences are numbered, so a missing or repeated piece at a page break shows up in the
    // comparison of the whole text.
    for (int i = 1; i <= 150; ++i)
        longText += QString("سطر %1 از متن بلند گزارش که باید به صفحه بعد برود. ").arg(i);
    Item memo = textItem("Memo", 0, 0, 128, 10, longText);
    // Growth is switched on for the item here and for its band below. The band has no dataset and
    // prints once, so what runs on to later pages is the same text continued.
    memo.canGrow = true;
    memo.valign = VAlign::Top;
    Band data = dataBand("MasterData1", QString(), 10, {memo});
    data.canGrow = true;
    Report r;
    r.setTemplate(pageTemplate({band(BandKind::PageHeader, "PageHeader1", 10, {textItem("Head", 0, 0, 128, 10, "سربرگ")}), data,
                                band(BandKind::PageFooter, "PageFooter1", 10, {textItem("PageNo", 0, 0, 128, 10, "[Page#]")})}));
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    ASSERT_GE(p.pageCount(), 2);
    QString joined;
    for (int i = 0; i < p.pageCount(); ++i) {
        const QStringList parts = textsNamed(p, i, "Memo");
        ASSERT_EQ(parts.size(), 1) << "page " << i;
        // A space replaces the gap at which the text was split. simplified() later reduces runs of
        // white space to one space, so it does not matter how the split treated the original gap.
        joined += parts[0] + QLatin1Char(' ');
        const Primitive *m = findPrimitive(p, i, "Memo");
        // Never over the header or the footer of its page.
        EXPECT_GE(m->rect.top(), 20 - 1e-6);
        EXPECT_LE(m->rect.bottom(), 190 + 1e-6);
        EXPECT_EQ(textsNamed(p, i, "PageNo"), QStringList{QString::number(i + 1)});
    }
    // Nothing lost and nothing repeated between the parts.
    EXPECT_EQ(joined.simplified(), longText.simplified());
}

TEST(ReportLayout, FixedBandCutsItsTextAtTheBand)
{
    // The item asks for 30 mm in a band of 10 mm, and neither may grow. The printed box is cut to
    // the band, so the summary starts at 10 + 10 = 20 mm and not below the full text.
    Item memo = textItem("Memo", 0, 0, 128, 30, QString("متن ").repeated(400));
    Report r;
    r.setTemplate(pageTemplate({dataBand("MasterData1", QString(), 10, {memo}), band(BandKind::Summary, "S", 5, {textItem("After", 0, 0, 50, 5, "پایان")})}));
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(p.pageCount(), 1);
    EXPECT_EQ(findPrimitive(p, 0, "Memo")->rect, QRectF(10, 10, 128, 10));
    EXPECT_EQ(findPrimitive(p, 0, "After")->rect.top(), 20);
}

// The digit style belongs to the item and not to the page. In a Persian item even the digits
// inside a code change, so A-17 becomes A-۱۷, while the item beside it keeps Latin digits in the
// same code.
TEST(ReportLayout, MixedScriptsAndDigitsPerItem)
{
    Item persian = textItem("Persian", 0, 0, 60, 6, "صفحه [Page#] از [TotalPages#] - [ds.code]");
    persian.digits = Digits::Persian;
    Item latin = textItem("Latin", 60, 0, 60, 6, "Invoice [ds.code]: [ds.name]");
    Item amount = fieldItem("Amount", 0, 6, 60, 6, "ds.mab");
    amount.format = "#,##0";
    amount.digits = Digits::Persian;
    Report r;
    r.setTemplate(pageTemplate({dataBand("MasterData1", "ds", 12, {persian, latin, amount})}));
    setRows(r, "ds", {"code", "name", "mab"}, {{"A-17", "کالای Samsung مدل 2024", "12345678"}});
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(textsNamed(p, 0, "Persian"), QStringList{"صفحه ۱ از ۱ - A-۱۷"});
    EXPECT_EQ(textsNamed(p, 0, "Latin"), QStringList{"Invoice A-17: کالای Samsung مدل 2024"});
    // The value arrives as text and is still formatted as a number. Digits are replaced after
    // grouping, and the commas stay.
    EXPECT_EQ(textsNamed(p, 0, "Amount"), QStringList{"۱۲,۳۴۵,۶۷۸"});
}

// On a roll the page height is worked out from the bands, so the 297 given in the template does
// not limit it. The page footer follows the summary directly instead of sitting at a fixed lower
// edge.
TEST(ReportLayout, RollPaperFollowsTheContent)
{
    Template t = pageTemplate({band(BandKind::Title, "T", 12, {textItem("Shop", 0, 0, 60, 12, "فروشگاه")}),
                               dataBand("MasterData1", "ds", 5, {fieldItem("Line", 0, 0, 60, 5, "ds.name")}),
                               band(BandKind::Summary, "S", 8, {textItem("Sum", 0, 0, 60, 8, "[sum(ds.mab)]")}),
                               band(BandKind::PageFooter, "F", 6, {textItem("Thanks", 0, 0, 60, 6, "با تشکر")})},
                              80, 297);
    t.page.roll = true;
    t.page.margins = {5, 5, 5, 5};
    for (int n : {3, 100}) {
        SCOPED_TRACE(n);
        Report r;
        r.setTemplate(t);
        QList<QVariantList> rows;
        for (int i = 0; i < n; ++i)
            rows << QVariantList{QString("قلم %1").arg(i), 10};
        setRows(r, "ds", {"name", "mab"}, rows);
        ASSERT_TRUE(r.prepare());
        const PreparedReport &p = r.prepared();
        ASSERT_EQ(p.pageCount(), 1);
        // Top margin, title, n rows of 5 mm, summary, footer and bottom margin: 51 mm for 3 rows
        // and 536 mm for 100, in both cases a single page.
        EXPECT_DOUBLE_EQ(p.pages[0].height, 5 + 12 + 5.0 * n + 8 + 6 + 5);
        EXPECT_EQ(textsNamed(p, 0, "Sum"), QStringList{QString::number(10 * n)});
        EXPECT_DOUBLE_EQ(findPrimitive(p, 0, "Thanks")->rect.top(), 5 + 12 + 5.0 * n + 8);
    }
}

TEST(ReportLayout, LabelsInColumnsRightToLeft)
{
    // Item positions count from the left edge of their own column, so one item definition serves
    // all three columns.
    Band labels = dataBand("MasterData1", "ds", 20, {fieldItem("Label", 0, 0, 40, 20, "ds.name")});
    labels.columns = 3;
    labels.columnGap = 4;
    Report r;
    r.setTemplate(pageTemplate({labels}));   // 128 mm: three columns of 40 mm with 4 mm gaps
    setRows(r, "ds", {"name"}, {{"1"}, {"2"}, {"3"}, {"4"}});
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(findPrimitive(p, 0, "Label", 0)->rect, QRectF(98, 10, 40, 20));
    EXPECT_EQ(findPrimitive(p, 0, "Label", 1)->rect, QRectF(54, 10, 40, 20));
    EXPECT_EQ(findPrimitive(p, 0, "Label", 2)->rect, QRectF(10, 10, 40, 20));
    EXPECT_EQ(findPrimitive(p, 0, "Label", 3)->rect, QRectF(98, 30, 40, 20));
}

TEST(ReportLayout, NamedObjectsHooksAndMissingNames)
{
    Template t = pageTemplate({band(BandKind::Title, "ReportTitle1", 10, {textItem("memo9", 0, 0, 50, 10, "قدیم"), fieldItem("Bound", 50, 0, 50, 10, "ds.name"), textItem("Hidden", 100, 0, 28, 10, "x")}),
                               dataBand("MasterData1", "ds", 6, {textItem("Row", 0, 0, 50, 6, ""), textItem("Wide", 50, 0, 10, 6, "w")})});
    Report r;
    r.setTemplate(t);
    setRows(r, "ds", {"name"}, {{"الف"}, {"ب"}});
    // Objects are changed by name after the template is set and before prepare. Each call returns
    // whether the name was found, so a misspelt name can be noticed without stopping the report.
    EXPECT_TRUE(r.setText("MEMO9", "جدید"));          // names case-insensitive
    EXPECT_TRUE(r.setText("bound", "ignored"));        // the bound field wins
    EXPECT_TRUE(r.setVisible("hidden", false));
    EXPECT_TRUE(r.setSize("wide", 70, 6));
    EXPECT_TRUE(r.setPosition("Wide", 55, 0));
    EXPECT_FALSE(r.setText("noSuchObject", "x"));      // ignored
    EXPECT_FALSE(r.setVisible("noSuchObject", false));
    QStringList bands;
    QList<int> pages;
    // Receives page numbers counted from 1, whereas findPrimitive and textsNamed count pages from
    // 0.
    r.beforePage = [&](Report &, int page) { pages << page; };
    // Runs before each band is laid out, once per data row, with that row current. The text set
    // here therefore shows up in the row about to be printed.
    r.beforeBand = [&](Report &rep, const QString &b) {
        bands << b;
        if (b == "MasterData1")
            rep.setText("Row", "ردیف " + rep.value("ds.name").toText());
    };
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(textsNamed(p, 0, "memo9"), QStringList{"جدید"});
    // The title is not a data band, yet its field prints the value of the dataset's first row. The
    // text set for this item has no effect.
    EXPECT_EQ(textsNamed(p, 0, "Bound"), QStringList{"الف"});
    EXPECT_TRUE(textsNamed(p, 0, "Hidden").isEmpty());
    // The new place counts from the band's corner: x is 10 + 55 = 65, and y is 10 + 10 = 20, just
    // below the title. The new size also goes past the band's original item width of 10.
    EXPECT_EQ(findPrimitive(p, 0, "Wide")->rect, QRectF(65, 20, 70, 6));
    EXPECT_EQ(textsNamed(p, 0, "Row"), (QStringList{"ردیف الف", "ردیف ب"}));
    EXPECT_EQ(bands, (QStringList{"ReportTitle1", "MasterData1", "MasterData1"}));
    EXPECT_EQ(pages, QList<int>{1});
    // Hiding a band by name takes it out of the layout.
    EXPECT_TRUE(r.setVisible("reporttitle1", false));
    // The same report can be prepared again after a change. With the title gone, the first row
    // moves up to the 10 mm margin.
    ASSERT_TRUE(r.prepare());
    EXPECT_DOUBLE_EQ(findPrimitive(r.prepared(), 0, "Row")->rect.top(), 10);
}

// A mistake in a template must not stop the report. The item concerned prints an empty text, other
// items in the same band print as usual, and prepare still returns true.
TEST(ReportLayout, MissingDataAndBadExpressionsPrintEmptyAndLogOnce)
{
    Report r;
    r.setTemplate(pageTemplate({dataBand("MasterData1", "ds", 6, {textItem("A", 0, 0, 40, 6, "[ds.nofield]"), textItem("B", 40, 0, 40, 6, "[1 +]"), textItem("C", 80, 0, 40, 6, "ok [ds.name]")}),
                                dataBand("MasterData2", "nodataset", 6, {textItem("D", 0, 0, 40, 6, "never")}),
                                band(BandKind::Summary, "S", 6, {textItem("E", 0, 0, 40, 6, "[other.field]|[1/0]")})}));
    // With two rows, the faults in A and B come up twice, while the log is expected to mention
    // each of them once.
    setRows(r, "ds", {"name"}, {{"1"}, {"2"}});
    // The log of a folder of its own: other tests running beside this one write theirs too.
    QTemporaryDir base;
    const QString savedBase = BaseDir;
    BaseDir = base.path() + QLatin1Char('/');
    ASSERT_TRUE(r.prepare());
    // BaseDir is global, so it is put back as soon as the log has been written. The checks below
    // read the file through base, whose folder lasts until the end of the test.
    BaseDir = savedBase;
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(textsNamed(p, 0, "A"), (QStringList{"", ""}));
    EXPECT_EQ(textsNamed(p, 0, "B"), (QStringList{"", ""}));
    EXPECT_EQ(textsNamed(p, 0, "C"), (QStringList{"ok 1", "ok 2"}));
    EXPECT_TRUE(textsNamed(p, 0, "D").isEmpty());
    // The failing parts empty the whole item: even the plain bar between the two brackets is not
    // printed.
    EXPECT_EQ(textsNamed(p, 0, "E"), QStringList{""});
    QFile log(base.filePath("log_Error_kavordusem.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count("field \"nofield\" missing"), 1);
    EXPECT_EQ(text.count("dataset \"nodataset\" missing"), 1);
    EXPECT_EQ(text.count("dataset \"other\" missing"), 1);
    EXPECT_EQ(text.count("expression of B"), 1);
    EXPECT_EQ(text.count("division by zero"), 1);
}

TEST(ReportLayout, BarcodeAndPicturePrimitives)
{
    Item code = textItem("Code", 0, 0, 60, 20, "[ds.code]");
    code.kind = ItemKind::Barcode;
    code.symbology = "ean13";
    // Copied after the kind and symbology are set, so it differs from the valid barcode only in
    // its name and its text.
    Item bad = code;
    bad.name = "Bad";
    bad.text = "not digits";
    Item pic = textItem("Logo", 60, 0, 20, 20, QString());
    pic.kind = ItemKind::Picture;
    Report r;
    r.setTemplate(pageTemplate({dataBand("MasterData1", "ds", 20, {code, bad, pic})}));
    setRows(r, "ds", {"code"}, {{"590123412345"}});
    QImage logo(10, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    // The picture is matched to its item by name without regard to case, and its kind must be
    // Picture. The primitive carries a key into the report's images, not the image itself.
    EXPECT_TRUE(r.setPicture("logo", logo));
    ASSERT_TRUE(r.prepare());
    const Primitive *b = findPrimitive(r.prepared(), 0, "Code");
    ASSERT_TRUE(b && b->barcode);
    // Twelve digits go in and EAN-13 needs a thirteenth. The digits in even places add up to 22
    // and those in odd places to 17; 3 * 22 + 17 = 83, and 7 more reach the next multiple of ten.
    EXPECT_EQ(b->barcode->text, "5901234123457");   // the check digit added
    EXPECT_GT(b->barcode->bars.size(), 20);
    // Text that cannot be encoded leaves no primitive at all, rather than an empty one.
    EXPECT_EQ(findPrimitive(r.prepared(), 0, "Bad"), nullptr);
    const Primitive *l = findPrimitive(r.prepared(), 0, "Logo");
    ASSERT_TRUE(l);
    EXPECT_EQ(r.prepared().images.value(l->image).pixelColor(0, 0), QColor(Qt::red));
}

TEST(ReportLayout, CallerAddsATurnedMarkAndClearsAPicture)
{
    Item pic = textItem("picture1", 0, 0, 20, 20, QString());
    pic.kind = ItemKind::Picture;
    pic.file = ":/reports/templates/none.png";
    Report r;
    r.setTemplate(pageTemplate({band(BandKind::Title, "ReportTitle1", 30, {pic})}));
    Item mark = textItem("Mark", 0, 0, 5, 28, "نرم افزار کاور دوسم");
    mark.rotation = 90;
    mark.font.size = 7;
    // The band is found without regard to case, and a band name that is not in the template gives
    // false.
    EXPECT_TRUE(r.addItem("reporttitle1", mark));
    EXPECT_FALSE(r.addItem("ReportTitle2", mark));
    // A null image clears the file path as well. The empty message list checked below shows that
    // the file named above is not reported as missing.
    EXPECT_TRUE(r.setPicture("PICTURE1", QImage()));   // cleared: neither picture nor file
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    EXPECT_EQ(textsNamed(p, 0, "Mark"), QStringList{"نرم افزار کاور دوسم"});
    EXPECT_EQ(p.styles[findPrimitive(p, 0, "Mark")->style].rotation, 90);
    EXPECT_EQ(findPrimitive(p, 0, "picture1"), nullptr);
    EXPECT_TRUE(r.messages().isEmpty()) << r.messages().join("; ").toStdString();
    // Must be set before print, because an unknown printer would otherwise be reported in a
    // message box and hold up the test.
    r.silent = true;
    EXPECT_EQ(r.print(false, "NoSuchPrinter").status, PrintOutcome::Refused);   // no message box
}

TEST(ReportLayout, BandTallerThanAPageLeavesNoBlankPage)
{
    Report r;
    // The band needs 250 mm where the page offers 190, so it fits on no page. It has to print on
    // the page it starts on, since moving it to a new one would gain nothing and leave a blank
    // page behind.
    r.setTemplate(pageTemplate({dataBand("MasterData1", "ds", 250, {fieldItem("Big", 0, 0, 128, 250, "ds.name")})}));
    setRows(r, "ds", {"name"}, {{"یک"}, {"دو"}});
    ASSERT_TRUE(r.prepare());
    ASSERT_EQ(r.prepared().pageCount(), 2);
    EXPECT_EQ(textsNamed(r.prepared(), 0, "Big"), QStringList{"یک"});
    EXPECT_EQ(textsNamed(r.prepared(), 1, "Big"), QStringList{"دو"});
}

TEST(ReportLayout, GroupHeaderKeepsWithItsFirstRow)
{
    // Two groups of 14 rows: the second header would otherwise be the first page's last band.
    Report r;
    // Without header and footer a page holds 17 bands. The first group takes 1 + 14 + 1 = 16 of
    // them, so the second group's header would just fit in the last place, with its rows on the
    // next page.
    listOf(r, 28, true);
    ASSERT_TRUE(r.prepare());
    const PreparedReport &p = r.prepared();
    for (int i = 0; i < p.pageCount(); ++i) {
        const QStringList titles = textsNamed(p, i, "GroupTitle");
        if (titles.isEmpty())
            continue;
        // Only the last title on a page can be left without rows, so that one is checked.
        // Positions are compared instead of the order of the primitives, so the check holds
        // however the page stores them.
        const Primitive *last = findPrimitive(p, i, "GroupTitle", int(titles.size()) - 1);
        bool rowBelow = false;
        for (const Primitive &prim : p.pages[i].primitives)
            rowBelow = rowBelow || (prim.name == "Row" && prim.rect.top() > last->rect.top());
        EXPECT_TRUE(rowBelow) << "page " << i + 1;
    }
}
