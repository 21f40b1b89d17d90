// Tpar_s: the payment voucher editor's controller (view: Tpar_sForm). It works with no window:
// the vouchers list and other modules create it, set its fields and call its methods. The header
// (payee, accounts, source of payment, cash box, currency, cost centre, balances and credit), the
// save through savesanadpardakht and the opening of a saved voucher are here; the lines are rows
// of the working table tmp_tmppardakhati.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "core/values/Money.h"
#include "treasury/paid/IssuedCheque.h"
#include "treasury/paid/vouchers/ParHeader.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

// The kinds of the working table's lines (noesanad): old-model cheques issued and received cheques
// spent, bank transfers, class-model cheques issued and received cheques spent.
namespace ParLineKind {
inline const QString IssuedOld = QStringLiteral("صادره");
inline const QString SpentOld = QStringLiteral("وارده");
inline const QString Transfer = QStringLiteral("حواله");
inline const QString IssuedClass = QStringLiteral("چک صادره");
inline const QString SpentClass = QStringLiteral("خرج چک وارده");
}

// A line of the working table as the line editors hand it over. price is an amount text
// (digit grouping allowed); CodeRadif the cheque object's index in the class-model lists, -1 none.
struct ParLine {
    QString noeSanad{}, CodeSanad{}, date1{}, CodeChOrHav{}, CodeHesab{}, FbankName{}, LbankName{}, price = QStringLiteral("0");
    int modat = 0, CodeBank = 0;
    QString sharhSanad{}, ShCeck{}, Saiad_number{};
    int CodeRadif = -1;
};

// Lines: a transfer line's columns beyond ParLine's (the bank or cash box it is paid from, its
// sending bank text, days to its date, description, cash box and fee).
struct ParTransferLine : ParLine {
    QString noa{}, NameBank2{}, sharHav{}, NameSandogh{}, KarmozdBank = QStringLiteral("0");
    int modatHav = 0, CodeSandogh = 0;
};

struct ChequeDocument;
class Tchek_d;
class Thavp;

class Tpar_s : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tpar_s(QObject *parent = nullptr);
    ~Tpar_s() override;

    static QString notStoredText();   // "ثبت نشده"

    // Opening, clearing, showing.
    void FormShow();
    void showproc();
    void cls();
    void CreateWorkTable();
    bool gotopar(int number);

    // Payee.
    void cod_nExit();
    void etaf2Exit();
    void cbdaryaftChange();
    // A key typed into the payee code: digits and the keys that type nothing (Backspace, Enter)
    // go in; any other character opens the payee picker with that character as the search text.
    // False when the key was taken.
    bool cod_nKeyPress(QChar c);
    void BitBtn1Click();
    // The payee's and the paying person's detail-2 pickers.
    void etaf2PickClick();
    void etaf2pPickClick();

    // Balances and totals.
    void mohasebemandeh();
    void MANDE();
    void gam_mab();

    // Source of payment, paying person or bank, cash box.
    void ParTYP_cmbChange();
    void Edit1Exit();
    void etaf2pExit();
    void l_nClick();
    void Coffer_edtExit();
    void Coffer_btnClick();
    bool isSandogheCanStore(int cofferTaf2, int lineId, Money amount);

    // Accounts.
    void edtKolChange();
    void edtKolExit();
    void edtMoeinExit();
    void BitBtn16Click();

    // Cost centre.
    void MarkazHazineCode_EDTExit();
    void BitBtn14Click();
    void CalcTotalCost();

    // Date, amounts, currency.
    bool edit_date1Exit();
    void mabChange();
    void mabExit();
    // The keypad's "+" (true) or "-" in an amount box.
    void amountKey(QString &box, bool plus);
    void CheckBox1Click();
    void Arz_CMBExit();
    void Dolar_Gey_EDTExit();
    void ArzToRialExit();
    void Button1Click();

    // Descriptions.
    void SharhUpdate();
    void BitBtn10Click();
    void btnSaveSharhClick();
    void btnPicScanClick();

    // Saving and leaving. fromUser: the button, F2 or the exit question (the cash box is checked);
    // a caller without a sender saves without it.
    void BitBtn2Click(bool fromUser = false);
    bool WriteVoucher();
    void BitBtn7Click();
    // The previous/next spin button: the list's voucher one row back (for editing, or for review
    // when saving is disabled), or, after the exit's question, the next one or a new voucher.
    void SpinButton1UpClick();
    void SpinButton1DownClick();
    void FormClose();
    bool FormKeyDown(int key);

    // Lines. The grid's current line (its id in the working table; 0 none).
    int currentLine = 0;
    // An issued-cheque line added, or the current line rewritten (Changed 1). The line's id, 0
    // when it could not be written (the error was shown).
    int SaveFromchekPard(const ParLine &line, bool add);
    // A spent received-cheque line added; its id, 0 on failure.
    int SaveFromchekVaredeh(const ParLine &line);
    // Another line of the kind with that number ("وارده" by CodeSanad, the others by CodeChOrHav);
    // editing leaves the current line out.
    bool numCheckIsRepeat(const QString &kind, const QString &number, bool editing) const;

    // The saved voucher's lines, the loaders in order.
    void loadLines(int number);
    void LoadIssuedChequesClass(int number);
    void LoadSpentChequesClass(int number);
    void LoadIssuedChequesOld(int number);
    void LoadSpentChequesOld(int number);
    void LoadTransferLines(int number);

    // Class-model line editors: a new issued cheque (-1) or the list's cheque at an index; the
    // received-cheques picker; a class-model line removed after its checks and question (false
    // when it stays).
    void EditIssuedChequeClass(int index = -1);
    void PickSpentChequesClass();
    bool RemoveIssuedChequeClassLine(int lineId);
    bool RemoveSpentChequeClassLine(int lineId);
    // The ids of the received cheques in Checkque_daryaftiObjectList, comma-separated.
    QString idChecksListDaryaftiInResid{};

    // Lines: the editor's line actions, buttons and keys; each does nothing while the fiscal year
    // is read-only. F8 adds an issued cheque, F9 spends received cheques, F10 adds a paid bank
    // transfer, F4 edits the current line, F5 removes it (after its question).
    void AddIssuedChequeClick();
    void SpendReceivedChequesClick();
    void AddTransferClick();
    void EditLineClick();
    void RemoveLineClick();
    // The transfer editor's transfer as a new line (lineId 0) or over the line with that id; the
    // line's id, 0 when it could not be written (the error was shown).
    int SaveTransferLine(const Thavp &editor, int lineId = 0);
    // A transfer line's columns written as they are (new: lineId 0); its id, 0 on failure.
    int writeTransferLine(const ParTransferLine &line, int lineId, QString *error = nullptr);
    // The record-in-use marks of the old-model received cheques on the lines freed.
    void ReleaseSpentChequeMarks();
    // Days from the voucher's date to a line's date (0 for an earlier or unreadable one).
    int daysFromVoucher(const QString &date) const;
    // The voucher's old-model cheque rows read through; the totals recomputed.
    void open_chek(int number);
    // The old model's received-cheque list of F9, owned by the editor while it is open.
    QPointer<Tchek_d> receivedChequeList{};

    // Class-model lines (issued cheques, received cheques spent) checked and kept as the voucher's
    // receipts; the lines themselves are added by the line editors.
    bool ValidateIssuedChequesClass(int number);
    bool ValidateSpentChequesClass(int number);
    bool SaveIssuedChequeReceipt(int number);
    bool SaveSpentChequeReceipt(int number);

    // Opened by other modules (each editor its own; see ParLinks.h for the meanings).
    int ParCallerMode = 0;      // 1 stored from the list, 2 new or pre-filled, 3 caller stays in charge, 21 pro-forma
    int ParCallerKind = 0;      // 0 plain; -100, -19 tied to the source document; -17 loan payment
    QString ParSourceKind{};
    int ParSourceNumber = 0;
    int ParPayeeCode = 0;
    QString ParDescription{};
    // Paid instalments: their codes (gestp), one instalment (ghest) or a group.
    bool IsGesp = false, ghest = false;
    QList<int> gestGroup{};
    // Loan payment.
    int codevam = 0, CountAghsat = 0;
    QString mabkarmozd = QStringLiteral("0"), MabHarGhest = QStringLiteral("0");
    Money MabRoundVam{};
    // The stored row (the data module's par).
    ParHeader par{};
    // Callers' own updates, run inside the saving transaction after the voucher and its links.
    std::function<bool(QSqlDatabase &, int number, QString *error)> callerUpdates{};
    // The links' questions, asked before the save; the links written in its transaction.
    void askLinkQuestions();
    bool writeLinks(QSqlDatabase &db, int number, QString *error);
    // The old-model cheque forms open (true) or closed: the editor is disabled meanwhile, unless
    // its caller stays in charge (mode 3).
    void lineFormOpen(bool open);
    bool Enabled = true;

    // Editor state.
    bool isOpening = false, test_save = true, Error = false, err = true, va = false;
    int objTaf2 = 0, objTaf2p = 0, CofferTaf2 = 0, idkol = 0, idmoein = 0, codemarkazH = 0;
    QString CofferTaf2Text{};
    Money SaghfMablagh{};
    quint8 BalanceState = 0;
    QString stsh{}, sttaf{}, stshp{}, sttafp{};
    TCheckque_PardakhtiList Checkque_PardakhtiObjectList{};
    TCheckque_daryafti_List Checkque_daryaftiObjectList{};

    // Controls.
    QString Label1{}, edit_date1{}, cod_n{}, etaf2{}, n_dar{}, edtKol = QStringLiteral("0"), edtMoein = QStringLiteral("0"),
                      lbMoeinName{}, Coffer_edt{}, Coffer_lbl{}, Edit1{}, Label2{}, etaf2p{},
                      karmozd_edt = QStringLiteral("0"), mab = QStringLiteral("0"), Arz_CMB{}, Dolar_Gey_EDT{},
                      ArzToRial{}, Label90{}, MarkazHazineCode_EDT{}, NameMarkazH_LAB{}, SumCost2_LBL = QStringLiteral("0"),
                      Total2_LBL = QStringLiteral("0"), Remainder_LBL = QStringLiteral("0"), babat{}, Num_edt{},
                      gamp = QStringLiteral("0"), g_fa{}, man = QStringLiteral("0"), mah{}, mand = QStringLiteral("0"), manh{},
                      lb_etebar{}, pnltedad{}, Panel26{}, warning_lbl{};
    int cbdaryaft = 0;    // 0 person, 1 expense
    int ParTYP_cmb = 0;   // 0 cash box, 1 another person, 2 bank
    bool ch1 = false, CheckBox1 = false;
    QStringList babatItems{}, arzItems{};
    // Where the focus went last (a control's name).
    QString focused{};

    int voucherNumber() const;
    // The working table's name on the main connection.
    QString workTable() const;
    // Money of an amount box ("1,250.5"); 0 when it is not a number.
    static Money amountOf(const QString &text);

    std::function<void()> refreshView{};

signals:
    void linesChanged();
    void finished(int result);
    // Lines: F9 opened the old model's received-cheque list (shown without waiting).
    void receivedChequeListOpened(Tchek_d *list);

private:
    // After a line was written (id 0: it was not, the error is shown): it becomes the current line
    // and the totals follow.
    int lineWritten(int id, const QString &error);
    void focus(const QString &control) { focused = control; }
    void showPayeeName() { n_dar = stsh + sttaf; }
    void showCredit(int person);
    void applyPayee(const QVariantMap &row);
    bool stop(const QString &text, int kind, const QString &control = {});
    // The exit's question over unsaved changes: false when the user stays (cancel or a failed save).
    bool askToSave(bool &saved);
    void registerPickerTargets();
    // Class-model lines: a cheque's line (its list index in CodeRadif), the spent cheques' id list
    // rebuilt, a line removed after the question (its slot emptied, its row dropped, the totals
    // refreshed; false when the user keeps it), the voucher's payee and date on an issued cheque,
    // and the lists read back from the database after a committed save.
    ParLine issuedChequeLine(const TCheckque_Pardakhti &c, int index) const;
    ParLine spentChequeLine(const TCheckque_daryafti &c, int index) const;
    void rebuildSpentChequeIds();
    bool removeClassLine(int lineId, const std::function<void()> &emptySlot);
    // The voucher as the class-model cheque guards and receipts see it.
    ChequeDocument chequeDocument(int number) const;
    void classChequesSaved();
    // While the save re-validates the cash box, its balance was already checked once.
    bool saving_ = false;
    // The answers to the links' questions: replace the loan's instalments, update the commission.
    bool replaceInstalments_ = false, updateCommission_ = false;
};

extern QPointer<Tpar_s> par_s;
