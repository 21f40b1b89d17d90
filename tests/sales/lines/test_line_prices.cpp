// The price box's levels by the buyer's level, a re-opened line keeping its price, the last sale,
// the currency price by the currencies' level and the term price.
#include "LineFixture.h"
#include "core/db/Permissions.h"

#include <gtest/gtest.h>

using namespace kdtest;

class LinePrices : public LineControllerTest {
protected:
    void SetUp() override
    {
        LineControllerTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("UPDATE kala SET geycf = 1100, gey3 = 1200, gey4 = 1300, gey5 = 1400 WHERE code = 10");
    }
};

TEST_F(LinePrices, TheBuyersLevelChoosesThePrice)
{
    const struct {
        int level;
        const char *price;
        int index;
    } cases[] = {{0, "1,000", 1}, {1, "1,000", 1}, {3, "1,200", 3}, {5, "1,400", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        Tlist_kala &e = editor([&](LineInvoice &i) { i.priceLevel = c.level; });
        EXPECT_EQ(e.gey_, QString::fromLatin1(c.price));
        EXPECT_EQ(e.gey_index, c.index);
        EXPECT_EQ(e.gey_Items, (QStringList{"1,000", "1,100", "1,200", "1,300", "1,400"}));
        EXPECT_EQ(e.gey_Style, Tlist_kala::PriceBox::PickOnly);   // without flags 256 and 1535
    }
}

TEST_F(LinePrices, AReopenedLineKeepsItsPriceUntilTheBuyerChanges)
{
    Tlist_kala &first = editor([](LineInvoice &i) { i.priceLevel = 3; });
    EXPECT_EQ(first.gey_, "1,200");
    // The same buyer and goods: the typed price stays.
    first.gey_ = "1,250";
    first.sabt();
    EXPECT_EQ(first.gey_, "1,250");
    // Another buyer: the level is chosen again.
    first.invoice.cod_n = "6";
    first.invoice.priceLevel = 2;
    first.sabt();
    EXPECT_EQ(first.gey_, "1,100");
    EXPECT_EQ(first.gey_index, 2);
}

TEST_F(LinePrices, TheLastSaleOfTheBuyerAndOfTheGoods)
{
    person(6, QStringLiteral("کريمي"));
    stored(700, 5, "1403/01/05");
    stored(701, 6, "1403/01/08");
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO facto (numfact, radif, codekala, meg, gey, tol) VALUES (700, 1, 10, 1, 950, 3), "
        "(701, 1, 10, 1, 990, 0)");
    Tlist_kala &e = editor();
    EXPECT_EQ(e.Label3, QStringLiteral("1403/01/05 950 ، تخفيف : 3%"));
    EXPECT_EQ(e.Label31, "990");
    EXPECT_EQ(e.gey_, "1,000");

    setFlag(147);
    Tlist_kala &taking = editor();
    EXPECT_EQ(taking.gey_, "950");
    EXPECT_EQ(taking.Label4, QStringLiteral("آخرين قيمت"));

    // An invoice without a buyer shows nothing.
    Tlist_kala &none = editor([](LineInvoice &i) { i.cod_n.clear(); });
    EXPECT_EQ(none.Label3, QString());
    EXPECT_EQ(none.Label31, QString());
}

TEST_F(LinePrices, TheCurrencyPriceComesFromTheCurrenciesLevel)
{
    sql("DELETE FROM definearz");
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO definearz (id, namearz, gheymat, level_price) VALUES (3, 'دلار', '50000', 2)");
    Tlist_kala &two = editor([](LineInvoice &i) { i.currencyInvoice = true; });
    EXPECT_EQ(two.Dolar_Gey_EDT, QString());
    sql("UPDATE definearz SET level_price = 4");
    Tlist_kala &four = editor([](LineInvoice &i) { i.currencyInvoice = true; });
    EXPECT_EQ(four.Dolar_Gey_EDT, "1300");
    four.ArzToRial = "2.5";
    four.Dolar_Gey_EDTExit();
    EXPECT_EQ(four.gey_, "3,250");
}

TEST_F(LinePrices, TheTermPrice)
{
    Tlist_kala &e = editor();
    e.setShown("pnl_sood", true);
    e.soodPrice = "1,000,000";
    e.sood_edt = "0.1";
    e.edtmodat = "30";
    e.edtmodatChange();
    EXPECT_EQ(e.gey_, "1030000");
    EXPECT_EQ(e.edit_dateTasvie, value("SELECT increment_date(?, 30)", {e.invoice.edit_date}).toString());
    e.edtmodat = "0";
    e.CalcTermPrice();
    EXPECT_EQ(e.gey_, "1,000,000");
}

TEST_F(LinePrices, TheGoodsGroupsProfitPercentIsTheTermRate)
{
    setFlags({243, 1240});
    sql("DELETE FROM gkala WHERE code = 1");
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO gkala (code, name, sood) VALUES (1, 'لبنيات', 0.1)");
    Tlist_kala &e = editor();
    ASSERT_TRUE(e.shown("pnl_sood"));
    EXPECT_EQ(e.sood_edt, "0.1");
    e.edtmodat = "30";
    e.edtmodatChange();
    EXPECT_EQ(e.gey_, "1030");
    // A group without a percent, and no term panel, leave the rate alone.
    sql("UPDATE gkala SET sood = NULL WHERE code = 1");
    EXPECT_EQ(editor().sood_edt, "0");
    sql("UPDATE gkala SET sood = 0.1 WHERE code = 1");
    setFlag(1240, false);
    Tlist_kala &hidden = editor();
    EXPECT_FALSE(hidden.shown("pnl_sood"));
    EXPECT_NE(hidden.sood_edt, "0.1");
}
