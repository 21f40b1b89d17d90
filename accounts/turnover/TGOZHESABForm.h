// The account turnover and trial balance window over TGOZHESAB: the filter strip, the four level
// pages with their searches, tabs, links and grids, and the trial balance's account groups and
// column sets.
#pragma once

#include "accounts/turnover/GOZHESAB.h"
#include "core/ui/BoundForm.h"
#include "core/ui/GridSort.h"

#include <array>

class QTabWidget;
class QTabBar;
class QTableView;
class QLineEdit;
class QTableWidget;
class QTreeView;
class QStandardItemModel;

class TGOZHESABForm : public TBoundForm<TGOZHESAB> {
    Q_OBJECT
public:
    explicit TGOZHESABForm(TGOZHESAB &c, QWidget *parent = nullptr);

    QTabWidget *pages() const { return pages_; }
    QTableView *grid(turnover::Level level) const { return grids_[level]; }
    QTreeView *tree() const { return GardeshTreeView; }
    QStandardItemModel *treeModel() const { return treeModel_; }
    // The footer's texts under a level grid's visible columns (the count under "رديف").
    QString footer(turnover::Level level, const QString &column) const;
    // The grid row a level's row shows on (the grid may be sorted), and the chosen rows as rows of
    // the level.
    int shownRow(turnover::Level level, int row) const;
    QList<int> chosenRows(turnover::Level level) const;
    // "خروجي اکسل" with the tree shown: the tree in its order to a workbook.
    void exportTree();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makePage(turnover::Level level);
    QWidget *makeGroups();
    void showColumns(turnover::Level level);
    void showGroups();
    void showFooter(turnover::Level level);
    QTabWidget *pages_ = nullptr;
    std::array<QTableView *, 4> grids_{};
    std::array<turnover::NumberSort *, 4> sorts_{};
    std::array<TGridSort, 4> gridSorts_{TGridSort(), TGridSort(), TGridSort(), TGridSort()};
    bool layoutApplied_ = false;
    std::array<QTabBar *, 4> tabs_{};
    std::array<QLineEdit *, 4> searches_{};
    std::array<QTableWidget *, 4> footers_{};
    QTableView *groups_ = nullptr;
    void showTree();
    QTreeView *GardeshTreeView = nullptr;
    QStandardItemModel *treeModel_ = nullptr;
    int treeBuilt_ = -1;   // the row count the model was last built from
};
