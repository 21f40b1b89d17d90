// The print choice on a real company schema: first print registers rows, files and copies; the
// choice by active row, pinned id and sub-type; missing files rebuilt from their copies; paths of
// other workstations re-rooted under the base folder and nothing written outside it; the print
// counter; the catalogue's seeding; two connections registering one type.
#include "ReportFixture.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "reports/DefaultCatalogue.h"
#include "reports/Registration.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"
#include "support/MessageAnswers.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace report;
using namespace kdtest;

namespace {

// A template with a single text. The tests give every design its own text, so the printed text
// tells which design was used.
Template design(const QString &text)
{
    return pageTemplate({band(BandKind::Title, "Title", 10, {textItem("Text", 0, 0, 100, 8, text)})});
}

// Loads and prepares the template in a file and returns its texts. A missing, unreadable or
// unpreparable file gives "?", which no test design contains, so a comparison fails with a
// readable difference.
QString textOfFile(const QString &path)
{
    Report r;
    if (r.loadFromFile(path) != LoadStatus::Ok || !QFileInfo(path).isFile() || !r.prepare())
        return QStringLiteral("?");
    return allTexts(r.prepared());
}

// Gives each test a database of its own, an empty base folder and a print hook that writes PDF
// files. SetUp replaces process-wide state (BaseDir, the hook, the settings cache), so whatever a
// test changes there has to be put back in TearDown.
class PrintChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = db.connect(kMainConnection);
        QSqlQuery q(main_);
        // Statements run through main_ leave out the schema and depend on this path; those run
        // through db name hesab1 themselves.
        q.exec("SET search_path TO hesab1, public");
        // With no template rows and no marks of installed designs, every type counts as never
        // used.
        db.exec("DELETE FROM hesab1.reportslist");
        db.exec("DELETE FROM hesab1.reportslist_builtin");
        // The setting row by hand, with columns setSetting leaves alone.
        db.exec("INSERT INTO hesab1.setting (code, name) VALUES (271, '') ON CONFLICT (code) DO UPDATE SET name = ''");
        // The row was changed by SQL, behind the cache, so a value read earlier has to be dropped.
        TSettings::resetSettingsCache();
        savedBase_ = BaseDir;
        // The closing slash is needed because paths are built by joining strings, as in BaseDir +
        // "DefaultReports/x/a.kdr".
        BaseDir = base_.path() + QLatin1Char('/');
        registerReports();
        // Replaces the real printer. The report goes to a numbered PDF in the base folder, and
        // printed gets the printer's name, a bar and the texts: "Laser-2|K", or "|K" when no
        // printer was named.
        store::printThrough = [this](Report &r, const QString &printer) {
            QPrinter p(QPrinter::HighResolution);
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(base_.filePath(QStringLiteral("print%1.pdf").arg(printed.size() + 1)));
            const PrintOutcome o = r.printTo(p, false);
            printed << (printer + QLatin1Char('|') + allTexts(r.prepared()));
            return o;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must not outlive it.
        store::printThrough = nullptr;
        delete frmSelectPrint;
        BaseDir = savedBase_;
        session().SoftwareType = 0;
        TSettings::resetSettingsCache();
    }
    QString counter() const { return db.scalar("SELECT coalesce(name, '') FROM hesab1.setting WHERE code = 271").toString(); }
    int rowCount(int type) const { return db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.reportslist WHERE status = %1").arg(type)).toInt(); }
    // Writes a template row directly, without the registration code, and returns its id. The path
    // may name a file that does not exist, which is what the tests of missing files need.
    int addRow(int type, const QString &path, int active, int status2, const QByteArray &copy = {})
    {
        QSqlQuery q(main_);
        // By hand: rows of another module's tables, only the columns the case reads.
        q.prepare("INSERT INTO reportslist (status, reptype, filepath, active, status2, report_stream) VALUES (?, 't', ?, ?, ?, ?) RETURNING id");
        q.addBindValue(type);
        q.addBindValue(path);
        q.addBindValue(active);
        q.addBindValue(status2);
        // An empty copy is stored as NULL, not as zero bytes, so the row has no copy to rebuild
        // its file from.
        q.addBindValue(copy.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(copy));
        EXPECT_TRUE(q.exec() && q.next());
        return q.value(0).toInt();
    }
    // Saves a design below the base folder, creating the folders on the way, and returns the full
    // path in the form a row stores.
    QString fileWith(const QString &relative, const QString &text)
    {
        const QString path = BaseDir + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        Report r;
        r.setTemplate(design(text));
        EXPECT_TRUE(r.saveToFile(path));
        return path;
    }
    static QByteArray copyOf(const QString &text)
    {
        Report r;
        r.setTemplate(design(text));
        return r.saveToData();
    }
    // A print of `type` through a fresh form with the request as given; the text printed.
    QString printWith(int type, const std::function<void(TfrmSelectPrint &)> &request, Report &callers)
    {
        auto *f = new TfrmSelectPrint;
        f->PrintFrx = &callers;
        request(*f);
        // The list's length before the call tells a new print from an older one. Without a new
        // entry the answer is "(nothing)", so the last print of an earlier call is never reported
        // again.
        const int before = int(printed.size());
        f->ActivePrint(type);
        return printed.size() > before ? printed.last().section(QLatin1Char('|'), 1) : QStringLiteral("(nothing)");
    }

    // A registration on this workstation's own connection while another workstation holds the
    // type's lock and runs `meanwhile` under it (by hand: rows of another module's tables, only
    // the columns the case reads); the outcome once the other has committed.
    store::Registration registerBehind(int type, const QStringList &meanwhile, const QString &name, const QString &folder,
                                       const QString &title, bool onlyWhenEmpty)
    {
        QSqlDatabase other = db.connect("other workstation");
        QSqlQuery o(other);
        o.exec("SET search_path TO hesab1, public");
        EXPECT_TRUE(other.transaction());
        // The lock lasts until the transaction ends. Its key, made of the schema's table name and
        // the type, has to be the one registerDesign asks for; with another key nobody would queue
        // behind it and the waiting loop below would not end.
        EXPECT_TRUE(o.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.reportslist'), %1)").arg(type)));
        // These changes stay invisible to the other connection until the commit.
        for (const QString &statement : meanwhile)
            EXPECT_TRUE(o.exec(statement)) << statement.toStdString();
        Report designed;
        designed.setTemplate(design("طرح"));
        std::atomic<bool> done = false;
        store::Registration result;
        // The registration blocks on the lock, so it needs its own thread, and with it its own
        // connection, since a Qt database connection may be used only by the thread that made it.
        std::thread mine = anotherWorkstation(db.name(), [&](QSqlDatabase &c) {
            result = store::registerDesign(c, designed, type, name, folder, title, onlyWhenEmpty);
            done = true;
        });
        // Waits until the server itself lists an advisory lock that is asked for but not granted.
        // That proves the registration has reached the lock; a fixed pause could end before the
        // thread has even started.
        while (db.scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted").toInt() < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(done);
        // Releases the lock and makes the rows visible in one step, so the registration goes on
        // with the other workstation's rows in sight.
        EXPECT_TRUE(other.commit());
        // The result is written by the other thread and may be read only after the join.
        mine.join();
        return result;
    }

    // Declared first, so it is destroyed last, after the connection handle that was opened on it.
    TestDatabase db{Contents::Company};
    QSqlDatabase main_;
    QTemporaryDir base_;
    QString savedBase_;
    QStringList printed;
};

}

TEST_F(PrintChoice, FirstPrintRegistersTwoTemplatesThenTheChoiceTakesOver)
{
    frmSelectPrint = new TfrmSelectPrint;
    Report callers;
    callers.setTemplate(design("طرح فرم"));
    // True means show_report has printed the form's design itself. Once the type has its rows it
    // returns false, and the caller prints through ActivePrint, as the second half of this test
    // does.
    ASSERT_TRUE(TFmain::show_report(1, "Anvae Bime", &callers, 78, "Anvae Bime", "انواع بيمه"));
    EXPECT_EQ(printed, QStringList{"|طرح فرم"});
    EXPECT_EQ(frmSelectPrint->PrintFrx, &callers);

    QSqlQuery q(main_);
    q.exec("SELECT filepath, active, status2, reptype, report_stream FROM reportslist WHERE status = 78 ORDER BY id");
    const QString folder = BaseDir + "DefaultReports/Anvae Bime/";
    // One design is stored twice, in this order of ids: the "DefaultDesign" file, active and with
    // status2 1, and a second file, inactive and with status2 0.
    const struct { QString path; int active; int status2; } expected[] = {
        {folder + "Anvae BimeDefaultDesign.kdr", 1, 1}, {folder + "Anvae Bime.kdr", 0, 0}};
    for (const auto &e : expected) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), e.path);
        EXPECT_EQ(q.value(1).toInt(), e.active);
        EXPECT_EQ(q.value(2).toInt(), e.status2);
        EXPECT_EQ(q.value(3).toString(), "انواع بيمه");
        EXPECT_EQ(textOfFile(e.path), "طرح فرم");
        Report fromCopy;
        ASSERT_EQ(fromCopy.loadFromData(q.value(4).toByteArray(), "copy"), LoadStatus::Ok);
        ASSERT_TRUE(fromCopy.prepare());
        EXPECT_EQ(allTexts(fromCopy.prepared()), "طرح فرم");
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(counter(), "");   // the first print is the entry's, not the choice's

    // Later prints go through the choice: the active row's file.
    ASSERT_FALSE(TFmain::show_report(1, "Anvae Bime", &callers, 78, "Anvae Bime", "انواع بيمه"));
    EXPECT_EQ(rowCount(78), 2);
    // Only the file changes; the copy in the row keeps the old design. Printing the new text
    // therefore shows that an existing file is preferred to its copy.
    fileWith("DefaultReports/Anvae Bime/Anvae BimeDefaultDesign.kdr", "طرح ذخيره شده");
    frmSelectPrint->PrintFrx = &callers;
    frmSelectPrint->ActivePrint(78);
    EXPECT_EQ(printed.last(), "|طرح ذخيره شده");
    EXPECT_TRUE(frmSelectPrint.isNull());   // freed; freeing again is harmless
    delete frmSelectPrint;
    EXPECT_EQ(counter(), "1");
}

TEST_F(PrintChoice, ChoiceByActiveRowPinnedIdAndSubType)
{
    // Ids grow in the order of insertion. A and D are both active with sub-type 0, so printing A
    // shows that the lowest id decides. B is inactive and can be reached only by its id.
    const int a = addRow(500, fileWith("DefaultReports/x/a.kdr", "A"), 1, 0);
    const int b = addRow(500, fileWith("DefaultReports/x/b.kdr", "B"), 0, 7);
    addRow(500, fileWith("DefaultReports/x/c.kdr", "C"), 1, 7);
    addRow(500, fileWith("DefaultReports/x/d.kdr", "D"), 1, 0);
    const int other = addRow(501, fileWith("DefaultReports/x/e.kdr", "E"), 1, 0);
    addRow(502, fileWith("DefaultReports/x/f.kdr", "F"), 0, 0);
    struct Case { int type; QString defPrint; qint64 status2; QString printed; };
    const Case cases[] = {
        {500, "", 0, "A"},                          // the first active row by id
        {500, QString::number(b), 0, "B"},          // a pinned id overrides the active flag
        {500, " " + QString::number(b) + " ", 0, "B"},
        {500, "0", 0, "A"}, {500, "abc", 0, "A"}, {500, "-3", 0, "A"},
        {500, QString::number(other), 0, "own"},    // an id of another type: the caller's design
        {500, "", 7, "C"},                          // the sub-type's active row
        {500, QString::number(a), 7, "own"},        // pinned id outside the sub-type
        {500, "", 9, "own"},                        // a sub-type without rows
        {502, "", 0, "own"},                        // no active row
    };
    for (const Case &c : cases) {
        // The fallback: its text "own" is printed when the choice finds no row that fits.
        Report callers;
        callers.setTemplate(design("own"));
        EXPECT_EQ(printWith(c.type, [&](TfrmSelectPrint &f) { f.DefPrint = c.defPrint; f.Status2 = c.status2; }, callers), c.printed)
            << c.type << " " << c.defPrint.toStdString() << " " << c.status2;
    }
    // Each of the 11 cases counts as a print, including those that fell back to the caller's
    // design.
    EXPECT_EQ(counter(), QString::number(std::size(cases)));
}

TEST_F(PrintChoice, MissingFilesComeBackFromTheirCopiesUnderTheBaseFolder)
{
    // Existing folders in other letters.
    QDir().mkpath(BaseDir + "DefaultReports/HOTEL");
    QDir().mkpath(BaseDir + "reports");
    // The part of a stored path before the known folder belongs to another workstation and is
    // replaced by the base folder: D:\Acc\DefaultReports\(3)kala\x.kdr becomes
    // DefaultReports/(3)kala/x.kdr below BaseDir. Shares and paths from another home folder are
    // treated alike.
    struct Case { QString stored; QString file; };
    // "Hotel" and "Reports" have to end in the existing folders HOTEL and reports, not in new ones
    // beside them on a file system that tells letter case apart. The last path is the base folder
    // itself written with a drive letter and backslashes, so it is recognised without
    // DefaultReports in it.
    const Case cases[] = {
        {BaseDir + "DefaultReports/(3)kala/own.kdr", BaseDir + "DefaultReports/(3)kala/own.kdr"},
        {"D:\\Acc\\DefaultReports\\(3)kala\\x.kdr", BaseDir + "DefaultReports/(3)kala/x.kdr"},
        {"\\\\server\\share\\kavor\\DefaultReports\\Hotel\\h.kdr", BaseDir + "DefaultReports/HOTEL/h.kdr"},
        {"/home/other/kavor/DefaultReports/Talar/t.kdr", BaseDir + "DefaultReports/Talar/t.kdr"},
        {"D:\\Reports\\r.kdr", BaseDir + "reports/r.kdr"},
        {"C:" + QDir::toNativeSeparators(BaseDir).replace('/', '\\') + "Mine\\m.kdr", BaseDir + "Mine/m.kdr"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString text = QStringLiteral("نسخه %1").arg(++n);
        // A type for each case, so the row under test is the only one its print can choose.
        const int type = 600 + n;
        // No file is made, only a copy in the row. The right text on paper and in the file
        // afterwards can come from that copy alone.
        addRow(type, c.stored, 1, 0, copyOf(text));
        Report callers;
        callers.setTemplate(design("own"));
        EXPECT_EQ(printWith(type, [](TfrmSelectPrint &) {}, callers), text) << c.stored.toStdString();
        EXPECT_EQ(textOfFile(c.file), text) << c.stored.toStdString();
        EXPECT_EQ(TfrmSelectPrint::ChangeDrivePrint(c.stored), c.file) << c.stored.toStdString();
    }
    // An empty path stays empty and does not turn into the base folder.
    EXPECT_EQ(TfrmSelectPrint::ChangeDrivePrint(""), "");
}

TEST_F(PrintChoice, NothingIsWrittenOutsideTheBaseFolder)
{
    QTemporaryDir outside;
    ASSERT_TRUE(QDir().mkpath(BaseDir + "DefaultReports"));
    ASSERT_TRUE(QFile::link(outside.path(), BaseDir + "DefaultReports/link"));
    // Three ways out: ".." with backslashes, ".." with slashes, and a link. The third path lies
    // inside the base folder when read as text and leaves it only through the link, so a check has
    // to follow links and not just compare strings.
    const QString stored[] = {"D:\\Acc\\DefaultReports\\..\\..\\..\\escape\\x.kdr",
                              BaseDir + "DefaultReports/../../escape/y.kdr",
                              BaseDir + "DefaultReports/link/z.kdr"};
    int type = 700;
    for (const QString &path : stored) {
        const int id = addRow(++type, path, 1, 0, copyOf("copy"));
        auto *f = new TfrmSelectPrint;
        // Tried twice, first by a direct call that has to report the refusal, then through a whole
        // print.
        EXPECT_FALSE(f->SaveFromDbtoReportFile(id)) << path.toStdString();
        Report callers;
        callers.setTemplate(design("own"));
        printWith(type, [](TfrmSelectPrint &) {}, callers);   // prints whatever it found, writes nothing
        delete f;
    }
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // From DefaultReports, the two steps up in the second path lead to the folder that holds the
    // base folder, so that is where a stray "escape" would appear.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(base_.path()).absolutePath() + "/escape"));
}

TEST_F(PrintChoice, CounterAndUnknownPrinter)
{
    addRow(22, fileWith("DefaultReports/Gozaresh kala/Reportkala.kdr", "K"), 1, 0);
    Report callers;
    printWith(22, [](TfrmSelectPrint &) {}, callers);
    EXPECT_EQ(counter(), "1");
    db.exec("UPDATE hesab1.setting SET name = '41' WHERE code = 271");
    // Without this the next print could count on from the cached 1 and not from the 41 just
    // written.
    TSettings::resetSettingsCache();
    printWith(22, [](TfrmSelectPrint &f) { f.PrinterName = "Laser-2"; }, callers);
    EXPECT_EQ(printed.last(), "Laser-2|K");
    EXPECT_EQ(counter(), "42");
    // The new count is read through the settings class too, so a cache left at the old value would
    // be noticed.
    QString value;
    TSettings::LoadSettings(271, value);
    EXPECT_EQ(value, "42");

    store::printThrough = nullptr;   // the real printers: there is no such one
    MessageAnswers answers({1});
    printWith(22, [](TfrmSelectPrint &f) { f.PrinterName = "NoSuchPrinter-271"; }, callers);
    EXPECT_EQ(answers.texts(), QStringList{"کاربر گرامي چاپگر \"NoSuchPrinter-271\" يافت نشد"});
    // A print that was refused for want of its printer is not counted.
    EXPECT_EQ(counter(), "42");
}

TEST_F(PrintChoice, InvoicesPrintSeveralCopiesOnOneForm)
{
    addRow(17, fileWith("DefaultReports/factor/f.kdr", "فاکتور"), 1, 0);
    Report callers;
    frmSelectPrint = new TfrmSelectPrint;
    // A plain pointer to compare with: for type 78 ActivePrint freed the form, while invoices need
    // it for the next copy, so the guarded pointer must still hold the same object after three
    // prints.
    TfrmSelectPrint *form = frmSelectPrint;
    form->PrintFrx = &callers;
    for (int i = 0; i < 3; ++i)
        frmSelectPrint->ActivePrint(17);
    EXPECT_EQ(frmSelectPrint.data(), form);
    EXPECT_EQ(printed.size(), 3);
    EXPECT_EQ(counter(), "3");

    // A type nobody designed: the message, and the form stays.
    MessageAnswers answers({1});
    // Type 6 has no rows here and no built-in design in the catalogue, and the caller's report is
    // empty, so nothing is left to print.
    frmSelectPrint->ActivePrint(6);
    EXPECT_EQ(answers.texts(), QStringList{"هيچ گزارشي طراحي نشده است"});
    EXPECT_EQ(frmSelectPrint.data(), form);
    EXPECT_EQ(printed.size(), 3);
}

TEST_F(PrintChoice, TemplateThatCannotBeWrittenLeavesNoRow)
{
    ASSERT_TRUE(QDir().mkpath(BaseDir + "DefaultReports"));
    QFile blocker(BaseDir + "DefaultReports/Anvae Bime");   // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Report callers;
    callers.setTemplate(design("طرح"));
    MessageAnswers answers({1});
    // The registration fails with a message, yet the result is true because the form's design was
    // printed. No row may remain, since it would point to a file that does not exist.
    EXPECT_TRUE(TFmain::show_report(1, "Anvae Bime", &callers, 78, "Anvae Bime", "انواع بيمه"));
    ASSERT_EQ(answers.seen().size(), 1);
    EXPECT_TRUE(answers.texts().value(0).startsWith("کاربر گرامي فايل گزارش"));
    EXPECT_EQ(rowCount(78), 0);
    EXPECT_EQ(printed, QStringList{"|طرح"});   // the form's own design still printed
}

TEST_F(PrintChoice, CatalogueSeedsTypesOnFirstUse)
{
    // The names are the sources under which the catalogue looks a design up. Type 4 has two
    // candidates, and the software type decides between them further down.
    catalogue::registerBuiltInDesign("Tgarde.gardesh_FRX", [] { return design("گردش اشخاص"); });
    catalogue::registerBuiltInDesign("TPazireshf.Tamirat_FRX", [] { return design("پذيرش"); });
    catalogue::registerBuiltInDesign("Ttamirat.Tamirat_FRX", [] { return design("تعمير"); });
    catalogue::registerBuiltInDesign("TPazireshf.rptKarteTamir", [] { return design("کارت"); });
    Report callers;

    // The caller's report has no design of its own, so the text printed has to come from the
    // registered one.
    printWith(2, [](TfrmSelectPrint &) {}, callers);
    EXPECT_EQ(printed.last(), "|گردش اشخاص");
    // The four names of type 2 are one built-in design: its two rows, with their copies.
    const QString gardesh = BaseDir + "DefaultReports/(72)Gardesh Ashkhas/";
    EXPECT_EQ(db.scalar("SELECT string_agg(filepath || ':' || active || ':' || status2, ',' ORDER BY id) FROM hesab1.reportslist WHERE status = 2").toString(),
              gardesh + "Form1GardeshDefaultDesign.kdr:1:1," + gardesh + "Form1Gardesh.kdr:0:0");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.reportslist WHERE status = 2 AND report_stream IS NOT NULL").toInt(), 2);
    QStringList files = QDir(BaseDir + "DefaultReports/(72)Gardesh Ashkhas").entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"Form1Gardesh.kdr", "Form1GardeshDefaultDesign.kdr"}));

    printWith(4, [](TfrmSelectPrint &) {}, callers);
    EXPECT_EQ(printed.last(), "|تعمير");
    EXPECT_TRUE(QFileInfo::exists(BaseDir + "DefaultReports/(29)Tamirat_khodro/Tamiratp_FRX.kdr"));
    // Without its rows the type is seeded again at the next print. Under software type 9 it then
    // takes the reception design and the file Tamirat_FRX.kdr, where the run before took
    // Tamiratp_FRX.kdr.
    db.exec("DELETE FROM hesab1.reportslist WHERE status = 4");
    session().SoftwareType = 9;
    printWith(4, [](TfrmSelectPrint &) {}, callers);
    EXPECT_EQ(printed.last(), "|پذيرش");
    EXPECT_EQ(db.scalar("SELECT max(reptype) FROM hesab1.reportslist WHERE status = 4").toString(), "سند تعميرات");
    EXPECT_TRUE(QFileInfo::exists(BaseDir + "DefaultReports/(29)Tamirat_khodro/Tamirat_FRX.kdr"));
    session().SoftwareType = 0;

    {
        MessageAnswers answers({1, 1});
        printWith(159, [](TfrmSelectPrint &) {}, callers);   // only for vehicle reception
        printWith(334, [](TfrmSelectPrint &) {}, callers);   // the caller gave no design
        EXPECT_EQ(answers.texts(), (QStringList{"هيچ گزارشي طراحي نشده است", "هيچ گزارشي طراحي نشده است"}));
        delete frmSelectPrint;
    }
    // A refused print must not leave rows behind, or the type would count as seeded and the next
    // attempt, which brings a design, would find it so.
    EXPECT_EQ(rowCount(159) + rowCount(334), 0);
    Report cheques;
    cheques.setTemplate(design("چک ها"));
    // For this type the design comes from the caller through ReportDefault. It is then stored like
    // a built-in one, as two rows with their files.
    printWith(334, [&](TfrmSelectPrint &f) { f.ReportDefault = &cheques; }, callers);
    EXPECT_EQ(printed.last(), "|چک ها");
    EXPECT_EQ(db.scalar("SELECT string_agg(reptype, ',') FROM hesab1.reportslist WHERE status = 334").toString(),
              "لیست چک پرداختی,لیست چک پرداختی");
    EXPECT_TRUE(QFileInfo::exists(BaseDir + "DefaultReports/Chap_check/List_check_PardakhtiDefaultDesign.kdr"));

    // The result is the type's folder without a closing slash, or an empty string for a type that
    // has none.
    EXPECT_EQ(TfrmSelectPrint::FindReport(263), BaseDir + "DefaultReports/(54)gozareshGardeshHesab");
    EXPECT_EQ(TfrmSelectPrint::FindReport(52), "");
    EXPECT_EQ(TfrmSelectPrint::FindReport(231), BaseDir + "DefaultReports/(60)Taraz Azmayeshi Kol");
}

TEST(DefaultCatalogue, TablesAsListed)
{
    EXPECT_EQ(catalogue::types().size(), 300);
    int homes = 0, tested = 0;
    // Runs past the listed types on purpose: numbers that are not in the table have to be answered
    // too.
    for (int t = 0; t <= 400; ++t) {
        homes += catalogue::homeFolderName(t).isEmpty() ? 0 : 1;
        tested += catalogue::previewTests(t) ? 1 : 0;
    }
    EXPECT_EQ(homes, 281);
    EXPECT_EQ(tested, 300 - 24 + 1);
    // The stored folder name ends in a space, which homeFolderName removes. The doubled bracket of
    // type 92 below belongs to its name and is kept.
    EXPECT_EQ(catalogue::folderOf(119), "(59)Tolid Kala ");
    EXPECT_EQ(catalogue::homeFolderName(119), "(59)Tolid Kala");
    EXPECT_EQ(catalogue::homeFolderName(92), "((80)Gozaresh Forosh Kala Ba Ashkahas");
    EXPECT_TRUE(catalogue::designsOf(6, 0).isEmpty());
    EXPECT_EQ(catalogue::designsOf(44, 0).value(0).title, " تفصيلي گردش حسابها");
}

TEST_F(PrintChoice, TwoConnectionsRegisterATypeOnce)
{
    // The last argument asks for a registration only while the type is empty. It was empty when
    // the call began, but by the time the lock is granted the other workstation's two rows are
    // there.
    const store::Registration result = registerBehind(
        78, {"INSERT INTO reportslist (status, reptype, filepath, active, status2) VALUES (78, 'x', 'a', 1, 1), (78, 'x', 'b', 0, 0)"},
        "Anvae Bime", "Anvae Bime", "انواع بيمه", true);
    EXPECT_TRUE(result.outcome.ok);
    // A result that is ok but not registered means there was nothing left to do. The missing
    // folder below shows that no file is written before the rows are checked under the lock.
    EXPECT_FALSE(result.registered);
    EXPECT_EQ(rowCount(78), 2);
    EXPECT_FALSE(QFileInfo::exists(BaseDir + "DefaultReports/Anvae Bime"));
}

// The rows the manager shows: title and stored path of each.
static QStringList listed(TfrmSelectPrint &f)
{
    QStringList out;
    // The left-to-right mark U+200E is taken out of the path cell so that it compares equal to a
    // plain path.
    for (int r = 0; r < f.Grid->rowCount(); ++r)
        out << f.Grid->item(r, 0)->text() + QLatin1Char('|') + f.Grid->item(r, 1)->text().remove(QChar(0x200E));
    return out;
}

TEST_F(PrintChoice, EveryBuiltInDesignIsOfferedOnceAndTheUsersRowsStay)
{
    // Type 78 with three built-in designs and a fourth name of the first's source.
    const QStringList names{"Anvae Bime", "Bime Dovom", "Bime Sevom", "Bime Tekrar"};
    // The fourth name shares the source of the first, so it is the same design again and must not
    // be offered: three names are expected among the marks below.
    const QStringList sources{"Tbime.first", "Tbime.second", "Tbime.third", "Tbime.first"};
    for (int i = 0; i < 4; ++i) {
        catalogue::addDesign(78, {names[i], QStringLiteral("طرح %1").arg(i + 1), sources[i]});
        // The index is captured by value because the function runs after the loop has ended.
        catalogue::registerBuiltInDesign(sources[i], [i] { return design(QStringLiteral("طرح %1").arg(i + 1)); });
    }
    const QString folder = BaseDir + "DefaultReports/Anvae Bime/";
    // A company from before: the first design's two rows, stored by a Windows workstation, and a
    // user's own template, active; no design marked installed.
    const int first = addRow(78, "D:\\Kavor\\DefaultReports\\Anvae Bime\\Anvae BimeDefaultDesign.kdr", 0, 1, copyOf("قدیم"));
    addRow(78, "D:\\Kavor\\DefaultReports\\Anvae Bime\\Anvae Bime.kdr", 0, 0, copyOf("قدیم"));
    const QString own = fileWith("DefaultReports/Anvae Bime/mine.kdr", "طرح من");
    const int mine = addRow(78, own, 1, 0, copyOf("طرح من"));
    // All rows of the type as one string in the order of their ids. Comparing two of these shows
    // an added, removed or altered row at once.
    const auto rowsText = [&] {
        return db.scalar("SELECT string_agg(filepath || ':' || active || ':' || status2 || ':' || (report_stream IS NOT NULL), ',' ORDER BY id) "
                         "FROM hesab1.reportslist WHERE status = 78").toString();
    };
    const QString before = rowsText();
    Report callers;
    const auto opened = [&] {
        // Each call stands for the manager being opened anew. The form belongs to the caller, who
        // deletes it.
        auto *f = new TfrmSelectPrint;
        f->Status = 78;
        f->PrintFrx = &callers;
        f->FormShow();
        return f;
    };
    TfrmSelectPrint *f = opened();
    const QStringList shown = listed(*f);
    // Three rows from before and one for each of the two designs that were missing. The first
    // design is recognised by its rows although they hold Windows paths and carry no mark.
    ASSERT_EQ(shown.size(), 5) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.mid(3), (QStringList{"طرح 2|" + QDir::toNativeSeparators(folder + "Bime DovomDefaultDesign.kdr"),
                                         "طرح 3|" + QDir::toNativeSeparators(folder + "Bime SevomDefaultDesign.kdr")}));
    // The rows there were are as they were (the user's still the active one, the old copies
    // kept); the new rows are inactive, with their copies.
    EXPECT_TRUE(rowsText().startsWith(before + ",")) << rowsText().toStdString();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.reportslist WHERE status = 78 AND active = 1").toInt(), 1);
    EXPECT_EQ(textOfFile(own), "طرح من");
    // The first design is marked as well, although no row was added for it.
    EXPECT_EQ(db.scalar("SELECT string_agg(name, ',' ORDER BY name) FROM hesab1.reportslist_builtin WHERE status = 78").toString(),
              "Anvae Bime,Bime Dovom,Bime Sevom");
    delete f;

    // Another start: nothing added. A built-in row the user deletes stays deleted.
    const QString installed = rowsText();
    f = opened();
    EXPECT_EQ(rowsText(), installed);
    // Grid rows 0 to 2 are the old ones, 3 is the second design and 4 the third, which is deleted
    // here.
    f->Grid->setCurrentCell(4, 0);
    {
        MessageAnswers answers({1});
        f->act([](report::TemplateManager &m) { m.deleteClick(); });
    }
    EXPECT_EQ(rowCount(78), 4);
    delete f;
    f = opened();
    EXPECT_EQ(listed(*f).size(), 4);
    EXPECT_FALSE(listed(*f).join(',').contains("Bime Sevom"));

    // A built-in design prints once ticked active; a print installs nothing again.
    f->Grid->setCurrentCell(3, 0);
    // The user's own template was the active one. Ticking this row has to take the flag from it,
    // or the lower id would still be printed.
    f->activeClick();
    delete f;
    EXPECT_EQ(printWith(78, [](TfrmSelectPrint &) {}, callers), "طرح 2");
    EXPECT_EQ(db.scalar("SELECT filepath FROM hesab1.reportslist WHERE status = 78 AND active = 1").toString(),
              folder + "Bime DovomDefaultDesign.kdr");
    EXPECT_EQ(rowCount(78), 4);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.reportslist WHERE id IN (%1, %2)").arg(first).arg(mine)).toInt(), 2);

    // Every row gone: the type is installed afresh, as on its first use.
    db.exec("DELETE FROM hesab1.reportslist WHERE status = 78");
    f = opened();
    // Two rows for the first design and one each for the others. Only reportslist was emptied, so
    // the marks of the earlier installation do not hold back a type that has no rows.
    EXPECT_EQ(listed(*f).size(), 4);
    EXPECT_EQ(textOfFile(folder + "Bime SevomDefaultDesign.kdr"), "طرح 3");
    delete f;
}

TEST_F(PrintChoice, TwoWorkstationsInstallADesignOnce)
{
    // The type already has a row, so being empty cannot be the condition here and the last
    // argument of the call below is false. What stops the registration is that this very design is
    // already installed when the lock is granted.
    addRow(2, BaseDir + "DefaultReports/(72)Gardesh Ashkhas/Form1GardeshDefaultDesign.kdr", 1, 1, copyOf("a"));
    // The other workstation installs the second design meanwhile.
    const store::Registration result = registerBehind(
        2,
        {QStringLiteral("INSERT INTO reportslist (status, reptype, filepath, active, status2) VALUES (2, 'x', '%1', 0, 1)")
             .arg(BaseDir + "DefaultReports/(72)Gardesh Ashkhas/Form2GardeshDefaultDesign.kdr"),
         "INSERT INTO reportslist_builtin (status, name) VALUES (2, 'Form2Gardesh')"},
        "Form2Gardesh", "(72)Gardesh Ashkhas", "گردش اشخاص", false);
    EXPECT_TRUE(result.outcome.ok);
    EXPECT_FALSE(result.registered);
    // The first design's row and the one the other workstation added; a third would be the same
    // design twice.
    EXPECT_EQ(rowCount(2), 2);
    EXPECT_FALSE(QFileInfo::exists(BaseDir + "DefaultReports/(72)Gardesh Ashkhas/Form2Gardesh.kdr"));
}

TEST_F(PrintChoice, ManagerShowsSeedsAndMarksTheActiveTemplate)
{
    catalogue::registerBuiltInDesign("Tkol.GardeshHeab_FRX", [] { return design("خلاصه"); });
    Report callers;
    auto *f = new TfrmSelectPrint;
    f->Status = 43;
    f->PrintFrx = &callers;
    f->FormShow();
    // Opening the manager is enough to seed an empty type; no print is needed first.
    ASSERT_EQ(f->Grid->rowCount(), 2);
    EXPECT_EQ(f->Grid->item(0, 0)->text(), "خلاصه گردش حسابها");
    f->resize(700, 300);
    f->grab().save(artifact("print_choice_manager.png"));
    f->Grid->setCurrentCell(1, 0);
    f->activeClick();
    // Ordered by id, the first row has lost the flag and the second has gained it: one template is
    // active at a time.
    EXPECT_EQ(db.scalar("SELECT string_agg(active::text, ',' ORDER BY id) FROM hesab1.reportslist WHERE status = 43").toString(), "0,1");
    delete f;
}
