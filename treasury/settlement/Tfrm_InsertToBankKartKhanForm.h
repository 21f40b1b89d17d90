// The card payment entry's view: a thin window over Tfrm_InsertToBankKartKhan.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/settlement/frm_InsertToBankKartKhan.h"

class Tfrm_InsertToBankKartKhanForm : public TBoundForm<Tfrm_InsertToBankKartKhan> {
    Q_OBJECT
public:
    explicit Tfrm_InsertToBankKartKhanForm(Tfrm_InsertToBankKartKhan &controller, QWidget *parent = nullptr);
};
