// The fast invoice's window as a person meets it, offscreen and by keys sent to whatever has the
// focus: Enter through the header, the quick line, the goods search, Up and Down, Esc, F4, F2,
// F9, F10, the disabled stand-ins, and the window's look with lines (a PNG to look at).
#include "FastFixture.h"
#include "core/Fmain.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/ui/WaitingForms.h"
#include "sales/fast/Tfactor_fastForm.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace kdtest;

namespace {

class FastWindow : public FastTest {
protected:
    void SetUp() override
    {
        FastTest::SetUp();
        if (HasFatalFailure())
            return;
        setSetting(26, "1");
        setSetting(533, "0");
    }
    void TearDown() override
    {
        view_.reset();
        FastTest::TearDown();
    }
    Tfactor_fastForm &window()
    {
        Tfactor_fast &f = fast();
        view_ = std::make_unique<Tfactor_fastForm>(f);
        view_->show();
        activate(*view_);
        return *view_;
    }
    QWidget *named(const char *name) { return view_->findChild<QWidget *>(QString::fromLatin1(name)); }
    QString text(const char *name) { return static_cast<QLineEdit *>(named(name))->text(); }
    QString label(const char *name) { return static_cast<QLabel *>(named(name))->text(); }
    void focusOn(const char *name)
    {
        named(name)->setFocus();
        QApplication::processEvents();
    }
    // A goods line through the quick line's keys: code, Enter, quantity, Enter.
    void quickLineByKeys(const QString &goods, const QString &quantity)
    {
        focusOn("EDTCOD");
        type(goods);
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), named("edtmeg"));
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        type(quantity);
        press(Qt::Key_Return);
    }
    std::unique_ptr<Tfactor_fastForm> view_;
};

}

TEST_F(FastWindow, KeysDriveTheInvoice)
{
    Tfactor_fastForm &view = window();
    Tfactor_fast &f = view.controller;
    EXPECT_EQ(view.windowTitle(), "فاكتور فروش(v)");
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    // The window starts in the buyer code; Enter runs the buyer's exit and moves on.
    EXPECT_EQ(focused(), named("cod_n"));
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(label("n_dar"), "آقای رضايي");
    EXPECT_EQ(focused(), named("ch2"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), named("edit_date"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), named("Edit3"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), named("Barcode"));
    // Up and Down move through the fields.
    press(Qt::Key_Up);
    EXPECT_EQ(focused(), named("Edit3"));
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), named("Barcode"));
    // Two lines through the quick line; Enter in the quantity registers it.
    quickLineByKeys(QStringLiteral("1"), QStringLiteral("2"));
    quickLineByKeys(QStringLiteral("2"), QStringLiteral("3"));
    EXPECT_EQ(f.lineCount(), 2);
    EXPECT_EQ(view.FactorDTL_dbg->model()->rowCount(), 2);
    EXPECT_EQ(label("mabkol"), "4,200");
    EXPECT_EQ(focused(), named("Barcode"));
    // F9 in the barcode box opens the goods search; Enter takes the first goods found; Esc closes it.
    press(Qt::Key_F9);
    EXPECT_TRUE(named("SearchKala_PNL")->isVisible());
    EXPECT_EQ(focused(), named("SearchKala_EDT"));
    typeLetters(focused(), QStringLiteral("دو"));
    EXPECT_EQ(view.DBGridEh5->rowCount(), 1);
    view.DBGridEh5->setFocus();
    press(Qt::Key_Return);
    EXPECT_FALSE(named("SearchKala_PNL")->isVisible());
    EXPECT_EQ(f.lineCount(), 3);
    press(Qt::Key_F9);
    press(Qt::Key_Escape);
    EXPECT_FALSE(named("SearchKala_PNL")->isVisible());
    EXPECT_TRUE(view.isVisible());
    // Down on the last line of the grid leaves it for a new line.
    view.FactorDTL_dbg->setFocus();
    view.FactorDTL_dbg->setCurrentIndex(view.FactorDTL_dbg->model()->index(2, 3));
    press(Qt::Key_Down);
    EXPECT_EQ(f.currentLine, 0);
    // F9 in the discount: a percent of the invoice amount.
    focusOn("takhfif");
    QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("10"));
    press(Qt::Key_F9);
    EXPECT_EQ(text("takhfif"), "460");
    EXPECT_EQ(label("khales"), "4,140");
    // The window fits a 1366 × 768 screen with its title bar, without scrolling.
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768 - 40);
    EXPECT_TRUE(view.findChildren<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/fast_invoice_three_lines.png")));
    // "+" in the grid opens the line editor on the current line, over the lines; Esc closes it.
    view.FactorDTL_dbg->setFocus();
    view.FactorDTL_dbg->setCurrentIndex(view.FactorDTL_dbg->model()->index(0, 3));
    press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(named("panel_kala")->isVisible());
    EXPECT_EQ(text("cod_k"), "1");
    EXPECT_EQ(text("meg"), "2");
    EXPECT_FALSE(view.FactorDTL_dbg->isEnabled());
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/fast_invoice_line_editor.png")));
    press(Qt::Key_Escape);
    EXPECT_FALSE(named("panel_kala")->isVisible());
    EXPECT_TRUE(view.FactorDTL_dbg->isEnabled());
    // Printing, deleting, the profit and the received documents are not there yet (nor the browser
    // in this test, which registers no view).
    for (const char *stub : {"BitBtn4", "Button1", "BitBtn9", "BitBtn3", "s_chek"}) {
        EXPECT_FALSE(named(stub)->isEnabled()) << stub;
        EXPECT_EQ(named(stub)->toolTip(), WaitingForms::hint()) << stub;
    }
    {
        MessageAnswers none;
        press(Qt::Key_F5);
        press(Qt::Key_F6);
        press(Qt::Key_F8);
    }
    // F2 saves (the payment panel stays closed without setting 597); the saved invoice stays.
    {
        MessageAnswers keep({2});
        press(Qt::Key_F2);
        EXPECT_EQ(keep.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("آيا فاكتور جديد باز شود ؟")}));
    }
    EXPECT_EQ(f.numfactorold, "1");
    EXPECT_EQ(count("facto WHERE numfact = 1"), 3);
    // F4: a new invoice, empty, its number the next.
    press(Qt::Key_F4);
    EXPECT_EQ(f.lineCount(), 0);
    EXPECT_EQ(text("numfactor"), "2");
    EXPECT_EQ(label("mabkol"), "0");
    // F4 on unsaved lines asks; No leaves them unsaved and starts anew.
    quickLineByKeys(QStringLiteral("1"), QStringLiteral("1"));
    {
        MessageAnswers answers({7});
        press(Qt::Key_F4);
        EXPECT_EQ(answers.seen().size(), 1);
    }
    EXPECT_EQ(f.lineCount(), 0);
    EXPECT_EQ(count("fact"), 1);
    // Esc closes the window when nothing is open over it; the main window counts it closed.
    ASSERT_TRUE(Fmain);
    Fmain->CntOpenFact = 1;
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(Fmain->CntOpenFact, 0);
}

TEST_F(FastWindow, F10SavesAfterItsQuestion)
{
    setSetting(535, "1");
    Tfactor_fastForm &view = window();
    Tfactor_fast &f = view.controller;
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    quickLineByKeys(QStringLiteral("1"), QStringLiteral("1"));
    {
        MessageAnswers answers({6, 2});
        press(Qt::Key_F10);
        EXPECT_EQ(answers.seen().size(), 2);
    }
    EXPECT_EQ(f.numfactorold, "1");
    EXPECT_TRUE(f.test_save);
    // Answered No: told that it must be saved first, nothing saved.
    quickLineByKeys(QStringLiteral("2"), QStringLiteral("1"));
    {
        MessageAnswers answers({7, 1});
        press(Qt::Key_F10);
        EXPECT_EQ(answers.texts().last(), MessageAnswers::asShown(QStringLiteral("قبل از چاپ فاكتور بايد ذخيره شود")));
    }
    EXPECT_EQ(count("facto WHERE numfact = 1"), 1);
}

TEST_F(FastWindow, PlusOpensThePersonsPickerInTheBuyerCode)
{
    Pickers::registerPicker(PickKind::Person, [](const PickRequest &r) {
        EXPECT_EQ(r.callerCode, 1);
        return PickedRow{.chosen = true, .code = QStringLiteral("6"), .name = QStringLiteral("آقای ويزيتور")};
    });
    Tfactor_fastForm &view = window();
    EXPECT_EQ(focused(), named("cod_n"));
    press(Qt::Key_Plus, Qt::KeypadModifier);
    Pickers::removePicker(PickKind::Person);
    EXPECT_EQ(text("cod_n"), "6");
    EXPECT_EQ(label("n_dar"), "آقای ويزيتور");
    EXPECT_EQ(view.controller.lblakhrainfactor, "اولين فاكتور");
    // The window fits the screen a person meets.
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768 - 40);
}
