// The purchase invoice's view: a thin window over Tkharid_f. Its controls are a table of
// declarations; the lines grid shows tmp_khariddtl with its footer, and the keys of the grid
// (Enter, "+" goods, "-" expense, Delete) and of the barcode box (Enter, F12) run the controller's steps.
#pragma once

#include "core/ui/BoundForm.h"
#include "purchases/invoice/kharid_f.h"

class QSqlQueryModel;
class QTableView;

class Tkharid_fForm : public TBoundForm<Tkharid_f> {
    Q_OBJECT
public:
    explicit Tkharid_fForm(Tkharid_f &controller, QWidget *parent = nullptr);
    ~Tkharid_fForm() override { controller.viewOpen = false; }
    void FormShow() override;
    QTableView *grid() const { return grid_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void refreshLines();
    QTableView *grid_ = nullptr;
    QSqlQueryModel *lines_ = nullptr;
};
