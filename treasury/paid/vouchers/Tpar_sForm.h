// The payment voucher editor's view: a thin window over Tpar_s. It writes what is typed into the
// controller's fields, runs the controller's handlers on leaving a box, and shows its state.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/paid/vouchers/par_s.h"

class QLabel;
class QSortFilterProxyModel;
class QSqlQueryModel;
class QTableView;

class Tpar_sForm : public TBoundForm<Tpar_s> {
    Q_OBJECT
public:
    explicit Tpar_sForm(Tpar_s &controller, QWidget *parent = nullptr);

    void FormShow() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadLines();
    QTableView *grid = nullptr;
    QSqlQueryModel *lines = nullptr;
    QSortFilterProxyModel *linesSorted = nullptr;
    QLabel *linesFooter = nullptr;
    bool reloading_ = false;
    bool layoutRestored_ = false;
};
