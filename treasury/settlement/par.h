// Tpar ("اسناد دريافتي"): the documents that settle a sales invoice: received cheques of both
// models, bank transfers received, card-reader payments, cash paid out to the buyer and employee
// coupons, as rows of its grid edit_p, with the settlement total, the day-weighted due days and,
// for the classic invoice, the interest on deferred payment. It never stores its rows: the invoice
// that created it (its host) loads its saved documents into the grid and writes them when it saves.
// It writes the database only to delete a stored old-model cheque, to release a coupon and to add a
// cash description. The controller works with no window; its view is TparForm.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/settlement/CardPayment.h"
#include "treasury/settlement/ParGrid.h"
#include "treasury/settlement/ParHost.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class Tpar : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tpar(QObject *parent = nullptr);
    Tpar(TparHost *host, QObject *parent);
    ~Tpar() override;
    void setHost(TparHost *host) { host_ = host; }
    TparHost *host() const { return host_; }

    // The grid and its selected data row (-1 for none).
    TParGrid edit_p;
    int edit_p_row = -1;

    // The settlement total as the host takes it (plain), and the sum of every row (mande_lbl).
    QString m_chek = QStringLiteral("0");
    QString mande_lbl = QStringLiteral("0");
    // True: the entry panel that is open appends a new row; false: it rewrites the row it opened.
    bool test = true;
    // A card payment's transfer row (the fast invoice's card reader): its number is the terminal's
    // trace, which a kind without one leaves empty, and a trace met before does not refuse it.
    bool cardRow = false;
    // Column 6 of the old-model cheque row last opened with F4; empty until then.
    QString numsanad{};
    // The buyer and the payable amount the classic host hands the instalment book.
    QString personf{}, mabf{};
    // The cash box of the cash panel (detail-2 id, 0 for none) and its name.
    int CofferTaf2 = 0;
    QString CofferTaf2Text{};
    // Told after every new total (besides the host's own recompute).
    std::function<void()> onTotalChanged{};
    // How the dialog tells its refusals; the message box unless a host routes them.
    std::function<void(const QString &, int)> tell{};

    // Shown event: the cash date and cheque due date from the invoice, and the numbers of the
    // old-model cheques of other documents (the duplicate check). A host that shows the view
    // itself calls it first, and FormClose when the view closes.
    void FormShow();
    void FormClose();
    // FormShow, the view modally over `asker` (the host's controller), FormClose.
    void showModal(TDocumentController &asker);

    // Every row emptied, the totals 0 (hosts call it when they clear the invoice).
    void cls();
    // The totals of the classic host, of the fast host, and of this dialog's host.
    void gam_mab();
    void gam_mab1();
    void totals();

    // The grid's function keys: F2 to F7 while the tool bar is enabled, F8 and F9 always, Esc
    // closes; true when the key was the grid's.
    bool chek_key(int key);

    // Received cheque (F2): the old-model panel or the class-model dialog; its save and cancel.
    void BitBtn3Click();
    void BitBtn5Click();
    void BitBtn6Click();
    // A class-model cheque: -1 a new one, else the position in the host's list (column 12).
    void EditReceivedChequeObject(int position);

    // Bank transfer (F3): the panel, its bank code, date, save (true when a row was written; hosts
    // fill edit_date3, cod_b, mab1 and num, set test, and call it without opening the panel) and cancel.
    void BitBtn8Click();
    void cod_bExit();
    void BitBtn11Click();
    bool edit_date3Exit();
    bool BitBtn10Click();
    void BitBtn9Click();

    // Cash paid out to the buyer: the panel, its date, description, cash box, save and cancel.
    void BitBtn17Click();
    bool DATE_NAGHDIExit();
    void SHARH_NAGHDIExit();
    void BitBtn20Click();
    void FillCashDescriptions();
    void Coffer_btnClick();
    void Coffer_edtChange();
    void Coffer_edtExit();
    void BitBtn18Click();
    void BitBtn19Click();

    // Card reader (F9): the card payment entry, a row from its record, a terminal payment's row,
    // and a card row edited.
    void btn_SabtbankKardKhanClick();
    void AddBankKardKhanRow(const TRecordSabt &record);
    void AddBankKardKhanWithDetail(const QString &numResid, int CodeKartKhan, Money mab);
    void EditBankKardKhanRow();

    // Edit (F4) and delete (F7) of the selected row.
    void BitBtn12Click();
    void BitBtn4Click();

    // The amount boxes: regrouped as typed; the cheque and transfer amounts "0" when left empty.
    void mabChange();
    void mab1Change();
    void MAB_NAGHDIChange();
    void mabExit();
    void mab1Exit();
    // The monthly rate: emptied on entry when "0"; above 100 refused.
    void edtdarsadEnter();
    void edtdarsadExit();

    // Trust documents (F5), instalments (F6), follow-up (F8) and the interest line ("خريد دين"):
    // their forms come with their own work; the classic save still calls the follow-up.
    void BitBtn2Click() {}
    void BitBtn7Click() {}
    void BitBtn13Click() {}
    void SpeedButton2Click() {}
    // Esc in the grid, "خروج ESC".
    void BitBtn1Click();

    // Cheque panel Panel1.
    QString edit_date1{}, num_chek{}, num_h{}, bank{}, shobe{}, mab = QStringLiteral("0"), saiad_number{}, keeping_Storage{};
    QStringList bankItems{};
    // Transfer panel Panel01.
    QString edit_date3{}, num{}, cod_b{}, ns{}, sh{}, mab1 = QStringLiteral("0");
    // Cash panel GroupBox1.
    QString DATE_NAGHDI{}, SHARH_NAGHDI{}, MAB_NAGHDI{}, Coffer_edt{}, Coffer_lbl{};
    QStringList cashDescriptions{};
    // Footer: total, in words, count, average days, monthly rate, interest, total less interest.
    QString gamp = QStringLiteral("0"), g_fa{}, Label1 = QStringLiteral("0"), Panel26 = QStringLiteral("0"), edtdarsad{},
        Label10 = QStringLiteral("0"), Label15 = QStringLiteral("0");

    QString focused{};
    bool closed = false;
    std::function<void()> refreshView{};

    // The stored old-model cheques of other documents by number (lower case), read on show.
    const QHash<QString, int> &chequeNumbers() const { return chequeNumbers_; }

private:
    void say(const QString &text, int kind);
    void sums(bool classic);
    bool panelOpen() const;
    void openPanel(const QString &panel, bool appends);
    void closePanel();
    int placeRow();
    void writeCashRow(int row);
    int signedDays(const QString &rowDate) const;
    QString hostDate() const;
    TCheckque_daryafti_List *cheques() const;
    bool chequeNumberRepeated() const;
    bool deleteOldCheque(int row);
    bool resolveCoffer(bool tellMissing);

    TparHost *host_ = nullptr;
    // The row an entry panel opened by F4 rewrites (the grid may move meanwhile).
    int entryRow_ = -1;
    QHash<QString, int> chequeNumbers_;
};
