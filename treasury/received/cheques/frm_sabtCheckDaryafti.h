// Tfrm_sabtCheckDaryafti: entering or editing one received cheque (caption "ثبت چک دریافتی ").
// Stand-alone it stores the cheque at once in its own transaction; serving a receipt voucher or a
// sales invoice it only checks and fills the cheque handed over; receiving a returned cheque
// again it prepares a new cheque from it. The controller works with no window; its controls are
// fields and their shown and enabled state a map that the view follows.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class Tfrm_sabtCheckDaryafti : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tfrm_sabtCheckDaryafti(QObject *parent = nullptr);
    ~Tfrm_sabtCheckDaryafti() override;

    // Set by the caller before FormShow.
    TCheckque_daryafti *Checkque_daryaftiObject = nullptr;   // handed over by a document, else the dialog's own
    qint64 Id_Check = 0;
    qint64 Id_CheckAgain = 0;
    bool IsAvalDoreh = false;
    bool IsForView = false;
    bool IsFromDaryaft = false;
    bool IsFromFactor = false;

    // 1 when the cheque was stored (stand-alone) or checked (serving a document); 0 otherwise.
    int ModalResult = 0;
    // False when the dialog closed itself while opening (a cheque that could not be loaded).
    bool open = true;

    void FormShow();
    void Ch_isInformalClick();
    // `byUser`: the state was changed in the combo (a counterpart code is then cleared).
    void cmb_status_checkChange(bool byUser = false);
    void edt_Code_pardakhtExit();
    void edt_CodeBesExit();
    bool edt_Due_DateExit();
    bool edt_Get_DateExit();
    // Leaving the bank (or branch) combo with a text not in its list offers to add it.
    void edt_bankExit();
    void edt_SHOBEExit();
    // Pickers: the persons list (mode 3, key 100) for the payer; the bank list (11111) or the
    // persons list for the counterpart; the chart (mode 10) for the payer's accounts.
    void btn_PardakhtClick();
    void btn_select_bankClick();
    void btn_select_CodeHesabTafPardakhtClick();
    void edtMoeinPardakhtExit();
    // The spend account of a cheque spent last year (state 3): the counterpart person's account.
    void btn_select_CodeHesabSpendClick();
    void edt_moeen_personSpendExit();
    // Detail-2 codes of the payer and of the counterpart person: the picker and the check.
    void btn_select_Taf2_pardakhtClick();
    void btn_select_Taf2Click();
    bool edt_taf2_PardakhtExit();
    bool edt_taf2Exit();
    // The bank and branch lists: the classification editor (list buttons, F10) and removing the
    // selected name from the combo only (F11).
    void insbankClick();
    void insshobeClick();
    void edt_bankRemoveClick();
    void edt_SHOBERemoveClick();
    void btn_saveClick();
    void btn_closeClick();

    // Controls.
    QString Caption{};
    QString edt_Code_pardakht{}, lbl_name_pardakhti{}, edt_taf2_Pardakht{}, edtKol_pardakht{}, edtMoeinPardakht{},
        lbMoeinName{}, edt_Due_Date{}, edt_checkNumber{}, edt_SeriesNumber{}, edt_bank{}, edt_SHOBE{}, edt_AccountNumber{},
        edt_checkMab{}, edt_Get_Date{}, edt_SaiadNumber{}, edt_BackNumber{}, edt_description{}, edt_keeping_Storage{},
        edt_kol_status_check{}, edt_Moeen_status_check{}, edt_Taf1_status_check{}, edt_Taf2_status_check{},
        lbl_des_coding_status_check{}, lbl_name_Codei{}, edt_CodeBes{}, lbl_name_CodeStatuse{}, edt_taf2{},
        edtKol_Spend_person{}, edt_moeen_personSpend{}, lbMoeinName_spendPerson{};
    int cmb_status_check = 0;
    bool Ch_isInformal = false;
    QStringList bankItems{}, branchItems{};
    QString focused{};

private:
    bool refuse(const QString &message, const QString &control);
    void showCheque();
    void refreshStatusDisplay();
    void fillLists();
    bool addToList(const QString &text, const QString &letter, QStringList &items);
    bool validateAndFill();
    bool payerLinkedToStatus() const;
    bool pickAccount(QString &general, QString &subsidiary, QString &name);
    void takeSpendDefault();
    bool checkSpendFor(const QString &person, bool tellReplaced);
    bool detail2Exit(const QString &codeBox, const QString &person, int &detail2Id, QString &suffix);
    void pickDetail2(const QString &person, QString &codeBox, bool (Tfrm_sabtCheckDaryafti::*onExit)());
    QString TafPerson{}, NamePerson{}, TafPersonAvalDoreh{}, NamePersonAvalDoreh{};

    std::unique_ptr<TCheckque_daryafti> own_;
    bool isFromAnotherForm = false;
    int idkolStatusCheck = 0, idMoeenStatusCheck = 0;
};

extern QPointer<Tfrm_sabtCheckDaryafti> frm_sabtCheckDaryafti;
