// Tfrm_DefineBankKartKhan ("بانک کارت خوان"): adds or edits one card-reader bank account with its
// terminal and its three codings (the card reader's own, the fee's, the main bank's). The
// controller works with no window; Execute opens its view as the caller's sub-document.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/settlement/CardReaderAccounts.h"

#include <QString>
#include <QStringList>

class Tfrm_DefineBankKartKhan : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tfrm_DefineBankKartKhan(QObject *parent = nullptr);

    // Loads the account with that Id (0: a new one), shows the dialog over `asker` and tells
    // whether the account was saved.
    static bool Execute(TDocumentController &asker, qint64 idBankparam);

    // The row's Id, 0 for a new account; the twelve coding ids.
    qint64 idBank = 0;
    int codeKol = 0, Codemoin = 0, codeTaf1 = 0, CodeTaf2 = 0;
    int codeKolKarmozd = 0, CodemoinKarmozd = 0, codeTaf1Karmozd = 0, CodeTaf2Karmozd = 0;
    int codeKolBankMain = 0, CodemoinBankMain = 0, codeTaf1BankMain = 0, CodeTaf2BankMain = 0;

    // The row with id = idBank into the controls, or the proposal of a new code.
    void LoadBankKardKhan();
    void NewBankKardKhanCode();
    // Each coding group's four numbers and its description.
    void ShowCodingBankKardKhan();
    void ShowCodingKarmozd();
    void ShowCodingBankMain();
    // The chart picker (mode 6) over one group's four ids.
    void btnCodingBankKardKhanClick();
    void btnCodingKarmozdClick();
    void btnCodingBankMainClick();

    void cart_edtExit();
    void cart_btnClick();
    // Enter in the bank-name and account-type lists moves on only when they hold a text.
    void edt_NamebankEnter();
    void edt_noehesabEnter();
    void btn_saveClick();
    void btn_cancelClick();

    // Controls.
    QString edt_codeBank{}, edt_Namebank{}, edt_noehesab = QStringLiteral("جاري"), edt_ShobeCode{}, edt_Nameshobe{},
        edt_num_h{}, edt_ShabaNumber{}, edt_KardNumber{}, cart_edt{}, cart_lbl{};
    QString edtKolKartKhan{}, edtMoeinKartKhan{}, edtTafKartKhan{}, edtTaf2KartKhan{}, lbl_des_KartKhan{};
    QString edtKolKarmozd{}, edtMoeinKarmozd{}, edtTafKarmozd{}, edtTaf2Karmozd{}, lbl_des_Karmozd{};
    QString edtKolBankMain{}, edtMoeinBankMain{}, edtTafBankMain{}, edtTaf2BankMain{}, lbl_des_BankMain{};
    QStringList bankNames{}, accountKinds{};

    QString focused{};
    bool closed = false, saved = false;

private:
    struct Group {
        int *ids[4];
        QString *numbers[4];
        QString *description;
    };
    Group group(int which);
    void showGroup(int which);
    void pickGroup(int which);
};
