// The view of TOutsideConnection_FRM: the four fields and the two buttons.
#pragma once

#include "core/ui/BoundForm.h"
#include "settings/shared/OutsideConnection.h"

class TOutsideConnection_FRMForm : public TBoundForm<TOutsideConnection_FRM> {
    Q_OBJECT
public:
    explicit TOutsideConnection_FRMForm(TOutsideConnection_FRM &controller, QWidget *parent = nullptr);
};
