// The card-reader bank account dialog's view: a thin window over Tfrm_DefineBankKartKhan.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/settlement/frm_DefineBankKartKhan.h"

class Tfrm_DefineBankKartKhanForm : public TBoundForm<Tfrm_DefineBankKartKhan> {
    Q_OBJECT
public:
    explicit Tfrm_DefineBankKartKhanForm(Tfrm_DefineBankKartKhan &controller, QWidget *parent = nullptr);
};
