// The line's net with its share of the invoice's final discount, its per-line additions from the
// default set, F3, the default percents of a goods item, the guarantee choice and the total input.
#include "LineFixture.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "sales/Registration.h"
#include "sales/additions/AdditionsEditorForm.h"

#include <QDialog>

#include <gtest/gtest.h>

using namespace kdtest;

class LineAmountsTest : public LineControllerTest {};

TEST_F(LineAmountsTest, NetShareAndAdditionsFollowTheLine)
{
    setFlags({139, 567});
    for (int code : {305, 306, 342})
        setSetting(code, "1");
    Tlist_kala &e = editor([](LineInvoice &i) {
        i.additionsTicked = true;
        i.finalDiscount = Money::fromWhole(100);
    });
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_tmpdefultezafat (comment, bed, bes, codkol, cod_n, typ) VALUES "
        "('ماليات', 0, 9, 1, 0, 'ماليات'), ('عوارض', 50, 0, 2, 1, 'عوارض'), ('هر دو', 5, 5, 3, 0, 'ماليات')");
    ASSERT_TRUE(e.shown("pnl_ezafat"));
    e.meg = "3";
    e.gey_ = "1,000";
    e.Edttakhfifforosh = "10";
    e.Edttakhfifforosh_ = "500";
    e.Edttakhfifforosh_Exit();
    EXPECT_EQ(e.LineGrossAmount(), Money::fromWhole(3000));
    EXPECT_EQ(e.LineNetAmount(), Money::fromWhole(2100));
    EXPECT_EQ(e.lbl_takhfifKolToRow, QStringLiteral("تخفیف سرشکن بر اساس تخفیف نهایی فاکتور: 100"));
    EXPECT_EQ(additions(), QStringLiteral("ماليات=189,عوارض=50"));
    EXPECT_EQ(e.avarez, "239");

    // Fixed amounts stay as the user left them; percent rows follow the new net.
    sql("UPDATE tmp_tmpezafat SET cost = 70 WHERE comment = 'عوارض'");
    e.meg = "4";
    e.megExit();
    EXPECT_EQ(additions(), QStringLiteral("ماليات=270,عوارض=70"));

    // Without a final discount there is no share.
    e.invoice.finalDiscount = Money();
    EXPECT_EQ(e.LineNetAmount(), Money::fromWhole(3100));
    EXPECT_FALSE(e.shown("lbl_takhfifKolToRow"));

    // A net of 0 takes the line's additions away.
    e.gey_ = "0";
    e.Edttakhfifforosh_ = "0";
    e.RecalcLineEzafat();
    EXPECT_EQ(additions(), QString());
    EXPECT_EQ(e.avarez, "0");
}

TEST_F(LineAmountsTest, TheAdditionsButtonOpensTheSalesEditorOverTheLine)
{
    registerSales();
    Tlist_kala &e = editor();
    e.meg = "2";
    e.gey_ = "1,000";
    // A row the editor added, not yet stamped with its line.
    sql("INSERT INTO tmp_tmpezafat (comment, cost, typ) VALUES ('کرایه', 150, 'عوارض')");
    bool opened = false;
    setModalHook([&opened](QDialog &dialog) {
        opened = qobject_cast<AdditionsEditorForm *>(&dialog) != nullptr;
        return int(QDialog::Accepted);
    });
    e.avarez_btnClick();
    clearModalHook();
    EXPECT_TRUE(opened);
    EXPECT_EQ(additions(), QStringLiteral("کرایه=150"));
    EXPECT_EQ(e.avarez, "150");
}

TEST_F(LineAmountsTest, NoShareWithoutABaseAndNoneForAGuaranteeLine)
{
    setSetting(615, "1");
    setFlag(139);
    Tlist_kala &e = editor([](LineInvoice &i) {
        i.finalDiscount = Money::fromWhole(100);
        i.gross = Money::fromWhole(-5000);   // lines already worth less than nothing
    });
    e.meg = "1";
    e.gey_ = "1000";
    e.Edttakhfifforosh.clear();
    EXPECT_EQ(e.LineNetAmount(), Money::fromWhole(1000));
    e.invoice.gross = Money();
    EXPECT_EQ(e.LineNetAmount(), Money::fromWhole(900));
    e.Edttakhfifforosh = "10";
    e.chgarante = true;
    e.chgaranteClick();
    EXPECT_EQ(e.Edttakhfifforosh, "0");
    EXPECT_FALSE(e.shown("Edttakhfifforosh"));
    EXPECT_EQ(e.LineNetAmount(), Money::fromWhole(1000));
}

TEST_F(LineAmountsTest, F3TakesThePercentAdditionsOutOfThePrice)
{
    Tlist_kala &e = editor();
    e.gey_ = "10,900";
    e.RemoveDefaultAdditionsFromPrice();
    EXPECT_EQ(e.gey_, "10,900");   // no default set: nothing happens
    sql("INSERT INTO tmp_tmpdefultezafat (comment, bed, bes, codkol, cod_n) VALUES ('ماليات', 0, 6, 1, 0), "
        "('عوارض', 0, 3, 1, -1003), ('درآمد', 0, 4, 1, 1)");
    e.RemoveDefaultAdditionsFromPrice();
    EXPECT_EQ(e.gey_, "10,000");
}

TEST_F(LineAmountsTest, DefaultPercentsByTradeAndBuyer)
{
    struct Case {
        const char *name;
        int trade;
        bool club;
        const char *setting604;
        int level;
        const char *expected;
    } cases[] = {
        {"level 1 percent", 0, false, "0", 1, "2"},
        {"club member without 604", 0, true, "0", 1, "0"},
        {"club member with 604", 0, true, "1", 1, "2"},
        {"book trade cash discount of the item", 6, false, "0", 1, "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().SoftwareType = c.trade;
        setSetting(604, QString::fromLatin1(c.setting604));
        Tlist_kala &e = editor([&](LineInvoice &i) {
            i.clubMember = c.club;
            i.priceLevel = c.level;
        });
        if (c.trade == 6)
            sql("INSERT INTO tmp_detailtblketab (g_code, darfn, darfm) VALUES (1, 0, 7)");
        e.DefaultDiscountPercent();
        EXPECT_EQ(e.Edttakhfifforosh, QString::fromLatin1(c.expected));
    }
    session().SoftwareType = 0;
}

TEST_F(LineAmountsTest, AClubRuleOfTheGoodsGroupWins)
{
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO clubscore (name, type, active, perc, gkala, fdate, tdate) VALUES ('باشگاه', 4, 1, 12, 1, "
        "'1300/01/01', '1499/12/29')");
    Tlist_kala &e = editor([](LineInvoice &i) { i.clubMember = true; });
    EXPECT_EQ(e.Edttakhfifforosh, "12");
}

TEST_F(LineAmountsTest, TheItemBringsItsMarketerPercentAndTerm)
{
    Tlist_kala &e = editor([](LineInvoice &i) { i.marketerTicked = true; });
    EXPECT_EQ(e.edtvizitor, "4");
    EXPECT_EQ(e.edtmodat, "30");
}

TEST_F(LineAmountsTest, TheTotalInputOfTheFruitMarket)
{
    setFlag(139);
    Tlist_kala &e = editor();
    e.setShown("mabkol_edt", true);
    e.gey_ = "1,000";
    e.meg = "2.5";
    e.Edttakhfifforosh = "10";
    e.Edttakhfifforosh_Exit();
    EXPECT_EQ(e.mabkol_edt, "2,250");
    e.mabkol_edt = "3,000";
    e.mabkol_edtExit();
    EXPECT_EQ(e.gey_, "1,200");
    e.meg = "0";
    e.mabkol_edtExit();
    EXPECT_EQ(e.gey_, "1,200");   // no quantity: the price stays
}
