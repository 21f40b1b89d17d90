// The production formulas' view: a thin window over Ttolid, its search, lists and editor a table;
// the editor's raw-material and person rows grids whose cells the controller takes as typed.
#pragma once

#include "core/ui/BoundForm.h"
#include "production/tolid.h"

#include <QHash>

class QMenu;
class QTableView;
class QTableWidget;

class TtolidForm : public TBoundForm<Ttolid> {
    Q_OBJECT
public:
    explicit TtolidForm(Ttolid &controller, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillEditorGrids();
    // Opens the picker of the cell's column for row `r`; false for a column without one.
    bool openPicker(QTableWidget *grid, int r, int col, const QString &search);
    std::function<void()> whenEnabled(const char *button, void (Ttolid::*step)());
    QTableView *grid = nullptr, *linesGrid = nullptr, *personsGrid = nullptr;
    QTableWidget *materialsGrid = nullptr, *peopleGrid = nullptr;
    QHash<QString, QMenu *> menus_;
    bool filling_ = false;
    // The list grids' widths since the first showing: a resize shares each one's change over its columns.
    QHash<const QTableView *, int> listWidths_;
};
