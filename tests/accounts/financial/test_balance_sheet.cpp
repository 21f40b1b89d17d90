// The balance sheets: each side's lines in both variants over small fixtures, capital balancing
// the two sides, the trade lines' own lines, the cheque models, projects, a failed sheet, the print.
#include "accounts/financial/TterazForm.h"
#include "core/db/Session.h"
#include "core/ui/ModalHook.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "support/StatementFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QStandardPaths>

using namespace kdtest;
namespace bs = balancesheet;

namespace {

// Puts small sets of rows into the company database, computes a balance sheet over them and
// compares its lines with amounts that can be worked out by hand. A test sets the variant and
// settings on a Tteraz, calls FormShow() to fill the figures, and only then reads them as numbers
// or as formatted text; whether a line is shown follows from the settings alone. The sheet()
// helper does this in one call and also checks that the two sides agree. The print hook, the modal
// hook and the print dialog outlive a single test, so TearDown resets them before the base fixture
// closes down.
class BalanceSheetTest : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this stops the
        // rest of the setup from running on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The session is shared, and one test switches SoftwareType to 55 for projects, so the
        // tests start from 0 here.
        session().SoftwareType = 0;
        QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    }
    void TearDown() override
    {
        // The print test installs a lambda that holds a reference to one of its local variables.
        // That variable is gone once the test body ends, so the hook must not stay set.
        report::store::printThrough = nullptr;
        clearModalHook();
        delete frmSelectPrint.data();
        StatementTest::TearDown();
    }
    // The sheet of a variant as "line=value" for the lines named.
    bs::Figures sheet(int mode, bool car = false, bool havale = false, bool resid = false)
    {
        // A new Tteraz for each call means that no figure or setting carries over from an earlier
        // sheet. The settings have to be in place before FormShow(), which does the computing.
        Tteraz t;
        t.teraz_mode = mode;
        t.isKhodro = car;
        t.isFactorBeHavale = havale;
        t.isFactorBeResid = resid;
        t.FormShow();
        EXPECT_TRUE(t.computed);
        // Capital is the balancing line, so this holds for whatever rows a test inserts, even when
        // capital comes out negative. Checking it here covers the callers of sheet() without
        // repeating it.
        EXPECT_EQ(t.figures[bs::TotalAssets], t.figures[bs::LiabilitiesAndCapital]);
        return t.figures;
    }
    // A fixed-asset general account (group of type 2 of the balance sheet) and a voucher on it.
    void fixedAsset(const char *voucherKind, int debit)
    {
        // On a second call the group already exists, DO NOTHING returns no row and group is 0. The
        // account made by the first call is then looked up by its number 97701, so two calls post
        // to the same account.
        const int group = value("INSERT INTO g_hesab (code_ghesab, nam_ghesab, va_ghesab, type) VALUES (977, 'ثابت', 0, 2) "
                                "ON CONFLICT DO NOTHING RETURNING id_ghesab").toInt();
        const int general = group ? add(Ko{.cod = 97701, .name = QStringLiteral("ساختمان"), .gko = group})
                                  : value("SELECT code FROM ko WHERE cod = 97701").toInt();
        // The second line has a credit of 0, so the voucher does not balance, and
        // Balance::Unchecked is needed to enter it. Only the debit matters for the fixed-asset
        // figure.
        const int number = voucher("1402/01/01", {VoucherLine{.codk = general, .bed = debit}, VoucherLine{.codk = general, .bes = 0}},
                                   QString::fromLatin1(voucherKind), Balance::Unchecked);
        ASSERT_GT(number, 0);
    }
};

// With no rows added, the lines read "0" and not an empty text. Empty is kept for a sheet that
// failed to compute, as the failure test shows. The caption is checked too, since it depends on
// teraz_mode.
TEST_F(BalanceSheetTest, AnEmptyCompanyShowsZeroEverywhere)
{
    for (const int mode : {1, 2}) {
        Tteraz t;
        t.teraz_mode = mode;
        t.FormShow();
        ASSERT_TRUE(t.computed);
        for (const bs::LineInfo &i : bs::lines())
            EXPECT_EQ(t.text(i.line), "0") << mode << i.box;
        EXPECT_EQ(t.caption, mode == 1 ? QStringLiteral("ترازنامه ويژه دوره عملکرد") : QStringLiteral("ترازنامه اول دوره"));
    }
}

TEST_F(BalanceSheetTest, TheOpeningSheetFromTheOpeningFigures)
{
    // Opening stock is quantity times price: 3 x 100 = 300 for good 7 and 1 x 5000 = 5000 for good
    // 8, together the 5300 expected below. Good 8 doubles as the car model used by the dealer
    // variant.
    ASSERT_TRUE(add(Goods{.code = 7, .name = "پيچ", .more = {{"mogod_f", 3}, {"geya", "100"}}}));
    ASSERT_TRUE(add(Goods{.code = 8, .name = "خودرو", .more = {{"mogod_f", 1}, {"geya", "5000"}}}));
    // Only car 1 ends up in the dealer's figure; car 2 differs in its va of '7', and its 500 is
    // left out. The 10 percent held by a shareholder of car 1 leaves 90 percent of 9000, which is
    // 8100.
    sql("INSERT INTO bongkah_car (codekhodro, noecar, va, chksabtkharid, mablagh) VALUES (1, 8, '0', 0, 9000), (2, 8, '7', 0, 500)");
    sql("INSERT INTO sahamdaran_bongah (code_khodro, percent) VALUES (1, 10)");
    ASSERT_TRUE(add(Bank{.code = 1, .name = "ملي", .more = {{"mog_f", "2000"}}}));
    sql("UPDATE sandogh SET mog_f = 300");
    // Cheques received come from two tables. Here the 400 counts and the 999 with noa_sa 'a' does
    // not; from checkque_daryafti only the 50 counts, because the 70 is informal and the 90 is not
    // marked isavaldoreh. That gives 450.
    sql("INSERT INTO chek (num_ch, mab, noa_sa, pas) VALUES (1, 400, 'z', 'm'), (2, 999, 'a', 'm')");
    sql("INSERT INTO checkque_daryafti (mabcheck, isavaldoreh, statusinitialcheck, statuscurrentcheck, isinformal) VALUES "
        "(50, 1, 1, 9, 0), (70, 1, 2, 0, 1), (90, 0, 1, 1, 0)");
    sql("INSERT INTO chek_p (code, mab, noa, pas) VALUES (1, 600, 'x', 'd')");
    ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي", .more = {{"man_f", "800"}, {"mah_f", "بدهكار"}}}));
    ASSERT_TRUE(add(Person{.code = 6, .name = "احمدي", .more = {{"man_f", "250"}, {"mah_f", "بستانكار"}}}));
    // A person whose mah_f is neither debtor nor creditor must reach neither side, so the 77
    // appears in neither the 800 nor the 250.
    ASSERT_TRUE(add(Person{.code = 9, .name = "صفر", .more = {{"man_f", "77"}, {"mah_f", "بي حساب"}}}));
    fixedAsset("g", 1500);
    fixedAsset("a", 100000);   // not an opening voucher
    sql("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad) VALUES (1, '1402/02/01', '10:00', '1', 10000, 0, 0, '', 0, '')");
    bs::Figures f = sheet(2);
    EXPECT_EQ(f[bs::Goods].toString(), "5300");
    EXPECT_EQ(f[bs::Banks].toString(), "2000");
    // The UPDATE above sets 300 on whatever cash rows the fixture created, so the expected amount
    // is summed from the table instead of assuming a single row.
    EXPECT_EQ(f[bs::Cash].toString(), value("SELECT sum(mog_f)::numeric(19,0)::text FROM sandogh").toString());
    EXPECT_EQ(f[bs::ChequesReceived].toString(), "450");     // the informal one never counts
    EXPECT_EQ(f[bs::Debtors].toString(), "800");
    EXPECT_EQ(f[bs::Creditors].toString(), "250");
    EXPECT_EQ(f[bs::ChequesIssued].toString(), "600");
    EXPECT_EQ(f[bs::FixedAssets].toString(), "1500");
    EXPECT_EQ(f[bs::KartKhan].toString(), "0");              // never in the opening sheet
    // A car dealer: car models out of goods, the cars at the dealership's share.
    f = sheet(2, true);
    EXPECT_EQ(f[bs::Goods].toString(), "300");
    EXPECT_EQ(f[bs::Edit12].toString(), "8100");
    // Opening carry-overs of the warehouse notes.
    sql("INSERT INTO havaleazforosh_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh) VALUES (5, 7, 1, 2)");
    sql("INSERT INTO residazkharid_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh, geyavaldoreh) VALUES (5, 7, 1, 3, 40)");
    f = sheet(2, false, true, true);
    // The delivery carry-over has no price of its own and takes the good's opening price, 2 x 100
    // = 200. The receipt carry-over brings its own price of 40, so it is 3 x 40 = 120.
    EXPECT_EQ(f[bs::HavaleNashode].toString(), "200");
    EXPECT_EQ(f[bs::ResidNashode].toString(), "120");
    // The carry-over rows are still in the tables, but with the setting off the line stays at 0.
    EXPECT_EQ(sheet(2)[bs::HavaleNashode].toString(), "0");
}

TEST_F(BalanceSheetTest, ThePeriodSheetFromTheBalancesAsTheyStandWithNegativeCapital)
{
    ASSERT_TRUE(add(Goods{.code = 7, .name = "پيچ"}));
    ASSERT_TRUE(document("v", 40, "1402/01/10", {Stock{.codekala = 7, .megv = 4, .geyv = 100, .mabv = 400, .codename = 3}}));
    // Only the phone with vamo '0' is in stock, so 250 joins the 4 x 100 = 400 of the goods card
    // to make 650, and the 999 is left out.
    sql("INSERT INTO mobile (nummo, vamo, geykhmo) VALUES ('0912', '0', 250), ('0913', '1', 999)");
    ASSERT_TRUE(add(Bank{.code = 1, .name = "ملي"}));
    ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي"}));
    ASSERT_TRUE(document("n", 1, "1402/02/01", {Kol{.noa = "d", .codkol = 1, .bed = 700}, Kol{.noa = "m", .codkol = 5, .bes = 700}}));
    // The 90 and the 90000 do not balance on purpose, hence Balance::Unchecked. Together with the
    // 700 credited above, person 5 is owed 90700, far more than the assets, which forces a
    // negative capital.
    ASSERT_TRUE(document("a", 2, "1402/02/01", {Kol{.noa = "s", .bed = 90}, Kol{.noa = "m", .codkol = 5, .bes = 90000}},
                         Balance::Unchecked));
    sql("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad) VALUES (1, '1402/02/01', '10:00', '1', 500, 100, 0, '', 0, '')");
    // The cheques with pas 'm' and 'v' count, 30 + 40, and the one with 'x' does not. From the
    // next insert only the 5 is added: status 12 drops the 6 and the informal flag drops the 8,
    // which gives 75.
    sql("INSERT INTO chek (num_ch, mab, pas) VALUES (1, 30, 'm'), (2, 40, 'v'), (3, 999, 'x')");
    sql("INSERT INTO checkque_daryafti (mabcheck, isavaldoreh, statusinitialcheck, statuscurrentcheck, isinformal) VALUES "
        "(5, 0, 0, 5, 0), (6, 0, 0, 12, 0), (8, 0, 0, 1, 1)");
    sql("INSERT INTO checkque_pardakhti (mabcheck, statuscurrentcheckque, isinformal) VALUES (11, 1, 0), (13, 1, 1)");
    const bs::Figures f = sheet(1);
    EXPECT_EQ(f[bs::Goods].toString(), "650");               // the card's 400 and the line in stock
    EXPECT_EQ(f[bs::Banks].toString(), "700");
    EXPECT_EQ(f[bs::KartKhan].toString(), "400");
    EXPECT_EQ(f[bs::Cash].toString(), "90");
    EXPECT_EQ(f[bs::ChequesReceived].toString(), "75");
    EXPECT_EQ(f[bs::ChequesIssued].toString(), "11");
    EXPECT_EQ(f[bs::Creditors].toString(), "90700");          // refreshed from the ledger first
    // 650 + 700 + 400 + 90 + 75 = 1915. Capital is what remains after the liabilities, 1915 - 11 -
    // 90700 = -88796, so the other side adds up to 1915 again.
    EXPECT_EQ(f[bs::TotalAssets].toString(), "1915");
    EXPECT_EQ(f[bs::Capital].toString(), "-88796");
    EXPECT_EQ(f[bs::LiabilitiesAndCapital].toString(), "1915");
    Tteraz t;
    t.teraz_mode = 1;
    t.FormShow();
    EXPECT_EQ(t.text(bs::Capital), "-88,796");
    EXPECT_TRUE(t.shown(QStringLiteral("edt_mojodei_BankkartKhan")));
    // The mode changes without another FormShow(), so this shows that visibility is worked out
    // from teraz_mode at the time of asking, not stored with the figures.
    t.teraz_mode = 2;
    EXPECT_FALSE(t.shown(QStringLiteral("edt_mojodei_BankkartKhan")));
}

TEST_F(BalanceSheetTest, AProjectsBalanceStandsOnTheSideItFalls)
{
    session().SoftwareType = 55;
    // Project 1 has the income code 0 and project 2 has NULL. NULL is what counts as having no
    // account, as the last check relies on; until then project 2 has no sales or costs and does
    // not disturb the cases.
    sql("INSERT INTO project (id, daramadcode) VALUES (1, 0), (2, NULL)");
    struct Case { const char *contract, *cost; bool asset, liability; const char *shown; };
    // The cost is set against the contract price: 1300 - 1000 = 300 stands with the assets, 1000 -
    // 600 = 400 with the liabilities, and equal amounts show neither line.
    for (const Case &c : {Case{"1000", "1000", false, false, "0"}, Case{"1000", "1300", true, false, "300"},
                          Case{"1000", "600", false, true, "400"}}) {
        // Rows left from the previous case would be added to this one, so both tables are emptied
        // before each pair is inserted.
        sql("DELETE FROM sellproject; DELETE FROM hazineproject");
        sql(QStringLiteral("INSERT INTO sellproject (num_sanad, projectcode, contractcost) VALUES (1, 1, %1)").arg(QLatin1String(c.contract)));
        sql(QStringLiteral("INSERT INTO hazineproject (projectcode, cost) VALUES (1, %1)").arg(QLatin1String(c.cost)));
        Tteraz t;
        t.teraz_mode = 1;
        t.FormShow();
        ASSERT_TRUE(t.computed);
        EXPECT_EQ(t.edit12Shown, c.asset) << c.cost;
        EXPECT_EQ(t.edit13Shown, c.liability) << c.cost;
        EXPECT_EQ(t.text(c.liability ? bs::Edit13 : bs::Edit12), QLatin1String(c.shown)) << c.cost;
        EXPECT_EQ(t.figures[bs::TotalAssets], t.figures[bs::LiabilitiesAndCapital]);
    }
    // A project without an income account: its margin joins the fixed assets.
    sql("INSERT INTO sellproject (num_sanad, projectcode, contractcost) VALUES (2, 2, 500)");
    sql("INSERT INTO hazineproject (projectcode, cost) VALUES (2, 120)");
    // 500 - 120 = 380. Project 1 still has its last case of 1000 against 600 in the tables, so the
    // result also shows that its 400 stays out of the fixed assets.
    EXPECT_EQ(sheet(1)[bs::FixedAssets].toString(), "380");
}

TEST_F(BalanceSheetTest, TransitLinesOnlyWithTheirSettings)
{
    // FormShow() is not called: both lines are hidden by default and the two settings alone reveal
    // them.
    Tteraz t;
    EXPECT_FALSE(t.shown(QStringLiteral("edt_havale_nashode")));
    EXPECT_FALSE(t.shown(QStringLiteral("edt_Resid_nashode")));
    t.isFactorBeHavale = t.isFactorBeResid = true;
    EXPECT_TRUE(t.shown(QStringLiteral("edt_havale_nashode")));
    EXPECT_TRUE(t.shown(QStringLiteral("edt_Resid_nashode")));
}

TEST_F(BalanceSheetTest, AFailedSheetShowsNoAmountsAndDoesNotPrint)
{
    // With the table renamed, a query of the period sheet fails. That stands for any database
    // error during the computation, and the name is put back at the end so the table can be found
    // again.
    sql("ALTER TABLE bank_kardkhan_report RENAME TO bank_kardkhan_gone");
    Tteraz t;
    t.teraz_mode = 1;
    {
        MessageAnswers answers({1});
        t.FormShow();
        // Exactly one message is expected, so a failure must not be reported once per line or per
        // query.
        ASSERT_EQ(answers.seen().size(), 1);
        EXPECT_TRUE(answers.seen()[0].text.startsWith(QStringLiteral("محاسبه ترازنامه انجام نشد")));
    }
    EXPECT_FALSE(t.computed);
    EXPECT_TRUE(t.text(bs::TotalAssets).isEmpty());
    EXPECT_FALSE(t.enabled(QStringLiteral("BitBtn1")));
    EXPECT_FALSE(t.print());
    sql("ALTER TABLE bank_kardkhan_gone RENAME TO bank_kardkhan_report");
}

TEST_F(BalanceSheetTest, ThePrintReadsBackAndTheWindowShowsBothSides)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_TRUE(add(Bank{.code = 1, .name = "ملي"}));
    ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي"}));
    ASSERT_TRUE(document("n", 1, "1402/02/01", {Kol{.noa = "d", .codkol = 1, .bed = 1234567}, Kol{.noa = "m", .codkol = 5, .bes = 1234567}}));
    QString pdf;
    // The hook takes the place of the normal print path and writes a PDF, which pdftotext then
    // turns into text. The path is passed out through pdf, so it is set only if print() really
    // reached the hook.
    report::store::printThrough = [&](report::Report &r, const QString &) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = QStringLiteral(KD_ARTIFACTS "/balance_sheet.pdf");
        p.setOutputFileName(pdf);
        return r.printTo(p, false);
    };
    Tteraz t;
    t.teraz_mode = 1;
    t.FormShow();
    ASSERT_TRUE(t.print());
    EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = 246").toInt(), 0);
    const QString text = pdfText(pdf);
    for (const QString &seen : {QStringLiteral("موجودی بانک"), QStringLiteral("بستانکاران"), QStringLiteral("1,234,567"),
                                QStringLiteral("موجودی بانک کارتخوان"), QStringLiteral("جمع بدهی ها و سرمایه")})
        EXPECT_TRUE(text.contains(seen)) << seen.toStdString() << "\n" << text.toStdString();
    // isFactorBeHavale is off by default, and the line it controls must be missing from the paper
    // as well as from the window.
    EXPECT_FALSE(text.contains(QStringLiteral("موجودی حواله نشده"))) << text.toStdString();

    // FormShow() is not called on this one, so the amounts checked below appear only if the window
    // itself gets the sheet computed.
    Tteraz shown;
    shown.teraz_mode = 1;
    TterazForm view(shown);
    view.show();
    view.refresh();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("ترازنامه ويژه دوره عملکرد"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(view.named(QStringLiteral("Edit1")))->text(), QStringLiteral("1,234,567"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(view.named(QStringLiteral("Edit7")))->text(), QStringLiteral("1,234,567"));
    EXPECT_FALSE(view.named(QStringLiteral("edt_havale_nashode"))->isVisible());
    EXPECT_LE(view.height(), 768);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/balance_sheet_window.png"));
}

}
