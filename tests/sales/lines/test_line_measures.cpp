// The goods line editor's trade measures: glass perimeter and area with their prices, the size
// inputs by the item's unit, concrete and poultry weights, the order status key and the
// weighbridge key.
#include "LineFixture.h"
#include "support/Builders.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/PickerStandIn.h"
#include "core/ui/Pickers.h"
#include "sales/lines/Tlist_kalaForm.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QRegularExpression>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Two panes of 120 x 80 at 10 a unit of perimeter and 2 a unit of area, priced by perimeter and area.
void glass120by80(Tlist_kala &e)
{
    e.tol_edt = "120";
    e.arzs_edt = "80";
    e.cnt_edt = "2";
    e.feemohit = "10";
    e.gey_ = "2";
    e.Mohit_chb = true;
    // The handler is called by hand, after the fields are set, because it works the measures out
    // from them: 2 x (120 + 80) x 2 panes = 800 of perimeter and 120 x 80 x 2 = 19200 of area.
    e.Mohit_chbClick();
}

// A Persian letter typed into the carrier code (QTest types ASCII only).
void typeIntoCarrier(QWidget *w, const QString &letter)
{
    // The key code is 0, so the receiver can know the letter by the event's text alone.
    // sendEvent() delivers before it returns, which is why an event on the stack is enough.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
    QApplication::sendEvent(w, &press);
}

// Shared ground for the trade cases: each test sets the trade in SoftwareType and the settings
// first, then takes an editor and calls its handlers directly or through the form.
class LineMeasures : public LineControllerTest {
protected:
    // The trade and the weighbridge callback are shared state outside the editor, so both are
    // reset before the base class tears down. Otherwise a trade or a scale weight could carry over
    // into the next test.
    void TearDown() override
    {
        session().SoftwareType = 0;
        Tlist_kala::invoiceScaleWeight = {};
        LineControllerTest::TearDown();
    }
    // Glass in centimetres with whole sizes, and the perimeter kinds listed.
    void glassTrade(const QString &kinds)
    {
        session().SoftwareType = 4;
        setSetting(563, "0");
        setSetting(76, "0");
        // The '#' rows are the perimeter kinds. Old ones go first, so the list holds just the
        // kinds passed in, which are written as SQL value tuples such as ('#', 'name').
        sql("DELETE FROM tabaghehbandi WHERE va = '#'");
        // By hand: rows of another module's tables, only the columns the case reads.
        sql("INSERT INTO tabaghehbandi (va, sharh) VALUES " + kinds);
    }
};

}

TEST_F(LineMeasures, GlassPerimeterAndArea)
{
    session().SoftwareType = 4;
    setSetting(563, "0");
    // Setting 76 at 1 divides both measures by 100: 800 becomes 8 and 19,200 becomes 192. The
    // gross amount follows: 800 x 10 + 19200 x 2 = 46400, and 8 x 10 + 192 x 2 = 464.
    struct Case {
        const char *metres;
        const char *perimeter, *area, *gross;
    } cases[] = {{"0", "800", "19,200", "46400"}, {"1", "8", "192", "464"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.metres);
        setSetting(76, c.metres);
        Tlist_kala &e = editor();
        glass120by80(e);
        EXPECT_TRUE(e.shown("masahat"));
        EXPECT_EQ(e.Mohit_edt, c.perimeter);
        EXPECT_EQ(e.masahat, c.area);
        // remove() strips the separators from masahat itself, not from a copy, so the check of the
        // formatted area has to come before this one. The quantity is the same figure without
        // separators.
        EXPECT_EQ(e.meg, e.masahat.remove(','));
        EXPECT_EQ(e.LineGrossAmount().toString(), c.gross);
        // Unticking must both empty the perimeter and hide its input, so that no old figure stays
        // behind in a hidden field.
        e.Mohit_chb = false;
        e.Mohit_chbClick();
        EXPECT_TRUE(e.Mohit_edt.isEmpty());
        EXPECT_FALSE(e.shown("Mohit_edt"));
    }
}

TEST_F(LineMeasures, SizesByTheItemsUnit)
{
    // The length has two decimals on purpose: the editor is expected to show 1.26 as 1.3, while
    // 0.8 and 2 appear without trailing zeros.
    sql("UPDATE kala SET tol = 1.26, arz = 0.8, ghotr = 2 WHERE code = 10");
    setSetting(563, "1");
    setSetting(315, "1");
    // Whether sizes are asked for depends on trade and unit together: trade 3 asks with unit 1 but
    // not 2, trade 8 with unit 5 but not 6.
    struct Case {
        int trade, unit;
        bool sizes;
    } cases[] = {{3, 1, true}, {3, 2, false}, {8, 5, true}, {8, 6, false}};
    for (const Case &c : cases) {
        // Trade and unit are joined into one number for the failure message, so trade 3 with unit
        // 1 reads 31.
        SCOPED_TRACE(c.trade * 10 + c.unit);
        session().SoftwareType = c.trade;
        sql("UPDATE kala SET v1 = ? WHERE code = 10", {c.unit});
        Tlist_kala &e = editor();
        // The length is emptied first, so the 1.3 expected below has to come from ShowSizeInputs()
        // and cannot be left from opening the editor.
        e.tol_edt.clear();
        e.LastLineGoodsCode.clear();
        e.ShowSizeInputs();
        EXPECT_EQ(e.shown("tol_edt"), c.sizes);
        EXPECT_EQ(e.shown("cnt_edt"), c.sizes);
        if (c.trade == 3 && c.sizes) {
            EXPECT_EQ(e.tol_edt, "1.3");
            EXPECT_EQ(e.arzs_edt, "0.8");
            EXPECT_EQ(e.ghotr_edt, "2");
        }
    }
}

TEST_F(LineMeasures, WeightsOfConcreteAndPoultry)
{
    session().SoftwareType = 7;
    Tlist_kala &e = editor();
    e.full_edt = "32000";
    e.empty_edt = "12500";
    // Leaving the full weight sets the quantity to full less empty: 32000 - 12500 = 19500.
    e.full_edtExit();
    EXPECT_EQ(e.meg, "19500");
    e.BetonVisible();
    EXPECT_TRUE(e.shown("edtpompaz"));
    // Under the concrete trade the poultry step must leave the pallet inputs hidden; the same call
    // shows them under trade 16 below.
    e.MorghVisible();
    EXPECT_FALSE(e.shown("PaletCount"));

    session().SoftwareType = 16;
    setSetting(563, "2");
    Tlist_kala &p = editor();
    p.MorghVisible();
    EXPECT_TRUE(p.shown("PaletCount"));
    p.WeightKol = "1000.5";
    p.PaletCount = "3";
    p.PaletWeight = "20.25";
    // The pallets' total weight is count times unit weight: 3 x 20.25 = 60.75.
    p.PaletCountChange();
    EXPECT_EQ(p.PaletWeightKol, "60.75");
    p.tol_edt = "10";
    p.arzs_edt = "1.2";
    // Leaving the length multiplies the two sizes into the count, 10 x 1.2 = 12. The quantity is
    // then the total less pallets and less that count: 1000.5 - 60.75 - 12 = 927.75.
    p.tol_edtExit();
    EXPECT_EQ(p.cnt_edt, "12");
    EXPECT_EQ(p.meg, "927.75");
    p.PaletWeightKol = "61";
    // The pallet sum also works backwards: a typed total of 61 over 3 pallets gives 20.333 each,
    // to three decimals. The quantity uses the typed total, not the rounded share: 1000.5 - 61 -
    // 12 = 927.5.
    p.PaletWeightKolExit();
    EXPECT_EQ(p.PaletWeight, "20.333");
    EXPECT_EQ(p.meg, "927.5");
    // The weighbridge's net weight is the total weight of a poultry line.
    Tlist_kala::invoiceScaleWeight = [] { return std::optional<Money>(Money::fromWhole(1100)); };
    // The new total replaces 1000.5 and the earlier deductions still apply: 1100 - 61 - 12 = 1027.
    p.F12Click();
    EXPECT_EQ(p.WeightKol, "1100");
    EXPECT_EQ(p.meg, "1027");
}

TEST_F(LineMeasures, OrderStatusToggles)
{
    Tlist_kala &e = editor();
    // While order_edt is hidden the key does nothing. Once it is shown, each press flips the
    // panel, so two presses bring it back to hidden.
    e.F6Click();
    EXPECT_FALSE(e.shown("Panel12"));
    e.setShown("order_edt", true);
    e.F6Click();
    EXPECT_TRUE(e.shown("Panel12"));
    e.F6Click();
    EXPECT_FALSE(e.shown("Panel12"));
    // Without a weighbridge nothing changes.
    e.meg = "4";
    e.F12Click();
    EXPECT_EQ(e.meg, "4");
}

TEST_F(LineMeasures, TabOrderByTrade)
{
    // Setting 578 swaps the first two quantity inputs for trade 1: meg_edt leads with 0 and
    // cnt_edt with 1. Trade 3 puts the sizes there instead, and trade 0 goes straight to meg.
    struct Case {
        int trade;
        const char *threeUnits;
        const char *order;
    } cases[] = {
        {1, "0", "cod_k,meg_edt,cnt_edt,meg,gey_"},
        {1, "1", "cod_k,cnt_edt,meg_edt,meg,gey_"},
        {3, "0", "cod_k,tol_edt,arzs_edt,cnt_edt,meg,gey_"},
        {0, "0", "cod_k,meg,gey_"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trade);
        session().SoftwareType = c.trade;
        setSetting(578, c.threeUnits);
        setSetting(630, "0");
        Tlist_kala &e = editor();
        // The list is cut at the first name of the later row. If none of those names were present,
        // indexOf() would give -1 and mid(0, -1) would keep the whole list, failing the
        // comparison.
        QStringList order = e.TabOrder();
        // The row of warehouse, marketer percent, term and discounts follows.
        order = order.mid(0, order.indexOf(QRegularExpression("^(Arz_CMB|edtcodanbar|edtvizitor|edtmodat|Edttakhfifforosh|Edit6|taeed)$")));
        EXPECT_EQ(order.join(','), c.order);
    }
    // The term comes after the marketer percent when that shows.
    session().SoftwareType = 0;
    Tlist_kala &e = editor();
    e.setShown("edtvizitor", true);
    e.setShown("edtmodat", true);
    const QStringList order = e.TabOrder();
    // Being adjacent is what counts, not the position in the list. If both names were missing, -1
    // would be compared with 0 and the check would fail.
    EXPECT_EQ(order.indexOf("edtmodat"), order.indexOf("edtvizitor") + 1);
}

TEST_F(LineMeasures, ConcreteCarrierAndPerimeterKinds)
{
    session().SoftwareType = 7;
    // The carrier's national code and accounting number are filled in because the editor copies
    // them into the line's car code and vehicle label.
    person(20, QStringLiteral("حمل بتن"), 1, {{"codemelli", "0012345678"}, {"accountingnumber", "ايران 12"}});
    Tlist_kala &e = editor();
    e.edtpompaz = "20";
    // Leaving the code looks the person up and fills three fields at once: the name with its
    // title, the car code and the vehicle.
    e.edtpompazExit();
    EXPECT_EQ(e.lblpompaz, "آقای حمل بتن");
    EXPECT_EQ(e.CarID_EDT, "0012345678");
    EXPECT_EQ(e.vasileN_lbl, "ايران 12");
    e.edtpompaz = "77";
    {
        MessageAnswers answers({1});
        // An unknown code gives one message, is emptied and gets the focus back, so the user
        // cannot move on with a carrier that does not exist.
        e.edtpompazExit();
        EXPECT_EQ(answers.texts().size(), 1);
    }
    EXPECT_TRUE(e.edtpompaz.isEmpty());
    EXPECT_EQ(e.focused, "edtpompaz");

    session().SoftwareType = 4;
    sql("DELETE FROM tabaghehbandi WHERE va = '#'");
    EXPECT_TRUE(add(ListEntry{.va = "#", .sharh = "ساده"}));
    EXPECT_TRUE(add(ListEntry{.va = "#", .sharh = "فارسی بر"}));
    Tlist_kala &g = editor();
    g.Mohit_chb = true;
    // Ticking the box loads the kinds and chooses the first, in the order they were added.
    g.Mohit_chbClick();
    EXPECT_EQ(g.Mohit_cmbItems, (QStringList{"ساده", "فارسی بر"}));
    EXPECT_EQ(g.Mohit_cmb, "ساده");
    // A kind typed that is not listed is added to the list.
    g.Mohit_cmb = "تراش";
    // Leaving the box stores the new kind as a row, so the count goes from 2 to 3. The second exit
    // below finds it listed and must not add it twice.
    g.Mohit_cmbExit();
    EXPECT_TRUE(g.Mohit_cmbItems.contains("تراش"));
    EXPECT_EQ(value("SELECT count(*) FROM tabaghehbandi WHERE va = '#'").toInt(), 3);
    g.Mohit_cmbExit();
    EXPECT_EQ(value("SELECT count(*) FROM tabaghehbandi WHERE va = '#'").toInt(), 3);
}

TEST_F(LineMeasures, CarrierAndPerimeterKindsInTheWindow)
{
    session().SoftwareType = 7;
    person(20, QStringLiteral("حمل بتن"), 1, {{"codemelli", "0012345678"}, {"accountingnumber", "ايران 12"}});
    QString searched;
    // The picker keeps the search text it was opened with and answers with person 20. It holds
    // searched by reference, so that variable has to outlive the lookups.
    Pickers::registerPicker(PickKind::Person, [&](const PickRequest &r) {
        searched = r.search;
        return PickedRow{.chosen = true, .code = QStringLiteral("20"), .name = QStringLiteral("حمل بتن")};
    });
    {
        Tlist_kala &e = editor();
        Tlist_kalaForm form(e);
        // FormShow() prepares the window from the editor and is called by hand before show(), so
        // the visibility checks see the state for this trade.
        form.FormShow();
        form.show();
        EXPECT_TRUE(form.edtpompaz->isVisible());
        EXPECT_TRUE(form.sppompaz->isVisible());
        EXPECT_TRUE(form.edtHazRanande->isVisible());
        EXPECT_FALSE(form.Mohit_cmb->isVisible());
        // The button, and a letter typed into the code, open the persons lookup.
        form.sppompaz->click();
        EXPECT_EQ(form.edtpompaz->text(), "20");
        EXPECT_EQ(form.lblpompaz->text(), QStringLiteral("آقای حمل بتن"));
        EXPECT_EQ(form.vasileN_lbl->text(), QStringLiteral("ايران 12"));
        form.edtpompaz->clear();
        // The letter becomes the search text and does not stay in the box, which ends up holding
        // the chosen code.
        typeIntoCarrier(form.edtpompaz, QStringLiteral("ح"));
        EXPECT_EQ(searched, QStringLiteral("ح"));
        EXPECT_EQ(form.edtpompaz->text(), "20");
        // A digit stays in the code; "+" on the keypad opens the lookup unseeded.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char *shown;
            bool opens;
        } keys[] = {{Qt::Key_2, Qt::NoModifier, "2", false}, {Qt::Key_Plus, Qt::KeypadModifier, "20", true}};
        for (const auto &k : keys) {
            SCOPED_TRACE(k.shown);
            form.edtpompaz->clear();
            // The marker separates two outcomes that would otherwise look alike: "none" means the
            // lookup never opened, an empty text means it opened without a search.
            searched = QStringLiteral("none");
            QTest::keyClick(form.edtpompaz, k.key, k.modifiers);
            EXPECT_EQ(form.edtpompaz->text(), QString::fromLatin1(k.shown));
            EXPECT_EQ(searched, k.opens ? QString() : QStringLiteral("none"));
        }
        // An unknown carrier is emptied with its message.
        form.edtpompaz->setText(QStringLiteral("77"));
        MessageAnswers answers({1});
        // setText() does not emit editingFinished, so the signal is sent by hand to run the same
        // step as leaving the field.
        emit form.edtpompaz->editingFinished();
        EXPECT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(form.edtpompaz->text().isEmpty());
        ASSERT_TRUE(form.grab().save(QStringLiteral(KD_ARTIFACTS "/line_editor_concrete.png")));
    }

    session().SoftwareType = 4;
    sql("DELETE FROM tabaghehbandi WHERE va = '#'");
    EXPECT_TRUE(add(ListEntry{.va = "#", .sharh = "ساده"}));
    EXPECT_TRUE(add(ListEntry{.va = "#", .sharh = "فارسی بر"}));
    // The picker adds a third kind while it is open, as a user could. The count of 3 after the
    // button then proves the list is read again before the choice is shown.
    Pickers::registerPicker(PickKind::Classification, [&](const PickRequest &r) {
        EXPECT_EQ(r.options.value(QStringLiteral("tab")).toInt(), 29);
        EXPECT_TRUE(add(ListEntry{.va = "#", .sharh = "تراش"}));
        return PickedRow{.chosen = true, .code = QStringLiteral("3"), .name = QStringLiteral("تراش")};
    });
    Tlist_kala &g = editor();
    Tlist_kalaForm form(g);
    form.FormShow();
    form.show();
    EXPECT_FALSE(form.edtpompaz->isVisible());
    ASSERT_TRUE(form.Mohit_chb->isVisible());
    // The box starts ticked; its kinds are listed and the first is chosen.
    EXPECT_TRUE(form.Mohit_chb->isChecked());
    EXPECT_EQ(form.Mohit_cmb->count(), 2);
    EXPECT_EQ(form.Mohit_cmb->currentText(), QStringLiteral("ساده"));
    form.Mohit_btn->click();
    EXPECT_EQ(form.Mohit_cmb->count(), 3);
    EXPECT_EQ(form.Mohit_cmb->currentText(), QStringLiteral("تراش"));
    // The box is already ticked, so this click unticks it: the kinds are cleared as well as
    // hidden.
    form.Mohit_chb->click();
    EXPECT_FALSE(form.Mohit_cmb->isVisible());
    EXPECT_EQ(form.Mohit_cmb->count(), 0);
}

TEST_F(LineMeasures, AGlassLineKeepsItsPerimeterColumns)
{
    glassTrade("('#', 'ساده'), ('#', 'فارسی بر')");
    Tlist_kala &e = editor();
    glass120by80(e);
    // The second kind is chosen instead of the preselected first, so the stored value cannot be
    // right merely by default.
    e.Mohit_cmb = "فارسی بر";
    e.taeedClick();
    // The checks below need the stored row, so the test stops here if the line was not accepted.
    ASSERT_EQ(e.ModalResult, 1);
    // Joining on the code proves that mohittype stores the kind's code and not its text. concat_ws
    // leaves out NULLs, so an unfilled column would shorten the string and fail the comparison.
    EXPECT_EQ(value("SELECT concat_ws('|', t.sharh, d.mohit, round(d.feemohit), round(d.feemasahat), d.meg, round(d.mabkol)) "
                    "FROM tmp_factordtl d JOIN tabaghehbandi t ON t.code = d.mohittype WHERE d.id = 1")
                  .toString(),
              QStringLiteral("فارسی بر|800|10|2|19200|46400"));
    // Opened again, the line shows its kind, prices and perimeter.
    Tlist_kala again;
    // A fresh editor shares no field values with the first. The invoice and row id must be set
    // before FormShow(), which loads the line by them.
    again.invoice = e.invoice;
    again.rowId = 1;
    again.FormShow();
    EXPECT_TRUE(again.Mohit_chb);
    EXPECT_EQ(again.Mohit_cmb, QStringLiteral("فارسی بر"));
    EXPECT_EQ(again.feemohit, "10");
    EXPECT_EQ(again.Mohit_edt, "800");
    EXPECT_EQ(again.masahat, "19,200");
}

TEST_F(LineMeasures, APerimeterTypedRepricesAndTheAreaIsTheQuantity)
{
    session().SoftwareType = 4;
    setSetting(563, "0");
    setSetting(76, "0");
    Tlist_kala &e = editor();
    glass120by80(e);
    // The starting prices are 800 x 10 = 8000 and 19200 x 2 = 38400; the second must stay the same
    // through the loop.
    ASSERT_EQ(std::tuple(e.PriceMohit, e.priceMasahat), std::tuple(QString("8000"), QString("38400")));
    // Typed perimeters, with or without separators: the perimeter price follows, the area price stays.
    const struct {
        // At 10 a unit, "1,000" gives 10000 and "950.5" gives 9505; an empty perimeter counts as
        // zero.
        const char *perimeter, *price;
    } perimeters[] = {{"1,000", "10000"}, {"950.5", "9505"}, {"", "0"}};
    for (const auto &c : perimeters) {
        SCOPED_TRACE(c.perimeter);
        e.Mohit_edt = c.perimeter;
        e.Mohit_edtChange();
        EXPECT_EQ(std::tuple(e.PriceMohit, e.priceMasahat), std::tuple(QString(c.price), QString("38400")));
    }
    // A new area becomes the quantity; an empty one leaves the quantity alone.
    e.masahat = "20,000";
    // The separator is dropped on the way into the quantity, so "20,000" arrives as "20000".
    e.masahatChange();
    EXPECT_EQ(e.meg, "20000");
    e.masahat.clear();
    e.masahatChange();
    EXPECT_EQ(e.meg, "20000");
}

TEST_F(LineMeasures, PerimeterTypedAndTheKindBoxLitInTheWindow)
{
    glassTrade("('#', 'ساده')");
    Tlist_kala &e = editor();
    Tlist_kalaForm form(e);
    form.FormShow();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Two panes of 120 x 80 at 2 a unit of area.
    e.tol_edt = "120";
    e.arzs_edt = "80";
    e.cnt_edt = "2";
    e.gey_ = "2";
    // The sizes were written to the editor and not typed into the window, so both sums are run by
    // hand, and refresh() then carries the results to the widgets.
    e.CalcPerimeter();
    e.CalcArea();
    form.refresh();
    ASSERT_TRUE(form.Mohit_edt->isVisible());
    form.feemohit->setText("10");
    emit form.feemohit->editingFinished();
    EXPECT_EQ(form.PriceMohit->text(), "8000");
    // Typing the perimeter reprices it at once.
    form.Mohit_edt->clear();
    form.Mohit_edt->setFocus();
    // No editingFinished is sent here, so the new price has to come from the typing itself: 500 x
    // 10 = 5000, with the area price unchanged.
    QTest::keyClicks(form.Mohit_edt, "500");
    EXPECT_EQ(form.PriceMohit->text(), "5000");
    EXPECT_EQ(form.priceMasahat->text(), "38400");
    // The kind box is light yellow while it has the focus, the window colour after.
    EXPECT_TRUE(form.Mohit_cmb->styleSheet().isEmpty());
    form.Mohit_cmb->setFocus();
    EXPECT_TRUE(form.Mohit_cmb->styleSheet().contains(QStringLiteral("255, 255, 167")));
    ASSERT_TRUE(form.grab().save(QStringLiteral(KD_ARTIFACTS "/line_editor_glass_kind_focused.png")));
    // Focus has to move to another widget for the box to lose it and drop its colour; the chosen
    // kind must survive that.
    form.feemohit->setFocus();
    EXPECT_TRUE(form.Mohit_cmb->styleSheet().isEmpty());
    EXPECT_EQ(form.Mohit_cmb->currentText(), QStringLiteral("ساده"));
}

TEST_F(LineMeasures, CarrierDetailPickedWithPlus)
{
    session().SoftwareType = 7;
    // The user's right is global, so the old value is kept and put back at the end of the test.
    const bool taf2Person = CurrentUser.Taf2Person;
    CurrentUser.Taf2Person = true;
    EXPECT_TRUE(add(Taf{.code = 60, .sharh = "حمل", .como = 1, .codgtaf = 5, .va = 1}));
    person(20, QStringLiteral("حمل بتن"), 1, {{"codetaf", 60}});
    // Each detail has a key and a shorter code: the second row is key 101 with code 8. The box
    // shows the code, while the editor keeps the key in taf2x.
    EXPECT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "كاميون الف", .codtaf = 60}));
    EXPECT_TRUE(add(Taf2{.codetaf2 = 101, .cotaf2 = 8, .sharh = "كاميون ب", .codtaf = 60}));
    // The value -1 means that no picker has been opened; the hook replaces it with the number of
    // rows listed.
    int listed = -1;
    bool choose = true;
    // The hook answers for either form of the picker and rejects other dialogs. It reads choose by
    // reference, so one hook serves both the accepted and the cancelled round.
    setModalHook([&](QDialog &d) {
        auto *picker = qobject_cast<TPickerStandIn *>(&d);
        // The second-level account picker where the program registers it.
        auto *taf = d.objectName() == QLatin1String("Taf") ? d.findChild<QAbstractItemView *>(QStringLiteral("DBGrid1")) : nullptr;
        if (!picker && !taf)
            return int(QDialog::Rejected);
        QAbstractItemView *grid = picker ? static_cast<QAbstractItemView *>(picker->grid) : taf;
        if (taf)
            d.show();
        listed = grid->model()->rowCount();
        // The second row is made current, so that a picker merely returning its first row would
        // not pass.
        if (listed > 1)
            grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyClick(grid, choose ? Qt::Key_Return : Qt::Key_Escape);
        return d.result();
    });
    Tlist_kala &e = editor();
    Tlist_kalaForm form(e);
    form.FormShow();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.edtpompaz->setText("20");
    // Committing carrier 20, whose account 60 has detail accounts, is what makes the detail box
    // appear.
    emit form.edtpompaz->editingFinished();
    ASSERT_TRUE(form.Taf2_edt->isVisible());
    // "+" lists the carrier's detail accounts; the choice is checked and named after the carrier.
    form.Taf2_edt->setFocus();
    QTest::keyClick(form.Taf2_edt, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(form.Taf2_edt->text(), "8");
    EXPECT_EQ(e.taf2x, 101);
    EXPECT_EQ(form.lblpompaz->text(), QStringLiteral("آقای حمل بتن - كاميون ب"));
    // Cancelled: the code stays.
    choose = false;
    QTest::keyClick(form.Taf2_edt, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(std::tuple(form.Taf2_edt->text(), e.taf2x), std::tuple(QString("8"), 101));
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    clearModalHook();
    CurrentUser.Taf2Person = taf2Person;
}
