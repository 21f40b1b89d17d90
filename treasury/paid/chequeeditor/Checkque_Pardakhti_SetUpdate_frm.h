// TCheckque_Pardakhti_SetUpdate_frm: registering, editing, showing or reissuing one issued cheque
// of the class model (caption "ثبت چک پرداختی"). Stand-alone it stores the cheque in one unit of
// work; embedded in a document (payment voucher, purchase payment) it only checks and fills the
// cheque, which the document stores with itself. The controller works with no window: its
// controls are fields, their shown and enabled state a map that the view follows.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/paid/IssuedCheque.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>

// The ways the editor is opened; one row each in the mode table.
enum class PaidChequeEditorMode { New, Opening, Edit, View, Reissue, EmbeddedNew, EmbeddedEdit };

struct PaidChequeEditorModeRow {
    PaidChequeEditorMode mode;
    const char *name;
    const char *caption;     // before the cheque is read; a stored cheque may change it
    bool loadsById;          // Id_Check (or Id_CheckAgain) read from the database
    bool writes;             // OK stores the cheque (else it only checks and fills it)
    bool showOnly;           // saving disabled from the start
    bool recipientPanel;     // pnl_top: the embedding document owns the payee
    bool guaranteeBox;       // Ch_isInformal shown and enabled
    bool issueDateOpen;      // edt_Issue_Date enabled
};

class TCheckque_Pardakhti_SetUpdate_frm : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit TCheckque_Pardakhti_SetUpdate_frm(QObject *parent = nullptr);
    ~TCheckque_Pardakhti_SetUpdate_frm() override;

    static const PaidChequeEditorModeRow &modeRow(PaidChequeEditorMode mode);
    // The mode the public fields name.
    PaidChequeEditorMode mode() const;

    // Set by the caller before FormShow.
    // Embedded: the document's cheque; the dialog works on a copy of it, which the caller takes
    // back with takeCheque() after OK (it may be another record: a blank leaf taken in its place).
    // Otherwise, and after FormShow always: the cheque the dialog works on.
    TCheckque_Pardakhti *Checkque_pardakhtiObject = nullptr;
    // The document's cheques (embedded, new cheque only): their leaves are not offered again.
    const TCheckque_PardakhtiList *Checkque_PardakhtiObjectListForCheckRepeated = nullptr;
    qint64 Id_Check = 0;
    qint64 Id_CheckAgain = 0;
    bool IsAvalDoreh = false;
    bool IsForView = false;
    bool IsFromPardakht = false;
    bool isFromFactoKharid = false;

    // 1 when the cheque was stored (stand-alone) or accepted (embedded); 0 otherwise.
    int ModalResult = 0;
    // False when the dialog closed itself while opening (a cheque that could not be loaded).
    bool open = true;
    // The accepted cheque, for the embedding document (null before OK).
    std::unique_ptr<TCheckque_Pardakhti> takeCheque();

    void FormShow();
    // Exits of the boxes, as the view calls them when the user leaves a changed box.
    void edt_CodeBankExit();
    void edt_Code_pardakhtExit();
    void edt_taf2_PardakhtExit();
    void edtMoeinPardakhtExit();
    bool edt_Issue_DateExit();
    bool edt_Due_DateExit();
    // The amount shown with its digit groups.
    void edt_checkMabExit();
    void Ch_isInformalClick();
    void cmb_status_checkChange();
    // Pickers: persons, bank accounts (bank_ 11111), the cheque-book list in pick mode, the chart
    // (tar, mode 10) and the person's detail-2 accounts.
    void btn_PersonClick();
    void btn_select_bankClick();
    void btn_CheckBookClick();
    void btn_select_CodeHesabClick();
    void btn_taf2Click();
    void btn_saveClick();
    void btn_closeClick();

    // Controls.
    QString Caption{};
    QString edt_Code_pardakht{}, lbl_name_pardakht{}, edt_taf2_Pardakht{}, edtKol_pardakht{}, edtMoeinPardakht{},
        lbMoeinName{}, edt_CodeBank{}, edt_BankName{}, edt_ShobeName{}, edt_AccountNumber{}, edt_checkNumber{},
        edt_SeriesNumber{}, edt_Due_Date{}, edt_Issue_Date{}, edt_checkMab{}, edt_SaiadNumber{}, edt_BackNumber{},
        edt_description{}, edt_kol_status_check{}, edt_Moeen_status_check{}, edt_Taf1_status_check{},
        edt_Taf2_status_check{}, lbl_des_coding_status_check{};
    bool IsFromCheckBook = false;
    int cmb_status_check = 0;   // 0 "صادر شده", 1 "مسترد شده"
    bool Ch_isInformal = false;
    QString focused{};

    // Posting accounts of the cheque's state, for display.
    int idkolStatusCheck = 0, idMoeenStatusCheck = 0;

private:
    bool refuse(const QString &message, const QString &control);
    bool loadStored(qint64 id);
    void fillFromCheque();
    void takePersonAccounts();
    void refreshStatusPanel();
    bool recipientLinkedToStatus() const;
    bool isExpenseCheque() const;
    bool validateAndFill();
    bool checkLeaf();
    bool saveStandalone();
    void lockLeafControls();

    std::unique_ptr<TCheckque_Pardakhti> own_;
    bool isFromAnotherForm = false;
    QString NamePerson{}, TafPerson{};
};

extern QPointer<TCheckque_Pardakhti_SetUpdate_frm> Checkque_Pardakhti_SetUpdate_frm;

// Who embeds the editor.
enum class ChequeEditorHost { PaymentVoucher, PurchasePayment };

// A document's issued cheque through the editor, opened as `asker`'s sub-document. `cheque` is
// the line's cheque (for a new line an object the document prepared: due date, amount,
// description, its own date as issueDate, the payee fields as it needs them); `documentCheques`
// are the document's cheques, given for a new line so that their leaves are not offered again
// (null when editing a line). On OK the result is 1 and `cheque` holds the accepted cheque, which
// may be another object (a blank leaf loaded in its place); otherwise the result is 0 and
// `cheque` is as it was. Nothing is written: the document stores the cheque with itself and
// checks its numbers for repeats.
int EditDocumentCheque(TDocumentController &asker, std::unique_ptr<TCheckque_Pardakhti> &cheque,
                       const TCheckque_PardakhtiList *documentCheques, ChequeEditorHost host);
