// The invoice window of the concrete trade as a cashier meets it, offscreen and by keys: the
// quick strip takes a typed line, F9 in the barcode box opens the goods search over the invoice
// and Enter in it adds the one found, Esc closes it; the window with its freight, truck and quick
// strips and the search panel open is grabbed right to left.
#include "../InvoiceFixture.h"
#include "core/db/Globals.h"
#include "sales/invoice/TfactorForm.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QScrollArea>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace kdtest;

class QuickWindow : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        freshLineEditor();
        session().SoftwareType = 7;
        setSetting(442, "1");
        setSetting(371, "1");
        SelectedScaleCode = QStringLiteral("1");   // a serial scale of type 0: the truck strip shows
        setSetting(27, "1");
        setSetting(33, "1");
        person(5, QStringLiteral("رضايي"));
        goods({.code = 10, .name = QStringLiteral("بتن C25"), .gey = "2500000"});
        goods({.code = 11, .name = QStringLiteral("بتن C30"), .gey = "2800000"});
        goods({.code = 12, .name = QStringLiteral("پمپ دکل"), .gey = "900000"});
        stock(10, 1, 100);
    }
    void TearDown() override
    {
        view_.reset();
        SelectedScaleCode.clear();
        session().SoftwareType = 0;
        InvoiceTest::TearDown();
    }
    QString lines()
    {
        return value("SELECT COALESCE(string_agg(kalacode || ':' || meg || ':' || round(gey), ' ' ORDER BY id), '') FROM tmp_factordtl")
            .toString();
    }
    std::unique_ptr<TfactorForm> view_;
};

TEST_F(QuickWindow, StripSearchAndTheirLook)
{
    MessageAnswers answers;
    Tfactor &f = invoice();
    view_ = std::make_unique<TfactorForm>(f);
    TfactorForm &view = *view_;
    view.show();
    activate(view);
    // The cashier's screen: the invoice takes the main window's size, and nothing scrolls.
    view.resize(1366, 730);
    EXPECT_FALSE(view.property("screenFitScrolled").toBool());
    ASSERT_TRUE(view.named("P_List_Kala")->isVisible());
    ASSERT_TRUE(view.named("BetonCar_pnl")->isVisible());
    EXPECT_FALSE(view.named("SearchKala_PNL")->isVisible());
    view.cod_n->setFocus();
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    // The strip: code, Enter, the price list by level, quantity, "ثبت".
    view.named("cod_k")->setFocus();
    type(QStringLiteral("10"));
    press(Qt::Key_Tab);
    auto *price = static_cast<QComboBox *>(view.named("gey_"));
    EXPECT_EQ(price->count(), 5);
    EXPECT_EQ(price->currentText(), "2,500,000");
    view.named("meg")->setFocus();
    type(QStringLiteral("6"));
    view.named("BitBtn6")->setFocus();
    press(Qt::Key_Space);
    EXPECT_EQ(lines(), "10:6:2500000");
    EXPECT_EQ(static_cast<QLineEdit *>(view.named("cod_k"))->text(), "");
    // F9 in the barcode box: the search over the invoice, its box focused.
    view.Barcode->setFocus();
    press(Qt::Key_F9);
    QWidget *search = view.named("SearchKala_PNL");
    ASSERT_TRUE(search->isVisible());
    EXPECT_EQ(search->geometry().top(), 170);
    EXPECT_FALSE(view.named("Form_pnl")->isEnabled());
    EXPECT_EQ(focused(), view.named("SearchKala_EDT"));
    typeLetters(focused(), QStringLiteral("بتن"));
    EXPECT_EQ(view.DBGridEh1->rowCount(), 2);
    // Two found: Enter in the box adds nothing; Down and Enter in the grid take the second.
    press(Qt::Key_Return);
    EXPECT_EQ(lines(), "10:6:2500000");
    QApplication::processEvents();
    EXPECT_GE(view.FactorDTL_dbg->height(), 200);
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_quick_strip_search.png")));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(lines(), "10:6:2500000 11:1:2800000");
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(view.named("Form_pnl")->isEnabled());
    EXPECT_EQ(focused(), view.Barcode);
    // Esc closes an open search and leaves the invoice open.
    press(Qt::Key_F9);
    ASSERT_TRUE(search->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(view.isVisible());
}
