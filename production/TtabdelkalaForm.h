// The conversions' view: a thin window over Ttabdelkala, its filters, list and document panel one table.
#pragma once

#include "core/ui/BoundForm.h"
#include "production/tabdelkala.h"

class QMenu;
class QTableView;

class TtabdelkalaForm : public TBoundForm<Ttabdelkala> {
    Q_OBJECT
public:
    explicit TtabdelkalaForm(Ttabdelkala &controller, QWidget *parent = nullptr);

private:
    QTableView *grid = nullptr;
    QMenu *previewMenu = nullptr, *printMenu = nullptr, *designerMenu = nullptr;
};
