// The year-end closing on a small chart: each step's voucher from the balances the earlier steps
// left, the refusals that write nothing, step 4's tax, step 7's two passes, and the opening
// voucher of the next year taken from them in a second company schema.
#include "accounts/yearend/Bastan_Hesabha.h"
#include "accounts/yearend/Bastan_HesabhaForm.h"
#include "accounts/yearend/fsanad_eftetah.h"
#include "core/db/Globals.h"
#include "schema/CompanySchemas.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace kdtest;
using C = Tfrm_Bastan_Hesabha;

namespace closing_chart {

// Groups: temporary 9901; assets 9902 (type 1); liabilities 9903 (type 3); equity 9904 (type 5).
// Accounts (general id = subsidiary id, every subsidiary numbered 1 under its general).
enum : int {
    kCash = 8101, kBank = 8102, kPayables = 8201, kTaxReserve = 8202, kCapital = 8301, kSummary = 8302, kAccumulated = 8303,
    kReserve = 8304, kSales = 8401, kExpenses = 8402, kClosing = 8501, kStock = 8601, kCost = 8602, kPurchases = 8603,
};

}

namespace {

using namespace closing_chart;

// posted() writes starting balances straight into the tables, choose() and prepared() fill the
// window without its dialogs, and balance(), lines() and header() read back what a save wrote.
// Balances run over all vouchers, so each step works on what the earlier ones left.
class YearClosing : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM mo; DELETE FROM sa");
        sql("INSERT INTO g_hesab (id_ghesab, code_ghesab, nam_ghesab, va_ghesab, type) VALUES "
            "(9901, 91, 'موقت', 1, 0), (9902, 92, 'دارايي', 0, 1), (9903, 93, 'بدهي', 0, 3), (9904, 94, 'سرمايه', 0, 5)");
        // number becomes cod, the number users see and the one lines are sorted by; group decides
        // which step picks the account up. Step 3 lists sales and expenses from the temporary
        // group 9901, while step 7 lists accounts of the other three.
        const struct { int id; int number; int group; const char *name; } accounts[] = {
            {kCash, 11, 9902, "صندوق"}, {kBank, 12, 9902, "بانک"}, {kPayables, 21, 9903, "بستانکاران"},
            {kTaxReserve, 22, 9903, "ذخيره ماليات"}, {kCapital, 31, 9904, "سرمايه"}, {kSummary, 32, 9904, "خلاصه سود و زيان"},
            {kAccumulated, 33, 9904, "سود انباشته"}, {kReserve, 34, 9904, "اندوخته"}, {kSales, 41, 9901, "فروش"},
            {kExpenses, 42, 9901, "هزينه"}, {kClosing, 51, 9904, "تراز اختتاميه"}, {kStock, 61, 9902, "موجودي اول دوره"},
            {kCost, 62, 9901, "بهاي تمام شده"}, {kPurchases, 63, 9901, "خريد"},
        };
        for (const auto &a : accounts) {
            // The general account goes in before its subsidiary, whose coko refers to it.
            ASSERT_TRUE(add(Ko{.code = a.id, .cod = a.number, .name = QString::fromUtf8(a.name), .gko = a.group}));
            ASSERT_TRUE(add(Moe{.code = a.id, .coko = a.id, .como = 1, .sharh = QString::fromUtf8(a.name)}));
        }
        date = session().FiscalStartDate;
    }
    // The amounts of one call must add up to 0. Nothing here checks it, and an unbalanced voucher
    // would upset the totals that step 7 is expected to reach.
    void posted(std::initializer_list<std::pair<int, qint64>> amounts)
    {
        // Positive: a debit; negative: a credit.
        const int n = value("INSERT INTO sa (date1, barg, sharh, mab, va, num) VALUES (?, '0', 'سند', 0, 'a', 0) RETURNING code", {date}).toInt();
        // The same id goes into codk and codm, which works because general and subsidiary share
        // ids in this chart. For example {kCash, -70000} becomes debit 0, credit 70000.
        for (const auto &[account, amount] : amounts)
            sql("INSERT INTO mo (num, date1, codk, codm, cod, taf2, bed, bes, sharh) VALUES (?, ?, ?, ?, 0, 0, ?, ?, 'سند')",
                {n, date, account, account, amount > 0 ? amount : 0, amount < 0 ? -amount : 0});
    }
    // Debit minus credit, so a credit balance is negative: sales of 1,500,000 read as -1500000. An
    // account without lines gives 0 through coalesce instead of null.
    qint64 balance(int account)
    {
        return value("SELECT coalesce(sum(bed), 0)::bigint - coalesce(sum(bes), 0)::bigint FROM mo WHERE codm = ?", {account}).toLongLong();
    }
    // A voucher's lines: account:debit:credit in line order.
    QString lines(int voucher)
    {
        return value("SELECT string_agg(codm || ':' || bed::bigint || ':' || bes::bigint, ' ' ORDER BY code) FROM mo WHERE num = ?", {voucher})
            .toString();
    }
    QString header(int voucher)
    {
        return value("SELECT concat_ws(':', va, stepsabt, sharh, mab::bigint) FROM sa WHERE code = ?", {voucher}).toString();
    }
    // This sets the two ids and nothing else. Whatever a real pick does besides, such as filling
    // kolNumber, does not happen, so a test that needs more must call it itself.
    static void choose(C &f, C::Role role, int account) { f.accounts[role].codeKol = f.accounts[role].Codemoin = account; }
    int vouchers() { return value("SELECT count(*) FROM sa").toInt(); }
    // Every step has its own date field. All seven are filled after FormShow(), so that a refusal
    // in a later check is not hidden by the date check.
    void prepared(C &f)
    {
        f.FormShow();
        for (int n = 1; n <= 7; ++n)
            f.date(n) = date;
    }
    QString date;
};

// The steps run on one window and must keep this order, as each uses balances the one before it
// wrote. The start is cash 3,100,000 debit, bank 100,000 credit, capital 2,000,000 credit, sales
// 1,500,000 credit and expenses 500,000 debit.
TEST_F(YearClosing, StepsThreeToSevenCloseTheBooksAndTheOpeningVoucherTakesStepSeven)
{
    posted({{kCash, 1500000}, {kSales, -1500000}});
    posted({{kExpenses, 500000}, {kCash, -500000}});
    posted({{kCash, 2000000}, {kCapital, -2000000}});
    posted({{kCash, 100000}, {kBank, -100000}});
    C f;
    prepared(f);
    MessageAnswers answers;

    // 3: the temporary accounts into the income summary.
    f.step = 3;
    // The list is a reading of the current balances, so it is filled after the postings. Sales
    // (41) come before expenses (42), with the side given in words.
    ASSERT_TRUE(f.fillList(3));
    ASSERT_EQ(f.list(3).size(), 2);
    EXPECT_EQ(f.list(3)[0].state_mab, "بستانکار");
    EXPECT_EQ(f.list(3)[1].state_mab, "بدهکار");
    choose(f, C::StepThree_Taraf2, kSummary);
    answers.push(1);
    ASSERT_TRUE(f.btnSaveClick());
    // written holds the vouchers of the latest save alone, which is why written[0] can be read
    // again after each step below.
    ASSERT_EQ(f.written.size(), 1);
    const int three = f.written[0];
    // Debits first, then credits, each by general number.
    EXPECT_EQ(lines(three), QStringLiteral("%1:1500000:0 %2:0:1000000 %3:0:500000").arg(kSales).arg(kSummary).arg(kExpenses));
    // The amount is the total of one side: sales debited with 1,500,000 against 1,000,000 to the
    // summary and 500,000 to expenses.
    EXPECT_EQ(header(three), "s:3:بستن حساب های موقت:1500000");
    EXPECT_TRUE(f.list(3).isEmpty());
    EXPECT_EQ(f.vouchersOfStep().size(), 1);

    // 4: 25 percent of 1,000,000 less 200,000 exempt: 200,000, from the income summary chosen by
    // its own ids (every subsidiary here is numbered 1).
    f.step = 4;
    // Amounts are typed with thousands separators and must be read as plain numbers. The
    // percentage is not set here, so the 25 is the window's own preset.
    f.edt_Moafiat = "200,000";
    answers.push(1);
    choose(f, C::StepFour_Base, kSummary);
    // choose() only sets ids, so the tax is recomputed by hand before the labels are read.
    f.recomputeTax();
    EXPECT_EQ(f.lbl_Maliat, "200,000");
    EXPECT_EQ(f.lbl_Khales, "800,000");
    choose(f, C::StepFour_Taraf1, kAccumulated);
    choose(f, C::StepFour_Taraf2, kTaxReserve);
    // The base account only supplies the amount; the voucher moves accumulated profit to the tax
    // reserve. The summary therefore still holds its full 1,000,000 credit for step 5.
    ASSERT_TRUE(f.btnSaveClick());
    EXPECT_EQ(lines(f.written[0]), QStringLiteral("%1:200000:0 %2:0:200000").arg(kAccumulated).arg(kTaxReserve));

    // 5: the income summary into accumulated profit; 6: a reserve of 50,000.
    f.step = 5;
    choose(f, C::StepFive_Taraf1, kSummary);
    choose(f, C::StepFive_Taraf2, kAccumulated);
    answers.push(1);
    ASSERT_TRUE(f.btnSaveClick());
    EXPECT_EQ(lines(f.written[0]), QStringLiteral("%1:1000000:0 %2:0:1000000").arg(kSummary).arg(kAccumulated));
    EXPECT_EQ(balance(kSummary), 0);
    f.step = 6;
    choose(f, C::StepSix_Taraf1, kAccumulated);
    choose(f, C::StepSix_Taraf2, kReserve);
    f.edt_Mablagh = "50,000";
    answers.push(1);
    ASSERT_TRUE(f.btnSaveClick());
    // Accumulated profit took the 200,000 tax as a debit, then 1,000,000 from the summary as a
    // credit and the 50,000 reserve as a debit: 200,000 - 1,000,000 + 50,000 = -750,000.
    EXPECT_EQ(balance(kAccumulated), -750000);

    // 7: the overdrawn bank closes in the assets pass, the rest in the second.
    f.step = 7;
    ASSERT_TRUE(f.fillList(7));
    // Cash, bank, tax reserve, capital, accumulated profit and reserve have a balance. The summary
    // was emptied by step 5 and so is not listed.
    EXPECT_EQ(f.list(7).size(), 6);
    choose(f, C::StepSeven_Taraf2, kClosing);
    // Step 7 writes two vouchers and reports both, so it needs two answers.
    answers.push(1);
    answers.push(1);
    ASSERT_TRUE(f.btnSaveClick());
    ASSERT_EQ(f.written.size(), 2);
    const int assets = f.written[0], liabilities = f.written[1];
    // The first pass leaves the closing account with a 100,000 credit. The second clears it along
    // with the rest: 200,000 + 2,000,000 + 750,000 + 50,000 + 100,000 on the debit side equals the
    // 3,100,000 of cash.
    EXPECT_EQ(lines(assets), QStringLiteral("%1:100000:0 %2:0:100000").arg(kBank).arg(kClosing));
    EXPECT_EQ(lines(liabilities), QStringLiteral("%1:200000:0 %2:2000000:0 %3:750000:0 %4:50000:0 %5:100000:0 %6:0:3100000")
                                      .arg(kTaxReserve).arg(kCapital).arg(kAccumulated).arg(kReserve).arg(kClosing).arg(kCash));
    EXPECT_EQ(header(liabilities), "s:7:سند اختتامیه:3100000");
    for (const int account : std::initializer_list<int>{kCash, kBank, kTaxReserve, kCapital, kAccumulated, kReserve, kClosing})
        EXPECT_EQ(balance(account), 0) << account;
    // One message from each of steps 3 to 6 and two from step 7.
    EXPECT_EQ(answers.texts().size(), 6);

    // The next year in hesab2, open: its opening voucher from the two closing vouchers.
    QSqlDatabase db = mainConnection();
    ASSERT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")));
    sql("INSERT INTO hesab1.fo (code, sharh, sal, act, startdate, enddate) VALUES (2, 'سال بعد', '1405', '0', '1405/01/01', '1406/01/01') "
        "ON CONFLICT DO NOTHING");
    // Lines go before headers and subsidiaries before general accounts. The new schema's own chart
    // has to be cleared before the copy below, or its rows could clash with the copied ids.
    sql("DELETE FROM hesab2.mo; DELETE FROM hesab2.sa; DELETE FROM hesab2.moe; DELETE FROM hesab2.ko");
    sql("INSERT INTO hesab2.ko SELECT * FROM hesab1.ko; INSERT INTO hesab2.moe SELECT * FROM hesab1.moe");
    sql("SELECT set_config('search_path', 'hesab2, public', false)");
    // The open company is known both from the search path and from DbName, so the two are switched
    // together, and the old name is kept for putting back.
    const QString openCompany = session().DbName;
    session().DbName = "hesab2";
    // The picker returns the account a request already names, and the closing account when it
    // names none (0).
    Pickers::registerPicker(PickKind::Account, [](const PickRequest &r) {
        const int id = r.options.value("codeKolBazargani").toInt() ? r.options.value("codeKolBazargani").toInt() : kClosing;
        return PickedRow{.chosen = true, .row = {{QStringLiteral("codekolbazargani"), id}, {QStringLiteral("codemoinbazargani"), id}}};
    });
    Tfsanad_eftetah opening;
    opening.FormShow();
    opening.edt_date = date;
    opening.edt_hesab1 = "1";
    opening.edt_hesab2 = "2";
    opening.edt_daraee = QString::number(assets);
    opening.edt_bedehi = QString::number(liabilities);
    opening.pickEkhtetam();
    // The opening account is set directly, without a pick. The summary can stand in for it because
    // the two vouchers balance without the closing lines, so no balancing line is expected on it.
    opening.codeKol_Eftetah = opening.Codemoin_Eftetah = kSummary;
    MessageAnswers confirmed({1, 1});
    const bool saved = opening.btnSaveClick();
    // The session and the path are restored before the result is asserted: a failing ASSERT
    // returns at once and would leave both on hesab2.
    session().DbName = openCompany;
    sql("SELECT set_config('search_path', 'hesab1, public', false)");
    ASSERT_TRUE(saved) << confirmed.texts().join('\n').toStdString();
    // Sides swapped, the closing balance account out; the permanent balances are back, balanced.
    EXPECT_EQ(value("SELECT string_agg(codm || ':' || bed::bigint || ':' || bes::bigint, ' ' ORDER BY code) FROM hesab2.mo WHERE num = ?",
                    {opening.written})
                  .toString(),
              QStringLiteral("%1:0:100000 %2:0:200000 %3:0:2000000 %4:0:750000 %5:0:50000 %6:3100000:0")
                  .arg(kBank).arg(kTaxReserve).arg(kCapital).arg(kAccumulated).arg(kReserve).arg(kCash));
}

TEST_F(YearClosing, StepsOneAndTwoMoveStockAndCostFromTheirLists)
{
    posted({{kStock, 400000}, {kCash, -400000}});
    posted({{kPurchases, 300000}, {kCash, -300000}});
    C f;
    prepared(f);
    // One stock account added twice stays one row; a second side is chosen.
    nextAccount = 0;
    // The second add also returns true but must not add a row, since a doubled account would have
    // its 400,000 moved twice.
    for (int i = 0; i < 2; ++i) {
        choose(f, C::StepOne_Mogodi, kStock);
        ASSERT_TRUE(f.addToList(1, C::StepOne_Mogodi));
    }
    ASSERT_EQ(f.list(1).size(), 1);
    EXPECT_EQ(f.list(1)[0].mab.toString(), "400000");
    // Adding clears the chosen account, which leaves the field ready for the next one.
    EXPECT_FALSE(f.accounts[C::StepOne_Mogodi].chosen());
    MessageAnswers answers;
    f.step = 1;
    answers.push(1);
    EXPECT_FALSE(f.btnSaveClick());
    EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown("کدینگ حساب طرف دوم انتخاب نشده است."));
    EXPECT_EQ(f.focused, "kol_StepOne_Taraf2");
    choose(f, C::StepOne_Taraf2, kCost);
    // The refused save kept the list, so choosing the missing account is enough to save now.
    answers.push(1);
    ASSERT_TRUE(f.btnSaveClick());
    EXPECT_EQ(lines(f.written[0]), QStringLiteral("%1:400000:0 %2:0:400000").arg(kCost).arg(kStock));
    EXPECT_EQ(header(f.written[0]), "s:1:شناسایی موجودی کالا پایان دوره:400000");
    EXPECT_TRUE(f.list(1).isEmpty());

    // 2: purchases closed into the cost account, the debit first.
    f.step = 2;
    choose(f, C::StepTwo_Taraf2, kPurchases);
    ASSERT_TRUE(f.addToList(2, C::StepTwo_Taraf2));
    choose(f, C::StepTwo_BahayeTamamshode, kCost);
    answers.push(1);
    ASSERT_TRUE(f.btnSaveClick());
    EXPECT_EQ(lines(f.written[0]), QStringLiteral("%1:300000:0 %2:0:300000").arg(kCost).arg(kPurchases));

    // A list whose balances round to 0 writes nothing.
    f.step = 1;
    // Step 1 has already brought the stock account to 0. It can still be added to the list, and it
    // is the save that refuses because the total is 0.
    choose(f, C::StepOne_Mogodi, kStock);
    ASSERT_TRUE(f.addToList(1, C::StepOne_Mogodi));
    const int before = vouchers();
    answers.push(1);
    EXPECT_FALSE(f.btnSaveClick());
    EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown("مجموع مبالغ صفر می باشد. "));
    EXPECT_EQ(vouchers(), before);
}

TEST_F(YearClosing, RefusalsWriteNothing)
{
    // These postings feed the step 4 rows: the summary has a 1,000,000 credit, expenses a 70,000
    // debit, and the reserve no lines at all.
    posted({{kCash, 1000000}, {kSummary, -1000000}});
    posted({{kExpenses, 70000}, {kCash, -70000}});
    struct Case {
        const char *name;
        int step;
        std::function<void(C &)> set;
        QString message;
        QString focus;
    };
    // Each row sets just enough to get past the earlier checks of its step. The date row chooses
    // no accounts for step 6, yet expects the date message, so the date is checked before them.
    const Case cases[] = {
        {"step 1 without a list", 1, [](C &) {}, "کدینگ حساب موجودی کالا انتخاب نشده است.", ""},
        {"step 2 without a list", 2, [](C &) {}, "کدینگ طرف دوم حساب انتخاب نشده است.", ""},
        {"step 2 without a cost account", 2, [](C &f) { choose(f, C::StepTwo_Taraf2, kExpenses); f.addToList(2, C::StepTwo_Taraf2); },
         "کدینگ بهای تمام شده کالای فروش رفته انتخاب نشده است.", "kol_StepTwo_BahayeTamamshode"},
        {"step 3 without a list", 3, [](C &) {}, "کدینگ طرف اول حساب انتخاب نشده است.", ""},
        {"step 3 without the summary", 3, [](C &f) { f.fillList(3); }, "کدینگ حساب خلاصه سود و زیان انتخاب نشده است.", "kol_StepThree_Taraf2"},
        {"step 4 without a first side", 4, [](C &) {}, "کدینگ طرف اول حساب انتخاب نشده است.", ""},
        {"step 4 without a base", 4, [](C &f) { choose(f, C::StepFour_Taraf1, kAccumulated); choose(f, C::StepFour_Taraf2, kTaxReserve); },
         "حساب مانده مشخص نشده است", ""},
        {"step 4 percentage 0", 4,
         [](C &f) {
             choose(f, C::StepFour_Taraf1, kAccumulated);
             choose(f, C::StepFour_Taraf2, kTaxReserve);
             choose(f, C::StepFour_Base, kSummary);
             f.edt_Darsad = "0";
         },
         "درصد مشخص نشده است", ""},
        {"step 4 on a debit summary", 4,
         [](C &f) {
             choose(f, C::StepFour_Taraf1, kAccumulated);
             choose(f, C::StepFour_Taraf2, kTaxReserve);
             choose(f, C::StepFour_Base, kExpenses);
         },
         "حساب بدهکار قابل ثبت نیست", ""},
        {"step 4 on a zero balance", 4,
         [](C &f) {
             choose(f, C::StepFour_Taraf1, kAccumulated);
             choose(f, C::StepFour_Taraf2, kTaxReserve);
             choose(f, C::StepFour_Base, kReserve);
         },
         "مانده صفر می باشد.", ""},
        {"step 4 exemption above the balance", 4,
         [](C &f) {
             choose(f, C::StepFour_Taraf1, kAccumulated);
             choose(f, C::StepFour_Taraf2, kTaxReserve);
             choose(f, C::StepFour_Base, kSummary);
             // One unit above the 1,000,000 balance is refused as too large. An exemption of
             // exactly 1,000,000 passes that check and is refused in the next row for leaving a
             // profit of 0.
             f.edt_Moafiat = "1,000,001";
         },
         "مبلغ معافیت مالیاتی نمی تواند از مالیات عملکرد بیشتر باشد.", ""},
        {"step 4 exemption equal to the balance", 4,
         [](C &f) {
             choose(f, C::StepFour_Taraf1, kAccumulated);
             choose(f, C::StepFour_Taraf2, kTaxReserve);
             choose(f, C::StepFour_Base, kSummary);
             f.edt_Moafiat = "1000000";
         },
         "سود صفر می باشد", ""},
        {"step 5 on a zero account", 5,
         [](C &f) { choose(f, C::StepFive_Taraf1, kReserve); choose(f, C::StepFive_Taraf2, kAccumulated); }, "حساب صفر می باشد", ""},
        {"step 5 without a second side", 5, [](C &f) { choose(f, C::StepFive_Taraf1, kSummary); }, "کدینگ طرف دوم حساب انتخاب نشده است.", ""},
        {"step 6 without an amount", 6,
         [](C &f) { choose(f, C::StepSix_Taraf1, kAccumulated); choose(f, C::StepSix_Taraf2, kReserve); }, "حساب صفر می باشد", ""},
        {"step 7 without a list", 7, [](C &) {}, "کدینگ طرف اول حساب انتخاب نشده است.", ""},
        {"step 7 without the closing account", 7, [](C &f) { f.fillList(7); }, "کدینگ حساب تراز اختتامیه انتخاب نشده است.",
         "kol_StepSeven_Taraf2"},
        {"a date outside the year", 6, [](C &f) { f.date(6) = "1390/01/01"; }, "تاريخ در فروشگاه معتبر نمي باشد.", "edt_Date6"},
    };
    const int before = vouchers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        C f;
        prepared(f);
        c.set(f);
        f.step = c.step;
        // One answer is enough: this window asks for no confirmation before its checks, so the
        // refusal is the only message.
        MessageAnswers answers({1});
        EXPECT_FALSE(f.btnSaveClick());
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(f.focused, c.focus);
        EXPECT_EQ(vouchers(), before);
    }
    // A percentage out of range is told when the tax is recomputed.
    C f;
    prepared(f);
    f.edt_Darsad = "120";
    MessageAnswers answers({1});
    // Here the range is told by the recomputing itself, without a save, and the tax stays 0 and is
    // not worked out from 120 percent.
    f.recomputeTax();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("درصد بین 0 تا 100 می باشد")});
    EXPECT_EQ(f.lbl_Maliat, "0");
}

TEST_F(YearClosing, TheWindowByKeysClosesTheTemporaryAccountsOfItsThirdPage)
{
    posted({{kCash, 900000}, {kSales, -900000}});
    posted({{kExpenses, 400000}, {kCash, -400000}});
    Tfrm_Bastan_Hesabha f;
    Tfrm_Bastan_HesabhaForm view(f);
    view.resize(1300, 700);
    view.show();
    activate(view);
    auto *pages = qobject_cast<QTabWidget *>(view.named("PageControl1"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->count(), 7);
    for (int n = 1; n <= 7; ++n)
        f.date(n) = date;
    // Page indexes start at 0, so 2 is the third page. Turning to it must set the step and fill
    // the list, as the test never calls fillList() here.
    pages->setCurrentIndex(2);
    EXPECT_EQ(f.step, 3);
    auto *list = qobject_cast<QTableWidget *>(view.named("grdList3"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rowCount(), 2);
    // The income summary from the picker by its button.
    Pickers::registerPicker(PickKind::Account, [](const PickRequest &) {
        return PickedRow{.chosen = true, .row = {{QStringLiteral("codekolbazargani"), int(kSummary)},
                                                 {QStringLiteral("codemoinbazargani"), int(kSummary)}}};
    });
    // Space on the focused field opens the picker. Unlike choose(), this way also fills the shown
    // number, 32 for id 8302.
    view.named("kol_StepThree_Taraf2")->setFocus();
    press(Qt::Key_Space);
    EXPECT_EQ(f.accounts[C::StepThree_Taraf2].kolNumber, "32");
    view.refresh();
    view.grab().save(QStringLiteral("year_closing_step3.png"));
    // The focus moves to another field of the page first, so F2 is shown to save from there too.
    view.named("edt_Sharh3")->setFocus();
    MessageAnswers answers({1});
    press(Qt::Key_F2);
    ASSERT_EQ(f.written.size(), 1);
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("سند شماره %1 با موفقیت ثبت شد.").arg(f.written[0]))});
    EXPECT_EQ(list->rowCount(), 0);
    auto *vouchers = qobject_cast<QTableWidget *>(view.named("grdVouchers"));
    ASSERT_TRUE(vouchers);
    EXPECT_EQ(vouchers->rowCount(), 1);
    // Sales of 900,000 less expenses of 400,000 leave a credit of 500,000 on the summary.
    EXPECT_EQ(balance(kSummary), -500000);
}

}
