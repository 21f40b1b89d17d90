// The pro-forma line editor's view: a thin window over Tlist_pishf.
#pragma once

#include "core/ui/BoundForm.h"
#include "sales/proforma/list_pishf.h"

class Tlist_pishfForm : public TBoundForm<Tlist_pishf> {
    Q_OBJECT
public:
    explicit Tlist_pishfForm(Tlist_pishf &controller, QWidget *parent = nullptr);
};
