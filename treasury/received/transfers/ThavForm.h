// The received transfer editor's view: a thin window over Thav.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/received/transfers/hav.h"

class ThavForm : public TBoundForm<Thav> {
    Q_OBJECT
public:
    explicit ThavForm(Thav &controller, QWidget *parent = nullptr);
};
