// The due-date averaging's view: a dialog on top of the other windows over Tfrmras.
#pragma once

#include "core/ui/FirstForm.h"

// Dialog over a Tfrmras controller whose widgets mirror the controller's fields: takeInput copies
// the input over, refresh copies the state back.
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QWidget;
class Tfrmras;

class TfrmrasForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TfrmrasForm(Tfrmras &controller, QWidget *parent = nullptr);
    // Not owned, and needed until the dialog has closed, because done() still calls it.
    Tfrmras &controller;

    void FormShow() override;
    void refresh();

    QTableWidget *StringGrid1 = nullptr;
    QLineEdit *edit_date = nullptr, *Edit_Darsad = nullptr, *panelDate = nullptr, *panelAmount = nullptr;
    QRadioButton *normal = nullptr, *reverse = nullptr;
    QWidget *panel = nullptr;
    QLabel *lblRows = nullptr, *lblRas = nullptr, *lblTotal = nullptr, *lblProfit = nullptr, *lblRemainder = nullptr;

protected:
    void done(int result) override;

private:
    void takeInput();
    void escape();
};
