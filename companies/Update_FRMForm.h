// The refresh window's view: the five categories and its two buttons over TUpdate_FRM.
#pragma once

#include "companies/Update_FRM.h"
#include "core/ui/BoundForm.h"

class TUpdate_FRMForm : public TBoundForm<TUpdate_FRM> {
    Q_OBJECT
public:
    explicit TUpdate_FRMForm(TUpdate_FRM &controller, QWidget *parent = nullptr);
};
