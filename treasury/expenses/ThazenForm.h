// The expense window's view: a thin window over Thazen. The toolbar, the search bar and the entry
// editor are one table; the groups, codes and expense grids show the controller's rows and follow
// its current rows; the print buttons drop the menus the controller asks for.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/expenses/hazeneh.h"

class QMenu;
class QStandardItemModel;
class QTableView;

class ThazenForm : public TBoundForm<Thazen> {
    Q_OBJECT
public:
    explicit ThazenForm(Thazen &controller, QWidget *parent = nullptr);
    ~ThazenForm() override;

    void FormShow() override;
    void reject() override;

    QTableView *list_k = nullptr, *DBGridEh1 = nullptr, *DBGrid1 = nullptr;
    QMenu *preview_pp = nullptr, *Reporter = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showGrids();
    void placeEditor();
    std::function<void()> whenEnabled(const char *button, void (Thazen::*step)());
    QStandardItemModel *groupRows_ = nullptr, *codeRows_ = nullptr;
    bool restored_ = false;
};
