// The receipt voucher window driven as a user drives it: keys and clicks through its widgets
// reach the editor and its lines; cheque and transfer panels, currency, invoices and card lines.
#include "ReceivedChequeFixture.h"
#include "accounts/statements/Registration.h"
#include "accounts/statements/TkolForm.h"
#include "support/Builders.h"

#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"
#include "support/WidgetInput.h"
#include "treasury/settlement/Tfrm_InsertToBankKartKhanForm.h"
#include "core/ui/WaitingForms.h"
#include "treasury/received/vouchers/Tdar_sForm.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_receipt_editor_view {

class ReceiptWindowTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        EXPECT_TRUE(add(ListEntry{.va = "b", .sharh = "ملت"}));
        EXPECT_TRUE(add(ListEntry{.va = "o", .sharh = "مرکزی"}));
        // Invoice rows by hand: the step reads only these columns of a saved invoice.
        run("INSERT INTO fact (numfact, codename, date1, mabkol, takh, par) VALUES (101, 40, '1403/02/01', 1100, 100, 1000), "
            "(102, 41, '1403/02/02', 500, 0, 500)");
    }
    void TearDown() override
    {
        view.reset();
        clearModalHook();
        list.reset();
        session().UseNewChequeModel = true;
        ReceivedChequeTest::TearDown();
    }
    // The window over a new voucher dated 1403/02/01, shown and active.
    Tdar_sForm &window()
    {
        list = std::make_unique<Tdar>();
        Tdar_s &e = *dar_s;
        view = std::make_unique<Tdar_sForm>(e);
        // Showing the window runs its FormShow.
        view->show();
        view->activateWindow();
        e.cls();
        e.edit_date1 = "1403/02/01";
        view->refresh();
        QApplication::processEvents();
        return *view;
    }
    Tdar_s &editor() const { return view->controller; }
    template <class W = QLineEdit>
    W *w(const char *name) const
    {
        auto *widget = qobject_cast<W *>(view->named(QString::fromLatin1(name)));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString label(const char *name) const { return w<QLabel>(name)->text(); }
    // Types into a box as a user does and leaves it with Enter.
    void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        QApplication::processEvents();
        if (auto *e = qobject_cast<QLineEdit *>(box)) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
        }
        // Each character as a key press carrying its text (Persian letters have no key code).
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.isDigit() && c.unicode() < 128 ? Qt::Key_0 + c.digitValue() : 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QApplication::sendEvent(box, &release);
        }
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    void key(int k)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), Qt::Key(k));
        QApplication::processEvents();
    }
    void grab(const char *file) { view->grab().save(QStringLiteral(KD_ARTIFACTS "/") + QString::fromLatin1(file)); }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = w<QTableWidget>("edit_p")->item(row, column);
        return item ? item->text() : QString();
    }
    std::unique_ptr<Tdar> list;
    std::unique_ptr<Tdar_sForm> view;
};

TEST_F(ReceiptWindowTest, LinesThroughThePanels)
{
    window();
    type(w("cod_n"), "40");
    EXPECT_EQ(label("n_dar"), "علی رضايي");
    EXPECT_FALSE(w<QWidget>("Panel1")->isVisible());
    // F8 opens the cheque panel with the header, grid, buttons and totals disabled.
    key(Qt::Key_F8);
    ASSERT_TRUE(w<QWidget>("Panel1")->isVisible());
    EXPECT_FALSE(w<QWidget>("Panel4")->isEnabled());
    EXPECT_FALSE(w<QWidget>("edit_p")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w("edit_date2"));
    EXPECT_EQ(label("nchek"), "ثبت نشده");
    EXPECT_EQ(w<QComboBox>("bank")->count(), 1);
    type(w("edit_date2"), "1403/03/01");
    type(w("num_chek"), "C1");
    type(w("num_h"), "77");
    type(w<QComboBox>("bank")->lineEdit(), "ملت");
    type(w<QComboBox>("SHOBE")->lineEdit(), "مرکزی");
    type(w("mab_1"), "1000");
    grab("receipt_voucher_cheque_panel.png");
    // F2 confirms: the line reaches the grid and the totals.
    key(Qt::Key_F2);
    EXPECT_FALSE(w<QWidget>("Panel1")->isVisible());
    EXPECT_TRUE(w<QWidget>("Panel4")->isEnabled());
    EXPECT_EQ(cell(0, 1), "C1");
    EXPECT_EQ(cell(0, 3), "ملت");
    EXPECT_EQ(cell(0, 5), "1,000");
    EXPECT_EQ(cell(0, 7), "31");
    EXPECT_EQ(label("gamp"), "1,000");
    EXPECT_EQ(QApplication::focusWidget(), w<QPushButton>("BitBtn3"));

    // A second cheque with the same number is refused, and Esc drops its row.
    key(Qt::Key_F8);
    type(w("num_chek"), "C1");
    {
        MessageAnswers answers({1});
        key(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره چك تكراري است")});
    }
    EXPECT_EQ(QApplication::focusWidget(), w("num_chek"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(w<QWidget>("Panel1")->isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(w<QTableWidget>("edit_p")->rowCount(), 1);

    // F10: a transfer with the same number to bank 5.
    key(Qt::Key_F10);
    ASSERT_TRUE(w<QWidget>("Panel01")->isVisible());
    EXPECT_FALSE(w<QWidget>("edit_date3")->isEnabled());
    EXPECT_EQ(w("edit_date3")->text(), "1403/02/01");
    type(w("num"), "C1");
    type(w("cod_b"), QString::number(kBank));
    EXPECT_EQ(label("ns"), "ملت");
    type(w("mab1"), "500");
    w<QComboBox>("sharhd")->setEditText("واریز");
    grab("receipt_voucher_transfer_panel.png");
    key(Qt::Key_F2);
    EXPECT_FALSE(w<QWidget>("Panel01")->isVisible());
    EXPECT_EQ(cell(1, 1), "C1");
    EXPECT_EQ(cell(1, 2), Tdar_s::transferMark());
    EXPECT_EQ(editor().edit_p.cell(25, 2), "واریز");
    EXPECT_EQ(label("gamp"), "1,500");

    // F4 on the cheque row reopens the panel with its values; F5 deletes the current row.
    w<QTableWidget>("edit_p")->setCurrentCell(0, 0);
    key(Qt::Key_F4);
    ASSERT_TRUE(w<QWidget>("Panel1")->isVisible());
    EXPECT_EQ(w("num_chek")->text(), "C1");
    EXPECT_EQ(w("mab_1")->text(), "1,000");
    key(Qt::Key_Escape);
    w<QTableWidget>("edit_p")->setCurrentCell(0, 0);
    {
        MessageAnswers answers({1});
        key(Qt::Key_F5);
    }
    EXPECT_EQ(w<QTableWidget>("edit_p")->rowCount(), 1);
    EXPECT_EQ(cell(0, 2), Tdar_s::transferMark());
    EXPECT_EQ(editor().edit_p.cell(25, 1), "واریز");
    EXPECT_EQ(label("gamp"), "500");
    grab("receipt_voucher_window.png");
}

// The account statement's button waits with the shared hint while the statement window is not
// registered. The scanned documents' list is registered: its button is enabled.
TEST_F(ReceiptWindowTest, ButtonsOfFormsNotBuiltAreDisabledWithAHint)
{
    FormRegistry::remove(QStringLiteral("Tkol"));
    window();
    type(w("cod_n"), "40");
    auto *button = w<QPushButton>("Gardesh_BTN");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), WaitingForms::hint());
    EXPECT_TRUE(w<QPushButton>("btnPicScan")->isEnabled());
}

TEST_F(ReceiptWindowTest, TheStatementButtonOpensThePayersStatement)
{
    registerAccountStatements();
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 40, .bes = 700, .va = "o", .n_sanad = 3, .date1 = "1402/01/10"}));
    window();
    type(w("cod_n"), "40");
    auto *button = w<QPushButton>("Gardesh_BTN");
    ASSERT_TRUE(button->isEnabled());
    int shown = 0;
    setModalHook([&](QDialog &d) {
        if (auto *statement = qobject_cast<TkolForm *>(&d)) {
            ++shown;
            EXPECT_EQ(statement->controller.Edit2, "40");
            EXPECT_EQ(statement->controller.ShowGoTo, 10);
        }
        return 0;
    });
    button->click();
    EXPECT_EQ(shown, 1);
}

TEST_F(ReceiptWindowTest, CardLineByHandFromTheMenu)
{
    // Card-reader rows by hand: the reader's own forms are not what is tested.
    run("INSERT INTO bank_kardkhan (id, code, name, shobe, codekartkhan) VALUES (1, 9, 'ملت', 'شعبه', 55)");
    window();
    auto *menu = view->cardMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isEnabled());   // from a terminal: the card panel
    EXPECT_TRUE(menu->actions()[1]->isEnabled());
    setModalHook([](QDialog &d) {
        // Typed as a person types: the account code, then the receipt number and the amount.
        d.show();
        kdtest::activate(d);
        auto *view = static_cast<Tfrm_InsertToBankKartKhanForm *>(&d);
        view->named(QStringLiteral("cart_edt"))->setFocus();
        kdtest::type("9");
        view->named(QStringLiteral("edt_num"))->setFocus();
        kdtest::type("1002");
        view->named(QStringLiteral("edt_mab"))->setFocus();
        kdtest::type("3000000");
        kdtest::press(Qt::Key_F2);
        return view->result();
    });
    menu->actions()[1]->trigger();
    QApplication::processEvents();
    EXPECT_EQ(cell(0, 1), "1002");
    EXPECT_EQ(cell(0, 2), Tdar_s::cardMark());
    EXPECT_EQ(cell(0, 5), "3,000,000");
    EXPECT_EQ(label("gamp"), "3,000,000");
}

TEST_F(ReceiptWindowTest, ArrowKeysBetweenBoxesAndTheLinesGridFollowsTheWidth)
{
    window();
    // Down goes to the next box, Up back; the lines grid keeps its own arrows.
    QLineEdit *first = w("cod_n");
    first->setFocus();
    QApplication::processEvents();
    key(Qt::Key_Down);
    QWidget *next = QApplication::focusWidget();
    EXPECT_NE(next, first);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), first);
    // The lines grid opens with all its columns in view; widening the window shares the grid's
    // gain over its columns.
    auto *grid = w<QTableWidget>("edit_p");
    QApplication::processEvents();
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << grid->horizontalHeader()->length() << " in " << grid->viewport()->width();
    grab("receipt_voucher_lines_in_view.png");
    const int before = grid->horizontalHeader()->sectionSize(0);
    const int gridBefore = grid->width();
    view->resize(view->width() + 260, view->height());
    QApplication::processEvents();
    const int gained = grid->width() - gridBefore;
    ASSERT_GT(gained, 0);
    // (within a pixel: the gain may come in more than one step, each share rounded)
    EXPECT_NEAR(grid->horizontalHeader()->sectionSize(0), before + double(gained) / grid->columnCount(), 1.0);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ReceiptWindowTest, TheNumberStepperFollowsTheVoucherItCameFrom)
{
    setFlag(36);
    window();
    // The list's own voucher steps through the list; a module's linked one does not.
    auto *stepper = view->named(QStringLiteral("UpDown1"));
    ASSERT_NE(stepper, nullptr);
    ASSERT_NE(stepper->findChild<QWidget *>(QStringLiteral("UpDown1Up")), nullptr);
    EXPECT_TRUE(stepper->isEnabled());
    grab("receipt_voucher_stepper.png");
    editor().dar_link = -100;
    editor().ShowProc();
    view->refresh();
    EXPECT_FALSE(stepper->isEnabled());
    // Without the browsing rights it stays off on the list's voucher too.
    setFlags({36, 37}, false);
    editor().dar_link = 1;
    editor().ShowProc();
    view->refresh();
    EXPECT_FALSE(stepper->isEnabled());
}

TEST_F(ReceiptWindowTest, CurrencyAmount)
{
    setSetting(308, "1");
    window();
    // Setting 308 ticks the box when the window shows.
    ASSERT_TRUE(w<QCheckBox>("CheckBox1")->isVisible());
    ASSERT_TRUE(w<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_TRUE(w<QComboBox>("Arz_CMB")->isVisible());
    EXPECT_TRUE(w<QWidget>("Button1")->isVisible());
    EXPECT_EQ(w<QComboBox>("Arz_CMB")->currentText(), "دلار");
    EXPECT_EQ(w("ArzToRial")->text(), "500000");
    EXPECT_EQ(label("Label140"), "500,000");
    // The currency boxes take Enter themselves: their step runs and the focus stays; from the
    // amount Enter moves on.
    type(w("Dolar_Gey_EDT"), "2.5");
    EXPECT_EQ(QApplication::focusWidget(), w("Dolar_Gey_EDT"));
    EXPECT_EQ(w("mab")->text(), "1,250,000");
    EXPECT_EQ(label("gamp"), "1,250,000");
    type(w("mab"), "1000000");
    EXPECT_NE(QApplication::focusWidget(), w("mab"));
    EXPECT_EQ(w("Dolar_Gey_EDT")->text(), "2");
    grab("receipt_voucher_currency.png");
    // Unticked, the currency boxes go.
    w<QCheckBox>("CheckBox1")->click();
    QApplication::processEvents();
    EXPECT_FALSE(w<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_FALSE(w<QWidget>("Arz_CMB")->isVisible());
    EXPECT_FALSE(w<QWidget>("Dolar_Gey_EDT")->isVisible());
}

TEST_F(ReceiptWindowTest, InvoicesSettled)
{
    setSetting(517, "1");
    setSetting(68, "1");
    window();
    ASSERT_TRUE(w<QWidget>("fact_pnl")->isVisible());
    type(w("numfact_edt"), "101");
    // Enter adds the invoice and keeps the box for the next number.
    EXPECT_EQ(QApplication::focusWidget(), w("numfact_edt"));
    type(w("numfact_edt"), "102");
    auto *grid = w<QTableWidget>("DBGridEh1");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "101");
    EXPECT_EQ(grid->item(0, 2)->text(), "علی رضايي");
    EXPECT_EQ(grid->item(1, 7)->text(), "500");
    EXPECT_EQ(w("mab")->text(), "1,500");
    EXPECT_EQ(w("cod_n")->text(), "40");
    EXPECT_EQ(w<QComboBox>("babat")->currentText(), "شماره فاکتور ها(101,102)");
    EXPECT_EQ(label("DBGridEh1_footer").contains("خالص 1500"), true) << label("DBGridEh1_footer").toStdString();
    grab("receipt_voucher_invoices.png");
    // F11 copies the listed invoices' net into the open panel's amount.
    key(Qt::Key_F10);
    key(Qt::Key_F11);
    EXPECT_EQ(w("mab1")->text(), "1,500");
    key(Qt::Key_Escape);
    // "حذف از ليست" on the first row.
    grid->setCurrentCell(0, 0);
    QTest::mouseClick(w<QPushButton>("Btn_Select"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "102");
    EXPECT_EQ(w("mab")->text(), "500");
    EXPECT_EQ(w<QComboBox>("babat")->currentText(), "شماره فاکتور ها(102)");
    // F12's first step (setting 527): a transfer of 200 stays, the open cheque panel takes the
    // net, the cash what the transfer leaves of it.
    key(Qt::Key_F10);
    type(w("num"), "T1");
    type(w("cod_b"), QString::number(kBank));
    type(w("mab1"), "200");
    key(Qt::Key_F2);
    key(Qt::Key_F8);
    editor().invoiceNetToPanels();
    EXPECT_EQ(editor().mab_1, "500");
    EXPECT_EQ(editor().mab, "300");
}

}
