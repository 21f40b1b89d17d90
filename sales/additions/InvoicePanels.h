// The invoice window's rounding panel (pnl_round_factor) and quick quantity panel
// (ChangeValue_PNL): thin views over the invoice controller's members.
#pragma once

#include <QGroupBox>

class Tfactor;
class QLineEdit;
class QPushButton;

class RoundPanel : public QGroupBox {
public:
    explicit RoundPanel(Tfactor &controller, QWidget *parent = nullptr);
    QLineEdit *edt_number_round = nullptr, *edt_mab_round = nullptr;
    QPushButton *btn_save_round = nullptr, *btn_cancel_round = nullptr;
    void refresh();
    // F2 and Esc while the panel is shown; false when it is hidden.
    bool key(int key);

private:
    Tfactor &c_;
};

class ChangeValuePanel : public QGroupBox {
public:
    explicit ChangeValuePanel(Tfactor &controller, QWidget *parent = nullptr);
    QLineEdit *Value_EDT = nullptr;
    QPushButton *BitBtn14 = nullptr, *BitBtn15 = nullptr;
    void refresh();
    bool key(int key);

private:
    Tfactor &c_;
};
