// The pro-forma's view: a thin window over Tpishfa. The list of the kind's pro-formas and the
// entry view share it (one covers the other); the grids are the view's own widgets, whose keys
// go to the controller's steps.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/proforma/pishfa.h"

class QTabBar;
class QTableWidget;

class TpishfaForm : public TBoundForm<Tpishfa> {
    Q_OBJECT
public:
    explicit TpishfaForm(Tpishfa &controller, QWidget *parent = nullptr);
    QTableWidget *list() const { return DBGrid1; }
    QTableWidget *lines() const { return List_DBG; }
    QTabBar *kinds() const { return TabControl1; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshList();
    void refreshListLines();
    void refreshLines();
    bool linesKey(QKeyEvent *event);
    // The income and expense panels float over the lines grid, centred on it.
    void placeLinePanels();
    QList<QWidget *> linePanels_;
    QTableWidget *DBGrid1 = nullptr;
    QTableWidget *List_DBG = nullptr;
    QTabBar *TabControl1 = nullptr;
    QTabBar *FactID_Tab = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QList<int> lineIds_;
    bool filling_ = false;
};
