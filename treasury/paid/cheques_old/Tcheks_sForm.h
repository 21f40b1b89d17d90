// The old-model cheque issue form's view: a thin window over Tcheks_s.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/paid/cheques_old/cheks_s.h"

class Tcheks_sForm : public TBoundForm<Tcheks_s> {
    Q_OBJECT
public:
    explicit Tcheks_sForm(Tcheks_s &controller, QWidget *parent = nullptr);
};
