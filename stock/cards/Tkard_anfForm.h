// The rial stock card's view: a thin window over Tkard_anf.
#pragma once

#include "core/ui/BoundForm.h"
#include "stock/cards/kard_anf.h"

class QTableWidget;

class Tkard_anfForm : public TBoundForm<Tkard_anf> {
    Q_OBJECT
public:
    explicit Tkard_anfForm(Tkard_anf &controller, QWidget *parent = nullptr);
    QTableWidget *DBGrid1 = nullptr;

private:
    void refreshGrid();
};
