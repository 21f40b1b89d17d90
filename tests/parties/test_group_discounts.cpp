// A person's discounts per goods group: the groups listed with the stored percents, cells edited
// by keys within 0 to 100, rows at 0 or taken out dropped on saving, the other detail rows and
// persons left alone, and a failed save keeping the stored rows.
#include "PartiesFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "parties/g_kala_discount.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

class GroupDiscountsTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}});
        addPersons({{5, 0, "رضايي"}, {7, 0, "کريمي"}});
        // Group 0, the root, is there already and never listed.
        ASSERT_EQ(rows("SELECT count(*) FROM gkala WHERE code = 0"), 1);
        for (const auto &[code, name] : {std::pair{1, "لوازم"}, {2, "کتاب"}, {3, "نوشت افزار"}})
            ASSERT_TRUE(add(GoodsGroup{.code = code, .name = name}));
        run("INSERT INTO detailtbl (idmaster, tabaghehbandiid, comment, va, darfn, darfm) VALUES "
            "(5, 2, 'قرارداد', 3, 10, 5), (5, 2, '09120000000', 0, NULL, NULL), (7, 1, NULL, 3, 4, 4)");
    }
    static QString stored()
    {
        return value("SELECT string_agg(concat_ws(':', idmaster, va, tabaghehbandiid, comment, darfn, darfm), ',' "
                     "ORDER BY idmaster, va, tabaghehbandiid) FROM detailtbl")
            .toString();
    }
    static QStringList shown(const Tf_g_kala_discount &f)
    {
        QStringList out;
        for (int r = 0; r < f.g_dbg->rowCount(); ++r)
            if (!f.g_dbg->isRowHidden(r))
                out << f.g_dbg->item(r, 0)->text() + ":" + f.g_dbg->item(r, 2)->text() + ":" + f.g_dbg->item(r, 3)->text();
        return out;
    }
    // A cell's edit as the grid's editor ends it.
    static void typeCell(Tf_g_kala_discount &f, int row, int column, const char *text)
    {
        f.g_dbg->item(row, column)->setText(QString::fromLatin1(text));
    }
};

TEST_F(GroupDiscountsTest, PercentsEditedByKeysAreStoredAndZeroRowsDropped)
{
    Tf_g_kala_discount f(5);
    f.show();
    f.FormShow();
    activate(f);
    EXPECT_EQ(shown(f), (QStringList{"1:0:0", "2:10:5", "3:0:0"}));
    EXPECT_EQ(f.countLabel->text(), "3");

    typeCell(f, 0, 2, "12.5");
    typeCell(f, 0, 3, "150");   // refused: the cell shows the stored percent again
    typeCell(f, 1, 2, "0");
    EXPECT_EQ(shown(f), (QStringList{"1:12.5:0", "2:0:5", "3:0:0"}));
    // Left goes on to the next column and from the last to the next row.
    f.g_dbg->setCurrentCell(1, 3);
    QTest::keyClick(f.g_dbg, Qt::Key_Left);
    EXPECT_EQ(f.g_dbg->currentRow(), 2);
    EXPECT_EQ(f.g_dbg->currentColumn(), 0);
    QTest::keyClick(f.g_dbg, Qt::Key_Right);
    EXPECT_EQ(f.g_dbg->currentColumn(), 0);
    typeCell(f, 2, 3, "7");
    // The row taken out goes, as a row at 0 does.
    f.g_dbg->setCurrentCell(2, 1);
    QTest::keyClick(f.g_dbg, Qt::Key_Delete, Qt::ControlModifier);
    typePersian(f.nameFilter, "کت");
    EXPECT_EQ(shown(f), QStringList{"2:0:5"});
    EXPECT_EQ(f.countLabel->text(), "1");
    f.grab().save(QStringLiteral(KD_ARTIFACTS "/group_discounts.png"));

    QTest::keyClick(f.g_dbg, Qt::Key_F2);
    EXPECT_FALSE(f.isVisible());
    // Person 5's phone row and person 7's discounts as they were; the comment stays with its group.
    EXPECT_EQ(stored(), "5:0:2:09120000000,5:3:1:12.5:0,5:3:2:قرارداد:0:5,7:3:1:4:4");

    // The next person sees his own percents.
    Tf_g_kala_discount seven(7);
    seven.FormShow();
    EXPECT_EQ(shown(seven), (QStringList{"1:4:4", "2:0:0", "3:0:0"}));
}

TEST_F(GroupDiscountsTest, AFailedSaveKeepsTheStoredRows)
{
    const QString before = stored();
    run("CREATE FUNCTION refuse_discount() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$");
    run("CREATE TRIGGER refuse BEFORE INSERT ON detailtbl FOR EACH ROW EXECUTE FUNCTION refuse_discount()");
    Tf_g_kala_discount f(5);
    f.show();
    f.FormShow();
    activate(f);
    typeCell(f, 0, 2, "3");
    {
        MessageAnswers answers({1});
        QTest::keyClick(f.g_dbg, Qt::Key_F2);
        ASSERT_EQ(answers.seen().size(), 1);
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(stored(), before);
}
