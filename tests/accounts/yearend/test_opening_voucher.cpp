// The opening voucher: the closed year (hesab2 here) holds the two closing vouchers, the open
// company hesab1 gets their lines with the sides swapped, the closing balance account left out,
// a balancing line and the rewrite as kind "a"; every refusal and failure writes nothing.
#include "accounts/yearend/fsanad_eftetah.h"
#include "accounts/yearend/fsanad_eftetahForm.h"
#include "core/db/Globals.h"
#include "schema/CompanySchemas.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Account ids, the same in both years' charts.
enum : int {
    // A general account and its first subsidiary share one number here. 7902 is a second
    // subsidiary under general 7901, which lets a test tell leaving out by general account from
    // leaving out by the one chosen subsidiary.
    kAssets = 7101, kAssetsSub = 7101, kLiabilities = 7201, kLiabilitiesSub = 7201, kClosing = 7901, kClosingSub = 7901,
    kClosingOtherSub = 7902, kOpening = 7911, kOpeningSub = 7911, kLinkedDetail = 7501, kUnlinkedDetail = 7502,
};

// Tests build the closed year's vouchers with closingVoucher(), let fill() bring the window to a
// state that can be saved, then compare opened() and headers() with an expected string. The picker
// answers with nextGeneral and nextSubsidiary, so no dialog is needed to choose an account.
class OpeningVoucher : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // An ASSERT that fails inside the base SetUp returns from that function alone. Without
        // this check the inserts below would run on a half-prepared database.
        if (HasFatalFailure())
            return;
        QSqlDatabase db = mainConnection();
        ASSERT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab2")));
        // The last argument, false, keeps the path for the whole session and not just the current
        // transaction. The unqualified taf and rtion_gtaf_moe inserts below then look in hesab1
        // first.
        sql("SELECT set_config('search_path', 'hesab1, public', false)");
        // Company code 2 is what fill() types as the closed year. Its sharh and sal are the two
        // parts of the label that hesab1Exit() is expected to show.
        sql("INSERT INTO hesab1.fo (code, sharh, sal, act, startdate, enddate) VALUES (2, 'سال قبل', '1402', '0', '1402/01/01', '1403/01/01') "
            "ON CONFLICT DO NOTHING");
        // Both charts get the same ids because the opening lines are expected in hesab1 under the
        // account ids they had in hesab2.
        for (const char *schema : {"hesab1", "hesab2"}) {
            const QString s = QString::fromLatin1(schema);
            sql(QStringLiteral("DELETE FROM %1.mo; DELETE FROM %1.sa").arg(s));
            // code is the id that voucher lines store, cod the number shown to the user: the
            // window is expected to show 79 for id 7901.
            sql(QStringLiteral("INSERT INTO %1.ko (code, cod, name) VALUES (%2, 71, 'دارايي'), (%3, 72, 'بدهي'), (%4, 79, 'تراز اختتاميه'), "
                               "(%5, 80, 'تراز افتتاحيه') ON CONFLICT DO NOTHING")
                    .arg(s).arg(kAssets).arg(kLiabilities).arg(kClosing).arg(kOpening));
            // The marker %7 is used twice, which puts both 7901 and 7902 under the closing general
            // account, as its numbers 1 and 2.
            sql(QStringLiteral("INSERT INTO %1.moe (code, coko, como, sharh) VALUES (%2, %3, 1, 'بانک'), (%4, %5, 1, 'وام'), "
                               "(%6, %7, 1, 'اختتاميه'), (%8, %7, 2, 'ديگر'), (%9, %10, 1, 'افتتاحيه') ON CONFLICT DO NOTHING")
                    .arg(s).arg(kAssetsSub).arg(kAssets).arg(kLiabilitiesSub).arg(kLiabilities).arg(kClosingSub).arg(kClosing)
                    .arg(kClosingOtherSub).arg(kOpeningSub).arg(kOpening));
        }
        // In the new year's chart detail 7501's group (5) is linked to the assets subsidiary, 7502's (3) is not.
        sql(QStringLiteral("INSERT INTO taf (code, cota, sharh, codgtaf, va) VALUES (%1, 7501, 'درآمد', 5, 4), (%2, 7502, 'هزينه', 3, 3)")
                .arg(kLinkedDetail).arg(kUnlinkedDetail));
        // This is the one link the fixture adds. A line on 7101 with detail 7501 (group 5) can
        // keep its detail, while the same line with 7502 (group 3) is expected to end with detail
        // 0.
        sql(QStringLiteral("INSERT INTO rtion_gtaf_moe (id_moin, id_gtaf) VALUES (%1, 5)").arg(kAssetsSub));
        // The lambda captures the fixture and reads the two next fields when it is called, so a
        // test must set them before the pick. It also stores the request, which lets a test check
        // the options the window asked with.
        Pickers::registerPicker(PickKind::Account, [this](const PickRequest &r) {
            accountRequests << r;
            return PickedRow{.chosen = true, .row = {{QStringLiteral("codekolbazargani"), nextGeneral},
                                                     {QStringLiteral("codemoinbazargani"), nextSubsidiary}}};
        });
    }
    // A closing voucher of the closed year: its lines (general, subsidiary, detail, debit, credit).
    int closingVoucher(std::initializer_list<std::tuple<int, int, int, int, int>> lines)
    {
        // Kind "s" is also what the year-end closing test finds on the vouchers of its steps. The
        // number comes back from the database, and the lines must carry it in num to belong to
        // this header.
        const int n = value("INSERT INTO hesab2.sa (date1, barg, sharh, mab, va, num) VALUES ('1402/12/29', '0', 'سند اختتاميه', 0, 's', 0) "
                            "RETURNING code")
                          .toInt();
        for (const auto &[codk, codm, cod, bed, bes] : lines)
            sql("INSERT INTO hesab2.mo (num, date1, codk, codm, cod, taf2, bed, bes, sharh) VALUES (?, '1402/12/29', ?, ?, ?, 0, ?, ?, 'تراز اختتامیه')",
                {n, codk, codm, cod, bed, bes});
        return n;
    }
    // The whole voucher becomes one string, in the order of the line codes. string_agg gives null
    // over no rows, so coalesce turns an empty table into "". The bigint casts drop the decimals,
    // so 5000 compares as plain 5000.
    QString opened()
    {
        return value("SELECT coalesce(string_agg(concat_ws(':', o.codk, o.codm, o.cod, o.bed::bigint, o.bes::bigint, o.sharh), ' ' ORDER BY o.code), '') "
                     "FROM hesab1.mo o")
            .toString();
    }
    // Together with opened() this is the snapshot the refusal test compares: a leftover header
    // without lines would show here. Voucher numbers are left out, so tests that care about the
    // number query it themselves.
    QString headers() { return value("SELECT coalesce(string_agg(concat_ws(':', va, sharh, mab::bigint), ' ' ORDER BY code), '') FROM hesab1.sa").toString(); }
    // The window filled for a save from the two vouchers.
    void fill(Tfsanad_eftetah &f, int assets, int liabilities)
    {
        // FormShow() runs before the assignments, so whatever it presets cannot replace the test's
        // values.
        f.FormShow();
        f.edt_date = session().FiscalStartDate;
        f.edt_hesab1 = "2";
        f.edt_hesab2 = "1";
        f.edt_daraee = QString::number(assets);
        f.edt_bedehi = QString::number(liabilities);
        // One picker serves both accounts, so the pair must be changed between the two picks. The
        // closing account goes first, which makes its request accountRequests[0].
        nextGeneral = kClosing, nextSubsidiary = kClosingSub;
        f.pickEkhtetam();
        nextGeneral = kOpening, nextSubsidiary = kOpeningSub;
        f.pickEftetah();
    }
    int nextGeneral = 0, nextSubsidiary = 0;
};

TEST_F(OpeningVoucher, SidesSwappedClosingAccountLeftOutBalancedAndRewrittenAsKindA)
{
    const int assets = closingVoucher({{kAssets, kAssetsSub, kLinkedDetail, 0, 5000}, {kAssets, kAssetsSub, kUnlinkedDetail, 0, 1000},
                                       {kClosing, kClosingSub, 0, 6000, 0}});
    // This voucher closes into 7902 although the window has 7901 chosen. If lines were left out by
    // subsidiary, this 3000 credit would come through as a 3000 debit and the balancing line would
    // vanish.
    const int liabilities = closingVoucher({{kLiabilities, kLiabilitiesSub, 0, 3000, 0}, {kClosing, kClosingOtherSub, 0, 0, 3000}});
    // A voucher another writer put past the counter: the opening voucher's number is its own.
    sql("INSERT INTO hesab1.sa (code, date1, barg, sharh, mab, va, num) VALUES (900, '1403/01/05', '0', 'ديگري', 0, 'a', 0)");
    Tfsanad_eftetah f;
    fill(f, assets, liabilities);
    // fill() writes the field directly and no exit handler has run, so the label is still empty.
    // Looking up the company is the work of hesab1Exit().
    EXPECT_EQ(f.lbl_hesab1, "");
    f.hesab1Exit();
    EXPECT_EQ(f.lbl_hesab1, "سال قبل سال مالي : 1402");
    EXPECT_EQ(f.kolEkhtetam, "79");
    EXPECT_EQ(f.moinEftetah, "1");
    ASSERT_EQ(accountRequests.size(), 2);
    EXPECT_EQ(accountRequests[0].options.value("mode").toInt(), 6);
    EXPECT_EQ(accountRequests[0].options.value("codeGhesab").toInt(), 12);
    {
        // One answer is queued per message: the first 1 accepts the confirmation, the second
        // closes the success message.
        MessageAnswers answers({1, 1});
        ASSERT_TRUE(f.btnSaveClick()) << answers.texts().join('\n').toStdString();
        EXPECT_EQ(answers.texts(), AccountsTest::shown({"آيا از ثبت سند مطمئن هستيد", "سند با موفقيت ثبت شد"}));
    }
    EXPECT_TRUE(f.closed);
    // Voucher 900 is already in the table when the save runs. A number read back as the highest
    // code could be 900, and the lines would then hang on the other writer's voucher.
    EXPECT_NE(f.written, 900);
    // Credits became debits; the closing balance account's lines (both subsidiaries) are out;
    // the unlinked detail is rewritten as none; 6000 debit against 3000 credit: 3000 on the opening account.
    EXPECT_EQ(opened(), QStringLiteral("%1:%2:%3:5000:0:سند افتتاحیه %1:%2:0:1000:0:سند افتتاحیه %4:%5:0:0:3000:سند افتتاحیه "
                                       "%6:%7:0:0:3000:سند افتتاحیه")
                            .arg(kAssets).arg(kAssetsSub).arg(kLinkedDetail).arg(kLiabilities).arg(kLiabilitiesSub).arg(kOpening)
                            .arg(kOpeningSub));
    // One distinct number, equal to written, shows that the copied lines and the balancing line
    // share the new header. It can be asked of the whole table because SetUp emptied it.
    EXPECT_EQ(value("SELECT count(DISTINCT num) FROM hesab1.mo").toInt(), 1);
    EXPECT_EQ(value("SELECT min(num) FROM hesab1.mo").toInt(), f.written);
    // The header amount is the total of one side after balancing: 5000 + 1000 debit, and 3000 +
    // 3000 credit.
    EXPECT_EQ(value("SELECT concat_ws(':', va, sharh, mab::bigint, date1) FROM hesab1.sa WHERE code = ?", {f.written}).toString(),
              "a:سند افتتاحيه:6000:" + session().FiscalStartDate);
    EXPECT_EQ(value("SELECT concat_ws(':', va, sharh) FROM hesab1.sa WHERE code = 900").toString(), "a:ديگري");
    EXPECT_EQ(value("SELECT count(*) FROM hesab1.event WHERE eventcode = 192 AND numsanad = ?", {f.written}).toInt(), 1);
    // The closed year is untouched.
    EXPECT_EQ(value("SELECT count(*) FROM hesab2.mo").toInt(), 5);
}

TEST_F(OpeningVoucher, VouchersThatBalanceWithoutTheClosingAccountGetNoBalancingLine)
{
    // Without the closing lines the swapped vouchers give 2000 debit and 2000 credit. The
    // difference is 0, so no line on account 7911 may appear.
    const int assets = closingVoucher({{kAssets, kAssetsSub, 0, 0, 2000}, {kClosing, kClosingSub, 0, 2000, 0}});
    const int liabilities = closingVoucher({{kLiabilities, kLiabilitiesSub, 0, 2000, 0}, {kClosing, kClosingSub, 0, 0, 2000}});
    Tfsanad_eftetah f;
    fill(f, assets, liabilities);
    MessageAnswers answers({1, 1});
    ASSERT_TRUE(f.btnSaveClick());
    EXPECT_EQ(opened(), QStringLiteral("%1:%2:0:2000:0:سند افتتاحیه %3:%4:0:0:2000:سند افتتاحیه")
                            .arg(kAssets).arg(kAssetsSub).arg(kLiabilities).arg(kLiabilitiesSub));
}

TEST_F(OpeningVoucher, RefusalsAndAWriterRefusalWriteNothing)
{
    const int assets = closingVoucher({{kAssets, kAssetsSub, 0, 0, 2000}, {kClosing, kClosingSub, 0, 2000, 0}});
    const int liabilities = closingVoucher({{kLiabilities, kLiabilitiesSub, 0, 2000, 0}, {kClosing, kClosingSub, 0, 0, 2000}});
    // A voucher of the open year only: its number is not a closing voucher of the closed year.
    sql("INSERT INTO hesab1.sa (code, date1, barg, sharh, mab, va, num) VALUES (800, '1403/01/05', '0', 'جاري', 0, 'a', 0)");
    // answers holds one entry per expected message, and a 2 declines the confirmation. An empty
    // message means that nothing follows the question; focus names the field the window should
    // point to, or is empty.
    struct Case {
        const char *name;
        std::function<void(Tfsanad_eftetah &)> change;
        QList<int> answers;
        QString message;       // after the confirmation
        QString focus;
    };
    // Each row spoils one thing in a window that could otherwise be saved, so the message belongs
    // to that check. Company 2 exists but is not the open one, and so gets a different message
    // from the unknown 78. Voucher 800 has a header in hesab1 but none in hesab2, where the
    // closing vouchers are looked up.
    const Case cases[] = {
        {"not confirmed", [](Tfsanad_eftetah &) {}, {2}, "", ""},
        {"date outside the year", [](Tfsanad_eftetah &f) { f.edt_date = "1390/01/01"; }, {1, 1}, "تاريخ در فروشگاه معتبر نمي باشد.", "edt_date"},
        {"no closed-year company", [](Tfsanad_eftetah &f) { f.edt_hesab1.clear(); }, {1, 1}, "لطفا كد شركت را وارد نماييد", "edt_hesab1"},
        {"no new-year company", [](Tfsanad_eftetah &f) { f.edt_hesab2 = "0"; }, {1, 1}, "لطفا كد شركت را وارد نماييد", "edt_hesab2"},
        {"no opening account", [](Tfsanad_eftetah &f) { f.codeKol_Eftetah = 0; }, {1, 1}, "کدینگ حساب تراز افتتاحیه انتخاب نشده است.",
         "kolEftetah"},
        {"no closing account", [](Tfsanad_eftetah &f) { f.Codemoin_Ekhtetam = 0; }, {1, 1}, "کدینگ حساب تراز اختتامیه انتخاب نشده است.",
         "kolEkhtetam"},
        {"unknown closed-year company", [](Tfsanad_eftetah &f) { f.edt_hesab1 = "77"; }, {1, 1}, "اين كد شركت موجود نمي باشد", "edt_hesab1"},
        {"unknown new-year company", [](Tfsanad_eftetah &f) { f.edt_hesab2 = "78"; }, {1, 1}, "اين كد شركت موجود نمي باشد", "edt_hesab2"},
        {"new year not the open company", [](Tfsanad_eftetah &f) { f.edt_hesab2 = "2"; }, {1, 1},
         "سند افتتاحيه در شركت باز ثبت مي شود؛ كد شركت «به شركت» بايد كد شركت باز باشد.", "edt_hesab2"},
        {"no assets voucher", [](Tfsanad_eftetah &f) { f.edt_daraee = "0"; }, {1, 1}, "شماره سند اختتاميه دارايي ها را وارد نماييد", "edt_daraee"},
        {"assets voucher of the open year only", [](Tfsanad_eftetah &f) { f.edt_daraee = "800"; }, {1, 1},
         "اين شماره سند اختتاميه دارايي ها موجود نمي باشد", "edt_daraee"},
        {"no liabilities voucher", [](Tfsanad_eftetah &f) { f.edt_bedehi.clear(); }, {1, 1}, "شماره سند اختتاميه بدهي ها را وارد نماييد",
         "edt_bedehi"},
        {"unknown liabilities voucher", [](Tfsanad_eftetah &f) { f.edt_bedehi = "9999"; }, {1, 1},
         "اين شماره سند اختتاميه بدهي ها موجود نمي باشد", "edt_bedehi"},
    };
    // The snapshot is taken after voucher 800 was inserted, so it is not empty and would also show
    // a change to an existing header.
    const QString before = headers() + "|" + opened();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfsanad_eftetah f;
        fill(f, assets, liabilities);
        c.change(f);
        MessageAnswers answers(c.answers);
        EXPECT_FALSE(f.btnSaveClick());
        // The question comes before the checks: even a row with bad input is expected to show it
        // first and the refusal second.
        QStringList expected{"آيا از ثبت سند مطمئن هستيد"};
        if (!c.message.isEmpty())
            expected << c.message;
        EXPECT_EQ(answers.texts(), AccountsTest::shown(expected));
        EXPECT_EQ(f.focused, c.focus);
        EXPECT_FALSE(f.closed);
        EXPECT_EQ(headers() + "|" + opened(), before);
    }
    // A line the writer refuses (no amount): the copy, the balancing line and the header go too.
    sql("INSERT INTO hesab2.mo (num, date1, codk, codm, cod, taf2, bed, bes) VALUES (?, '1402/12/29', ?, ?, 0, 0, 0, 0)",
        {assets, kAssets, kAssetsSub});
    Tfsanad_eftetah f;
    fill(f, assets, liabilities);
    MessageAnswers answers({1, 1});
    EXPECT_FALSE(f.btnSaveClick());
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts()[1], MessageAnswers::asShown("خطا در ثبت سند مبلغي در اين سطر ثبت نشده است"));
    // The snapshot reads hesab1 alone, so the zero line added to hesab2 does not disturb it. Any
    // difference here would be a part of the failed save left behind.
    EXPECT_EQ(headers() + "|" + opened(), before);
    // A read-only year does nothing at all.
    session().FiscalYearReadOnly = true;
    // No answers are queued because the save must stop before its first question.
    MessageAnswers none;
    EXPECT_FALSE(f.btnSaveClick());
    EXPECT_TRUE(none.texts().isEmpty());
    // The session outlives this window, so the flag has to be put back. The checks above are
    // EXPECTs, which do not return early, so this line is reached even if they fail.
    session().FiscalYearReadOnly = false;
}

TEST_F(OpeningVoucher, TheWindowByKeysFillsACompanyFromItsListAndEscHidesTheList)
{
    Tfsanad_eftetah f;
    Tfsanad_eftetahForm view(f);
    view.resize(700, 560);
    view.show();
    activate(view);
    EXPECT_FALSE(view.named("pnlCompanies")->isVisible());
    EXPECT_EQ(f.edt_date.size(), 10);
    view.named("edt_hesab1")->setFocus();
    press(Qt::Key_Plus);
    EXPECT_TRUE(view.named("pnlCompanies")->isVisible());
    // Row 1 is read below, so two companies are needed: Down moves from the first row to the
    // second, and Return takes companies[1].
    ASSERT_GE(f.companies.size(), 2);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(view.named("pnlCompanies")->isVisible());
    EXPECT_EQ(f.edt_hesab1, QString::number(f.companies[1].code));
    EXPECT_FALSE(f.lbl_hesab1.isEmpty());
    view.named("edt_hesab2")->setFocus();
    press(Qt::Key_Plus);
    EXPECT_TRUE(view.named("pnlCompanies")->isVisible());
    view.grab().save(QStringLiteral("opening_voucher_companies.png"));
    // Esc works in two stages: with the list open it hides the list and leaves the window, and the
    // next Esc closes the window.
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.named("pnlCompanies")->isVisible());
    EXPECT_TRUE(view.isVisible());
    view.grab().save(QStringLiteral("opening_voucher_window.png"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

}
