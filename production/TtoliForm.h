// The production runs' view: a thin window over Ttoli. The list with its filters, the editor with
// its material and wage grids, and the row panel are one table; the grids' material and wage cells
// reach the controller as typed. It opens maximised when the main window is.
#pragma once

#include "core/ui/BoundForm.h"
#include "production/toli.h"

class QMenu;
class QTableView;
class QTableWidget;

class TtoliForm : public TBoundForm<Ttoli> {
    Q_OBJECT
public:
    explicit TtoliForm(Ttoli &controller, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillEditorGrids();
    void sizeListColumns();
    void whenEnabled(int key, const char *button, void (Ttoli::*step)());
    QTableView *grid = nullptr;
    QTableWidget *materialsGrid = nullptr, *wagesGrid = nullptr;
    QMenu *designerMenu = nullptr;
    QStringList materialColumns_;   // the material grid's typed columns, by the controller's names
    bool filling_ = false;
    bool sized_ = false;
};
