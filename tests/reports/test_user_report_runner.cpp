// User report definitions saved in one transaction (a failure in the design step, two
// workstations saving one definition), the parameter list, the list's commands and permissions,
// and the runner: bound parameters, restrictions, footers, type 100 printed to PDF, the workbook.
#include "ReportFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "reports/DesignReport.h"
#include "reports/Registration.h"
#include "reports/TemplateStore.h"
#include "reports/UntArray.h"
#include "reports/UserReportForms.h"
#include "reports/UserReports.h"
#include "reports/frmSelectPrint.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"
#include "support/TestDatabase.h"
#include "support/ZipEntries.h"

#include <QFileDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace report;
using namespace kdtest;
namespace ur = report::userreports;

namespace {

// Gives each test its own company database, a scratch BaseDir and four known vouchers, numbered
// 7001 to 7004. Tests save definitions through define(), which writes on main_, and read the
// stored parameters back through paramRows(). BaseDir, the permission flags and the print hook
// outlive a test object, so SetUp sets what the tests rely on and TearDown puts them back.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The main connection has to be open before anything else, because the saves and lists
        // below go through it. The search path lets unqualified names such as tmp_tables and sa be
        // written without a schema.
        main_ = db.connect(kMainConnection);
        QSqlQuery(main_).exec("SET search_path TO hesab1, public");
        // Starts the print designs from nothing, so that the status 100 rows counted in the
        // printing test are ones seeded during that test.
        db.exec("DELETE FROM hesab1.reportslist");
        savedBase_ = BaseDir;
        // BaseDir is used with its trailing slash, which QTemporaryDir::path() does not add.
        BaseDir = base_.path() + QLatin1Char('/');
        registerReports();
        // Grants the permissions the list and the runner look at; a test that takes one away
        // starts from this full set.
        setFlags({725, 726, 727, 728});
        // Vouchers with dates, amounts and descriptions to report on.
        db.exec("INSERT INTO hesab1.sa (code, num, date1, sharh, mab) VALUES "
                "(7001, 7001, '1405/01/05', 'اجاره دفتر', 1500.25), (7002, 7002, '1405/02/10', 'خريد کالا', 200), "
                "(7003, 7003, '1405/03/15', 'اجاره انبار', 300), (7004, 7004, '1405/04/20', 'حقوق', 4000)");
    }
    void TearDown() override
    {
        // The hook set by the printing test captures that test's locals by reference, so it must
        // be gone before another test can print.
        store::printThrough = nullptr;
        BaseDir = savedBase_;
        setFlags({725, 726, 727, 728});
    }
    // Saves under id 0, which stands for a new definition, and returns the id it was given. The
    // designer argument is false, so the design step takes no part.
    qint64 define(const QString &title, const QString &text, const QList<ur::Param> &params = {})
    {
        const ur::SaveResult r = ur::save(main_, 0, title, text, params, false);
        EXPECT_TRUE(r.ok);
        return r.id;
    }
    // Joins the parameter rows as number:name:type:default in number order, for example
    // "1:کد:1:7001". coalesce turns the null that string_agg gives for no rows into an empty
    // string.
    QString paramRows(qint64 id) const
    {
        return db.scalar(QStringLiteral("SELECT coalesce(string_agg(paramname || ':' || showname || ':' || paramtype || ':' || paramdef, ',' "
                                        "ORDER BY paramname), '') FROM hesab1.reportparams WHERE reportid = %1")
                             .arg(id))
            .toString();
    }

    // Declared before main_, so it is destroyed after it: the connection handle goes before the
    // database it points to.
    TestDatabase db{Contents::Company};
    QSqlDatabase main_;
    QTemporaryDir base_;
    QString savedBase_;
};

}

TEST_F(RunnerTest, SavingStoresParametersOnlyWithAPlaceholderAndDesignsWhenUsed)
{
    // Each entry is number, shown name, type and default. Type 1 takes whole numbers and type 0
    // takes text.
    const QList<ur::Param> params{{1, "کد", 1, "7001"}, {2, "شرح", 0, "اجاره"}};
    struct Case { QString text; bool designer; QString stored; QString params; };
    // The first text holds a placeholder and is stored with its outer spaces. The second has only
    // the != operator: it is trimmed, yet its parameters are still expected. The third has no
    // exclamation mark, so the parameters left by the second save must go.
    const Case cases[] = {
        {"  SELECT code FROM sa WHERE code = !P1!  ", false, "  SELECT code FROM sa WHERE code = !P1!  ", "1:کد:1:7001,2:شرح:0:اجاره"},
        {" SELECT code FROM sa WHERE code != 1 ", false, "SELECT code FROM sa WHERE code != 1", "1:کد:1:7001,2:شرح:0:اجاره"},
        {"SELECT code FROM sa", false, "SELECT code FROM sa", ""},
    };
    qint64 id = 0;
    for (const Case &c : cases) {
        const ur::SaveResult r = ur::save(main_, id, " گزارش ", c.text, params, c.designer);
        ASSERT_TRUE(r.ok);
        // The first round saves with id 0 and has nothing to compare; the later rounds must
        // overwrite the same definition and not add another.
        if (id)
            EXPECT_EQ(r.id, id);
        id = r.id;
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT reporttext FROM hesab1.tbldesignreportform WHERE id = %1").arg(id)).toString(), c.stored);
        // The title is passed as " گزارش " and must come back without its outer spaces, whatever
        // happens to the text.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT reporttitle FROM hesab1.tbldesignreportform WHERE id = %1").arg(id)).toString(), "گزارش");
        EXPECT_EQ(paramRows(id), c.params) << c.text.toStdString();
    }

    // The design step: the working tables' rows of the chosen tables, joins and tables.
    ASSERT_TRUE(BuildReportTablesList());
    // The working tables are made and filled on main_, the same connection that save() and
    // loadDesign() are given below.
    ASSERT_TRUE(dictionary::createDesignTables(main_));
    const auto sa = dictionary::entryOf("sa");
    QSqlQuery(main_).exec(QStringLiteral("INSERT INTO tmp_selectedtables VALUES (%1, 'سند حسابداري')").arg(sa->id));
    ASSERT_TRUE(AddReportTableFields(sa->id));
    // This row belongs to ko, which is not among the chosen tables, so the save must leave it
    // behind.
    QSqlQuery(main_).exec("INSERT INTO tmp_fieldstables (id, tablename, tblfield, tablenameen, tblfielden) VALUES (99, 'ديگر', 'x', 'ko', 'Cod')");
    QSqlQuery(main_).exec("INSERT INTO tmp_joinstables (tablename1, tablename2, jointype, tablename1en, tablename2en) VALUES ('a', 'b', 'cross join', 'sa', 'mo')");
    ASSERT_TRUE(ur::save(main_, id, "گزارش", "SELECT 1", {}, true).ok);
    // Seven is the number of sa's own columns added by AddReportTableFields; with the ko row it
    // would be eight.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.tblfieldstables WHERE repid = %1").arg(id)).toInt(), 7);
    // The join is stored although mo, its second table, was not chosen: joins are not filtered the
    // way the field rows are.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.tbljoinstables WHERE repid = %1").arg(id)).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT id FROM hesab1.tblselectedtables WHERE repid = %1").arg(id)).toInt(), sa->id);
    // Without the designer the stored design stays.
    ASSERT_TRUE(ur::save(main_, id, "عنوان تازه", "SELECT 2", {}, false).ok);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.tblfieldstables WHERE repid = %1").arg(id)).toInt(), 7);

    // Loaded again: the chosen table found by its id and taken out of the offered list.
    ASSERT_TRUE(dictionary::createDesignTables(main_));
    // Loading starts from working tables made anew. The seven rows expected below also show that
    // row 99 from the earlier design is not carried over.
    ASSERT_TRUE(ur::loadDesign(main_, id));
    QSqlQuery loaded(main_);
    ASSERT_TRUE(loaded.exec("SELECT (SELECT count(*) FROM tmp_fieldstables), (SELECT count(*) FROM tmp_joinstables), "
                            "(SELECT string_agg(id::text, ',') FROM tmp_selectedtables), (SELECT count(*) FROM tmp_tables WHERE tablename = 'سند حسابداري')"));
    ASSERT_TRUE(loaded.next());
    EXPECT_EQ(loaded.value(0).toInt(), 7);
    EXPECT_EQ(loaded.value(1).toInt(), 1);
    EXPECT_EQ(loaded.value(2).toString(), QString::number(sa->id));
    EXPECT_EQ(loaded.value(3).toInt(), 0);

    // A failure in the design step: the dialog stays open and nothing changed.
    QSqlQuery(main_).exec("DROP TABLE tmp_joinstables");
    TfrmRepDetail detail;
    detail.RepID = id;
    detail.FormShow();
    detail.RepTitle_EDT = "نام ديگر";
    detail.RepText_mem = "SELECT 3";
    // Makes the save take the design step, which now fails because tmp_joinstables is gone. Title
    // and text belong to the same transaction, so their new values must be rolled back too.
    detail.designerUsed = true;
    // Queues one answer for the one message expected, and records the texts shown so that they can
    // be compared.
    MessageAnswers answers({1});
    detail.Save_BTNClick();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي ثبت گزارش با خطا مواجه شد")});
    EXPECT_FALSE(detail.closed);
    // These are the values of the last good save; "نام ديگر" or "SELECT 3" here would mean that
    // half of the failed save had stayed.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT reporttitle || '|' || reporttext FROM hesab1.tbldesignreportform WHERE id = %1").arg(id)).toString(),
              "عنوان تازه|SELECT 2");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.tblfieldstables WHERE repid = %1").arg(id)).toInt(), 7);

    // The dialog's own refusals.
    const struct { QString title, text, message; } refusals[] = {
        {" ", "SELECT 1", "نام گزارش وارد نشده است"}, {"t", "", "کاربر گرامي گزارش مورد نظر انتخاب نشده است ."}};
    for (const auto &r : refusals) {
        TfrmRepDetail d;
        d.RepTitle_EDT = r.title;
        d.RepText_mem = r.text;
        MessageAnswers a({1});
        d.Save_BTNClick();
        EXPECT_EQ(a.texts(), QStringList{MessageAnswers::asShown(r.message)});
        EXPECT_FALSE(d.closed);
    }
}

TEST_F(RunnerTest, TwoWorkstationsSavingOneDefinitionDoNotDoubleItsParameters)
{
    const qint64 id = define("دو", "SELECT code FROM sa WHERE code = !P1!", {{1, "کد", 1, "1"}});
    // The other workstation is in the middle of its save: it holds the definition's row.
    QSqlDatabase other = db.connect("other");
    QSqlQuery(other).exec("SET search_path TO hesab1, public");
    // The row lock taken below is held until this transaction ends, so the other save stays
    // stopped for as long as the test needs.
    ASSERT_TRUE(other.transaction());
    QSqlQuery lock(other);
    ASSERT_TRUE(lock.exec(QStringLiteral("SELECT id FROM tbldesignreportform WHERE id = %1 FOR UPDATE").arg(id)));
    // Written on the saving thread and read here while it runs, hence atomic. mine needs no such
    // care, as it is read only after join().
    std::atomic<bool> done = false;
    ur::SaveResult mine;
    // The save runs on its own thread with the connection handed to it, because a Qt SQL
    // connection may be used only in the thread that created it.
    std::thread saving = anotherWorkstation(db.name(), [&](QSqlDatabase &c) {
        mine = ur::save(c, id, "دو", "SELECT code FROM sa WHERE code = !P1!", {{1, "کد", 1, "2"}, {2, "ب", 0, "x"}}, false);
        done = true;
    });
    // A session waiting for a row lock shows in pg_locks as an ungranted lock on the holder's
    // transaction id. The loop ends when the save has really reached that wait, which a fixed
    // sleep could not tell.
    while (db.scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'transactionid' AND NOT granted").toInt() < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    // The first workstation replaces the parameters while the second waits. A save that cleared
    // the old rows before waiting for the lock would miss the row inserted here and leave
    // parameter 1 twice.
    QSqlQuery(other).exec(QStringLiteral("DELETE FROM reportparams WHERE reportid = %1").arg(id));
    QSqlQuery(other).exec(QStringLiteral("INSERT INTO reportparams VALUES (%1, 1, 'کد', 1, '9')").arg(id));
    // The commit frees the definition's row, and the waiting save goes on from here.
    ASSERT_TRUE(other.commit());
    saving.join();
    EXPECT_TRUE(mine.ok);
    // The later save's rows stand, once each.
    EXPECT_EQ(paramRows(id), "1:کد:1:2,2:ب:0:x");
}

TEST_F(RunnerTest, TheParameterListNumbersChecksAndChooses)
{
    TReportParams_frm p;
    p.append();
    p.rows[0].showName = "از کد";
    p.rows[0].type = 1;
    p.rows[0].value = "10";
    // storeRow() checks the current row, which is the one append() has just added.
    ASSERT_TRUE(p.storeRow());
    p.append();
    p.append();
    EXPECT_EQ(p.rows[2].number, 3);
    // Row 1 holds number 2. After it goes, the rows are numbered 1 and 3, so a number taken from
    // the row count would give 3 a second time.
    p.row = 1;
    MessageAnswers yes({1});
    p.deleteClick();
    p.append();
    EXPECT_EQ(p.rows.last().number, 4);   // numbers are never given again
    // Type -1 means that no type was picked. Type 1 refuses a sign and a decimal point but keeps
    // leading zeros, type 2 lets "1.2.3" through, and type 0 asks only for a text that is not
    // blank.
    const struct { QString name; int type; QString value; QString message; } cases[] = {
        {"ن", -1, "1", "کاربر گرامي! لطفا يکي از مقادير موجود در ليست را انتخاب نماييد"},
        {"ن", 0, " ", "کاربر گرامي! لطفا مقدار پيشفرض را انتخاب نماييد"},
        {"ن", 1, "-5", "کاربر گرامي! مقدار پيشفرض با نوع پارامتر همخواني ندارد"},
        {"ن", 1, "1.5", "کاربر گرامي! مقدار پيشفرض با نوع پارامتر همخواني ندارد"},
        {"ن", 2, "1.2.3", ""},
        {"ن", 1, "007", ""},
        {"ن", 0, "هر متني", ""},
    };
    for (const auto &c : cases) {
        p.row = int(p.rows.size()) - 1;
        // Overwrites the last row but keeps its number, since chooseClick() below must still find
        // 4 there.
        p.rows[p.row] = {p.rows[p.row].number, c.name, c.type, c.value};
        // An accepted row must show no message, so no answer is queued for it.
        MessageAnswers a(c.message.isEmpty() ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(p.storeRow(), c.message.isEmpty()) << c.value.toStdString();
        EXPECT_EQ(a.texts(), c.message.isEmpty() ? QStringList{} : QStringList{MessageAnswers::asShown(c.message)});
    }
    p.chooseClick();
    EXPECT_TRUE(p.accepted);
    // The choice is the parameter's number, not its place in the list: the row is the third, the
    // number is 4.
    EXPECT_EQ(p.SelectedParams, "4");

    // The definition dialog puts the chosen placeholder at the caret.
    TfrmRepDetail d;
    d.RepText_mem = "SELECT * FROM sa WHERE code =  ORDER BY code";
    // Position 30 lies between the two spaces after the equals sign, so the placeholder lands
    // there with one space on each side.
    d.caret = 30;
    d.params.rows = {{1, "کد", 1, "7001"}, {5, "شرح", 0, "x"}};
    // Stands in for the list window: the callback gets the window that would be shown, works it as
    // a user would, and returns true for an accepted choice.
    d.answerSubs([](const QString &name, QObject &sub) {
        auto &list = static_cast<TReportParams_frm &>(sub);
        EXPECT_EQ(name, "TReportParams_frm");
        // The second row carries number 5, so the text must receive !P5! and not !P2!.
        list.row = 1;
        list.chooseClick();
        return true;
    });
    d.insertParam();
    EXPECT_EQ(d.RepText_mem, "SELECT * FROM sa WHERE code = !P5! ORDER BY code");
    // The caret moves past the inserted text: 30 plus the four characters of !P5! gives 34.
    EXPECT_EQ(d.caret, 34);
}

TEST_F(RunnerTest, TheRunnerBindsParametersRestrictsAndTotals)
{
    // Combines a bare placeholder, a placeholder inside a quoted pattern and a != operator, which
    // must not be taken for the start of one.
    const qint64 id = define("اجاره ها",
                             "SELECT code AS \"کد\", date1 AS \"تاريخ\", sharh AS \"شرح\", mab AS \"مبلغ\" FROM sa "
                             "WHERE code >= !P1! AND sharh LIKE '%!P2!%' AND code != 0 ORDER BY code",
                             {{1, "از کد", 1, "7001"}, {2, "شرح", 0, "اجاره"}});
    TfrmDesignReport r;
    r.queryID = id;
    r.queryText = ur::list(main_).last().text;
    r.DesignReport_New(r.queryText, 0);
    ASSERT_TRUE(r.hasResult);
    EXPECT_TRUE(r.paramsShown);
    EXPECT_EQ(r.columns, (QStringList{"کد", "تاريخ", "شرح", "مبلغ"}));
    // The defaults ask for codes from 7001 whose text contains "اجاره", which leaves vouchers 7001
    // and 7003.
    EXPECT_EQ(r.shownRows.size(), 2);
    // The first column's footer is the row count, a text column has none, and the amount column is
    // summed: 1500.25 + 300 = 1800.25.
    EXPECT_EQ(r.footer(0), "2");
    EXPECT_EQ(r.footer(2), "");
    EXPECT_EQ(r.footer(3), "1800.25");

    // A new value, F9: run again with it and the next opening starts from it.
    r.params[1].value = "خريد";
    // showClick() works from the current parameter row, so the row has to point at the changed
    // value for it to be stored before the run.
    r.paramRow = 1;
    r.showClick();
    ASSERT_EQ(r.shownRows.size(), 1);
    EXPECT_EQ(r.rows[0][2].toString(), "خريد کالا");
    EXPECT_EQ(ur::paramsOf(main_, id)[1].value, "خريد");
    MessageAnswers refused({1});
    // Parameter 1 is of type 1, so a value with a letter in it is refused with a message and not
    // stored.
    EXPECT_FALSE(r.storeParam(0, "70x"));
    EXPECT_EQ(refused.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي! مقدار با نوع پارامتر همخواني ندارد")});

    // Restrictions over all four rows of vouchers.
    ur::storeValue(main_, id, 2, "");
    // With parameter 2 emptied, the pattern becomes '%%', which matches any text, so all four
    // vouchers come back.
    TfrmDesignReport all;
    all.queryID = id;
    all.queryText = r.queryText;
    all.DesignReport_New(all.queryText, 0);
    ASSERT_EQ(all.shownRows.size(), 4);
    // n is the restriction used, so the loop tries a different one of the four in each case; codes
    // are the vouchers that should remain.
    struct Case { int n; int column; QString from, to; QList<int> codes; };
    const Case cases[] = {
        {0, 3, "250", "1,600", {7001, 7003}},          // amounts, separators dropped
        {1, 3, "250", "", {7001, 7002, 7003, 7004}},   // one box only: no filter
        {2, 1, "1405/02/01", "1405/03/31", {7002, 7003}},   // the "تاريخ" column by its dates
        {3, 2, "ح", "خي", {7002, 7004}},                  // text compared as text
    };
    for (const Case &c : cases) {
        TfrmDesignReport::Restriction &x = all.restrictions[c.n];
        // The column is set first because dates() answers for the chosen column and decides which
        // pair of boxes must be filled.
        all.restrictionColumn(c.n, c.column);
        all.restrictionTicked(c.n, true);
        if (x.dates()) {
            x.dateFrom = c.from;
            x.dateTo = c.to;
        } else {
            x.from = c.from;
            x.to = c.to;
        }
        all.applyRestrictions();
        QList<int> codes;
        // shownRows holds indexes into rows; filtering changes the indexes and leaves the fetched
        // rows in place.
        for (int i : all.shownRows)
            codes << all.rows[i][0].toInt();
        EXPECT_EQ(codes, c.codes) << c.n;
        // Unticked again, so that the next case is filtered by its own restriction alone.
        all.restrictionTicked(c.n, false);
    }
    // Two together.
    all.restrictionColumn(0, 3);
    all.restrictionTicked(0, true);
    // Amounts from 100 to 400 keep 7002 and 7003, and texts from "ا" to "اي" keep 7001 and 7003.
    // Both must hold, so only 7003 remains and the footer shows its amount alone.
    all.restrictions[0].from = "100";
    all.restrictions[0].to = "400";
    all.restrictionColumn(1, 2);
    all.restrictionTicked(1, true);
    all.restrictions[1].from = "ا";
    all.restrictions[1].to = "اي";
    all.applyRestrictions();
    ASSERT_EQ(all.shownRows.size(), 1);
    EXPECT_EQ(all.rows[all.shownRows[0]][0].toInt(), 7003);
    EXPECT_EQ(all.footer(3), "300");

    // A failing text: the one message, an empty grid.
    TfrmDesignReport bad;
    MessageAnswers failed({1});
    bad.DesignReport_New("DELETE FROM sa", 0);
    EXPECT_FALSE(bad.hasResult);
    EXPECT_EQ(failed.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي! اجراي گزارش با خطا مواجه شد")});
    // The message alone would not show that nothing was deleted, so the vouchers are counted too.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.sa WHERE code BETWEEN 7001 AND 7004").toInt(), 4);
}

TEST_F(RunnerTest, TypeHundredPrintsPerDefinitionAndTheGridGoesToAWorkbook)
{
    // Definition 1 would share its sub-type with the default-design rows: the second is taken.
    define("نخست", "SELECT 1");
    const qint64 id = define("ليست اسناد", "SELECT code AS \"شماره\", sharh AS \"شرح\" FROM sa WHERE code BETWEEN 7001 AND 7004 ORDER BY code");
    TfrmDesignReport r;
    r.queryID = id;
    r.title = "ليست اسناد";
    r.queryText = ur::list(main_).last().text;
    QStringList pdfs;
    // Takes the place of the printer: each print goes to its own PDF, whose text is kept for the
    // checks. The lambda uses base_ and pdfs by reference, so it must not outlive the test.
    store::printThrough = [&](Report &rep, const QString &) {
        const QString path = base_.filePath(QStringLiteral("print%1.pdf").arg(pdfs.size() + 1));
        pdfs << printedText(rep, path);
        return PrintOutcome{};
    };
    // Nothing to print before a run.
    MessageAnswers empty({1});
    // No query has run yet, so there are no rows; the single PDF counted after the second click
    // also shows that this one printed nothing.
    r.printClick();
    EXPECT_EQ(empty.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي ! رکوردي جهت چاپ وجود ندارد")});
    r.DesignReport_New(r.queryText, 0);
    ASSERT_EQ(r.shownRows.size(), 4);
    r.printClick();
    ASSERT_EQ(pdfs.size(), 1);
    for (const char *t : {"ليست اسناد", "شماره", "7001", "اجاره دفتر", "حقوق"})
        EXPECT_TRUE(pdfs[0].contains(QString::fromUtf8(t))) << t << " in " << pdfs[0].toStdString();
    // The type's rows were seeded once; none is this definition's, so its own list printed.
    EXPECT_GE(db.scalar("SELECT count(*) FROM hesab1.reportslist WHERE status = 100").toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.reportslist WHERE status = 100 AND status2 = %1").arg(id)).toInt(), 0);

    // The workbook of the grid as shown.
    TfrmDesignReportForm view(r);
    // isVisible() is true only when the window itself is shown, so the visibility checks below
    // depend on this call.
    view.show();
    QTemporaryDir dir;
    // Answers the file dialog without a user. The cast to a reference throws if any other kind of
    // dialog appears, and the hook is cleared after the click because it refers to dir.
    setModalHook([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(dir.filePath(QStringLiteral("report.xlsx")));
        return int(QDialog::Accepted);
    });
    view.btnExcel->click();
    clearModalHook();
    // An xlsx file is a zip archive that can keep its cell texts in this one entry, so headings
    // and values are looked for together.
    const QString strings = QString::fromUtf8(zipEntry(dir.filePath(QStringLiteral("report.xlsx")), "xl/sharedStrings.xml"));
    for (const char *t : {"شماره", "شرح", "اجاره انبار"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(t))) << t;
    // A restriction ticked in the window: its row shows and the grid keeps the range.
    EXPECT_FALSE(view.from[0]->isVisible());
    view.ticks[0]->click();
    EXPECT_TRUE(view.from[0]->isVisible());
    view.from[0]->setText("7002");
    view.to[0]->setText("7003");
    // setText() does not emit editingFinished, so the signal is sent by hand to make the window
    // apply the range.
    emit view.to[0]->editingFinished();
    // The range 7002 to 7003 is read against the code column, leaving two rows, and the window's
    // footer must count the same two.
    EXPECT_EQ(view.grid->model()->rowCount(), 2);
    EXPECT_EQ(view.footer->item(0, 0)->text(), "2");
    view.resize(1200, 600);
    view.grab().save(artifact("user_report_runner.png"));
}

TEST_F(RunnerTest, TheListFollowsPermissionsAndTheCursor)
{
    const qint64 a = define("الف", "SELECT 1 AS one");
    const qint64 b = define("ب", "SELECT 2 AS two");
    // A definition without a text can be saved and listed; it serves below to show that it is not
    // run.
    define("ج", "");
    TfrmReport list;
    list.FormShow();
    ASSERT_EQ(list.rows.size(), 3);
    int runs = 0;
    // Counts how often the runner window is opened. The query has already run when the callback is
    // reached, which is why hasResult can be checked there.
    list.answerSubs([&](const QString &name, QObject &sub) {
        if (name == "TfrmDesignReport") {
            ++runs;
            EXPECT_TRUE(static_cast<TfrmDesignReport &>(sub).hasResult);
        }
        return true;
    });
    list.row = 0;
    list.showClick();
    list.row = 2;
    list.showClick();   // an empty text runs nothing
    EXPECT_EQ(runs, 1);
    // Without flag 728 the click must do nothing, even for a definition that ran a moment ago, and
    // the command must report itself disabled.
    setFlags({728}, false);
    list.row = 0;
    list.showClick();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(list.showEnabled());
    // Deleting the last definition puts the cursor on the first.
    list.row = 2;
    // One answer for each of the two deletions. Both go through while flag 728 is off, so deleting
    // does not depend on it.
    MessageAnswers yes({1, 1});
    list.deleteClick();
    EXPECT_EQ(list.row, 0);
    EXPECT_EQ(list.rows.size(), 2);
    list.row = 0;
    list.deleteClick();
    // The first deletion took "ج" and the second "الف", so "ب" is what remains.
    EXPECT_EQ(list.rows.size(), 1);
    EXPECT_EQ(list.rows[0].id, b);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.tbldesignreportform WHERE id = %1").arg(a)).toInt(), 0);
}
