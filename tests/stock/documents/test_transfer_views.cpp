// The transfer windows offscreen, driven by keys: a note typed into the editor's grid and saved
// with F2, Esc on a changed note asking to save, the list's keys and its Excel workbook, and what
// a person sees of both (PNG under the artifacts).
#include "TransferFixture.h"
#include "core/ui/ModalHook.h"
#include "core/ui/ScreenFit.h"
#include "stock/documents/TentegalanForm.h"
#include "stock/documents/ThaventegalForm.h"
#include "support/WidgetInput.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class TransferViews : public TransferTest {
protected:
    void fits(QWidget &view)
    {
        const QSize room = ScreenFit::room(&view);
        EXPECT_LE(view.width(), room.width());
        EXPECT_LE(view.height(), room.height());
        EXPECT_EQ(view.layoutDirection(), Qt::RightToLeft);
    }
};

}

TEST_F(TransferViews, ANoteTypedIntoTheGridIsSavedWithF2)
{
    Note c;
    fill(c);
    TentegalanForm view(c);
    view.show();
    activate(view);
    QTableWidget *grid = view.grid();
    EXPECT_TRUE(grid->isColumnHidden(Note::ColMeg2));
    grid->setFocus();
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), int(Note::ColCodekala));
    for (const char *cell : {"1", "5", "1", "2"}) {
        QTest::keyClicks(grid, QString::fromLatin1(cell));
        QTest::keyClick(grid, Qt::Key_Return);
    }
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, Note::ColNamekala)->text(), "کالا 1");
    EXPECT_EQ(grid->item(0, Note::ColLAnbarName)->text(), "انبار شمال");
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), int(Note::ColCodekala));
    fits(view);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/transfer_note.png"));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_TRUE(c.accepted);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(stockRows(c.lblcode.toInt()).size(), 2);
}

TEST_F(TransferViews, EscOnAChangedNoteAsksToSaveAndCancelKeepsTheWindow)
{
    Note c;
    fill(c);
    TentegalanForm view(c);
    view.show();
    activate(view);
    view.grid()->setFocus();
    QTest::keyClicks(view.grid(), "2");
    MessageAnswers cancel({2});
    QTest::keyClick(view.grid(), Qt::Key_Escape);
    EXPECT_EQ(cancel.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟")}));
    EXPECT_EQ(cancel.seen().value(0).buttonSet, 3);
    EXPECT_TRUE(view.isVisible());
    MessageAnswers no({7});
    QTest::keyClick(view.grid(), Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 0);
}

TEST_F(TransferViews, TheListAnswersItsKeysAndWritesItsGridAsAWorkbook)
{
    for (int i = 0; i < 2; ++i) {
        Note n;
        fill(n, QStringLiteral("1402/02/1%1").arg(i), QStringLiteral("حواله %1").arg(i));
        enter(n, 1, 1, 1, 2);
        n.BitBtn2Click();
    }
    Thaventegal c;
    ThaventegalForm view(c);
    view.show();
    activate(view);
    EXPECT_EQ(view.windowTitle(), "حواله انتقالي به انبارها");
    QTableWidget *grid = view.grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->item(1, 2)->text(), "حواله 1");
    // The report and the prints wait for their windows.
    EXPECT_FALSE(view.named("BitBtn1")->isEnabled());
    EXPECT_FALSE(view.named("BitBtn4")->isEnabled());
    fits(view);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/transfer_list.png"));
    // F3 reviews the current note.
    int reviewed = 0;
    c.editorShown = [&](Tentegalan &e) { reviewed = e.lblcode.toInt(); };
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(reviewed, 1);
    // F12 and F11 reach the search boxes; a typed number narrows the list.
    QTest::keyClick(grid, Qt::Key_F12);
    EXPECT_EQ(QApplication::focusWidget(), view.named("Edit1"));
    QTest::keyClicks(view.named("Edit1"), "2");
    EXPECT_EQ(grid->rowCount(), 1);
    QTest::keyClick(view.named("Edit1"), Qt::Key_F11);
    EXPECT_EQ(QApplication::focusWidget(), view.named("ComboBox1"));
    // The Excel button writes the grid as a workbook where the save dialog says.
    QTemporaryDir dir;
    setModalHook([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(dir.filePath("notes"));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(view.named("excel_btn"), Qt::LeftButton);
    clearModalHook();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("notes.xlsx")));
    // F5 deletes the note shown after the question; Esc closes.
    MessageAnswers answers({1});
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 1);
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}
