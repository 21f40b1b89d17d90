// The goods list's delete (F5): the refusals in their order with their texts, what an item with
// only opening stock takes with it, a failure at the last step undoing everything, and another
// workstation's document written between the list's checks and its delete.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Transaction.h"
#include "goods/Form3.h"
#include "goods/TForm3Form.h"

#include <QSqlQuery>
#include <atomic>
#include <future>
#include <thread>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

const QString kQuestion = QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟");

class ListDelete : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        goods({.code = 3, .name = "برنج"});
        goods({.code = 7, .name = "کنسرو"});
        goods({.code = 12, .name = "نمک"});
        // Goods 3 and 7 each get a row in the tables the delete clears, so that 7 can show what
        // must stay; goods 12 gets none of them here. The opening stock of 5 at 10 is the 50 in
        // the kol row, and codtaf2 ties the goods to taf2 row 503 or 507.
        for (int code : {3, 7}) {
            ASSERT_TRUE(add(Stock{.va = "v", .codekala = code, .codanbar = 1, .megv = 5, .geyv = "10", .mabv = "50",
                                  .date1 = "1403/01/01", .sharh = "موجودي اول دوره"}));
            ASSERT_TRUE(add(Kol{.noa = "k", .codkol = code, .bed = "50", .sharh = "موجودي اول دوره", .va = "a", .date1 = "1403/01/01",
                                .more = {{"mah", "~"}}}));
            ASSERT_TRUE(add(Taf2{.codetaf2 = 500 + code, .cotaf2 = code, .sharh = "کالا"}));
            sql("UPDATE kala SET codtaf2 = ? WHERE code = ?", {500 + code, code});
            sql("INSERT INTO barcodketab (barcod, codkala) VALUES (?, ?)", {QStringLiteral("62%1").arg(code), code});
            sql("INSERT INTO tbldetailedinfo (fcode, field1) VALUES (?, 'رنگ')", {code});
            sql("INSERT INTO kala_shenase_related (codekala, shenaseid) VALUES (?, 1)", {code});
        }
        // The hook is static and outlives a form and a test. It is cleared here and in TearDown,
        // since the lambdas set below hold references to locals of their test.
        TForm3::beforeDeleteWrite = nullptr;
    }
    void TearDown() override
    {
        TForm3::beforeDeleteWrite = nullptr;
        GoodsTest::TearDown();
    }
    // Everything of goods 3 the delete may remove, and goods 7's as a witness.
    QString rowsOf3And7()
    {
        QStringList out;
        for (const char *table : {"kala:code", "kardex_an:codekala", "kol:codkol", "barcodketab:codkala", "tbldetailedinfo:fcode",
                                  "kala_shenase_related:codekala", "taf2:cotaf2"}) {
            const QStringList p = QString::fromLatin1(table).split(':');
            out << p[0] + '=' + value(QStringLiteral("SELECT string_agg(%1::text, ',' ORDER BY %1) FROM %2 WHERE %1 IN (3, 7)").arg(p[1], p[0])).toString();
        }
        return out.join(' ');
    }
    void show(TForm3 &f, int code)
    {
        f.GoodsPickMode = 1;
        f.FormShow();
        f.findcode(code);
        ASSERT_EQ(f.field("code").toInt(), code);
    }
};

// An empty answers list is a check of its own: the refusal must come before the question is put.
struct Refusal {
    const char *name;
    int softwareType;
    QStringList setup;
    QList<int> answers;     // the question's answer when it is asked
    QString message;
};

}

TEST_F(ListDelete, EachKeeperRefusesWithItsTextInItsOrder)
{
    // The banquet, pro-forma and document refusals come after the question is answered yes, the
    // others before it is put. The two car cases differ in chksabtkharid, 0 or 1, and get
    // different texts; under type 0 such a row is passed over and the voucher refuses. Of the
    // three motor rows the two with bar 9 in store 2 are counted and the one with a null bar is
    // not. The opening stock row from SetUp does not count as a document, the added row with va s
    // does.
    const Refusal cases[] = {
        {"voucher", 0, {"UPDATE kala SET numsanad = 41 WHERE code = 3"}, {},
         "برای این کالا سند حسابداری به شماره سند 41 ثبت شده است و قابل حذف نیست"},
        {"opening car", 15, {"INSERT INTO bongkah_car (codekhodro, noecar, chksabtkharid) VALUES (88, 3, 0)"}, {},
         " برای این کالا خرید خودرو اول دوره به شماره88 ثبت شده است ابتدا آن را حذف نمایید "},
        {"car sale", 15, {"INSERT INTO bongkah_car (codekhodro, noecar, chksabtkharid) VALUES (89, 3, 1)"}, {},
         " برای این کالا در خرید یا فروش یا قولنامه خودرو به شماره 89 ثبت شده است ابتدا آن را حذف نمایید "},
        {"car rows outside the car trade", 0, {"INSERT INTO bongkah_car (codekhodro, noecar, chksabtkharid) VALUES (89, 3, 1)",
                                               "UPDATE kala SET numsanad = 5 WHERE code = 3"}, {},
         "برای این کالا سند حسابداری به شماره سند 5 ثبت شده است و قابل حذف نیست"},
        {"serials", 0, {"UPDATE kala SET ser = 1 WHERE code = 3", "INSERT INTO serial_detail (codk, ser, status) VALUES (3, 'S1', 0)"}, {},
         "کالا داراي سريال ميباشد امکان حذف وجود ندارد"},
        {"similar item", 0, {"UPDATE kala SET similarobject = 3 WHERE code = 12"}, {},
         "در کالا 12 به عنوان کالا مشابه استفاده شده و قابل حذف نميباشد"},
        {"motorcycles on a waybill", 0, {"INSERT INTO motor (codk, coda, bar) VALUES (3, 2, 9), (3, 2, 9), (3, 1, NULL)"}, {},
         "برای این کالا تعداد 2 در انبار 2بارنامه ثبت شده است و نمی توانید این کالا را حذف کنید"},
        {"banquet menu", 11, {"INSERT INTO talarmenudetail (codk) VALUES (3)"}, {1},
         "از اين کالا در منو تالار استفاده شده است امکان حذف وجود ندارد"},
        {"pro-forma", 0, {"INSERT INTO pishf (codekala, meg) VALUES (3, 1)"}, {1},
         " اين كالا داراي پيش فاکتور خريد و فروش است نمي توانيد آن را حذف كنيد"},
        {"documents", 0, {"INSERT INTO kardex_an (va, codekala, codanbar, megs, numfk) VALUES ('s', 3, 1, 1, 17)"}, {1},
         "چون اين كالا داراي سند خريد و فروش است نمي توانيد آن را حذف كنيد"},
        {"answered no", 0, {}, {2}, {}},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        sql("BEGIN");
        for (const QString &s : c.setup)
            sql(s);
        // Taken after the setup, because the document case adds a kardex_an row of its own for
        // goods 3.
        const QString full = rowsOf3And7();
        session().SoftwareType = c.softwareType;
        TForm3 f;
        show(f, 3);
        MessageAnswers answers(c.answers);
        if (!c.message.isEmpty())
            answers.push(1);   // the refusal's own box
        f.del_1Click();
        QStringList expected;
        if (!c.answers.isEmpty())
            expected << kQuestion;
        if (!c.message.isEmpty())
            expected << c.message;
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(expected));
        EXPECT_EQ(rowsOf3And7(), full);
        EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 3").toInt(), 0);
        sql("ROLLBACK");
    }
}

TEST_F(ListDelete, AnItemWithOnlyOpeningStockGoesWithItsRowsAndTheListStandsOnTheNext)
{
    // Its opening serials are marked removed under its opening document.
    sql("UPDATE kala SET ser = 1 WHERE code = 3");
    sql("INSERT INTO serial_master (numfact, va_fact) VALUES (3, 'a')");
    // These serials carry status 1 and va_detail a and do not block the delete, unlike the status
    // 0 serial in the refusals above. S3 belongs to goods 7 and must keep its status.
    sql("INSERT INTO serial_detail (codk, ser, status, va_detail, anbarcode) VALUES (3, 'S1', 1, 'a', 1), (3, 'S2', 1, 'a', 1), "
        "(7, 'S3', 1, 'a', 1)");
    TForm3 f;
    f.deleteEnabled = true;
    show(f, 3);
    const int row = f.current;
    MessageAnswers answers({1});
    f.del_1Click();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{kQuestion}));
    EXPECT_EQ(rowsOf3And7(), "kala=7 kardex_an=7 kol=7 barcodketab=7 tbldetailedinfo=7 kala_shenase_related=7 taf2=7");
    EXPECT_EQ(value("SELECT string_agg(ser || ':' || status, ' ' ORDER BY ser) FROM serial_detail").toString(), "S1:2 S2:2 S3:1");
    EXPECT_EQ(value("SELECT count(*) FROM serial_event e JOIN serial_master m ON m.id = e.idmaster WHERE m.numfact = 3 "
                    "AND e.statusevent = 2").toInt(), 2);
    EXPECT_EQ(value("SELECT string_agg(eventcode || ':' || numsanad, ' ') FROM event WHERE eventcode = 3").toString(), "3:3");
    // The row number stays and the goods under it changes: 7 has moved up into the place of 3.
    EXPECT_EQ(f.current, row);
    EXPECT_EQ(f.field("code").toInt(), 7);
    EXPECT_FALSE(Transaction::inTransaction(mainConnection()));
}

TEST_F(ListDelete, AFailureAtTheLastStepLeavesEveryRow)
{
    const QString full = rowsOf3And7();
    // The trigger lets the delete run until it reaches the taf2 row and then raises. If the steps
    // before it were not in the same transaction, their rows would be missing from the comparison
    // below.
    sql("CREATE FUNCTION refuse_taf2() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'taf2 is held'; END $$");
    sql("CREATE TRIGGER refuse_taf2 BEFORE DELETE ON taf2 FOR EACH ROW EXECUTE FUNCTION refuse_taf2()");
    TForm3 f;
    show(f, 3);
    MessageAnswers answers({1, 1});
    f.del_1Click();
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts().last().contains("taf2 is held"));
    EXPECT_EQ(rowsOf3And7(), full);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 3").toInt(), 0);
    EXPECT_EQ(f.field("code").toInt(), 3);
}

// The other workstation saves an invoice line with the item after the list found no documents:
// the delete sees it under the item's lock and keeps everything.
TEST_F(ListDelete, AnInvoiceSavedBetweenTheChecksAndTheDeleteKeepsTheItem)
{
    // The second connection must work in the schema of the first; with its own default path it
    // would write to other tables or find none.
    const QString path = value("SELECT current_setting('search_path')").toString();
    QSqlDatabase other = db_.connect(QStringLiteral("goods-delete-other"));
    {
        QSqlQuery b(other);
        ASSERT_TRUE(b.exec(QStringLiteral("SET search_path TO %1").arg(path)));
        TForm3 f;
        show(f, 3);
        // Runs inside del_1Click, after the list's checks have passed. The commit is what makes
        // the new line visible to the deleting connection. mogod becomes 3: the 5 of the opening
        // stock less the 2 sold.
        TForm3::beforeDeleteWrite = [&] {
            EXPECT_TRUE(b.exec("BEGIN"));
            EXPECT_TRUE(b.exec("INSERT INTO kardex_an (va, codekala, codanbar, megs, numfk, codename) VALUES ('s', 3, 1, 2, 31, 4)"));
            EXPECT_TRUE(b.exec("UPDATE kala SET mogod = 3 WHERE code = 3"));
            EXPECT_TRUE(b.exec("COMMIT"));
        };
        MessageAnswers answers({1, 1});
        f.del_1Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{
                                       kQuestion, "چون اين كالا داراي سند خريد و فروش است نمي توانيد آن را حذف كنيد"}));
        EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE codekala = 3").toInt(), 2);
        EXPECT_EQ(value("SELECT count(*) FROM kol WHERE codkol = 3 AND noa = 'k'").toInt(), 1);
        EXPECT_EQ(value("SELECT count(*) FROM kala WHERE code = 3").toInt(), 1);
        b.finish();
    }
    other.close();
    QSqlDatabase::removeDatabase(QStringLiteral("goods-delete-other"));
}

TEST_F(ListDelete, F5OnTheListWindowDeletes)
{
    TForm3 f;
    f.GoodsPickMode = 1;
    TForm3Form view(f);
    view.show();
    f.findcode(12);
    MessageAnswers answers({1});
    QTest::keyClick(view.DBGrid3, Qt::Key_F5);
    EXPECT_EQ(value("SELECT count(*) FROM kala WHERE code = 12").toInt(), 0);
    // Goods 12 was the last row, so the list falls back to the one before it.
    EXPECT_EQ(f.field("code").toInt(), 7);
    // A read-only year deletes nothing and tells nothing.
    session().FiscalYearReadOnly = true;
    QTest::keyClick(view.DBGrid3, Qt::Key_F5);
    EXPECT_EQ(value("SELECT count(*) FROM kala").toInt(), 2);
}

// The other workstation's invoice save is still open when the delete starts (its line written,
// the item's row updated): the delete waits on the item's row and then sees the document.
TEST_F(ListDelete, TheDeleteWaitsForAnInvoiceSaveInProgress)
{
    const QString path = value("SELECT current_setting('search_path')").toString();
    // The server process of the main connection, on which the delete runs; the other thread looks
    // for this number to see it blocked.
    const int me = value("SELECT pg_backend_pid()").toInt();
    std::promise<void> written;
    std::atomic<bool> waited{false};
    // A Qt database connection may be used only in the thread that made it, so it is opened, used
    // and closed in here. The test must not return before the join: destroying a thread that is
    // still joinable ends the program.
    std::thread other([&] {
        {
            QSqlDatabase b = db_.connect(QStringLiteral("goods-delete-waiting"));
            QSqlQuery q(b);
            q.exec(QStringLiteral("SET search_path TO %1").arg(path));
            q.exec("BEGIN");
            q.exec("INSERT INTO kardex_an (va, codekala, codanbar, megs, numfk, codename) VALUES ('s', 3, 1, 2, 32, 4)");
            q.exec("UPDATE kala SET mogod = 3 WHERE code = 3");
            // Signalled once the kala row is updated and so locked, with nothing committed yet.
            // From here the delete can go on and must run into the lock.
            written.set_value();
            // Commits once the delete waits on the item's row.
            for (int i = 0; i < 6000 && !waited; ++i) {
                // The server reports Lock while that process waits for a lock. The loop gives up
                // after 6000 rounds of at least 5 ms, about 30 seconds, and commits all the same,
                // so a delete that does not wait fails the check on waited instead of hanging the
                // test.
                q.exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock'").arg(me));
                waited = q.next();
                if (!waited)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            q.exec("COMMIT");
            q.finish();
            b.close();
        }
        // The connection object and its query went out of scope with the block above, which Qt
        // wants before a connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("goods-delete-waiting"));
    });
    TForm3 f;
    show(f, 3);
    // Holds the delete back until the other save has its lock; without it the delete could finish
    // first and find nothing to wait for. get_future can be called once per promise, so the hook
    // has to run once.
    TForm3::beforeDeleteWrite = [&] { written.get_future().wait(); };
    MessageAnswers answers({1, 1});
    f.del_1Click();
    // Joined before the checks, so that waited has its final value and the other connection is
    // done with its commit.
    other.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{
                                   kQuestion, "چون اين كالا داراي سند خريد و فروش است نمي توانيد آن را حذف كنيد"}));
    EXPECT_EQ(value("SELECT count(*) FROM kala WHERE code = 3").toInt(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE codekala = 3").toInt(), 2);
}
