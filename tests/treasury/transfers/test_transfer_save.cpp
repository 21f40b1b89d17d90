// The transfer voucher's save and delete: its record, its lines by side kinds, the income row,
// the bank fee, currency lines, the amount's rounding, the descriptions, the balances of the
// persons an edit touches, re-saving, a delete that leaves another document of the same number,
// a failure that leaves every table, and two workstations saving at once.
#include "TransferFixture.h"
#include "support/OtherWorkstation.h"
#include "core/db/Balances.h"
#include "core/db/Connections.h"
#include "support/Builders.h"
#include "support/HeldWork.h"
#include "treasury/transfers/TransferStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;
using TransferStore::Transfer;

namespace {

// Saves and removes vouchers through TransferStore and reads back what reached the tables, mostly
// as strings. Here record gives the havale row, lines the ledger lines in kol and fee the bank fee
// with its lines. A Transfer without a number is saved as new, and putting the returned number
// into it makes the next save an edit, which is how the edit tests are built. The later tests call
// the store directly to reach its question callback, to see a failure, or to use a second
// connection.
const QString kDate = QStringLiteral("1403/04/01");

}

class TransferSaveTest : public TransferTest {};

// Saves one voucher for each pair of side kinds and compares its record and both ledger lines in
// full. The payer's line comes first and is credited, the receiver's comes second and is debited.
// Each names the other side, with "to" in the payer's text and "from" in the receiver's.
TEST_F(TransferSaveTest, SidePairsAsStoredAndPosted)
{
    struct Case {
        const char *name;
        TransferStore::Side payer, receiver;
        QString sharh;
        QString record;
        QStringList lines;   // {n} is the voucher's number
    };
    // In the record a bank is its negative code and a cash box is -55, while persons and expenses
    // keep their plain codes. In the ledger lines the bank's code is positive, and the other
    // side's -55 is written as 55.
    const QString b3 = QString::number(bank3), b5 = QString::number(bank5);
    const QString bankName = QStringLiteral("ملت مرکزی ش حساب ");
    const Case cases[] = {
        {"cash box to cash box", cash(kBox2), cash(kBox3), "جابجایی", "-55 -55 301 302 1000.0000 null null null",
         {"s -55 55 301 0.0000/1000.0000 -/- | حواله({n}) به  صندوق صندوق سوم - جابجایی",
          "s -55 55 302 1000.0000/0.0000 -/- | حواله({n}) از  صندوق صندوق دوم - جابجایی"}},
        {"bank to bank", bank(bank3), bank(bank5), "", QStringLiteral("-%1 -%2 0 0 1000.0000 null null null").arg(b3, b5),
         {QStringLiteral("d %1 %2 0 0.0000/1000.0000 -/- | حواله({n}) به %3").arg(b3, b5, bankName + "1005"),
          QStringLiteral("d %1 %2 0 1000.0000/0.0000 -/- | حواله({n}) از %3").arg(b5, b3, bankName + "1003")}},
        {"person to the default cash box", {.kind = TransferStore::Person, .code = 12, .detail = 0, .moein = 0}, cash(0), "",
         "12 -55 0 0 1000.0000 null null null",
         {"m 12 55 0 0.0000/1000.0000 -/- | حواله({n}) به  صندوق صندوق", "s -55 12 0 1000.0000/0.0000 -/- | حواله({n}) از نام شخص12"}},
        {"cash box to an expense", cash(kBox2), account(kExpense), "کرایه", "-55 4 301 0 1000.0000 null null null",
         {"s -55 4 301 0.0000/1000.0000 -/- | حواله({n}) به هزينه - کرایه", "h 4 55 0 1000.0000/0.0000 -/- | حواله({n}) از  صندوق صندوق دوم - کرایه"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = save({.date1 = kDate, .payer = c.payer, .receiver = c.receiver, .sharh = c.sharh, .amount = Money::fromWhole(1000)}).number;
        ASSERT_GT(n, 0);
        EXPECT_EQ(record(n), c.record);
        // The expected texts hold a mark where the voucher's number goes, since the number is
        // known only after the save.
        QStringList expected = c.lines;
        for (QString &l : expected)
            l.replace(QStringLiteral("{n}"), QString::number(n));
        EXPECT_EQ(lines(n), expected);
        EXPECT_EQ(fee(n), QString());
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.event WHERE eventcode = 14 AND numsanad = %1").arg(n)), 1);
    }
}

// Where a voucher comes from decides the record's source columns and whether it is audited: the
// list's own saves (0, and 3 its re-save) write event 14 (new) or 15 (edit); an invoice's (1
// sales, 2 purchase) carries the invoice and writes none. A contract is kept, a blank one leaves
// the stored one; the creator is written on a new voucher only.
TEST_F(TransferSaveTest, TheRecordsSourceContractCreatorAndAuditRow)
{
    struct Case {
        const char *name;
        int showTest;
        QString contract;
        QString stored;   // va n_sanad numcontract usercode
        int events;       // of the voucher's own code, 14 or 15
    };
    const Case cases[] = {
        {"the list's new voucher", 0, "", "null null null 7", 1},
        {"with a contract", 0, "44", "null null 44 7", 1},
        {"a sales invoice's", 1, "", "f 25 null 7", 0},
        {"a purchase invoice's with a contract", 2, "45", "k 25 45 7", 0},
        {"the list's re-save", 3, "", "null null null 7", 1},
    };
    const QString stored = QStringLiteral("SELECT concat_ws(' ', COALESCE(va, 'null'), COALESCE(n_sanad::text, 'null'), "
                                          "COALESCE(numcontract::text, 'null'), usercode) FROM havale WHERE code = %1");
    const QString events = QStringLiteral("SELECT count(*) FROM hesab1.event WHERE eventcode = %1 AND numsanad = %2");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The invoice number 25 is given in all the cases, yet it is stored only for sources 1 and
        // 2. The other cases expect null there, which shows that the source and not the presence
        // of a number decides.
        Transfer t{.date1 = kDate, .payer = person(12), .receiver = cash(kBox2), .amount = Money::fromWhole(500), .contract = c.contract,
                   .showTest = c.showTest, .invoice = 25, .userCode = 7};
        const TransferStore::SaveResult made = save(t);
        ASSERT_TRUE(made.ok()) << made.error.toStdString();
        EXPECT_EQ(text(stored.arg(made.number)), c.stored);
        // The source 3 case also counts one event 14, because the voucher has no number yet and is
        // therefore new, whatever its source says.
        EXPECT_EQ(count(events.arg(14).arg(made.number)), c.events);
        // Edited with another creator and no contract: both stay as stored.
        t.number = made.number, t.userCode = 9, t.contract.clear();
        // The number is now set, so this save is an edit. It writes event 15 for the list's own
        // sources and none for the invoice ones, just as the first save did with event 14.
        ASSERT_TRUE(save(t).ok());
        EXPECT_EQ(text(stored.arg(made.number)), c.stored);
        EXPECT_EQ(count(events.arg(15).arg(made.number)), c.events);
    }
}

// Compares the bank's stored balance with the one read before the first save. The difference is
// worked out in SQL on the stored numbers, so no rounding on the way through C++ can blur it.
TEST_F(TransferSaveTest, ABankPayersFeeIsWrittenAndRemovedWithIt)
{
    const QString before = text(QStringLiteral("SELECT mog_n::text FROM bank WHERE code = %1").arg(bank3));
    Transfer t{.date1 = kDate, .payer = bank(bank3), .receiver = bank(bank5), .amount = Money::fromWhole(200000),
               .fee = Money::fromWhole(15000)};
    t.number = save(t).number;
    const int n = *t.number;
    const int feeCode = count(QStringLiteral("SELECT code FROM karmoz WHERE va = '8' AND n_sanad = %1").arg(n));
    // The fee is a document of its own with its own number, feeCode, tied to the voucher by va 8
    // and n_sanad. Its two lines debit expense -3 and credit the paying bank.
    EXPECT_EQ(fee(n), QStringLiteral("15000.0000 %1 8 | -3 h 15000.0000/0.0000 %2 %2 برگه كارمزد بانك شماره سند%3 طبق سند حواله حسابداری%2 | "
                                     "%1 d 0.0000/15000.0000 %2 %2 برگه كارمزد بانك شماره سند%3 طبق حواله حسابداری%2")
                          .arg(bank3)
                          .arg(n)
                          .arg(feeCode));
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM karmoz WHERE code = %1").arg(feeCode)),
              QStringLiteral(" کارمزد بانکي طبق حواله حسابداری %1").arg(n));
    // The bank gives the transfer and the fee: 200,000 + 15,000 = 215,000. After the fee is taken
    // out below, the difference falls back to 200,000.
    EXPECT_EQ(text(QStringLiteral("SELECT (%1 - mog_n)::text FROM bank WHERE code = %2").arg(before).arg(bank3)), QStringLiteral("215000.0000"));
    // Saved again with no fee: the fee row and its lines go, nothing new is written.
    t.fee = Money();
    save(t);
    EXPECT_EQ(fee(n), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = 'j'")), 0);
    // The voucher's own two lines stay when the fee goes.
    EXPECT_EQ(lines(n).size(), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT (%1 - mog_n)::text FROM bank WHERE code = %2").arg(before).arg(bank3)), QStringLiteral("200000.0000"));
}

// An income payer needs a row in dara besides the ledger lines. The test follows that row through
// a changed amount and then through a change of payer.
TEST_F(TransferSaveTest, AnIncomePayerKeepsItsIncomeRowUntilThePayerChanges)
{
    Transfer t{.date1 = kDate, .payer = account(kIncome), .receiver = person(12), .amount = Money::fromWhole(70000)};
    t.number = save(t).number;
    const int n = *t.number;
    const int dara = count(QStringLiteral("SELECT code FROM dara WHERE type = 'h' AND n_sanad = %1").arg(n));
    ASSERT_GT(dara, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws(' ', date1, sharh, hasel, mab::text, va) FROM dara WHERE code = %1").arg(dara)),
              QStringLiteral("1403/04/01 حواله حسابداري(%1) 3 70000.0000 -1").arg(n));
    // The income line points to the dara row by its code, both in its column and in its text. The
    // receiver's line carries the voucher's number instead, so the two numbers must not be
    // swapped.
    EXPECT_EQ(lines(n), (QStringList{QStringLiteral("e 3 %1 null 0.0000/70000.0000 -/- | حواله حسابداري(درآمد%1) ").arg(dara),
                                     QStringLiteral("m 12 3 0 70000.0000/0.0000 -/- | حواله(%1) از درآمد").arg(n)}));
    // Saved again: the same income row, edited in place.
    t.amount = Money::fromWhole(80000);
    save(t);
    // Gathers all rows of the type into one string, so a second income row made by the edit would
    // show up beside the first.
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(code || ' ' || mab::text, ',') FROM dara WHERE type = 'h'")),
              QStringLiteral("%1 80000.0000").arg(dara));
    // Paid from a cash box instead: the income row goes.
    t.payer = cash(kBox2);
    save(t);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dara WHERE type = 'h'")), 0);
    EXPECT_EQ(lines(n).first(), QStringLiteral("s -55 12 301 0.0000/80000.0000 -/- | حواله(%1) به نام شخص12").arg(n));
}

// Gives counts and rates as pairs and expects a ledger line per currency on each side, with the
// same amounts as credit for the payer and debit for the receiver.
TEST_F(TransferSaveTest, CurrenciesMakeOneLinePerCurrencyOnEachSide)
{
    struct Case {
        const char *name;
        QList<std::pair<QString, QString>> counts;
        Money amount;
        QString mab;
        QStringList personLines;
    };
    // In the second case 3 x 10.5 is 31.5. The voucher's amount is rounded to a whole 32, while
    // the currency lines keep 31.5, so the record and the sum of its lines differ by the rounding.
    const Case cases[] = {
        {"two currencies", {{"10", "500000"}, {"20", "300000"}}, Money::fromWhole(11000000), "11000000.0000",
         {"5000000.0000 10", "6000000.0000 20"}},
        {"31.5 saved as 32", {{"3", "10.5"}}, *Money::parse(u"31.5"), "32.0000", {"31.5000 3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        currencies(c.counts);
        const int n = save({.date1 = kDate, .payer = person(12), .receiver = cash(kBox2), .amount = c.amount, .currency = true}).number;
        EXPECT_EQ(record(n), QStringLiteral("12 -55 0 301 %1 null null null").arg(c.mab));
        // Ordered by num_kol, the order of writing, so the lines must follow the order in which
        // the currencies were given.
        const QStringList credits = QString(text(QStringLiteral(
            "SELECT string_agg(bes::text || ' ' || besarz, ',' ORDER BY num_kol) FROM kol WHERE va = '8' AND n_sanad = %1 AND noa = 'm'")
            .arg(n))).split(QLatin1Char(','));
        EXPECT_EQ(credits, c.personLines);
        const QStringList debits = QString(text(QStringLiteral(
            "SELECT string_agg(bed::text || ' ' || bedarz, ',' ORDER BY num_kol) FROM kol WHERE va = '8' AND n_sanad = %1 AND noa = 's'")
            .arg(n))).split(QLatin1Char(','));
        EXPECT_EQ(debits, c.personLines);
    }
    // A bank side never carries currency, whatever the box said.
    currencies({{"10", "500000"}});
    // Currency is asked for here, but the receiver is a bank: two plain lines are expected and
    // none with a currency code.
    const int n = save({.date1 = kDate, .payer = person(12), .receiver = bank(bank3), .amount = Money::fromWhole(900), .currency = true}).number;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = '8' AND n_sanad = %1 AND codearz IS NOT NULL").arg(n)), 0);
    EXPECT_EQ(lines(n).size(), 2);
}

// Person 12 is on the voucher before the edit and not after it. His balance has to be worked out
// again as well, or he would keep the 5,000 of a voucher that no longer names him.
TEST_F(TransferSaveTest, AnEditRecomputesThePersonsItTouched)
{
    Transfer t{.date1 = kDate, .payer = person(12), .receiver = person(20), .amount = Money::fromWhole(5000)};
    t.number = save(t).number;
    EXPECT_EQ(personBalance(12), QStringLiteral("5000.0000 بستانكار"));
    EXPECT_EQ(personBalance(20), QStringLiteral("5000.0000 بدهكار"));
    t.payer = person(15);
    t.amount = Money::fromWhole(7000);
    save(t);
    EXPECT_EQ(personBalance(12), QStringLiteral("0.0000 بي حساب"));
    EXPECT_EQ(personBalance(15), QStringLiteral("7000.0000 بستانكار"));
    EXPECT_EQ(personBalance(20), QStringLiteral("7000.0000 بدهكار"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.event WHERE eventcode = 15 AND numsanad = %1").arg(*t.number)), 1);
}

// Saves three kinds of voucher twice without a change and compares lines and record. These kinds
// differ in what they write besides the two main lines: nothing, a bank fee, or an income row.
TEST_F(TransferSaveTest, ReSavingLeavesTheSameRows)
{
    const struct {
        const char *name;
        Transfer t;
    } cases[] = {
        {"cash box to person", {.date1 = kDate, .payer = cash(kBox3), .receiver = person(12), .sharh = "نقد", .amount = Money::fromWhole(400)}},
        {"bank with fee", {.date1 = kDate, .payer = bank(bank3), .receiver = cash(0), .amount = Money::fromWhole(400), .fee = Money::fromWhole(5)}},
        {"income", {.date1 = kDate, .payer = account(kIncome), .receiver = person(15), .amount = Money::fromWhole(400)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Transfer t = c.t;
        t.number = save(t).number;
        const QStringList first = lines(*t.number);
        const QString firstRecord = record(*t.number), firstFee = fee(*t.number);
        // Source 3 is the list's re-save, so the second pass takes the same way as that command.
        t.showTest = 3;
        save(t);
        // Document numbers after the word for document are cut from both texts, so a number that
        // changed on re-saving does not count as a difference.
        EXPECT_EQ(lines(*t.number).join('\n').remove(QRegularExpression(QStringLiteral("سند\\d+"))),
                  first.join('\n').remove(QRegularExpression(QStringLiteral("سند\\d+"))));
        EXPECT_EQ(record(*t.number), firstRecord);
        // Only the presence of the fee is compared, because its text contains the fee's own
        // number, and a re-save may give it a new one.
        EXPECT_EQ(fee(*t.number).isEmpty(), firstFee.isEmpty());
    }
}

// Deletes a bank voucher with a fee and an income voucher, and checks that foreign lines with the
// same number survive. Document numbers are unique only together with va, so a delete that went by
// n_sanad alone would take those lines too.
TEST_F(TransferSaveTest, DeleteRemovesExactlyWhatTheSaveWrote)
{
    const int n = save({.date1 = kDate, .payer = bank(bank3), .receiver = person(12), .amount = Money::fromWhole(3000),
                        .fee = Money::fromWhole(100)})
                      .number;
    const int income = save({.date1 = kDate, .payer = account(kIncome), .receiver = person(15), .amount = Money::fromWhole(800)}).number;
    // Another income document of the same number as the first voucher, with its own lines.
    run(QStringLiteral("INSERT INTO kol (va, n_sanad, noa, codkol, bes) VALUES ('e', %1, 'e', 3, 10), ('e', %1, 'h', 4, 10)").arg(n));
    // Counted after the foreign lines were added and with the voucher (8) and fee (j) lines left
    // out, so the count must be the same once both vouchers are gone.
    const int others = count(QStringLiteral("SELECT count(*) FROM kol WHERE va <> '8' AND va <> 'j'"));
    for (const int voucher : {income, n}) {
        const TransferStore::SaveResult gone = TransferStore::remove(mainConnection(), voucher);
        ASSERT_TRUE(gone.ok()) << gone.error.toStdString();
        EXPECT_EQ(lines(voucher), QStringList());
        EXPECT_EQ(fee(voucher), QString());
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM havale WHERE code = %1").arg(voucher)), 0);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dara WHERE type = 'h'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va <> '8' AND va <> 'j'")), others);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM karmoz")), 0);
    EXPECT_EQ(events(16), 2);
    // The numbering moved back: the next voucher takes the first number again.
    EXPECT_EQ(save({.date1 = kDate, .payer = person(12), .receiver = person(15), .amount = Money::fromWhole(1)}).number, n);
    // A voucher in an accounting voucher is neither edited nor deleted.
    run(QStringLiteral("UPDATE havale SET numsanad = 44 WHERE code = %1").arg(n));
    const auto refused = TransferStore::remove(mainConnection(), n);
    // A refusal is a result of its own, with its text, and is kept apart from a database error.
    // The test stops here if it is missing, because the text is read through it next.
    ASSERT_TRUE(refused.refused);
    EXPECT_EQ(refused.refused->text,
              QStringLiteral("اين حواله داراي سند حسابداري به شماره 44 مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM havale WHERE code = %1").arg(n)), 1);
}

// A trigger makes the audit row fail, so the edit and the delete both break off after their work
// has begun. A snapshot of four tables must read the same before and after each.
TEST_F(TransferSaveTest, AFailureBeforeTheCommitLeavesEveryTable)
{
    Transfer t{.date1 = kDate, .payer = bank(bank3), .receiver = person(12), .amount = Money::fromWhole(3000), .fee = Money::fromWhole(10)};
    t.number = save(t).number;
    // In SQL a NULL makes the whole joined text NULL, and string_agg gives NULL for an empty
    // table. The first voucher has a bank payer and a fee so that all four parts have rows and the
    // comparison means something.
    const auto snapshot = [this] {
        return text(QStringLiteral("SELECT (SELECT string_agg(concat_ws(' ', va, n_sanad, noa, codkol, bed, bes, sharh), ',' ORDER BY num_kol) FROM kol) "
                                   "|| (SELECT string_agg(concat_ws(' ', code, codp, codd, mab), ',') FROM havale) "
                                   "|| (SELECT string_agg(concat_ws(' ', code, mab, codbank), ',') FROM karmoz) "
                                   "|| (SELECT string_agg(concat_ws(' ', code, mog_n), ',' ORDER BY code) FROM bank)"));
    };
    const QString before = snapshot();
    run(QStringLiteral("CREATE FUNCTION refuse_event() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$"));
    run(QStringLiteral("CREATE TRIGGER refuse_15 BEFORE INSERT ON hesab1.event FOR EACH ROW WHEN (NEW.eventcode IN (15, 16)) "
                       "EXECUTE FUNCTION refuse_event()"));
    // Changing the payer from a bank to a person would rewrite the lines, drop the fee and move
    // the bank's balance, so a partial write would show in the snapshot.
    t.payer = person(20);
    t.amount = Money::fromWhole(9000);
    const TransferStore::SaveResult failed = TransferStore::save(mainConnection(), t);
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(snapshot(), before);
    // The delete writes event 16, which the trigger refuses as well.
    EXPECT_FALSE(TransferStore::remove(mainConnection(), *t.number).ok());
    EXPECT_EQ(snapshot(), before);
}

// Pays an amount far above the balance from a bank and from a cash box. The callback records the
// question and answers no, which must end as declined with nothing stored, and each payer must
// raise exactly its own question.
TEST_F(TransferSaveTest, BalanceQuestionsAndTheirNo)
{
    const TransferStore::Side payers[] = {bank(bank3), cash(kBox2)};
    for (const auto &payer : payers) {
        SCOPED_TRACE(payer.kind);
        QStringList asked;
        const TransferStore::SaveResult r = TransferStore::save(
            mainConnection(), {.date1 = kDate, .payer = payer, .receiver = person(12), .amount = Money::fromWhole(900000000)},
            [&asked](const QString &q) {
                asked << q;
                return false;
            });
        EXPECT_TRUE(r.declined);
        EXPECT_EQ(asked, QStringList{payer.kind == TransferStore::Bank ? QStringLiteral("موجودی بانک منفی می شود. آیا تمایل به ادامه دارید؟")
                                                                     : QStringLiteral("موجودی صندوق منفی می شود. آیا تمایل به ادامه دارید؟")});
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM havale")), 0);
        // Without the warnings (the user's flag 1342) nothing is asked.
        const auto quiet = TransferStore::save(mainConnection(), {.date1 = kDate, .payer = payer, .receiver = person(12),
                                                                  .amount = Money::fromWhole(1), .warnBalances = false});
        EXPECT_TRUE(quiet.ok());
        // Clears the vouchers so that the next payer again starts with an empty havale table.
        run(QStringLiteral("DELETE FROM kol WHERE va = '8'; DELETE FROM havale"));
    }
}

// Uses the question callback as a gap in the middle of one save and runs a whole save on a second
// connection inside it. Both run on the same thread, so a lock held by the first while it asks
// would keep the second from finishing and the callback from returning.
TEST_F(TransferSaveTest, TwoWorkstationsSavingAtOnceGetTwoNumbers)
{
    OtherWorkstation other;
    int theirs = 0;
    const TransferStore::SaveResult mine = TransferStore::save(
        mainConnection(), {.date1 = kDate, .payer = cash(kBox2), .receiver = person(12), .amount = Money::fromWhole(900000000)},
        [&](const QString &) {
            // While this save's question is read, the other desk saves a voucher of its own.
            const auto r = TransferStore::save(other.db(), {.date1 = kDate, .payer = person(15), .receiver = person(20),
                                                            .amount = Money::fromWhole(5), .warnBalances = false});
            EXPECT_TRUE(r.ok()) << r.error.toStdString();
            theirs = r.number;
            return true;
        });
    ASSERT_TRUE(mine.ok()) << mine.error.toStdString();
    // Also shows that the callback ran: without the question, theirs would still be 0.
    EXPECT_GT(theirs, 0);
    EXPECT_NE(mine.number, theirs);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT n_sanad) FROM kol WHERE va = '8'")), 2);
}

// After each save it compares the stored balances with those left by a full recompute. A save that
// moves a balance by the wrong amount, or forgets one, differs from the recomputed figures at
// once.
TEST_F(TransferSaveTest, NewVouchersMoveTheStoredBalancesAsTheirRecomputeWould)
{
    // Makes sure that the fee's expense, the total of expenses and the single cash box have rows,
    // since a balance can only be moved on a row that exists. Existing rows are left alone.
    run(QStringLiteral("INSERT INTO hazen (code, sharh, mab) VALUES (-3, 'کارمزد بانک', 0), (0, 'کليه هزينه ها', 0) ON CONFLICT DO NOTHING"));
    run(QStringLiteral("INSERT INTO bank (code, name, mog_f, closeaccount) VALUES (0, 'صندوق', 0, 0) ON CONFLICT DO NOTHING"));
    QSqlDatabase db = mainConnection();
    // Brings the stored figures into line with the ledger first, so that a difference found later
    // comes from the vouchers saved here.
    ASSERT_TRUE(Balances::banks(db) && Balances::singleCashBox(db) && Balances::expenses(db));
    const QString stored = QStringLiteral(
        "SELECT (SELECT string_agg(code || ':' || mog_n::text, ' ' ORDER BY code) FROM bank) || ' | ' || "
        "(SELECT string_agg(code || ':' || mab::text, ' ' ORDER BY code) FROM hazen WHERE code IN (-3, 0))");
    const Transfer saved[] = {
        {.date1 = kDate, .payer = person(12), .receiver = cash({}), .amount = Money::fromWhole(700)},
        {.date1 = kDate, .payer = bank(bank3), .receiver = bank(bank5), .amount = Money::fromWhole(90000), .fee = Money::fromWhole(15000)},
        {.date1 = kDate, .payer = cash({}), .receiver = bank(bank3), .amount = Money::fromWhole(300)},
        {.date1 = kDate, .payer = cash(kBox2), .receiver = person(15), .amount = Money::fromWhole(40)},
        // A fee with a fraction: the expenses are recomputed whole, as the store rounds them.
        {.date1 = kDate, .payer = bank(bank5), .receiver = person(20), .amount = Money::fromWhole(1000), .fee = *Money::parse(u"12.5")},
    };
    for (const Transfer &t : saved) {
        ASSERT_TRUE(save(t).ok());
        // Read before the recompute on the next line, which overwrites what the save had stored.
        const QString moved = text(stored);
        ASSERT_TRUE(Balances::banks(db) && Balances::singleCashBox(db) && Balances::expenses(db));
        EXPECT_EQ(moved, text(stored)) << t.amount.toString().toStdString();
    }
    // The two fees are 15,000 and 12.5, together 15,012.5, which is stored as 15,013: the half
    // goes up.
    EXPECT_EQ(text(QStringLiteral("SELECT mab::text FROM hazen WHERE code = -3")), QStringLiteral("15013.0000"));
}

// Another workstation's new voucher adds its rows to the bank's stored balance inside its
// transaction while this one recomputes the banks: the recompute waits for it and counts its rows,
// so the stored balance still equals the sum after both.
TEST_F(TransferSaveTest, ABankRecomputeWaitingOnAnotherWorkstationsVoucherCountsIt)
{
    QSqlDatabase db = mainConnection();
    ASSERT_TRUE(Balances::banks(db));
    // A plain copy, so the callback that works on the other connection needs nothing from the
    // fixture.
    const int payer = bank3;
    HeldWork other(db_, [payer](QSqlDatabase &theirs, QString *error) {
        const TransferStore::SaveResult r = TransferStore::save(
            theirs, {.date1 = kDate, .payer = {.kind = TransferStore::Bank, .code = payer}, .receiver = {.kind = TransferStore::Person, .code = 12},
                     .amount = Money::fromWhole(4321), .warnBalances = false},
            [](const QString &) { return true; });
        if (!r.ok() && error)
            *error = r.error;
        return r.ok();
    });
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    // Called while the other voucher's work is ready but before finish, which is the overlap the
    // test is about.
    ASSERT_TRUE(Balances::banks(db));
    other.finish();
    const QString stored = QStringLiteral("SELECT string_agg(code || ':' || mog_n::text, ' ' ORDER BY code) FROM bank");
    // Kept before one more recompute, which now runs with nothing else going on and gives the
    // figure to compare with.
    const QString afterBoth = text(stored);
    ASSERT_TRUE(Balances::banks(db));
    EXPECT_EQ(afterBoth, text(stored));
    // Proves that the other voucher's line was really stored. Without it the two balances could
    // agree simply because nothing had been added.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va = '8' AND codkol = %1").arg(bank3)), 1);
}
