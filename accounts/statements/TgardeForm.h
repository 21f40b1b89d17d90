// The persons' statements list's view: a thin window over Tgarde. The persons grid with its
// footer and chart, the group tree, the second-detail grid and the lower panel's small grids are
// the view's own widgets, filled from the controller; the filters and buttons are a table.
#pragma once

#include "accounts/statements/garde.h"
#include "core/ui/BoundForm.h"

class QChartView;
class QLabel;
class QTabBar;
class QTableWidget;
class QTreeWidget;

class TgardeForm : public TBoundForm<Tgarde> {
    Q_OBJECT
public:
    explicit TgardeForm(Tgarde &controller, QWidget *parent = nullptr);

    void FormShow() override;
    QTableWidget *grid() const { return list_n; }
    QTableWidget *footer() const { return footer_; }
    QTableWidget *detail2Grid() const { return taf2Grid_; }
    QTreeWidget *groupTree() const { return groups_; }
    QTabBar *tabs() const { return tab_; }
    QChartView *chart() const { return chart_; }

protected:
    void done(int result) override;

private:
    // "خروجی Excel": the grid with its national-code column to a workbook.
    void exportGrid();
    void refreshGrid();
    void refreshLower();
    void refreshTree();
    void refreshDetail2();
    void refreshChart();
    QTableWidget *list_n = nullptr, *footer_ = nullptr, *taf2Grid_ = nullptr, *taf2Footer_ = nullptr;
    QTableWidget *phones_ = nullptr, *other_ = nullptr, *credit_ = nullptr;
    QTreeWidget *groups_ = nullptr;
    QTabBar *tab_ = nullptr;
    QChartView *chart_ = nullptr;
    QLabel *lower_ = nullptr;
    bool filling_ = false;
    bool layoutRestored_ = false;
    QString treeFilledFor_{};
};
