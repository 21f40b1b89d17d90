// The bank account editor "معرفي و تنظيم بانکها": new, edit and review of one bank. The rules and
// the save are BankStore's; the form gathers the fields, asks and tells.
#pragma once

#include "core/ui/FirstForm.h"
#include "core/values/Money.h"
#include "treasury/banks/BankStore.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tn_bank : public TFirstForm {
    Q_OBJECT
public:
    explicit Tn_bank(QWidget *parent = nullptr);

    int CodAppendEdit = 0;       // 0 new, 1 edit
    int CodLoad = 0;             // 1 from the account-groups tree
    int CodeMoin01 = 0;
    Money mab_f_for_update{};
    int KodEdit = 0;
    QString StrEdit{};

    void FormShow() override;
    // A new bank: empty fields, both amounts 0, today's opening date.
    void loadNew();
    // An existing bank; review disables the save.
    bool loadBank(int code, bool review);
    // Save: checks, then the store in one transaction, then the cheque-book offer; true when saved.
    bool save();
    // The account picker (chart window, mode 4).
    void pickAccount();
    // Leaving the opening balance: the shown current balance follows it.
    void openingLeft();
    // Leaving the date: checked against the fiscal year.
    bool dateLeft();
    int savedCode() const { return savedCode_; }

    QLineEdit *moeEdit = nullptr;
    QLabel *moeTitle = nullptr;
    QPushButton *moeButton = nullptr;
    QComboBox *detailGroup = nullptr, *bankName = nullptr, *accountKind = nullptr;
    QLineEdit *shobe = nullptr, *shobeCode = nullptr, *num_h = nullptr, *n_sa = nullptr, *kard = nullptr, *shaba = nullptr;
    QLineEdit *tel1 = nullptr, *tel2 = nullptr, *address = nullptr, *sharh = nullptr, *dateaval = nullptr;
    QLineEdit *opening = nullptr, *current = nullptr;
    QCheckBox *closeAccount = nullptr;
    QLabel *codeLabel = nullptr;
    QPushButton *btnSave = nullptr;

private:
    BankEntry entry() const;
    void fillGroups();
    void showCloseBox();
    QWidget *fieldOf(const QString &name) const;
    int code_ = 0;
    Money OldOpeningBalance{};
    Money storedCurrent_{};
    int savedCode_ = 0;
};
