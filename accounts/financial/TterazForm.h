// The balance sheets' view: the two sides' lines over Tteraz.
#pragma once

#include "accounts/financial/teraz_f.h"
#include "core/ui/BoundForm.h"

class QLabel;

class TterazForm : public TBoundForm<Tteraz> {
    Q_OBJECT
public:
    explicit TterazForm(Tteraz &controller, QWidget *parent = nullptr);

private:
    QWidget *buildSides();
    void showLines();
    QLabel *Panel1 = nullptr;
};
