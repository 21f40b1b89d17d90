// Bank accounts on the database: the save's checks in order, the opening rows, audit events, the
// detail account and its link, and the delete with its refusals, each in one transaction.
#include "TreasuryFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {
// Checks BankStore without a window: check names the first fault of an entry, save writes the bank
// with its opening rows, detail account, link and events, deleteRefusal gives the reason against a
// delete, and remove carries it out. The tests follow one bank through these calls and read the
// tables back with SQL. openingRows builds the count used for the opening balance, which is a pair
// of ledger rows: a debit on the bank's own code and a credit on account -3 that carries the
// bank's code in n_sanad. The count is therefore 2 with an opening balance and 0 without one.
QString openingRows(int bank)
{
    return QStringLiteral("SELECT count(*) FROM hesab1.kol WHERE va = 'a' AND ((noa = 'd' AND codkol = %1) "
                          "OR (noa = 'c' AND codkol = -3 AND n_sanad = %1))").arg(bank);
}
}

class BankStoreTest : public TreasuryTest {};

TEST_F(BankStoreTest, OpeningRowsFollowTheOpeningBalanceWithTheirEvents)
{
    BankEntry e = bankEntry();
    const int code = saveBank(e);
    // A zero opening balance writes no ledger rows, only event 84 for the new bank.
    EXPECT_EQ(count(openingRows(code)), 0);
    EXPECT_EQ(events(84), 1);

    // With a code the entry changes the existing bank; with code 0 it would be a new one.
    e.code = code;
    e.mog_f = Money::fromWhole(2500000);
    // The second argument is the opening balance before the change. Going from 0 to 2,500,000
    // writes both rows, with the same amount in bed on one and in bes on the other.
    saveBank(e, Money{});
    EXPECT_EQ(count(openingRows(code)), 2);
    EXPECT_EQ(text(QStringLiteral("SELECT date1 || '|' || bed::text FROM hesab1.kol WHERE noa = 'd' AND va = 'a' AND codkol = %1").arg(code)),
              "1403/01/05|2500000.0000");
    // The credit row has a caption with a leading space in date1 where the debit row has a real
    // date, so date1 cannot be read as a date on every ledger row.
    EXPECT_EQ(text(QStringLiteral("SELECT date1 || '|' || bes::text || '|' || sharh FROM hesab1.kol WHERE noa = 'c' AND codkol = -3 "
                                  "AND n_sanad = %1").arg(code)),
              " اول دوره|2500000.0000|موجودي اول دوره");
    EXPECT_EQ(events(85), 1);
    EXPECT_EQ(events(314), 1);

    e.sharh = QStringLiteral("حساب اصلی");
    // Old and new balance are equal here, so the edit adds a second event 85 but no second 314.
    saveBank(e, e.mog_f);
    EXPECT_EQ(events(85), 2);
    EXPECT_EQ(events(314), 1) << "only the opening balance writes 314";

    // Back to zero takes both rows away instead of leaving them with a zero amount.
    e.mog_f = Money{};
    saveBank(e, Money::fromWhole(2500000));
    EXPECT_EQ(count(openingRows(code)), 0);
}

TEST_F(BankStoreTest, ChecksRunInOrder)
{
    // Holds number 555, which the case of the four equal values below runs into.
    const int other = saveBank(bankEntry(QStringLiteral("555")));
    struct Case {
        const char *what;
        std::function<void(BankEntry &)> change;
        const char *message;
        const char *field;
    };
    // Several cases break two rules at once, and the message shows which is checked first: name
    // before branch, branch before holder, holder before account number, repeated values before
    // detail group. A branch of two spaces counts as empty.
    const QList<Case> cases{
        {"no name", [](BankEntry &e) { e.name.clear(); e.shobe.clear(); }, "نام بانك وارد نشده است", "name"},
        {"no branch", [](BankEntry &e) { e.shobe = "  "; e.n_sa.clear(); }, "نام شعبه وارد نشده است", "shobe"},
        {"no subsidiary", [](BankEntry &e) { e.moeNumber = "0"; }, "حساب معين وارد نشده است", "moe"},
        {"no holder", [](BankEntry &e) { e.n_sa.clear(); e.num_h.clear(); }, "نام صاحب حساب وارد نشده است", "n_sa"},
        {"no account number", [](BankEntry &e) { e.num_h.clear(); }, "شماره حساب وارد نشده است", "num_h"},
        {"same four values", [](BankEntry &e) { e.num_h = "555"; e.detailGroup = 0; }, "کاربر گرامي بانک با اين اطلاعات موجود ميباشد", "name"},
        {"no detail group", [](BankEntry &e) { e.detailGroup = 0; }, "کاربر گرامي گروه تفصيلي را وارد کنيد", "detailGroup"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BankEntry e = bankEntry();
        c.change(e);
        const auto r = BankStore::check(mainConnection(), e);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->message, QString::fromUtf8(c.message));
        EXPECT_EQ(r->field, QString::fromUtf8(c.field));
    }
    BankEntry same = bankEntry(QStringLiteral("555"));
    // With its own code the entry is compared with other banks only, so an edit that keeps the
    // four values passes.
    same.code = other;
    EXPECT_FALSE(BankStore::check(mainConnection(), same).has_value()) << "the bank's own values are accepted";
    // The account kind is one of the compared values: with a different kind, even a new bank with
    // code 0 may repeat number 555.
    same.noehesab = QStringLiteral("كوتاه مدت");
    same.code = 0;
    EXPECT_FALSE(BankStore::check(mainConnection(), same).has_value()) << "another account kind is another account";
}

TEST_F(BankStoreTest, DetailAccountAndSubsidiaryLink)
{
    const BankSaved s = BankStore::save(mainConnection(), bankEntry(), {});
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.KodEdit, 1);
    // The detail account points back at its bank through va 2 and cota. Its caption is the name
    // followed by the account number, and 3 is the entry's detail group.
    EXPECT_EQ(text(QStringLiteral("SELECT va || '|' || cota || '|' || sharh || '|' || codgtaf FROM hesab1.taf WHERE code = %1").arg(s.codtaf)),
              QStringLiteral("2|%1|ملت 1001|3").arg(s.code));
    EXPECT_EQ(s.StrEdit, QStringLiteral("%1_ملت 1001").arg(s.code));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.rtion_gtaf_moe WHERE id_moin = 71 AND id_gtaf = 3")), 1);

    // A failed link is told, and the save stays.
    db_.exec(QStringLiteral("ALTER TABLE hesab1.rtion_gtaf_moe RENAME TO rtion_gone"));
    BankEntry e = bankEntry(QStringLiteral("2002"));
    const BankSaved linked = BankStore::save(mainConnection(), e, {});
    EXPECT_TRUE(linked.ok);
    EXPECT_EQ(linked.notices, QStringList{"ثبت رابطه بين دفتر معين و تفصيلي ثبت نشد "});
    // PostgreSQL takes no more statements in a transaction after an error until it is rolled back,
    // so this row shows that the failed link did not drag the bank and its detail account down
    // with it.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.bank WHERE num_h = '2002' AND codtaf > 0")), 1);
}

TEST_F(BankStoreTest, DeleteRemovesOpeningRowsAndReusesTheLargestCode)
{
    BankEntry e = bankEntry();
    e.mog_f = Money::fromWhole(1000);
    const int first = saveBank(e);
    const int second = saveBank(bankEntry(QStringLiteral("2")));
    ASSERT_EQ(second, first + 1);

    // The opening balance of 1000 does not count as movement for a bank, so the delete is allowed
    // and takes the opening rows along.
    EXPECT_FALSE(BankStore::deleteRefusal(mainConnection(), first).has_value());
    ASSERT_TRUE(BankStore::remove(mainConnection(), first).ok);
    EXPECT_EQ(count(openingRows(first)), 0);
    EXPECT_EQ(events(86), 1);

    // Ledger rows by hand, exactly the columns the case sets.
    db_.exec(QStringLiteral("INSERT INTO hesab1.kol (codkol, noa, va, n_sanad, cod_n, bed, bes) VALUES (%1, 'd', 'i', 4, 0, 50, 0)").arg(second));
    const auto refusal = BankStore::deleteRefusal(mainConnection(), second);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, "اين بانک داراي گردش مي باشد و شما نمي توانيد آن را حذف کنيد");

    // The hand-made posting has to go first, as it is what the refusal above was about.
    db_.exec(QStringLiteral("DELETE FROM hesab1.kol WHERE codkol = %1").arg(second));
    ASSERT_TRUE(BankStore::remove(mainConnection(), second).ok);
    // With both banks gone the numbering falls back: if they had codes 1 and 2, the next bank gets
    // 1, not 3.
    EXPECT_EQ(saveBank(bankEntry(QStringLiteral("3"))), first) << "the counter went back to the largest code";
}

TEST_F(BankStoreTest, DeleteRefusalsInOrder)
{
    // The obstacles are added from the last one checked to the first and none is removed, so each
    // new answer proves that its check comes before the earlier ones.
    const int code = saveBank(bankEntry());
    // The cheque rows by hand, in the state the case starts from.
    db_.exec(QStringLiteral("INSERT INTO hesab1.chekband (bankcode) VALUES (%1)").arg(code));
    EXPECT_EQ(BankStore::deleteRefusal(mainConnection(), code)->message,
              "کاربر گرامي اين بانک داراي دسته چک ميباشد و شما نمي توانيد آن را حذف کنيد");
    // The cheque rows by hand, in the state the case starts from.
    run(QStringLiteral("INSERT INTO hesab1.chek_p (code) VALUES (9)"));
    // va 'P' marks the payable cheque, and cod_n 9 matches the chek_p row just added. The cheque
    // book is still there, but this reason now wins.
    db_.exec(QStringLiteral("INSERT INTO hesab1.kol (codkol, noa, va, n_sanad, cod_n, bed, bes) VALUES (%1, 'd', 'P', 0, 9, 0, 10)").arg(code));
    EXPECT_EQ(BankStore::deleteRefusal(mainConnection(), code)->message,
              "اين بانک داراي چک پرداختي مي باشد و شما نمي توانيد آن را حذف کنيد");
    // A voucher number on the bank is found before the other two, and the refusal carries it as
    // text.
    db_.exec(QStringLiteral("UPDATE hesab1.bank SET numsanad = 12 WHERE code = %1").arg(code));
    EXPECT_EQ(BankStore::deleteRefusal(mainConnection(), code)->voucher, "12");
}

TEST_F(BankStoreTest, DetailAccountWithVoucherLinesIsDetachedAndTheNextBankGetsItsOwn)
{
    const BankSaved s = BankStore::save(mainConnection(), bankEntry(), {});
    ASSERT_TRUE(s.ok);
    // A single debit line of 100 cannot balance, hence Balance::Unchecked.
    ASSERT_GT(voucher(QStringLiteral("1403/01/10"), {VoucherLine{.cod = s.codtaf, .bed = "100"}}, QStringLiteral("a"), Balance::Unchecked), 0);

    // A group change would leave the voucher lines on nothing: refused.
    BankEntry moved = bankEntry();
    moved.code = s.code;
    moved.detailGroup = 4;
    const auto refusal = BankStore::check(mainConnection(), moved);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->message, BankStore::groupChangeMessage());

    const BankRemoved r = BankStore::remove(mainConnection(), s.code);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.notice, "تفصيلي مربوط به اين کد داراي گردش حسابداري مي باشد ،لذا کدينگ حسابداري مربوطه حذف نشد!");
    // count() returns the selected value here, so 0 is the content of va and not a number of rows.
    // The count further down shows that the row itself is still there.
    EXPECT_EQ(count(QStringLiteral("SELECT va FROM hesab1.taf WHERE code = %1").arg(s.codtaf)), 0) << "detached";

    const BankSaved next = BankStore::save(mainConnection(), bankEntry(QStringLiteral("77")), {});
    ASSERT_TRUE(next.ok);
    // The new bank gets the deleted bank's code, so cota alone would also match the old detail
    // account. Only the cleared va keeps the two apart, which is why codtaf must differ.
    EXPECT_EQ(next.code, s.code);
    EXPECT_NE(next.codtaf, s.codtaf);
    // A later group change of the new bank leaves the old account and its voucher lines alone.
    BankEntry regroup = bankEntry(QStringLiteral("77"));
    regroup.code = next.code;
    regroup.detailGroup = 4;
    ASSERT_TRUE(BankStore::save(mainConnection(), regroup, {}).ok);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.taf WHERE code = %1").arg(s.codtaf)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM hesab1.taf WHERE va = 2 AND cota = %1").arg(next.code)), 1);
}
