// The fast invoice's buyer and totals: loading the buyer, the date and the description list;
// the totals as a table; the earlier balance without the invoice's own postings; the cash box,
// the courier and the marketer boxes.
#include "FastFixture.h"
#include "sales/fast/FastFigures.h"

using namespace kdtest;
using FastFigures::Side;

namespace {
using FastBuyer = FastTest;

Money m(qint64 whole) { return Money::fromWhole(whole); }
}

// A code typed into cod_n takes effect when cod_nExit runs: it fills the name, addresses, price
// level and last-invoice label. A code that finds nobody is emptied together with the name.
TEST_F(FastBuyer, LoadingTheBuyer)
{
    // Buyer 5 is linked to these two rows by the update that follows. They come back as texts, not
    // codes: 501 through t_keshvari in Edit3, 502 through t_etebar_shkhs in AellehShakhs_EDT.
    sql("INSERT INTO tabaghehbandi (code, va, sharh) VALUES (501, 'k', 'بازاريابي تلفني'), (502, 'a', 'چهار نفر')");
    sql("UPDATE name_mo SET l_gey = 3, addres = 'تهران', addres2 = 'کرج', zamin = 'پرسنلي', t_keshvari = 501, "
        "t_etebar_shkhs = 502 WHERE code = 5");
    // Invoice 4 is stored before invoice 2, so a label that merely took the row added last would
    // show 2. Invoice 4 has both the higher number and the later date.
    stored(4, 5, QStringLiteral("1403/01/10"));
    stored(2, 5, QStringLiteral("1403/01/05"));
    Tfactor_fast &f = shownFast();
    // The goods are entered before the buyer, so the price list is already filled when the buyer's
    // level has to pick an entry from it.
    f.EDTCOD = QStringLiteral("1");
    f.EDTCODExit();   // the five level prices in the quick line
    f.cod_n = QStringLiteral("5");
    f.cod_nExit();
    EXPECT_EQ(f.n_dar, "آقای رضايي");
    EXPECT_EQ(std::tuple(f.editadress, f.adres2, f.Personel), std::tuple(QString("تهران"), QString("کرج"), QString("پرسنلي")));
    EXPECT_EQ(std::tuple(f.Edit3, f.AellehShakhs_EDT), std::tuple(QString("بازاريابي تلفني"), QString("چهار نفر")));
    // Level 3 from l_gey is entry 2 of the price list, because edtgeyIndex counts from 0.
    EXPECT_EQ(std::tuple(f.lblsath, f.index, f.edtgeyIndex, f.BuyerPriceLevel), std::tuple(QString("3"), 3, 2, 3));
    EXPECT_EQ(f.lblakhrainfactor, "4  -  1403/01/10");
    // Loading a buyer leaves test_save set, whereas registering a goods line clears it.
    EXPECT_TRUE(f.test_save);

    struct Case {
        const char *name;
        QString code;
        // Empty means that no message box is expected.
        QString message;
        QString codeAfter;
    };
    const Case cases[] = {
        {"empty", QString(), {}, QString()},
        {"zero", QStringLiteral("0"), {}, QString()},
        {"letters", QStringLiteral("ab"), {}, QString()},
        {"unknown", QStringLiteral("88"), QStringLiteral("شخصي با اين كد وجود ندارد"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfactor_fast &g = shownFast();
        // The boxes start with "x", so finding the name empty afterwards proves that the exit
        // cleared it.
        g.n_dar = g.editadress = g.edittel = QStringLiteral("x");
        MessageAnswers answers(answersFor(c.message));
        g.cod_n = c.code;
        g.cod_nExit();
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(g.cod_n, c.codeAfter);
        EXPECT_TRUE(g.n_dar.isEmpty());
        // The address is compared in the three silent cases; for code 88 the expression is true
        // whatever the address holds.
        EXPECT_TRUE(c.message.isEmpty() ? g.editadress.isEmpty() : true);
    }
    // A buyer without a price level and without invoices.
    Tfactor_fast &g = withBuyer(FastTest::kMarketer);
    EXPECT_EQ(std::tuple(g.lblsath, g.index), std::tuple(QString("نامشخص"), 0));
    EXPECT_EQ(g.lblakhrainfactor, "اولين فاكتور");
}

TEST_F(FastBuyer, DateAndDescriptionList)
{
    Tfactor_fast &f = shownFast();
    {
        // Month 13 does not exist. One box appears, the exit returns false and the focus is put on
        // edit_date; dateRefused stays shown until the valid date below is accepted.
        MessageAnswers answers({1});
        f.edit_date = QStringLiteral("1403/13/01");
        EXPECT_FALSE(f.edit_dateExit());
        EXPECT_EQ(answers.seen().size(), 1);
        EXPECT_EQ(f.focused, "edit_date");
        EXPECT_TRUE(f.shown(QStringLiteral("dateRefused")));
    }
    f.edit_date = QString::fromLatin1(kFastDate);
    EXPECT_TRUE(f.edit_dateExit());
    EXPECT_FALSE(f.shown(QStringLiteral("dateRefused")));
    // A description typed twice is stored once; a "no" empties the box.
    {
        // Answer 1 agrees to add the new text to the description list.
        MessageAnswers answers({1});
        f.sharh = QStringLiteral("فروش ويژه");
        f.sharhExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "))});
    }
    {
        // No answer is prepared for the second exit: the text is stored by now, so there is
        // nothing left to ask.
        MessageAnswers none;
        f.sharhExit();
    }
    // The SQL compares va with a single backslash; the other one is C++ escaping.
    EXPECT_EQ(count("tabaghehbandi WHERE va = '\\' AND sharh = 'فروش ويژه'"), 1);
    EXPECT_TRUE(f.sharhItems.contains(QStringLiteral("فروش ويژه")));
    MessageAnswers answers({2});
    f.sharh = QStringLiteral("ديگر");
    f.sharhExit();
    EXPECT_TRUE(f.sharh.isEmpty());
    // The count is still 1, so the declined text was not stored either.
    EXPECT_EQ(count("tabaghehbandi WHERE va = '\\'"), 1);
}

// Calls the calculation directly, without a form. The cases cover both sides of the earlier
// balance, payment in part, in full and in excess, and the two ways of treating freight.
TEST_F(FastBuyer, TotalsAsATable)
{
    struct Case {
        const char *name;
        FastFigures::Inputs in;
        // What is asked of the buyer once the earlier balance is taken in: 5,000 creditor less an
        // invoice of 3,000 leaves 2,000 creditor; 1,000 debtor plus 3,000 makes 4,000 debtor.
        Money gabelpardakht;
        Side mah_g;
        // g_d sums what is paid, and mand is what remains after it. With 500 in m_chek and 1,000
        // in dar_n, g_d is 1,500 and 3,000 − 1,500 leaves 1,500. Paying 1,500 against 1,000 turns
        // the remaining 500 to the creditor side.
        Money g_d, mand;
        Side manh;
        // The invoice's own net, untouched by freight and the earlier balance: 3,000 − 100 − 300 +
        // 50 = 2,650, while freight of 200 leaves it at 3,000.
        Money khales;
    };
    // Inputs that a case leaves out keep their defaults, which behave as zero amounts and a
    // settled earlier balance.
    const Case cases[] = {
        {"5,000 creditor before, 3,000 now: 2,000 creditor", {.mabkol = m(3000), .man = m(5000), .mah = Side::Creditor},
         m(2000), Side::Creditor, m(0), m(2000), Side::Creditor, m(3000)},
        {"1,000 debtor before, paid in full", {.mabkol = m(3000), .man = m(1000), .dar_n = m(4000), .mah = Side::Debtor},
         m(4000), Side::Debtor, m(4000), m(0), Side::Settled, m(3000)},
        {"settled before: the invoice alone, part paid", {.mabkol = m(3000), .m_chek = m(500), .dar_n = m(1000)},
         m(3000), Side::Debtor, m(1500), m(1500), Side::Debtor, m(3000)},
        {"freight on the buyer", {.mabkol = m(3000), .edtkeraye = m(200)}, m(3200), Side::Debtor, m(0), m(3200), Side::Debtor, m(3000)},
        {"freight to expenses asks nothing of the buyer", {.mabkol = m(3000), .edtkeraye = m(200), .chhazenekeraye = true},
         m(3000), Side::Debtor, m(0), m(3000), Side::Debtor, m(3000)},
        {"discounts and additions", {.mabkol = m(3000), .takhfif = m(100), .takhfif_dar = m(300), .avarez = m(50)},
         m(2650), Side::Debtor, m(0), m(2650), Side::Debtor, m(2650)},
        {"paid more than owed", {.mabkol = m(1000), .dar_n = m(1500)}, m(1000), Side::Debtor, m(1500), m(500), Side::Creditor, m(1000)},
        {"nothing", {}, m(0), Side::Settled, m(0), m(0), Side::Settled, m(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const FastFigures::Outcome o = FastFigures::totals(c.in);
        EXPECT_EQ(o.gabelpardakht, c.gabelpardakht);
        EXPECT_EQ(o.mah_g, c.mah_g);
        EXPECT_EQ(o.g_d, c.g_d);
        EXPECT_EQ(o.mand, c.mand);
        EXPECT_EQ(o.manh, c.manh);
        EXPECT_EQ(o.khales, c.khales);
    }
    // Amount boxes are read without "," and ".".
    EXPECT_EQ(FastFigures::amount(QStringLiteral("1,234.5")), m(12345));
    // Persian digits are read like Latin ones, with the separator dropped as well.
    EXPECT_EQ(FastFigures::amount(QStringLiteral("۱,۲۰۰")), m(1200));
    EXPECT_EQ(FastFigures::amount(QString()), m(0));
}

// The same postings are read twice, first for a new invoice and then as invoice 30, so the
// difference between the two balances is exactly what invoice 30 posted.
TEST_F(FastBuyer, EarlierBalanceLeavesTheInvoiceOut)
{
    setFlag(200, true);
    // 5,000 credited to the buyer before; invoice 30's own postings, its coupon among them.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "5000", .va = "a", .n_sanad = 1, .date1 = "1403/01/01"}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = "3000", .va = "f", .n_sanad = 30, .date1 = "1403/01/02"}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "60", .va = "ب", .n_sanad = 30, .date1 = "1403/01/02"}));
    // This row has its own number, 77, and names invoice 30 in cod_n. Matching on n_sanad alone
    // would keep its 300 and give 5,300 instead of 5,000.
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bes = "300", .cod_n = 30, .va = "w", .n_sanad = 77, .date1 = "1403/01/02"}));
    // Panel18 adds up the buyer's cheques: 700 + 900 = 1,600 for a new invoice. The 700 belongs to
    // invoice 30 through noa_sa and n_sa, so 900 is left when that invoice is reopened.
    sql("INSERT INTO chek (num_chek, mab, code_p, pas, noa_sa, n_sa) VALUES ('1', 700, 5, 'm', 'f', 30), ('2', 900, 5, 'v', 'q', 3)");
    stored(30, 5);
    Tfactor_fast &f = withBuyer();
    // A new invoice sees every posting: 5,000 + 60 + 300 − 3,000.
    EXPECT_EQ(std::tuple(f.man, f.mah), std::tuple(QString("2,360"), QString("بستانكار")));
    EXPECT_EQ(f.Panel18, "1,600");
    // Invoice 30 reopened: none of its own rows count, its coupon included.
    f.numfactorold = f.numfactor = QStringLiteral("30");
    // Works out the earlier balance again under the number just set: the 3,000 debit and the
    // credits of 60 and 300 drop out, leaving 5,000.
    f.man_mah();
    EXPECT_EQ(std::tuple(f.man, f.mah), std::tuple(QString("5,000"), QString("بستانكار")));
    EXPECT_EQ(f.Panel18, "900");
    // The invoice of 3,000 against it: 2,000 creditor.
    quickLine(f, 1, QStringLiteral("2"));
    EXPECT_EQ(std::tuple(f.gabelpardakht, f.mah_g), std::tuple(QString("2,000"), QString("بستانكار")));
    // Nothing has been paid yet, so the remainder equals the amount asked.
    EXPECT_EQ(std::tuple(f.mand, f.manh), std::tuple(QString("2,000"), QString("بستانكار")));
    // Without CH1 the earlier balance is left out.
    f.CH1 = false;
    // With the earlier 5,000 out of the sum, the invoice stands alone and its 3,000 is owed by the
    // buyer.
    f.CH1Click();
    EXPECT_EQ(std::tuple(f.man, f.mah), std::tuple(QString("0"), QString("بي حساب")));
    EXPECT_FALSE(f.shown(QStringLiteral("man")));
    EXPECT_EQ(std::tuple(f.gabelpardakht, f.mah_g), std::tuple(QString("3,000"), QString("بدهكار")));
}

TEST_F(FastBuyer, CashBoxCourierAndMarketerBoxes)
{
    setSetting(407, "1");
    CurrentUser.Taf2coffer = true;
    CurrentUser.DefCoffer = kCashBox;
    Tfactor_fast &f = withBuyer();
    // Cash above 0 shows the cash box, the user's own preset.
    f.dar_n = QStringLiteral("1,000");
    f.dar_nExit();
    EXPECT_TRUE(f.shown(QStringLiteral("Coffer_edt")));
    // Coffer_edt holds the short code a user types, CofferTaf2 the cash box it resolves to. Both
    // have to be emptied when the cash goes back to 0.
    EXPECT_EQ(std::tuple(f.Coffer_edt, f.CofferTaf2, f.Coffer_lbl), std::tuple(QString("1"), kCashBox, QString("صندوق اصلي")));
    f.dar_n = QStringLiteral("0");
    f.dar_nExit();
    EXPECT_FALSE(f.shown(QStringLiteral("Coffer_edt")));
    EXPECT_EQ(std::tuple(f.Coffer_edt, f.CofferTaf2), std::tuple(QString(), 0));
    struct Case {
        const char *name;
        std::function<void(Tfactor_fast &)> act;
        QString message;
        // Checked on the form after act has run and the message has been compared.
        std::function<bool(const Tfactor_fast &)> after;
    };
    const QString noPerson = QStringLiteral("شخصي با اين كد وجود ندارد");
    const Case cases[] = {
        {"unknown cash box", [](Tfactor_fast &g) { g.Coffer_edt = QStringLiteral("9"); g.Coffer_edtExit(); },
         QStringLiteral("کد صندوق وارد شده وجود ندارد"), [](const Tfactor_fast &g) { return g.Coffer_edt.isEmpty() && g.CofferTaf2 == 0; }},
        {"another cash box than the user's own under flag 521",
         [](Tfactor_fast &g) {
             // Code 1 does exist, but the user is now tied to box 999, so it is refused with the
             // same message as an unknown code.
             CurrentUser.DefCofferAccess = true;
             CurrentUser.DefCoffer = 999;
             g.Coffer_edt = QStringLiteral("1");
             g.Coffer_edtExit();
         },
         QStringLiteral("کد صندوق وارد شده وجود ندارد"), [](const Tfactor_fast &g) { return g.CofferTaf2 == 0; }},
        {"the courier named", [](Tfactor_fast &g) { g.edtcodranande = QStringLiteral("7"); g.edtcodranandeExit(); }, {},
         [](const Tfactor_fast &g) { return g.lblnameranandeh == QStringLiteral("آقای پيک"); }},
        {"unknown courier", [](Tfactor_fast &g) { g.edtcodranande = QStringLiteral("70"); g.edtcodranandeExit(); }, noPerson,
         [](const Tfactor_fast &g) { return g.edtcodranande.isEmpty() && g.lblnameranandeh.isEmpty(); }},
        {"the marketer named, the balance kept unchanged",
         [](Tfactor_fast &g) {
             // The marketer's boxes are opened through ch2 before the code is typed, as a user
             // would do it.
             g.ch2 = true;
             g.ch2Click();
             g.Edit5 = QStringLiteral("6");
             g.Edit5Exit();
         },
         {}, [](const Tfactor_fast &g) { return g.label1 == QStringLiteral("آقای ويزيتور") && g.shown(QStringLiteral("Edit6")) && g.test_save; }},
        {"unknown marketer", [](Tfactor_fast &g) { g.Edit5 = QStringLiteral("60"); g.Edit5Exit(); }, noPerson,
         [](const Tfactor_fast &g) { return g.Edit5.isEmpty(); }},
        {"freight shows the courier's boxes", [](Tfactor_fast &g) { g.edtkeraye = QStringLiteral("200"); g.edtkerayeExit(); }, {},
         [](const Tfactor_fast &g) { return g.shown(QStringLiteral("edtcodranande")) && g.gabelpardakht == QLatin1String("200"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second case changes these two fields of the shared CurrentUser, so they are put back
        // before each form is opened.
        CurrentUser.DefCofferAccess = false;
        CurrentUser.DefCoffer = kCashBox;
        Tfactor_fast &g = withBuyer();
        MessageAnswers answers(answersFor(c.message));
        c.act(g);
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_TRUE(c.after(g));
    }
}
