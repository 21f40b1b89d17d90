// Lines typed by hand on the invoice, driven unseen: the goods search (F9), the quick-entry strip
// and its "ثبت", the freight and truck weights, the currency box and receipt.
#include "../InvoiceFixture.h"
#include "core/db/Globals.h"
#include "core/values/Clock.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "treasury/transfers/ThavaleGet_frmForm.h"
#include "treasury/transfers/havaleGet_frm.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace kdtest;

// Enters invoice lines the way a user would, by setting the form's fields and calling its event
// handlers directly, then compares fields, messages and the temporary line table. Setting a field
// runs no handler, so the order of assignments and Exit, Change or Click calls is part of each
// test. SetUp stores three goods with chosen prices and stocks, strip() loads one of them into the
// quick-entry strip, and lines() reads the result back. Messages are answered from a queue that
// must be filled before the handler that raises them is called.
class QuickEntry : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        freshLineEditor();
        person(5, QStringLiteral("رضايي"));
        // The purchase price geyk is what the price warnings compare with: 800 here, and 1600 for
        // goods 11, whose own selling price of 1500 already lies below it.
        goods({.code = 10, .name = QStringLiteral("شير پاستوريزه"), .gey = "1000", .geyk = "800",
               .more = {{"ekh", "شپ"}, {"geycf", "950"}, {"darsad1", 2}, {"darsad3", 7}}});
        goods({.code = 11, .name = QStringLiteral("شير کاکائو"), .gey = "1500", .geyk = "1600"});
        goods({.code = 12, .name = QStringLiteral("پنير"), .unit = 2, .gey = "2000"});
        // Goods 10 has 5 in warehouse 1 and 40 in warehouse 2, so the tests can tell the first
        // warehouse from the one that holds the most.
        stock(10, 1, 5);
        stock(10, 2, 40);
        stock(11, 1, 1);
    }

    QString lines()
    {
        // A line reads goods, quantity, price, warehouse and net amount. A NULL in one of them
        // makes string_agg skip the whole line, so an incomplete line looks like a missing one.
        return value("SELECT COALESCE(string_agg(kalacode || ':' || meg || ':' || round(gey) || ':' || anbarcode || ':' "
                     "|| round(khales, 2), ' ' ORDER BY id), '') FROM tmp_factordtl")
            .toString();
    }
    // An invoice for buyer 5 with the strip shown and a goods code loaded.
    Tfactor &strip(const QString &goods, const QString &quantity)
    {
        Tfactor &f = invoice();
        f.cod_n = QStringLiteral("5");
        f.cod_nExit();
        f.setShown(QStringLiteral("P_List_Kala"), true);
        f.setShown(QStringLiteral("edtcodanbar"), true);
        f.setShown(QStringLiteral("Edttakhfifforosh"), false);
        f.cod_k = goods;
        f.cod_kExit();
        // The quantity is typed after the goods code is left, because that step can itself reset a
        // quantity to 0.
        f.meg = quantity;
        return f;
    }
};

TEST_F(QuickEntry, SearchFindsByEveryPartAndAddsOneOfTheChosen)
{
    MessageAnswers answers;
    Tfactor &f = invoice();
    f.ShowGoodsSearch();
    EXPECT_TRUE(f.shown(QStringLiteral("SearchKala_PNL")));
    EXPECT_FALSE(f.enabled(QStringLiteral("Form_pnl")));
    EXPECT_EQ(f.focused, QStringLiteral("SearchKala_EDT"));
    EXPECT_EQ(f.Kala_QUR.size(), 3);
    const struct {
        const char *text;
        QList<int> codes;
    } cases[] = {{"شير", {10, 11}}, {"کاکائو/شير", {11}}, {"شير/پنير", {}}, {"", {12, 10, 11}}};
    // The slash separates parts that must all occur in the name, in any order, which leaves goods
    // 11 in the second case and nothing in the third. Codes are compared in the order listed, and
    // the full list starts with 12, so it is not sorted by code.
    for (const auto &c : cases) {
        f.SearchKala_EDT = QString::fromUtf8(c.text);
        f.SearchKala_EDTChange();
        QList<int> codes;
        for (const auto &g : f.Kala_QUR)
            codes << g.code;
        EXPECT_EQ(codes, c.codes) << c.text;
    }
    // Two listed: Enter in the box adds nothing; the grid's choice is added with quantity 1 in
    // warehouse 1 (goods 10 has only 5 there and its larger stock in 2: no warehouse rule applies).
    f.SearchKala_EDT = QStringLiteral("شير");
    f.SearchKala_EDTChange();
    f.SearchKala_EDTEnter();
    EXPECT_EQ(lines(), "");
    f.searchRow = 0;
    f.Select_BTNClick();
    EXPECT_EQ(lines(), "10:1:1000:1:1000.00");
    EXPECT_FALSE(f.shown(QStringLiteral("SearchKala_PNL")));
    EXPECT_TRUE(f.enabled(QStringLiteral("Form_pnl")));
    EXPECT_EQ(f.mabkol, "1,000");
    EXPECT_FALSE(f.test_save);
    // One listed: Enter takes it.
    f.ShowGoodsSearch();
    f.SearchKala_EDT = QStringLiteral("کاکائو");
    f.SearchKala_EDTChange();
    f.SearchKala_EDTEnter();
    EXPECT_EQ(lines(), "10:1:1000:1:1000.00 11:1:1500:1:1500.00");
    EXPECT_EQ(f.currentLine, 2);
}

TEST_F(QuickEntry, SearchedLineDescriptionAndCurrency)
{
    MessageAnswers answers;
    setFlags({265, 444});
    sql("DELETE FROM definearz");
    sql("INSERT INTO definearz (id, namearz, gheymat, sign) VALUES (3, 'دلار', '400', '$')");
    Tfactor &f = invoice();
    // The currency is chosen before the goods are added, because the line takes its currency and
    // rate when it is written.
    f.Codearz1 = QStringLiteral("3");
    f.ShowGoodsSearch();
    f.SearchKala_EDT = QStringLiteral("پاستوريزه");
    f.SearchKala_EDTChange();
    f.Select_BTNClick();
    // One unit at 1000 with a rate of 400 is 1000 / 400 = 2.50 in the currency, and the line's
    // total is the same for a quantity of 1. The casts fix two decimals so the text can be
    // compared.
    EXPECT_EQ(value("SELECT kalacomment || '|' || arzcode || '|' || arzgey || '|' || arzmeg::numeric(10,2) || '|' "
                    "|| mabarz::numeric(10,2) FROM tmp_factordtl")
                  .toString(),
              "کد کالا (10) شپ : شير پاستوريزه|3|400|2.50|2.50");
}

TEST_F(QuickEntry, LinesSearchMovesToTheFirstMatchingLine)
{
    MessageAnswers answers;
    Tfactor &f = invoice();
    for (int code : {12, 11}) {
        f.ShowGoodsSearch();
        f.SearchKala_EDT = code == 12 ? QStringLiteral("پنير") : QStringLiteral("کاکائو");
        f.SearchKala_EDTChange();
        f.Select_BTNClick();
    }
    answers.pushText(QStringLiteral("کاکائو"));
    f.SpeedButton4Click();
    EXPECT_EQ(f.currentLine, 2);
    answers.pushText(QStringLiteral("12"));
    f.SpeedButton4Click();
    EXPECT_EQ(f.currentLine, 1);
}

TEST_F(QuickEntry, StripLoadsTheGoodsWithItsLevelWarehouseAndLastPrice)
{
    MessageAnswers answers;
    setSetting(33, "0");
    setFlags({147});
    // The buyer's last price of goods 10 on another invoice.
    sql("INSERT INTO fact (numfact, codename, date1) VALUES (70, 5, '1403/01/05')");
    // The last price of 990 differs from the level prices 1,000 and 950, so the value in the box
    // shows where it came from.
    sql("INSERT INTO facto (numfact, codekala, meg, gey) VALUES (70, 10, 1, 990)");
    Tfactor &f = strip(QStringLiteral("10"), QStringLiteral("2"));
    EXPECT_EQ(f.n_k, "شير پاستوريزه");
    EXPECT_EQ(f.gey_Items, (QStringList{"1,000", "950", "0", "0", "0"}));
    // The warehouse holding most, the discount of the buyer's level (1), then the last price.
    EXPECT_EQ(f.edtcodanbar, "2");
    EXPECT_EQ(f.nameanbar, "انبار دوم");
    EXPECT_EQ(f.LBLMOGODI, "40");
    EXPECT_EQ(f.Edttakhfifforosh, "2");
    EXPECT_EQ(f.gey_, "990");
    EXPECT_EQ(f.PriceLevel_lbl, "آخرين قيمت");
    // A second level chosen, the same code again: the choice and a typed discount stay.
    f.gey_Choose(1);
    f.Edttakhfifforosh = QStringLiteral("4");
    // strip() hid this box, so it is shown again before the code is left a second time with a
    // typed discount in it.
    f.setShown(QStringLiteral("Edttakhfifforosh"), true);
    f.cod_kExit();
    EXPECT_EQ(f.Edttakhfifforosh, "4");
    // A goods item in whole units clears a quantity with decimals, with the message.
    f.meg = QStringLiteral("2.5");
    f.cod_k = QStringLiteral("11");
    answers.push(1);
    f.cod_kExit();
    EXPECT_EQ(f.meg, "0");
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامي! شما مجاز به ثبت مقدار اعشاري براي اين کالا نمي باشيد"}));
    // An unknown code.
    answers.push(1);
    f.cod_k = QStringLiteral("99");
    f.cod_kExit();
    EXPECT_EQ(f.cod_k, "");
    EXPECT_EQ(answers.texts().last(), "كالايي با اين كد وجود ندارد");
}

TEST_F(QuickEntry, StripBoxes)
{
    MessageAnswers answers({1, 1, 1});
    Tfactor &f = strip(QStringLiteral("10"), QStringLiteral("-1"));
    f.megExit();
    EXPECT_EQ(f.meg, "0");
    f.takhsabet = QStringLiteral("120");
    f.takhsabetExit();
    EXPECT_EQ(f.takhsabet, "");
    // 100 is still accepted as a percentage and raises no message, while 120 is refused and the
    // box emptied.
    f.takhsabet = QStringLiteral("100");
    f.takhsabetExit();
    EXPECT_EQ(f.takhsabet, "100");
    f.edtcodanbar = QStringLiteral("9");
    f.edtcodanbarExit();
    EXPECT_EQ(f.edtcodanbar, "");
    EXPECT_EQ(answers.texts(), (QStringList{"کاربر گرامي امکان ثبت مقدار منفي وجود ندارد", "کاربر گرامي مقدار وارد شده صحيح نمي باشد",
                                            "انباري با اين كد وجود ندارد"}));
    // A typed price to two decimals, digit groups kept.
    f.gey_ = QStringLiteral("1234.567");
    f.gey_Change();
    EXPECT_EQ(f.gey_, "1,234.57");
    // One decimal point is allowed, and a second one in the same text is refused. With the last
    // argument false even a digit is refused.
    EXPECT_TRUE(Tfactor::gey_KeyPress(QLatin1Char('.'), QStringLiteral("12"), true));
    EXPECT_FALSE(Tfactor::gey_KeyPress(QLatin1Char('.'), QStringLiteral("1.2"), true));
    EXPECT_FALSE(Tfactor::gey_KeyPress(QLatin1Char('5'), QStringLiteral("1"), false));
    // The freight rate times the net weight.
    f.zarib = QStringLiteral("1.5");
    f.vaznkh_edi = QStringLiteral("18000");
    f.zaribExit();
    // The rate of 1.5 times the net weight of 18000 gives 27000.
    EXPECT_EQ(f.edtHazRanande, "27000");
}

TEST_F(QuickEntry, StripAddRefusesAndWarnsAsTheCaseSays)
{
    // The shortages in the messages come from the stocks in SetUp: 5 in warehouse 1 less the 7
    // wanted is -2. The price warnings show the gap to the purchase price: 1600 - 1000 = 600 for
    // goods 11, and 800 - 0 = 800 for goods 10. Where 7 are added, 7 * 1000 = 7000 less the 2
    // percent of level 1 gives 6860.
    const struct {
        const char *name;
        QList<int> flags;
        QString goods, quantity, price, warehouse;
        QStringList said;
        const char *lines;
    } cases[] = {
        {"no goods", {}, "", "1", "5", "1", {"لطفا كالا را مشخص كنيد"}, ""},
        {"no quantity", {}, "10", "0", "5", "1", {"مقدار كالا مشخص نشده است"}, ""},
        {"empty price", {}, "10", "1", "", "1", {"قيمت كالا مشخص نشده است"}, ""},
        {"price 0 warns and adds", {}, "10", "1", "0", "1",
         {"قيمت كالا مشخص نشده است", "قيمت فروش كمتر از قيمت خريد مي باشد   800 کمتر از قيمت خريد"}, "10:1:0:1:0.00"},
        {"no warehouse", {}, "10", "1", "1000", "", {"انبار مشخص نشده است"}, ""},
        {"below purchase price", {}, "11", "1", "1000", "1", {"قيمت فروش كمتر از قيمت خريد مي باشد   600 کمتر از قيمت خريد"},
         "11:1:1000:1:1000.00"},
        // Stock of warehouse 1 is 5; with 246 the chosen warehouse counts.
        {"short of warehouse 1", {142}, "10", "7", "1000", "2", {"موجودي شير پاستوريزه در انبار 2 - است "}, ""},
        {"short but allowed", {142, 144}, "10", "7", "1000", "2", {"موجودي شير پاستوريزه در انبار 2 - است "}, "10:7:1000:2:6860.00"},
        {"chosen warehouse holds it", {142, 246}, "10", "7", "1000", "2", {}, "10:7:1000:2:6860.00"},
        {"chosen warehouse short", {142, 246}, "10", "7", "1000", "1",
         {"موجودي     شير پاستوريزه   در انبار   انبار مرکزی      -2 است "}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Flags stay set from one case to the next, so the three that the table uses are switched
        // off before the case sets its own.
        setFlag(144, false);
        for (int flag : {142, 246})
            setFlag(flag, false);
        for (int flag : c.flags)
            setFlag(flag, true);
        MessageAnswers answers(QList<int>(c.said.size(), 1));
        Tfactor &f = strip(c.goods, c.quantity);
        // Price and warehouse are written after strip(), because loading the goods fills both
        // boxes with its own proposals.
        f.gey_ = c.price;
        f.edtcodanbar = c.warehouse;
        // The name is set by hand since the warehouse box's Exit handler is not called here, and
        // the message for a short chosen warehouse quotes it.
        f.nameanbar = c.warehouse == "1" ? QStringLiteral("انبار مرکزی") : QStringLiteral("انبار دوم");
        f.BitBtn6Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.said));
        EXPECT_EQ(lines(), c.lines);
    }
}

TEST_F(QuickEntry, StripAddWritesTheLineAndEmptiesTheStrip)
{
    setFlags({142, 246, 265, 444, 143});
    setFlag(144, false);
    // Asked to store the changed level price: yes.
    MessageAnswers answers({1});
    Tfactor &f = strip(QStringLiteral("10"), QStringLiteral("3"));
    f.edtcodanbar = QStringLiteral("1");
    f.edtcodanbarExit();
    f.Edttakhfifforosh = QStringLiteral("10");
    f.Edit6 = QStringLiteral("200");
    // A price other than level 1's: asked to store it, yes.
    f.gey_ = QStringLiteral("1,100");
    f.BitBtn6Click();
    // 3 * 1100 = 3300, less the typed 10 percent, gives 2970. The total in mabkol further down
    // stays at 3,300, before the discount.
    EXPECT_EQ(lines(), "10:3:1100:1:2970.00");
    EXPECT_EQ(value("SELECT kalacomment || '|' || comment FROM tmp_factordtl").toString(), "کد کالا (10) شپ : شير پاستوريزه|200");
    // Answering yes replaces the stored price of 1000, so the goods now sell at 1100 on later
    // invoices too.
    EXPECT_EQ(value("SELECT round(gey) FROM kala WHERE code = 10").toInt(), 1100);
    EXPECT_EQ(f.cod_k, "");
    EXPECT_EQ(f.meg, "");
    EXPECT_EQ(f.gey_, "0");
    EXPECT_EQ(f.Edttakhfifforosh, "0");
    EXPECT_EQ(f.focused, "cod_k");
    EXPECT_EQ(f.mabkol, "3,300");
    answers.push(1);
    // The strip was emptied by the first add, so code, quantity and warehouse are entered again.
    f.cod_k = QStringLiteral("10");
    f.cod_kExit();
    f.meg = QStringLiteral("3");
    f.edtcodanbar = QStringLiteral("1");
    f.BitBtn6Click();
    // 5 of goods 10 in warehouse 1 and 3 already on the invoice there: 3 more is short (5 - 3 = 2 shown).
    EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(QStringLiteral("موجودي     شير پاستوريزه   در انبار   انبار مرکزی      2 است ")));
    // The refused second add must leave the first line as the only one.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 1);
}

TEST_F(QuickEntry, FreightTruckAndWeights)
{
    MessageAnswers answers;
    person(7, QStringLiteral("راننده"), 1, {{"visitorpercent", 1.5}});
    // Both invoices belong to driver 7 but name different trucks and empty weights, so each box
    // shows which invoice filled it.
    sql("INSERT INTO fact (numfact, codename, date1, rannande, carno, vaznbedonbar) VALUES "
        "(80, 5, '1403/01/02', 7, '12ب345', 11000), (81, 5, '1403/01/03', 7, '55ج666', 12000)");
    Tfactor &f = invoice();
    // The driver's newest invoice fills the empty truck boxes only.
    f.edtdriver = QStringLiteral("7");
    f.edtdriverExit();
    EXPECT_EQ(f.lbdName, "آقای راننده");
    EXPECT_EQ(f.edtCarNo, "55ج666");
    EXPECT_EQ(f.vaznmashinbedonbar, "12000");
    // A truck number of 0 counts as empty and is filled again, whereas the weight of 9000 is a
    // real entry and is kept.
    f.edtCarNo = QStringLiteral("0");
    f.vaznmashinbedonbar = QStringLiteral("9000");
    f.edtdriverExit();
    EXPECT_EQ(f.edtCarNo, "55ج666");
    EXPECT_EQ(f.vaznmashinbedonbar, "9000");
    // The truck number: the newest invoice of that truck, the driver's rate.
    f.edtdriver.clear();
    f.vaznmashinbedonbar = QStringLiteral("0");
    f.edtCarNo = QStringLiteral("12ب345");
    f.edtCarNoExit();
    EXPECT_EQ(f.edtdriver, "7");
    // The weight is 12000, the figure on the driver's newest invoice, 81, and not the 11000 on
    // invoice 80, which names this truck.
    EXPECT_EQ(f.vaznmashinbedonbar, "12000");
    EXPECT_EQ(f.zarib, "1.5");
    // Weights both ways, the cost, and the cost as the invoice's freight owed to the driver.
    f.vaznmashinbabar = QStringLiteral("30000");
    f.vaznmashinbabarExit();
    // The loaded weight less the empty one is 30000 - 12000 = 18000. Leaving the net box works the
    // other way, 18000 + 12000 = 30000, and accepts digit groups.
    EXPECT_EQ(f.vaznkh_edi, "18000");
    f.vaznkh_edi = QStringLiteral("18,000");
    f.vaznkh_ediExit();
    EXPECT_EQ(f.vaznmashinbabar, "30000");
    EXPECT_EQ(f.edtHazRanande, "27000");
    // Leaving the cost box copies the 27000 to the invoice's freight, makes the driver its payee
    // and adds it to the amount payable.
    f.edtHazRanandeExit();
    EXPECT_EQ(f.edtkeraye, "27000");
    EXPECT_EQ(f.edtcodranande, "7");
    EXPECT_EQ(f.lblnameranandeh, "آقای راننده");
    EXPECT_TRUE(f.shown(QStringLiteral("chhazenekeraye")));
    EXPECT_EQ(f.gabelpardakht, "27,000");
    f.chhazenekeraye = true;
    f.chhazenekerayeClick();
    // Ticking the box takes the freight out of the amount payable again, which leaves 0 because
    // this invoice has no lines.
    EXPECT_EQ(f.gabelpardakht, "0");
    // Unknown payee, driver, pump operator: told, emptied, focused.
    for (QString *box : {&f.edtcodranande, &f.edtdriver, &f.edtpompaz})
        *box = QStringLiteral("404");
    answers.push(1), answers.push(1), answers.push(1);
    f.edtcodranandeExit();
    f.edtdriverExit();
    f.edtpompazExit();
    EXPECT_EQ(answers.texts(), QStringList(3, QStringLiteral("شخصي با اين کد وجود ندارد")));
    // The joined text is empty only if all three boxes are. The joined check after clearFreight()
    // works alike, with a 0 from each box.
    EXPECT_EQ(f.edtcodranande + f.edtdriver + f.edtpompaz, "");
    // A new invoice: no freight, no driver, weights 0, the payee's row hidden.
    f.edtkeraye = QStringLiteral("100");
    f.edtkerayeExit();
    f.clearFreight();
    EXPECT_EQ(f.edtkeraye + f.edtCarNo + f.vaznkh_edi, "000");
    EXPECT_FALSE(f.shown(QStringLiteral("edtcodranande")));
}

TEST_F(QuickEntry, SpecificWeightSetsTheLineQuantity)
{
    MessageAnswers answers;
    Tfactor &f = invoice();
    f.ShowGoodsSearch();
    f.SearchKala_EDT = QStringLiteral("پنير");
    f.SearchKala_EDTChange();
    f.Select_BTNClick();
    f.edtVazn = QStringLiteral("2400");
    f.vaznkh_edi = QStringLiteral("24000");
    f.vaznkh_ediExit();
    // The line was added with a quantity of 1. The net weight divided by the specific weight,
    // 24000 / 2400 = 10, replaces it, and 10 * 2000 = 20000 is the new total.
    EXPECT_EQ(value("SELECT meg || ':' || round(mabkol) FROM tmp_factordtl WHERE id = 1").toString(), "10:20000");
    EXPECT_EQ(f.noww, "10");
}

TEST_F(QuickEntry, ConcreteBoxTakesTheTime)
{
    MessageAnswers answers;
    ManualClock clock(QDateTime(QDate(2024, 5, 1), QTime(14, 5, 30)));
    Clock::install(&clock);
    Tfactor &f = invoice();
    f.ch_beton = true;
    f.ch_betonClick();
    EXPECT_TRUE(f.shown(QStringLiteral("Beton_pnl")));
    // The clock stands at 14:05:30, and the seconds are dropped rather than rounded up.
    EXPECT_EQ(f.ExitTimeMixer_EDT + "|" + f.time1, "14:05|14:05");
    f.ch_beton = false;
    f.ch_betonClick();
    EXPECT_FALSE(f.shown(QStringLiteral("Beton_pnl")));
}

TEST_F(QuickEntry, CurrencyBoxAndRate)
{
    MessageAnswers answers;
    sql("DELETE FROM definearz");
    sql("INSERT INTO definearz (id, namearz, gheymat, sign) VALUES (1, 'دلار', '500', '$'), (2, 'يورو', '600', '€')");
    Tfactor &f = invoice();
    f.loadCurrencies();
    line({.id = 1, .kalacode = 10, .meg = 1, .gey = "1000"});
    // The line's own rate of 650 differs from the 600 listed for the same currency, so the test
    // can tell which of the two is shown.
    sql("UPDATE tmp_factordtl SET arzcode = 2, arzgey = 650, arzmeg = 1.5, mabarz = 1.5");
    f.currentLine = 1;
    // The list's rate for a currency the line does not use, the line's own for its currency.
    f.arzRow = 0;
    f.ArzList_dscDataChange();
    EXPECT_EQ(f.ArzToRial, "500");
    f.arzRow = 1;
    f.ArzList_dscDataChange();
    EXPECT_EQ(f.ArzToRial, "650");
    EXPECT_EQ(f.Label20, "€");
    f.CheckBox1 = false;
    f.Codearz1 = QStringLiteral("2");
    f.CheckBox1Click();
    EXPECT_FALSE(f.shown(QStringLiteral("ArzMeg")));
    // Clearing the box wipes the four currency columns of the stored line, not just the fields on
    // the form. The count is 1 because the invoice has a single line.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl WHERE arzcode IS NULL AND arzgey IS NULL AND arzmeg IS NULL "
                    "AND mabarz IS NULL")
                  .toInt(),
              1);
    EXPECT_EQ(f.Codearz1, "");
    f.MablaghDolar_EDT.clear();
    f.MablaghDolar_EDTExit();
    EXPECT_EQ(f.MablaghDolar_EDT, "0");
}

TEST_F(QuickEntry, CurrencyReceiptOpensTheTransferEditor)
{
    FormRegistry::Setup seen;
    int opened = 0;
    // The real transfer editor is registered with an opening step that keeps a copy of its
    // parameters, so the test can read what the invoice passed to it.
    FormRegistry::registerDocument<ThavaleGet_frm, ThavaleGet_frmForm>(
        QStringLiteral("ThavaleGet_frm"), QStringLiteral("havaleGet_frm"), havaleGet_frm,
        [&](ThavaleGet_frm &e, const FormRegistry::Setup &s) {
            seen = s;
            e.openFromInvoice(s);
        });
    // The hook takes the place of running the dialog: it counts the opening and answers as if the
    // user had cancelled, so the test does not wait for input.
    setModalHook([&](QDialog &) {
        ++opened;
        return int(QDialog::Rejected);
    });
    Tfactor &f = invoice();
    f.numfactor = QStringLiteral("120");
    // "خير" to saving: told, nothing opened.
    {
        // The first answer, 7, says no to saving and the second closes the message that follows.
        // In the next block 6 says yes.
        MessageAnswers answers({7, 1});
        f.daryaftArz_btnClick();
        EXPECT_EQ(answers.texts().last(), "کاربر گرامي ابتدا بايد فاکتور ذخيره شود");
        EXPECT_EQ(opened, 0);
    }
    // "بله" and a save that fails: nothing opened either.
    {
        // The save fails because the invoice has no lines, and its message has to be the last one
        // shown.
        MessageAnswers answers({6, 1});
        f.daryaftArz_btnClick();
        EXPECT_EQ(answers.texts().last(), "کاربر گرامي مشخصات کالا مشخص نشده است");
        EXPECT_EQ(opened, 0);
    }
    // Saved: a new transfer from the buyer, then the stored one.
    f.cod_n = QStringLiteral("5");
    {
        MessageAnswers answers;
        // The button's saving question is bypassed here by calling the step that comes after a
        // successful save.
        f.openCurrencyReceipt();
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen.value("show_test"), "1");
    EXPECT_EQ(seen.value("numfact"), "120");
    EXPECT_EQ(seen.value("person"), "5");
    // No transfer is stored for invoice 120 yet, so no voucher is passed. After the insert below,
    // the same call finds transfer 44 by the invoice number and passes its code.
    EXPECT_FALSE(seen.contains("voucher"));
    sql("INSERT INTO havale (code, n_sanad, va, date1, codp, codd, mab) VALUES (44, 120, 'f', '1403/01/10', 5, -55, 100)");
    {
        MessageAnswers answers;
        f.openCurrencyReceipt();
    }
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(seen.value("voucher"), "44");
    // The hook and the registered opening step capture this test's local variables by reference,
    // so both are removed before those variables go out of scope.
    clearModalHook();
    FormRegistry::remove(QStringLiteral("ThavaleGet_frm"));
}
