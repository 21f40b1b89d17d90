// The profit and loss statement: each line over a small fixture in both modes, the stock valuation
// methods, the car-dealer lines, the prompt's rules, a failed statement and the prints.
#include "accounts/financial/ProfitLoss.h"
#include "accounts/financial/ProfitLossPrint.h"
#include "accounts/financial/TsoodForm.h"
#include "core/db/Session.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "reports/Report.h"
#include "reports/ReportPainter.h"
#include "reports/TemplateManager.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/PdfText.h"
#include "support/StatementFixture.h"
#include "support/WidgetInput.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QStandardPaths>
#include <functional>

using namespace kdtest;
using namespace profitloss;
using profitloss::Line;

namespace {

// Computes the profit and loss statement over small hand-made books and compares single lines, as
// exact decimal text, with amounts that can be worked out by hand. Most tests fill tables through
// the fixture's helpers, build a request and read the resulting figures; the later ones go through
// the prompt, the statement window and the print templates. Session values for the fiscal year and
// the trade feed both routes, so they are set before anything is computed. Global hooks replace
// printing and modal windows and are removed after each test.
const QString kStart = QStringLiteral("1402/01/01");
// The range used by most tests is one whole month of 31 days with both ends included: rows dated
// 02/01 and 02/31 count, while 01/31 and 03/01 fall outside.
const QString kD1 = QStringLiteral("1402/02/01"), kD2 = QStringLiteral("1402/02/31");

class ProfitLossTest : public StatementTest {
public:
    using StatementTest::sql;
    void SetUp() override
    {
        StatementTest::SetUp();
        if (HasFatalFailure())
            return;
        session().FiscalStartDate = kStart;
        session().FiscalEndDate = QStringLiteral("1402/12/29");
        // Tests that change the trade do so in the session, and run() copies it from there, so
        // each test starts again from 0.
        session().SoftwareType = 0;
        QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    }
    void TearDown() override
    {
        // The hook is global and may hold a lambda that refers to a test's local variables, so it
        // must be gone before those tests' successors print.
        report::store::printThrough = nullptr;
        clearModalHook();
        // Deleting a null pointer does nothing, so this also holds for tests that never opened the
        // print choice.
        delete frmSelectPrint.data();
        StatementTest::TearDown();
    }
    // Builds the request from the session and the fixed dates, then lets the caller's function
    // change it last, so that a test can override any default, such as d1. With range false the
    // dates are still filled in, and allDates decides whether they matter.
    Figures run(bool range, const std::function<void(Request &)> &more = {})
    {
        Request r;
        r.allDates = !range;
        r.d1 = kD1;
        r.d2 = kD2;
        r.fiscalStart = kStart;
        r.softwareType = session().SoftwareType;
        if (more)
            more(r);
        const Outcome o = compute(mainConnection(), r);
        // A non-fatal check, because GoogleTest's fatal assertions need a function that returns
        // void; the figures are handed back even when the computation failed.
        EXPECT_TRUE(o.ok) << o.error.toStdString();
        return o.figures;
    }
    // Here geya is the opening price and mogod_f the opening quantity: goods(7, "100", 5) stands
    // for five pieces at 100. With the defaults the goods have no opening stock.
    void goods(int code, const char *geya = "0", double mogod_f = 0)
    {
        ASSERT_TRUE(add(Goods{.code = code, .name = QStringLiteral("کالا %1").arg(code),
                              .more = {{"geya", QString::fromLatin1(geya)}, {"mogod_f", mogod_f}}}));
    }
    // Writes one invoice with its lines numbered from 1. The quantity is fixed at 1, so a line's
    // amount equals its price, and prices come as text so that they reach the SQL exactly as
    // written.
    void sale(int number, const char *date, std::initializer_list<std::pair<int, const char *>> lines)
    {
        sql(QStringLiteral("INSERT INTO fact (numfact, date1) VALUES (%1, '%2')").arg(number).arg(QLatin1String(date)));
        int radif = 0;
        for (const auto &[code, mab] : lines)
            sql(QStringLiteral("INSERT INTO facto (numfact, radif, codekala, meg, mab) VALUES (%1, %2, %3, 1, %4)")
                    .arg(number).arg(++radif).arg(code).arg(QLatin1String(mab)));
    }
    // Writes a purchase with a single line, number 1, of quantity 1. tol is a discount in percent
    // and kera a freight amount, so 2000 with tol 10 carries a discount of 200.
    void purchase(int number, const char *date, int code, const char *mab, const char *tol = "0", const char *kera = "0")
    {
        sql(QStringLiteral("INSERT INTO list_kharid (numkh, date1) VALUES (%1, '%2')").arg(number).arg(QLatin1String(date)));
        sql(QStringLiteral("INSERT INTO kharid_f (numkh, radif, codekala, meg, mab, tol, kera) VALUES (%1, 1, %2, 1, %3, %4, %5)")
                .arg(number).arg(code).arg(QLatin1String(mab), QLatin1String(tol), QLatin1String(kera)));
    }
    void kol(const Kol &k) { ASSERT_TRUE(add(k)); }
};

// One row of the table below: the fixture writes its rows, then one statement line is compared
// with one expected text for all dates and one for the range.
struct LineCase {
    const char *name;
    std::function<void(ProfitLossTest &)> fixture;
    profitloss::Line line;
    const char *allDates;
    const char *range;
};

TEST_F(ProfitLossTest, EachLineOverItsFixtureInBothModes)
{
    const QList<LineCase> cases = {
        {"goods sales, an expense line left out, a sale outside the range", [](ProfitLossTest &t) {
             // The line with the negative code is an expense, so its 50 is left out of both
             // results: 1000 + 400 for all dates, 1000 in the range.
             t.sale(1, "1402/02/05", {{7, "1000"}, {-3, "50"}});
             t.sale(2, "1402/03/05", {{7, "400"}});
         }, ForoshNakhales, "1400", "1000"},
        {"sales discounts of invoices and receipts; kind n of another account in neither line", [](ProfitLossTest &t) {
             // Kind f and kind n both count on account -1, giving 30 + 20. The 500 on account 9
             // shows that kind n alone is not enough.
             t.kol(Kol{.noa = "h", .codkol = -1, .bed = 30, .va = "f", .n_sanad = 1, .date1 = "1402/02/02"});
             t.kol(Kol{.noa = "h", .codkol = -1, .bed = 20, .va = "n", .n_sanad = 2, .date1 = "1402/04/02"});
             t.kol(Kol{.noa = "h", .codkol = 9, .bed = 500, .va = "n", .n_sanad = 3, .date1 = "1402/02/02"});
         }, TakhfifForosh, "50", "30"},
        {"the same kind-n row is no other expense either", [](ProfitLossTest &t) {
             t.kol(Kol{.noa = "h", .codkol = 9, .bed = 500, .va = "n", .n_sanad = 3, .date1 = "1402/02/02"});
             t.kol(Kol{.noa = "h", .codkol = -1, .bed = 70, .va = "f", .n_sanad = 4, .date1 = "1402/02/02"});
             // An expense counts net of its credit: 120 - 20 = 100, and the 10 from the fifth
             // month makes 110. The 500 and the 70 above must not appear here.
             t.kol(Kol{.noa = "h", .codkol = 4, .bed = 120, .bes = 20, .va = "h", .n_sanad = 5, .date1 = "1402/02/03"});
             t.kol(Kol{.noa = "h", .codkol = 4, .bed = 10, .va = "h", .n_sanad = 6, .date1 = "1402/05/03"});
         }, SayerHazineha, "110", "100"},
        {"a sales return with null discounts counts in full", [](ProfitLossTest &t) {
             // In SQL a subtraction with NULL yields NULL, which would lose the 800 from the sum.
             // Expected is 800 + (300 - 50 - 25) = 1025.
             t.sql("INSERT INTO l_bargf (codbr, date1, mabkol, takhdar, mabtakh) VALUES (1, '1402/02/09', 800, NULL, NULL), "
                   "(2, '1402/06/01', 300, 50, 25)");
         }, BargashtAzForosh, "1025", "800"},
        {"purchases of goods only", [](ProfitLossTest &t) {
             t.purchase(10, "1402/02/10", 7, "2000");
             t.purchase(11, "1402/07/10", -2, "900");
         }, Kharid, "2000", "2000"},
        {"purchase discounts: posted ones plus line percentages", [](ProfitLossTest &t) {
             // The line's 10 percent of 2000 gives 200, and the posted 55 and 5 bring it to 260.
             // In the range the later 5 drops out.
             t.purchase(10, "1402/02/10", 7, "2000", "10");
             t.kol(Kol{.noa = "E", .bes = 55, .va = "r", .n_sanad = 10, .date1 = "1402/02/10"});
             t.kol(Kol{.noa = "E", .bes = 5, .va = "r", .n_sanad = 12, .date1 = "1402/09/10"});
         }, TakhfifKharid, "260", "255"},
        {"production costs of kind T only", [](ProfitLossTest &t) {
             // The two rows differ in the case of va, so the comparison has to be case-sensitive
             // or the 999 would be added.
             t.kol(Kol{.noa = "m", .codkol = 5, .bes = 300, .va = "T", .n_sanad = 1, .date1 = "1402/02/10"});
             t.kol(Kol{.noa = "m", .codkol = 5, .bes = 999, .va = "t", .n_sanad = 2, .date1 = "1402/02/10"});
         }, Tolid, "300", "300"},
        {"a freight fraction keeps its decimals beside the additions", [](ProfitLossTest &t) {
             t.purchase(10, "1402/02/10", 7, "2000", "0", "12.5");
             // The posted 100.4 counts as 100 in the expected sums while the freight keeps its
             // half: 12.5 + 100 = 112.5 in the range, and 50 more for all dates.
             t.kol(Kol{.noa = "m", .codkol = 5, .bes = "100.4", .cod_n = -1006, .va = "k", .n_sanad = 10, .date1 = "1402/02/10"});
             t.kol(Kol{.noa = "s", .bes = "50", .cod_n = -1007, .va = "k", .n_sanad = 10, .date1 = "1402/08/10"});
         }, KerayeEzafat, "162.5", "112.5"},
        {"other incomes", [](ProfitLossTest &t) {
             t.sql("INSERT INTO dara (code, date1, mab) VALUES (1, '1402/02/01', 70), (2, '1402/01/31', 30)");
         }, SayerDaramadha, "100", "70"},
        {"shareholders' drawings", [](ProfitLossTest &t) {
             t.kol(Kol{.noa = "m", .codkol = 5, .bes = 40, .va = "1", .n_sanad = 1, .date1 = "1402/02/31"});
             t.kol(Kol{.noa = "m", .codkol = 5, .bes = 60, .va = "1", .n_sanad = 2, .date1 = "1402/03/01"});
         }, Bardashti, "100", "40"},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share tables and even document numbers, so what one case left behind would change
        // the sums of the next.
        sql("DELETE FROM fact; DELETE FROM facto; DELETE FROM kol; DELETE FROM l_bargf; DELETE FROM list_kharid; DELETE FROM kharid_f; "
            "DELETE FROM dara");
        c.fixture(*this);
        EXPECT_EQ(run(false)[c.line].toString(), QLatin1String(c.allDates));
        EXPECT_EQ(run(true)[c.line].toString(), QLatin1String(c.range));
    }
}

TEST_F(ProfitLossTest, TradesThreeFourAndEightTakeThePostedPurchaseDiscountsAlone)
{
    // The line's own 10 percent is worth 200 and the posted row 55. Trades 0 and 9 show 255;
    // trades 3, 4 and 8 show the posted 55 alone, though the line discount is still stored.
    purchase(10, "1402/02/10", 7, "2000", "10");
    kol(Kol{.noa = "E", .bes = 55, .va = "r", .n_sanad = 10, .date1 = "1402/02/10"});
    for (const int trade : {0, 3, 4, 8, 9}) {
        session().SoftwareType = trade;
        EXPECT_EQ(run(false)[TakhfifKharid].toString(), trade == 0 || trade == 9 ? "255" : "55") << trade;
    }
}

TEST_F(ProfitLossTest, AnEmptyCompanyShowsZeroWithTheUnitAndDatasetsCarryNoDatesInAllDates)
{
    Tsood s;
    s.FormShow();
    ASSERT_TRUE(s.computed);
    for (const LineInfo &i : lines())
        EXPECT_EQ(s.text(i.line), QStringLiteral("0 ريال ")) << i.column;
    // Set on purpose while the statement covers all dates: the print dataset must still leave its
    // from-date empty rather than pass on this value.
    s.Fromdate = kD1;
    report::Report r;
    r.setTemplate(profitlossprint::goodsTemplate());
    s.FillStatementDataset(r);
    const report::Dataset *d = r.dataset(profitlossprint::kGoodsRows);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->rows.size(), 1);
    EXPECT_EQ(d->rows[0][d->fieldIndex(QStringLiteral("aztarikh"))].toString(), QString());
    EXPECT_EQ(d->rows[0][d->fieldIndex(QStringLiteral("forosh_nakhales"))].toString(), QStringLiteral("0 ريال "));
}

TEST_F(ProfitLossTest, OpeningStockByEntriesAtTheFiscalStartElseTheCardTheDayBefore)
{
    // Only the day part is lowered, without stepping back into the previous month. As text,
    // 1402/05/00 sorts after each day of month 04 and before 1402/05/01, so it works as a cut-off
    // although it is no real date.
    EXPECT_EQ(dayBefore(QStringLiteral("1402/05/01")), "1402/05/00");
    EXPECT_EQ(dayBefore(QStringLiteral("1402/05/17")), "1402/05/16");
    // Of these, goods 7 brings 5 x 100 = 500 and goods 9 brings 2 x 10 = 20, hence the 520 below.
    // Goods 8 would add 120 but has no entry at the fiscal start.
    goods(7, "100", 5);   // five at 100 as opening
    goods(8, "40", 3);    // an opening quantity without its card entry: left out
    goods(9, "10", 2);    // two opening entries count once
    // Goods 9 has two entries of one piece each, so joining goods to entries row by row would
    // count its 20 twice and give 540.
    ASSERT_TRUE(document("v", 0, kStart, {Stock{.codekala = 7, .megv = 5, .geyv = 100, .mabv = 500},
                                           Stock{.codekala = 9, .megv = 1, .geyv = 10, .mabv = 10},
                                           Stock{.codekala = 9, .megv = 1, .geyv = 10, .mabv = 10}}));
    // April: in 2 at 130; May 1st: out 1, which the day "00" leaves out.
    ASSERT_TRUE(document("v", 40, "1402/04/10", {Stock{.codekala = 7, .megv = 2, .geyv = 130, .mabv = 260, .codename = 3}}));
    ASSERT_TRUE(document("s", 41, "1402/05/01", {Stock{.codekala = 7, .megs = 1, .codename = 4}}));
    EXPECT_EQ(run(false)[MojodiAval].toString(), "520");
    // A range that begins on the fiscal start takes its opening stock from the opening entries,
    // just like all dates; a later start reads the stock card up to the day before.
    EXPECT_EQ(run(true, [](Request &r) { r.d1 = kStart; })[MojodiAval].toString(), "520");
    // Before May: 7 at 760, 2 at 20.
    EXPECT_EQ(run(true, [](Request &r) { r.d1 = QStringLiteral("1402/05/01"); r.d2 = QStringLiteral("1402/05/31"); })[MojodiAval].toString(),
              "780");
    // After every movement: 6 items of goods 7 at 760/7 and goods 9.
    const Figures all = run(false);
    // 6 x 760 / 7 is about 651.43 and not a round amount, so the expected text comes from the
    // database's own function instead of a literal.
    EXPECT_EQ(all[MojodiPayan].toString(), value("SELECT mabkol::text FROM updatekardex(-1111, '-1111', '1')").toString());
    // A car model is never goods.
    sql("INSERT INTO bongkah_car (codekhodro, noecar, va) VALUES (1, 7, '0')");
    // Once goods 7 is named as a car model its stock leaves both the opening and the closing line,
    // and the 20 of goods 9 remains.
    EXPECT_EQ(run(false)[MojodiAval].toString(), "20");
    EXPECT_EQ(run(false)[MojodiPayan].toString(), "20");
}

TEST_F(ProfitLossTest, ACarDealersRangeOpeningStockIsTheCurrentStockAtCurrentAverages)
{
    goods(7);
    // The average is (400 + 800) / 8 = 150, and 8 - 2 = 6 pieces remain. Both later movements lie
    // after the range, so a figure of 900 shows that the range's dates are not applied.
    ASSERT_TRUE(document("v", 40, "1402/01/10", {Stock{.codekala = 7, .megv = 4, .geyv = 100, .mabv = 400, .codename = 3}}));
    ASSERT_TRUE(document("v", 42, "1402/06/10", {Stock{.codekala = 7, .megv = 4, .geyv = 200, .mabv = 800, .codename = 3}}));
    ASSERT_TRUE(document("s", 41, "1402/07/01", {Stock{.codekala = 7, .megs = 2, .codename = 4}}));
    const Figures f = run(true, [](Request &r) { r.isKhodro = true; });
    // 6 in stock at an average of 150, whatever D1 is.
    EXPECT_EQ(f[MojodiAval].toString(), "900");
    EXPECT_EQ(value("SELECT mogod FROM kala WHERE code = 7").toDouble(), 6.0);
    // Without the car flag the same request reads the stock card before D1, where just the first
    // purchase of 4 at 100 exists.
    EXPECT_EQ(run(true)[MojodiAval].toString(), "400");
}

TEST_F(ProfitLossTest, CarLinesCountTheDealershipsShareOnly)
{
    // Car 1 without shareholders sold in the range; car 2 held 100 % by shareholders; car 3 brokered;
    // car 4 unsold, bought before D1 with an add-on before D1.
    sql("INSERT INTO bongkah_car (codekhodro, va, chksabtkharid, mablagh, datekharid, mabfroosh, datefroosh, comeseyon, comeseyonk, "
        "isavaldoreh) VALUES "
        "(1, '1', 1, 1000, '1402/01/15', 1500, '1402/02/10', 10, 5, 0), "
        "(2, '1', 1, 2000, '1402/02/03', 3000, '1402/02/20', 20, 7, 0), "
        "(3, '7', 1, 5000, '1402/02/04', 6000, '1402/02/21', 30, 11, 0), "
        "(4, '0', 1, 4000, '1402/01/20', NULL, NULL, 0, 0, 0)");
    // The dealership's share is what the shareholders leave: 100 - 60 - 40 = 0 percent of car 2
    // and 100 - 25 = 75 percent of car 4. Cars 1 and 3 have no rows here, and car 1 counts at 100
    // percent.
    sql("INSERT INTO sahamdaran_bongah (code_khodro, percent) VALUES (2, 60), (2, 40), (4, 25)");
    kol(Kol{.noa = "m", .codkol = 5, .bes = 400, .cod_n = -2003, .va = "%", .n_sanad = 4, .date1 = "1402/01/25"});
    // This add-on carries the ezafat mark, so its 80 is expected in KarshenasiKhodro and not among
    // the purchase add-ons, which hold car 4's 300 alone.
    kol(Kol{.noa = "m", .codkol = 5, .bes = 80, .cod_n = -2003, .va = "%", .n_sanad = 1, .date1 = "1402/02/05",
            .more = {{"ezafat", 1}}});
    // Each row sets a different one of the three flags, and the distinct costs 15, 25 and 35 show
    // which line each one landed in.
    sql("INSERT INTO karshenas_khodro (code_car, code_hazine, cost, date1, iskharid, isforosh, isgholname) VALUES "
        "(1, 3, 15, '1402/02/11', 1, 0, 0), (1, 3, 25, '1402/02/12', 0, 1, 0), (3, 3, 35, '1402/03/01', 0, 0, 1)");
    sql("INSERT INTO dara (code, date1, mab) VALUES (1, '1402/02/01', 1000)");
    const auto car = [](Request &r) { r.isKhodro = true; };
    const Figures all = run(false, car), range = run(true, car);
    EXPECT_EQ(all[ForoshKhodro].toString(), "1500");            // car 2 at 0 %, car 3 not the dealership's
    EXPECT_EQ(all[KharidKhodro].toString(), "4000");            // 1000 + 0 + 3000 (75 % of 4000)
    EXPECT_EQ(all[EzafatKharidKhodro].toString(), "300");       // 75 % of car 4's 400
    EXPECT_EQ(all[KarshenasiKhodro].toString(), "80");
    EXPECT_EQ(all[KhodroMojod].toString(), "3300");             // 75 % of 4000 + 400
    // Cars 1 and 2 give 10 + 20 here and 5 + 7 on the purchase side. Car 3 is brokered, so both
    // its amounts, 30 + 11 = 41, go to ComysionGholname instead.
    EXPECT_EQ(all[ComysionForosh].toString(), "30");            // commissions whole, shareholders or not
    EXPECT_EQ(all[ComysionKharid].toString(), "12");
    EXPECT_EQ(all[ComysionGholname].toString(), "41");
    EXPECT_EQ(all[KarshenasiKharid].toString(), "15");
    EXPECT_EQ(all[KarshenasiForosh].toString(), "25");
    EXPECT_EQ(all[KarshenasiGholname].toString(), "35");
    // Other incomes above 0 lose the commissions to their own lines.
    EXPECT_EQ(all[SayerDaramadha].toString(), "917");
    // In the range: car 4 bought before D1, unsold: its purchase share without its add-on; car 1 sold in
    // the range after a purchase before it: its add-ons posted before D1 (none).
    EXPECT_EQ(range[KhodroAvalDoreh].toString(), "4000");
    EXPECT_EQ(range[ForoshKhodro].toString(), "1500");
    EXPECT_EQ(range[KharidKhodro].toString(), "0");             // car 2's share is 0
    // The inspection of car 3 is dated 1402/03/01, one day after the range ends.
    EXPECT_EQ(range[KarshenasiGholname].toString(), "0");
    // Incomes of 0 are not reduced.
    sql("DELETE FROM dara");
    // The commissions of 83 are still in the tables, so reducing without a condition would show
    // -83.
    EXPECT_EQ(run(false, car)[SayerDaramadha].toString(), "0");
    // The opening cars' list holds car 4 with its share.
    Request r;
    r.allDates = false;
    r.d1 = kD1;
    r.fiscalStart = kStart;
    // The query text and its bound values belong together and are passed on as a pair; the
    // wrapping select merely turns each row into code, percent and share. The two shares, 1000 +
    // 3000, add up to the 4000 of KhodroAvalDoreh above.
    const Query q = openingCarsQuery(r);
    QStringList listed;
    for (const auto &row : rowsOf(QStringLiteral("SELECT codekhodro || ':' || darsad::numeric(5,0) || ':' || sahm::numeric(19,0) FROM (")
                                      + q.sql + QStringLiteral(") s"),
                                  q.values))
        listed << row.value(0).toString();
    EXPECT_EQ(listed, (QStringList{"1:100:1000", "4:75:3000"}));
}

TEST_F(ProfitLossTest, SubtotalsAndDisplayForm)
{
    // Value-initialised, so lines not set below enter the subtotals as zero.
    Figures f{};
    f[ForoshNakhales] = Money::fromWhole(10000);
    f[TakhfifForosh] = Money::fromWhole(500);
    f[BargashtAzForosh] = *Money::parse(u"250.5");
    f[MojodiAval] = Money::fromWhole(3000);
    f[Kharid] = Money::fromWhole(4000);
    f[KerayeEzafat] = *Money::parse(u"12.5");
    f[MojodiPayan] = Money::fromWhole(2500);
    f[SayerHazineha] = Money::fromWhole(700);
    f[SayerDaramadha] = Money::fromWhole(300);
    f[Bardashti] = Money::fromWhole(1000);
    // Works in place on the figures already set. Net sales are 10000 - 500 - 250.5 = 9249.5, and
    // opening stock, purchases and freight make 7012.5. Gross profit is 9249.5 - (7012.5 - 2500) =
    // 4737; less expenses of 700 plus incomes of 300 it is 4337, and less drawings of 1000 it is
    // 3337.
    subtotals(f, false);
    EXPECT_EQ(f[ForoshKhales].toString(), "9249.5");
    EXPECT_EQ(f[AvalVaKharid].toString(), "7012.5");
    EXPECT_EQ(f[SoodNavije].toString(), "4737");
    EXPECT_EQ(f[SoodVejeh].toString(), "4337");
    EXPECT_EQ(f[SoodMinBardashti].toString(), "3337");
    // The display form depends on the line: this subtotal is rounded to a whole amount, 9249.5
    // becoming 9,250, while returns and freight below keep their decimals. The figure itself stays
    // unrounded.
    EXPECT_EQ(displayText(ForoshKhales, f[ForoshKhales], QStringLiteral(" ريال ")), "9,250 ريال ");
    EXPECT_EQ(displayText(BargashtAzForosh, f[BargashtAzForosh], QStringLiteral(" ريال ")), "250.5 ريال ");
    EXPECT_EQ(displayText(KerayeEzafat, *Money::parse(u"1234.5"), {}), "1,234.5");
    EXPECT_EQ(displayText(SoodNavije, Money::fromWhole(-1234567), {}), "-1,234,567");
}

TEST_F(ProfitLossTest, TransitLinesOfDispatchAndReceiptNotes)
{
    goods(7, "50");
    // Two prices are kept apart on purpose: 100 values what this year's invoices still owe, and
    // the opening price of 50 values last year's carry-over.
    sql("UPDATE kala SET geym = 100 WHERE code = 7");
    // Invoice 1 sold 5 and took no stock out; a note dispatched 2 in range and 1 after the cut-off.
    sale(1, "1402/02/05", {{7, "500"}});
    sql("UPDATE facto SET meg = 5 WHERE numfact = 1");
    // Notes 1 and 2 belong to invoice 1 through sanadcode. Note 3 names no invoice and settles one
    // piece of the opening carry-over instead.
    sql("INSERT INTO anbarreceiptsell (id, date, sanadstatus, sanadcode) VALUES (1, '1402/02/06', 3, 1), (2, '1402/03/06', 3, 1), "
        "(3, '1402/01/01', 4, 0)");
    sql("UPDATE anbarreceiptsell SET percode = 0");
    sql("INSERT INTO anbarreceiptdetailsell (anbarreceiptcode, kalacode, anbarcode, meg1, idradiffactor) VALUES (1, 7, 1, 2, 1), "
        "(2, 7, 1, 1, 1), (3, 7, 1, 1, 0)");
    // Invoice 2 took its goods out itself: never counted.
    sale(2, "1402/02/05", {{7, "900"}});
    ASSERT_TRUE(document("s", 2, "1402/02/05", {Stock{.codekala = 7, .megs = 1}}));
    // Opening carry-over: 4 sold last year, 1 settled, at the opening price 50.
    sql("INSERT INTO havaleazforosh_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh) VALUES (0, 7, 1, 4)");
    const auto havale = [](Request &r) { r.isFactorBeHavale = true; };
    // In the range 5 - 2 = 3 pieces of the invoice are open, and 4 - 1 = 3 of the carry-over. For
    // all dates the later note counts too, leaving 5 - 3 = 2 of the invoice.
    EXPECT_EQ(run(true, havale)[HavaleNashode].toString(), "450");    // 3 x 100 + 3 x 50
    EXPECT_EQ(run(false, havale)[HavaleNashode].toString(), "350");   // 2 x 100 + 150
    // Without the dispatch flag the line is 0 although the same open quantities exist.
    EXPECT_EQ(run(false)[HavaleNashode].toString(), "0");

    purchase(10, "1402/02/10", 7, "2000");
    // Four pieces were bought at a card price of 30 and the note below receives five. The surplus
    // piece must not become a negative amount of -30, so the line stays at 0.
    sql("UPDATE kharid_f SET meg = 4, geykardex = 30 WHERE numkh = 10");
    sql("INSERT INTO anbarreceipt (id, date, sanadstatus, sanadcode) VALUES (1, '1402/02/11', 4, 10)");
    sql("INSERT INTO anbarreceiptdetail (anbarreceiptcode, kalacode, anbarcode, meg1, radifkharidid) VALUES (1, 7, 1, 5, 1)");
    const auto resid = [](Request &r) { r.isFactorBeResid = true; };
    EXPECT_EQ(run(true, resid)[ResidNashode].toString(), "0");        // received beyond the line
    sql("INSERT INTO residazkharid_avaldoreh (codeperson, codekala, codeanbar, megavaldoreh, geyavaldoreh) VALUES (0, 7, 1, 2, 60)");
    // The carry-over of 2 x 60 = 120 stands alone; the surplus of the other purchase is not set
    // off against it.
    EXPECT_EQ(run(true, resid)[ResidNashode].toString(), "120");
}

TEST_F(ProfitLossTest, AFailedStatementShowsNoAmountsAndDoesNotPrint)
{
    // Renaming a table the statement reads makes its query fail in the database, which is the
    // failure path under test.
    sql("ALTER TABLE dara RENAME TO dara_gone");
    Tsood s;
    {
        MessageAnswers answers({1});
        s.FormShow();
        ASSERT_EQ(answers.seen().size(), 1);
        EXPECT_TRUE(answers.seen()[0].text.startsWith(QStringLiteral("محاسبه سود و زيان انجام نشد"))) << answers.seen()[0].text.toStdString();
    }
    EXPECT_FALSE(s.computed);
    for (const LineInfo &i : lines())
        EXPECT_TRUE(s.text(i.line).isEmpty());
    // The print button is disabled, and calling print or preview directly is refused as well, so
    // neither route can put out a statement without amounts.
    EXPECT_FALSE(s.enabled(QStringLiteral("BitBtn1")));
    EXPECT_FALSE(s.print());
    EXPECT_FALSE(s.preview());
    sql("ALTER TABLE dara_gone RENAME TO dara");
}

TEST_F(ProfitLossTest, ThePromptRefusesAReversedRangeAndHandsOverModeAndDates)
{
    Tsoood p;
    p.FormShow();
    p.ch1 = false;
    // The month list counts from 0: 11 is the twelfth month, ending on day 29, and in the loop
    // below 0, 6 and 10 are months 1, 7 and 11 with 31, 30 and 30 days.
    p.CB_Month = 11;
    p.ch1Click();
    EXPECT_TRUE(p.edit_date1.endsWith(QStringLiteral("/12/01")));
    EXPECT_TRUE(p.edit_date2.endsWith(QStringLiteral("/12/29")));
    for (const auto &[month, last] : {std::pair{0, "/01/31"}, {6, "/07/30"}, {10, "/11/30"}}) {
        p.CB_Month = month;
        p.CB_MonthChange();
        EXPECT_TRUE(p.edit_date2.endsWith(QLatin1String(last))) << month;
    }
    p.edit_date1 = QStringLiteral("1402/03/10");
    p.edit_date2 = QStringLiteral("1402/03/01");
    bool opened = false;
    // Takes the place of opening the statement; the flag then shows whether the prompt got past
    // its checks.
    p.answerSubs([&](const QString &, QObject &) { return opened = true; });
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(p.BitBtn1Click());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("بازه تاريخ شما اشتباه است")}));
    }
    EXPECT_EQ(p.focused, "edit_date1");
    EXPECT_FALSE(opened);
    // A bad date gets the date message and computes nothing.
    p.edit_date1 = QStringLiteral("1402/13/10");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(p.BitBtn1Click());
        EXPECT_EQ(answers.seen().size(), 1);
    }
    EXPECT_FALSE(opened);
    // Equal dates pass; the statement gets the mode, the dates and the trade flags.
    session().SoftwareType = 0;
    setting(699, QStringLiteral("1"));
    // The range check refuses a start after the end, not a start equal to it, so a statement for a
    // single day is possible.
    p.edit_date1 = p.edit_date2 = QStringLiteral("1402/03/01");
    p.iskhodro = true;
    p.answerSubs([&](const QString &name, QObject &sub) {
        // The cast holds only while the prompt hands over a Tsood, which the next line checks by
        // name.
        auto &s = static_cast<Tsood &>(sub);
        EXPECT_EQ(name, "Tsood");
        EXPECT_FALSE(s.allDates);
        EXPECT_EQ(s.D1, "1402/03/01");
        EXPECT_EQ(s.Label1, QStringLiteral("از تاريخ : 1402/03/01 تا تاريخ : 1402/03/01"));
        EXPECT_TRUE(s.isKhodro);
        EXPECT_TRUE(s.isFactorBeHavale);
        EXPECT_FALSE(s.isFactorBeResid);
        return opened = true;
    });
    EXPECT_TRUE(p.BitBtn1Click());
    EXPECT_TRUE(opened);
    // All dates need no valid dates.
    p.answerSubs([&](const QString &, QObject &sub) {
        EXPECT_TRUE(static_cast<Tsood &>(sub).allDates);
        return opened = true;
    });
    p.ch1 = true;
    p.edit_date1 = QStringLiteral("junk");
    // Cleared because the earlier click left it true and would hide a prompt that no longer opens.
    opened = false;
    EXPECT_TRUE(p.BitBtn1Click());
    EXPECT_TRUE(opened);
}

TEST_F(ProfitLossTest, ThePromptByKeysOpensTheStatementOfTheMonthChosen)
{
    // The month presets are of the current solar year.
    session().FiscalStartDate = solar::today().left(4) + QStringLiteral("/01/01");
    session().FiscalEndDate = solar::today().left(4) + QStringLiteral("/12/29");
    Tsoood p;
    TsooodForm view(p);
    view.show();
    // Key presses go to the active window, so the view is activated and the check box focused
    // before the first key.
    activate(view);
    view.named(QStringLiteral("ch1"))->setFocus();
    press(Qt::Key_Space);
    EXPECT_FALSE(p.ch1);
    EXPECT_TRUE(view.named(QStringLiteral("edit_date1"))->isEnabled());
    QString seen;
    // The dates and the mode are read while the statement is open; rejecting it lets the key press
    // return.
    setModalHook([&](QDialog &d) {
        if (auto *s = qobject_cast<TsoodForm *>(&d))
            seen = s->controller.D1 + QLatin1Char('-') + s->controller.D2 + (s->controller.allDates ? "-all" : "-range");
        return int(QDialog::Rejected);
    });
    press(Qt::Key_F2);
    clearModalHook();
    EXPECT_EQ(seen, p.edit_date1 + QLatin1Char('-') + p.edit_date2 + QStringLiteral("-range"));
    EXPECT_TRUE(p.edit_date1.endsWith(QStringLiteral("/01")));
}

TEST_F(ProfitLossTest, PrintsOfBothTypesReadBackAndTheWindowShowsRightToLeft)
{
    // Reading the text back out of the PDF needs this external program, so the test is skipped
    // where it is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    sale(1, "1402/02/05", {{7, "1234567"}});
    int printed = 0;
    QString pdf;
    report::Report *lastPrinted = nullptr;
    // Turns each print into a numbered PDF instead of sending it to a printer. The report is kept
    // as a bare pointer, so it is used inside the loop, while the statement that printed it still
    // lives.
    report::store::printThrough = [&](report::Report &r, const QString &) {
        lastPrinted = &r;
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        pdf = QStringLiteral(KD_ARTIFACTS "/profit_loss_%1.pdf").arg(++printed);
        p.setOutputFileName(pdf);
        return r.printTo(p, false);
    };
    for (const bool car : {false, true}) {
        Tsood s;
        s.isKhodro = car;
        s.allDates = false;
        s.D1 = s.Fromdate = kD1;
        s.D2 = s.ToDate = kD2;
        s.FormShow();
        ASSERT_TRUE(s.computed);
        const int type = car ? 325 : 324;
        // No design is registered at first; the first print of a type adds its rows to
        // reportslist, and later prints find them there.
        ASSERT_EQ(value(QStringLiteral("SELECT count(*) FROM reportslist WHERE status = %1").arg(type)).toInt(), 0);
        ASSERT_TRUE(s.print());
        EXPECT_GT(value(QStringLiteral("SELECT count(*) FROM reportslist WHERE status = %1").arg(type)).toInt(), 0);
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("گزارش عملکرد سود و زیان"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1,234,567"))) << text.toStdString();
        EXPECT_TRUE(text.contains(kD1)) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("فروش خودرو")), car) << text.toStdString();
        // The second print goes through the registered template.
        ASSERT_TRUE(s.print());
        EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("1,234,567")));
        // The layout form's layout is a further design of the type: the print choice lists it
        // beside the statement's own and, ticked active, prints the statement as the window
        // shows it.
        EXPECT_FALSE(text.contains(QStringLiteral("سود ناويژه")));
        s.Label1 = QStringLiteral("از تاريخ : ") + kD1 + QStringLiteral(" تا تاريخ : ") + kD2;
        const QString title = car ? profitlossprint::kCarTitle : profitlossprint::kGoodsTitle;
        // Opening the choice registers the layout, so a second opening shows whether it would be
        // added twice. The second round also selects row 2, the layout, and makes it active for
        // the print that follows.
        for (int start = 0; start < 2; ++start) {
            auto *choice = new TfrmSelectPrint;
            choice->Status = type;
            choice->PrintFrx = &s.statementReport();
            choice->FormShow();
            QStringList titles;
            for (int r = 0; r < choice->Grid->rowCount(); ++r)
                titles << choice->Grid->item(r, 0)->text();
            // Listed once, also when the choice opens again.
            EXPECT_EQ(titles, (QStringList{title, title, profitlossprint::kLayoutTitle}));
            if (start == 1) {
                choice->Grid->setCurrentCell(2, 0);
                choice->activeClick();
                choice->resize(760, 300);
                choice->grab().save(QStringLiteral(KD_ARTIFACTS "/profit_loss_choice_%1.png").arg(type));
            }
            delete choice;
        }
        const QString layout = car ? QStringLiteral("QuickRep1") : QStringLiteral("QuickRep7");
        // Exactly this design must now be the active one: its stored path names QuickRep1 for cars
        // and QuickRep7 for goods.
        EXPECT_EQ(value(QStringLiteral("SELECT filepath FROM reportslist WHERE status = ? AND active = 1"), {type}).toString(),
                  report::store::templatePath(profitlossprint::kFolder, layout, true));
        ASSERT_TRUE(s.print());
        const QString old = pdfText(pdf);
        EXPECT_TRUE(old.contains(QStringLiteral("حساب عملكرد سود وزيان"))) << old.toStdString();
        EXPECT_TRUE(old.contains(QStringLiteral("سود ناويژه"))) << old.toStdString();
        EXPECT_TRUE(old.contains(QStringLiteral("1,234,567"))) << old.toStdString();
        EXPECT_TRUE(old.contains(kD1)) << old.toStdString();
        EXPECT_EQ(old.contains(QStringLiteral("کمیسیون خرید خودرو")), car) << old.toStdString();
        ASSERT_TRUE(lastPrinted);
        report::renderPage(lastPrinted->prepared(), 0, 90).save(QStringLiteral(KD_ARTIFACTS "/profit_loss_layout_%1.png").arg(type));
    }
    // Three prints for each of the two types: the first, the one through the registered template,
    // and the one through the layout.
    EXPECT_EQ(printed, 6);

    // The first preview of a type registers its design too, and shows it.
    sql("DELETE FROM reportslist WHERE status = 324");
    int previews = 0;
    setModalHook([&](QDialog &d) {
        previews += d.inherits("report::TfrmReportPreview") ? 1 : 0;
        return 0;
    });
    Tsood p;
    p.FormShow();
    ASSERT_TRUE(p.preview());
    clearModalHook();
    EXPECT_EQ(previews, 1);
    EXPECT_GT(value("SELECT count(*) FROM reportslist WHERE status = 324").toInt(), 0);

    Tsood s;
    s.isKhodro = true;
    s.allDates = false;
    s.D1 = kD1;
    s.D2 = kD2;
    s.Label1 = QStringLiteral("از تاريخ : ") + kD1 + QStringLiteral(" تا تاريخ : ") + kD2;
    // FormShow is not called on this statement by the test; the amount expected in Edit3 has to
    // come from showing the view.
    TsoodForm view(s);
    view.show();
    view.refresh();
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_LE(view.height(), 768);
    EXPECT_EQ(qobject_cast<QLineEdit *>(view.named(QStringLiteral("Edit3")))->text(), QStringLiteral("1,234,567 ريال "));
    // isKhodro is set on this statement, so the car line shows; isFactorBeResid is not set here,
    // and the receipt line stays hidden.
    EXPECT_TRUE(view.named(QStringLiteral("edtForoshKhodro"))->isVisible());
    EXPECT_FALSE(view.named(QStringLiteral("Edt_ResidNashode"))->isVisible());
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/profit_loss_window.png"));
}


TEST_F(ProfitLossTest, TheLayoutFormCopiesTheStatementAsShown)
{
    sale(1, "1402/02/05", {{7, "1234567"}});
    // Collects the texts of the printed objects with a given name over the prepared pages, so the
    // list's length also tells how often an object was printed, and an absent one gives an empty
    // list.
    const auto objects = [](report::Report &r, const QString &name) {
        QStringList out;
        for (const report::Page &page : r.prepared().pages)
            for (const report::Primitive &p : page.primitives)
                if (p.name == name)
                    out << p.text;
        return out;
    };
    {
        Tsood s;
        s.isKhodro = true;
        s.allDates = false;
        s.D1 = s.Fromdate = kD1;
        s.D2 = s.ToDate = kD2;
        s.Label1 = QStringLiteral("از تاريخ : ") + kD1 + QStringLiteral(" تا تاريخ : ") + kD2;
        s.FormShow();
        ASSERT_TRUE(s.computed);
        // Computing the statement is expected to set this global and fill both layouts, so it is
        // checked before being dereferenced.
        ASSERT_TRUE(repchek);
        const QString sales = profitlossprint::layoutValue(ForoshNakhales), cars = profitlossprint::layoutValue(ForoshKhodro);
        // Both layouts are filled from the one car statement. The goods layout therefore has to
        // leave out the car rows by its own design, not because the amounts are missing.
        for (const bool car : {true, false}) {
            report::Report &r = car ? *repchek->QuickRep1 : *repchek->QuickRep7;
            ASSERT_TRUE(r.prepare());
            EXPECT_EQ(objects(r, sales), QStringList{s.text(ForoshNakhales)});
            EXPECT_EQ(objects(r, QStringLiteral("RangeLabel")), QStringList{s.Label1});
            EXPECT_EQ(objects(r, QStringLiteral("Today")), QStringList{solar::today()});
            EXPECT_EQ(objects(r, QStringLiteral("FiscalYear")), QStringList{"1402"});
            // The car rows and their captions of the sums only in the first layout.
            EXPECT_EQ(objects(r, cars).size(), car ? 1 : 0);
            EXPECT_EQ(objects(r, QStringLiteral("CaptionForosh_khales_kala")),
                      QStringList{car ? QStringLiteral("فروش خالص خودرو + فروش خالص کالا:") : QStringLiteral("فروش خالص :")});
            report::renderPage(r.prepared(), 0, 110)
                .save(QStringLiteral(KD_ARTIFACTS "/profit_loss_layout_%1.png").arg(car ? QStringLiteral("cars") : QStringLiteral("goods")));
        }
        EXPECT_EQ(s.text(ForoshNakhales), QStringLiteral("1,234,567 ريال "));
        // Closing the statement frees its layouts.
        s.BitBtn3Click();
        // The global must be cleared together with the layouts; the same check after the block
        // covers the statement's destruction too.
        EXPECT_FALSE(repchek);
    }
    EXPECT_FALSE(repchek);
}

}
