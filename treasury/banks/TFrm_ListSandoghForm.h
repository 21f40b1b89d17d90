// The cash box list's view: a thin window over TFrm_ListSandogh. The grid shows the controller's
// boxes (number first, the untitled columns hidden) and follows its current row; a double click
// picks; F7 prints what the grid shows.
#pragma once

#include "core/ui/BoundForm.h"
#include "treasury/banks/Frm_ListSandogh.h"

class QTableView;

class TFrm_ListSandoghForm : public TBoundForm<TFrm_ListSandogh> {
    Q_OBJECT
public:
    explicit TFrm_ListSandoghForm(TFrm_ListSandogh &controller, QWidget *parent = nullptr);

    QTableView *grid = nullptr;

private:
    void print();
    // A toolbar key runs its button's step while the button is enabled.
    std::function<void()> whenEnabled(const char *button, void (TFrm_ListSandogh::*step)());
};
