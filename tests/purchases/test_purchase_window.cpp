// The purchase invoice window and its goods-line editor as a person meets them, offscreen and by
// keys sent to whatever has the focus; right-to-left pictures of both go to the artifacts.
#include "PurchaseFixture.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "support/WidgetInput.h"
#include "purchases/invoice/Tkharid_fForm.h"
#include "purchases/lines/Tlist_kalakForm.h"
#include "purchases/opening/Topen_khForm.h"
#include "treasury/paid/purchasepay/Tp_chekForm.h"
#include "treasury/paid/transfers/ThavpForm.h"
#include "core/ui/WaitingForms.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Grabs the widget as it stands now, so call it once the state worth showing is reached. A file
// that can't be written fails the test, but doesn't stop it.
void picture(QWidget &w, const char *name)
{
    // The path is built by joining adjacent string literals, so KD_ARTIFACTS has to be a macro
    // that expands to a literal, not a variable.
    EXPECT_TRUE(w.grab().save(QStringLiteral(KD_ARTIFACTS "/%1.png").arg(QString::fromLatin1(name))));
}

}

// Puts a real window over the invoice object supplied by the base fixture. Tests change that
// object directly or through keys; after a direct change they call refresh() before relying on
// what the window shows.
class PurchaseWindow : public PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // test the inserts below would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        supplier(5, QStringLiteral("رضايي"));
        // The prices given here carry the amounts expected later: goods 7 at 1000 is found by its
        // barcode, goods 8 at 250 by its code.
        goods({.code = 7, .name = QStringLiteral("پيچ"), .geyk = 1000, .barcode = QStringLiteral("6260001")});
        goods({.code = 8, .name = QStringLiteral("مهره"), .geyk = 250});
        sql("INSERT INTO hazen (code, sharh, maliat) VALUES (3, 'حمل', 0)");
    }
    void TearDown() override
    {
        // A fatal assertion can leave a test before it clears its own hook, whose lambda captures
        // that test's locals by reference. Clearing it here keeps a later dialog from calling into
        // a dead stack frame.
        clearModalHook();
        // The window was built over the base fixture's invoice, so it goes before the base class
        // tears down.
        view_.reset();
        PurchaseTest::TearDown();
    }
    std::unique_ptr<Tkharid_fForm> view_;
};

TEST_F(PurchaseWindow, LinesByKeysAndTheEditor)
{
    Tkharid_f &f = invoice();
    f.cod_n = QStringLiteral("5");
    f.cod_nExit();
    view_ = std::make_unique<Tkharid_fForm>(f);
    view_->show();
    // Keys go to whatever has the focus, so the window must be active before the first one is
    // sent.
    activate(*view_);
    EXPECT_EQ(view_->layoutDirection(), Qt::RightToLeft);
    EXPECT_FALSE(f.shown("Hazine_pnl"));

    // A barcode and Enter: a line; F12 and a quantity: the quantity of that line.
    auto *barcode = qobject_cast<QLineEdit *>(view_->named(QStringLiteral("Barcode")));
    ASSERT_TRUE(barcode);
    barcode->setFocus();
    type(QStringLiteral("6260001"));
    press(Qt::Key_Return);
    // The fields start with row number, goods code and quantity. The last two follow the amount,
    // not the unit price: at 1000 each, one piece gives 1000 and three give 3000 below.
    EXPECT_EQ(lines(), QStringList{"1:7:1:1000:1000"});
    // The grid's new-line row is not part of the model, so one line means a row count of one.
    EXPECT_EQ(view_->grid()->model()->rowCount(), 1);
    barcode->setFocus();
    press(Qt::Key_F12);
    EXPECT_TRUE(f.shown("ChangeValue_PNL"));
    EXPECT_EQ(focused(), view_->named(QStringLiteral("Value_EDT")));
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    EXPECT_EQ(lines(), QStringList{"1:7:3:3000:3000"});
    EXPECT_FALSE(f.shown("ChangeValue_PNL"));

    // "+" in the grid: the goods-line editor for a new line, typed into and confirmed with F2.
    int result = -1;
    // The hook stands in for the dialog's modal run and is called while the "+" key below is still
    // being handled. result starts at -1, so the check after it also fails when no dialog was
    // opened.
    setModalHook([&](QDialog &d) {
        auto *editor = dynamic_cast<Tlist_kalakForm *>(&d);
        if (!editor) {
            // ASSERT macros need a function returning void and this lambda returns int, so the
            // failure is recorded by hand and 0 is returned.
            ADD_FAILURE() << "not the line editor: " << d.objectName().toStdString();
            return 0;
        }
        d.show();
        activate(d);
        EXPECT_EQ(d.windowTitle(), "كالاي خريد");
        EXPECT_EQ(focused(), editor->named(QStringLiteral("cod_k")));
        type(QStringLiteral("8"));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), editor->named(QStringLiteral("meg")));
        type(QStringLiteral("4"));
        auto *warehouse = editor->named(QStringLiteral("edtcodanbar"));
        warehouse->setFocus();
        EXPECT_EQ(focused(), warehouse);
        // Ctrl+A selects whatever the warehouse box already holds, so the typed 1 replaces it
        // instead of being added to it.
        QTest::keyClick(warehouse, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(warehouse, QStringLiteral("1"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(warehouse)->text(), "1");
        picture(d, "purchase_line_editor");
        press(Qt::Key_F2);
        // Sets the outer result and returns it in one step: 1 only if F2 really accepted the
        // dialog, 0 if the editor refused and stayed open.
        return result = d.result() == QDialog::Accepted ? 1 : 0;
    });
    // Down from the last line to the new-line row, then "+".
    view_->grid()->setFocus();
    view_->grid()->setCurrentIndex(view_->grid()->model()->index(0, 0));
    press(Qt::Key_Down);
    // Standing on the new-line row shows as an invalid current index, because the model has no row
    // there.
    EXPECT_FALSE(view_->grid()->currentIndex().isValid());
    press(Qt::Key_Plus);
    clearModalHook();
    // The editor had the activation, so the window needs it back before more keys are sent.
    activate(*view_);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(lines(), (QStringList{"1:7:3:3000:3000", "2:8:4:1000:1000"}));
    // 3 x 1000 from the first line and 4 x 250 from the second.
    EXPECT_EQ(f.MABKOL, "4,000");

    // The keypad's "-": the expense panel; Esc gives it up.
    view_->grid()->setFocus();
    press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_TRUE(f.shown("Hazine_pnl"));
    EXPECT_EQ(focused(), view_->named(QStringLiteral("cod_h")));
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    EXPECT_EQ(f.h_dar, "حمل");
    picture(*view_, "purchase_invoice_expense_panel");
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.shown("Hazine_pnl"));

    // Delete on the first line, answered "yes".
    view_->grid()->setFocus();
    view_->grid()->selectRow(0);
    view_->grid()->setCurrentIndex(view_->grid()->model()->index(0, 0));
    {
        MessageAnswers answers({1});
        press(Qt::Key_Delete);
        EXPECT_EQ(answers.texts(), QStringList{"از حذف كردن سطر جاري مطمئن هستيد ؟"});
    }
    // The remaining line moves up: it was row 2 and is now numbered 1, its other fields unchanged.
    EXPECT_EQ(lines(), QStringList{"1:8:4:1000:1000"});
    picture(*view_, "purchase_invoice");
    EXPECT_LE(view_->width(), 1366);
    EXPECT_LE(view_->height(), 768);
}

// The header and footer as a person uses them: the supplier by code, F2 saves, F3 opens the
// stored purchases' picker and Enter there opens one; F7 opens the payment documents.
TEST_F(PurchaseWindow, SavedByF2AndOpenedAgainByF3)
{
    // Opened from the ribbon: the window stays after a save.
    Tkharid_f &f = invoice(1);
    view_ = std::make_unique<Tkharid_fForm>(f);
    view_->show();
    activate(*view_);
    auto *supplierBox = qobject_cast<QLineEdit *>(view_->named(QStringLiteral("cod_n")));
    supplierBox->setFocus();
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(f.n_dar, "آقای رضايي");
    EXPECT_EQ(f.idmoein, subsidiary);
    line({.id = 1, .kalacode = 7, .meg = 2, .gey = "1000"});
    // line() puts the row in behind the window's back; the totals are worked out here and the
    // refresh then brings them to the widgets.
    f.man_man();
    view_->refresh();
    QWidget *payments = view_->named(QStringLiteral("s_chek"));
    EXPECT_TRUE(payments->isEnabled());
    EXPECT_EQ(view_->named(QStringLiteral("BitBtn4"))->toolTip(), WaitingForms::hint());
    {
        // With no answers queued, the save is expected to go through without a question.
        MessageAnswers none;
        press(Qt::Key_F2);
    }
    EXPECT_EQ(f.numfactorold, "1");
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an WHERE va = 'v' AND numfk = 1").toInt(), 1);
    picture(*view_, "purchase_invoice_saved");
    EXPECT_LE(view_->frameGeometry().width(), 1366);
    EXPECT_LE(view_->frameGeometry().height(), 768);

    // A new invoice; F3 and Enter on the picker's list load the stored one back.
    f.ShowProc();
    view_->refresh();
    // Proves the form is empty first, so the line found after F3 can only have come from the
    // stored purchase.
    EXPECT_EQ(lines(), QStringList{});
    bool shown = false;
    setModalHook([&](QDialog &d) {
        auto *picker = dynamic_cast<Topen_khForm *>(&d);
        if (!picker) {
            ADD_FAILURE() << "not the picker: " << d.objectName().toStdString();
            return 0;
        }
        d.show();
        activate(d);
        shown = true;
        EXPECT_EQ(d.windowTitle(), "       باز كردن رسيد خريد");
        EXPECT_LE(d.frameGeometry().width(), 1366);
        picture(d, "purchase_picker");
        picker->grid()->setFocus();
        MessageAnswers none;
        press(Qt::Key_Return);
        // Passes on the dialog's own result, so the caller sees what Enter in the list did.
        return d.result();
    });
    supplierBox->setFocus();
    press(Qt::Key_F3);
    clearModalHook();
    EXPECT_TRUE(shown);
    EXPECT_EQ(f.numfactorold, "1");
    EXPECT_EQ(lines(), QStringList{"1:7:2:2000:2000"});
}

// The key map: a key pressed where the focus is, and what follows, one row each.
TEST_F(PurchaseWindow, KeysByWhereTheFocusIs)
{
    setFlags({23, 25, 26, 27, 151, 259});
    Tkharid_f &f = invoice(1);
    f.cod_n = QStringLiteral("5");
    f.cod_nExit();
    view_ = std::make_unique<Tkharid_fForm>(f);
    view_->show();
    activate(*view_);
    const auto box = [&](const char *name) { return view_->named(QString::fromLatin1(name)); };
    struct Case {
        const char *name;
        const char *focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<int> answers;
        std::function<void()> before, after;
    };
    // The rows run in order on one form and build on each other: keypad minus opens the panel that
    // the next row's Esc closes, and the discount row adds the line that the later rows count
    // until F4 empties the invoice. Moving or inserting a row can change what the following ones
    // start from.
    const QList<Case> cases = {
        {"F12 in the barcode box without lines", "Barcode", Qt::Key_F12, Qt::NoModifier, {1},
         {}, [&] { EXPECT_FALSE(f.shown("ChangeValue_PNL")); }},
        {"Enter in a blank barcode box moves on", "Barcode", Qt::Key_Return, Qt::NoModifier, {},
         {}, [&] { EXPECT_NE(focused(), box("Barcode")); }},
        {"Backspace in the date is discarded", "edit_date", Qt::Key_Backspace, Qt::NoModifier, {},
         [&] { qobject_cast<QLineEdit *>(box("edit_date"))->end(false); },
         [&] { EXPECT_EQ(qobject_cast<QLineEdit *>(box("edit_date"))->text(), f.edit_date); }},
        {"keypad minus on the grid opens the expense panel", "FactorDTL_dbg", Qt::Key_Minus, Qt::KeypadModifier, {},
         {}, [&] { EXPECT_TRUE(f.shown("Hazine_pnl")); }},
        {"Esc in the expense panel gives it up, the form stays", "cod_h", Qt::Key_Escape, Qt::NoModifier, {},
         {}, [&] { EXPECT_FALSE(f.shown("Hazine_pnl")); EXPECT_TRUE(view_->isVisible()); }},
        {"F9 in the final discount reads it as a percent", "takh", Qt::Key_F9, Qt::NoModifier, {},
         [&] {
             // The line is worth 1000 x 1000 = 1,000,000, less its own discount of 100,000. Ten
             // percent of the remaining 900,000 is the 90,000 expected; taken before the line
             // discount it would be 100,000.
             line({.id = 1, .kalacode = 7, .meg = 1000, .gey = "1000", .takhmab = "100000"});
             f.man_man();
             f.takh = QStringLiteral("10");
             view_->refresh();
         },
         [&] { EXPECT_EQ(f.takh, "90,000"); }},
        {"F12 in the barcode box: the last line's quantity", "Barcode", Qt::Key_F12, Qt::NoModifier, {},
         {}, [&] { EXPECT_TRUE(f.shown("ChangeValue_PNL")); EXPECT_EQ(f.Value_EDT, "1000"); EXPECT_EQ(focused(), box("Value_EDT")); }},
        {"F3 in the quantity panel does nothing", "Value_EDT", Qt::Key_F3, Qt::NoModifier, {},
         {}, [&] { EXPECT_TRUE(f.shown("ChangeValue_PNL")); }},
        {"Esc in the quantity panel gives it up", "Value_EDT", Qt::Key_Escape, Qt::NoModifier, {},
         {}, [&] { EXPECT_FALSE(f.shown("ChangeValue_PNL")); EXPECT_EQ(lines().size(), 1); }},
        {"Up on the grid's first line leaves it", "FactorDTL_dbg", Qt::Key_Up, Qt::NoModifier, {},
         [&] { view_->grid()->setCurrentIndex(view_->grid()->model()->index(0, 0)); }, [&] { EXPECT_NE(focused(), view_->grid()); }},
        {"F6 on an invoice never saved does nothing", "cod_n", Qt::Key_F6, Qt::NoModifier, {},
         {}, [&] { EXPECT_EQ(lines().size(), 1); }},
        {"F5 waits for the print form", "cod_n", Qt::Key_F5, Qt::NoModifier, {}, {}, [&] { EXPECT_EQ(lines().size(), 1); }},
        {"Esc with an unsaved change asks; cancel keeps the window", "cod_n", Qt::Key_Escape, Qt::NoModifier, {2},
         [&] { f.test_save = false; }, [&] { EXPECT_TRUE(view_->isVisible()); }},
        {"F4 asks, 'no' starts a new invoice", "cod_n", Qt::Key_F4, Qt::NoModifier, {7},
         {}, [&] { EXPECT_TRUE(lines().isEmpty()); EXPECT_TRUE(f.test_save); EXPECT_TRUE(f.cod_n.isEmpty()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // before may be left empty, but after is called without a test, and an empty std::function
        // throws when called.
        if (c.before)
            c.before();
        box(c.focus)->setFocus();
        // A box in a hidden panel can't take the focus, so this also catches an earlier row that
        // left the wrong state. It is fatal because the key would otherwise land elsewhere and
        // mislead the remaining rows.
        ASSERT_EQ(focused(), box(c.focus));
        // Lives for one row only, so answers never carry over to the next. In the table 2 is
        // cancel and 7 is no.
        MessageAnswers answers(c.answers);
        press(c.key, c.modifiers);
        c.after();
    }
}

// F7 opens the payment documents over the invoice's rows; F8 opens the transfer editor; F4 on a
// received cheque refuses; F5 removes the current row after the question; Esc gives the total back.
TEST_F(PurchaseWindow, PaymentDocumentsByKeys)
{
    setFlag(311);
    // The old cheque model: its received cheques are passed on from a list not built yet.
    const bool model = session().UseNewChequeModel;
    session().UseNewChequeModel = false;
    Tkharid_f &f = invoice(1);
    view_ = std::make_unique<Tkharid_fForm>(f);
    view_->show();
    activate(*view_);
    f.cod_n = QStringLiteral("5");
    f.cod_nExit();
    line({.id = 1, .kalacode = 7, .meg = 2, .gey = "1000"});
    f.man_man();
    // Row 0 is the cheque of 200 and row 1 the transfer of 400; the checks inside the dialog rely
    // on this order.
    ASSERT_TRUE(purchasePayment({.va = 1, .code = 70, .date = "1403/04/01", .nchek = "901", .mab = 200}));
    ASSERT_TRUE(purchasePayment({.va = 2, .date = "1403/02/01", .nchek = "T1", .mab = 400, .bank = 2, .fee = 15}));
    view_->refresh();
    bool transferEditor = false;
    setModalHook([&](QDialog &d) {
        // The hook is entered a second time, from within its own F8 press below. Returning 0
        // without showing the transfer editor gives it up at once, so no row is added.
        if (dynamic_cast<ThavpForm *>(&d)) {
            transferEditor = true;
            return 0;
        }
        auto *dialog = dynamic_cast<Tp_chekForm *>(&d);
        if (!dialog) {
            ADD_FAILURE() << "not the payment documents: " << d.objectName().toStdString();
            return 0;
        }
        d.show();
        activate(d);
        EXPECT_EQ(d.windowTitle(), "پرداخت چك");
        EXPECT_EQ(dialog->grid()->model()->rowCount(), 3);   // two rows and the footer
        EXPECT_EQ(dialog->grid()->model()->index(1, 1).data().toString(), "حواله");
        // The footer adds 200 and 400; the transfer's fee of 15 is not part of it.
        EXPECT_EQ(dialog->grid()->model()->index(2, 8).data().toString(), "600");
        EXPECT_FALSE(dialog->named(QStringLiteral("SpendCheque_btn"))->isEnabled());
        picture(d, "purchase_payment_documents");
        press(Qt::Key_F8);
        EXPECT_TRUE(transferEditor);
        dialog->grid()->setFocus();
        // Makes the cheque's row current, since both F4 and F5 below act on the current row.
        dialog->grid()->setCurrentIndex(dialog->grid()->model()->index(0, 0));
        {
            MessageAnswers refused({1});
            press(Qt::Key_F4);
            EXPECT_EQ(refused.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامي ! امکان اصلاح نمي باشد "}));
        }
        {
            MessageAnswers sure({1});
            press(Qt::Key_F5);
        }
        // One payment row and the footer are left.
        EXPECT_EQ(dialog->grid()->model()->rowCount(), 2);
        press(Qt::Key_Escape);
        return 0;
    });
    view_->named(QStringLiteral("cod_n"))->setFocus();
    press(Qt::Key_F7);
    clearModalHook();
    // The removal holds although the dialog was left with Esc: only the transfer's row remains,
    // and the invoice's total falls from 600 to 400.
    EXPECT_EQ(value("SELECT string_agg(va::text, ',') FROM tmp_pardetail").toString(), "2");
    EXPECT_EQ(f.m_chek, "400");
    // The session outlives this block, so the cheque model goes back to what it was on entry.
    session().UseNewChequeModel = model;
}
