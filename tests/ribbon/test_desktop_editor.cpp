// The desktop page editor, moving and re-fitting desktop buttons, against real PostgreSQL.
#include "RibbonFixture.h"

#include "core/db/CurrentUser.h"
#include "core/DesktopEditor.h"
#include "core/DesktopPages.h"
#include "core/db/Globals.h"
#include "core/ui/Ribbon.h"
#include "support/MessageAnswers.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace kdtest;

namespace {

// Gives user 1's stored pages as one text, caption and default mark joined by a colon, in
// page_index order: "A:0,B:1" means two pages with B as the default. One comparison therefore
// checks captions, order and default mark together.
QString pages()
{
    return scalar("SELECT string_agg(page_caption || ':' || is_def, ',' ORDER BY page_index) FROM desktop_page "
                  "WHERE srl_user = 1").toString();
}

// Counts user 1's button rows. The condition is pasted into the SQL as it stands, so a text value
// in it must bring its own quotes.
int buttons(const QString &where = QStringLiteral("true"))
{
    return scalar("SELECT count(*) FROM desktop_btn WHERE srl_user = 1 AND " + where).toInt();
}

// Every test here starts with the editor already open on the user's pages. A test that works on
// the desktop itself has to close the editor first.
class DesktopEditorTest : public RibbonTest {
protected:
    void SetUp() override
    {
        RibbonTest::SetUp();
        session().SoftwareType = 0;
        session().InstallationMode = 1;
        // A laid-out window of a common size: the grid holds the sixteen default buttons.
        Fmain->resize(1280, 800);
        Fmain->show();
        // Delivers the pending resize and layout events, so relogin() meets a panel of its real
        // size. The number of grid rows follows from the panel's height.
        QApplication::processEvents();
        relogin();
        editor = Fmain->DeskEditor;
        editor->cxButton17Click();
        ASSERT_TRUE(editor->isOpen());
    }
    // Goes through the same handler as the button, so a title that is already listed, or a page
    // beyond the ninth, leaves the list as it was.
    void add(const QString &title)
    {
        editor->Edt_Desk_Name->setText(title);
        editor->Btn_Add_DeskClick();
    }
    void select(int row)
    {
        // Moving the current row is not a click, so the click handler is called by hand. It is
        // what copies the row's title into the edit.
        editor->LB_Desk->setCurrentRow(row);
        editor->LB_DeskClick();
    }
    TDesktopEditor *editor = nullptr;
};

}

TEST_F(DesktopEditorTest, EditsAreStoredInOrderWithTheDefaultPage)
{
    // The caption is spelt with the Arabic yeh (U+064A), while the duplicate-name message below
    // uses the Persian yeh (U+06CC). QString compares code points, so the two spellings must not
    // be unified here.
    EXPECT_EQ(pages(), "ميزکار:1");
    EXPECT_FALSE(Fmain->Main_Page->isEnabled());
    EXPECT_FALSE(Fmain->Tool_Main_Menu->isEnabled());
    add("  فروش  ");
    add("انبار");
    {
        MessageAnswers answers({1});
        add("انبار");
        EXPECT_EQ(answers.texts(), QStringList({"میزکار با این نام موجود است"}));
    }
    // The first page plus two added ones: the repeated title brought a message and no row.
    ASSERT_EQ(editor->LB_Desk->count(), 3);
    // The list shows the title without its outer spaces, although the stored caption checked after
    // the save still has them.
    EXPECT_EQ(editor->LB_Desk->item(1)->text(), "فروش");
    select(2);
    EXPECT_EQ(editor->Edt_Desk_Name->text(), "انبار");
    editor->Edt_Desk_Name->setText("انبار مرکزی");
    editor->Btn_Edit_DeskClick();
    // Moves the renamed page from row 2 to row 1, and the selection moves with it. The order is
    // now the first page, the renamed one, then the one with the spaces.
    editor->Btn_Up_DeskClick();
    EXPECT_EQ(editor->LB_Desk->currentRow(), 1);
    // The check mark is the default mark and only one row holds it: ticking row 1 clears row 0 at
    // once, before any save.
    editor->LB_Desk->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(editor->LB_Desk->item(0)->checkState(), Qt::Unchecked);
    // The default page cannot be deleted; another one can.
    select(1);
    editor->Btn_Del_DeskClick();
    EXPECT_EQ(editor->LB_Desk->count(), 3);
    EXPECT_TRUE(editor->Btn_Save_DeskClick());
    EXPECT_FALSE(editor->isOpen());
    EXPECT_TRUE(Fmain->Main_Page->isEnabled());
    // Shows all the edits at once: the new order, the changed title and the default mark moved to
    // the second page.
    EXPECT_EQ(pages(), "ميزکار:0,انبار مرکزی:1,  فروش  :0");
    ASSERT_EQ(Fmain->Main_Page->count(), 3);
    EXPECT_EQ(Fmain->Main_Page->tabText(1), "انبار مرکزی");
    // The tab in front after the save is the default page, index 1, not the first tab.
    EXPECT_EQ(Fmain->Main_Page->currentIndex(), 1);
    // The sixteen default buttons stay on the first page.
    EXPECT_EQ(buttons(), 16);
    EXPECT_EQ(Fmain->Main_Page->widget(0)->findChildren<QToolButton *>().size(), 16);

    // A deleted page's buttons are gone after the save, even when a new page takes its name.
    Fmain->Desktop->rememberRibbonButton(Fmain->actionByName("daftar_kol"), 67);
    // Page numbers count from one here while list rows count from zero, so page 3 is the row
    // selected as 2 below.
    Fmain->Desktop->AddDesktopClick(3);
    ASSERT_EQ(buttons("action_name = 'daftar_kol'"), 1);
    editor->cxButton17Click();
    // Deleting and adding happen in one editing session, so the save meets a different page in the
    // same third place and must not hand it the old button.
    select(2);
    editor->Btn_Del_DeskClick();
    add("تازه");
    EXPECT_TRUE(editor->Btn_Save_DeskClick());
    EXPECT_EQ(pages(), "ميزکار:0,انبار مرکزی:1,تازه:0");
    EXPECT_EQ(buttons("action_name = 'daftar_kol'"), 0);

    // Cancel, and Esc in the title edit, discard the edits.
    editor->cxButton17Click();
    add("رها");
    editor->Btn_Cancel_DeskClick();
    EXPECT_FALSE(editor->isOpen());
    // The list itself is back to the three stored pages, so a later opening does not bring the
    // discarded title back.
    EXPECT_EQ(editor->LB_Desk->count(), 3);
    editor->cxButton17Click();
    add("رها");
    QTest::keyClick(editor->Edt_Desk_Name, Qt::Key_Escape);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(pages(), "ميزکار:0,انبار مرکزی:1,تازه:0");
}

TEST_F(DesktopEditorTest, NinePagesAtMostAndTheLastPageStays)
{
    // The only page is also the default one, so its deletion is refused and the count stays at
    // one.
    select(0);
    editor->Btn_Del_DeskClick();
    EXPECT_EQ(editor->LB_Desk->count(), 1);
    // Nine titles are offered on top of the existing page, which would make ten. The last one is
    // refused and nine remain.
    for (int i = 2; i <= 10; ++i)
        add(QStringLiteral("صفحه %1").arg(i));
    EXPECT_EQ(editor->LB_Desk->count(), 9);
    EXPECT_TRUE(editor->Btn_Save_DeskClick());
    EXPECT_EQ(scalar("SELECT count(*) FROM desktop_page WHERE srl_user = 1").toInt(), 9);
    // Cells are matched to their page by the scrollbox name, so two pages sharing one would mix
    // their buttons.
    EXPECT_EQ(scalar("SELECT count(DISTINCT scrollbox_name) FROM desktop_page WHERE srl_user = 1").toInt(), 9);
}

TEST_F(DesktopEditorTest, AFailingRewriteKeepsThePreviousRows)
{
    // NOT VALID leaves the rows already stored unchecked but applies to every new insert, so the
    // constraint can be added at any time and only the rewrite fails.
    execSql("ALTER TABLE desktop_page ADD CONSTRAINT no_bad CHECK (page_caption <> 'bad') NOT VALID");
    add("خوب");
    add("bad");
    // The good page comes before the bad one, so the old rows can survive only if the whole
    // rewrite is undone. The editor stays open with the user's edits.
    EXPECT_FALSE(editor->Btn_Save_DeskClick());
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(pages(), "ميزکار:1");
    EXPECT_EQ(buttons(), 16);
    execSql("ALTER TABLE desktop_page DROP CONSTRAINT no_bad");

    // The defaults fail the same way: the pages and buttons stay.
    execSql("ALTER TABLE desktop_btn ADD CONSTRAINT no_ledger CHECK (action_name <> 'havale_hesabdari') NOT VALID");
    {
        MessageAnswers answers({1});
        // Answer 1 confirms the question, so the replacement really starts and fails on the
        // refused button. A half-done one would show as fewer than sixteen rows.
        editor->Btn_Load_DefClick();
    }
    EXPECT_EQ(pages(), "ميزکار:1");
    EXPECT_EQ(buttons(), 16);
}

TEST_F(DesktopEditorTest, DefaultsReplaceTheUsersPagesAndButtons)
{
    add("دوم");
    ASSERT_TRUE(editor->Btn_Save_DeskClick());
    Fmain->Desktop->rememberRibbonButton(Fmain->actionByName("daftar_kol"), 67);
    Fmain->Desktop->AddDesktopClick(2);
    // Sixteen default buttons plus the one just put on page 2.
    ASSERT_EQ(buttons(), 17);
    editor->cxButton17Click();
    {
        MessageAnswers answers({2});   // "خير"
        editor->Btn_Load_DefClick();
        EXPECT_EQ(answers.texts(), QStringList({"آيا از بارگذاري تنظيمات پيشفرض اطمينان داريد؟"}));
    }
    // Answering no also closes the editor, which is why it is opened again for the second try.
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(buttons(), 17);
    editor->cxButton17Click();
    {
        MessageAnswers answers({1});
        editor->Btn_Load_DefClick();
    }
    EXPECT_EQ(pages(), "ميزکار:1");
    EXPECT_EQ(buttons(), 16);
    EXPECT_EQ(buttons("action_name = 'daftar_kol'"), 0);
    // The tabs and buttons on screen are rebuilt as well, not only the table rows.
    EXPECT_EQ(Fmain->Main_Page->count(), 1);
    EXPECT_EQ(Fmain->Main_Page->widget(0)->findChildren<QToolButton *>().size(), 16);
}

TEST_F(DesktopEditorTest, ScreenshotOfTheEditor)
{
    add("فروشگاه مرکزی");
    QApplication::processEvents();
    EXPECT_EQ(editor->layoutDirection(), Qt::RightToLeft);
    // KD_ARTIFACTS has to be a quoted literal, because the compiler joins it to the file name.
    EXPECT_TRUE(Fmain->grab().save(QStringLiteral(KD_ARTIFACTS "/desktop_editor.png")));
}

TEST_F(DesktopEditorTest, CtrlDragMovesAButtonAndAResizeRefitsTheGrid)
{
    // The open editor keeps Main_Page disabled, so it is closed before the desktop is used.
    editor->Btn_Cancel_DeskClick();
    TDesktopPages *desk = Fmain->Desktop;
    QWidget *panel = desk->panel(1);
    ASSERT_TRUE(panel);
    auto *sales = Fmain->Main_Page->findChild<QToolButton *>("cxbtn_1_foroosh_kala");
    ASSERT_TRUE(sales);
    // Columns count from the right edge in steps of 110 pixels: column c begins at W - 110 * c.
    // The point W - 50, 160 thus lies in column 1 and, between 110 and 220, in row 2.
    const int W = panel->width();
    // Onto an occupied cell (column 1, row 2) nothing moves; a free cell takes it.
    EXPECT_FALSE(desk->Panel4DragDrop(panel, sales, QPoint(W - 50, 160)));
    int freeColumn = 0, freeRow = 0;
    // Takes the first free cell of page 1. Zero means none was found yet, so the check after the
    // loop also fails on a full grid.
    for (const TBtn_Desk &c : desk->DeskButtons)
        if (c.isfull == 0 && c.page_name == desk->DeskPages[1].scroll_name && !freeColumn) {
            freeColumn = c.x;
            freeRow = c.y;
        }
    ASSERT_GT(freeColumn, 1);
    // The point lies 30 pixels right of and 40 below the cell's corner. With W = 1200, column 3
    // and row 2 it is (900, 150), and the button must snap to x = 870.
    EXPECT_TRUE(desk->Panel4DragDrop(panel, sales, QPoint(W - 110 * freeColumn + 30, 110 * freeRow - 70)));
    EXPECT_EQ(sales->x(), W - 110 * freeColumn);
    EXPECT_EQ(desk->DeskChanged, 1);
    desk->Saving_Btn(CurrentUserCode);
    EXPECT_EQ(scalar("SELECT x || ',' || y FROM desktop_btn WHERE action_name = 'foroosh_kala'").toString(),
              QStringLiteral("%1,%2").arg(freeColumn).arg(freeRow));
    EXPECT_EQ(buttons(), 16);

    // Shrinking the window moves the lower buttons into free cells of the smaller grid.
    desk->DeskChanged = 0;
    // The change mark was cleared just before, so a mark seen after the resize comes from the
    // refit and not from the drag.
    const int rowsBefore = desk->rows();
    Fmain->resize(1280, 560);
    QApplication::processEvents();
    // Whole cells only: a height of 459 gives 4 rows, and the 19 pixels left over hold no button.
    const int rowsNow = panel->height() / 110;
    ASSERT_LT(rowsNow, rowsBefore);
    EXPECT_EQ(desk->rows(), rowsNow);
    EXPECT_EQ(desk->DeskChanged, 1);
    const auto placed = panel->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
    // Buttons beyond the grid's capacity get no place, so the expected number is the smaller of
    // sixteen and rows times columns.
    EXPECT_EQ(placed.size(), qMin(16, rowsNow * desk->columns()));
    for (QToolButton *b : placed)
        EXPECT_LE(b->property("cellY").toInt(), rowsNow) << b->objectName().toStdString();
    desk->Saving_Btn(CurrentUserCode);
    EXPECT_EQ(buttons(QStringLiteral("y <= %1").arg(rowsNow)), int(placed.size()));
    // Together with the line above: no saved row lies below the grid, and a button that found no
    // cell has no row either.
    EXPECT_EQ(buttons(), int(placed.size()));
}
