// The payment panel pnlpar of the sales invoice: a thin view over Tfactor's panel state. Its
// choices and boxes write into the controller; the confirm and cancel buttons call sabtClick and
// exitpnlClick (F2 and Esc do the same while it is shown).
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tfactor;

class TpnlparForm : public QWidget {
    Q_OBJECT
public:
    explicit TpnlparForm(Tfactor &controller, QWidget *parent = nullptr);
    Tfactor &controller;

    QRadioButton *rbsandog = nullptr, *bank_ch = nullptr, *cart_ch = nullptr, *rbmoshtari = nullptr;
    QLineEdit *edt_Coffer = nullptr, *bank_edt = nullptr, *cart_edt = nullptr, *edt_mab_kart_khan = nullptr;
    QLabel *Label_Sandogh = nullptr, *bank_lbl = nullptr, *cart_lbl = nullptr;
    QPushButton *sabt = nullptr, *exitpnl = nullptr, *cofer_btn = nullptr, *bank_btn = nullptr;

    void gather();
    void refresh();
};
