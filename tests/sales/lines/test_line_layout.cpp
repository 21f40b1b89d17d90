// The editor's layout by trade, settings, flags and the invoice's boxes.
#include "LineFixture.h"
#include "core/db/Globals.h"

#include <gtest/gtest.h>

using namespace kdtest;

// Opens the line editor under different conditions and checks which inputs and labels are shown,
// which are enabled, their captions and where the button row sits. The layout depends on the trade
// in the session, on flags and settings, and on the invoice as changed by the setUp function.
// These must all be in place before the editor opens, so laidOut() sets the trade first and then
// calls editor(). Flags and settings stay on for the rest of a test, and several checks rely on
// that.
class LineLayout : public LineControllerTest {
protected:
    void TearDown() override
    {
        session().SoftwareType = 0;
        LineControllerTest::TearDown();
    }
    // Opens a fresh line for the given trade; setUp may alter the invoice the line belongs to, for
    // example to make it a currency invoice.
    Tlist_kala &laidOut(int trade, const std::function<void(LineInvoice &)> &setUp = {})
    {
        session().SoftwareType = trade;
        return editor(setUp);
    }
};

TEST_F(LineLayout, InputsByTrade)
{
    // Kept on for all rows, so that where edtmodat is hidden (trades 3, 4, 6 and 9) the trade is
    // the cause and not the missing flag.
    setFlag(243);
    sql("UPDATE kala SET joz = 12 WHERE code = 10");   // a second unit for the two-unit trades
    const struct {
        // Only the inputs listed in a row are checked; one that appears in neither list is left
        // open for that trade.
        int trade;
        QStringList shownInputs, hiddenInputs;
    } cases[] = {
        {0, {"meg", "gey_", "edtmodat"}, {"meg_edt", "tol_edt", "Mohit_chb", "chgarante", "formul_cmb", "full_edt"}},
        {1, {"meg_edt", "vahed_lbl"}, {"gey_edt", "tol_edt"}},
        {2, {"meg_edt", "gey_edt"}, {"cnt_edt"}},
        {3, {"tol_edt", "arzs_edt", "cnt_edt"}, {"Mohit_chb", "edtmodat", "Edttakhfifforosh"}},
        {4, {"tol_edt", "Mohit_chb", "masahat", "feemohit"}, {"edtmodat"}},
        {6, {}, {"edtmodat"}},
        {7, {"full_edt", "empty_edt", "edtmodat"}, {"tol_edt"}},
        {8, {"formul_cmb", "khodro_pnl", "tol_edt"}, {"chgarante"}},
        {9, {"chgarante", "chmoshtare"}, {"edtmodat"}},
        {16, {"tol_edt", "cnt_edt", "edtmodat"}, {"Label1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trade);
        Tlist_kala &e = laidOut(c.trade);
        for (const QString &input : c.shownInputs)
            EXPECT_TRUE(e.shown(input)) << input.toStdString();
        for (const QString &input : c.hiddenInputs)
            EXPECT_FALSE(e.shown(input)) << input.toStdString();
    }
    Tlist_kala &poultry = laidOut(16);
    // For this trade the net weight is worked out from the other boxes when cnt_edt is left, so
    // the quantity cannot be typed.
    EXPECT_FALSE(poultry.enabled("meg"));
    EXPECT_EQ(poultry.caption("meg_lbl"), QStringLiteral("وزن خالص"));
    EXPECT_EQ(laidOut(8).caption("tol_lbl"), QStringLiteral("ارتفاع"));
}

TEST_F(LineLayout, TheTermNeedsFlag243)
{
    EXPECT_FALSE(laidOut(0).shown("edtmodat"));
    setFlag(243);
    EXPECT_TRUE(laidOut(0).shown("edtmodat"));
}

TEST_F(LineLayout, TheInformationPanelByFlags)
{
    // Without any of the four flags the whole panel stays hidden, along with its labels.
    Tlist_kala &none = laidOut(0);
    for (const char *c : {"Panel6", "Label17", "Label8", "Label3", "Label2", "LBLMOGODI"})
        EXPECT_FALSE(none.shown(QString::fromLatin1(c))) << c;
    const struct {
        int flag;
        QStringList shownLabels;
    } cases[] = {{454, {"Label17", "Label8"}}, {455, {"Label5", "Label3", "Label31"}}, {457, {"Label16", "Label2"}},
                 {986, {"Label13", "LBLMOGODI"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        // Turns the other three flags off as well as this one on. Otherwise a flag left from an
        // earlier row could be what shows Panel6, and the row would prove nothing about its own
        // flag.
        for (int f : {454, 455, 457, 986})
            setFlag(f, f == c.flag);
        Tlist_kala &e = laidOut(0);
        EXPECT_TRUE(e.shown("Panel6"));
        for (const QString &label : c.shownLabels)
            EXPECT_TRUE(e.shown(label)) << label.toStdString();
        // Stays hidden even in the row for 986, because the invoice was not given
        // exitByDispatchShown.
        EXPECT_FALSE(e.shown("LBLMOGODIHavaleAzForosh"));
    }
}

TEST_F(LineLayout, OrdersCurrencyAndTheButtonRow)
{
    // Remains set for the whole test, so order_edt being hidden for trade 16 comes from the trade
    // alone.
    setSetting(304, "1");
    EXPECT_TRUE(laidOut(0).shown("order_edt"));
    EXPECT_FALSE(laidOut(16).shown("order_edt"));   // never for poultry
    EXPECT_FALSE(laidOut(0).shown("Arz_CMB"));
    Tlist_kala &currency = laidOut(0, [](LineInvoice &i) { i.currencyInvoice = true; });
    EXPECT_TRUE(currency.shown("Arz_CMB"));
    EXPECT_TRUE(currency.shown("Dolar_Gey_EDT"));
    // Has to be read before flag 276 is set, as this is the starting position: the flag moves the
    // buttons down by 30 to 44, and trade 8, laid out with the flag still on, by another 30 to 74.
    EXPECT_EQ(laidOut(0).buttonsTop, 14);
    setFlag(276);
    EXPECT_EQ(laidOut(0).buttonsTop, 44);
    EXPECT_EQ(laidOut(8).buttonsTop, 74);
}
