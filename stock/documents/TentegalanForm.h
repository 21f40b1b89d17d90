// The transfer note editor's view: a thin window over Tentegalan. The header is a table of
// declarations; the lines grid is the view's own widget, whose keys, typing, clicks and double
// clicks go to the controller's grid handlers, and which shows the controller's cursor.
#pragma once

#include "core/ui/BoundForm.h"
#include "stock/documents/entegalan.h"

class QTableWidget;

class TentegalanForm : public TBoundForm<Tentegalan> {
    Q_OBJECT
public:
    explicit TentegalanForm(Tentegalan &controller, QWidget *parent = nullptr);
    QTableWidget *grid() const { return DBGridEh1; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshLines();
    bool gridKey(QKeyEvent *event);
    int lineAt(int row) const;
    QTableWidget *DBGridEh1 = nullptr;
    QList<int> ids_;
    bool filling_ = false;
};
