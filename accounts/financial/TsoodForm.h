// The views of the profit and loss statement and of its prompt: thin windows over Tsood and Tsoood.
#pragma once

#include "accounts/financial/sod.h"
#include "accounts/financial/soodf.h"
#include "core/ui/BoundForm.h"

class QGridLayout;
class QLabel;
class QLineEdit;

class TsoodForm : public TBoundForm<Tsood> {
    Q_OBJECT
public:
    explicit TsoodForm(Tsood &controller, QWidget *parent = nullptr);

private:
    QWidget *buildLines();
    void showLines();
    QLabel *Label1 = nullptr;
};

class TsooodForm : public TBoundForm<Tsoood> {
    Q_OBJECT
public:
    explicit TsooodForm(Tsoood &controller, QWidget *parent = nullptr);
};
