// The marketers' report: its nine pages under the filters, the sales union and its footers, the
// totals box, the cheque tabs, and the commission percentages it writes.
#include "PartiesFixture.h"
#include "core/db/Session.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "parties/DaryaftRep_UNT.h"
#include "parties/TDaryaftRep_FRMForm.h"
#include "parties/list_name.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;
namespace mk = marketers;

namespace {

// A row of dar. An invalid marketer makes a receipt without one.
struct Receipt { int code; QString date; int payer; QVariant marketer; const char *mab; };
// A row of chek. voucher is a receipt's code under kind q and an invoice's number under kind f, so
// the two can coincide. The due date defaults to one in the past; cheques 2 and 3 are given
// others.
struct Cheque { int num; QString kind; int voucher; QString state; const char *mab; QString due = "1402/05/01"; };

}

// Works on one fixed set of receipts, cheques, invoices and returns whose sums the tests quote.
// Most steps drive the report object directly and read its pages; one test also puts the window
// around it.
class MarketersReportTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}, {1, "ويزيتورها"}});
        addPersons({{5, 1, "کاظمی", "رضا"}, {6, 1, "نادری", "سعید"}, {10, 1, "احمدی", "علی"}, {11, 1, "رضایی", "مینا"}});
        const QString tomorrow = solar::fromGregorian(solar::toGregorian(solar::today()).addDays(1));
        for (const auto &[noa, text] : {std::pair{"m", "موجود"}, {"g", "برگشتي"}, {"k", "خرج شده"}, {"v", "در جريان وصول"}})
            row("sharh", {{"noa", noa}, {"sharh", text}});
        // Receipts 100 and 101 have marketers 5 and 6, and 102 has none: in the cases tested it is
        // listed only when dates are set without a marketer.
        for (const Receipt &r : {Receipt{100, "1402/02/01", 10, 5, "1005"}, Receipt{101, "1402/02/10", 11, 6, "300"},
                                 Receipt{102, "1402/03/01", 10, QVariant(), "50"}})
            row("dar", {{"code", r.code}, {"date1", r.date}, {"cod_name", r.payer}, {"vizitor", r.marketer}, {"mab", r.mab},
                        {"babat", "وصول"}});
        // Cheque 5 carries invoice number 100, the number of a receipt too, and is bounced: a join
        // on the number without the kind would add its 9 to the receipts' sums.
        for (const Cheque &c : {Cheque{1, "q", 100, "m", "1005"}, Cheque{2, "q", 101, "k", "200", tomorrow},
                                Cheque{3, "q", 101, "k", "70", solar::today()}, Cheque{4, "q", 102, "g", "40"},
                                Cheque{5, "f", 100, "g", "9"}, Cheque{6, "f", 1, "m", "200"}})
            row("chek", {{"num_ch", c.num}, {"noa_sa", c.kind}, {"n_sa", c.voucher}, {"pas", c.state}, {"mab", c.mab},
                         {"datch", c.due}, {"code_p", 10}, {"num_chek", QString::number(7000 + c.num)}});
        // Receipt 100: a cash line and a discount; 101 a transfer.
        row("kol", {{"num_kol", 900}, {"noa", "s"}, {"va", "n"}, {"n_sanad", 100}, {"bed", "1005"}, {"cod_n", 10}, {"date1", "1402/02/01"}});
        // Same voucher as the cash line but noa h, the discount: it has to stay out of the cash
        // total.
        row("kol", {{"num_kol", 901}, {"noa", "h"}, {"va", "n"}, {"n_sanad", 100}, {"bed", "15"}, {"cod_n", 10}, {"date1", "1402/02/01"}});
        row("hav_d", {{"code", 50}, {"noa", "o"}, {"n_sanad", 101}, {"mab", "500"}, {"cod_p", 11}, {"date1", "1402/02/10"}});
        // Sales: invoice 1 with a header marketer (5, share 40) and two share rows (5 and 6), and
        // a share row of another document kind; invoice 2 with a share row of 6 only.
        row("fact", {{"numfact", 1}, {"codename", 10}, {"date1", "1402/02/05"}, {"mabkol", "1000"}, {"takh", "100"}, {"vizitor", 5}});
        // Marketer 0 in the header means none, so this invoice reaches the sales page by its share
        // row alone.
        row("fact", {{"numfact", 2}, {"codename", 11}, {"date1", "1402/03/01"}, {"mabkol", "500"}, {"vizitor", 0}});
        // Each row of status f gives its marketer a line on the sales page; the 999 of status b
        // would show at once in the sums if it slipped in.
        for (const auto &[invoice, kind, marketer, cost] :
             {std::tuple{1, "f", 5, "30"}, {1, "f", 6, "20"}, {1, "b", 6, "999"}, {2, "f", 6, "25"}})
            row("visitors", {{"mastercode", invoice}, {"status", kind}, {"percode", marketer}, {"cost", cost}, {"date1", "1402/02/05"}});
        row("kol", {{"num_kol", 910}, {"noa", "m"}, {"va", "f"}, {"n_sanad", 1}, {"codkol", 5}, {"bes", "40"}});
        // 400 in cash, the 300 transfer below and cheque 6 of 200 make up the invoice's net of
        // 900.
        row("kol", {{"num_kol", 911}, {"noa", "s"}, {"va", "f"}, {"n_sanad", 1}, {"bed", "400"}});
        row("hav_d", {{"code", 51}, {"noa", "f"}, {"n_sanad", 1}, {"mab", "300"}});
        row("l_bargf", {{"codbr", 3}, {"codn", 11}, {"date1", "1402/02/20"}, {"mabkol", "80"}, {"vizitor", 6}});
        row("l_bargf", {{"codbr", 4}, {"codn", 11}, {"date1", "1402/02/21"}, {"mabkol", "60"}, {"vizitor", 0}});
        onlyFlags({});
    }
    void TearDown() override
    {
        // Session flag and hook outlive a test, so they are reset here even when it stopped at a
        // failed assertion. The commissions test leaves the year read-only and relies on this.
        session().FiscalYearReadOnly = false;
        clearModalHook();
        PartiesTest::TearDown();
    }
    void row(const QString &table, const More &columns) { ASSERT_TRUE(insertRow(db(), table, columns)) << table.toStdString(); }
    static QSqlDatabase db() { return mainConnection(); }

    // A page's column as the grid shows it.
    static QStringList column(TDaryaftRep_FRM &r, int page, const char *field)
    {
        QStringList out;
        MarketerPageModel *m = r.model(page);
        const int c = mk::columnOf(page, QString::fromLatin1(field));
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->data(m->index(i, c)).toString();
        return out;
    }
};

TEST_F(MarketersReportTest, PagesUnderTheFilters)
{
    // One set of filters and what the pages then show. chequeVouchers repeats 101 because two
    // cheques belong to that receipt; gross and bounced are sums as formatted for display.
    struct Case {
        const char *name;
        bool marketerBox;
        QString marketer;
        bool dated;
        QStringList receipts, chequeVouchers, sales, salesMarketers, returns;
        QString gross, bounced;
    } cases[] = {
        {"no filter: receipts with a marketer", false, "", false, {"100", "101"}, {"100", "101", "101"},
         {"1", "1", "1", "2"}, {"کاظمی رضا", "نادری سعید", "کاظمی رضا", "نادری سعید"}, {"3"}, "1,500", "40"},
        {"an empty code is no filter", true, "", false, {"100", "101"}, {"100", "101", "101"},
         {"1", "1", "1", "2"}, {"کاظمی رضا", "نادری سعید", "کاظمی رضا", "نادری سعید"}, {"3"}, "1,500", "40"},
        {"marketer 6", true, "6", false, {"101"}, {"101", "101"}, {"1", "2"}, {"نادری سعید", "نادری سعید"}, {"3"}, "1,500", "0"},
        {"dates alone: every voucher", false, "", true, {"100", "101", "102"}, {"100", "101", "101", "102"},
         {"1", "1", "1"}, {"کاظمی رضا", "نادری سعید", "کاظمی رضا"}, {"3"}, "1,000", "40"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDaryaftRep_FRM r;
        r.Vizitor_CHX = c.marketerBox;
        r.PerCode_EDT = c.marketer;
        r.Date_CHX = c.dated;
        r.d1 = "1402/02/01";
        r.d2 = "1402/02/30";
        // The dated case expects receipt 102 of 1402/03/01, so the range is stretched to that day.
        // Invoice 2 has the same date and comes along, which gives the four sales rows checked
        // below.
        if (c.dated && c.receipts.size() == 3)
            r.d2 = "1402/03/01";
        r.FormShow();
        EXPECT_EQ(column(r, mk::Receipts, "codesanad"), c.receipts);
        EXPECT_EQ(column(r, mk::Cheques, "n_sa"), c.chequeVouchers);
        if (c.dated && c.receipts.size() == 3) {
            EXPECT_EQ(column(r, mk::Receipts, "vizitortitle").last(), "");
            EXPECT_EQ(column(r, mk::Sales, "numfact"), (QStringList{"1", "1", "1", "2"}));
        } else {
            EXPECT_EQ(column(r, mk::Sales, "numfact"), c.sales);
            EXPECT_EQ(column(r, mk::Sales, "vizitorname"), c.salesMarketers);
        }
        EXPECT_EQ(column(r, mk::Returns, "codbr"), c.returns);
        // Invoice 1's transfer counts through its share rows, under every filter here.
        EXPECT_EQ(r.footer(mk::Sales, mk::columnOf(mk::Sales, "mabhav")), "300");
        EXPECT_EQ(r.footer(mk::Sales, mk::columnOf(mk::Sales, "mabnaghdi")), "400");
        // Cheque 4 of 40 belongs to receipt 102, which has no marketer: it counts as bounced
        // without a marketer filter and drops out under marketer 6.
        EXPECT_EQ(r.totalBounced, c.bounced);
        if (!c.dated)
            EXPECT_EQ(r.footer(mk::Sales, mk::columnOf(mk::Sales, "mabkol")), c.gross);
        // The sales list stands on its last row.
        EXPECT_EQ(r.currentRow[mk::Sales], r.model(mk::Sales)->rowCount() - 1);
    }
}

TEST_F(MarketersReportTest, SalesRowsFootersAndAggregation)
{
    TDaryaftRep_FRM r;
    r.FormShow();
    // The header marketer's share, the share rows' costs and notes; the net.
    EXPECT_EQ(column(r, mk::Sales, "mabvisitor"), (QStringList{"30", "20", "40", "25"}));
    // Net is gross less discount, 1000 - 100 for invoice 1. Like the payments below, it is
    // repeated on each of the invoice's three rows.
    EXPECT_EQ(column(r, mk::Sales, "khales"), (QStringList{"900", "900", "900", "500"}));
    EXPECT_EQ(column(r, mk::Sales, "mabhav"), (QStringList{"300", "300", "300", "0"}));
    EXPECT_EQ(column(r, mk::Sales, "mabchek"), (QStringList{"200", "200", "200", "0"}));
    EXPECT_EQ(column(r, mk::Sales, "mabnaghdi"), (QStringList{"400", "400", "400", "0"}));
    EXPECT_EQ(column(r, mk::Sales, "pername"), (QStringList{"احمدی علی", "احمدی علی", "احمدی علی", "رضایی مینا"}));
    // Footers: invoice 1 counted once in the gross.
    const auto footer = [&](const char *field) { return r.footer(mk::Sales, mk::columnOf(mk::Sales, field)); };
    // Adding up the rows would give 3,500, as invoice 1 stands there three times; by invoice it is
    // 1,000 + 500. Shares belong to the row and are added in full: 30 + 20 + 40 + 25 = 115.
    EXPECT_EQ(footer("mabkol"), "1,500");
    EXPECT_EQ(footer("takh"), "100");
    EXPECT_EQ(footer("khales"), "1,400");
    EXPECT_EQ(footer("mabhav"), "300");
    EXPECT_EQ(footer("mabchek"), "200");
    EXPECT_EQ(footer("mabnaghdi"), "400");
    EXPECT_EQ(footer("mabvisitor"), "115");
    // Aggregated: one row per marketer, invoice and buyer 0, the per-invoice columns hidden.
    r.ch_tajmi_forosh = true;
    r.ch_tajmi_foroshClick();
    EXPECT_EQ(column(r, mk::Sales, "numfact"), (QStringList{"0", "0"}));
    EXPECT_EQ(column(r, mk::Sales, "codename"), (QStringList{"0", "0"}));
    EXPECT_EQ(column(r, mk::Sales, "vizitorname"), (QStringList{"کاظمی رضا", "نادری سعید"}));
    // Marketer 5 has 30 + 40, marketer 6 has 20 + 25. The gross is added by row here: 5 has
    // invoice 1 twice and so 2,000, while 6 has 1,000 + 500.
    EXPECT_EQ(column(r, mk::Sales, "mabvisitor"), (QStringList{"70", "45"}));
    EXPECT_EQ(column(r, mk::Sales, "mabkol"), (QStringList{"2,000", "1,500"}));
    // One row now stands for several invoices, so the columns that describe a single one are not
    // shown.
    for (const char *field : {"numfact", "date1", "codename", "pername", "sharhvisitor"})
        EXPECT_FALSE(r.salesColumnShown(field)) << field;
    EXPECT_TRUE(r.salesColumnShown("mabkol"));
    // Goods count every sales invoice's lines by the header marketer only.
    EXPECT_EQ(r.model(mk::Goods)->rowCount(), 0);
}

TEST_F(MarketersReportTest, TotalsBoxAndChequeTabs)
{
    TDaryaftRep_FRM r;
    r.FormShow();
    // Receipts are 1,005 + 300, without the 50 of receipt 102. Cheques are 1,005 + 200 + 70 from
    // numbers 1 to 3; the 40 hangs on receipt 102 and the other two on invoices.
    EXPECT_EQ(r.totalReceipts, "1,305");
    EXPECT_EQ(r.totalCheques, "1,275");
    EXPECT_EQ(r.totalCash, "1,005");
    EXPECT_EQ(r.totalDiscounts, "15");
    EXPECT_EQ(r.totalTransfers, "500");
    // In hand (1,005) and spent but due tomorrow (200); the one due today is not counted.
    EXPECT_EQ(r.totalUncleared, "1,205");
    // Bounced: a receipt's cheque of a voucher without a marketer, not the invoice's of number 100.
    EXPECT_EQ(r.totalBounced, "40");
    // Tab 0 shows the cheque in hand, 1 all three, 4 the spent ones, and 2 finds none.
    struct Tab { int tab; QStringList cheques; } tabs[] = {{0, {"1"}}, {1, {"1", "2", "3"}}, {4, {"2", "3"}}, {2, {}}};
    for (const Tab &t : tabs) {
        SCOPED_TRACE(t.tab);
        r.tab = t.tab;
        r.tabChange();
        EXPECT_EQ(column(r, mk::Cheques, "num_ch"), t.cheques);
        // The cheques' total covers every state, whatever the tab.
        EXPECT_EQ(r.totalCheques, "1,275");
    }
    // With no cheque in hand the uncleared total is "0".
    run("UPDATE chek SET pas = 'h' WHERE pas IN ('m', 'k')");
    r.RefreshReport();
    // State h is not among those the uncleared total counts, so no cheque is left to add; the box
    // still has to read 0 and not be blank.
    EXPECT_EQ(r.totalUncleared, "0");
}

TEST_F(MarketersReportTest, CommissionsOfOneRowAndOfAll)
{
    // Past 100 the last digit goes, so 150 becomes 15, while 100 itself stays.
    EXPECT_EQ(mk::capPercent("150"), "15");
    EXPECT_EQ(mk::capPercent("100"), "100");
    // 50 % of 1,005 is 502.5. The whole commission drops the half and the cheque's keeps it;
    // without a percentage the commission is zero.
    EXPECT_EQ(std::optional<Money>(mk::wholeCommission("1005", 50.0)), Money::parse(u"502"));
    EXPECT_EQ(std::optional<Money>(mk::chequeCommission("1005", 50.0)), Money::parse(u"502.5"));
    EXPECT_EQ(mk::wholeCommission("1005", QVariant()), Money());

    TDaryaftRep_FRM r;
    r.FormShow();
    // An empty page opens no panel.
    run("DELETE FROM hav_d WHERE noa = 'o'");
    r.RefreshReport();
    r.BitBtn6Click();
    EXPECT_FALSE(r.panelShown);
    // The cash line of 1,005 at 50 %: 502; the cheque of 1,005 at 50 %: 502.5.
    r.page = mk::Cash;
    r.BitBtn5Click();
    ASSERT_TRUE(r.panelShown);
    r.VisitorCode_EDT_Panel = "50";
    // The list moves before the save: the row of the panel's opening is written.
    r.currentRow[mk::Cash] = -1;
    // With -1 the list has no current row, which shows that the save goes by the row kept from the
    // opening; afterwards that row is current again.
    r.BitBtn2Click();
    EXPECT_FALSE(r.panelShown);
    EXPECT_EQ(column(r, mk::Cash, "jamkol"), QStringList{"502"});
    EXPECT_EQ(r.currentRow[mk::Cash], 0);
    r.page = mk::Cheques;
    r.currentRow[mk::Cheques] = 0;
    r.BitBtn1Click();
    r.VisitorCode_EDT_Panel = "50";
    r.BitBtn2Click();
    EXPECT_EQ(column(r, mk::Cheques, "total"), (QStringList{"502.5", "0", "0"}));
    // The labels show whole amounts: the cheques come to 502.5 and read 502, and with the cash the
    // sum reads 1,004.
    EXPECT_EQ(r.SumPerChek_LAB, "502");
    EXPECT_EQ(r.SumPerNaghdi_LAB, "502");
    EXPECT_EQ(r.SumKol_LAB, "1,004");
    // An empty percentage empties the stored one.
    r.BitBtn1Click();
    EXPECT_EQ(r.VisitorCode_EDT_Panel, "50");
    r.VisitorCode_EDT_Panel.clear();
    r.BitBtn2Click();
    EXPECT_TRUE(value("SELECT darsad FROM chek WHERE num_ch = 1").isNull());
    EXPECT_EQ(column(r, mk::Cheques, "total").first(), "0");

    // "محاسبه": "0" writes nothing; 2 reaches every receipt's cheque, cash line and transfer.
    run("INSERT INTO hav_d (code, noa, n_sanad, mab) VALUES (52, 'o', 102, 100)");
    r.Percent_EDT = "0";
    r.BitBtn7Click();
    EXPECT_EQ(rows("SELECT count(*) FROM chek WHERE darsad IS NOT NULL"), 0);
    r.Percent_EDT = "2";
    // A new percentage makes the shown sums out of date, so they are emptied until BitBtn7Click
    // works them out.
    r.Percent_EDTChange();
    EXPECT_TRUE(r.SumKol_LAB.isEmpty());
    r.BitBtn7Click();
    // All four of the receipts' cheques, number 4 of receipt 102 included, though the unfiltered
    // pages leave that receipt out; the same goes for the transfer just added to it. Cheques and
    // cash of invoices get no percentage.
    EXPECT_EQ(rows("SELECT count(*) FROM chek WHERE noa_sa = 'q' AND darsad = 2"), 4);
    EXPECT_EQ(rows("SELECT count(*) FROM chek WHERE noa_sa = 'f' AND darsad IS NOT NULL"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM kol WHERE noa = 's' AND va = 'n' AND percent = 2"), 1);
    EXPECT_EQ(rows("SELECT count(*) FROM kol WHERE va = 'f' AND percent IS NOT NULL"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM hav_d WHERE noa = 'o' AND percent = 2"), 1);
    EXPECT_FALSE(r.SumKol_LAB.isEmpty());

    // A read-only year writes nothing.
    session().FiscalYearReadOnly = true;
    r.Percent_EDT = "7";
    r.BitBtn7Click();
    EXPECT_EQ(rows("SELECT count(*) FROM chek WHERE darsad = 7"), 0);
    r.BitBtn1Click();
    EXPECT_FALSE(r.panelShown);
}

TEST_F(MarketersReportTest, BadInputIsRefused)
{
    TDaryaftRep_FRM r;
    r.FormShow();
    {
        MessageAnswers answers({1});
        r.Date_CHX = true;
        r.d1 = "1402/03/01";
        r.d2 = "1402/02/01";
        // The fields are set by hand and the exit handler called as if focus had left the box;
        // focused holds the name of the control the report sends it to.
        r.d2Exit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامي بازه موردنظر صحيح نمي باشد"}));
        EXPECT_EQ(r.focused, "d1");
    }
    {
        MessageAnswers answers({1});
        r.Vizitor_CHX = true;
        r.PerCode_EDT = "999";
        r.focused.clear();
        r.PerCode_EDTExit();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"شخصي با اين کد وجود ندارد"}));
        EXPECT_TRUE(r.PerCode_EDT.isEmpty());
        EXPECT_EQ(r.focused, "PerCode_EDT");
    }
    // A marketer found fills his name; unticking the box empties it and refreshes.
    r.Date_CHX = false;
    r.PerCode_EDT = "6";
    r.PerCode_EDTExit();
    // First name first here; the report's lists put the surname first.
    EXPECT_EQ(r.PerCode_LBL, "سعید نادری");
    EXPECT_EQ(column(r, mk::Receipts, "codesanad"), QStringList{"101"});
    r.Vizitor_CHX = false;
    r.Vizitor_CHXClick();
    EXPECT_TRUE(r.PerCode_LBL.isEmpty());
    EXPECT_EQ(column(r, mk::Receipts, "codesanad"), (QStringList{"100", "101"}));
}

TEST_F(MarketersReportTest, TheSalesPageAsSeen)
{
    TDaryaftRep_FRM r;
    TDaryaftRep_FRMForm view(r);
    view.resize(1366, 740);
    view.show();
    QApplication::setActiveWindow(&view);
    // FormShow is not called here: the window itself has loaded the report by the time it is
    // shown, with the sales page in front.
    EXPECT_EQ(view.PageControl1->currentIndex(), int(mk::Sales));
    EXPECT_EQ(view.grids[mk::Sales]->model()->rowCount(), 4);
    EXPECT_TRUE(view.footers[mk::Sales]->text().contains("1,500"));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/marketers_report_sales.png"));
    // The cheques page through its tab; Esc closes.
    view.PageControl1->setCurrentIndex(mk::Cheques);
    EXPECT_EQ(r.page, int(mk::Cheques));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/marketers_report_cheques.png"));
    // A click on the percentage box beside its controls applies the percentage, as "محاسبه" does.
    auto *percent = static_cast<QLineEdit *>(view.named(QStringLiteral("Percent_EDT")));
    percent->setFocus();
    QTest::keyClicks(percent, "3");
    QWidget *box = view.named(QStringLiteral("GroupBox2"));
    // Two pixels in from the lower left corner, a spot of the box that its controls leave free.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() - 2));
    EXPECT_GT(rows("SELECT count(*) FROM chek WHERE noa_sa = 'q' AND darsad = 3"), 0);
    QTest::keyClick(view.grids[mk::Cheques], Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

// "..." opens the persons list with the report's caller code; its choice fills the marketer.
TEST_F(MarketersReportTest, MarketerChosenFromThePersonsList)
{
    TDaryaftRep_FRM r;
    r.FormShow();
    r.Vizitor_CHX = true;
    int callerCode = 0;
    // The hook stands in for the dialog's modal run, so it shows the list, chooses and hands back
    // the result itself, and it has to be set before the button is clicked. The cast holds because
    // the dialog opened here is the persons list.
    setModalHook([&](QDialog &d) {
        auto &l = static_cast<Tlist_name &>(d);
        d.show();
        QApplication::setActiveWindow(&d);
        callerCode = l.test_show;
        l.moveToCode(6);
        QTest::keyClick(l.DBGrid1, Qt::Key_Return);
        const int result = d.result();
        d.hide();
        return result;
    });
    r.PerCode_BTNClick();
    clearModalHook();
    EXPECT_EQ(callerCode, 11111);
    EXPECT_EQ(r.PerCode_EDT, "6");
    EXPECT_EQ(r.PerCode_LBL, "سعید نادری");
    EXPECT_EQ(r.focused, "PerCode_EDT");
    // The choice has refreshed the report as well: nothing else is called before the receipts
    // narrow to marketer 6's.
    EXPECT_EQ(column(r, mk::Receipts, "codesanad"), QStringList{"101"});
}
