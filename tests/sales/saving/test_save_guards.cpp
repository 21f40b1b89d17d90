// What the save of a saved invoice reads under its lock and before it writes: another
// workstation's mark, delete or voucher; whether a sent invoice changed; the checks of the header,
// real stock and the lines the save cannot store; the stock card's running columns; a failed
// statement inside the save.
#include "SavedInvoiceFixture.h"
#include "core/db/Connections.h"
#include "core/db/RecordMarks.h"
#include "sales/invoice/FactorTables.h"
#include "sales/saving/InvoicePosting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class SaveGuards : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        editingUser();
    }
    void TearDown() override
    {
        if (other_.isValid()) {
            other_.close();
            other_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("second_save_station"));
        }
        SavedInvoiceTest::TearDown();
    }

public:
    // The second workstation: its own connection, with the invoice's working tables.
    QSqlDatabase &other()
    {
        if (other_.isValid())
            return other_;
        other_ = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_save_station"));
        EXPECT_TRUE(other_.open());
        saleWorkstation(other_, value("SELECT current_setting('search_path')").toString());
        return other_;
    }

    // The running columns of goods 1 and 2 as stored, and as the stock card's recount computes them.
    QString storedRunning()
    {
        return value("SELECT string_agg(concat_ws(':', num, megb, geyb::numeric(19,3), mabb::numeric(19,2)), ',' ORDER BY num) "
                     "FROM kardex_an WHERE codekala IN (1, 2)")
            .toString();
    }
    QString recountRunning()
    {
        return value("SELECT string_agg(concat_ws(':', keyf, megb, geyb::numeric(19,3), mabb::numeric(19,2)), ',' ORDER BY keyf) "
                     "FROM (SELECT * FROM updatekardex(1, '-1111', '3') UNION ALL SELECT * FROM updatekardex(2, '-1111', '3')) r")
            .toString();
    }

private:
    QSqlDatabase other_;
};

// Answers every message box with 1; the first one also lets the other workstation act.
struct ActingAnswers {
    explicit ActingAnswers(std::function<void()> act) : act_(std::move(act))
    {
        FarsiMessageHook::set([this](const FarsiMessageHook::Request &r) {
            texts << r.text;
            if (act_) {
                std::exchange(act_, nullptr)();
            }
            return 1;
        });
    }
    ~ActingAnswers() { installUnexpectedDialogGuard(); }
    QStringList texts;

private:
    std::function<void()> act_;
};

}

TEST_F(SaveGuards, AnotherWorkstationBetweenTheChecksAndTheWrite)
{
    struct Case {
        const char *name;
        bool openFirst;   // this workstation opened the invoice (and holds it) before changing it
        std::function<void(SaveGuards &, int)> act;
        const char *message;
    };
    const Case cases[] = {
        {"opens it",
         false,
         [](SaveGuards &t, int n) { EXPECT_TRUE(RecordMarks::take(t.other(), 4, QStringLiteral("factor"), n)); },
         "کاربر گرامي! فاکتور انتخاب شده توسط کاربر کد 4مورد استفاده قرار گرفته است و شما نمي توانيد آن را انتخاب کنيد "},
        {"deletes it",
         true,
         [](SaveGuards &t, int n) {
             const auto out = InvoicePosting::remove(t.other(), 0, n, QStringLiteral("5"), QStringLiteral("دیگری"), QString(),
                                                     QString::fromLatin1(kDate));
             EXPECT_TRUE(out.ran) << out.serverError.toStdString();
         },
         "خطا در ثبت سربرگ فاکتور"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM hesab1.form_log_user");
        const int n = savedFixture();
        Tfactor &f = c.openFirst ? opened(n) : *invoice_;
        // A shortage the exit method lets through with a notice: the other acts while it is read.
        setFlag(142, true);
        setFlag(1564, false);
        f.setShown(QStringLiteral("cmb_type_exit"), true);
        f.cmb_type_exit = 1;
        sql("UPDATE kardex_an SET megv = 0 WHERE va <> 's' AND codekala = 2");
        QString before;
        {
            ActingAnswers answers([&] {
                c.act(*this, n);
                before = snapshot();
            });
            EXPECT_FALSE(f.save_fact());
            ASSERT_EQ(answers.texts.size(), 2) << answers.texts.join('\n').toStdString();
            EXPECT_TRUE(answers.texts.first().contains(QStringLiteral("کالا دو")));
            EXPECT_EQ(answers.texts.last(), MessageAnswers::asShown(QString::fromUtf8(c.message)));
        }
        EXPECT_TRUE(f.Error);
        EXPECT_EQ(snapshot(), before);
        RecordMarks::release(other(), 4, QStringLiteral("factor"));
        sql("DELETE FROM fact");
        sql("UPDATE kardex_an SET megv = 10 WHERE va <> 's' AND codekala = 2");
    }
}

TEST_F(SaveGuards, SentInvoiceChangedIsMarkedInTheSameSave)
{
    const int n = savedFixture();
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        sql("UPDATE fact SET statemoadian = 1, stateupdatedmoadian = 0 WHERE numfact = ?", {n});
        Tfactor &f = opened(n);
        if (changed)
            sql("UPDATE tmp_factordtl SET meg = 3, mabkol = 1200, khales = 1200 WHERE id = 2");
        // A changed net asks whether the marketer's share follows it: it stays.
        MessageAnswers answers(changed ? QList<int>{2} : QList<int>{});
        ASSERT_TRUE(f.save_fact());
        EXPECT_EQ(value("SELECT stateupdatedmoadian FROM fact WHERE numfact = ?", {n}).toInt(), changed ? 1 : 0);
        f.FormClose();
    }
}

TEST_F(SaveGuards, ARealFailureInsideTheSaveUndoesItAndSaysWhat)
{
    // An income line whose technicians' table was never made saves without technicians.
    const auto incomeLine = [this] {
        // The working table's rows by hand, as its editor leaves them before the step under test.
        sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, kalacomment, meg, gey, mabkol, khales, anbarcode) "
            "VALUES (3, 0, 3, 'خدمات', 1, 200, 200, 200, 0)");
    };
    {
        Tfactor &f = fixtureInvoice();
        incomeLine();
        ddl("DROP TABLE pg_temp.tmp_tmpteknesain");
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
        EXPECT_EQ(count("facto WHERE numfact = " + f.numfactor + " AND codekala < 0"), 1);
    }
    // A technicians' table that cannot be read: nothing of the save stays, and the text says why.
    Tfactor &f = fixtureInvoice();
    incomeLine();
    ddl("DROP TABLE pg_temp.tmp_tmpteknesain");
    ddl("CREATE TEMP TABLE tmp_tmpteknesain (comment varchar(500))");
    const QString before = snapshot();
    MessageAnswers answers({1});
    EXPECT_FALSE(f.save_fact());
    EXPECT_TRUE(f.Error);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().startsWith(QStringLiteral("خطا در اجرای ثبت فاکتور.")));
    EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("id_radif"))) << answers.texts().first().toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(f.numfactorold, QStringLiteral("ثبت نشده"));
}

TEST_F(SaveGuards, HeaderRefreshedBeforeThePostingAsADriverFillsIt)
{
    // A driver writes the lines and the header fields and saves without running the totals.
    Tfactor &f = headerOnly();
    line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 2, .gey = "1500", .takhdar = 10, .anbar = 1});
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_tmpezafat (comment, cost, hesabtype, hesabcode, id_radif) VALUES ('بسته بندی', 100, 'درآمد', 3, 0)");
    f.avarez = QStringLiteral("100");
    f.edtkeraye = QStringLiteral("200");
    f.edtcodranande = QStringLiteral("7");
    f.dar_n.clear();
    MessageAnswers none;
    ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    const int n = f.numfactor.toInt();
    // 3000 less the 10 % line discount, the addition and the freight the buyer owes.
    EXPECT_EQ(sum(QStringLiteral("(SELECT par FROM fact WHERE numfact = %1)").arg(n)), "3000.0000");
    EXPECT_EQ(f.gabelpardakht.remove(QLatin1Char(',')), "3000");
    EXPECT_EQ(f.dar_n, "0");
    EXPECT_EQ(f.lblnameranandeh, QStringLiteral("آقای راننده"));
    EXPECT_EQ(count(QStringLiteral("kol WHERE va = 'f' AND n_sanad = %1 AND cod_n = -1001").arg(n)), 1);
}

TEST_F(SaveGuards, RealStockByDispatchNotesUnderFlag1564)
{
    // Invoice 99 sold 8 of goods 2 and no dispatch note took them out: 2 are really left.
    stored(99, 5);
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO facto (numfact, radif, codekala, meg, codanbar) VALUES (99, 1, 2, 8, 2)");
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        setFlag(1564, flag);
        Tfactor &f = headerOnly();
        line({.id = 1, .kalacode = 2, .comment = QStringLiteral("کالا دو"), .meg = 3, .gey = "400", .anbar = 2});
        f.setShown(QStringLiteral("cmb_type_exit"), true);
        f.cmb_type_exit = 1;
        f.SetSeprator();
        f.mohasebetakhfif();
        const QString before = snapshot();
        MessageAnswers answers(flag ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(f.save_fact(), !flag);
        if (flag) {
            const QString text = QStringLiteral("موجودي واقعی ") + QStringLiteral("کالا دو") + QStringLiteral("   در انبار   ")
                                 + QStringLiteral("انبار دوم") + QStringLiteral("      ") + QStringLiteral(" در انبار ")
                                 + QStringLiteral("2") + QStringLiteral("  است ");
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(text)});
            EXPECT_EQ(snapshot(), before);
        }
    }
}

TEST_F(SaveGuards, TheStockCardKeepsItsRunningColumns)
{
    sql("UPDATE kardex_an SET geyv = 1000, mabv = 10000 WHERE numfk = 900");
    const int n = savedFixture();
    EXPECT_EQ(count(QStringLiteral("kardex_an WHERE va = 's' AND numfk = %1 AND megb IS NULL").arg(n)), 0);
    EXPECT_EQ(storedRunning(), recountRunning());
    EXPECT_EQ(value(QStringLiteral("SELECT concat_ws(':', megb, geyb::numeric(19,0), mabb::numeric(19,0)) FROM kardex_an "
                                   "WHERE va = 's' AND numfk = %1 AND codekala = 1").arg(n))
                  .toString(),
              "8:1000:8000");
    // An earlier sale saved after it: the later rows follow.
    {
        Tfactor &f = headerOnly();
        f.edit_date = QStringLiteral("1403/01/15");
        line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = 1, .gey = "1500", .anbar = 1});
        f.SetSeprator();
        f.mohasebetakhfif();
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact());
    }
    EXPECT_EQ(storedRunning(), recountRunning());
    EXPECT_EQ(value(QStringLiteral("SELECT megb FROM kardex_an WHERE va = 's' AND numfk = %1 AND codekala = 1").arg(n)).toInt(), 7);
    // Deleting the first sale recounts what stays.
    Tfactor &f = opened(n);
    {
        MessageAnswers answers({1});
        answers.pushText(QString());   // no reason given
        f.Button1Click();
    }
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1").arg(n)), 0);
    EXPECT_EQ(storedRunning(), recountRunning());
}

TEST_F(SaveGuards, TwoWorkstationsDeletingAtOnceKeepTheirOwnCopies)
{
    const int first = savedFixture();
    const int second = savedFixture();
    sql("DELETE FROM del_fac");
    sql("DELETE FROM del_facto");
    const auto remove = [](QSqlDatabase db, int n) {
        return InvoicePosting::remove(db, 0, n, QStringLiteral("5"), QStringLiteral("کاربر"), QString(), QString::fromLatin1(kDate));
    };
    QSqlDatabase main = mainConnection();
    const QString path = value("SELECT current_setting('search_path')").toString();
    ASSERT_TRUE(QSqlQuery(main).exec("BEGIN"));
    ASSERT_TRUE(remove(main, first).ran);
    // While the first has not committed, the second deletes the other invoice: it keeps its copy
    // under an id of its own and waits only for the goods both invoices recount.
    InvoicePosting::Outcome out;
    std::atomic<bool> done = false;
    std::thread station([&] {
        QSqlDatabase b = db_.connect(QStringLiteral("second_delete_station"));
        saleWorkstation(b, path);
        out = remove(b, second);
        done = true;
    });
    for (int i = 0; i < 500 && !done && count("pg_locks l WHERE NOT l.granted AND pg_backend_pid() = ANY (pg_blocking_pids(l.pid))") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(QSqlQuery(main).exec("COMMIT"));
    station.join();
    QSqlDatabase::removeDatabase(QStringLiteral("second_delete_station"));
    ASSERT_TRUE(out.ran) << out.serverError.toStdString();
    EXPECT_EQ(value("SELECT count(DISTINCT id) FROM del_fac").toInt(), 2);
    // Each copy holds its own invoice's lines only.
    EXPECT_EQ(value("SELECT count(*) FROM del_facto d JOIN del_fac h ON h.id = d.iddelfact WHERE d.numfact <> h.numfact").toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM del_facto").toInt(), 4);
}
