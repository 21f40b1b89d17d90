// Other-income entries: the dara row and its two lines from a cash box or a person, the payer kind
// switched and the code changed on an edit, the guards that tell other modules' entries apart,
// the re-check on the locked row, the whole save undone by a failure before its second line, and
// the numbering after the last delete against a second workstation's uncommitted entry.
#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "core/values/Tell.h"
#include "treasury/expenses/IncomeEntry.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// The two incomes must match the codes inserted into l_dar in SetUp, where they are written out as
// 3 and 5.
constexpr int kServiceIncome = 3, kRepairIncome = 5, kPayerPerson = 40;

// The tests call IncomeEntry directly, without a window, and compare the tables afterwards. Each
// starts with an empty dara table numbered from 1, two income codes and one person, so an entry's
// number can be written into the expected texts.
class IncomeEntryTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM l_dar WHERE code <> 0");
        sql("DELETE FROM dara");
        // The `false` makes 1 the next number itself and not the last one used, so the first entry
        // saved is number 1.
        sql("SELECT setval(pg_get_serial_sequence('dara', 'code'), 1, false)");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO l_dar (code, sharh, mab, moe) VALUES (3, 'خدمات', 0, 9002), (5, 'تعمير', 0, 9002)");
        // A failed assertion here keeps the test body from running, so no test charges a person
        // who was not stored.
        ASSERT_TRUE(add(Person{.code = kPayerPerson, .name = "رضايي", .fname = "علي"}));
    }
    IncomeEntry::Entry entry(int income, int amount, int person = 0, int box = 0)
    {
        // A person of 0 means the entry is paid in cash. The entry's number is not set, so a save
        // creates a new row; the edit tests fill in `number` themselves.
        IncomeEntry::Entry e;
        e.date1 = QStringLiteral("1403/02/10");
        e.income = income;
        e.sharh = QStringLiteral("نصب");
        e.amount = Money::fromWhole(amount);
        e.person = person != 0;
        e.personCode = person;
        e.cashBox = box;
        return e;
    }
    // The entry's lines: codkol, noa, cod_n, bed, bes, tafcode, sharh, mah; income line first.
    QList<QVariantList> linesOf(int number)
    {
        // In PostgreSQL false sorts before true, so `noa <> 'e'` puts the income line first
        // whatever the line numbers are. The amounts are read as text to compare them with all
        // their decimals.
        return rowsOf("SELECT codkol, noa, cod_n, bed::text, bes::text, tafcode, sharh, mah FROM kol WHERE va = 'e' AND n_sanad = ? "
                      "ORDER BY noa <> 'e', num_kol",
                      {number});
    }
    QString everything()
    {
        // A snapshot to compare before and after a call that must change nothing. The rows are put
        // in order so that equal contents give equal text, and concat turns an empty table into an
        // empty part. Totals in l_dar and event rows are not covered by it.
        return value("SELECT concat((SELECT string_agg(concat_ws('|', code, hasel, mab, va, type), ';' ORDER BY code) FROM dara), '/', "
                     "(SELECT string_agg(concat_ws('|', num_kol, codkol, noa, va, n_sanad, bed, bes), ';' ORDER BY num_kol) FROM kol))")
            .toString();
    }
    // A row another module wrote.
    int source(int va, const char *type, const QVariant &numsanad = {})
    {
        // Only the dara row is made, without lines in kol. When `numsanad` is not given it is
        // stored as null, meaning that the entry is in no voucher.
        return value("INSERT INTO dara (date1, hasel, sharh, mab, va, type, n_sanad, numsanad) VALUES ('1403/02/01', 3, 'x', 100, ?, ?, 0, ?) "
                     "RETURNING code",
                     {va, QString::fromLatin1(type), numsanad})
            .toInt();
    }
};

}

TEST_F(IncomeEntryTest, AnEntryWritesItsRowAndTwoLinesFromACashBoxOrAPerson)
{
    const IncomeEntry::SaveResult cash = IncomeEntry::save(mainConnection(), entry(kServiceIncome, 2500, 0, 32));
    ASSERT_TRUE(cash.ok()) << cash.error.toStdString();
    EXPECT_EQ(cash.number, 1);
    EXPECT_EQ(rowsOf("SELECT date1, hasel, sharh, mab::text, va, type, n_sanad, taf2dara, taf2 FROM dara WHERE code = 1"),
              (QList<QVariantList>{{"1403/02/10", kServiceIncome, "نصب", "2500.0000", 0, "d", 0, 0, 0}}));
    // The two lines balance: 2500 on the credit side of the income and 2500 on the debit side of
    // the cash account -8. Both carry the box number 32 in `tafcode`.
    EXPECT_EQ(linesOf(1), (QList<QVariantList>{{kServiceIncome, "e", 0, "0.0000", "2500.0000", 32, "درآمد(1)نصب", "~"},
                                                {-8, "s", 0, "2500.0000", "0.0000", 32, "درآمد(1)نصب", "~"}}));
    IncomeEntry::Entry p = entry(kRepairIncome, 700, kPayerPerson);
    // The person's second-level number goes into `tafcode` on both lines and into `taf2` of the
    // row, while 9 is stored in `taf2dara` only.
    p.personTaf2 = 12;
    p.taf2Dara = 9;
    const IncomeEntry::SaveResult person = IncomeEntry::save(mainConnection(), p);
    ASSERT_TRUE(person.ok());
    EXPECT_EQ(person.number, 2);
    // On a new entry the person's line repeats his code in `cod_n`, whereas a cash line has 0
    // there.
    EXPECT_EQ(linesOf(2), (QList<QVariantList>{{kRepairIncome, "e", 0, "0.0000", "700.0000", 12, "درآمد(2)نصب", "~"},
                                                {kPayerPerson, "m", kPayerPerson, "700.0000", "0.0000", 12, "درآمد(2)نصب", "~"}}));
    EXPECT_EQ(rowsOf("SELECT taf2dara, taf2 FROM dara WHERE code = 2"), (QList<QVariantList>{{9, 12}}));
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 17 AND numsanad IN (1, 2)").toInt(), 2);
    // The incomes' stored totals follow.
    EXPECT_EQ(value("SELECT mab::text FROM l_dar WHERE code = ?", {kRepairIncome}).toString(), "700.0000");
}

TEST_F(IncomeEntryTest, AnEditSwitchesThePayerKindAndMovesBothTotals)
{
    const int number = IncomeEntry::save(mainConnection(), entry(kServiceIncome, 2500)).number;
    IncomeEntry::Entry e = entry(kRepairIncome, 900, kPayerPerson);
    // The number is what makes this save an edit of the stored entry and not a new one.
    e.number = number;
    const IncomeEntry::SaveResult r = IncomeEntry::save(mainConnection(), e);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // The result reports the income and the person from before the edit, which are no longer in
    // the row. A former person of 0 means the entry was paid in cash.
    EXPECT_EQ(r.formerIncome, kServiceIncome);
    EXPECT_EQ(r.formerPerson, 0);
    // The payer line rewritten to the person with cod_n 0.
    EXPECT_EQ(linesOf(number), (QList<QVariantList>{{kRepairIncome, "e", 0, "0.0000", "900.0000", 0, "درآمد(1)نصب", "~"},
                                                     {kPayerPerson, "m", 0, "900.0000", "0.0000", 0, "درآمد(1)نصب", "~"}}));
    // The amount has to leave the old income as well as reach the new one: income 3 falls from
    // 2500 to 0 and income 5 rises to 900.
    EXPECT_EQ(value("SELECT mab::text FROM l_dar WHERE code = ?", {kServiceIncome}).toString(), "0.0000");
    EXPECT_EQ(value("SELECT mab::text FROM l_dar WHERE code = ?", {kRepairIncome}).toString(), "900.0000");
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 18 AND numsanad = ?", {number}).toInt(), 1);
    // And back to cash: the person's line becomes the cash line.
    e = entry(kRepairIncome, 900);
    e.number = number;
    const IncomeEntry::SaveResult back = IncomeEntry::save(mainConnection(), e);
    EXPECT_EQ(back.formerPerson, kPayerPerson);
    // `value` returns an empty entry for a missing line, so a wrong number of lines fails the
    // comparison and does not stop the program.
    EXPECT_EQ(linesOf(number).value(1).value(1), "s");
    // Both switches of the payer rewrote the existing lines; a switch that added a line would
    // leave more than two.
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'e'").toInt(), 2);
}

// Each case stores one foreign row and asks the guard for all three commands. It then tries the
// real delete, which has to reach the same decision without being told the guard's answer.
TEST_F(IncomeEntryTest, GuardsTellOtherModulesEntriesApart)
{
    using C = IncomeEntry::Command;
    struct Case {
        const char *what;
        int va;
        const char *type;
        QVariant numsanad;
        // The refusal of review, edit and delete; empty: the command goes on.
        const char *review, *edit, *remove;
    };
    // The action takes %1 and the invoice number %2 although %2 comes first in the text, because
    // `arg` fills the lowest marker left.
    const char *const invoice = "اين سند از طريق فاكتور فروش شماره %2 ثبت شده است براي %1 آن به فاكتور مربوطه مراجعه شود";
    const char *const voucherSource = "اين سند از قسمت سند حسابداري  ثبت شده است براي %1 آن به قسمت مربوطه مراجعه کنيد";
    // The three texts use a shorthand that `expected` expands: a bare action word stands for the
    // invoice text with the row's `va`, a leading `!` for the voucher text, and the rest is
    // compared as written. Several cases share a `va` or a type on purpose, since neither of them
    // alone decides: -13 with `s` and -13 with `t` are refused differently.
    const Case cases[] = {
        {"made here", 0, "d", {}, "", "", ""},
        {"sales invoice 25", 25, "f", {}, "بازبيني", "اصلاح", "حذف"},
        {"Va -13 type s is a voucher's", -13, "s", {}, "", "!edit", "!delete"},
        {"Va -13 goods clearance", -13, "t", {}, "اين سند از قسمت ترخيص کالا ثبت شده است براي بازبيني آن به قسمت مربوطه مراجعه کنيد",
         "اين سند از قسمت ترخيص کالا ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه کنيد",
         "اين سند از قسمت ترخيص کالا ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
        {"Va -5 type t passes", -5, "t", {}, "", "", ""},
        {"insurance commission", 7, "k", {}, "بازبيني", "اصلاح", "اين سند از طريق کارمزد بيمه شماره 7 ثبت شده است براي حذف آن به کارمزد بيمه مربوطه مراجعه شود"},
        {"hotel", 0, "B", {}, "", "", "کاربر گرامي اين سند از طريق خدمات هتل ثبت شده است ، امکان حذف وجود ندارد"},
        {"transfer by type", -20, "h", {}, "اين سند از طريق حواله حسابداري ثبت شده است براي بازبيني آن به حواله مربوطه مراجعه شود",
         "اين سند از طريق حواله حسابداري ثبت شده است براي اصلاح آن به حواله مربوطه مراجعه شود",
         "اين سند از طريق حواله حسابداري ثبت شده است براي  حذف آن به حواله مربوطه مراجعه شود"},
        {"agency profit", -4, "t", {}, "", "اين سند از قسمت سود رجیستری آژانس ثبت شده است براي اصاح آن به قسمت مربوطه مراجعه کنيد",
         "اين سند از قسمت سود رجیستری آژانس ثبت شده است براي حذف آن به قسمت مربوطه مراجعه کنيد"},
        {"in voucher 9", 0, "d", 9, "", "اين درآمد داراي سند حسابداري به شماره 9 مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!",
         "اين درآمد داراي سند حسابداري به شماره 9 مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int number = source(c.va, c.type, c.numsanad);
        const IncomeEntry::Source s = IncomeEntry::stored(mainConnection(), number);
        const auto expected = [&](const char *text, const QString &action) {
            QString t = QString::fromUtf8(text);
            if (t == QStringLiteral("بازبيني") || t == QStringLiteral("اصلاح") || t == QStringLiteral("حذف"))
                return QString::fromUtf8(invoice).arg(t).arg(c.va);
            if (t.startsWith(QLatin1Char('!')))
                return QString::fromUtf8(voucherSource).arg(action);
            return t;
        };
        // A command that passes yields no refusal; the empty default gives it an empty text, so
        // passing and refused cases go through the same comparison.
        EXPECT_EQ(IncomeEntry::guard(C::Review, s).value_or(IncomeEntry::Refusal{}).text, expected(c.review, {}));
        EXPECT_EQ(IncomeEntry::guard(C::Edit, s).value_or(IncomeEntry::Refusal{}).text, expected(c.edit, QStringLiteral("اصلاح")));
        EXPECT_EQ(IncomeEntry::guard(C::Delete, s).value_or(IncomeEntry::Refusal{}).text, expected(c.remove, QStringLiteral("حذف")));
        // The refused delete changes nothing; the one that passes takes the row without a question.
        const QString before = everything();
        const IncomeEntry::DeleteResult d = IncomeEntry::remove(mainConnection(), number);
        if (QString::fromUtf8(c.remove).isEmpty()) {
            EXPECT_TRUE(d.ok());
            EXPECT_FALSE(IncomeEntry::stored(mainConnection(), number).exists);
        } else {
            EXPECT_EQ(everything(), before);
            // A refused row is still there, so it is removed by hand before the next case.
            sql("DELETE FROM dara WHERE code = ?", {number});
        }
    }
    EXPECT_TRUE(IncomeEntry::fromVoucher(IncomeEntry::Source{.va = -13, .type = "s"}));
    EXPECT_FALSE(IncomeEntry::fromVoucher(IncomeEntry::Source{.va = -5, .type = "t"}));
    // A row that does not exist is refused with its own text and is not treated as an entry made
    // here.
    EXPECT_EQ(IncomeEntry::guard(C::Edit, IncomeEntry::Source{.exists = false})->text, IncomeEntry::kNone);
    // Edit of an entry of another module that passes turns it into one of this form.
    const int other = source(-5, "t");
    IncomeEntry::Entry e = entry(kServiceIncome, 100);
    e.number = other;
    ASSERT_TRUE(IncomeEntry::save(mainConnection(), e).ok());
    // The foreign marks -5 and `t` are replaced by 0 and `d`. The row had no lines of its own, so
    // the save also had to create both.
    EXPECT_EQ(rowsOf("SELECT va, type FROM dara WHERE code = ?", {other}), (QList<QVariantList>{{0, "d"}}));
    EXPECT_EQ(linesOf(other).size(), 2);
}

TEST_F(IncomeEntryTest, TheLockedRowIsCheckedAgainAndAFailureBeforeTheSecondLineLeavesNothing)
{
    const int number = IncomeEntry::save(mainConnection(), entry(kServiceIncome, 2500)).number;
    // Another workstation put the entry into voucher 31 after the list showed it.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_income_station"));
    ASSERT_TRUE(other.open());
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + value("SELECT current_setting('search_path')").toString()));
    // No transaction is open on this connection, so the update is committed at once and the main
    // connection can see it.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE dara SET numsanad = 31 WHERE code = %1").arg(number)));
    IncomeEntry::Entry e = entry(kRepairIncome, 10);
    e.number = number;
    const QString before = everything();
    // The caller's data still describes the entry as free; the refusal comes from what the row
    // holds at the time of the save.
    EXPECT_EQ(IncomeEntry::save(mainConnection(), e).refused.value_or(IncomeEntry::Refusal{}).kind, mtWarning);
    EXPECT_EQ(IncomeEntry::remove(mainConnection(), number).refused.value_or(IncomeEntry::Refusal{}).kind, mtWarning);
    EXPECT_EQ(everything(), before);
    // The voucher number is taken out again so that the edit below gets past the guard and reaches
    // the trigger.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE dara SET numsanad = NULL WHERE code = %1").arg(number)));
    // A failure on the payer line: neither the row nor the income line stays.
    sql("CREATE FUNCTION pg_temp.refuse_payer() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.va = 'e' AND NEW.noa <> 'e' THEN RAISE EXCEPTION 'payer refused'; END IF; RETURN NEW; END $$");
    // The function raises an error only for the payer's line, where `noa` is not `e`. The row and
    // the income line are therefore already written when the save fails, which is the state that
    // has to be undone.
    sql("CREATE TRIGGER refuse_payer BEFORE INSERT OR UPDATE ON kol FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse_payer()");
    const QString stored = everything();
    const IncomeEntry::SaveResult failedNew = IncomeEntry::save(mainConnection(), entry(kRepairIncome, 40, kPayerPerson));
    EXPECT_TRUE(failedNew.error.contains(QStringLiteral("payer refused"))) << failedNew.error.toStdString();
    // The edit takes the same way: the stored entry must keep its former income and amount
    // although its row and income line had already been rewritten.
    const IncomeEntry::SaveResult failedEdit = IncomeEntry::save(mainConnection(), e);
    EXPECT_FALSE(failedEdit.error.isEmpty());
    EXPECT_EQ(everything(), stored);
    sql("DROP TRIGGER refuse_payer ON kol");
    q.finish();
    other.close();
    // Qt warns that a connection is still in use if a QSqlDatabase copy is alive at the removal,
    // so the handle is emptied first.
    other = {};
    QSqlDatabase::removeDatabase(QStringLiteral("second_income_station"));
}

TEST_F(IncomeEntryTest, TheLastDeleteStartsTheNumberingAgainButNeverUnderAnotherWorkstationsEntry)
{
    const int first = IncomeEntry::save(mainConnection(), entry(kServiceIncome, 100, kPayerPerson)).number;
    const int second = IncomeEntry::save(mainConnection(), entry(kServiceIncome, 200)).number;
    EXPECT_EQ(second, 2);
    const IncomeEntry::DeleteResult d = IncomeEntry::remove(mainConnection(), first);
    // The result names the person of the deleted entry, whose row can no longer be asked for it.
    EXPECT_EQ(d.person, kPayerPerson);
    EXPECT_EQ(value("SELECT count(*) FROM kol WHERE va = 'e' AND n_sanad = ?", {first}).toInt(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 19 AND numsanad = ?", {first}).toInt(), 1);
    ASSERT_TRUE(IncomeEntry::remove(mainConnection(), second).ok());
    // Emptied: the next entry is number 1 again.
    EXPECT_EQ(IncomeEntry::save(mainConnection(), entry(kServiceIncome, 300)).number, 1);
    // A second workstation's entry, not yet committed, while the last one is deleted here.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_income_numbers"));
    ASSERT_TRUE(other.open());
    {
        // The inner block ends the query's life before its connection is closed and removed.
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + value("SELECT current_setting('search_path')").toString()));
        // The transaction stays open across the delete below, so the main connection cannot see
        // the inserted row.
        ASSERT_TRUE(q.exec("BEGIN"));
        ASSERT_TRUE(q.exec("INSERT INTO dara (date1, hasel, mab, va, type) VALUES ('1403/02/11', 3, 5, 0, 'd') RETURNING code"));
        ASSERT_TRUE(q.next());
        const int held = q.value(0).toInt();
        // The entry saved above took 1, so the other session is given 2. A number drawn from a
        // sequence stays used even before the commit.
        EXPECT_EQ(held, 2);
        // Seen from here this delete empties the table, which would normally restart the
        // numbering. It must succeed while the other transaction is still open.
        ASSERT_TRUE(IncomeEntry::remove(mainConnection(), 1).ok());
        ASSERT_TRUE(q.exec("COMMIT"));
        // The counter was not moved back under the held number.
        const int next = IncomeEntry::save(mainConnection(), entry(kServiceIncome, 400)).number;
        // A restarted counter would give 1 now and then run into the held 2 on the following save.
        EXPECT_GT(next, held);
        EXPECT_EQ(value("SELECT count(*) FROM dara").toInt(), 2);
    }
    other.close();
    other = {};
    QSqlDatabase::removeDatabase(QStringLiteral("second_income_numbers"));
}

TEST_F(IncomeEntryTest, AReadOnlyYearWritesNothing)
{
    const int number = IncomeEntry::save(mainConnection(), entry(kServiceIncome, 100)).number;
    const QString before = everything();
    session().FiscalYearReadOnly = true;
    // In a read-only year both calls report success and do nothing, so `ok()` alone does not prove
    // that something was written; the snapshot does.
    EXPECT_TRUE(IncomeEntry::save(mainConnection(), entry(kServiceIncome, 100)).ok());
    EXPECT_TRUE(IncomeEntry::remove(mainConnection(), number).ok());
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(everything(), before);
}

TEST_F(IncomeEntryTest, APersonsCreditIsCheckedAgainOnHisLockedRow)
{
    // A cash limit of 1,500 and no total limit.
    ASSERT_TRUE(add(PersonDetail{.idmaster = kPayerPerson, .va = 4, .tabaghehbandiid = 0, .comment = "", .darfn = 1500, .darfm = 0}));
    // Builds an entry that carries its own credit request for the same amount, so that the save
    // can repeat the check itself.
    const auto charged = [&](int amount) {
        IncomeEntry::Entry e = entry(kRepairIncome, amount, kPayerPerson);
        e.credit = CreditCheck::Request{.person = QString::number(kPayerPerson), .document = "0", .cash = Money::fromWhole(amount),
                                        .detail2 = "0", .nature = 0, .today = "1403/02/10"};
        return e;
    };
    ASSERT_TRUE(IncomeEntry::save(mainConnection(), charged(700)).ok());
    // The window's check passes for 400 more; then another workstation charges him 500.
    QSqlDatabase db = mainConnection();
    // At this point 700 + 400 = 1,100 is below the limit of 1,500, so the check made ahead of the
    // save allows it.
    ASSERT_TRUE(CreditCheck::check(db, *charged(400).credit).allowed);
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_income_credit"));
    ASSERT_TRUE(other.open());
    {
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + value("SELECT current_setting('search_path')").toString()));
        // Brings the person's charges to 700 + 500 = 1,200. With 400 more they would be 1,600,
        // over the limit.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, date1, bed, bes) VALUES (%1, 'm', 'f', 77, '1403/02/10', 500, 0)")
                               .arg(kPayerPerson)));
    }
    other.close();
    other = {};
    QSqlDatabase::removeDatabase(QStringLiteral("second_income_credit"));
    const QString before = everything();
    // The same request that was allowed a moment ago is refused, because the save checks it
    // against the charges as they stand now.
    const IncomeEntry::SaveResult refused = IncomeEntry::save(mainConnection(), charged(400));
    ASSERT_TRUE(refused.refused.has_value());
    EXPECT_EQ(refused.refused->text, CreditCheck::refusalText());
    // Neither the refused entry nor a line of it was stored; the snapshot was taken after the
    // other workstation's charge, so that one is included.
    EXPECT_EQ(everything(), before);
    // A cash entry asks nothing of a person's credit.
    EXPECT_TRUE(IncomeEntry::save(mainConnection(), entry(kRepairIncome, 400)).ok());
}
