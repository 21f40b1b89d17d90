// The turnover and trial balance window shown offscreen: what each mode shows, the column set's
// columns and footers, the keys that move between pages, and a picture of each mode.
#include "TurnoverFixture.h"
#include "accounts/turnover/TGOZHESABForm.h"
#include "core/ui/ListGrid.h"
#include "support/WidgetInput.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

using namespace kdtest;
using namespace turnover;

namespace {

// The titles of a grid's shown columns in display order.
QStringList shownTitles(QTableView *grid)
{
    QStringList out;
    QHeaderView *h = grid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return out;
}

}

TEST_F(TurnoverTest, TheWindowShowsEachModeAndMovesByKeys)
{
    fixture();
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    {
        TGOZHESAB w;
        w.isTarazAmayeshi = true;
        TGOZHESABForm view(w);
        view.show();
        activate(view);
        EXPECT_EQ(view.windowTitle(), QStringLiteral("تراز آزمایشی حسابداری"));
        EXPECT_TRUE(view.named(QStringLiteral("pnl_filter_group_hesab"))->isVisible());
        EXPECT_FALSE(view.named(QStringLiteral("statement"))->isVisible());
        EXPECT_TRUE(view.named(QStringLiteral("print"))->isEnabled());
        // Two columns: the period's closing pair alone.
        EXPECT_EQ(shownTitles(view.grid(General)),
                  (QStringList{"رديف", "كد حساب", "شرح حساب", "تا انتهای دوره بدهکار", "تا انتهای دوره بستانکار"}));
        EXPECT_EQ(view.footer(General, QStringLiteral("calcradif")), QString::number(w.rowCount(General)));
        EXPECT_EQ(view.footer(General, QStringLiteral("maneh_bedalldoreh")), view.footer(General, QStringLiteral("maneh_besalldoreh")));
        view.act([&] {
            w.rd_showColumn_tarazAmayeshi = 4;
            w.rd_showColumn_tarazAmayeshiClick();
        });
        EXPECT_EQ(shownTitles(view.grid(General)).size(), 13);
        EXPECT_LE(view.height(), 768);
        EXPECT_LE(view.width(), 1366);
        view.grab().save(QStringLiteral(KD_ARTIFACTS "/trial_balance_ten_columns.png"));
        // The tree in place of the pages, expanded to the subsidiary nodes.
        view.act([&] {
            w.treeShown = true;
            w.treeClick();
        });
        EXPECT_TRUE(view.tree()->isVisible());
        EXPECT_TRUE(view.named(QStringLiteral("print"))->isEnabled());   // the tree prints too
        EXPECT_FALSE(view.pages()->isVisible());
        ASSERT_EQ(view.treeModel()->rowCount(), 3);
        EXPECT_FALSE(view.tree()->isExpanded(view.treeModel()->index(0, 0)));
        EXPECT_FALSE(view.named(QStringLiteral("chTreeTaf"))->isVisible());
        view.act([&] {
            w.chTreeMoeen = true;
            w.treeDepthClick(1);
        });
        EXPECT_TRUE(view.tree()->isExpanded(view.treeModel()->index(0, 0)));
        EXPECT_TRUE(view.named(QStringLiteral("chTreeTaf"))->isVisible());
        EXPECT_EQ(view.treeModel()->columnCount(), 11);
        QCoreApplication::processEvents();   // the layout takes the pages' place for the tree
        view.grab().save(QStringLiteral(KD_ARTIFACTS "/trial_balance_tree.png"));
    }
    TGOZHESAB w;
    TGOZHESABForm view(w);
    view.show();
    activate(view);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("گزارش گردش حساب کدهاي حسابداري"));
    EXPECT_FALSE(view.named(QStringLiteral("pnl_filter_group_hesab"))->isVisible());
    EXPECT_TRUE(shownTitles(view.grid(General)).contains(QStringLiteral("ماهيت")));
    // Enter in the general grid goes to the subsidiary page of that account; Right goes back.
    view.grid(General)->setFocus();
    selectListRow(view.grid(General), 0);
    w.row[General] = 0;
    press(Qt::Key_Return);
    EXPECT_EQ(w.page, Subsidiary);
    EXPECT_EQ(view.pages()->currentIndex(), int(Subsidiary));
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/turnover_subsidiary.png"));
    view.grid(Subsidiary)->setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(w.page, General);
    press(Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}
