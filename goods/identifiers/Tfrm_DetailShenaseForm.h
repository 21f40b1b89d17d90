// The goods identifier dialog's view: the name, the kind and the page of the chosen kind.
#pragma once

#include "core/ui/BoundForm.h"
#include "goods/identifiers/frm_DetailShenase.h"

class Tfrm_DetailShenaseForm : public TBoundForm<Tfrm_DetailShenase> {
    Q_OBJECT
public:
    explicit Tfrm_DetailShenaseForm(Tfrm_DetailShenase &controller, QWidget *parent = nullptr);
};
