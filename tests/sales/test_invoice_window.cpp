// The sales invoice window as a person meets it, offscreen and by keys sent to whatever has the
// focus: lines added, deleted and added again through the goods line editor, the goods code typed
// in the editor, the goods button on a line and on the new-line row, the stock notice that counts
// the invoice's other lines, and the window's look with three lines.
#include "InvoiceFixture.h"
#include "accounts/statements/Registration.h"
#include "accounts/statements/TkolForm.h"
#include "core/db/Globals.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "support/WidgetInput.h"
#include "core/ui/Pickers.h"
#include "core/ui/WaitingForms.h"
#include "support/Builders.h"
#include "sales/invoice/TfactorForm.h"
#include "sales/lines/Tlist_kalaForm.h"
#include "sales/lines/list_kala.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace invoicewindow {

// One line typed into the goods line editor: its goods code and Enter, its quantity, F2; a
// null text is left as the editor shows it.
struct KeyedLine {
    QString goods;
    QString quantity = QStringLiteral("1");
};

}

using namespace invoicewindow;

class InvoiceWindow : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        freshLineEditor();
        setFlags({154, 256});   // the goods list, typed prices
        person(5, QStringLiteral("رضايي"));
        const struct {
            int code;
            const char *name;
            const char *price;
        } items[] = {{10, "شير", "1000"}, {20, "پنير", "2000"}, {30, "کره", "3000"}, {40, "ماست", "4000"}};
        for (const auto &g : items) {
            goods({.code = g.code, .name = QString::fromUtf8(g.name), .gey = g.price});
            stock(g.code, 1, 100);
        }
    }
    void TearDown() override
    {
        clearModalHook();
        view_.reset();
        delete list_kala;
        InvoiceTest::TearDown();
    }

    // The window of a new invoice, shown and active, its buyer typed into the buyer code.
    TfactorForm &window()
    {
        Tfactor &f = invoice();
        view_ = std::make_unique<TfactorForm>(f);
        view_->show();
        activate(*view_);
        // A new invoice starts in the buyer code.
        EXPECT_EQ(focused(), view_->cod_n);
        type(QStringLiteral("5"));
        press(Qt::Key_Return);
        EXPECT_EQ(view_->n_dar->text(), "آقای رضايي");
        return *view_;
    }

    // Runs `open` (keys in the invoice window) and types `t` into the line editor it opens.
    // Returns the editor's result (1 confirmed), or -1 when none opened.
    int lineBy(const std::function<void()> &open, const KeyedLine &t, QStringList *shownCode = nullptr)
    {
        int result = -1;
        setModalHook([&](QDialog &d) {
            auto *editor = dynamic_cast<Tlist_kalaForm *>(&d);
            if (!editor) {
                ADD_FAILURE() << "not the line editor: " << d.objectName().toStdString();
                return 0;
            }
            d.show();
            activate(d);
            if (shownCode)
                *shownCode << editor->cod_k->text();
            EXPECT_EQ(focused(), editor->cod_k);
            // The code typed over what it shows, Enter: the goods is taken and the quantity is next.
            if (!t.goods.isNull()) {
                press(Qt::Key_A, Qt::ControlModifier);
                type(t.goods);
            }
            press(Qt::Key_Return);
            EXPECT_FALSE(editor->n_k->text().isEmpty()) << t.goods.toStdString();
            EXPECT_EQ(focused(), editor->meg);
            if (!t.quantity.isNull()) {
                press(Qt::Key_A, Qt::ControlModifier);
                type(t.quantity);
            }
            press(Qt::Key_F2);
            // A refused line leaves the editor open: Esc gives it up.
            if (d.isVisible())
                press(Qt::Key_Escape);
            return result = d.result() == QDialog::Accepted ? 1 : 0;
        });
        open();
        clearModalHook();
        activate(*view_);
        return result;
    }
    // "+" in the lines grid on its current row.
    int plusInGrid(const KeyedLine &t)
    {
        return lineBy([this] {
            view_->FactorDTL_dbg->setFocus();
            press(Qt::Key_Plus, Qt::KeypadModifier);
        }, t);
    }

    // The goods button under the grid, pressed from the keyboard.
    int goodsButton(const KeyedLine &t, QStringList *shownCode = nullptr)
    {
        auto *button = view_->findChild<QPushButton *>(QStringLiteral("SpeedButton1"));
        if (!button) {
            ADD_FAILURE() << "no goods button";
            return -1;
        }
        return lineBy([button] {
            button->setFocus();
            press(Qt::Key_Space);
        }, t, shownCode);
    }

    // The working table's lines as "id:goods×quantity".
    QString lines()
    {
        return value("SELECT string_agg(id || ':' || kalacode || '×' || meg, ' ' ORDER BY id) FROM tmp_factordtl").toString();
    }
    // What the grid shows, row by row, as "رديف:کد کالا"; the new-line row shows as "_".
    QString grid()
    {
        QAbstractItemModel *m = view_->FactorDTL_dbg->model();
        const auto column = [m](const char *name) {
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(name))
                    return c;
            return -1;
        };
        const int id = column("رديف"), code = column("کد کالا");
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString shown = m->index(r, id).data().toString();
            rows << (shown.isEmpty() ? QStringLiteral("_") : shown + QLatin1Char(':') + m->index(r, code).data().toString());
        }
        return rows.join(QLatin1Char(' '));
    }
    int gridRow() { return view_->FactorDTL_dbg->currentIndex().row(); }

    std::unique_ptr<TfactorForm> view_;
};

TEST_F(InvoiceWindow, DeletingTheSecondOfThreeLinesAndAddingOneKeepsEveryLineAndTheTotals)
{
    TfactorForm &view = window();
    // From the buyer the focus is on the balance box; Tab goes to the barcode and on to the lines.
    EXPECT_EQ(focused(), view.CH1);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), view.Barcode);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), view.FactorDTL_dbg);
    ASSERT_EQ(plusInGrid({.goods = "10", .quantity = "2"}), 1);
    ASSERT_EQ(plusInGrid({.goods = "20"}), 1);
    ASSERT_EQ(plusInGrid({.goods = "30", .quantity = "3"}), 1);
    EXPECT_EQ(lines(), "1:10×2 2:20×1 3:30×3");
    EXPECT_EQ(view.mabkol->text(), "13,000");
    EXPECT_EQ(view.gabelpardakht->text(), "13,000");

    // Up to the second line, Delete, yes.
    EXPECT_EQ(focused(), view.FactorDTL_dbg);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    {
        MessageAnswers answers({1});
        press(Qt::Key_Delete);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از حذف كردن سطر جاري مطمئن هستيد ؟")});
    }
    EXPECT_EQ(lines(), "1:10×2 2:30×3");
    EXPECT_EQ(view.mabkol->text(), "11,000");
    EXPECT_EQ(grid(), "1:10 2:30 _");
    EXPECT_EQ(gridRow(), 1);
    EXPECT_EQ(focused(), view.FactorDTL_dbg) << focused()->objectName().toStdString() << " / " << view.controller.focused.toStdString();

    // Down to the new-line row and "+": a third line.
    press(Qt::Key_Down);
    EXPECT_EQ(gridRow(), 2);
    ASSERT_EQ(plusInGrid({.goods = "40"}), 1);
    EXPECT_EQ(lines(), "1:10×2 2:30×3 3:40×1");
    EXPECT_EQ(view.tedad->text(), "6");
    EXPECT_EQ(view.mabkol->text(), "15,000");
    EXPECT_EQ(view.gabelpardakht->text(), "15,000");
}

TEST_F(InvoiceWindow, TheGoodsButtonOpensANewLineOnTheNewLineRowAndTheCurrentLineOnALine)
{
    TfactorForm &view = window();
    ASSERT_EQ(plusInGrid({.goods = "10"}), 1);
    ASSERT_EQ(plusInGrid({.goods = "20"}), 1);
    // After a new line the grid stands on the new-line row: the button opens an empty editor.
    EXPECT_EQ(grid(), "1:10 2:20 _");
    EXPECT_EQ(gridRow(), 2);
    QStringList shown;
    ASSERT_EQ(goodsButton({.goods = "30"}, &shown), 1);
    EXPECT_EQ(lines(), "1:10×1 2:20×1 3:30×1");
    // The grid has the focus again: Up to line 1, where the button opens that line filled; its
    // quantity changes, nothing is added.
    EXPECT_EQ(focused(), view.FactorDTL_dbg);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Up);
    EXPECT_EQ(gridRow(), 0);
    ASSERT_EQ(goodsButton({.goods = QString(), .quantity = "5"}, &shown), 1);
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("10")}));
    EXPECT_EQ(lines(), "1:10×5 2:20×1 3:30×1");
    EXPECT_EQ(view.mabkol->text(), "10,000");
    // An edited line moves the grid on to the next line.
    EXPECT_EQ(gridRow(), 1);
    // Enter on a line goes to the new-line row; there, Enter goes on to the next field.
    EXPECT_EQ(focused(), view.FactorDTL_dbg);
    press(Qt::Key_Return);
    EXPECT_EQ(gridRow(), 3);
    press(Qt::Key_Return);
    EXPECT_NE(focused(), view.FactorDTL_dbg);
    EXPECT_EQ(lines(), "1:10×5 2:20×1 3:30×1");
}

TEST_F(InvoiceWindow, TheGoodsCodeTakesTheTypedCodeAndPlusOpensTheGoodsList)
{
    QStringList searched;
    Pickers::registerPicker(PickKind::Goods, [&](const PickRequest &r) {
        searched << r.search;
        return PickedRow{.chosen = true, .code = QStringLiteral("40"), .name = QStringLiteral("ماست")};
    });
    TfactorForm &view = window();
    QStringList names;
    // Typed digits stay in the code; Enter takes the goods of that code and moves on.
    setModalHook([&](QDialog &d) {
        auto *editor = dynamic_cast<Tlist_kalaForm *>(&d);
        if (!editor)
            return 0;
        d.show();
        activate(d);
        type(QStringLiteral("30"));
        EXPECT_TRUE(searched.isEmpty());
        EXPECT_EQ(editor->cod_k->text(), "30");
        press(Qt::Key_Return);
        names << editor->n_k->text();
        EXPECT_NE(focused(), editor->cod_k);
        // "+" in the code opens the goods list, which the code then takes.
        editor->cod_k->setFocus();
        press(Qt::Key_Plus, Qt::KeypadModifier);
        names << editor->n_k->text();
        EXPECT_EQ(editor->cod_k->text(), "40");
        press(Qt::Key_F2);
        return d.result() == QDialog::Accepted ? 1 : 0;
    });
    view.FactorDTL_dbg->setFocus();
    press(Qt::Key_Plus, Qt::KeypadModifier);
    clearModalHook();
    EXPECT_EQ(names, (QStringList{QStringLiteral("کره"), QStringLiteral("ماست")}));
    EXPECT_EQ(searched, QStringList{QStringLiteral("30")});
    EXPECT_EQ(lines(), "1:40×1");
    EXPECT_EQ(grid(), "1:40 _");
    EXPECT_EQ(view.mabkol->text(), "4,000");
}

TEST_F(InvoiceWindow, TheStockNoticeCountsTheInvoicesOtherLinesOfTheGoodsAndWarehouse)
{
    goods({.code = 50, .name = QStringLiteral("عسل"), .gey = "5000"});
    stock(50, 1, 5);
    setSetting(33, "1");   // the proposed warehouse
    const struct {
        const char *name;
        bool perWarehouse;
        const char *notice;
    } cases[] = {
        // Stock 5, line 1 takes 4, line 2 asks 3: two short.
        {"over all warehouses", false, "موجودي عسل در انبار 2 - است "},
        {"per warehouse", true, "موجودي     «عسل»   در   «انبار مرکزی»   «-2»   است "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setFlags({142});
        setFlag(144, false);
        setFlag(246, c.perWarehouse);
        setSetting(31, c.perWarehouse ? "1" : "0");   // the warehouse input
        TfactorForm &view = window();
        ASSERT_EQ(plusInGrid({.goods = "50", .quantity = "4"}), 1);
        {
            MessageAnswers answers({1});
            EXPECT_EQ(plusInGrid({.goods = "50", .quantity = "3"}), 0);
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.notice))});
        }
        EXPECT_EQ(lines(), "1:50×4");
        EXPECT_EQ(grid(), "1:50 _");
        EXPECT_EQ(view.mabkol->text(), "20,000");
        // One more fits: stock 5, taken 4.
        ASSERT_EQ(plusInGrid({.goods = "50", .quantity = "1"}), 1);
        EXPECT_EQ(lines(), "1:50×4 2:50×1");
        view.controller.test_save = true;
        view_.reset();
    }
}

// The statement button waits with its hint until the statement window is registered; then it
// opens the buyer's statement, with no drill-down from it.
TEST_F(InvoiceWindow, TheStatementButtonOpensTheBuyersStatementOnceTheWindowIsThere)
{
    setFlag(1475);
    FormRegistry::remove(QStringLiteral("Tkol"));
    TfactorForm &view = window();
    auto *button = view.findChild<QPushButton *>(QStringLiteral("Gardesh_BTN"));
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), WaitingForms::hint());
    view_.reset();

    registerAccountStatements();
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = 2500, .va = "s", .n_sanad = 1, .date1 = "1402/01/10"}));
    int shown = 0;
    TfactorForm &again = window();
    button = again.findChild<QPushButton *>(QStringLiteral("Gardesh_BTN"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_NE(button->toolTip(), WaitingForms::hint());
    setModalHook([&](QDialog &d) {
        auto *statement = qobject_cast<TkolForm *>(&d);
        EXPECT_TRUE(statement);
        if (!statement)
            return 0;
        ++shown;
        EXPECT_EQ(statement->controller.Edit2, "5");
        EXPECT_EQ(statement->controller.ShowGoTo, 10);
        EXPECT_EQ(statement->controller.sql1.size(), 1);
        return 0;
    });
    button->click();
    EXPECT_EQ(shown, 1);
}

TEST_F(InvoiceWindow, ThreeLinesShowInAWindowThatFitsTheScreenWithEachTotalBesideItsCaption)
{
    TfactorForm &view = window();
    ASSERT_EQ(plusInGrid({.goods = "10", .quantity = "12"}), 1);
    ASSERT_EQ(plusInGrid({.goods = "20", .quantity = "3"}), 1);
    ASSERT_EQ(plusInGrid({.goods = "30", .quantity = "250"}), 1);
    QApplication::processEvents();
    // The window as it opens fits a 1366 × 768 screen with its title bar.
    EXPECT_LE(view.width(), 1366);
    EXPECT_LE(view.height(), 768 - 40);
    // The grid shows the three lines, the new-line row and room for more.
    QTableView *grid = view.FactorDTL_dbg;
    EXPECT_EQ(this->grid(), "1:10 2:20 3:30 _");
    EXPECT_GE(grid->viewport()->height() / grid->rowHeight(0), 7);
    // Every caption of the totals has its figure right beside it, on its line.
    int pairs = 0;
    for (QLabel *caption : view.findChildren<QLabel *>()) {
        QWidget *figure = caption->buddy();
        if (!figure || !caption->isVisible())
            continue;
        ++pairs;
        const QRect c(caption->mapTo(&view, QPoint()), caption->size());
        const QRect f(figure->mapTo(&view, QPoint()), figure->size());
        // Right to left: the figure ends just before its caption begins.
        EXPECT_LE(std::abs(c.left() - f.right()), 12) << caption->text().toStdString();
        EXPECT_LE(std::abs(c.center().y() - f.center().y()), 4) << caption->text().toStdString();
    }
    EXPECT_GE(pairs, 20);
    EXPECT_EQ(view.mabkol->text(), "768,000");
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/sales_invoice_three_lines.png")));
}
