// The income line editor's window "درآمد": a bound view over TFactDARA_frm, with the technicians'
// grid over the working copy. The grid's keys go to the controller's cell steps.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/lines/income/factdara.h"

class QTableWidget;
class QLabel;

class TFactDARA_frmForm : public TBoundForm<TFactDARA_frm> {
    Q_OBJECT
public:
    explicit TFactDARA_frmForm(TFactDARA_frm &editor, QWidget *parent = nullptr);
    QTableWidget *grid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void fillGrid();
    bool gridKey(QKeyEvent *event, bool editing);
    int gridRow() const;
    QString gridColumn() const;
    QTableWidget *grid_ = nullptr;
    QLabel *footer_ = nullptr;
    bool filling_ = false;
};
