// The expense codes window over Tlist_ha.
#pragma once

#include "core/ui/FirstForm.h"
#include "treasury/expenses/list_ha.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tlist_haForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tlist_haForm(Tlist_ha &controller, QWidget *parent = nullptr);
    ~Tlist_haForm() override;

    // The controller is held by reference and not owned, so it must outlive the window, and the
    // member can't be pointed at another controller later.
    Tlist_ha &c;
    // The widget pointers from here down start as null, so code that may run before they are
    // assigned has to test them first.
    QComboBox *cb_filter = nullptr;
    QLineEdit *edt_filter = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QWidget *Panel5 = nullptr;
    QLineEdit *edtMoein = nullptr, *code_edt = nullptr, *Edit1 = nullptr;
    QPushButton *btnMoein = nullptr;
    QLabel *lbMoeinName = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QCheckBox *maliat_ch = nullptr;
    QPushButton *new_1 = nullptr, *BitBtn1 = nullptr, *del_1 = nullptr, *BitBtn4 = nullptr, *quit_1 = nullptr,
                *BitBtn3 = nullptr, *BitBtn2 = nullptr;

    void FormShow() override;

protected:
    void done(int result) override;

private:
    void refresh();
    void gather();
};
