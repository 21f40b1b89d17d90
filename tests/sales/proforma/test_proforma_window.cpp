// The pro-forma window as a person meets it: opened from the ribbon, offscreen by keys, a new
// sale pro-forma typed and saved, reviewed, its entry view grabbed; the line editor's window.
#include "ProformaFixture.h"
#include "core/Fmain.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/WaitingForms.h"
#include "sales/proforma/Tlist_pishfForm.h"
#include "sales/proforma/TpishfaForm.h"
#include "support/WidgetInput.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace kdtest;

namespace {

QString textOf(QWidget *w) { return w ? w->property("text").toString() : QString(); }

void expectFitsTheScreen(const QWidget &w)
{
    const QSize least = w.minimumSizeHint();
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768);
}

}

TEST_F(ProformaTest, TheRibbonOpensTheForm)
{
    QAction *action = Fmain->actionByName(QStringLiteral("pishfactor_forooshkharid"));
    ASSERT_TRUE(action);
    EXPECT_TRUE(FormRegistry::isRegistered(QStringLiteral("Tpishfa")));
    QString opened;
    bool mainEnabled = true;
    setModalHook([&](QDialog &d) {
        opened = d.objectName();
        mainEnabled = Fmain->isEnabled();
        EXPECT_TRUE(qobject_cast<TpishfaForm *>(&d));
        return 0;
    });
    action->trigger();
    installUnexpectedModalGuard();
    EXPECT_EQ(opened, "pishfa");
    EXPECT_FALSE(mainEnabled) << "the main window waits while the form is shown";
    EXPECT_TRUE(Fmain->isEnabled());
}

TEST_F(ProformaTest, ANewSaleProformaByKeys)
{
    Tpishfa c;
    TpishfaForm view(c);
    view.show();
    activate(view);
    EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(view.named("Panel8")->isVisible());
    EXPECT_FALSE(view.named("Panel1")->isVisible());
    // The prints wait, saying so.
    EXPECT_FALSE(view.named(QStringLiteral("BitBtn1"))->isEnabled());
    EXPECT_EQ(view.named(QStringLiteral("BitBtn1"))->toolTip(), WaitingForms::hint());
    expectFitsTheScreen(view);

    // F2: a new pro-forma; the person by code, Enter to the next field.
    QTest::keyClick(view.list(), Qt::Key_F2);
    ASSERT_TRUE(view.named("Panel1")->isVisible());
    EXPECT_FALSE(view.named("Panel8")->isVisible());
    auto *person = qobject_cast<QLineEdit *>(view.named("cod_n"));
    ASSERT_TRUE(person);
    EXPECT_EQ(focused(), person);
    QTest::keyClicks(person, "10");
    QTest::keyClick(person, Qt::Key_Return);
    EXPECT_TRUE(textOf(view.named("n_dar")).contains("رضايي"));
    EXPECT_EQ(textOf(view.named("Label2")), "ثبت نشده");
    // Goods by barcode, twice.
    auto *barcode = qobject_cast<QLineEdit *>(view.named("Barcode"));
    for (int scan = 0; scan < 2; ++scan) {
        barcode->setFocus();
        QTest::keyClicks(barcode, "6260001");
        QTest::keyClick(barcode, Qt::Key_Return);
    }
    EXPECT_EQ(view.lines()->rowCount(), 2) << "one line and the empty row";
    EXPECT_EQ(view.lines()->item(0, 7)->text(), "2");
    EXPECT_EQ(textOf(view.named("Label1")), "1,000");
    // A goods line through the line editor: "+" in the grid, the code typed, F2.
    setModalHook([&](QDialog &d) {
        auto *editor = qobject_cast<Tlist_pishfForm *>(&d);
        EXPECT_TRUE(editor);
        if (!editor)
            return 0;
        editor->show();
        activate(*editor);
        auto *code = qobject_cast<QLineEdit *>(editor->named("cod_k"));
        code->setFocus();
        QTest::keyClicks(code, "7");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(textOf(editor->named("n_k")), "پيچ");
        auto *quantity = qobject_cast<QLineEdit *>(editor->named("meg"));
        quantity->selectAll();
        QTest::keyClicks(quantity, "3");
        EXPECT_TRUE(editor->grab().save(KD_ARTIFACTS "/proforma_line_editor.png"));
        QTest::keyClick(quantity, Qt::Key_F2);
        return d.result();
    });
    view.lines()->setFocus();
    view.lines()->setCurrentCell(1, 1);
    QTest::keyClick(view.lines(), Qt::Key_Plus);
    installUnexpectedModalGuard();
    EXPECT_EQ(view.lines()->rowCount(), 3);
    // Enter in the grid goes on to the next field and opens nothing.
    view.lines()->setFocus();
    QTest::keyClick(view.lines(), Qt::Key_Return);
    EXPECT_NE(focused(), view.lines());
    EXPECT_EQ(textOf(view.named("Label1")), "4,000");
    auto *description = qobject_cast<QLineEdit *>(view.named("sharh"));
    description->setFocus();
    typeLetters(description, "پيشنهاد قيمت");
    QTest::keyClick(description, Qt::Key_Tab);

    // As on a 1366x768 screen, maximised.
    view.resize(1360, 700);
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/proforma_entry.png"));

    // F2 saves and goes back to the list.
    QTest::keyClick(description, Qt::Key_F2);
    ASSERT_TRUE(view.named("Panel8")->isVisible());
    ASSERT_EQ(view.list()->rowCount(), 1);
    EXPECT_EQ(view.list()->item(0, 0)->text(), "1");
    EXPECT_EQ(value("SELECT sharhlp || '|' || mablp::numeric(19,0)::text FROM l_pishf").toString(), "پيشنهاد قيمت|4000");

    // F3 reviews it: the save waits; Esc back, Esc again closes the window.
    QTest::keyClick(view.list(), Qt::Key_F3);
    EXPECT_TRUE(view.named("Panel1")->isVisible());
    EXPECT_FALSE(view.named("BitBtn2")->isEnabled());
    EXPECT_EQ(view.lines()->rowCount(), 3);
    QTest::keyClick(view.lines(), Qt::Key_Escape);
    EXPECT_TRUE(view.named("Panel8")->isVisible());
    // The purchase tab lists the purchase pro-formas.
    view.kinds()->setCurrentIndex(1);
    EXPECT_EQ(view.list()->rowCount(), 0);
    EXPECT_EQ(c.Ftype, Tpishfa::IsPISH_kh);
    QTest::keyClick(view.list(), Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(ProformaTest, APurchaseExpenseLineByKeys)
{
    expense(20, "کرايه");
    Tpishfa c;
    TpishfaForm view(c);
    view.show();
    activate(view);
    view.kinds()->setCurrentIndex(1);
    QTest::keyClick(view.list(), Qt::Key_F2);
    ASSERT_TRUE(view.named("Panel1")->isVisible());
    EXPECT_EQ(textOf(view.named("Label8")), "پيش فاکتور خريد");
    EXPECT_EQ(textOf(view.named("SpeedButton4")), "هزينه");
    auto *person = qobject_cast<QLineEdit *>(view.named("cod_n"));
    QTest::keyClicks(person, "12");
    QTest::keyClick(person, Qt::Key_Return);

    // The keypad's "-" in the grid opens the expense panel over the entry view.
    view.lines()->setFocus();
    QTest::keyClick(view.lines(), Qt::Key_Minus, Qt::KeypadModifier);
    ASSERT_TRUE(view.named("Panel25")->isVisible());
    EXPECT_FALSE(view.named("Panel21")->isVisible());
    auto *code = qobject_cast<QLineEdit *>(view.named("Edit7"));
    EXPECT_EQ(focused(), code);
    QTest::keyClicks(code, "20");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(textOf(view.named("Label11")), "کرايه");
    auto *description = qobject_cast<QLineEdit *>(view.named("Edit5"));
    description->setFocus();
    typeLetters(description, "کرايه حمل");
    auto *price = qobject_cast<QLineEdit *>(view.named("Edit6"));
    price->setFocus();
    QTest::keyClicks(price, "12000");
    EXPECT_EQ(price->text(), "12,000") << "grouped while typed";
    // Without a quantity the panel says so and keeps the focus on it.
    {
        MessageAnswers answers({1});
        QTest::keyClick(price, Qt::Key_F2);
        EXPECT_EQ(answers.texts(), shownAll({"مقدار هزينه ثبت نشده است"}));
    }
    auto *quantity = qobject_cast<QLineEdit *>(view.named("Edit8"));
    EXPECT_EQ(focused(), quantity);
    QTest::keyClicks(quantity, "2");
    // The panel covers the lines grid; the window still fits the screen.
    expectFitsTheScreen(view);
    view.resize(1360, 700);
    const QRect grid(view.lines()->mapTo(&view, QPoint(0, 0)), view.lines()->size());
    EXPECT_TRUE(view.named("Panel25")->geometry().intersects(grid));
    EXPECT_TRUE(view.named("BitBtn11")->isEnabled()) << "its cancel button";
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/proforma_expense_panel.png"));
    QTest::keyClick(quantity, Qt::Key_F2);
    EXPECT_FALSE(view.named("Panel25")->isVisible());
    EXPECT_EQ(view.lines()->rowCount(), 2);
    EXPECT_TRUE(view.lines()->item(0, 1)->text().contains("کرايه"));
    EXPECT_EQ(textOf(view.named("Label1")), "24,000");
    // Saved, the list shows it under the purchase tab.
    QTest::keyClick(view.lines(), Qt::Key_F2);
    ASSERT_TRUE(view.named("Panel8")->isVisible());
    ASSERT_EQ(view.list()->rowCount(), 1);
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/proforma_list.png"));

    EXPECT_EQ(value("SELECT va::text || '|' || codnlp::text FROM l_pishf").toString(), "1|12");
    EXPECT_EQ(value("SELECT codekala::text || '|' || meg::text FROM pishf").toString(), "-20|2");
}

TEST_F(ProformaTest, TheEntryViewWithEveryOptionalBoxFitsTheScreen)
{
    // Visitors, the percent discount, the line additions and the currency box all shown.
    setSetting(613, "1");
    setSetting(629, "0");
    setSetting(676, "1");
    setSetting(308, "1");
    setFlags({618, 568, 528});
    Tpishfa c;
    TpishfaForm view(c);
    view.show();
    activate(view);
    QTest::keyClick(view.list(), Qt::Key_F2);
    ASSERT_TRUE(view.named("Panel1")->isVisible());
    for (const char *name : {"visitor_pnl", "Vizitor_CHX", "takhfif", "ch_avarez_satri", "arzy"})
        EXPECT_TRUE(view.named(QString::fromLatin1(name))->isVisible()) << name;
    auto *visitor = qobject_cast<QAbstractButton *>(view.named("Vizitor_CHX"));
    ASSERT_TRUE(visitor);
    visitor->click();
    EXPECT_TRUE(view.named("Vizitor_EDT")->isVisible());
    expectFitsTheScreen(view);
    view.resize(1360, 700);
    EXPECT_TRUE(view.grab().save(KD_ARTIFACTS "/proforma_entry_options.png"));
}
