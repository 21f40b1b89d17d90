// Received bank transfers: the editor unseen, its row and two ledger lines, an edit rewriting the
// same lines, the bank-and-number rule, the list's edit and delete rules, two workstations.
#include "ReceivedChequeFixture.h"

#include "core/db/Globals.h"
#include "core/db/Transaction.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/received/transfers/TransferStore.h"
#include "treasury/received/transfers/hav.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;

namespace {

// Adds to the received cheque fixture a valid, unsaved transfer and a reader of the ledger lines a
// saved one leaves. The tests save through the editor or through ReceivedTransfers and then
// compare rows, balances and event counts with SQL.
class TransferTest : public ReceivedChequeTest {
protected:
    // The read-only flag sits in the session, outside the test object, and two tests here set it.
    // It is cleared here as well as in the test body, because a failed ASSERT leaves the body
    // early.
    void TearDown() override
    {
        session().FiscalYearReadOnly = false;
        ReceivedChequeTest::TearDown();
    }
    // newTransfer runs first and the fields are set over it, so the result passes the save checks
    // as it stands. A test spoils one field to get one refusal. Nothing is stored until
    // BitBtn1Click.
    std::unique_ptr<Thav> filled(const QString &number = QStringLiteral("T-1"), int bankCode = kBank) const
    {
        auto h = std::make_unique<Thav>();
        h->newTransfer();
        h->edit_date1 = "1403/02/01";
        h->cod_b = QString::number(bankCode);
        h->num = number;
        h->mab = "12,500";
        h->cod_n = QString::number(kPayer);
        h->sharh = "واریز";
        return h;
    }
    // Gives the ledger lines of one transfer, marked va = 'g', as text joined with bars. Ordering
    // by num_kol makes the comparison stable, and the casts to numeric(19,0) drop decimals so that
    // amounts compare as "12500".
    QStringList lines(int code) const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        q.exec(QStringLiteral("SELECT num_kol, noa, codkol, bed::numeric(19,0), bes::numeric(19,0), coalesce(tafcode, 0), cod_n, sharh, mah "
                              "FROM kol WHERE va = 'g' AND n_sanad = %1 ORDER BY num_kol").arg(code));
        // Column 0, num_kol, serves for the order and is left out of the text; the test compares
        // those ids separately.
        while (q.next())
            out << QStringList{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                               q.value(5).toString(), q.value(6).toString(), q.value(7).toString(), q.value(8).toString()}
                       .join(QLatin1Char('|'));
        return out;
    }
    QString balance(const QString &sql) const { return text(sql); }
};

}

TEST_F(TransferTest, SaveAndEditRewriteTheSameTwoLines)
{
    auto h = filled();
    h->BitBtn1Click();
    const int a = h->saved;
    // An assertion that stops the test, because the queries below look the transfer up by this
    // code.
    ASSERT_GT(a, 0);
    // concat_ws skips nulls, so nine parts also mean that none of the nine columns is null.
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', date1, cod_p, cod_b, mab::numeric(19,0), sharh, noa, n_sanad, num, taf2) FROM hav_d "
                                  "WHERE code = %1").arg(a)),
              "1403/02/01|40|5|12500|واریز|g|0|T-1|0");
    // The ledger text carries the transfer's code, its number and its description, so it can be
    // built only after the save.
    const QString text1 = QStringLiteral("حواله بانكي ( %1) شماره حواله : T-1 واریز").arg(a);
    // The first line debits bank 5 with 12500 and the second credits payer 40 with the same
    // amount, so the pair balances.
    EXPECT_EQ(lines(a), (QStringList{"d|5|12500|0|0|0|" + text1 + "|~", "m|40|0|12500|0|0|" + text1 + "|~"}));
    EXPECT_EQ(events(53), 1);
    EXPECT_EQ(balance("SELECT mog_n::numeric(19,0) FROM bank WHERE code = 5"), "12500");
    EXPECT_EQ(balance("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 40"), "12500");

    // The line ids before the edit. Finding the same ids afterwards proves that the lines were
    // updated in place and not deleted and inserted again.
    const QString ids = text(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol WHERE va = 'g' AND n_sanad = %1").arg(a));
    Thav edit;
    ASSERT_TRUE(edit.editTransfer(a));
    EXPECT_EQ(edit.mab, "12,500");
    EXPECT_EQ(edit.n_dar, "علی رضايي");
    EXPECT_EQ(edit.EditName, "T-1");
    edit.cod_b = QString::number(kBank2);
    edit.cod_bExit();
    // The payer changes without its exit handler, so the save has to work from the code in the box
    // and not from the name looked up earlier.
    edit.cod_n = QString::number(kOther);
    edit.BitBtn1Click();
    EXPECT_EQ(edit.saved, a);
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol WHERE va = 'g' AND n_sanad = %1").arg(a)), ids);
    // Same ids, new accounts: bank 6 and payer 41. The text stays as it was, since neither the
    // number nor the description changed.
    EXPECT_EQ(lines(a), (QStringList{"d|6|12500|0|0|0|" + text1 + "|~", "m|41|0|12500|0|0|" + text1 + "|~"}));
    // The old bank and payer must fall back to 0 while the new ones gain 12500. An edit that only
    // added the new amounts would leave 12500 on both sides.
    EXPECT_EQ(balance("SELECT mog_n::numeric(19,0) FROM bank WHERE code = 5"), "0");
    EXPECT_EQ(balance("SELECT mog_n::numeric(19,0) FROM bank WHERE code = 6"), "12500");
    EXPECT_EQ(balance("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 40"), "0");
    EXPECT_EQ(balance("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 41"), "12500");
    EXPECT_EQ(events(54), 1);

    // Amount keys; a review cannot save.
    Thav keys;
    keys.mab = "25";
    // Appends three zeros and groups the digits: "25" becomes "25,000".
    keys.thousands();
    EXPECT_EQ(keys.mab, "25,000");
    ASSERT_TRUE(keys.reviewTransfer(a));
    // F2 is the save key of the editor; after reviewTransfer it must leave saved at 0.
    keys.FormKeyDown(Qt::Key_F2);
    EXPECT_EQ(keys.saved, 0);
}

TEST_F(TransferTest, SaveRefusals)
{
    // By hand: rows of another module's tables, only the columns the case reads.
    run("INSERT INTO bank (code, name, closeaccount) VALUES (8, 'بسته', 1)");
    // One spoiled field, the messages expected for it, and the box that must get the focus. An
    // empty focus means that the focus is not checked.
    struct Case {
        const char *name;
        std::function<void(Thav &)> change;
        QStringList messages;
        const char *focus;
    } cases[] = {
        {"no bank", [](Thav &h) { h.cod_b.clear(); }, {"بانك مشخص نشده است"}, "cod_b"},
        {"no number", [](Thav &h) { h.num.clear(); }, {"شماره حواله مشخص نشده است"}, "num"},
        {"amount 0", [](Thav &h) { h.mab = "0"; }, {"مبلغ حواله وارد نشده است"}, "mab"},
        {"unknown payer", [](Thav &h) { h.cod_n = "999"; }, {"شخصي با اين كد وجود ندارد"}, ""},
        {"date outside the year", [](Thav &h) { h.edit_date1 = "1390/01/01"; }, {"تاريخ در فروشگاه معتبر نمي باشد."}, "edit_date1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto h = filled();
        c.change(*h);
        // Must exist before the click, since it supplies the answer to the message box the save
        // opens.
        MessageAnswers answers({1});
        h->BitBtn1Click();
        QStringList shown;
        for (const QString &m : c.messages)
            shown << MessageAnswers::asShown(m);
        // The whole list is compared, so a second message after the first refusal would fail too:
        // the save stops at the first fault.
        EXPECT_EQ(answers.texts(), shown);
        if (*c.focus)
            EXPECT_EQ(h->focused, c.focus);
        EXPECT_EQ(h->saved, 0);
    }
    // Bank codes: 0, closed, unknown.
    for (const char *bank : {"0", "8", "77"}) {
        SCOPED_TRACE(bank);
        auto h = filled();
        h->cod_b = bank;
        MessageAnswers answers({1});
        h->cod_bExit();
        // Code 0 has a message of its own, while a closed bank and an unknown one get the same
        // answer.
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString(bank) == "0" ? "كد بانك اشتباه است" : "بانكي با اين كد وجود ندارد")});
        EXPECT_TRUE(h->cod_b.isEmpty());
        EXPECT_TRUE(h->bank.isEmpty());
    }
    // The transfer is valid here, so only the read-only year can stop it. The empty table also
    // confirms that none of the refusals above stored a row.
    session().FiscalYearReadOnly = true;
    auto h = filled();
    h->BitBtn1Click();
    EXPECT_EQ(count("SELECT count(*) FROM hav_d"), 0);
}

TEST_F(TransferTest, BankAndNumberOnceWithFlag883)
{
    // The transfer rows by hand, in the state the case starts from.
    run("INSERT INTO hav_d (code, cod_b, num, noa, n_sanad, mab) VALUES (50, 5, 'N1', 'o', 3, 10)");
    // The cases share one table and build on each other: what an earlier case saves is still there
    // for the later ones.
    struct Case {
        bool flag;
        const char *number;
        int bank;
        bool saves;
    } cases[] = {
        {true, "N1", kBank, false},     // a receipt voucher's transfer on the same bank
        {true, "N1", kBank2, true},     // another bank
        {false, "N1", kBank, true},     // without the flag duplicates save
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.number + QString::number(c.bank) + (c.flag ? "+" : "-")).toStdString());
        onlyFlags(c.flag ? QList<int>{883} : QList<int>{});
        auto h = filled(c.number, c.bank);
        // No answer is prepared where the save should pass, because no message is expected then.
        MessageAnswers answers(c.saves ? QList<int>{} : QList<int>{1});
        h->BitBtn1Click();
        EXPECT_EQ(h->saved > 0, c.saves);
        if (!c.saves)
            EXPECT_EQ(h->focused, "num");
    }
    // An edit keeping its number passes.
    onlyFlags({883});
    // Bank 6 is kBank2, so this is the row that the second case saved.
    const int mine = count("SELECT max(code) FROM hav_d WHERE cod_b = 6");
    Thav edit;
    ASSERT_TRUE(edit.editTransfer(mine));
    // The rule is active and the number is already stored, but on this very row. The duplicate
    // check has to leave out the transfer being edited.
    edit.BitBtn1Click();
    EXPECT_EQ(edit.saved, mine);
}

TEST_F(TransferTest, ListRulesAndDelete)
{
    // The transfer rows by hand, in the state the case starts from.
    run("INSERT INTO hav_d (code, cod_b, num, noa, n_sanad, mab, numsanad) VALUES "
        "(60, 5, 'a', 'o', 3, 10, NULL), (61, 5, 'b', 'f', 101, 10, NULL), (62, 5, 'c', 'F', 102, 10, NULL), (63, 5, 'd', 'g', 0, 10, 9)");
    // The refusal texts for editing and for deleting. An empty remove text means that deletion is
    // not tried for that row.
    struct Case {
        int code;
        QString edit, remove;
    } cases[] = {
        {0, "حواله اي ثبت نشده است", "حواله اي ثبت نشده است"},
        {60, "اين حواله در سند دريافتي شماره 3 ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه كنيد",
         "اين حواله در سند دريافتي شماره 3 ثبت شده است براي حذف آن به قسمت مربوطه مراجعه كنيد"},
        {61, "اين حواله در فاكتور فروش شماره 101 ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه كنيد",
         "اين حواله در فاكتور فروش شماره 101 ثبت شده است براي حذف آن به قسمت مربوطه مراجعه كنيد"},
        {62, "اين حواله در فاكتور فروش موتور سيكلت شماره 102 ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه كنيد", {}},
        {63, "اين حواله داراي سند حسابداري به شماره 9 مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!",
         "اين حواله داراي سند حسابداري به شماره 9 مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        {
            MessageAnswers answers({1});
            EXPECT_FALSE(ReceivedTransfers::mayEdit(c.code));
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.edit)});
        }
        if (!c.remove.isEmpty()) {
            MessageAnswers answers({1});
            EXPECT_FALSE(ReceivedTransfers::remove(c.code));
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.remove)});
        }
    }
    // The refused deletions left the four rows in place.
    EXPECT_EQ(count("SELECT count(*) FROM hav_d"), 4);

    // The highest transfer deleted: its lines go, the balances follow, the next one takes its number.
    auto h = filled();
    h->BitBtn1Click();
    const int top = h->saved;
    // The largest code in the table is 63, so the new transfer gets 63 + 1 = 64.
    EXPECT_EQ(top, 64);
    EXPECT_TRUE(ReceivedTransfers::mayEdit(top));
    {
        // Answer 2 declines the question, and the transfer stays for the steps below.
        MessageAnswers no({2});
        EXPECT_FALSE(ReceivedTransfers::remove(top));
    }
    // No answers are prepared: in a read-only year both calls return false.
    session().FiscalYearReadOnly = true;
    EXPECT_FALSE(ReceivedTransfers::remove(top));
    EXPECT_FALSE(ReceivedTransfers::mayEdit(top));
    session().FiscalYearReadOnly = false;
    {
        MessageAnswers yes({1});
        EXPECT_TRUE(ReceivedTransfers::remove(top));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'g' AND n_sanad = %1").arg(top)), 0);
    EXPECT_EQ(text("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 40"), "0");
    EXPECT_EQ(events(55), 1);
    auto next = filled("T-2");
    next->BitBtn1Click();
    // With 64 deleted the largest code is 63 again, so 64 is given out a second time.
    EXPECT_EQ(next->saved, top);
}

TEST_F(TransferTest, TwoWorkstationsOneBankAndNumber)
{
    onlyFlags({883});
    // Both workstations save this same entry, so the second can only be refused for its bank and
    // number.
    ReceivedTransfers::Entry e{.date1 = "1403/02/01", .num = "Z9", .cod_p = kPayer, .cod_b = kBank, .mab = Money::fromWhole(10)};
    ReceivedTransfers::Outcome second;
    {
        // Keeps the first save uncommitted while the second one starts, which is the moment the
        // rule has to survive.
        Transaction first(mainConnection());
        ASSERT_EQ(ReceivedTransfers::save(mainConnection(), e).result, ReceivedTransfers::Result::Saved);
        std::thread other([&] {
            // Opened inside the thread, since Qt allows a database connection to be used only in
            // the thread that created it.
            QSqlDatabase b = db_.connect(QStringLiteral("second_transfer"));
            // The new connection has to be pointed at the company's schema before it can find the
            // tables.
            QSqlQuery(b).exec(QStringLiteral("SET search_path TO hesab1, public"));
            second = ReceivedTransfers::save(b, e);
        });
        // Waits until some session of this database is blocked on a lock, checking up to 250 times
        // 20 ms apart, about 5 seconds. Committing earlier could let the two saves run one after
        // the other without meeting.
        for (int i = 0; i < 250 && db_.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()").toInt() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(first.commit());
        // second is written by the thread, so it may be read only after the join.
        other.join();
    }
    EXPECT_EQ(second.result, ReceivedTransfers::Result::Duplicate);
    EXPECT_EQ(count("SELECT count(*) FROM hav_d"), 1);
    // Two lines are the pair of a single transfer; the refused save left none.
    EXPECT_EQ(count("SELECT count(*) FROM kol"), 2);
}
