// The old-model cheque registration's view: a thin window over Tchek_sa.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/received/cheques_old/chek_sa.h"

class Tchek_saForm : public TBoundForm<Tchek_sa> {
    Q_OBJECT
public:
    explicit Tchek_saForm(Tchek_sa &controller, QWidget *parent = nullptr);
};
