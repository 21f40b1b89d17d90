// The income codes window over Tlist_da.
#pragma once

#include "core/ui/FirstForm.h"
#include "treasury/expenses/list_da.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tlist_daForm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tlist_daForm(Tlist_da &controller, QWidget *parent = nullptr);
    ~Tlist_daForm() override;

    // Borrowed, not owned: the form deletes itself when the controller is destroyed.
    Tlist_da &c;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    // The entry panel, visible only while c.panelShown is set.
    QWidget *Panel5 = nullptr;
    QLineEdit *edtMoein = nullptr, *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr,
              *Edit5 = nullptr, *sstid_moadain = nullptr, *sstt_moadain = nullptr, *mu_moadain = nullptr;
    QPushButton *btnMoein = nullptr;
    QLabel *lbMoeinName = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QCheckBox *maliat_ch = nullptr;
    QGroupBox *moadian_box = nullptr;
    // The first five act on the list, where BitBtn1 edits and BitBtn4 chooses; in the panel
    // BitBtn3 saves and BitBtn2 cancels.
    QPushButton *btn_level_daramad = nullptr, *NEW_1 = nullptr, *BitBtn1 = nullptr, *del_1 = nullptr,
                *BitBtn4 = nullptr, *quit_1 = nullptr, *BitBtn3 = nullptr, *BitBtn2 = nullptr;

    void FormShow() override;

protected:
    void done(int result) override;

private:
    // Carries the controller's state to the widgets.
    void refresh();
    // Carries the panel's fields the other way, and must run before the controller saves.
    void gather();
};
