// The paid-transfer editor's view: a thin window over Thavp.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/paid/transfers/havp.h"

class ThavpForm : public TBoundForm<Thavp> {
    Q_OBJECT
public:
    explicit ThavpForm(Thavp &controller, QWidget *parent = nullptr);
};
