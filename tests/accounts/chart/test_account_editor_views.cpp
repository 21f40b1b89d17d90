// The chart window and its account editors as a person meets them: a window that keeps its size
// and fits the screen, and accounts added, changed and removed by keys, each editor pictured.
#include "EditorsFixture.h"
#include "accounts/chart/Frm_AddGrohHesabha.h"
#include "accounts/chart/Frm_SabtHesabhayKol.h"
#include "accounts/chart/Frm_SabtMoein.h"
#include "core/ui/ModalHook.h"
#include "core/ui/QExEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the real forms by keyboard alone and checks both what they show and what reaches the
// database. Each window has to be activated before keys are pressed, since the keys follow the
// application's focus and not a named widget.
class EditorViews : public EditorsTest {
protected:
    static void activate(QWidget &w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        // Focus is only reported inside the active window, so it is set here without waiting for
        // the window manager.
        QApplication::setActiveWindow(&w);
    }
    // Keys go where a person's would: to the widget that has the focus.
    static QWidget *focused()
    {
        QWidget *w = QApplication::focusWidget();
        if (!w)
            ADD_FAILURE() << "no widget has the focus";
        return w;
    }
    static void press(int key)
    {
        if (QWidget *w = focused())
            QTest::keyClick(w, Qt::Key(key));
    }
    static void type(const QString &text)
    {
        // The focus is looked up again for each character, because a keystroke may move it. The
        // character travels as text with no key code, which lets Persian letters through whatever
        // the keyboard layout.
        for (const QChar ch : text)
            if (QWidget *w = focused())
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    // Deferred deletions wait for an event loop, so they are forced here. Pointers to closed
    // editors must not be used afterwards.
    static void freeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static QString cell(const TtarForm &view, Ttar::List list, int row, int column)
    {
        // A cell without an item, or a row of -1, reads as an empty string.
        const QTableWidgetItem *item = view.lists[list].grid->item(row, column);
        return item ? item->text() : QString();
    }
};

}

TEST_F(EditorViews, TheChartWindowKeepsItsSizeAndFitsTheScreen)
{
    for (bool details : {true, false}) {
        SCOPED_TRACE(details);
        // The form works on this object, so it is declared first and destroyed last.
        Ttar t;
        if (!details)
            t.hideDetails();
        TtarForm view(t);
        view.resize(1366, 740);
        activate(view);
        // The size is taken once the window is exposed, so the comparison is with what the screen
        // granted and not with the size asked for.
        const QSize shown = view.size();
        // Whatever the layout does over a while, the window keeps the size it was given.
        for (int round = 0; round < 20; ++round)
            QTest::qWait(10);
        EXPECT_EQ(view.size(), shown);
        // A layout whose minimum exceeds 1366 by 768 would force the window past a screen of that
        // size, whatever size it was given.
        EXPECT_LE(view.minimumSizeHint().width(), 1366);
        EXPECT_LE(view.minimumSizeHint().height(), 768);
        EXPECT_LE(view.minimumSize().width(), 1366);
        // The lists share the width.
        const int general = view.lists[Ttar::General].panel->width();
        EXPECT_GT(general, 200);
        // Two pixels are allowed for rounding when the width is divided.
        EXPECT_LE(std::abs(view.lists[Ttar::Subsidiary].panel->width() - general), 2);
        grab(view, details ? "chart-window-fits" : "chart-window-fits-subsidiary-picker");
    }
}

TEST_F(EditorViews, AccountsAddedChangedAndRemovedByKeys)
{
    Ttar t;
    TtarForm view(t);
    view.resize(1366, 740);
    activate(view);
    // The first group ("دارايي هاي جاري"), then the general list.
    view.lists[Ttar::Groups].grid->setFocus();
    press(Qt::Key_Down);
    ASSERT_EQ(t.current(Ttar::Groups)->value("code_ghesab").toInt(), 1);
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), view.lists[Ttar::General].grid);

    // F3: a new general account, modally, its number proposed and focused.
    int shownModally = 0;
    // The hook stands in for the modal loop: its steps run inside the F3 press below, and the
    // value it returns is the dialog's result. It has to be set before the key is pressed.
    setModalHook([&](QDialog &d) {
        ++shownModally;
        auto &e = dynamic_cast<TFrm_SabtHesabhayKolForm &>(d);
        activate(e);
        EXPECT_EQ(e.windowTitle(), "ثبت حسابهاي كل");
        EXPECT_EQ(e.GKol_lcb->currentText(), "دارايي هاي جاري");
        EXPECT_EQ(QApplication::focusWidget(), e.Edit1);
        EXPECT_EQ(e.Edit1->text(), "1");
        EXPECT_FALSE(e.Panel9->isVisible());   // the seeded group has no line
        // Backspace clears the proposed 1; of the four characters typed next the x is dropped,
        // leaving 101.
        press(Qt::Key_Backspace);
        type("10x1");                           // digits only
        EXPECT_EQ(e.Edit1->text(), "101");
        press(Qt::Key_Down);
        type("صندوق");
        grab(e, "general-account-editor");
        // Answers the success message with its first button; without it the save would wait for a
        // person.
        MessageAnswers answers({1});
        press(Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("ثبت اطلاعات با موفقيت انجام شد")});
        return e.result();
    });
    press(Qt::Key_F3);
    // The hook refers to locals of this test, so it is removed once the editor has closed.
    clearModalHook();
    EXPECT_EQ(shownModally, 1);
    EXPECT_EQ(value("SELECT name || ':' || cod FROM ko WHERE gko = ?", {group(1)}).toString(), "صندوق:101");
    EXPECT_EQ(cell(view, Ttar::General, t.currentRow(Ttar::General), 0), "101");
    // A closed editor still awaiting deletion could be found by the child search below in place of
    // the new one.
    freeClosed();

    // F4: the change editor beside the window, without blocking it.
    activate(view);
    view.lists[Ttar::General].grid->setFocus();
    press(Qt::Key_F4);
    auto *change = view.findChild<TFrm_SabtHesabhayKolForm *>();
    ASSERT_TRUE(change);
    activate(*change);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(change->Edit2->text(), "صندوق");
    press(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), change->Edit2);
    // End puts the caret after the existing name and drops any selection, so the typed word is
    // appended instead of replacing it.
    press(Qt::Key_End);
    type(" اصلي");
    grab(*change, "general-account-editor-change");
    {
        MessageAnswers answers({1});
        press(Qt::Key_F2);
    }
    // The change editor is a child of the window until it is really deleted, so the check that it
    // is gone needs this first.
    freeClosed();
    EXPECT_FALSE(view.findChild<TFrm_SabtHesabhayKolForm *>());
    EXPECT_EQ(value("SELECT name FROM ko WHERE cod = 101").toString(), "صندوق اصلي");
    EXPECT_EQ(cell(view, Ttar::General, t.currentRow(Ttar::General), 1), "صندوق اصلي");

    // Left to the subsidiary list; F3 there, then Esc leaves a second editor unsaved.
    activate(view);
    view.lists[Ttar::General].grid->setFocus();
    press(Qt::Key_Left);
    ASSERT_EQ(QApplication::focusWidget(), view.lists[Ttar::Subsidiary].grid);
    setModalHook([&](QDialog &d) {
        // Casting to a reference throws if another kind of editor was opened, so a wrong command
        // cannot pass unnoticed.
        auto &e = dynamic_cast<TFrm_SabtMoeinForm &>(d);
        activate(e);
        EXPECT_EQ(e.windowTitle(), "ثبت حسابهاي معين");
        EXPECT_EQ(e.Kol_lcb->currentText(), "صندوق اصلي");
        EXPECT_EQ(QApplication::focusWidget(), e.Edit4);
        EXPECT_EQ(e.Edit4->text(), "1");
        // Return keeps the proposed number 1 and moves on to the name, which is why the stored row
        // reads 1 followed by the name.
        press(Qt::Key_Return);
        type("صندوق مرکزي");
        grab(e, "subsidiary-account-editor");
        MessageAnswers answers({1});
        press(Qt::Key_F2);
        return e.result();
    });
    press(Qt::Key_F3);
    freeClosed();
    activate(view);
    view.lists[Ttar::Subsidiary].grid->setFocus();
    setModalHook([&](QDialog &d) {
        auto &e = dynamic_cast<TFrm_SabtMoeinForm &>(d);
        activate(e);
        // The typed 7 makes the editor differ from its opening state, so Esc has something to
        // discard.
        type("7");
        press(Qt::Key_Escape);
        return e.result();
    });
    press(Qt::Key_F3);
    clearModalHook();
    freeClosed();
    // Joining all rows also proves the abandoned editor stored none: a second account would add a
    // comma and another entry.
    EXPECT_EQ(value("SELECT string_agg(como || sharh, ',') FROM moe").toString(), "1صندوق مرکزي");
    EXPECT_EQ(cell(view, Ttar::Subsidiary, 0, 1), "صندوق مرکزي");

    // F5 removes it after the question.
    activate(view);
    view.lists[Ttar::Subsidiary].grid->setFocus();
    {
        // Answer 1 confirms the removal.
        MessageAnswers answers({1});
        press(Qt::Key_F5);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از حذف كردن حساب معين جاري مطمئن هستيد ؟")});
    }
    EXPECT_EQ(value("SELECT count(*) FROM moe").toInt(), 0);
    EXPECT_EQ(view.lists[Ttar::Subsidiary].grid->rowCount(), 0);
}

TEST_F(EditorViews, AnAccountGroupByKeys)
{
    TFrm_AddGrohHesabha c;
    TFrm_AddGrohHesabhaForm view(c);
    activate(view);
    EXPECT_EQ(view.windowTitle(), "ثبت گروه حسابها");
    EXPECT_EQ(QApplication::focusWidget(), view.Ecode_Ghesab);
    // The group table is not among those the fixture empties, so the seeded groups are still there
    // and the number proposed is 10, not 1.
    EXPECT_EQ(view.Ecode_Ghesab->text(), "10");
    EXPECT_EQ(view.type_cmb->currentText(), "دارايي هاي جاري");
    press(Qt::Key_Return);
    type("سود ويژه");
    // Enter in the name: the ticked class; the arrow keys tick the next, which offers its lines.
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), view.classes->button(TFrm_AddGrohHesabha::BalanceSheet));
    press(Qt::Key_Left);
    ASSERT_EQ(view.classes->checkedId(), TFrm_AddGrohHesabha::ProfitAndLoss);
    // Changing the class refills the list with its six lines and leaves none chosen, so a line of
    // the former class cannot linger.
    EXPECT_EQ(view.type_cmb->count(), 6);
    EXPECT_EQ(view.type_cmb->currentIndex(), -1);
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), view.type_cmb);
    // From no choice, the first press reaches index 0 and the second index 1.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(view.type_cmb->currentText(), "بهاي تمام شده کالاي فروش رفته و خدمات ارائه شده");
    grab(view, "account-group-editor");
    // Starts at -1, which is neither accepted nor rejected, so an editor that never finishes fails
    // the check.
    int result = -1;
    QObject::connect(&c, &TChartEditor::finished, [&](int r) { result = r; });
    {
        MessageAnswers answers({1});
        press(Qt::Key_F2);
    }
    EXPECT_EQ(result, QDialog::Accepted);
    // The line chosen at index 1 is stored as type 7: the type is the line's own code, not its
    // position in the list.
    EXPECT_EQ(value("SELECT nam_ghesab || ':' || va_ghesab || ':' || type FROM g_hesab WHERE code_ghesab = 10").toString(),
              "سود ويژه:1:7");
}
