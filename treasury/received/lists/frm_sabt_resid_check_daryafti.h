// Tfrm_sabt_resid_check_daryafti: one receipt of received cheques (caption "ثبت رسید چک
// دریافتی"): the target of the kind (bank, cash box, person or expense with its accounts), the date,
// the cheques and the bank fee of each cheque of a bank collection, saved through SaveResidCheck;
// an existing receipt is shown, read-only for the system kinds and when the opener asks. The
// controller works with no window; its controls are fields and their state a map the view follows.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QHash>
#include <QPointer>
#include <QSqlQueryModel>
#include <memory>

class Tfrm_sabt_resid_check_daryafti : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tfrm_sabt_resid_check_daryafti(QObject *parent = nullptr);
    ~Tfrm_sabt_resid_check_daryafti() override;

    // Set by the opener.
    TResidCeckque_daryafti ResidcheckquStatus = TResidCeckque_daryafti::Ft_SendToBankResid;
    qint64 Id_Resid = 0;
    bool IsForView = false;
    TCheckque_daryafti_List Checkque_daryaftiObjectResidList;

    std::unique_ptr<TCheckque_daryafti_Resid> Checkque_daryafti_ResidObject;
    TCheckque_daryafti_karmozd_List karmozd_daryaftiObjectResidList;
    QString idChecksListInResid{};
    int idKolPerson = 0, idMoeinPerson = 0, objTaf2 = 0;
    QString NamePerson{}, TafPerson{};

    // Controls.
    QString Caption{};
    QString edt_residNumber{}, edt_Resid_Date{}, edt_description{};
    QString edt_CodeBes = QStringLiteral("0"), lbl_name_Bestankari{}, name_Bes_lbl{};
    int cbdaryaft = 0;   // 0 "شخص", 1 "هزينه"
    QString edt_taf2{}, edtKol{}, edtMoein{}, lbMoeinName{};
    QString lbl_rass_checkha{};
    QString focused{};
    int selectedRow = 0;   // of the cheques grid

    // 1 (mrOk) after a save.
    int ModalResult = 0;

    QSqlQueryModel &cheques() { return cheques_; }
    QSqlQueryModel &fees() { return fees_; }

    void FormShow();
    void RefreshResidCheckList();
    void AddKarmozdRowOfCheck(const TCheckque_daryafti &cheque);
    void RemoveKarmozdOfCheck(qint64 idCheck);
    // A posted fee row: the fee object takes the amount rounded to a whole amount.
    bool karmozdRowPosted(qint64 idCheck, const QString &amount);

    void btn_AddCheckClick();
    void btn_RemoveCheckClick();
    void edt_CodeBesExit();
    void edt_taf2Exit();
    void edtMoeinExit();
    void cbdaryaftChange();
    void edt_Resid_DateExit();
    void btn_select_bankClick();
    void btn_select_Taf2Click();
    void btn_select_moeenClick();
    bool IsResidDateValid();
    void btn_saveClick();

    QString karmozdTable() const;

signals:
    void rowsChanged();

private:
    bool refuse(const QString &message, const QString &control = {});
    void applyAccountPanelRule(bool atOpening);
    bool accountCheck();
    void selectCheque(qint64 idCheck);
    bool fillByKind(TCheckque_daryafti_Resid &r);
    qint64 codeValue() const;

    QSqlQueryModel cheques_, fees_;
};

extern QPointer<Tfrm_sabt_resid_check_daryafti> frm_sabt_resid_check_daryafti;

// Opening the forms of received cheques modally, with their views.
namespace receivedforms {
// The receipt form; its modal result (1 saved). `cheques` is handed over (may be empty).
int openReceipt(TResidCeckque_daryafti kind, TCheckque_daryafti_List cheques, qint64 idResid = 0, bool view = false);
// The register-one-cheque dialog; 1 when saved, with the cheque's id.
int openChequeDialog(qint64 idCheck, qint64 idCheckAgain, qint64 *savedId = nullptr);
}
