// A document that pays with cheques of the cheque classes (the payment voucher, the purchase
// invoice): its issued cheques kept in one receipt of its kind, its spent received cheques moved
// through one receipt of its kind. The guards its save runs first, each against the stored
// receipt, and the spent cheques' receipt the save writes. They tell nothing: a refusal comes back
// with its text, `plain` for the plain message box, else an error notice.
#pragma once

#include "core/db/Connections.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QString>
#include <initializer_list>
#include <memory>

struct ChequeDocument {
    qint64 number = 0;   // the document's stored number; 0 (or less) for a new one
    TResidCeckque_Pardakhti issuedKind = Ft_SanadPardakhtResid;
    TResidCeckque_daryafti spentKind = TResidCeckque_daryafti::Ft_SanadPardakhtResid;
    QString date{};
    QString description{};   // the spent cheques' receipt description as the document words it
    int payeePerson = 0, payeeExpense = 0, taf2 = 0;
};

struct ChequeRefusal {
    QString text{};
    bool plain = true;
};

// A document's two receipts as its delete meets them: the issued cheques' and the spent cheques'.
struct DocumentReceipts {
    std::unique_ptr<TCheckque_Pardakhti_Resid> issued{};
    std::unique_ptr<TCheckque_daryafti_Resid> spent{};
};

namespace DocumentCheques {

// "وضعیت چک تغییر کرده است و قابل اصلاح نیست." / "... قابل حذف نیست." / " و قابل حذف نیست."
QString movedForEdit();
QString movedForRemoval();
QString notRemovable();

// The document's issued cheques: none changed elsewhere or invalid, and against the stored
// receipt each listed cheque (given the payee the save will give it) equal or still at its first
// receipt and unchanged, each dropped one unmoved and unchanged.
bool issuedUnchanged(const ChequeDocument &doc, TCheckque_PardakhtiList &cheques, ChequeRefusal &why,
                     QSqlDatabase db = mainConnection());
// The spent cheques: none changed elsewhere or invalid; against the stored receipt no changed
// cheque listed or dropped, and a receipt moved on since keeps its date, person and detail-2.
bool spentUnchanged(const ChequeDocument &doc, const TCheckque_daryafti_List &cheques, ChequeRefusal &why,
                    QSqlDatabase db = mainConnection());
// The issued cheques' receipt of a document whose list keeps empty slots (a removed line's): the
// filled slots are saved and go back to their places, so the lines' indices hold.
bool saveIssued(const IssuedChequeDocument &doc, TCheckque_PardakhtiList &list, QString *error, QSqlDatabase db = mainConnection());
// The spent cheques' receipt: a dropped cheque goes back to the state it had before (one moved on
// since is refused), the listed ones moved into the receipt (copies: the list stays as loaded).
bool saveSpent(const ChequeDocument &doc, const TCheckque_daryafti_List &cheques, ChequeRefusal &why,
               QSqlDatabase db = mainConnection());

// A new issued cheque for a document's line: the due date, description and amount of the
// document's last cheque (empty slots passed over), or today's date for its first one.
std::unique_ptr<TCheckque_Pardakhti> newIssuedCheque(const TCheckque_PardakhtiList &cheques, QSqlDatabase db, const QString &today);
// The receipts of kinds doc.issuedKind and doc.spentKind made for document doc.number.
DocumentReceipts receiptsOf(const ChequeDocument &doc, QSqlDatabase db = mainConnection());
// Why the receipts' cheques keep their document from a delete, for the plain box: an issued
// cheque moved past its first receipt ("وضعیت چک N تغییر کرده است و قابل حذف نیست.") or changed,
// a spent cheque whose latest receipt is another one or changed; empty when none.
QString removalRefusal(const DocumentReceipts &r);
// Locks the cheques of every receipt given in one order, so another session's receipt on them
// waits until the caller's transaction ends.
bool lockReceiptCheques(std::initializer_list<const DocumentReceipts *> receipts, QSqlDatabase db, QString *error);
// The delete's removal of the receipts' cheques: each issued cheque unbound and deleted, each
// spent cheque back to its state before this receipt (a later receipt is never undone).
bool removeReceiptCheques(DocumentReceipts &r, QString *error);

}
