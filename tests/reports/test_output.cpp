// What a person sees: PDF read back with pdftotext, PNG pages kept as artefacts, barcodes
// decoded back from a rendered page with zbarimg.
#include "ReportFixture.h"
#include "reports/ListReport.h"
#include "reports/ReportExport.h"
#include "reports/ReportPainter.h"
#include "core/values/SettingHooks.h"

#include <QFontInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace report;
using namespace kdtest;

namespace {

// Ninety sales lines in three groups, with amounts that need digit groups.
void salesList(ListReport &list)
{
    list.title = "گزارش فروش کالا";
    // The second entry of each column is a field name and must match a name given to setRows
    // below. The field grp is supplied there as well without being a column: it only drives the
    // grouping.
    list.columns = {{"ردیف", "radif", "", 15, HAlign::Center},
                    {"شرح کالا", "name", "", 0, HAlign::Right},
                    {"تعداد", "qty", "", 20, HAlign::Center, "", ListColumn::Count},
                    {"مبلغ (ريال)", "mab", "", 35, HAlign::Left, "#,##0", ListColumn::Sum}};
    list.groups = {{"grp", "گروه کالا:"}};
    QVector<QVector<QVariant>> rows;
    const QStringList groups = {"لوازم خانگی", "نوشت‌افزار", "Electronics"};
    // Integer division maps rows 1-30 to group 0, 31-60 to 1 and 61-90 to 2, so the rows arrive
    // already sorted by group.
    for (int i = 1; i <= 90; ++i)
        rows << QVector<QVariant>{i, QString("کالای شماره %1 (Model X%1)").arg(i), i % 7 + 1,
                                  QVariant::fromValue(Money::fromWhole(1234567) * i), groups[(i - 1) / 30]};
    list.setRows({"radif", "name", "qty", "mab", "grp"}, rows);
}

// Two invoices with their lines. The amounts add up to 45,000,000 + 23,500,000 + 61,000,000 =
// 129,500,000, which the PNG test expects spelled out in words, so a changed amount here needs a
// changed string there.
void masterDetail(Report &r)
{
    Item title = textItem("Title", 0, 0, 128, 10, "صورتحساب مشتریان");
    title.font.size = 14;
    title.font.bold = true;
    title.align = HAlign::Center;
    Item head = textItem("Customer", 0, 0, 128, 8, "مشتری: [fact.name]   شماره فاکتور: [fact.num]");
    head.fill = QColor(0xDD, 0xEE, 0xFF);
    head.border = {true, true, true, true, 0.3, Qt::black};
    Item line = fieldItem("Line", 30, 0, 98, 6, "lines.sharh");
    Item mab = fieldItem("LineMab", 0, 0, 30, 6, "lines.mab");
    mab.format = "#,##0";
    mab.align = HAlign::Left;
    Band detail = band(BandKind::DetailData, "DetailData1", 6, {line, mab});
    // The band runs over those rows of lines whose num equals the num of the current MasterData1
    // row: two rows for 1001, one for 1002.
    detail.dataset = "lines";
    detail.master = "MasterData1";
    detail.masterKey = "num";
    detail.detailKey = "num";
    // The second argument of sum names the band to add up over, so it has to match the name given
    // to the detail band above.
    Item words = textItem("Words", 0, 0, 128, 7, "[farsi_ad(sum(lines.mab, DetailData1))]");
    r.setTemplate(pageTemplate({band(BandKind::Title, "ReportTitle1", 12, {title}),
                                dataBand("MasterData1", "fact", 10, {head}), detail,
                                band(BandKind::Summary, "S", 8, {words}),
                                band(BandKind::PageFooter, "F", 8, {textItem("PageNo", 0, 0, 128, 8, "صفحه [Page#] از [TotalPages#]")})}));
    setRows(r, "fact", {"num", "name"}, {{1001, "شرکت نمونه"}, {1002, "John Smith"}});
    setRows(r, "lines", {"num", "sharh", "mab"},
            {{1001, "یخچال ساید بای ساید", 45000000}, {1001, "ماشین لباسشویی", 23500000}, {1002, "Laptop 15\"", 61000000}});
}

}

TEST(ReportOutput, PdfReadsBackWithPdftotext)
{
    ListReport list;
    salesList(list);
    Report r;
    list.buildInto(r);
    ASSERT_TRUE(r.prepare());
    // With fewer pages the footer loop below would hardly test the page numbers.
    ASSERT_GE(r.prepared().pageCount(), 3);
    const QString pdf = artifact("sales_list.pdf");
    QString error;
    ASSERT_TRUE(writePdf(r.prepared(), pdf, &error)) << error.toStdString();
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("گزارش فروش کالا")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("لوازم خانگی"));
    // The amount of row 1, 1,234,567 × 1, which shows that the format's digit groups reach the
    // PDF.
    EXPECT_TRUE(text.contains("1,234,567"));
    // The grand total of 1,234,567 × (1 + ... + 90) = 5,055,551,865.
    EXPECT_TRUE(text.contains("5,055,551,865"));
    const QString pages = QString::number(r.prepared().pageCount());
    // pdftotext puts the digits of a right-to-left line in its own order: words and numbers only.
    for (int i = 1; i <= r.prepared().pageCount(); ++i)
        EXPECT_TRUE(text.contains(QRegularExpression(QString("صفحه\\s*%1\\s*از\\s*%2").arg(i).arg(pages)))) << i;
    EXPECT_EQ(runTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+" + pages)), true);
}

TEST(ReportOutput, PngPagesOfAListAndAMasterDetail)
{
    ListReport list;
    salesList(list);
    Report listReport;
    list.buildInto(listReport);
    ASSERT_TRUE(listReport.prepare());
    // The amount in words carries the currency unit of setting 418.
    SettingHooks::settingText = [](int code) { return code == 418 ? QStringLiteral("تومان") : QStringLiteral("0"); };
    Report md;
    masterDetail(md);
    // The result is asserted only after the hook is cleared. A failing ASSERT_TRUE returns from
    // the test at once and would leave the hook set for the tests that follow.
    const bool prepared = md.prepare();
    SettingHooks::settingText = nullptr;
    ASSERT_TRUE(prepared);
    for (const auto &[report, name] : {std::pair{&listReport, "list_page1.png"}, std::pair{&md, "master_detail_page1.png"}}) {
        SCOPED_TRACE(name);
        const QImage img = renderPage(report->prepared(), 0, 150);
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(img.save(artifact(name)));
        // Ink on the page, and the right-to-left text starts at the right of its box.
        int dark = 0;
        // Every second pixel in both directions is looked at, so the threshold of 500 applies to a
        // quarter of the page's pixels.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2)
                dark += qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(dark, 500);
    }
    // The title box of the list is centred; its cells are right-aligned: ink near each box's right edge.
    const Primitive *cell = findPrimitive(listReport.prepared(), 0, "Cell2");
    ASSERT_TRUE(cell);
    const QImage img = renderPage(listReport.prepared(), 0, 150);
    // Primitive rectangles are in millimetres. At 150 dpi one millimetre is about 5.9 pixels, so
    // the 11 mm strip tested below is about 65 pixels wide.
    const double px = 150 / 25.4;
    // Counts the dark pixels between x0 and x1, in millimetres, over the height of the cell. Two
    // pixels are cut off at the top and bottom so that a line along the cell's edge is not taken
    // for text.
    auto inkIn = [&](double x0, double x1) {
        int n = 0;
        for (int y = int(cell->rect.top() * px) + 2; y < int(cell->rect.bottom() * px) - 2; ++y)
            for (int x = int(x0 * px); x < int(x1 * px); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    // Ink on the right alone would also be found in a text that fills the cell, so the left strip
    // has to be blank too. The 1 mm gaps keep the side edges out of both counts.
    EXPECT_GT(inkIn(cell->rect.right() - 12, cell->rect.right() - 1), 10);
    EXPECT_EQ(inkIn(cell->rect.left() + 1, cell->rect.left() + 8), 0);
    // The font that drew it is the one asked for, not a silent replacement.
    EXPECT_EQ(QFontInfo(listReport.prepared().styles[cell->style].font).family(), "Noto Sans Arabic");
    EXPECT_TRUE(md.prepared().texts(0).contains("صفحه 1 از 1"));
    EXPECT_EQ(textsNamed(md.prepared(), 0, "Words"), QStringList{"يكصد و بيست و نه ميليون و پانصد هزار تومان"});
}

TEST(ReportOutput, BarcodesDecodeBackWithZbarimg)
{
    // The field decoded is the line zbarimg prints, the symbology's name, a colon and the data.
    // The EAN-13 entry passes twelve digits and expects thirteen: 17 + 3 × 22 = 83, so the check
    // digit is 7.
    struct Code {
        const char *symbology;
        const char *data;
        const char *decoded;
    } codes[] = {
        {"code128", "KD-2024-0017", "CODE-128:KD-2024-0017"},
        {"ean13", "590123412345", "EAN-13:5901234123457"},
        {"qr", "https://example.ir/فاکتور/17", "QR-Code:https://example.ir/فاکتور/17"},
        {"code39", "ABC123", "CODE-39:ABC123"},
    };
    QList<Item> items;
    // Each barcode is 30 high and starts 40 below the last, which leaves a blank strip between
    // them. The fourth ends at 3 × 40 + 30 = 150, inside the band's 170.
    double y = 0;
    for (const Code &c : codes) {
        Item it = textItem(c.symbology, 10, y, 100, 30, QString::fromUtf8(c.data));
        it.kind = ItemKind::Barcode;
        it.symbology = c.symbology;
        items << it;
        y += 40;
    }
    Report r;
    r.setTemplate(pageTemplate({band(BandKind::Title, "T", 170, items)}));
    ASSERT_TRUE(r.prepare());
    const QString png = artifact("barcodes.png");
    ASSERT_TRUE(renderPage(r.prepared(), 0, 300).save(png));
    // zbarimg prints one line for each symbol it finds. The lines are searched, not compared by
    // position, because the order of finding is of no interest.
    const QStringList decoded = runTool("zbarimg", {"-q", png}).split('\n', Qt::SkipEmptyParts);
    for (const Code &c : codes)
        EXPECT_TRUE(decoded.contains(QString::fromUtf8(c.decoded))) << c.symbology << ": " << decoded.join(" | ").toStdString();
}
