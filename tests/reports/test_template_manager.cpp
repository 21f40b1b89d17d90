// The template manager of one report type on a real company schema: rows added from files
// (copied into the type's home folder, a millisecond prefix for a name in use, the Unknown folder
// for a type without one), refusals, delete (a file another row names or outside the base folder
// stays), the active row, design, print and preview, the refresh; the window driven by keys.
#include "ReportFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/values/Clock.h"
#include "reports/Registration.h"
#include "reports/TemplateDesigner.h"
#include "reports/TemplateDesignerForm.h"
#include "reports/TemplateManager.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"
#include "support/MessageAnswers.h"
#include "support/TestDatabase.h"
#include "support/WidgetInput.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QTreeWidget>
#include <QPrinter>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace report;
using namespace kdtest;

namespace {

// A design with a single title text. The text tells the files apart: what a report prints shows
// which file or copy it was loaded from.
Template managedDesign(const QString &text)
{
    return pageTemplate({band(BandKind::Title, "Title", 10, {textItem("Text", 0, 0, 100, 8, text)})});
}

// Gives each test a company database, a temporary base folder, a clock that stands still and a
// print hook that records texts. Tests put designs on disk with fileAt, add rows with addRow, then
// open a TemplateManager on a type number and call its click methods. Results are read back from
// the database, the files and the recorded texts.
class Manager : public ::testing::Test {
protected:
    // Replaces process-wide state: the base folder, the clock, the print hook and the settings
    // cache. Whatever is changed here has to be put back in TearDown, or later tests would run
    // with it.
    void SetUp() override
    {
        main_ = db.connect(kMainConnection);
        // Lets the unqualified table name in addRow find this company's table.
        QSqlQuery(main_).exec("SET search_path TO hesab1, public");
        db.exec("DELETE FROM hesab1.reportslist");
        // Empties the counter setting, so that the first print counts to "1". The cache is reset
        // after it, because a value read earlier would hide the change.
        db.exec("INSERT INTO hesab1.setting (code, name) VALUES (271, '') ON CONFLICT (code) DO UPDATE SET name = ''");
        TSettings::resetSettingsCache();
        savedBase_ = BaseDir;
        // The slash at the end matters: the tests build paths by appending "DefaultReports/..."
        // straight to BaseDir.
        BaseDir = base_.path() + QLatin1Char('/');
        registerReports();
        Clock::install(&clock_);
        // Stands in for the printer: it notes the texts of the prepared report and returns a
        // default outcome. It captures the fixture, so it must be cleared before the fixture is
        // destroyed.
        store::printThrough = [this](Report &r, const QString &) {
            printed << allTexts(r.prepared());
            return PrintOutcome{};
        };
    }
    void TearDown() override
    {
        store::printThrough = nullptr;
        Clock::install(nullptr);
        BaseDir = savedBase_;
        TSettings::resetSettingsCache();
    }
    // Creates missing folders, saves a design there and hands the path back, so that a call can
    // stand inside addRow. Saving to an existing path replaces the design, which the update test
    // uses to change a local file.
    QString fileAt(const QString &path, const QString &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        Report r;
        r.setTemplate(managedDesign(text));
        EXPECT_TRUE(r.saveToFile(path));
        return path;
    }
    static QString textOf(const QString &path)
    {
        Report r;
        // A file that does not load, is no regular file or cannot be prepared gives "?", so a
        // comparison with a real text fails without stopping the test.
        if (r.loadFromFile(path) != LoadStatus::Ok || !QFileInfo(path).isFile() || !r.prepare())
            return QStringLiteral("?");
        return allTexts(r.prepared());
    }
    // Adds a row directly, without the manager. The column names mislead: status holds the report
    // type and reptype holds the title, which is made from the file name, so b.kdr becomes "طرح
    // b". A status2 of 1 marks a default design.
    int addRow(int type, const QString &path, int active, int status2)
    {
        QSqlQuery q(main_);
        q.prepare("INSERT INTO reportslist (status, reptype, filepath, active, status2) VALUES (?, ?, ?, ?, ?) RETURNING id");
        q.addBindValue(type);
        q.addBindValue(QStringLiteral("طرح %1").arg(QFileInfo(path).completeBaseName()));
        q.addBindValue(path);
        q.addBindValue(active);
        q.addBindValue(status2);
        // The RETURNING result has to be stepped into with next() before the id can be read.
        EXPECT_TRUE(q.exec() && q.next());
        const int id = q.value(0).toInt();
        // The row also gets its copy of the file, the one a client's update later writes back over
        // the local file.
        store::saveFileToDb(main_, id);
        return id;
    }
    // Joins one expression over a type's rows in the order they were added, such as "0,1,0" for
    // three rows with the second active. Integer columns need ::text for string_agg, and coalesce
    // turns the null of a type without rows into an empty string.
    QString column(int type, const QString &expr) const
    {
        return db.scalar(QStringLiteral("SELECT coalesce(string_agg(%1, ',' ORDER BY id), '') FROM hesab1.reportslist WHERE status = %2")
                             .arg(expr)
                             .arg(type))
            .toString();
    }
    // The type and the caller's report are set before FormShow, which lists the rows of that type.
    void open(TemplateManager &m, int type)
    {
        m.Status = type;
        m.PrintFrx = &callers_;
        m.FormShow();
    }
    // Selects by file name without the folder. If no row matches, the current row stays as it was;
    // if several do, the last one wins.
    void pick(TemplateManager &m, const QString &file)
    {
        for (int i = 0; i < m.rows.size(); ++i)
            if (QFileInfo(m.rows[i].filePath).fileName() == file)
                m.row = i;
    }

    // Declared before main_, because members are destroyed in reverse order and the connection
    // handle should go before its database.
    TestDatabase db{Contents::Company};
    QSqlDatabase main_;
    QTemporaryDir base_, outside_;
    QString savedBase_;
    // A fixed time makes the millisecond prefix of a copied file predictable.
    ManualClock clock_{QDateTime(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc())};
    // The report a caller would hand to the manager; the preview test reads from it what was laid
    // out.
    Report callers_;
    QStringList printed;
};

}

// The cases run in order on the same rows and files, and later ones depend on earlier ones: the
// second mine.kdr gets a prefix because the row of the first already uses that name.
TEST_F(Manager, AddingFilesCopiesThemHomeAndRefusesWhatItCannotUse)
{
    const QString chosen = fileAt(outside_.filePath("mine.kdr"), "طرح من");
    const QString defaultChosen = fileAt(outside_.filePath("kalaDefaultDesign.kdr"), "پيش فرض");
    QFile bad(outside_.filePath("bad.kdr"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Readable JSON in another format. It gives the same message as none.kdr, which does not exist
    // at all.
    bad.write("{\"format\": \"something else\"}");
    bad.close();
    const QString home22 = BaseDir + "DefaultReports/Gozaresh kala/";
    // The prefix for the fixed clock: 10:00 UTC on 1 March 2026 is 1772359200000, so the second
    // copy is 1772359200000mine.kdr.
    const QString ms = QString::number(clock_.now().toMSecsSinceEpoch());
    // Type 22 already has a default design, which is why the case with a second one is refused.
    addRow(22, fileAt(home22 + "kalaDefaultDesign.kdr", "پيش فرض اول"), 1, 1);

    struct Case {
        int type;
        QString title, path;
        QString message;      // empty: saved
        QString stored;       // the row's path when saved
        qint64 status2;
    };
    const Case cases[] = {
        {22, "", chosen, "نوع گزارش وارد نشده است", "", 0},
        {22, "طرح", " ", "مسير فايل گزارش وارد نشده است", "", 0},
        {22, "طرح", defaultChosen, "کاربر گرامي گزارش پيش فرض قبلا اضافه شده است", "", 0},
        {22, "طرح", bad.fileName(), "خطا در خواندن فایل", "", 0},
        {22, "طرح", outside_.filePath("none.kdr"), "خطا در خواندن فایل", "", 0},
        // Another folder: copied into the type's home folder ...
        {22, "طرح کالا", chosen, "", home22 + "mine.kdr", 0},
        // ... and once more while that row names the name: the milliseconds before it.
        {22, "طرح دوم", chosen, "", home22 + ms + "mine.kdr", 0},
        // A file already at home stays where it is.
        {22, "خانه", home22 + "mine.kdr", "", home22 + "mine.kdr", 0},
        // No home folder and a file outside the base folder: Unknown and the type.
        {900, "ناشناخته", chosen, "", BaseDir + "DefaultReports/Unknown/900/mine.kdr", 0},
        // No home folder, a file inside the base folder: it stays; a default design is marked.
        {901, "پيش فرض", fileAt(BaseDir + "own/xDefaultDesign.kdr", "x"), "", BaseDir + "own/xDefaultDesign.kdr", 1},
    };
    // A new manager for each case, so that an entry panel left open by a refusal does not reach
    // the next one.
    for (const Case &c : cases) {
        SCOPED_TRACE((c.title + " " + c.path).toStdString());
        TemplateManager m;
        open(m, c.type);
        // The stored paths before the save; a refused save has to leave them exactly so.
        const QString before = column(c.type, "filepath");
        m.newClick();
        EXPECT_TRUE(m.panelShown);
        EXPECT_FALSE(m.listEnabled());
        m.title = c.title;
        m.path = c.path;
        // A case that saves gets no prepared answer, since no box is expected. A refusal shows one
        // box.
        MessageAnswers answers(c.message.isEmpty() ? QList<int>{} : QList<int>{1});
        m.saveClick();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
            EXPECT_TRUE(m.panelShown);
            EXPECT_EQ(column(c.type, "filepath"), before);
            // The checks below are for a saved row; a refusal keeps the panel open for correcting
            // the entry.
            continue;
        }
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("|").toStdString();
        EXPECT_FALSE(m.panelShown);
        // After saving, the new row has to be the current one, and the lines below read through
        // this pointer.
        ASSERT_NE(m.current(), nullptr);
        EXPECT_EQ(m.current()->filePath, c.stored);
        EXPECT_EQ(m.current()->title, c.title);
        EXPECT_EQ(m.current()->status2, c.status2);
        // Adding a design does not make it the active one.
        EXPECT_FALSE(m.current()->active);
        EXPECT_EQ(textOf(c.stored), textOf(c.path));
        // The copy in the table is the template.
        Report copy;
        EXPECT_EQ(copy.loadFromData(db.scalar(QStringLiteral("SELECT report_stream FROM hesab1.reportslist WHERE id = %1")
                                                  .arg(m.current()->id))
                                        .toByteArray(),
                                    "copy"),
                  LoadStatus::Ok);
    }
    // One case adds this file from its own place in the home folder, where source and target are
    // the same path. Its text has to survive that.
    EXPECT_EQ(textOf(home22 + "mine.kdr"), "طرح من");
}

// A row with status2 of 1 refuses editing and designing with a message of its own for each, but
// can be deleted. The ordinary row b.kdr shows that the same clicks work otherwise.
TEST_F(Manager, DefaultDesignsAreNeitherEditedNorDesignedButDeleted)
{
    const QString dir = BaseDir + "DefaultReports/x/";
    const int def = addRow(500, fileAt(dir + "aDefaultDesign.kdr", "A"), 1, 1);
    addRow(500, fileAt(dir + "b.kdr", "B"), 0, 0);
    TemplateManager m;
    open(m, 500);
    int designs = 0;
    // The handler is called with the window's name in place of running it. The comparison adds 1
    // for a designer, so the counter tells whether a refusal came before the designer was opened.
    m.answerSubs([&](const QString &name, QObject &) { designs += name == QLatin1String("TemplateDesigner"); return true; });
    // Pointers to the click methods let both refusals run through the same checks.
    struct Step { void (TemplateManager::*step)(); QString message; };
    const Step steps[] = {{&TemplateManager::editClick, "کاربر گرامي شما مجاز به اصلاح گزارش پيشفرض نمي باشد "},
                          {&TemplateManager::designClick, "کاربر گرامي شما مجاز به طراحي گزارش پيشفرض نمي باشد "}};
    for (const Step &s : steps) {
        MessageAnswers answers({1});
        pick(m, "aDefaultDesign.kdr");
        (m.*s.step)();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(s.message)});
        EXPECT_FALSE(m.panelShown);
    }
    EXPECT_EQ(designs, 0);
    pick(m, "b.kdr");
    m.editClick();
    EXPECT_TRUE(m.panelShown);
    EXPECT_EQ(m.title, "طرح b");
    m.cancelClick();
    EXPECT_FALSE(m.panelShown);
    m.designClick();
    EXPECT_EQ(designs, 1);

    pick(m, "aDefaultDesign.kdr");
    // The first answer confirms the deletion; the delete test below uses 2 for declining.
    MessageAnswers yes({1});
    m.deleteClick();
    EXPECT_EQ(yes.texts(), QStringList{MessageAnswers::asShown("از حذف کردن گزارش مطمئن هستيد؟")});
    EXPECT_FALSE(QFileInfo::exists(dir + "aDefaultDesign.kdr"));
    // The deleted row was active: the first remaining row is.
    EXPECT_EQ(column(500, "active::text"), "1");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.reportslist WHERE id = %1").arg(def)).toInt(), 0);
}

// Deletes one type's rows step by step, each case going on from the rows the last one left. The
// active column starts as "0,1,0,0" for shared, own, far and gone. Removing shared leaves "1,0,0",
// then far "1,0", then gone "1", and removing own leaves an empty string.
TEST_F(Manager, DeleteTakesOnlyAFileOfItsOwnUnderTheBaseFolder)
{
    const QString dir = BaseDir + "DefaultReports/x/";
    const QString shared = fileAt(dir + "shared.kdr", "S");
    const QString own = fileAt(dir + "own.kdr", "O");
    const QString far = fileAt(outside_.filePath("far.kdr"), "F");
    addRow(510, shared, 0, 0);
    addRow(511, shared, 0, 0);   // another type names the same file
    addRow(510, own, 1, 0);
    addRow(510, far, 0, 0);
    addRow(510, dir + "gone.kdr", 0, 0);   // no file at all
    struct Case { QString file; int answer; bool fileStays; QString active; };
    const Case cases[] = {
        {"own.kdr", 2, true, "0,1,0,0"},   // "no": nothing changes
        {"shared.kdr", 1, true, "1,0,0"},
        {"far.kdr", 1, true, "1,0"},
        {"gone.kdr", 1, false, "1"},
        {"own.kdr", 1, false, ""},         // the active row and the last one: nothing to mark
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TemplateManager m;
        open(m, 510);
        pick(m, c.file);
        MessageAnswers answers({c.answer});
        // Read before the deletion, because afterwards the current row is another one or none.
        const QString path = m.current()->filePath;
        m.deleteClick();
        // For gone.kdr this is false from the start: the case shows that a missing file does not
        // keep its row from being deleted.
        EXPECT_EQ(QFileInfo::exists(path), c.fileStays);
        EXPECT_EQ(column(510, "active::text"), c.active);
    }
    EXPECT_TRUE(QFileInfo::exists(shared));
    EXPECT_TRUE(QFileInfo::exists(far));
    // The row of the other type still names the shared file, which is the reason the file had to
    // stay.
    EXPECT_EQ(column(511, "filepath"), shared);
}

TEST_F(Manager, TickingActiveLeavesExactlyThatRowActiveAcrossWorkstations)
{
    const QString dir = BaseDir + "DefaultReports/x/";
    addRow(520, fileAt(dir + "a.kdr", "A"), 1, 0);
    addRow(520, fileAt(dir + "b.kdr", "B"), 0, 0);
    addRow(520, fileAt(dir + "c.kdr", "C"), 0, 0);
    TemplateManager first, second;
    open(first, 520);
    open(second, 520);
    pick(first, "b.kdr");
    pick(second, "c.kdr");
    first.activeClick(true);
    EXPECT_EQ(column(520, "active::text"), "0,1,0");
    // The other workstation, on its stale list, ticks another row: still one active row.
    second.activeClick(true);
    EXPECT_EQ(column(520, "active::text"), "0,0,1");
    // Taking the tick away does not move it to another row: a type may be left without an active
    // design.
    second.activeClick(false);
    EXPECT_EQ(column(520, "active::text"), "0,0,0");
}

// Prints a good template, then breaks it and previews it twice, then clicks with no row at all.
// The busy flag has to be off after each of these previews, or the window would stay locked.
TEST_F(Manager, PrintPreviewAndTheDefaultDesignWhenATemplateCannotBeUsed)
{
    const QString dir = BaseDir + "DefaultReports/Gozaresh kala/";
    addRow(22, fileAt(dir + "kalaDefaultDesign.kdr", "پيش فرض"), 0, 1);
    const int broken = addRow(22, fileAt(dir + "kala.kdr", "کالا"), 1, 0);
    TemplateManager m;
    open(m, 22);
    // Closes a preview window at once and counts it.
    ModalAnswers previews([](QDialog &) { return 0; });

    // Print: the current row's template, the counter moves on.
    pick(m, "kala.kdr");
    m.printClick();
    EXPECT_EQ(printed, QStringList{"کالا"});
    EXPECT_EQ(db.scalar("SELECT name FROM hesab1.setting WHERE code = 271").toString(), "1");

    // A template that cannot be laid out: asked, and on the first answer the default design shows.
    QFile f(dir + "kala.kdr");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A version newer than the program's is refused on loading, so the report cannot be laid out
    // from this file.
    f.write("{\"format\": \"kavor-report\", \"version\": 99}");
    f.close();
    // The row's copy goes as well, so neither the file nor the database holds a usable form of
    // this template.
    db.exec(QStringLiteral("UPDATE hesab1.reportslist SET report_stream = NULL WHERE id = %1").arg(broken));
    // The answer 2 gives up without a window; 1 opens a single preview, of the default design.
    for (int answer : {2, 1}) {
        MessageAnswers answers({answer});
        previews.shown.clear();
        m.previewClick();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().contains("قابل اجرا نمي باشد")) << answers.texts().first().toStdString();
        EXPECT_EQ(previews.shown.size(), answer == 1 ? 1 : 0);
        EXPECT_FALSE(m.busy);
    }
    // The default design was laid out in the caller's own report, not in a separate one.
    EXPECT_EQ(allTexts(callers_.prepared()), "پيش فرض");
    // The print brought the counter to 1; the two preview clicks together moved it by one more.
    EXPECT_EQ(db.scalar("SELECT name FROM hesab1.setting WHERE code = 271").toString(), "2");

    // The search shows no row: print and preview do nothing.
    m.search = "هيچ";
    m.searchChange();
    EXPECT_TRUE(m.rows.isEmpty());
    MessageAnswers none;
    // Drops the text of the earlier print, so that the list shows just what the clicks below
    // cause.
    printed.clear();
    m.printClick();
    m.previewClick();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(none.texts().isEmpty());
    EXPECT_FALSE(m.busy);
    EXPECT_TRUE(m.listEnabled());
}

// On opening, the list has three rows, default design included. Once a search has run, the default
// design is left out, even for an empty text and for "طرح", which its title contains. A search
// that finds nothing gives an empty list.
TEST_F(Manager, SearchListsTheSubTypesRowsWithTheTitle)
{
    const QString dir = BaseDir + "DefaultReports/x/";
    addRow(530, fileAt(dir + "aDefaultDesign.kdr", "A"), 1, 1);
    addRow(530, fileAt(dir + "kala.kdr", "B"), 0, 0);
    addRow(530, fileAt(dir + "person.kdr", "C"), 0, 0);
    TemplateManager m;
    open(m, 530);
    EXPECT_EQ(m.rows.size(), 3);
    const struct { QString text; QStringList files; } cases[] = {
        {"kala", {"kala.kdr"}}, {"طرح", {"kala.kdr", "person.kdr"}}, {"", {"kala.kdr", "person.kdr"}}, {"zzz", {}}};
    for (const auto &c : cases) {
        m.search = c.text;
        m.searchChange();
        QStringList files;
        for (const store::TemplateRow &r : m.rows)
            files << QFileInfo(r.filePath).fileName();
        EXPECT_EQ(files, c.files) << c.text.toStdString();
    }
}

// Three updates in a chain. The first client loses its change to the row's copy. The server then
// keeps its own text and makes it the copy. The last client ends up with the server's text, which
// proves that the copy was replaced and not merely left alone.
TEST_F(Manager, UpdateOnAClientReplacesTheLocalFileWithTheCopy)
{
    const QString path = fileAt(BaseDir + "DefaultReports/x/a.kdr", "نسخه پايگاه");
    addRow(540, path, 1, 0);
    TemplateManager m;
    open(m, 540);
    // A client writes the copy over its changed file; the server keeps its file as the copy.
    const struct { bool server; QString local, after; } cases[] = {
        {false, "تغيير محلي", "نسخه پايگاه"}, {true, "تغيير سرور", "تغيير سرور"}, {false, "باز محلي", "تغيير سرور"}};
    for (const auto &c : cases) {
        // The answer is captured by value, so the hook does not refer to the loop's case.
        TemplateManager::isServerWorkstation = [server = c.server] { return server; };
        fileAt(path, c.local);
        m.updateClick();
        EXPECT_EQ(textOf(path), c.after) << c.server;
    }
    // The hook is static and TearDown does not reset it. The loop above uses checks that carry on
    // after a failure, so this line is still reached.
    TemplateManager::isServerWorkstation = nullptr;
}

// Drives the designer through the manager, then checks the result three ways: in the saved file,
// in a report laid out from it, and in the row's copy.
TEST_F(Manager, DesignAddsABandAndAFieldSavesAndTheCopyFollows)
{
    const QString path = fileAt(BaseDir + "DefaultReports/x/a.kdr", "سر");
    const int id = addRow(550, path, 1, 0);
    TemplateManager m;
    open(m, 550);
    // Runs inside designClick, in place of the designer window. The cast relies on designClick
    // opening nothing but the designer.
    m.answerSubs([&](const QString &, QObject &sub) {
        auto &d = static_cast<TemplateDesigner &>(sub);
        EXPECT_NE(d.offered.size(), 0);
        EXPECT_TRUE(d.addBand(BandKind::MasterData, "جدول چک"));
        EXPECT_TRUE(d.dropField("جدول چک", "شماره سري چک", 5, 1));
        // The alias stands in quotes because it contains spaces; the one-word alias in the
        // designer window test goes without them.
        EXPECT_EQ(d.property("text"), "[جدول چک.\"شماره سري چک\"]");
        EXPECT_TRUE(d.setProperty("width", "40"));
        // A value that is not a number is refused, and the width set before it stays.
        EXPECT_FALSE(d.setProperty("width", "wide"));
        EXPECT_EQ(d.property("width"), "40");
        EXPECT_TRUE(d.save());
        d.closeClick();
        EXPECT_TRUE(d.closed);
        return true;
    });
    m.designClick();
    const LoadResult saved = loadTemplateFile(path);
    ASSERT_TRUE(saved.ok());
    ASSERT_EQ(saved.templ.bands.size(), 2);
    Report r;
    r.setTemplate(saved.templ);
    // The template names the field by its alias, so the rows need the pair of serial and alias to
    // be found. The title prints once and the new band once per row, which gives the three texts
    // expected below.
    setRows(r, "جدول چک", {"serial"}, {{"12345"}, {"67890"}}, {{"serial", "شماره سري چک"}});
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(allTexts(r.prepared()), "سر 12345 67890");
    Report copy;
    ASSERT_EQ(copy.loadFromData(db.scalar(QStringLiteral("SELECT report_stream FROM hesab1.reportslist WHERE id = %1").arg(id)).toByteArray(), "c"),
              LoadStatus::Ok);
    // The copy made by addRow had one band. Two bands here mean that it was renewed after the
    // designer saved.
    EXPECT_EQ(copy.templ().bands.size(), 2);
}

// Goes through the real window with the keyboard: F2 opens the entry panel, Tab moves from title
// to path, F2 again saves and Escape closes the window.
TEST_F(Manager, TheWindowAddsARowByKeys)
{
    const QString chosen = fileAt(outside_.filePath("keys.kdr"), "با کليد");
    addRow(560, fileAt(BaseDir + "DefaultReports/x/a.kdr", "A"), 1, 0);
    auto *f = new TfrmSelectPrint;
    // The type and the caller's report have to be in place before show(), as the grid is expected
    // to be filled once the window is up.
    f->Status = 560;
    f->PrintFrx = &callers_;
    f->setWindowTitle("گزارش ساز");
    f->show();
    // Key presses below name no target widget, so the window has to be active to receive them.
    activate(*f);
    EXPECT_EQ(f->Grid->rowCount(), 1);
    press(Qt::Key_F2);
    EXPECT_TRUE(f->pnlEntry->isVisible());
    EXPECT_EQ(focused(), f->edtTitle);
    typeLetters(f->edtTitle, "طرح با کليد");
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), f->edtPath);
    {
        // The pad's "+" opens the file dialog; a typed "+" is dropped.
        ModalAnswers dialog([&](QDialog &d) {
            auto &files = static_cast<QFileDialog &>(d);
            files.selectFile(chosen);
            return int(QDialog::Accepted);
        });
        // The plus of the main keys must open no dialog, and it must leave no character behind:
        // the path is later compared with the chosen file exactly.
        press(Qt::Key_Plus);
        EXPECT_EQ(dialog.shown.size(), 0);
        press(Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_EQ(dialog.shown.size(), 1);
    }
    EXPECT_EQ(f->edtPath->text(), chosen);
    f->grab().save(artifact("template_manager_entry.png"));
    press(Qt::Key_F2);
    EXPECT_FALSE(f->pnlEntry->isVisible());
    ASSERT_EQ(f->Grid->rowCount(), 2);
    EXPECT_EQ(f->Grid->item(1, 0)->text(), "طرح با کليد");
    // The cell starts with U+200E, the left-to-right mark, which keeps the path reading from left
    // to right. Type 560 has no home folder and the file lies outside the base folder, so the copy
    // went to Unknown/560.
    EXPECT_EQ(f->Grid->item(1, 1)->text(), QChar(0x200E) + BaseDir + "DefaultReports/Unknown/560/keys.kdr");
    f->grab().save(artifact("template_manager.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    delete f;
}

// Uses the designer and its window without the manager, working through the window's own controls.
// Changes made in the window are checked on the designer object, and in the end on the saved file.
TEST_F(Manager, TheDesignerWindowAddsABandAndAFieldByItsControls)
{
    const QString path = fileAt(BaseDir + "DefaultReports/x/cheques.kdr", "ليست چکها");
    TemplateDesigner d;
    ASSERT_TRUE(loadTemplateFile(path).ok());
    d.setTemplate(loadTemplateFile(path).templ);
    // Tells the designer where F2 is to save; the template was set directly and brings no path
    // with it.
    d.filePath = path;
    // Called before the window is built, which then shows these datasets in its field tree.
    d.offerFormDatasets();
    TemplateDesignerForm view(d);
    view.show();
    activate(view);
    // Chosen by position, so a change in the order of band kinds has to be followed here.
    view.bandKinds->setCurrentIndex(4);   // a master data band
    view.findChild<QPushButton *>("addBand")->click();
    ASSERT_EQ(d.templ().bands.size(), 2);
    // No dataset was picked: a new data band takes one by itself.
    EXPECT_EQ(d.templ().bands[1].dataset, "جدول چک");
    // A field of the cheques' dataset, double-clicked onto the selected band.
    QTreeWidgetItem *cheques = view.fields->topLevelItem(0);
    ASSERT_NE(cheques, nullptr);
    // Also by position, so the number has to follow the order of the dataset's fields.
    view.fields->setCurrentItem(cheques->child(4));   // "مبلغ"
    // The signal is sent directly in place of a mouse double-click. The field lands on the band
    // just added, without that band being selected here.
    emit view.fields->itemDoubleClicked(cheques->child(4), 0);
    ASSERT_EQ(d.templ().bands[1].items.size(), 1);
    EXPECT_EQ(d.templ().bands[1].items[0].text, "[جدول چک.مبلغ]");
    // The property grid moves it; an unsuitable value is refused and shown back.
    for (int r = 0; r < view.properties->rowCount(); ++r)
        if (view.properties->item(r, 0)->text() == "x")
            view.properties->item(r, 1)->setText("60");
    // Changing the cell's text in the table was enough: the window passed the value on to the
    // selected item.
    EXPECT_EQ(d.property("x"), "60");
    // The preview lays it out with the form's rows.
    d.report().setDatasetRows("جدول چک", {"mablagh"}, {{QVariant(QStringLiteral("2500000"))}});
    view.refresh();
    EXPECT_FALSE(view.previewPage->pixmap().isNull());
    view.resize(1300, 700);
    view.grab().save(artifact("template_designer.png"));
    // Takes the focus away from the other controls, so that F2 is pressed on the canvas.
    static_cast<QWidget *>(view.findChild<QWidget *>("canvas"))->setFocus();
    press(Qt::Key_F2);
    // A cleared flag is the sign that F2 saved; the file itself is read back below.
    EXPECT_FALSE(d.modified);
    const LoadResult saved = loadTemplateFile(path);
    ASSERT_TRUE(saved.ok());
    Report r;
    r.setTemplate(saved.templ);
    // This is a new report without the designer's rows, so data and alias are given again.
    setRows(r, "جدول چک", {"mablagh"}, {{"2500000"}}, {{"mablagh", "مبلغ"}});
    ASSERT_TRUE(r.prepare());
    EXPECT_EQ(allTexts(r.prepared()), "ليست چکها 2500000");
    press(Qt::Key_Escape);
    EXPECT_TRUE(d.closed);
}
