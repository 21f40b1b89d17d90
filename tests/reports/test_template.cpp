// The template format: versioned from the start, read back as written, bad files refused.
#include "ReportFixture.h"
#include "support/MessageAnswers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace kdtest;

namespace {

// Gives bands, items, page and aliases distinctive values for the round trip, which compares two
// written texts. A value the reader drops or changes makes the second text differ. A new template
// field therefore needs a value here that is not its default, or a reader that ignores it would go
// unnoticed.
Template everything()
{
    // The text mixes Persian letters, brackets and double quotes, so the quotes have to be escaped
    // in the JSON and come back unescaped.
    Item t = textItem("Memo1", 1.5, 2, 30, 6, "[مشخصات شرکت.\"نام شرکت\"] [Page#]");
    t.font = {"Noto Sans Arabic", 11, true, false, true};
    t.fill = QColor("#ffeeee");
    t.border = {true, false, true, true, 0.3, QColor("#123456")};
    t.align = HAlign::Center;
    t.valign = VAlign::Bottom;
    t.direction = Direction::RightToLeft;
    t.canGrow = true;
    t.format = "#,##0.00";
    t.digits = Digits::Persian;
    t.rotation = 90;
    t.colorField = "ds.fg";
    Item b = textItem("Code", 40, 0, 30, 10, "[ds.code]");
    b.kind = ItemKind::Barcode;
    b.symbology = "qr";
    b.showText = false;
    Item p = textItem("Logo", 70, 0, 10, 10, QString());
    p.kind = ItemKind::Picture;
    p.picture = QImage(4, 4, QImage::Format_RGB32);
    // QImage leaves the pixels of a new image uninitialised; without the fill the written picture
    // would hold arbitrary data.
    p.picture.fill(Qt::blue);
    Item l = textItem("Line1", 0, 9, 100, 0, QString());
    l.kind = ItemKind::Line;
    l.lineWidth = 0.5;
    Band data = dataBand("MasterData1", "ds", 10, {t, b, p, l});
    data.canGrow = true;
    data.columns = 2;
    data.columnGap = 3;
    Band detail = band(BandKind::DetailData, "DetailData1", 5);
    detail.dataset = "lines";
    // Bands refer to one another by name: the detail band by its master and the num key on both
    // sides, the group header below by its dataBand. Both names have to match the data band made
    // above.
    detail.master = "MasterData1";
    detail.masterKey = "num";
    detail.detailKey = "num";
    Band gh = band(BandKind::GroupHeader, "GroupHeader1", 5);
    gh.condition = "[ds.grp]";
    gh.dataBand = "MasterData1";
    Band ph = band(BandKind::PageHeader, "PageHeader1", 5);
    ph.printOnFirstPage = false;
    Template tpl = pageTemplate({ph, gh, data, detail});
    tpl.page.landscape = true;
    tpl.page.roll = false;
    tpl.page.printer = "HP LaserJet";
    // Four different numbers, so that two margins swapped on reading would change the text written
    // the second time.
    tpl.page.margins = {5, 6, 7, 8};
    tpl.datasets = {{"ds", {{"sharh", "شرح کالا"}, {"mab", "مبلغ کل"}}}};
    return tpl;
}

// Writes an empty template and swaps its version number in the text, so withVersion(40) differs
// from a current file in that number alone. The search has to match the writer's spacing exactly:
// if it finds nothing, the text keeps version 1 and the newer-version cases fail.
QByteArray withVersion(int version)
{
    QByteArray json = serializeTemplate(pageTemplate({}));
    json.replace("\"version\": 1", "\"version\": " + QByteArray::number(version));
    return json;
}

}

// Writes, reads and writes again, then compares the two texts byte for byte. This needs a writer
// that puts the same template out in the same order and number format each time.
TEST(ReportTemplate, WrittenAndReadBackTheSame)
{
    const QByteArray first = serializeTemplate(everything());
    EXPECT_TRUE(first.contains("\"format\": \"kavor-report\""));
    EXPECT_TRUE(first.contains("\"version\": 1"));
    const LoadResult r = parseTemplate(first);
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_EQ(serializeTemplate(r.templ), first);
    // value(0) gives a default-made entry for an empty list, so a lost dataset or alias fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(r.templ.datasets.value(0).aliases.value(0).alias, "شرح کالا");
    EXPECT_EQ(r.templ.page.paperWidth(), 210);   // landscape A5
    // The item is called "Memo1" and is asked for as "memo1", so the lookup has to ignore case.
    // The cast is needed because r is const and findItem wants a template it could change; here
    // the item is just read.
    const Item *memo = const_cast<Template &>(r.templ).findItem("memo1");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->rotation, 90);
    EXPECT_EQ(memo->border.color, QColor("#123456"));
}

// Pairs JSON texts with the status that reading them must give. The row with version 1 goes
// through the same helper as those with 2 and 40, so the number alone decides their refusal.
// Nesting is judged in item texts and in group conditions, where 200 brackets are already too
// many. An expression that is merely wrong, "[1 +]", does not stop the load.
TEST(ReportTemplate, BadFilesAreRefusedNeverMisread)
{
    struct Case {
        const char *what;
        QByteArray json;
        LoadStatus status;
    } cases[] = {
        {"not JSON", "{\"format\": \"kavor-report\", ", LoadStatus::Corrupt},
        {"an array", "[1, 2]", LoadStatus::Corrupt},
        {"another format", "{\"format\": \"other\", \"version\": 1}", LoadStatus::Corrupt},
        {"no version", "{\"format\": \"kavor-report\"}", LoadStatus::Corrupt},
        {"a newer version", withVersion(2), LoadStatus::NewerVersion},
        {"a much newer version", withVersion(40), LoadStatus::NewerVersion},
        {"an unknown band", "{\"format\": \"kavor-report\", \"version\": 1, \"bands\": [{\"type\": \"sidebar\"}]}", LoadStatus::Corrupt},
        {"an unknown item", "{\"format\": \"kavor-report\", \"version\": 1, \"bands\": [{\"type\": \"title\", \"items\": [{\"type\": \"circle\"}]}]}", LoadStatus::Corrupt},
        {"a turned text at 45 degrees", "{\"format\": \"kavor-report\", \"version\": 1, \"bands\": [{\"type\": \"title\", \"items\": [{\"rotation\": 45}]}]}", LoadStatus::Corrupt},
        {"a size that is text", "{\"format\": \"kavor-report\", \"version\": 1, \"page\": {\"width\": \"A4\"}}", LoadStatus::Corrupt},
        {"the version we write", withVersion(1), LoadStatus::Ok},
        {"a text nested 6000 brackets deep", "{\"format\": \"kavor-report\", \"version\": 1, \"bands\": [{\"type\": \"title\", \"items\": [{\"text\": \"["
             + QByteArray(6000, '(') + "1" + QByteArray(6000, ')') + "]\"}]}]}", LoadStatus::TooDeep},
        {"a group condition nested too deep", "{\"format\": \"kavor-report\", \"version\": 1, \"bands\": [{\"type\": \"groupHeader\", \"condition\": \""
             + QByteArray(200, '(') + "1" + QByteArray(200, ')') + "\"}]}", LoadStatus::TooDeep},
        {"a faulty but shallow text still loads", "{\"format\": \"kavor-report\", \"version\": 1, \"bands\": [{\"type\": \"title\", \"items\": [{\"text\": \"[1 +]\"}]}]}", LoadStatus::Ok},
    };
    // The trace adds the case's description to a failure, and EXPECT lets the remaining cases run
    // after one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseTemplate(c.json).status, c.status);
    }
    EXPECT_TRUE(loadFailureMessage(LoadStatus::TooDeep, "فاکتور").contains("فاکتور"));
}

TEST(ReportTemplate, BuiltInTemplatesAreResources)
{
    // The ":/" path reads from the resources compiled into the program, not from disk, so the test
    // needs them linked in. The two band names checked below have to stay in that JSON file.
    QFile f(":/reports/templates/ListReport.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const LoadResult r = parseTemplate(f.readAll());
    ASSERT_TRUE(r.ok()) << r.detail.toStdString();
    EXPECT_TRUE(r.templ.findBand("ReportTitle1"));
    EXPECT_TRUE(r.templ.findBand("PageFooter1"));
}

// Loads a good file and then a missing one into the same report. The second load has to clear the
// first template, or the report would go on printing the previous design under a new file name.
TEST(ReportTemplate, LoadingEmptiesFirstAndAMissingFileIsNoError)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.json");
    ASSERT_TRUE(saveTemplateFile(everything(), good));
    Report r;
    EXPECT_EQ(r.loadFromFile(good), LoadStatus::Ok);
    EXPECT_TRUE(r.hasObject("Memo1"));
    EXPECT_EQ(r.loadFromFile(dir.filePath("missing.json")), LoadStatus::Missing);
    EXPECT_FALSE(r.hasObject("Memo1"));
    // The call itself returned Missing, yet the stored status is Ok and there is no message. A
    // caller that wants to know about a missing file has to look at the return value; the report
    // just prepares to zero pages.
    EXPECT_EQ(r.loadStatus(), LoadStatus::Ok);
    EXPECT_TRUE(r.loadMessage().isEmpty());
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(r.prepared().pageCount(), 0);
    // Saved as it was loaded.
    ASSERT_EQ(r.loadFromFile(good), LoadStatus::Ok);
    EXPECT_TRUE(r.saveToFile(dir.filePath("again.json")));
    QFile a(good), b(dir.filePath("again.json"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Loading and saving without a change gives the same bytes as the first save.
    EXPECT_EQ(a.readAll(), b.readAll());
}

// Follows a refused file through the whole report: prepare fails, no page exists, preview and
// print each show the message. The message names the file without its folder and extension,
// "factor" for factor.json.
TEST(ReportTemplate, CorruptOrNewerTemplateTellsAndPrintsNothing)
{
    struct Case {
        const char *file;
        QByteArray json;
        const char *message;
    } cases[] = {
        {"factor.json", "{ not json", "کاربر گرامي قالب گزارش \"factor\" خراب است و قابل استفاده نمي باشد"},
        {"sanad.json", withVersion(7), "کاربر گرامي قالب گزارش \"sanad\" با نسخه جديدتري از برنامه ساخته شده است؛ لطفا برنامه را به روز کنيد"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QFile f(dir.filePath(c.file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.json);
        // Closing writes the buffered bytes out before the report opens the same file by name.
        f.close();
        Report r;
        // The result is not looked at here: the report keeps the failure itself, and the calls
        // below have to act on it.
        r.loadFromFile(f.fileName());
        EXPECT_FALSE(r.prepare());
        EXPECT_EQ(r.prepared().pageCount(), 0);
        // Would accept a dialog if one opened, and records it; the empty list at the end shows
        // that no preview window came up.
        ModalAnswers modal([](QDialog &) { return int(QDialog::Accepted); });
        // Two answers for two boxes, one from showPreview and one from print.
        MessageAnswers answers({1, 1});
        r.showPreview();
        EXPECT_EQ(r.print(false).status, PrintOutcome::Refused);
        QStringList texts = answers.texts();
        for (QString &t : texts)
            t.remove(QLatin1Char('\n'));   // the box breaks a long line
        EXPECT_EQ(texts, (QStringList{QString::fromUtf8(c.message), QString::fromUtf8(c.message)}));
        EXPECT_TRUE(modal.shown.isEmpty());
    }
}
