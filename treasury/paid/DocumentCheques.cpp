/*
 * Tests and writes the cheques a document pays with: those it issues itself and the received ones
 * it spends. Each sort has one stored receipt, found by document number and kind, and the
 * document's lists are compared with it: a cheque found on both sides was kept, one found only in
 * the receipt was dropped. issuedUnchanged and spentUnchanged test before a save, saveIssued and
 * saveSpent write. For a delete, receiptsOf loads both receipts, which lockReceiptCheques,
 * removalRefusal and removeReceiptCheques then work on.
 */
#include "treasury/paid/DocumentCheques.h"

#include "core/db/SqlRun.h"

#include <QStringList>


namespace {

// The result is false in every case, so a guard can fill in the reason and leave with one `return
// refuse(...)`.
bool refuse(ChequeRefusal &why, const QString &text, bool plain = true)
{
    why = {text, plain};
    return false;
}

// Writes into the caller's cheque itself, so the payee and date stay on it after the comparison in
// issuedUnchanged.
void givePayee(const ChequeDocument &doc, TCheckque_Pardakhti &c)
{
    c.codeRecipientPerson = doc.payeePerson;
    c.CodeRecipientHazen = doc.payeeExpense;
    c.tafRecipientPerson = doc.taf2;
    c.issueDate = doc.date;
}

}

namespace DocumentCheques {

QString movedForEdit() { return QStringLiteral("وضعیت چک تغییر کرده است و قابل اصلاح نیست."); }
QString movedForRemoval() { return QStringLiteral("وضعیت چک تغییر کرده است و قابل حذف نیست."); }
// Starts with a space and "and" because it is appended to a cheque's ErrorMessage.
QString notRemovable() { return QStringLiteral(" و قابل حذف نیست."); }

// Works in two passes: first each listed cheque by itself, then each cheque of the stored receipt
// against the list. The first failure ends it, with its text in `why`.
bool issuedUnchanged(const ChequeDocument &doc, TCheckque_PardakhtiList &cheques, ChequeRefusal &why, QSqlDatabase db)
{
    for (const auto &c : cheques) {
        if (!c)
            continue;
        // An unsaved cheque (id 0) has no row to compare with and is only validated. Whichever
        // test fails has just set ErrorMessage, so the text fits the reason.
        if ((c->id > 0 && c->IsChanageinformation()) || !c->IsCheckIsValid())
            return refuse(why, c->ErrorMessage);
    }
    // A new document has no stored receipt, so nothing can have been dropped or moved.
    if (doc.number <= 0)
        return true;
    const auto receipt = TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(doc.number, doc.issuedKind, db);
    if (!receipt || receipt->idResid == 0)
        return true;
    for (const auto &stored : receipt->ListOfCheckques) {
        if (!stored)
            continue;
        if (TCheckque_Pardakhti *c = TCheckque_Pardakhti::findOneCheckInListOfCheckWithIdCheck(stored.get(), &cheques)) {
            // Has to come before DeepEquals: a changed payee or date on the document makes the
            // cheque differ from the stored one, and so brings on the two tests below.
            givePayee(doc, *c);
            if (c->DeepEquals(*stored))
                continue;
            // An edited cheque may still be rewritten while it has one receipt; with a second one
            // its state has moved on and the edit is refused.
            if (c->IsChanageStateCheckFromInitial())
                return refuse(why, movedForEdit());
            if (c->IsChanageinformation())
                return refuse(why, c->ErrorMessage);
            continue;
        }
        // Here the cheque is in the receipt but no longer in the list, so the save would remove
        // it.
        if (stored->IsChanageStateCheckFromInitial())
            return refuse(why, movedForRemoval());
        if (stored->IsChanageinformation())
            return refuse(why, stored->ErrorMessage + notRemovable());
    }
    return true;
}

bool spentUnchanged(const ChequeDocument &doc, const TCheckque_daryafti_List &cheques, ChequeRefusal &why, QSqlDatabase db)
{
    for (const auto &c : cheques) {
        // Received cheques are picked from stored ones; a slot without an id has nothing to check.
        if (!c || c->idCheck <= 0)
            continue;
        if (c->IsChanageinformation() || !c->IsCheckIsValid())
            return refuse(why, c->ErrorMessage);
    }
    if (doc.number <= 0)
        return true;
    const auto receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(doc.number, doc.spentKind, db);
    if (!receipt || receipt->idResid == 0 || !receipt->ListOfCheckques)
        return true;
    bool movedOn = false;
    for (const auto &stored : *receipt->ListOfCheckques) {
        TCheckque_daryafti *c = TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(stored.get(), &cheques);
        if (!c && stored->IsChanageinformation())
            return refuse(why, stored->ErrorMessage + notRemovable());
        // A listed cheque identical to the stored one passes; one that differs is refused only if
        // its row also changed since it was loaded.
        if (c && !c->DeepEquals(stored.get()) && c->IsChanageinformation())
            return refuse(why, c->ErrorMessage);
        // Gathered over kept and dropped cheques alike: one whose latest receipt is another one is
        // enough to freeze the header fields tested below.
        movedOn = movedOn || stored->GetLastResidIdCheck() != receipt->idResid;
    }
    // A cheque that moved on since keeps the spend it was moved from: its date and payee stay.
    if (movedOn
        && (receipt->DateResid.trimmed() != doc.date.trimmed() || receipt->idPerson != doc.payeePerson
            || receipt->idHazen != doc.payeeExpense || receipt->idTaf2 != doc.taf2))
        return refuse(why, QStringLiteral("وضعیت یکی از چک های خرج شده تغییر کرده است و شما نمی توانید اصلاح را انجام دهید."));
    return true;
}

// Closes the gaps for the save and reopens them afterwards. For a list of A, empty, B, `at`
// becomes 0, 2 and the save sees A, B; afterwards A returns to slot 0 and B to slot 2. This relies
// on saveDocumentCheques keeping the count and order of `cheques`.
bool saveIssued(const IssuedChequeDocument &doc, TCheckque_PardakhtiList &list, QString *error, QSqlDatabase db)
{
    QList<int> at;
    TCheckque_PardakhtiList cheques;
    for (int i = 0; i < int(list.size()); ++i)
        if (list[size_t(i)]) {
            at << i;
            cheques.push_back(std::move(list[size_t(i)]));
        }
    const bool saved = saveDocumentCheques(doc, cheques, error, db);
    // Runs after a failed save too, since the list gave up its pointers above and would otherwise
    // stay empty.
    for (int k = 0; k < at.size(); ++k)
        list[size_t(at[k])] = std::move(cheques[size_t(k)]);
    return saved;
}

bool saveSpent(const ChequeDocument &doc, const TCheckque_daryafti_List &cheques, ChequeRefusal &why, QSqlDatabase db)
{
    // Borrowed pointers; the document's list keeps ownership.
    std::vector<const TCheckque_daryafti *> listed;
    for (const auto &c : cheques)
        if (c)
            listed.push_back(c.get());
    auto stored = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(doc.number, doc.spentKind, db);
    const qint64 storedId = stored ? stored->idResid : 0;
    // A cheque left out goes back to the state it had before this document spent it; one that
    // moved on since would lose that later move instead, so it is refused.
    const auto setBack = [&](TCheckque_daryafti &c) {
        // Only the latest receipt can be undone, so this document's receipt must still be the last
        // one.
        if (c.GetLastResidIdCheck() != storedId)
            return refuse(why, movedForRemoval());
        if (c.setBackTolastState(storedId))
            return true;
        // Goes out as an error notice rather than the plain box; without IsError the text stays
        // empty.
        return refuse(why, c.IsError ? c.ErrorMessage : QString(), false);
    };
    if (storedId > 0 && stored->ListOfCheckques) {
        for (const auto &s : *stored->ListOfCheckques) {
            TCheckque_daryafti *c = TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(s.get(), &cheques);
            if (!c) {
                // The change test applies only while the document still lists some cheque. When
                // all are dropped, setBack alone decides.
                if (!listed.empty() && s->IsChanageinformation())
                    return refuse(why, s->ErrorMessage + notRemovable());
                if (!setBack(*s))
                    return false;
            } else if (!c->DeepEquals(s.get()) && c->IsChanageinformation()) {
                return refuse(why, c->ErrorMessage);
            }
        }
    }
    // All spent cheques were dropped and set back, so no receipt needs writing.
    if (listed.empty())
        return true;
    // Read again because the set-backs above may have altered the receipt since it was first
    // loaded.
    if (storedId > 0)
        stored = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(doc.number, doc.spentKind, db);
    std::unique_ptr<TCheckque_daryafti_Resid> receipt =
        stored && stored->idResid > 0 ? std::move(stored) : std::make_unique<TCheckque_daryafti_Resid>(db);
    // Time, user, kind and state are set once, on a new receipt; an existing one keeps what it
    // has, while the fields below follow the document at each save.
    if (receipt->idResid == 0) {
        receipt->timeResid = timeForCheques();
        receipt->userIdResid = userForCheques();
        receipt->typeResid = doc.spentKind;
        receipt->statusCheck = ChequeKinds::kind(doc.spentKind).stateAfter;
    }
    receipt->idSanadForeignKey = int(doc.number);
    receipt->description = doc.description;
    receipt->DateResid = doc.date;
    // The payee is carried by person, expense and detail-2 alone, so the other targets are
    // cleared.
    receipt->idCash = receipt->idBank = 0;
    receipt->idKolPerson = receipt->idmoeinPerson = 0;
    receipt->idPerson = doc.payeePerson;
    receipt->idHazen = doc.payeeExpense;
    receipt->idTaf2 = doc.taf2;
    // Copies: the receipt moves their states; the document's cheques stay as loaded until the commit.
    receipt->makeLists();
    for (const TCheckque_daryafti *c : listed)
        receipt->ListOfCheckques->push_back(c->clone());
    if (receipt->SaveResidCheck())
        return true;
    return refuse(why, receipt->ErrorMessage);
}

// Only due date, description and amount are carried over; id 0 marks the cheque as unsaved. With
// slots A, B, empty the walk from the end stops at B and copies from it.
std::unique_ptr<TCheckque_Pardakhti> newIssuedCheque(const TCheckque_PardakhtiList &cheques, QSqlDatabase db, const QString &today)
{
    auto cheque = std::make_unique<TCheckque_Pardakhti>();
    cheque->setDatabase(db);
    cheque->id = 0;
    const TCheckque_Pardakhti *last = nullptr;
    for (auto it = cheques.rbegin(); it != cheques.rend() && !last; ++it)
        last = it->get();
    if (!last) {
        cheque->dueDate = today;
        return cheque;
    }
    cheque->dueDate = last->dueDate;
    cheque->description = last->description;
    cheque->MabCheck = last->MabCheck;
    return cheque;
}

DocumentReceipts receiptsOf(const ChequeDocument &doc, QSqlDatabase db)
{
    return {TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(doc.number, doc.issuedKind, db),
            TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(doc.number, doc.spentKind, db)};
}

// Issued cheques come first and the first obstacle found gives the text. The two sorts are tested
// differently: an issued cheque may have one receipt only, a spent one needs this receipt as its
// latest.
QString removalRefusal(const DocumentReceipts &r)
{
    if (r.issued && r.issued->idResid > 0)
        for (const auto &c : r.issued->ListOfCheckques) {
            if (c->IsChanageStateCheckFromInitial())
                return QStringLiteral("وضعیت چک ") + QString::number(c->id) + QStringLiteral(" تغییر کرده است و قابل حذف نیست.");
            if (c->IsChanageinformation())
                return c->ErrorMessage + notRemovable();
        }
    if (r.spent && r.spent->idResid > 0 && r.spent->ListOfCheckques)
        for (const auto &c : *r.spent->ListOfCheckques) {
            if (c->GetLastResidIdCheck() != r.spent->idResid)
                return QStringLiteral("وضعیت چک خرج شده تغییر کرده است و قابل حذف نیست.");
            if (c->IsChanageinformation())
                return c->ErrorMessage + notRemovable();
        }
    return {};
}

// The pointers passed must not be null. Ids 7 and 3 become the array text {7,3}, and ORDER BY
// locks 3 before 7, so sessions locking the same cheques queue instead of deadlocking. Without
// cheques the text is {}, which matches no row.
bool lockReceiptCheques(std::initializer_list<const DocumentReceipts *> receipts, QSqlDatabase db, QString *error)
{
    QStringList paid, received;
    for (const DocumentReceipts *r : receipts) {
        if (r->issued && r->issued->idResid > 0)
            for (const auto &c : r->issued->ListOfCheckques)
                paid << QString::number(c->id);
        if (r->spent && r->spent->idResid > 0 && r->spent->ListOfCheckques)
            for (const auto &c : *r->spent->ListOfCheckques)
                received << QString::number(c->idCheck);
    }
    return SqlRun::exec(db, QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id = ANY(?::bigint[]) ORDER BY id FOR UPDATE"),
                        {u'{' + paid.join(u',') + u'}'}, error)
           && SqlRun::exec(db, QStringLiteral("SELECT idcheck FROM checkque_daryafti WHERE idcheck = ANY(?::bigint[]) ORDER BY idcheck FOR UPDATE"),
                           {u'{' + received.join(u',') + u'}'}, error);
}

// Stops at the first failure and does not undo the cheques already handled; that falls to the
// caller's transaction.
bool removeReceiptCheques(DocumentReceipts &r, QString *error)
{
    if (r.issued && r.issued->idResid > 0)
        for (auto &c : r.issued->ListOfCheckques) {
            // DeleteCheck refuses a cheque bound to a document, so the binding is cleared in
            // memory first.
            c->idSanadForeignKey = 0;
            if (!c->DeleteCheck()) {
                if (error)
                    *error = QStringLiteral("چک ") + QString::number(c->id) + QStringLiteral(": ") + c->ErrorMessage;
                return false;
            }
        }
    // Passing this receipt's id names the receipt expected to be the latest one.
    if (r.spent && r.spent->idResid > 0 && r.spent->ListOfCheckques)
        for (auto &c : *r.spent->ListOfCheckques)
            if (!c->setBackTolastState(r.spent->idResid)) {
                if (error)
                    *error = c->ErrorMessage;
                return false;
            }
    return true;
}

}
