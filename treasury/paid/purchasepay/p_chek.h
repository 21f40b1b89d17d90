// Tp_chek: the purchase payment dialog "پرداخت چك": the work table of the documents a purchase
// is paid with (ParDetail), its totals, the cash box's cover, and its commands: an issued cheque
// (F6, either cheque model), a received cheque of the cheque classes passed on (F7), a transfer
// paid (F8), a change (F4) and a removal (F5) of the current row. It writes nothing but its work
// table and the invoice's cheque lists; the invoice posts them when it saves.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "treasury/paid/IssuedCheque.h"
#include "treasury/paid/purchasepay/ParDetail.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QList>
#include <QPointer>
#include <QString>

class Thavp;

class Tp_chek : public TDocumentController {
    Q_OBJECT
public:
    explicit Tp_chek(QObject *parent = nullptr);
    ~Tp_chek() override;

    // The purchase paid: its number (0 before its first save) and date; its own cash payment.
    int PurchaseNumber = 0;
    QString PurchaseDate{};
    Money naghd{};
    int CofferTaf2 = -1;   // the cash payment's box (-1 none, 0 the general cash box)

    bool CreateWorkTable();
    // Re-reads the work table in the sort kept (column name of ParDetail, and direction).
    void RequeryTBL();
    void gam_mab();
    // The box's remainder, plus what the purchase took from it before, covers the amount with the
    // dialog's other cash payments from that box. rowId: a row left out, -1 a new row, -3 the
    // current row. Else the message, and flag 145 decides.
    bool isSandogheCanStore(int cofferTaf2, int rowId, Money amount);
    // Another transfer row with that number: on the same sending bank, or on any row when
    // `anyBank`; the row `exceptId` left out (0 none).
    bool numberTaken(const QString &num, const QString &sendingBank, bool anyBank, int exceptId) const;
    // What a transfer row keeps as its sending bank: the paying bank's name, or the typed one.
    static QString sendingBankOf(const Thavp &editor);

    // The editor opened for a new transfer (id 0) or the row of that id, prepared unseen.
    void prepareEditor(Thavp &editor, int id);
    // Shows the editor modally (" F? " keys of the dialog); true when a row was written.
    bool InsertHav();
    bool UpdateHav(int id);
    // Copies the accepted editor's fields into its work-table row (new: appended).
    bool SaveFromHav(Thavp &editor);

    // The invoice paid: its supplier and net, and its two cheque lists of the cheque classes
    // (positions emptied, never removed, so the rows' CodeRadif stay valid).
    QString SupplierCode{}, SupplierName{};
    Money gab{};
    TCheckque_PardakhtiList *issuedCheques = nullptr;
    TCheckque_daryafti_List *spentCheques = nullptr;
    QString idChecksListDaryaftiInResid{};

    // The commands: F6, F7, F8, F4, F5; Esc closes (the rows stay for the invoice).
    void IssueCheque();
    void SpendReceivedCheques();
    void PayTransfer() { InsertHav(); }
    void Edit_btnClick();
    void Delete_btnClick();
    void Close_btnClick() { closed = true; }
    bool closed = false;
    // F7 waits for the old-model received cheques' purchase mode.
    bool enabled(const QString &control) const;
    // The average days of the rows (empty when the total is 0); the footer's texts from the totals.
    QString averageDays() const;
    void showTotals();
    QString gampText{}, g_fa{}, Panel26{};

    QList<ParDetailRow> rows{};
    int currentRow = 0;   // id of the current row
    QString sortColumn = QStringLiteral("id");
    bool descending = false;
    Money SumChek{}, SumHavale{}, Total{};

private:
    bool runEditor(int id);
    void EditIssuedChequeObject(int position);
    void BuildChosenChequeIds();
    const ParDetailRow *current() const;
    // The current row; none (told "اطلاعاتي ثبت نشده است" when the table is empty) in a read-only year.
    const ParDetailRow *currentOrTold() const;
    bool removeCurrent();
};

extern QPointer<Tp_chek> p_chek;
