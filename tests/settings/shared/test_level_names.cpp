// The price-level names: the list read and a chosen name written unseen, and the window opened by
// the settings form's button, its chosen names typed by keys (the base names and numbers stay as
// they are), Esc ending an edit before it closes the window.
#include "core/db/Connections.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "core/ui/WaitingForms.h"
#include "settings/options/SettingActions.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/shared/LevelNames.h"
#include "settings/shared/LevelNamesForm.h"
#include "support/CompanyFixture.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

using namespace kdtest;

namespace {

// Letters typed one by one into what has the focus: the first opens a cell's editor, which takes
// the others.
void typeInCell(const QString &text)
{
    for (const QChar ch : text)
        typeLetters(QApplication::focusWidget(), QString(ch));
}

class LevelNames : public CompanyTest {
protected:
    void TearDown() override
    {
        clearModalHook();
        CompanyTest::TearDown();
    }
    static QStringList chosen()
    {
        QComboBox box;
        FillLevelNames(&box);
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }
};

}

TEST_F(LevelNames, TheFiveLevelsAreReadAndAChosenNameIsWrittenAsTyped)
{
    TfrmLevelNames f;
    f.FormShow();
    ASSERT_EQ(f.rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f.rows[i].id, i + 1);
        EXPECT_EQ(f.rows[i].baseName, QStringLiteral("قیمت سطح %1").arg(i + 1));
    }
    EXPECT_TRUE(f.post(2, QStringLiteral("عمده")));
    EXPECT_TRUE(f.post(4, QString())) << "an empty name is accepted";
    EXPECT_FALSE(f.post(5, QStringLiteral("x"))) << "no row is added";
    EXPECT_EQ(LevelName(3), "عمده");
    EXPECT_EQ(LevelName(9), "قیمت سطح 1") << "a level outside 1 to 5 reads as the first";
    EXPECT_EQ(chosen(), (QStringList{"قیمت سطح 1", "قیمت سطح 2", "عمده", "قیمت سطح 4", ""}));
    TfrmLevelNames again;
    again.FormShow();
    EXPECT_EQ(again.rows[2].baseName, "قیمت سطح 3") << "the base name stays";
    EXPECT_EQ(again.rows[2].chosenName, "عمده");
}

TEST_F(LevelNames, TheSettingsButtonOpensTheWindowWhoseChosenNamesAreTypedByKeys)
{
    bool shown = false;
    setModalHook([&](QDialog &d) {
        auto *view = qobject_cast<TfrmLevelNamesForm *>(&d);
        EXPECT_TRUE(view);
        if (!view)
            return 0;
        shown = true;
        view->show();
        activate(*view);
        auto *grid = view->findChild<QTableWidget *>(QStringLiteral("DBGridEh1"));
        EXPECT_TRUE(grid);
        if (!grid)
            return 0;
        EXPECT_EQ(grid->rowCount(), 5);
        EXPECT_EQ(focused(), grid);
        // The chosen name of the second level, typed and ended with Enter: written at once.
        grid->setCurrentCell(1, 2);
        typeInCell(QStringLiteral("همکار"));
        press(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(LevelName(2), "همکار");
        // The number and the base name take no typing.
        grid->setCurrentCell(1, 1);
        typeLetters(QApplication::focusWidget(), QStringLiteral("x"));
        QApplication::processEvents();
        EXPECT_EQ(focused(), grid) << "no editor opens on the base name";
        EXPECT_EQ(grid->item(1, 1)->text(), "قیمت سطح 2");
        EXPECT_TRUE(view->grab().save(QStringLiteral(KD_ARTIFACTS "/level_names.png")));
        // Esc in an edit drops the edit and keeps the window; Esc again closes it.
        grid->setCurrentCell(3, 2);
        typeInCell(QStringLiteral("نامعلوم"));
        press(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(LevelName(4), "قیمت سطح 4");
        press(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(view->isVisible());
        return view->result();
    });
    TSoftWareSetting_FRM f;
    EXPECT_TRUE(SettingActions::levelNames(f));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(f.closed) << "the settings form stays open";
}
