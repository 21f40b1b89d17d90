// The profit of a sales invoice: each line against the average cost of its goods up to the
// invoice date, and the profit dialog of a saved invoice with its discount and costs.
#include "../InvoiceFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "sales/marketers/InvoiceProfitForm.h"

#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Seeds two goods with one purchase each and checks the profit the invoice form works out, first
// as rows of tmp_factorsood, then as the figures of the modal profit dialog. Sale lines come from
// the working table tmp_factordtl, where goods lines are weighed against their purchase cost and
// income lines carry no cost. The dialog takes off the discount and the technicians' and
// marketers' amounts, the last two from ledger rows under the invoice's number. Its figures are
// read inside a modal hook, which must be set before the click that opens the dialog.
class InvoiceProfit : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the seeding would go on over a failed fixture.
        if (HasFatalFailure())
            return;
        setFlag(136, true);
        person(5, QStringLiteral("رضايي"));
        goods({.code = 1, .name = QStringLiteral("کالا یک"), .gey = "150000"});
        goods({.code = 2, .name = QStringLiteral("کالا دو"), .gey = "200000"});
        // Bought at 120,000.4 and 150,000 a unit before the invoice date.
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 1, .megv = 30, .geyv = "120000.4", .mabv = "3600012", .numfk = 900,
                              .date1 = "1403/01/01"}));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 2, .megv = 30, .geyv = "150000", .mabv = "4500000", .numfk = 901,
                              .date1 = "1403/01/01"}));
    }
    // An income line has iskala 0 and no goods code. With a quantity of 1, the one amount serves
    // as price, total and net.
    void income(int id, const char *net)
    {
        // The working table's rows by hand, as its editor leaves them before the step under test.
        sql("INSERT INTO tmp_factordtl (id, iskala, kalacomment, meg, gey, mabkol, khales) VALUES (?, 0, 'خدمات', 1, ?, ?, ?)",
            {id, net, net, net});
    }
    // concat_ws leaves out NULLs, so a NULL profit is turned into '-' to keep the other fields in
    // their places.
    QString profitRows()
    {
        return value("SELECT string_agg(concat_ws('|', id, geyb, COALESCE(sood, '-'), darasadsood, khales), ',' ORDER BY id) "
                     "FROM tmp_factorsood")
            .toString();
    }
};

}

TEST_F(InvoiceProfit, LinesAgainstTheAverageCost)
{
    Tfactor &f = invoice();
    f.edit_date = QStringLiteral("1403/02/01");
    line({.id = 1, .kalacode = 1, .meg = 10, .gey = "150000"});
    line({.id = 2, .kalacode = 1, .meg = 0, .gey = "150000"});
    income(3, "200000");
    income(4, "0");
    EXPECT_EQ(f.FactorSood(0).toString(), "500000");
    EXPECT_EQ(profitRows(), "1|120,000|300,000|20.00|1,500,000,2|120,000|0|-100|0,3|0|200,000|100.00|200,000,4|0|0|-100|0");
    // The percent panel's boxes choose the lines counted.
    struct Case {
        bool goods, income;
        const char *total;
    } cases[] = {{true, false, "300000"}, {false, true, "200000"}, {false, false, "0"}};
    for (const Case &c : cases) {
        f.ch_darsad_kala = c.goods;
        f.ch_darsad_daramad = c.income;
        EXPECT_EQ(f.FactorSood(1).toString(), c.total);
    }
    // This looks at the last case, with both boxes off: lines left out of the count keep their
    // rows, with a NULL profit.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factorsood WHERE sood IS NULL").toInt(), 4);

    // The commission from profit: 10 % of the counted profit less the discount.
    f.ch_darsad_kala = f.ch_darsad_daramad = true;
    f.TakhfifCost_edt = QStringLiteral("100,000");
    f.RadioButton1Click();
    EXPECT_FALSE(f.enabled("ch_darsad_kala"));
    f.edtdarsad = QStringLiteral("10");
    f.BitBtn8Click();
    // (500,000 - 100,000) x 10 % = 40,000. Both boxes were ticked again above because the counted
    // profit follows them.
    EXPECT_EQ(f.Edit6, "40,000");
}

TEST_F(InvoiceProfit, DialogOfASavedInvoice)
{
    Tfactor &f = invoice();
    f.edit_date = QStringLiteral("1403/02/01");
    f.numfactor = QStringLiteral("41");
    line({.id = 1, .kalacode = 2, .meg = 10, .gey = "200000"});
    // The profit of 10 x (200,000 - 150,000) = 500,000 less 50,000, 100,000 and 30,000 leaves
    // 320,000, which is 16.00 % of this total.
    f.mabkol = QStringLiteral("2,000,000");
    f.TakhfifCost_edt = QStringLiteral("50,000");
    // Technicians' lines are kind "H", the marketers' kind "h" on account -4.
    for (const Kol &k : {Kol{.noa = "H", .codkol = 3, .bed = "100000"}, Kol{.noa = "h", .codkol = -4, .bed = "30000", .cod_n = 12},
                         Kol{.noa = "h", .codkol = -4, .bes = "5", .cod_n = 12}, Kol{.noa = "h", .codkol = -1, .bed = "7"}}) {
        Kol row = k;
        // All four rows get the same kind, number and date, so the last two stay out of the
        // marketers' 30,000 only by being a credit and by standing on account -1.
        row.va = "f";
        row.n_sanad = 41;
        row.date1 = "1403/02/01";
        ASSERT_TRUE(add(row));
    }
    {
        // A changed invoice is not computed.
        f.test_save = false;
        MessageAnswers answers({1});
        f.BitBtn9Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("براي محاسبه سود ابتدا بايد فاكتور ذخيره شود")});
    }
    f.test_save = true;
    struct Seen {
        QString aqlam, takhff, tek, panel6, gamsood, panel7, footer;
        int rows = 0;
    } seen;
    setModalHook([&seen](QDialog &dialog) {
        auto &d = static_cast<TsoodfactorForm &>(dialog).controller;
        seen = {d.aqlamsoodcap_pnl, d.takhff, d.tek_pnl, d.Panel6, d.gamsood, d.Panel7, d.quantityFooter, int(d.rows.size())};
        EXPECT_FALSE(d.hallShown);
        EXPECT_EQ(dialog.findChild<QLabel *>("gamsood")->text(), "320,000");
        EXPECT_EQ(dialog.findChild<QLabel *>("hav_contract_haz_cap_lbl"), nullptr);
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_profit.png")));
        return int(QDialog::Accepted);
    });
    f.BitBtn9Click();
    clearModalHook();
    EXPECT_EQ(seen.aqlam, "500,000");
    EXPECT_EQ(seen.takhff, "50,000");
    EXPECT_EQ(seen.tek, "100,000");
    EXPECT_EQ(f.tek_v, "100,000");
    EXPECT_EQ(seen.panel6, "30,000");
    EXPECT_EQ(seen.gamsood, "320,000");
    EXPECT_EQ(seen.panel7, "16.00 درصد");
    EXPECT_EQ(seen.footer, "10");
    EXPECT_EQ(seen.rows, 1);
    EXPECT_TRUE(soodfactor.isNull());

    // A line total of 0 shows 0.00.
    f.mabkol = QStringLiteral("0");
    // The total is the divisor of the percent, so 0 needs its own answer. This hook refreshes
    // panel7 alone; the other fields of seen still hold the first run.
    setModalHook([&seen](QDialog &dialog) {
        seen.panel7 = static_cast<TsoodfactorForm &>(dialog).controller.Panel7;
        return int(QDialog::Accepted);
    });
    f.BitBtn9Click();
    clearModalHook();
    EXPECT_EQ(seen.panel7, "0.00 درصد");
}
