// The stored purchases' picker's view: the search kind and text over the list of invoices, the
// current row's description, and the open, net and exit buttons. Enter moves from the kind to the
// text to the list and opens from the list; Esc on the list closes; Up in the text and F11 go to
// the kind, Down to the list, F12 to the text; a title click sorts by that column.
#pragma once

#include "core/ui/BoundForm.h"
#include "purchases/opening/open_kh.h"

class QStandardItemModel;
class QTableView;

class Topen_khForm : public TBoundForm<Topen_kh> {
    Q_OBJECT
public:
    explicit Topen_khForm(Topen_kh &controller, QWidget *parent = nullptr);
    QTableView *grid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    QTableView *grid_ = nullptr;
    QStandardItemModel *model_ = nullptr;
};
