// The transfer notes list's view: a thin window over Thaventegal, its notes in a read-only grid
// under the filter boxes, the buttons and keys of the list.
#pragma once

#include "core/ui/BoundForm.h"
#include "stock/documents/haventegal.h"

class QTableWidget;

class ThaventegalForm : public TBoundForm<Thaventegal> {
    Q_OBJECT
public:
    explicit ThaventegalForm(Thaventegal &controller, QWidget *parent = nullptr);
    QTableWidget *grid() const { return DBGrid1; }

private:
    void refreshRows();
    QTableWidget *DBGrid1 = nullptr;
    bool filling_ = false;
};
