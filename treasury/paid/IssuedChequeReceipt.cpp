/*
 * Stores receipts that move issued cheques from one state to the next, together with the ledger
 * lines they cause. A receipt has a header row, one action row for each of its cheques, and lines
 * keyed by the receipt's id. Saving writes the header, locks and tests cheques where the kind asks
 * for it, sets the state of newly added ones, replaces the lines and drops cheques no longer
 * listed. Deleting runs the other way and puts each cheque back to its earlier state. A cheque's
 * first receipt and the receipts of payment documents and purchase invoices are built further down
 * and go through the same save.
 */
#include "treasury/paid/IssuedChequeReceipt.h"

#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/Postings.h"
#include "core/db/Transaction.h"
#include "treasury/paid/PaidSql.h"

using K = IssuedReceiptKind;
// The position of a row is its kind number, because issuedReceiptKind indexes the table directly,
// so a new kind must go in at the index equal to its enum value. A row carries the text, the
// states a cheque may come from, the state it gets, the ledger side to post and two flags.
const std::array<IssuedReceiptKind, 12> ResidKindTexts{{
    {Ft_Resid_AvalDoreh, QStringLiteral("اول دوره"), {}, FTCheckPar_Issued, K::None, true, false},
    {Ft_Resid_TeyDorehResid, QStringLiteral("طی دوره"), {}, FTCheckPar_Issued, K::PayeeDebit, true, false},
    {Ft_Resid_Passes, QStringLiteral("پرداخت از بانک"), {FTCheckPar_Issued}, FTCheckPar_Passes, K::BankCredit, false, true},
    {Ft_Resid_Returned, QStringLiteral("استرداد چک"), {FTCheckPar_Issued}, FTCheckPar_Returned, K::PayeeCredit, false, true},
    {Ft_Resid_Canceled, QStringLiteral("ابطال چک"), {FTCheckPar_Returned}, FTCheckPar_Canceled, K::None, false, true},
    {Ft_Resid_SendToBank, QStringLiteral("تحویل به بانک"), {FTCheckPar_Canceled}, FTCheckPar_sendToBank, K::None, false, true},
    {ft_Resid_SetAgain, QStringLiteral("صدور مجدد چک"), {}, FTCheckPar_SetAgain, K::None, true, false},
    {Ft_SanadPardakhtResid, QStringLiteral("سند پرداخت"), {}, FTCheckPar_Issued, K::PayeeDebit, true, false},
    {Ft_FactorKharidResid, QStringLiteral("فاکتور خرید"), {}, FTCheckPar_Issued, K::PayeeDebit, true, false},
    {Ft_Resid_AvalDoreh_Returend, QStringLiteral("اول دوره مسترد شده"), {}, FTCheckPar_Returned, K::None, true, false},
    {Ft_InformalResid, QStringLiteral("پرداخت انتظامی"), {}, FTCheckPar_Issued_InFormalCheckqueStatus, K::None, true, false},
    {Ft_ReturedInformalResid, QStringLiteral("استرداد انتظامی"), {FTCheckPar_Issued_InFormalCheckqueStatus},
     FTCheckPar_Returned_InformalCheckqueStatus, K::None, false, true},
}};

const IssuedReceiptKind &issuedReceiptKind(int kind)
{
    // A number outside the table falls back to row 0 rather than reading past the end: with 12
    // rows, both -1 and 12 give the first entry.
    return ResidKindTexts[size_t(kind >= 0 && kind < int(ResidKindTexts.size()) ? kind : 0)];
}

namespace {

const QString kReceiptDbError = QStringLiteral("خطا در ثبت اطلاعات رسید در دیتابیس");
// Together with the receipt id this forms the key of a receipt's ledger lines. Writing and
// deleting must use the same letter, or old lines would stay behind.
const QString kChequeLetter = QStringLiteral("ش");

// Kinds whose stored lines are written anew on every save.
bool receiptRewritesLines(int kind)
{
    // Covers each kind whose table row names a ledger side (1, 2, 3, 7 and 8). Kinds 4 and 5 name
    // none, so for them a save hands over an empty set of lines. For the remaining kinds a save
    // does not touch the receipt's lines as a whole.
    return (kind >= 1 && kind <= 5) || kind == 7 || kind == 8;
}

// Kinds that make a cheque's first receipt: a moved cheque's row in them stays as it is.
bool receiptIsFirst(int kind)
{
    // Kind 6 starts from no listed state either but is not counted here, so its action row is
    // updated even after the cheque has moved on.
    return kind == 0 || kind == 1 || kind == 7 || kind == 8 || kind == 9 || kind == 10;
}

// A frozen posting is reported with the number of the voucher that blocks it; other failures get
// the general database message.
QString postingError(const Postings::Outcome &o)
{
    if (o.result == Postings::Result::Frozen)
        return QStringLiteral("برای رسید سند حسابداری ") + QString::number(o.voucher) + QStringLiteral(" ثبت شده است و قابل تغییر نیست.");
    return kReceiptDbError;
}

}

// Builds the description of a ledger line from the cheque's id, due date, series and number, bank,
// branch and own description. Bank name and branch must already be filled in, which is why copies
// of cheques call readBankTexts before they are saved in a receipt.
QString TCheckque_Pardakhti_Resid::lineText(const TCheckque_Pardakhti &c, TResidCeckque_Pardakhti kind, qint64 document)
{
    const QString head = kind == Ft_Resid_Returned ? QStringLiteral("استرداد چک صادره (") : QStringLiteral("چک صادره (");
    // The document number appears just for payment documents and purchase invoices; for other
    // kinds the document argument has no effect, so callers pass 0.
    const QString documentPart = kind == Ft_SanadPardakhtResid || kind == Ft_FactorKharidResid
                                     ? QStringLiteral(" - ") + issuedReceiptKind(kind).text + QStringLiteral(" (")
                                           + QString::number(document) + QStringLiteral(") ")
                                     : QString();
    return head + QString::number(c.id) + QStringLiteral(")") + c.dueDate + QStringLiteral("ش ") + c.seriesNumber
           + QStringLiteral("/") + c.checkNumber + QStringLiteral("بانک: ") + c.bankName + QStringLiteral(" ") + c.shobeName
           + QStringLiteral(" ") + documentPart + c.description;
}

TCheckque_Pardakhti_Resid::TCheckque_Pardakhti_Resid(qint64 id, QSqlDatabase db) : db_(db)
{
    // The cheques are loaded only when the header was found. Otherwise idResid is 0, which callers
    // test as "no such receipt", and IsError and the message from readHeader stay set.
    if (readHeader(id))
        ListOfCheckques = TCheckque_Pardakhti_Action::GetCheckInResid(idResid, db_);
    else
        idResid = 0;
}

bool TCheckque_Pardakhti_Resid::fail(const QString &message)
{
    IsError = true;
    ErrorMessage = message;
    return false;
}

// Fills the header fields and leaves the cheque list alone. A failed query and a missing row give
// the same message, and the fields are not changed in either case.
bool TCheckque_Pardakhti_Resid::readHeader(qint64 id)
{
    QSqlQuery q(db_);
    if (!PaidSql::exec(q, QStringLiteral("SELECT idresid, idsanadforeignkey, dateresid, timeresid, typeresid, statuscheck, "
                                         "description, useridresid FROM checkque_pardakhti_resid WHERE idresid = ?"),
                       {id})
        || !q.next())
        return fail(QStringLiteral("رسید یافت  نشد."));
    idResid = q.value(0).toLongLong();
    idSanadForeignKey = q.value(1).toLongLong();
    DateResid = q.value(2).toString().trimmed();
    timeResid = q.value(3).toString().trimmed();
    typeResid = TResidCeckque_Pardakhti(q.value(4).toInt());
    statusCheck = TCheckque_PardakhtiStatus(q.value(5).toInt());
    description = q.value(6).toString();
    userIdResid = q.value(7).toInt();
    // Both texts are rebuilt from the codes, not read from their stored columns. The document
    // number that WriteResidRow appends to the kind's text is therefore absent until the next
    // write.
    typeResidString = issuedReceiptKind(typeResid).text;
    statusCheckString = currentStatusText(statusCheck);
    return true;
}

// Gives a receipt with its header but an empty cheque list. A save takes the list as the full
// content of the receipt, so the caller has to fill it first. A missing receipt comes back as an
// object with IsError set, not as null.
std::unique_ptr<TCheckque_Pardakhti_Resid> TCheckque_Pardakhti_Resid::FindResid(qint64 idResidForfind, QSqlDatabase db)
{
    auto r = std::make_unique<TCheckque_Pardakhti_Resid>();
    r->db_ = db;
    r->readHeader(idResidForfind);
    return r;
}

// Looks a receipt up by document number and kind together, since documents of different kinds may
// share a number; the lowest id wins if there are several. When none is found the result is an
// empty receipt with idResid 0 and, unlike FindResid, no error, ready to be filled as a new one.
std::unique_ptr<TCheckque_Pardakhti_Resid> TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(
    qint64 idSanadForfind, TResidCeckque_Pardakhti typeSanad, QSqlDatabase db)
{
    const QVariant id = PaidSql::scalar(db,
                                        QStringLiteral("SELECT idresid FROM checkque_pardakhti_resid WHERE idsanadforeignkey = ? "
                                                       "AND typeresid = ? ORDER BY idresid LIMIT 1"),
                                        {idSanadForfind, int(typeSanad)});
    if (!id.isValid()) {
        auto r = std::make_unique<TCheckque_Pardakhti_Resid>();
        r->db_ = db;
        return r;
    }
    return std::make_unique<TCheckque_Pardakhti_Resid>(id.toLongLong(), db);
}

TCheckqueStatusPardakhti_set TCheckque_Pardakhti_Resid::GetStatusSetBasedResidSatus(TResidCeckque_Pardakhti inputResidStatus)
{
    // The set is empty for kinds that list no earlier state, such as a payment document, and holds
    // one state for the moves: a bank payment, for example, starts from an issued cheque.
    return issuedReceiptKind(inputResidStatus).from;
}

// Updates the row when idResid is positive and inserts one otherwise. The values must stay in the
// same order as the column names, because both statements bind them by position.
bool TCheckque_Pardakhti_Resid::WriteResidRow()
{
    typeResidString = issuedReceiptKind(typeResid).text;
    // Document 42 turns the kind's text into that text followed by "(42)". The base text is taken
    // afresh from the table just above, so repeated saves do not pile up suffixes.
    if (idSanadForeignKey > 0)
        typeResidString += QStringLiteral("(") + QString::number(idSanadForeignKey) + QStringLiteral(")");
    statusCheckString = currentStatusText(statusCheck);
    const QVariantList values{DateResid, timeResid, int(typeResid), typeResidString, int(statusCheck),
                              statusCheckString, userIdResid, description, idSanadForeignKey};
    const QString columns = QStringLiteral("dateresid, timeresid, typeresid, typeresidstring, statuscheck, statuscheckstring, "
                                           "useridresid, description, idsanadforeignkey");
    if (idResid > 0) {
        QStringList sets;
        // The split relies on the exact ", " separator in the column list; each name then becomes
        // one "name = ?" part.
        for (const QString &c : columns.split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = ?");
        QVariantList args = values;
        args << idResid;
        return PaidSql::run(db_, QStringLiteral("UPDATE checkque_pardakhti_resid SET %1 WHERE idresid = ?").arg(sets.join(", ")),
                            args);
    }
    QSqlQuery q(db_);
    if (!PaidSql::exec(q, QStringLiteral("INSERT INTO checkque_pardakhti_resid (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                         "RETURNING idresid").arg(columns),
                       values)
        || !q.next())
        return false;
    // The new id is needed at once by the action rows and ledger lines. SaveResidCheck puts the
    // old value back if a later step fails.
    idResid = q.value(0).toLongLong();
    return true;
}

// Everything happens in one transaction: header, tests, states, action rows, ledger lines and the
// removal of cheques that left the list. The list is taken as complete, so a stored cheque missing
// from it is dropped from the receipt and put back to its previous state.
bool TCheckque_Pardakhti_Resid::SaveResidCheck()
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return fail(QString());
    if (ListOfCheckques.empty())
        return fail(QStringLiteral("چکی در رسید انتخاب نشده است."));
    // A new receipt gets its id inside the transaction. After a rollback that row does not exist,
    // so the id must return to 0; otherwise the next attempt would update a missing row instead of
    // inserting one.
    const qint64 storedId = idResid;
    Transaction work(db_);
    if (!work.began())
        return fail(kReceiptDbError);
    const auto undo = [&](const QString &message) {
        work.rollback();
        idResid = storedId;
        return fail(message);
    };
    if (!WriteResidRow())
        return undo(kReceiptDbError);
    const IssuedReceiptKind &kind = issuedReceiptKind(typeResid);
    Postings::Scope lines(db_);
    QList<Postings::KolRow> rows;
    QList<qint64> ids;
    for (const auto &c : ListOfCheckques) {
        if (!c)
            continue;
        ids << c->id;
        if (kind.check) {
            // The row stays locked to the end, so that no other session moves it meanwhile.
            if (!PaidSql::run(db_, QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id = ? FOR UPDATE"), {c->id}))
                return undo(kReceiptDbError);
            // The comparison must come after the lock; done before it, another session could still
            // change the cheque between the test and the write.
            if (c->IsChanageinformation())
                return undo(QStringLiteral("اطلاعات چک ") + QString::number(c->id) + QStringLiteral(" تغییر کرده است"));
        }
        // An informal cheque gets no ledger line, whatever the kind, but it still gets its action
        // row and its state.
        if (!c->isInformal && kind.line != IssuedReceiptKind::None) {
            // The cheque id goes into cod_n, which lets the lines of a single cheque be removed
            // later without touching the receipt's other lines.
            Postings::KolRow row{.date1 = DateResid, .cod_n = int(c->id), .mah = QStringLiteral("~")};
            // A cheque of 5,000,000 that is issued puts 5,000,000 in bed for the payee. When it is
            // paid, the same amount goes to bes of the bank account; when it is returned, it goes
            // to bes of the payee and cancels the first line.
            if (kind.line == IssuedReceiptKind::BankCredit) {
                row.noa = QStringLiteral("d");
                row.codkol = c->idBank;
                row.bes = c->MabCheck;
                // The plain issue kind is passed on purpose of the wording: it yields the normal
                // heading and no document part.
                row.sharh = lineText(*c, Ft_Resid_TeyDorehResid, 0);
            } else if (c->codeRecipientPerson >= 1 || c->CodeRecipientHazen >= 1) {
                // A person takes precedence when both a person and an expense code are set, so the
                // cheque is posted to one account only.
                const bool person = c->codeRecipientPerson >= 1;
                row.noa = person ? QStringLiteral("m") : QStringLiteral("h");
                row.codkol = person ? c->codeRecipientPerson : c->CodeRecipientHazen;
                row.tafcode = c->tafRecipientPerson;
                if (kind.line == IssuedReceiptKind::PayeeDebit) {
                    row.bed = c->MabCheck;
                    row.sharh = lineText(*c, typeResid, idSanadForeignKey);
                } else {
                    row.bes = c->MabCheck;
                    row.sharh = lineText(*c, Ft_Resid_Returned, 0);
                }
            } else {
                // With neither a person nor an expense code there is no account to post to. The
                // empty noa makes the test below leave the row out, and the save goes on without a
                // line for this cheque.
                row.noa.clear();
            }
            if (!row.noa.isEmpty())
                rows << row;
        }
        TCheckque_Pardakhti_Action act(db_);
        const bool stored = act.find(idResid, c->id);
        // The state is set only when the cheque is new to this receipt. Saving the receipt again
        // must not push a cheque that has since moved on back to this receipt's state.
        if (!stored) {
            act.idResid = idResid;
            act.idCheck = c->id;
            act.idUser = userIdResid;
            if (!c->setCurrentState(statusCheck))
                return undo(c->ErrorMessage);
        }
        // A cheque that moved on keeps its row here, with its place in the order and its voucher.
        const qint64 latest = c->GetLastResidIdCheck();
        // If receipt 10 is the cheque's first and receipt 25 its latest, saving 10 again skips the
        // action row. The ledger line was queued above, so it is still rewritten. The test on
        // stored matters: for a newly added cheque the latest receipt is naturally another one,
        // and its row has to be inserted.
        if (stored && receiptIsFirst(typeResid) && latest != 0 && latest != idResid)
            continue;
        if (!act.SaveActionCheck())
            return undo(kReceiptDbError);
    }
    if (receiptRewritesLines(typeResid)) {
        // The rows replace whatever the receipt had posted before, so a changed amount or payee
        // leaves no old line. An empty list simply clears them.
        const auto out = lines.kol({.va = kChequeLetter, .n_sanad = int(idResid)}, rows);
        if (!out.ok())
            return undo(postingError(out));
    }
    QString error;
    if (!TCheckque_Pardakhti_Action::DeleteCheckNotInResid(idResid, ids, &error, db_))
        return undo(kReceiptDbError);
    // A commit that answers false still counts as success when committed() reports that the lines
    // are in; only both answers together undo the save.
    if (!lines.commit(&error) && !lines.committed())
        return undo(kReceiptDbError);
    if (!work.commit())
        return undo(kReceiptDbError);
    return true;
}

// Deletes a receipt only while it is the latest one of each of its cheques and none of them has a
// voucher number in it. System kinds are refused with a message naming the section where the
// matching action is made.
bool TCheckque_Pardakhti_Resid::DeleteResid()
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return fail(QString());
    const IssuedReceiptKind &kind = issuedReceiptKind(typeResid);
    if (kind.system) {
        QString text = kind.text;
        text.remove(QStringLiteral("سیستمی"));
        return fail(QStringLiteral("رسید سیستمی قابل حذف نیست. لطفا از بخش ") + text + QStringLiteral(" اقدام نمایید."));
    }
    {
        Transaction work(db_);
        if (!work.began())
            return fail(kReceiptDbError);
        // The cheques are locked before they are tested: a later receipt or an accounting voucher
        // made meanwhile by another session is seen here, not undone.
        QStringList ids;
        for (const auto &c : ListOfCheckques)
            ids << QString::number(c->id);
        // The ids are sent as one array literal, such as {3,7,12}. Locking in id order keeps two
        // sessions with overlapping cheques from waiting on each other in a circle.
        if (!PaidSql::run(db_, QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id = ANY (?::bigint[]) ORDER BY id FOR UPDATE"),
                          {QStringLiteral("{%1}").arg(ids.join(QLatin1Char(',')))}))
            return fail(kReceiptDbError);
        for (const auto &c : ListOfCheckques) {
            // Undoing an older receipt would break the chain of states, so a single cheque with a
            // later receipt stops the whole delete.
            if (c->GetLastResidIdCheck() != idResid)
                return fail(QStringLiteral("وضعیت چک شماره ") + QString::number(c->id) + QStringLiteral(" تغییر کرده است و قابل تغییر نیست."));
            // The voucher number is kept per cheque and receipt. It is stored as NULL while there
            // is none, which coalesce reads as 0.
            const int voucher = PaidSql::scalar(db_, QStringLiteral("SELECT coalesce(numsanad, 0) FROM checkque_pardakhti_action "
                                                                    "WHERE idresid = ? AND idcheck = ?"),
                                                {idResid, c->id})
                                    .toInt();
            if (voucher >= 1)
                return fail(QStringLiteral("برای چک به شماره  ") + QString::number(c->id) + QStringLiteral("سند ثبت شده است و قابل تغییر نیست."));
        }
        QString error;
        // The action rows go before the states are set back, so this receipt no longer counts in
        // the cheques' history when their last state is looked up. The header row is removed last.
        if (!TCheckque_Pardakhti_Action::DeleteCheckResid(idResid, &error, db_))
            return fail(error.isEmpty() ? kReceiptDbError : error);
        for (const auto &c : ListOfCheckques)
            if (!c->setCurrentStateTolastState())
                return fail(c->ErrorMessage);
        if (!PaidSql::run(db_, QStringLiteral("DELETE FROM checkque_pardakhti_resid WHERE idresid = ?"), {idResid})
            || !work.commit())
            return fail(kReceiptDbError);
    }
    // Comes after the delete has been committed, so that the removed id no longer counts towards
    // the maximum.
    Identity::moveBackToMaximum(db_, QStringLiteral("checkque_pardakhti_resid"), QStringLiteral("idresid"));
    return true;
}

bool TCheckque_Pardakhti_Resid::DeepEquals(const TCheckque_Pardakhti_Resid &o) const
{
    if (this == &o)
        return true;
    if (idResid != o.idResid || DateResid != o.DateResid || timeResid != o.timeResid || typeResid != o.typeResid
        || typeResidString != o.typeResidString || statusCheck != o.statusCheck || statusCheckString != o.statusCheckString
        || description != o.description || userIdResid != o.userIdResid || idSanadForeignKey != o.idSanadForeignKey
        || ListOfCheckques.size() != o.ListOfCheckques.size() || ErrorMessage != o.ErrorMessage || IsError != o.IsError)
        return false;
    // Cheques are compared by position, so the same cheques in a different order make the receipts
    // unequal.
    for (size_t n = 0; n < ListOfCheckques.size(); ++n) {
        const auto &a = ListOfCheckques[n];
        const auto &b = o.ListOfCheckques[n];
        // Two null entries are equal, one null entry is a difference, and otherwise the cheques
        // are compared in depth.
        if (!a || !b ? a != b : !a->DeepEquals(*b))
            return false;
    }
    return true;
}

// Creates the cheque's first receipt or brings it in line with the cheque's current fields. The
// kind follows from the cheque: opening-balance issued, opening-balance returned, informal, or
// issued during the year.
bool TCheckque_Pardakhti_Resid::AddCheckToFirstResid(TCheckque_Pardakhti &c, QString *error)
{
    // Once the cheque has left its initial state the first receipt is history and stays as it is;
    // this counts as success.
    if (c.IsChanageStateCheckFromInitial())
        return true;
    std::unique_ptr<TCheckque_Pardakhti_Resid> r;
    if (const qint64 first = c.GetFirstResidIdCheck()) {
        r = FindResid(first, c.db_);
        if (r->IsError) {
            if (error)
                *error = r->ErrorMessage;
            return false;
        }
    } else {
        r = std::make_unique<TCheckque_Pardakhti_Resid>();
        r->db_ = c.db_;
        r->timeResid = timeForCheques();
        r->userIdResid = userForCheques();
    }
    if (c.isAvalDoreh) {
        // Opening-balance cheques are dated at the start of the fiscal year, whatever their own
        // issue date; the others take the issue date.
        r->DateResid = session().FiscalStartDate;
        if (c.statusCurrentCheckque == FTCheckPar_Issued)
            r->typeResid = Ft_Resid_AvalDoreh;
        else if (c.statusCurrentCheckque == FTCheckPar_Returned)
            r->typeResid = Ft_Resid_AvalDoreh_Returend;
    } else {
        r->DateResid = c.issueDate;
        r->typeResid = Ft_Resid_TeyDorehResid;
    }
    r->statusCheck = c.statusCurrentCheckque;
    // Must come after the choice above, because an informal cheque overrides the kind chosen there
    // while keeping the date.
    if (c.isInformal)
        r->typeResid = Ft_InformalResid;
    // The receipt works on a copy, so that the cheque keeps its own snapshot and fields.
    auto copy = std::make_unique<TCheckque_Pardakhti>();
    static_cast<IssuedChequeRecord &>(*copy) = c;
    copy->db_ = c.db_;
    // The bank name and branch go into the ledger text, so they are read again for the copy.
    copy->readBankTexts();
    r->ListOfCheckques.push_back(std::move(copy));
    if (!r->SaveResidCheck()) {
        if (error)
            *error = r->ErrorMessage;
        return false;
    }
    return true;
}

// Moves a receipt to a new document number and description. The full save also renews the number
// in the kind's text and in the ledger text of document kinds. A missing receipt answers false
// without touching *error, while a failed save fills it.
bool TCheckque_Pardakhti_Resid::ChangeForeignKeyResid(qint64 idOldForienKey, qint64 idNewForienKey,
                                                      TResidCeckque_Pardakhti typeSanad, const QString &description,
                                                      QString *error, QSqlDatabase db)
{
    auto r = FindResidWithSanadForeignKey(idOldForienKey, typeSanad, db);
    if (r->idResid == 0)
        return false;
    r->idSanadForeignKey = idNewForienKey;
    r->description = description;
    for (auto &c : r->ListOfCheckques)
        c->idSanadForeignKey = idNewForienKey;
    if (!r->SaveResidCheck()) {
        if (error)
            *error = r->ErrorMessage;
        return false;
    }
    return true;
}

// ---- action rows

bool TCheckque_Pardakhti_Action::find(qint64 id_Resid, qint64 id_Check)
{
    // Loads the row for one cheque in one receipt. A missing row and a failed query both answer
    // false and leave the fields, ids included, as they were, so the caller sets the ids itself
    // before saving a new row.
    QSqlQuery q(db_);
    if (!PaidSql::exec(q, QStringLiteral("SELECT iduser, timeinsert, dateinsert, idkol_bed, idmoeen_bed, idtaf_bed, idtaf2_bed, "
                                         "numsanad, idkol_bes, idmoeen_bes, idtaf_bes, idtaf2_bes FROM checkque_pardakhti_action "
                                         "WHERE idcheck = ? AND idresid = ?"),
                       {id_Check, id_Resid})
        || !q.next())
        return false;
    idResid = id_Resid;
    idCheck = id_Check;
    idUser = q.value(0).toInt();
    TimeInsert = q.value(1).toString();
    dateInsert = q.value(2).toString();
    idkol_Bed = q.value(3).toInt();
    idMoeen_Bed = q.value(4).toInt();
    idTaf_Bed = q.value(5).toInt();
    idTaf2_Bed = q.value(6).toInt();
    numsanad = q.value(7).toInt();
    idkol_Bes = q.value(8).toInt();
    idMoeen_Bes = q.value(9).toInt();
    idTaf_Bes = q.value(10).toInt();
    idTaf2_Bes = q.value(11).toInt();
    return true;
}

bool TCheckque_Pardakhti_Action::SaveActionCheck()
{
    // A stored row is updated in place: it keeps its date and time, so a receipt saved again keeps
    // its place in each cheque's history (and "latest receipt" stays what it was), and the voucher
    // number the automatic voucher wrote stays with it.
    QSqlQuery q(db_);
    if (!PaidSql::exec(q, QStringLiteral("UPDATE checkque_pardakhti_action SET iduser = ?, idkol_bed = ?, idmoeen_bed = ?, "
                                         "idtaf_bed = ?, idtaf2_bed = ?, idkol_bes = ?, idmoeen_bes = ?, idtaf_bes = ?, "
                                         "idtaf2_bes = ? WHERE idresid = ? AND idcheck = ?"),
                       {idUser, idkol_Bed, idMoeen_Bed, idTaf_Bed, idTaf2_Bed, idkol_Bes, idMoeen_Bes, idTaf_Bes, idTaf2_Bes,
                        idResid, idCheck},
                       &error))
        return false;
    // No affected row means that the pair is not stored yet, so the insert follows. Callers
    // therefore need not say whether the row is new.
    if (q.numRowsAffected() > 0)
        return true;
    // A new row: the server's clock to the millisecond places it last in the cheque's history.
    return PaidSql::run(db_,
                        QStringLiteral("INSERT INTO checkque_pardakhti_action (idresid, idcheck, iduser, timeinsert, dateinsert, "
                                       "idkol_bed, idmoeen_bed, idtaf_bed, idtaf2_bed, idkol_bes, idmoeen_bes, idtaf_bes, "
                                       "idtaf2_bes, numsanad) VALUES (?, ?, ?, to_char(clock_timestamp(), 'HH24:MI:SS.MS'), "
                                       "miladitoshamsi(clock_timestamp()::timestamp), ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {idResid, idCheck, idUser, idkol_Bed, idMoeen_Bed, idTaf_Bed, idTaf2_Bed, idkol_Bes, idMoeen_Bes,
                         idTaf_Bes, idTaf2_Bes, PaidSql::nullIfZero(numsanad)},
                        &error);
}

// Removes the action row alone; the ledger line, the header and the cheque's state are left to the
// caller.
bool TCheckque_Pardakhti_Action::DeleteAct()
{
    return PaidSql::run(db_, QStringLiteral("DELETE FROM checkque_pardakhti_action WHERE idcheck = ? AND idresid = ?"),
                        {idCheck, idResid}, &error);
}

bool TCheckque_Pardakhti_Action::DeepEquals(const TCheckque_Pardakhti_Action &o) const
{
    // The error text takes no part in this comparison, unlike in the receipt's own DeepEquals.
    return idResid == o.idResid && idCheck == o.idCheck && idUser == o.idUser && TimeInsert == o.TimeInsert
           && dateInsert == o.dateInsert && idkol_Bed == o.idkol_Bed && idMoeen_Bed == o.idMoeen_Bed && idTaf_Bed == o.idTaf_Bed
           && idTaf2_Bed == o.idTaf2_Bed && numsanad == o.numsanad && idkol_Bes == o.idkol_Bes && idMoeen_Bes == o.idMoeen_Bes
           && idTaf_Bes == o.idTaf_Bes && idTaf2_Bes == o.idTaf2_Bes;
}

TCheckque_PardakhtiList TCheckque_Pardakhti_Action::GetCheckInResid(qint64 id_Resid, QSqlDatabase db)
{
    TCheckque_PardakhtiList out;
    QSqlQuery q(db);
    if (!PaidSql::exec(q, QStringLiteral("SELECT idcheck FROM checkque_pardakhti_action WHERE idresid = ?"), {id_Resid}))
        return out;
    // The ids are collected first because loading a cheque runs further queries on the same
    // connection. A failed query gives an empty list.
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    for (qint64 id : ids)
        out.push_back(std::make_unique<TCheckque_Pardakhti>(id, db));
    return out;
}

// Removes the action rows and ledger lines of a whole receipt. The header row and the cheques'
// states are not touched here; DeleteResid handles both afterwards.
bool TCheckque_Pardakhti_Action::DeleteCheckResid(qint64 id_Resid, QString *error, QSqlDatabase db)
{
    Transaction work(db);
    Postings::Scope lines(db);
    if (!work.began()
        || !PaidSql::run(db, QStringLiteral("DELETE FROM checkque_pardakhti_action WHERE idresid = ?"), {id_Resid}, error))
        return false;
    const auto out = lines.kol({.va = kChequeLetter, .n_sanad = int(id_Resid)}, {});
    // A refused posting (a read-only year, a voucher) fails the delete: the lines never outlive
    // their receipt.
    if (!out.ok()) {
        if (error)
            *error = postingError(out);
        return false;
    }
    return (lines.commit(error) || lines.committed()) && work.commit();
}

// Takes one cheque out of a receipt, with its ledger line, and removes the receipt itself once it
// has no cheques left. The cheque's state is not changed here.
bool TCheckque_Pardakhti_Action::DeleteCheckInResid(qint64 id_Resid, const TCheckque_Pardakhti &c, QString *error)
{
    QSqlDatabase db = c.database();
    Transaction work(db);
    if (!work.began())
        return false;
    TCheckque_Pardakhti_Action act(db);
    if (act.find(id_Resid, c.id)) {
        Postings::Scope lines(db);
        if (!act.DeleteAct())
            return false;
        // Adding cod_n to the key limits the removal to this cheque's lines; without it the lines
        // of the whole receipt would go.
        const auto out = lines.kol({.va = kChequeLetter, .n_sanad = int(id_Resid), .cod_n = int(c.id)}, {});
        if (!out.ok()) {
            if (error)
                *error = postingError(out);
            return false;
        }
        if (!lines.commit(error) && !lines.committed())
            return false;
    }
    // Of a receipt with two cheques, removing one leaves the header in place; removing the second
    // deletes it too. This also runs when the cheque was not in the receipt.
    if (!PaidSql::run(db, QStringLiteral("DELETE FROM checkque_pardakhti_resid WHERE idresid = ? AND NOT EXISTS "
                                         "(SELECT 1 FROM checkque_pardakhti_action WHERE idresid = ?)"),
                      {id_Resid, id_Resid}, error))
        return false;
    return work.commit();
}

// Drops stored cheques that are not in the given list: with 3, 7 and 9 stored and the list {3,7},
// cheque 9 loses its ledger line and action row and goes back to its previous state. An empty list
// matches nothing, so all the receipt's cheques are dropped.
bool TCheckque_Pardakhti_Action::DeleteCheckNotInResid(qint64 id_Resid, const QList<qint64> &idCheckList, QString *error,
                                                       QSqlDatabase db)
{
    QStringList ids;
    for (qint64 id : idCheckList)
        ids << QString::number(id);
    const QString array = QStringLiteral("{%1}").arg(ids.join(QLatin1Char(',')));
    Transaction work(db);
    if (!work.began())
        return false;
    QSqlQuery q(db);
    if (!PaidSql::exec(q, QStringLiteral("SELECT idcheck FROM checkque_pardakhti_action WHERE idresid = ? "
                                         "AND NOT (idcheck = ANY (?::bigint[]))"),
                       {id_Resid, array}, error))
        return false;
    // The ids have to be remembered before the rows are deleted, because the states are set back
    // only afterwards.
    QList<qint64> gone;
    while (q.next())
        gone << q.value(0).toLongLong();
    if (gone.isEmpty())
        return work.commit();
    Postings::Scope lines(db);
    for (qint64 id : gone) {
        const auto out = lines.kol({.va = kChequeLetter, .n_sanad = int(id_Resid), .cod_n = int(id)}, {});
        if (!out.ok()) {
            if (error)
                *error = postingError(out);
            return false;
        }
    }
    if (!PaidSql::run(db, QStringLiteral("DELETE FROM checkque_pardakhti_action WHERE idresid = ? AND NOT (idcheck = ANY (?::bigint[]))"),
                      {id_Resid, array}, error))
        return false;
    if (!lines.commit(error) && !lines.committed())
        return false;
    for (qint64 id : gone) {
        // Each cheque is loaded afresh, after its action row is gone, so that this receipt is no
        // longer part of the history its state is taken from.
        TCheckque_Pardakhti c(id, db);
        if (c.IsError || !c.setCurrentStateTolastState()) {
            if (error)
                *error = c.ErrorMessage;
            return false;
        }
    }
    return work.commit();
}

// ---- receipts of documents

bool saveDocumentCheques(const IssuedChequeDocument &doc, TCheckque_PardakhtiList &cheques, QString *error, QSqlDatabase db)
{
    // Passes the message on if the caller wants it and always answers false, so that each failure
    // can return in one statement.
    const auto failWith = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    Transaction work(db);
    if (!work.began())
        return failWith(kReceiptDbError);
    // The document's receipt is found by number and kind; idResid 0 means that the document has
    // none yet.
    auto r = TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(doc.number, doc.kind, db);
    if (r->idResid > 0) {
        bool dropped = false;
        // Cheques that the document no longer holds are deleted altogether, not merely taken out
        // of the receipt. They are matched by id.
        for (auto &old : r->ListOfCheckques) {
            if (TCheckque_Pardakhti::findOneCheckInListOfCheckWithIdCheck(old.get(), &cheques))
                continue;
            old->idSanadForeignKey = 0;
            if (!old->DeleteCheck())
                return failWith(old->ErrorMessage);
            dropped = true;
        }
        // The object in hand still describes the state before the deletes. If the receipt went
        // with its last cheque, the new lookup gives idResid 0 and a fresh one is made below.
        if (dropped)
            r = TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(doc.number, doc.kind, db);
    }
    // A document without cheques ends here, after its old ones were removed, since SaveResidCheck
    // refuses an empty list.
    if (cheques.empty())
        return work.commit() || failWith(kReceiptDbError);
    r->DateResid = doc.date;
    r->idSanadForeignKey = doc.number;
    r->description = doc.description;
    // An existing receipt keeps its time, user, kind and state; only date, number and description
    // follow the document.
    if (r->idResid == 0) {
        r->timeResid = timeForCheques();
        r->userIdResid = userForCheques();
        r->typeResid = doc.kind;
        r->statusCheck = FTCheckPar_Issued;
    }
    for (auto &c : cheques) {
        const bool known = TCheckque_Pardakhti::findOneCheckInListOfCheckWithIdCheck(c.get(), &r->ListOfCheckques) != nullptr;
        if (known) {
            // Tested on the locked row: another session may have changed the cheque since the
            // document loaded it, which refuses the save with the cheque's message; a cheque that
            // moved past its first receipt keeps its row as it is.
            if (!PaidSql::run(db, QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id = ? FOR UPDATE"), {c->id}))
                return failWith(kReceiptDbError);
            if (c->IsChanageinformation())
                return failWith(c->ErrorMessage);
            if (c->IsChanageStateCheckFromInitial())
                continue;
        }
        c->codeRecipientPerson = doc.payeePerson;
        c->idKolRecipientPerson = doc.payeeKol;
        c->idMoeinRecipientPerson = doc.payeeMoein;
        // One payee only: person 12 with expense 5 stores 12 and 0, while person 0 with expense 5
        // stores 0 and 5.
        c->CodeRecipientHazen = doc.payeePerson ? 0 : doc.payeeExpense;
        c->tafRecipientPerson = doc.taf;
        c->issueDate = doc.date;
        c->idSanadForeignKey = doc.number;
        // Cheques are saved before the receipt because its action rows and ledger lines refer to
        // them by id.
        if (!c->SaveCheck())
            return failWith(c->ErrorMessage);
    }
    // The list is rebuilt from all the document's cheques, including those skipped above as
    // already moved; left out, they would be dropped from the receipt and put back a state.
    r->ListOfCheckques.clear();
    for (auto &c : cheques) {
        auto copy = std::make_unique<TCheckque_Pardakhti>();
        // The receipt owns copies, so the document keeps its own cheque objects and their
        // snapshots.
        static_cast<IssuedChequeRecord &>(*copy) = *c;
        copy->setDatabase(db);
        copy->readBankTexts();
        r->ListOfCheckques.push_back(std::move(copy));
    }
    if (!r->SaveResidCheck())
        return failWith(r->ErrorMessage);
    return work.commit() || failWith(kReceiptDbError);
}
