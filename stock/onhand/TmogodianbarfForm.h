// The stock-on-hand list's view: a thin window over Tmogodianbarf. Filters and buttons are a
// table of declarations; the group tree, the tab strip and the grid with its footer are the
// view's own widgets, filled from the controller's rows.
#pragma once

#include "core/ui/BoundForm.h"
#include "stock/onhand/mogodianbarf.h"

class QMenu;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class QLabel;

class TmogodianbarfForm : public TBoundForm<Tmogodianbarf> {
    Q_OBJECT
public:
    explicit TmogodianbarfForm(Tmogodianbarf &controller, QWidget *parent = nullptr);

    void FormShow() override;
    QTableWidget *grid() const { return DBGrid3; }
    QTreeWidget *groupTree() const { return dbgrid1; }
    QTabBar *tabs() const { return tab1; }
    QMenu *designMenu() const { return designMenu_; }

    // The grid's columns: field and title ("|" between a title's two lines), by position.
    struct Column {
        const char *field;
        const char *title;
        enum Footer { None, Count, Sum } footer;
    };
    static const QList<Column> &columns();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshGrid();
    void refreshTree();
    QTableWidget *DBGrid3 = nullptr, *footer = nullptr;
    QTreeWidget *dbgrid1 = nullptr;
    QTabBar *tab1 = nullptr;
    QMenu *designMenu_ = nullptr;
    QLabel *nevisande = nullptr, *nasher = nullptr;
    bool layoutRestored_ = false;
    bool treeFilled_ = false;
};
