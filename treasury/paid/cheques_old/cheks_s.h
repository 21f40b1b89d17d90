// Tcheks_s: the old-model cheque issue form's controller, working unseen. Its opener sets the mode
// and the fields, then shows it; the save stores the cheque (standalone and opening cheques) or
// hands it to the opener's work table (the payment voucher, the purchase payment dialog).
// Controls are fields; the view (Tcheks_sForm) only copies them.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/paid/cheques_old/IssuedChequeStore.h"

#include <QHash>
#include <QPointer>
#include <QString>

class Tpar_s;

enum class Tmode_ { other, InsertChek_p, UpdateChek_p };

class Tcheks_s : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tcheks_s(QObject *parent = nullptr);
    ~Tcheks_s() override;

    // Openers' modes.
    enum : quint8 { PurchasePay = 1, Standalone = 2, Review = 3, VoucherNew = 4, Opening = 5, VoucherEdit = 6, Statement = 20 };
    // The payee kinds under "دريافت كننده".
    enum : int { PayeePerson = 0, PayeeBank = 1, PayeeCashBox = 2 };

    static QString notStoredText();   // "ثبت نشده"

    // The opening protocol in the openers' steps: a new cheque of the mode; a stored cheque for a
    // change or a review (false when it is not there); a re-registration of a stored cheque; a
    // purchase-payment row (Codex) or a voucher line (VoucherLine) for a change.
    void newCheque(quint8 mode);
    bool editCheque(int code, quint8 mode);
    bool reRegister(int code, quint8 mode = Standalone);
    bool editParDetail(int id);
    bool editVoucherLine(int lineId);
    // Read-only, from the account statement; the cheque's document lock is taken.
    void open_chek(int code);
    void FormShow();

    // Field handlers.
    void payeeKindClick(int kind);
    void cod_bExit();
    void cod_nExit();
    void etaf2Exit();
    void coddExit();
    void Coffer_edtExit();
    bool dateExit(const QString &control);
    void mabChange();
    // The keypad's "+" appends "000" to the amount, its "-" appends "00".
    void mabKey(bool plus);
    void num_chekChange();
    void PickNextBlankLeaf();
    void num_chekExit();
    // Pickers: bank, persons, payee bank, cash box, detail-2, and the cheque-book leaves.
    void cod_bPick();
    void cod_nPick();
    void coddPick();
    void CofferPick();
    void etaf2Pick();
    void chekBandClick();

    // Save (F2) and close (Esc).
    void BitBtn1Click();
    void FormClose();
    bool FormKeyDown(int key);

    // The saves by mode.
    bool save_file();
    bool save_chekaval();
    bool save_form_par_s();
    bool save_form();

    // Opening protocol.
    quint8 CheksOpenMode = 0;
    Tmode_ FormCall = Tmode_::other;
    QString Numchek{}, BankCode{}, numsanad{}, code_chek{}, oldcode_chek{};
    int Codex = 0;
    int objTaf2 = 0;
    int CofferTaf2 = 0;
    QString CofferTaf2Text{};
    int Code_Repeat_check = 0;
    bool error = false;
    QString stsh{}, sttaf{};
    QString location{};
    // The voucher of modes 4 and 6 (par_s when not given) and the line mode 6 changes.
    QPointer<Tpar_s> voucher{};
    int VoucherLine = 0;
    // The purchase invoice of mode 1: its number (0 while unsaved) and date.
    int PurchaseNumber = 0;
    QString PurchaseDate{};

    // Controls.
    QString cod_b{}, bank{}, shobe{}, n_h{}, num_chek{}, Label1{}, edit_date2{}, edit_date1{}, cod_n{}, n_dar{}, etaf2{}, codd{},
        nd{}, Coffer_edt{}, Coffer_lbl{}, mab = QStringLiteral("0"), Saiad_number{}, sharh{};
    int payeeKind = PayeePerson;

    // After the save: the stored cheque's code (modes 2, 5), or the written line's id (1, 4, 6).
    int saved = 0;
    bool closed = false;
    QString focused{};

    int recordCode() const;
    std::function<void()> refreshView{};

signals:
    // A purchase-payment row was added or changed (its id): the dialog re-reads its list.
    void parDetailWritten(int id);
    // With `location` set: a cheque stored (added or changed), for the paid-cheques list to move to.
    void chequeSaved(int code, bool added);

private:
    bool fill(int code);
    void applyPayeeKind();
    void emptyBankFields();
    // Name, branch and account of a bank the user may use.
    void showBank(int code);
    void pickInto(int kind, QString &box, void (Tcheks_s::*exit)());
    void clearFields();
    bool refuse(const QString &text, int kind, const QString &control);
    bool runExitOf(const QString &control);
    bool issuedLinesRepeat() const;
    Tpar_s *payingVoucher() const;
    QStringList numbersOnCallerLines() const;
    OldIssuedCheques::Entry entry() const;
    bool stored(const OldIssuedCheques::Outcome &out);
    void focus(const QString &control) { focused = control; }
    bool lockedForStatement_ = false;
    QString openedPas_{};
};

extern QPointer<Tcheks_s> cheks_s;
