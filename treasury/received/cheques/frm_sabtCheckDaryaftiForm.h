// The received cheque dialog's view: a thin modal window over Tfrm_sabtCheckDaryafti.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"

class Tfrm_sabtCheckDaryaftiForm : public TBoundForm<Tfrm_sabtCheckDaryafti> {
    Q_OBJECT
public:
    explicit Tfrm_sabtCheckDaryaftiForm(Tfrm_sabtCheckDaryafti &controller, QWidget *parent = nullptr);
    void FormShow() override;

protected:
    bool closeIfDone() override;
};
