// The purchase goods-line editor's view ("كالاي خريد"): a borderless right-to-left dialog over
// Tlist_kalak; F2 confirms, F3 switches the price kind, Esc cancels.
#pragma once

#include "core/ui/BoundForm.h"
#include "purchases/lines/list_kalak.h"

class Tlist_kalakForm : public TBoundForm<Tlist_kalak> {
    Q_OBJECT
public:
    explicit Tlist_kalakForm(Tlist_kalak &controller, QWidget *parent = nullptr);
    void FormShow() override;
};
