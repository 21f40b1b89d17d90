// The purchase invoice's controller Tkharid_f: one purchase at a time, its header and footer as
// fields, its lines in the working table tmp_khariddtl of the main connection. It works with no
// window: other modules create it, set show_test and call ShowProc, cod_n and cod_nExit, fill the
// lines, then SetSeprator, mohasebetakhfif, man_mah and man_man, and read numfactor and error.
// Questions go through the message box, the line editor and the serial dialog through openSub.
#pragma once

#include "core/db/Postings.h"
#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "treasury/paid/IssuedCheque.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <QPointer>
#include <QString>
#include <QVariantList>

class Tlist_kalak;
struct ChequeDocument;
class QSqlDatabase;

class Tkharid_f : public TDocumentController {
    Q_OBJECT
public:
    explicit Tkharid_f(QObject *parent = nullptr);
    ~Tkharid_f() override;

    // False when the lines' working table could not be made (createError says why).
    bool created() const { return created_; }
    QString createError;

    // Life.
    void FormCreate();
    void FormShow();
    void ShowProc();
    void addnumkharid(qint64 code);
    void clearkha();
    // New (F4), delete (F6), print (F5) and the question when the form closes (false keeps it open).
    void BitBtn1Click();
    void Button1Click();
    void BitBtn4Click();
    bool FormCloseQuery();
    // The entry-method box stays ticked.
    void ch_input_from_ResidClick() { ch_input_from_Resid = true; }
    // The first number above `start` that no stored invoice has, for a new invoice.
    void FindFreeInvoiceNumber(qint64 start);
    // The book trade's discount kind chosen: the fixed discount shows with "ثابت" only.
    void rb1Click();
    // The key map: a key before the focused control (`control` its name); true when it acted, so
    // the key goes no further. A key it leaves sets KeyFreeForTyping; FormKeyPress acts on the
    // typed character only then.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString &control);
    bool FormKeyPress(QChar typed, const QString &control);
    bool KeyFreeForTyping = false;
    // A line double-clicked (or typed into): its goods or expense entry, goods for the new-line row.
    void FactorDTL_dbgDblClick() { spbkalaClick(); }
    // The quick quantity panel over the current line (the last when none).
    void ShowQuantityPanel();
    // The supplier's detail-2 picker ("+" in Taf2_edt).
    void Taf2_btnClick();
    void edit_dateChange() { test_save = false; }
    // A changed supplier code, description or number leaves the invoice to be saved.
    void markUnsaved() { test_save = false; }
    bool edit_dateExit();

    // Supplier, balance, totals.
    void cod_nExit();
    void l_nClick();
    void cod_nDblClick() { l_nClick(); }
    void Taf2_edtExit();
    // The accounts of the invoice and its commercial coding.
    void edtKolChange() { edtMoein.clear(); }
    void edtKolExit();
    void edtMoeinExit();
    static bool edtMoeinKeyPress(QChar key, const QString &general);
    void BitBtn12Click();
    void cmdCodingChange();
    // Cash paid now and its cash box; `fromCashField` when the cash field itself was left;
    // `totals` false when the caller has just recomputed them.
    void dar_nExit(bool fromCashField = true, bool totals = true);
    void dar_nLeave() { dar_nExit(true); }
    void dar_nChange();
    void dar_nEnter();
    void Coffer_btnClick();
    void Coffer_edtExit();
    // The payment documents (F7) and the invoice's cheque objects.
    void s_chekClick();
    void OpenCheckKhargDaryafti(int CodeFactorKharid);
    int openCheckPardakhti(int CodeFactorKharid);
    bool CheckChekDaryaftiState(int n);
    bool CheckChekPardakhtiState(int n);
    // The receipts of the invoice's class-model cheques under the number k, inside the save's
    // transaction; false with the receipt's message in *error.
    bool SaveResidCheckPardakhti(qint64 k, QString *error);
    bool SaveResidCheckDaryafti(qint64 k, QString *error);
    // Display helpers: an amount field regrouped, the amount in words for a hint.
    void regroup(QString &field) { field = grouped(amountOf(field)); }
    void m_chekChange();
    QString amountHint(const QString &control) const;
    void Button4Click() { man_mah(); emit changed(); }
    void BitBtn5Click() { emit finished(0); }
    // The stored purchases' picker over this invoice.
    void BitBtn3Click();
    void man_mah();
    void man_man();
    void mohasebetakhfif();
    void SetSeprator();
    // Empties the line columns of the line `id` as the line editors expect.
    void SetEmpty(int id);
    void FillCodeing();

    // The save: its checks, then one transaction; false with error set and nothing written.
    bool save_kharid();
    void BitBtn2Click();
    // The follow-up offer after a save.
    void sabt_paygiri();
    // The supplier's text message of a saved purchase (kind 15); unset, none is sent or offered.
    static inline std::function<void(int kind, qint64 number, const QString &supplier)> Send_smsgIR;

    // Line entry.
    void spbkalaClick();
    void spbhazClick();
    void MenuItem1Click();
    void MenuItem2Click();
    void cod_hExit();
    void l_hClick();
    void Meg_edtExit() { CalcRowAvarez(); }
    // Detail-2 account of the expense line: the picker and the typed code.
    void taf2hazen_btnClick();
    void taf2hazen_edtExit();
    QString taf2hazenlbl_lbl;
    void BitBtn6Click();
    void BitBtn7Click();
    void spbdelClick();
    bool CanUserDeleteOrUpdateRow(bool showmsg);
    int GetRowId() const;
    void sabtbarcode();
    bool KalaCodeNotInFactor(int goodsCode);
    // F12 in the barcode box on the current line (or the last line when none).
    void BarcodeF12() { ShowQuantityPanel(); }
    void BitBtn14Click();
    void BitBtn15Click();
    void serial_btnClick();
    bool CreateShenaseKalaTable();

    // Additions and levies: the work tables in the preparation's order.
    void CreateEzafatKharid();
    void CreateDefultEzafatKharid();
    void CreateAvarezKharid();
    void CreateAvarezKharid_satri();
    void CreateDefultAvarezKharid();
    void CreateDefultAvarezSatri();
    // The final discount: typed, F9 reads it as a percent, the "..." button spreads it over the lines.
    void takhChange();
    void takhExit();
    void takhF9();
    void SpeedButton1Click();
    // Additions and invoice levies through their editors, or from the default sets.
    void BitBtn8Click();
    void BitBtn10Click();
    void SetDefultEzafatKharid();
    void SetDefultAvarezKharid();
    void Panel12Change();
    void Panel12Exit() { man_man(); }
    void Panel15Change();
    void Panel15Exit() { man_man(); }
    // Levies of single lines: of the expense panel's line, and of every taxable line.
    void CalcRowAvarez();
    // `look`: the three values of lineLevyLook() when the caller read them with its own statement.
    void CalcAvarezSatri(const QVariantList &look = {});
    void ClearRowAvarez();
    void RestoreRowAvarez();
    void avarez_btnClick();
    void ch_avarez_satriClick();
    void edt_avarez_satriChange();
    void edt_avarez_satriExit() { man_man(); }
    // The share of the final discount of the expense line in the panel (the panel's net).
    Money TakhfifKolToRow();

    // Stand-ins of neighbours still to come.
    void CheckBox1Click();
    void ArzList_qryAfterScroll() {}
    void LoadDetailSettings() {}
    void OpenByNumber() {}
    void order_edtExit() {}
    void hav_edtExit() {}
    void Hamltyp0_chbClick() {}

    // Caller's fields.
    int show_test = 0;
    QString OpenFactNo;
    QString Codelist;
    int IdBaskol2master = 0;

    // Header and footer, as their controls show them.
    QString numfactor, numfactorold;
    QString cod_n, n_dar, Taf2_edt, edit_date, sharh;
    QString MABKOL, takh1, takh, Panel12, Panel15, edt_avarez_satri, gab, tedad, MablaghDolar_EDT;
    QString man, mah, mand, manh, mah_g, dar_n, m_chek, g_d, panel19;
    QString Barcode, Nuser_lbl, lblNumFact;
    // The view is open over the controller (a loader shows the invoice only when it is not).
    bool viewOpen = false;
    // Supplier: caption, phones, addresses, previous purchase; the detail-2 account's name.
    QString stsh, edittel, editadress, ADRES2, lblakhrainfactor, sttaf;
    // The loader sets it while it reloads the supplier: the balance and totals wait for it.
    bool status = false;
    // Account strip and commercial coding.
    QString edtKol, edtMoein, lbMoeinName;
    QStringList cmdCodingItems;
    QList<int> cmdCodingIds;
    int cmdCodingIndex = -1;
    QString lbl_des_coding;
    // Cash box of the cash paid.
    QString Coffer_edt, Coffer_lbl, CofferTaf2Text;
    int dar_n_status = 0;
    // Issued cheques and spent received cheques of the cheque classes, as the payment rows list them.
    TCheckque_PardakhtiList Checkque_PardakhtiObjectList;
    TCheckque_daryafti_List Checkque_daryaftiObjectList;
    bool CheckBox1 = false, ch_avarez_satri = false;
    QString codearz1;
    QString nameColInkardex;

    // Expense panel (Hazine_pnl).
    QString cod_h, h_dar, Comment_edt, Gey_edt, Meg_edt, avarez, taf2hazen_edt, cotaf2hazen_lbl,
        lbl_takhfifKolToRow;
    bool hazineNew = false;   // the panel adds a line (else it edits currentLine)
    // Quick quantity panel (ChangeValue_PNL).
    QString Value_EDT;
    int changeValueLine = 0;

    // The grid's current line by ID (0: the empty row after the last line).
    int currentLine = 0;
    QString KalaNamex;

    // State.
    bool test_save = true;
    bool va = true;
    bool error = false;
    bool is_motor = false;
    bool SaveSerial = false;
    bool SabtdelFact = false;
    // Set when the delete stopped at the invoice's accounting voucher.
    bool err_kh = false;
    // The entry-method box and its combo (0 "خرید", 1 "رسید").
    bool ch_input_from_Resid = true;
    int cmb_type_Input = 0;
    // The supplier's trade-in balance (the trade-in trade).
    QString Amper_lbl;
    bool checkmogod = false;
    int objTaf2 = 0, CofferTaf2 = 0, idmoein = 0, idkol = 0;
    int codeKolBazargani = 0, CodemoinBazargani = 0, codeTaf1Bazargani = 0, CodeTaf2Bazargani = 0;
    Money PersonMande;
    double sumtedad = 0, SumKol = 0;
    QString OperatorRoundStr;   // ",-1" when setting 678 truncates, else empty
    // Book trade discount of barcode lines: 1 rb1 "تخفيف خريد", 3 rb3 "ثابت" with takhsabet, 4 rb4 "بدون تخفيف".
    int bookDiscountKind = 1;
    QString takhsabet;
    // Footers of the lines grid by column.
    QHash<QString, QString> footers;

    // Controls by name: shown and enabled state and captions; the view follows them.
    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    QString caption(const QString &control) const { return captions_.value(control); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    QString focused;
    void focus(const QString &control) { focused = control; }

    // The stored number shown in numfactorold, 0 while the invoice is not stored.
    qint64 storedNumber() const;
    // The number in numfactor, 0 when it is not a number.
    qint64 number() const;
    // A header or footer amount as typed or shown ("1,200"); 0 for empty or not a number.
    static Money amountOf(const QString &text);
    static QString grouped(Money m);
    // The whole-number rounding of the invoice (setting 678 truncates).
    Money roundCorrect(Money m) const;
    bool truncates() const { return !OperatorRoundStr.isEmpty(); }

    // Deletes the line `id`, moves the later lines up by one with their levies and identifier
    // rows, in one transaction; false with nothing changed.
    bool deleteLine(int id);

signals:
    void changed();
    // The invoice is done with for its caller (a save in modes 4, 41, 43 and 5): 1 OK.
    void finished(int result);

private:
    friend class Tkharid_fForm;
    // The delete's steps: questions and refusals, then the one transaction.
    struct DeleteRun;
    bool deleteAsked(DeleteRun &run);
    bool deleteInOneTransaction(DeleteRun &run);
    bool refuseDelete(const QString &text, int kind, bool plain = false);
    // Before F4, F3 and F5 leave unsaved work: false to stop (cancelled, not saved, or not printable).
    bool askBeforeLeaving(bool forPrint);
    // The closed period of the invoice's date (setting 384 "0"): told in the plain box.
    bool periodClosed();
    static void plainNotice(const QString &text);
    // A refusal of the save: error set, the message shown, the field focused.
    bool stopSave(const QString &text, int kind, const QString &control = {});
    // The save's writes inside its transaction, from the working tables under the number n (with
    // takeNumber, n or the next free one, taken first: n becomes the one taken).
    bool writePurchase(QSqlDatabase &db, Postings::Scope &scope, qint64 saved, qint64 &n, bool takeNumber, int previousSupplier,
                       QString *error);
    // The cheque receipts and payment documents, from the stored number s to n.
    bool writePayments(QSqlDatabase &db, Postings::Scope &scope, qint64 s, qint64 n, QString *error);
    // The save's checks in order, each true to go on.
    bool checkTotals();
    bool checkVoucher();
    bool checkSupplierAndCash();
    bool checkLinesAndAccounts();
    bool checkCheques();
    bool butcheryHoldsNumber();
    void askDefaults();
    // man_man's totals; for the save also the typed number's stored voucher, in the same read.
    void readTotals(bool forSave);
    // The line levies' look, as columns of a statement: whether levy rows are held, whether a line
    // is taxable, whether a line carries a levy.
    static QString lineLevyLook();
    void takeLineDiscounts(const QVariant &sum);
    // What follows a commit: the form, identities, notices, links, serials.
    bool writeLedger(Postings::Scope &scope, qint64 saved, qint64 n, const Money &gross, QString *error);
    bool settleFigures(Postings::Scope &scope, qint64 n, QString *error);
    void committed(qint64 saved, qint64 n);
    void afterSave(bool edit);
    void updatePurchasePrices();
    void offerBarcodeLabels();
    bool makeTable(const QString &name, const QString &columns);
    // The invoice as the cheque guards and receipts see it, under the number n.
    ChequeDocument chequeDocument(qint64 n) const;
    // A rounding inside a statement: the server's round, or trunc under setting 678.
    QString dbRound(const QString &x, int digits) const;
    int levyDecimals() const;
    // The default set `image` applied to the work table: the sum of its costs after.
    Money applyDefaults(const QString &table, const QString &image, const QString &sameAccount, const QString &kind, const QString &order);
    void copyLineDefaults(const QString &lines, const QVariantList &values, bool anyFixed);
    // The goods line editor over the line `id` (0 a new line): true when it wrote the line.
    bool openLineEditor(int id);
    void addBarcodeLine(int code, const QString &name, Money geyk, double dartakhk);
    void raiseBarcodeLine(int code);
    int lastLineId() const;

    bool created_ = false;
    // Read by the last readTotals: the working lines' count (0 when the read failed) and, for
    // the save, the voucher stored on the typed number (0 for none).
    qint64 linesCounted_ = 0;
    bool serialLines_ = false;       // whether a line takes serials, as the last totals read them
    QString voucherRead_;
    // The save's: whether it posted payment documents, and the goods whose stock it changed.
    bool paymentsTouched_ = false;
    QList<int> recountGoods_;
    // What the save's writes leave for its last steps: a new number with nothing stored under it
    // (its ledger rows written by the server with its lines), whether the form holds payment rows
    // (read with the lines), the server's clock of the write.
    bool fresh_ = false;
    bool paymentRows_ = false;
    QVariantList figures_;   // purchase_save_figures' outcome when the lines' call made them
    QDateTime clock_;
    QHash<QString, bool> shown_, enabled_;
    QHash<QString, QString> captions_;
};

extern QPointer<Tkharid_f> kharid_f;
