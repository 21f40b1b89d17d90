/*
 * Saves, loads and deletes cheque receipts, and moves the state of the cheques with them. A save
 * runs in one transaction: lock the cheques and compare their states, write the header, write an
 * action row per cheque, rewrite the fees, post the kol lines, and drop the actions of cheques no
 * longer listed. The header comes before the rest because a new receipt has no idResid until then.
 * Each action remembers the receipt its cheque came from, which forms a chain; deletion works only
 * at the end of that chain. Failures pass through refuse, and SaveResidCheck then restores the
 * objects in memory.
 */
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include "core/Fmain.h"
#include "core/db/AccountLookups.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Postings.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "treasury/received/cheques/ChequeDb.h"
#include "treasury/received/cheques/ChequeReceiptLines.h"
#include "treasury/received/cheques/Checkque_daryafti_Action.h"

#include <algorithm>

namespace {

using R = TResidCeckque_daryafti;

QString receiptMissingText() { return QStringLiteral("رسید یافت  نشد."); }

QString chequeMovedText(qint64 id)
{
    return QStringLiteral("وضعیت چک شماره ") + QString::number(id) + QStringLiteral(" تغییر کرده است و قابل تغییر نیست.");
}

// Turns ids into one array literal for "= ANY(?::bigint[])", so a list of any length needs a
// single bound parameter.
QString idArray(const QList<qint64> &ids)
{
    QStringList items;
    for (qint64 id : ids)
        items << QString::number(id);
    return Postings::arrayLiteral(items);
}

}

TCheckque_daryafti_Resid::TCheckque_daryafti_Resid(QSqlDatabase db) : db_(std::move(db)) {}

TCheckque_daryafti_Resid::TCheckque_daryafti_Resid(qint64 id, QSqlDatabase db) : db_(std::move(db)) { load(id, true); }

// Returns false so that a failing step can record its message and leave in one statement. Callers
// should test IsError or the result, not the text, since a read-only year refuses with an empty
// message.
bool TCheckque_daryafti_Resid::refuse(const QString &message)
{
    IsError = true;
    ErrorMessage = message;
    return false;
}

// SaveResidCheck refuses a receipt whose cheque list is missing or empty, so after this call the
// cheques still have to be added.
void TCheckque_daryafti_Resid::makeLists()
{
    ListOfCheckques.emplace();
    ListOdkarmozd.emplace();
}

// Fills the fields from the stored row. A missing row and a failed query both set idResid to 0,
// which callers use as the sign of "not found". Without withLists the two lists stay as they were,
// absent on a new object, and such a receipt cannot be saved until a cheque list is made.
bool TCheckque_daryafti_Resid::load(qint64 id, bool withLists)
{
    QSqlQuery q(db_);
    QString error;
    if (!ChequeDb::run(q, QStringLiteral("SELECT dateresid, timeresid, typeresid, statuscheck, description, idbank, idcash, idperson, "
                                         "idhazen, idtaf2, useridresid, idsanadforeignkey, idkolperson, idmoeinperson "
                                         "FROM checkque_daryafti_resid WHERE idresid = ?"),
                       {id}, &error)
        || !q.next()) {
        idResid = 0;
        return refuse(error.isEmpty() ? receiptMissingText() : error);
    }
    idResid = id;
    DateResid = q.value(0).toString().trimmed();
    timeResid = q.value(1).toString().trimmed();
    typeResid = R(q.value(2).toInt());
    statusCheck = TCheckqueStatus(q.value(3).toInt());
    description = q.value(4).toString();
    // The pointers stand in the order of the columns from idbank to idmoeinperson, positions 5 to
    // 13 of the SELECT. A column added or moved there must be added or moved here too, along with
    // the loop's count of 9.
    int *const ints[] = {&idBank, &idCash, &idPerson, &idHazen, &idTaf2, &userIdResid, &idSanadForeignKey, &idKolPerson, &idmoeinPerson};
    for (int i = 0; i < 9; ++i)
        *ints[i] = q.value(5 + i).toInt();
    typeResidString = ChequeKinds::kindText(typeResid);
    // The shown kind is rebuilt from the code and not read from the table. A receipt tied to
    // document 57 gets "(57)" after its kind, the same text that SaveResidHeader stores.
    if (idSanadForeignKey > 0)
        typeResidString += QStringLiteral("(") + QString::number(idSanadForeignKey) + QStringLiteral(")");
    statusCheckString = ChequeKinds::statusText(statusCheck);
    if (withLists) {
        ListOfCheckques = TCheckque_daryafti_Action::GetCheckInResid(id, db_);
        ListOdkarmozd = TCheckque_daryafti_karmozd::GetkarmozdInResid(id, db_);
    }
    return true;
}

// Loads the header alone. The pointer is never null; a receipt that could not be read comes back
// with idResid 0 and IsError set.
std::unique_ptr<TCheckque_daryafti_Resid> TCheckque_daryafti_Resid::FindResid(qint64 idResidForfind, QSqlDatabase db)
{
    auto receipt = std::make_unique<TCheckque_daryafti_Resid>(db);
    receipt->load(idResidForfind, false);
    return receipt;
}

// Finds the receipt made for a document of another part of the program, by document number and
// kind together. If several match, the lowest idresid is taken. With no match the result is an
// empty receipt with idResid 0, not null.
std::unique_ptr<TCheckque_daryafti_Resid> TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(qint64 idSanadForfind,
                                                                                                 TResidCeckque_daryafti typeSanad,
                                                                                                 QSqlDatabase db)
{
    const qint64 id = ChequeDb::value(db, QStringLiteral("SELECT idresid FROM checkque_daryafti_resid WHERE idsanadforeignkey = ? "
                                                         "AND typeresid = ? ORDER BY idresid LIMIT 1"),
                                      {idSanadForfind, int(typeSanad)}, nullptr, 0)
                          .toLongLong();
    if (id == 0)
        return std::make_unique<TCheckque_daryafti_Resid>(db);
    return std::make_unique<TCheckque_daryafti_Resid>(id, db);
}

// Moves a receipt to another document number and description. It goes through the full
// SaveResidCheck, so the stored kind text, which contains the number, and the kol lines are
// rewritten with it. Cheques already on the receipt are not checked again for their state.
bool TCheckque_daryafti_Resid::ChangeForeignKeyResid(int idOldForienKey, int idNewForienKey, TResidCeckque_daryafti typeSanad,
                                                     const QString &description, QSqlDatabase db)
{
    auto receipt = FindResidWithSanadForeignKey(idOldForienKey, typeSanad, db);
    if (receipt->idResid == 0)
        return false;
    receipt->idSanadForeignKey = idNewForienKey;
    receipt->description = description;
    return receipt->SaveResidCheck();
}

// Returns the receipt the cheque was on before this one, with 0 standing for none.
qint64 TCheckque_daryafti_Resid::GetPreviousResidOfCheck(qint64 id_Resid, qint64 id_Check, QSqlDatabase db)
{
    return ChequeDb::value(db, QStringLiteral("SELECT coalesce(idresidprevious, 0) FROM checkque_daryafti_action WHERE idresid = ? "
                                              "AND idcheck = ?"),
                           {id_Resid, id_Check}, nullptr, 0)
        .toLongLong();
}

// An empty set means that the kind is not bound to a starting state: lockAndCheckStates then lets
// the cheques through unchecked, and DeleteResid treats the receipt as a system one.
TCheckqueStatus_set TCheckque_daryafti_Resid::GetStatusSetBasedResidSatus(TResidCeckque_daryafti inputResidStatus)
{
    const auto &from = ChequeKinds::kind(inputResidStatus).allowedFrom;
    return TCheckqueStatus_set(from.begin(), from.end());
}

// Once the cheque has moved on from its initial state, its first receipt is left alone and the
// call counts as a success. Otherwise the existing first receipt is refilled, or a new one is
// made, and saved with this cheque as its sole entry.
bool TCheckque_daryafti_Resid::AddCheckToFirstResid(TCheckque_daryafti &cheque)
{
    if (cheque.IsChanageStateCheckFromInitial())
        return true;
    QSqlDatabase db = cheque.database();
    const qint64 first = cheque.GetFirstResidIdCheck();
    std::unique_ptr<TCheckque_daryafti_Resid> receipt;
    if (first != 0) {
        receipt = FindResid(first, db);
        if (receipt->IsError)
            return cheque.refuse(receipt->ErrorMessage);
    } else {
        receipt = std::make_unique<TCheckque_daryafti_Resid>(db);
        receipt->timeResid = TFmain::TimeIn24();
        receipt->userIdResid = CurrentUserCode;
    }
    // FindResid loads no lists, so they are made here for both paths. The empty fee list means
    // that fees stored for this receipt are removed by the save.
    receipt->makeLists();
    if (cheque.isAvalDoreh) {
        static const R opening[] = {R::Ft_AvalDoreh_SendToCashResid, R::Ft_AvalDoreh_SendToBankResid, R::Ft_AvalDoreh_BounchedResid,
                                    R::Ft_AvalDoreh_SpendResid};
        receipt->DateResid = session().FiscalStartDate;
        // The table is indexed by the initial state, so its order must follow the values of
        // TInitailCheckque. Values outside 0 to 3 are clamped: 1 gives the bank opening, 7 would
        // give the last entry, the spent one.
        receipt->typeResid = opening[std::clamp(int(cheque.statusInitialCheck), 0, 3)];
        receipt->idBank = cheque.idBankAvaDoreh;
        receipt->idPerson = cheque.idPersonAvalDoreh;
        receipt->idTaf2 = cheque.idTaf2AvalDoreh;
    } else {
        receipt->DateResid = cheque.getDate;
        receipt->typeResid = R::Ft_TeyDorehResid;
        // A reused receipt may still hold the parties of an earlier save as an opening cheque, so
        // they are cleared.
        receipt->idBank = receipt->idPerson = receipt->idHazen = receipt->idTaf2 = 0;
    }
    // Comes last because it replaces either kind chosen above, while the date and parties set
    // there stay.
    if (cheque.isInformal)
        receipt->typeResid = R::Ft_InformalResid;
    receipt->statusCheck = cheque.statusCurrentCheck;
    // The receipt's list holds its own copy, so the save changes the state of the clone and not of
    // the caller's object.
    receipt->ListOfCheckques->push_back(cheque.clone());
    return receipt->SaveResidCheck() || cheque.refuse(receipt->ErrorMessage);
}

bool TCheckque_daryafti_Resid::SaveResidHeader()
{
    typeResidString = ChequeKinds::kindText(typeResid);
    if (idSanadForeignKey > 0)
        typeResidString += QStringLiteral("(") + QString::number(idSanadForeignKey) + QStringLiteral(")");
    statusCheckString = ChequeKinds::statusText(statusCheck);
    // The values stand in the same order as the sixteen names in columns below; the two lists must
    // change together.
    const QVariantList values{DateResid, timeResid,   int(typeResid), typeResidString, int(statusCheck),
                              statusCheckString, userIdResid, description, idBank, idCash,
                              idPerson, idHazen, idTaf2, idSanadForeignKey, idKolPerson,
                              idmoeinPerson};
    const QString columns = QStringLiteral("dateresid, timeresid, typeresid, typeresidstring, statuscheck, statuscheckstring, "
                                           "useridresid, description, idbank, idcash, idperson, idhazen, idtaf2, idsanadforeignkey, "
                                           "idkolperson, idmoeinperson");
    QString error;
    return ChequeDb::writeRow(db_, QStringLiteral("checkque_daryafti_resid"), QStringLiteral("idresid"), columns, values, idResid, &error)
        || refuse(error.isEmpty() ? ChequeDb::postingFailedText() : error);
}

// Must run inside the transaction of SaveResidCheck and before any write, because the row locks
// last until that transaction ends.
bool TCheckque_daryafti_Resid::lockAndCheckStates()
{
    // Two workstations must not move one cheque twice: the cheques new to this receipt are locked
    // and their stored state must still be the loaded one and one the kind is allowed from.
    const TCheckqueStatus_set allowed = GetStatusSetBasedResidSatus(typeResid);
    if (allowed.isEmpty())
        return true;
    QMap<qint64, TCheckqueStatus> loaded;
    for (const auto &c : *ListOfCheckques) {
        // A cheque already on this receipt has been moved to the receipt's state, which need not
        // be one the kind starts from, so saving the receipt again must not test it.
        TCheckque_daryafti_Action action(db_);
        if (idResid != 0 && action.find(idResid, c->idCheck))
            continue;
        loaded.insert(c->idCheck, c->statusCurrentCheck);
    }
    if (loaded.isEmpty())
        return true;
    QSqlQuery q(db_);
    QString error;
    // Locking in idcheck order makes two receipts that share cheques wait for each other instead
    // of blocking crosswise.
    if (!ChequeDb::run(q, QStringLiteral("SELECT idcheck, statuscurrentcheck FROM checkque_daryafti WHERE idcheck = ANY(?::bigint[]) "
                                         "ORDER BY idcheck FOR UPDATE"),
                       {idArray(loaded.keys())}, &error))
        return refuse(error);
    QMap<qint64, int> stored;
    while (q.next())
        stored.insert(q.value(0).toLongLong(), q.value(1).toInt());
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        const auto s = stored.constFind(it.key());
        // Refuses a cheque whose row is gone, whose state changed since loading, or whose state
        // the kind does not accept. A cheque loaded with state 0 but stored with 1 is refused even
        // if the kind allows 1, because the user decided on old data.
        if (s == stored.cend() || TCheckqueStatus(*s) != it.value() || !allowed.contains(TCheckqueStatus(*s)))
            return refuse(chequeMovedText(it.key()));
    }
    return true;
}

// The body of the save, which leaves commit and rollback to SaveResidCheck. It collects the kol
// lines of all cheques and fees in rows and posts them in one call, and gathers the cheque ids for
// the final clean-up.
bool TCheckque_daryafti_Resid::saveWork(QList<qint64> &chequeIds)
{
    if (!lockAndCheckStates() || !SaveResidHeader())
        return false;
    const ChequeKinds::Kind &kind = ChequeKinds::kind(typeResid);
    QList<Postings::KolRow> rows;
    QString error;
    for (const auto &c : *ListOfCheckques) {
        chequeIds << c->idCheck;
        TCheckque_daryafti_Action action(db_);
        // Read before the action is saved, while it still names the receipt the cheque comes from.
        // A cheque on receipt 12 that enters receipt 30 gets idResidPrevious 12; saving 30 again
        // finds the row and keeps 12, although the latest is by then 30.
        const qint64 latest = c->GetLastResidIdCheck();
        if (!action.find(idResid, c->idCheck)) {
            action.idResid = int(idResid);
            action.idCheck = int(c->idCheck);
            action.idUser = userIdResid;
            action.idResidPrevious = int(latest);
            // A first receipt takes its state from the cheque itself, so there is nothing to move;
            // the other kinds put the cheque into the receipt's state.
            if (!kind.firstReceipt && !c->setCurrentState(statusCheck))
                return refuse(c->ErrorMessage);
        }
        // The accounts are filled in on every save, found row or new, so a changed payer or status
        // account reaches the stored action too.
        action.idTaf_Bes = c->codePayingPerson;
        action.idTaf2_Bes = c->tafPayingPerson;
        action.idkol_Bes = action.idMoeen_Bes = 0;
        action.idkol_Bed = c->idkolStatusCheck;
        action.idMoeen_Bed = c->idMoeenStatusCheck;
        action.idTaf_Bed = c->idTafStatusCheck;
        action.idTaf2_Bed = c->idTaf2StatusCheck;
        // On a first receipt the action is written only while the cheque has no receipt yet or
        // still stands on this one. Once a later receipt holds the cheque, the first action keeps
        // its stored accounts.
        if ((!kind.firstReceipt || latest == 0 || latest == idResid) && !action.SaveActionCheck(&error))
            return refuse(error);
        // An informal cheque has its action row and state by now, but gives no kol line.
        if (c->isInformal)
            continue;
        std::unique_ptr<TCheckque_daryafti_Resid> previous;
        if (action.idResidPrevious != 0)
            previous = FindResid(action.idResidPrevious, db_);
        const auto line = ChequeReceiptLines::chequeLine(*this, *c, previous.get(), db_);
        if (line)
            rows << *line;
    }
    // Must come before the fees are saved: it finds the karmoz entries through the fee rows still
    // stored from the last save, and Savekarmozd replaces those rows.
    if (!TCheckque_daryafti_karmozd::DeletekarmozdResid(idResid, db_, &error))
        return refuse(error);
    for (const auto &fee : *ListOdkarmozd) {
        // Set here because the fees of a new receipt were made before the header gave it a number.
        fee->idResid = idResid;
        if (!fee->Savekarmozd(&error))
            return refuse(error);
        // A fee of zero or less has just had its row removed by Savekarmozd, so it gets no karmoz
        // entry and no lines.
        if (fee->mabKarmozd <= Money{})
            continue;
        const QString bankText = fee->GetNameBank();
        // The entry is keyed by the letter and the cheque's id, the pair DeletekarmozdResid looks
        // for at the next save. The returned code ties the fee's kol lines to this entry, and the
        // text is cut to 100 characters.
        const QVariant entry = ChequeDb::value(
            db_, QStringLiteral("INSERT INTO karmoz (date1, mab, codbank, sharh, va, n_sanad) VALUES (?, ?, ?, ?, 'س', ?) RETURNING code"),
            {DateResid, SqlValues::bind(fee->mabKarmozd), fee->idBank,
             (QStringLiteral("کارمزد وصول چک (") + QString::number(fee->idCheck) + QStringLiteral(")") + bankText).left(100), fee->idCheck},
            &error);
        if (!entry.isValid())
            return refuse(error.isEmpty() ? ChequeDb::postingFailedText() : error);
        rows << ChequeReceiptLines::feeLines(*this, *fee, entry.toInt(), bankText);
    }
    // The receipt's lines are rewritten as a whole: cheques it no longer holds lose theirs.
    Postings::Scope posting(db_);
    const Postings::Outcome out = posting.kol({.va = ChequeKinds::postingLetter(), .n_sanad = int(idResid)}, rows);
    if (!out.ok())
        return refuse(out.error.isEmpty() ? ChequeDb::postingFailedText() : out.error);
    if (!posting.commit(&error))
        return refuse(error.isEmpty() ? ChequeDb::postingFailedText() : error);
    // The ids gathered in the loop, informal cheques included, are the ones that stay on the
    // receipt.
    if (!TCheckque_daryafti_Action::DeleteCheckNotInResid(idResid, chequeIds, db_, &error))
        return refuse(error.isEmpty() ? ChequeDb::postingFailedText() : error);
    return true;
}

// Checks the input, then runs saveWork in a transaction. The checks come first so that a refusal
// for missing data touches neither the database nor the cheques.
bool TCheckque_daryafti_Resid::SaveResidCheck()
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return refuse(QString());
    if (!ListOfCheckques || ListOfCheckques->empty())
        return refuse(QStringLiteral("چکی در رسید انتخاب نشده است."));
    if (typeResid == R::Ft_SendToBankResid && idBank == 0)
        return refuse(QStringLiteral("بانک انتخاب نشده است."));
    if (typeResid == R::Ft_SpendResid && idPerson == 0 && idHazen == 0)
        return refuse(QStringLiteral("شخص یا هزینه انتخاب نشده است."));
    for (const auto &c : *ListOfCheckques)
        if (!c || c->idCheck <= 0)
            return refuse(QStringLiteral("چک یافت نشد."));
    // saveWork reads the fee list without testing it. A receipt without one is saved as having no
    // fees, which also removes those stored earlier.
    if (!ListOdkarmozd)
        ListOdkarmozd.emplace();
    const qint64 idBefore = idResid;
    // The save moves the cheques' states as it goes; a rolled-back save gives them back, so that
    // the same receipt can be saved again once the failure is mended.
    QList<QPair<TCheckqueStatus, QString>> states;
    // Kept in list order, since the restore below pairs the entries with the cheques by index.
    for (const auto &c : *ListOfCheckques)
        states.append({c->statusCurrentCheck, c->statusCurrentString});
    Transaction work(db_);
    if (!work.began())
        return refuse(ChequeDb::postingFailedText());
    QList<qint64> ids;
    if (!saveWork(ids) || !work.commit()) {
        // Nothing of this save stays, the new number included.
        idResid = idBefore;
        for (qsizetype i = 0; i < states.size(); ++i) {
            TCheckque_daryafti &c = *(*ListOfCheckques)[size_t(i)];
            c.statusCurrentCheck = states[i].first;
            c.statusCurrentString = states[i].second;
        }
        // A failed step has already left its own message; the general text is for a commit that
        // failed without one.
        return IsError ? false : refuse(ChequeDb::postingFailedText());
    }
    ChequeDb::reseedAfter(work, db_, QStringLiteral("karmoz"), QStringLiteral("code"));
    return true;
}

// Needs the receipt with its cheques loaded, since the locks, the checks and the return to the
// former state all run over ListOfCheckques.
bool TCheckque_daryafti_Resid::DeleteResid()
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return refuse(QString());
    const auto &kind = ChequeKinds::kind(typeResid);
    // Receipts of these kinds belong to other parts of the program and must be undone there. The
    // message names that part by taking the word for "system" out of the kind's text.
    if (kind.allowedFrom.isEmpty() || typeResid == R::Ft_SanadPardakhtResid || typeResid == R::Ft_FactorkharidResid) {
        QString part = ChequeKinds::kindText(typeResid);
        part.remove(QStringLiteral("سیستمی"), Qt::CaseInsensitive);
        return refuse(QStringLiteral("رسید سیستمی قابل حذف نیست. لطفا از بخش ") + part + QStringLiteral(" اقدام نمایید."));
    }
    Transaction work(db_);
    if (!work.began())
        return refuse(ChequeDb::postingFailedText());
    QList<qint64> ids;
    if (ListOfCheckques)
        for (const auto &c : *ListOfCheckques)
            ids << c->idCheck;
    QString error;
    if (!ids.isEmpty()
        && !ChequeDb::run(db_, QStringLiteral("SELECT idcheck FROM checkque_daryafti WHERE idcheck = ANY(?::bigint[]) ORDER BY idcheck "
                                              "FOR UPDATE"),
                          {idArray(ids)}, &error))
        return refuse(error);
    if (ListOfCheckques)
        for (const auto &c : *ListOfCheckques) {
            // Only the newest receipt of a cheque may go. If the cheque went from receipt 12 to 30
            // and then 41, deleting 30 would leave the action of 41 pointing at a missing receipt,
            // so 41 has to be deleted first.
            if (c->GetLastResidIdCheck() != idResid)
                return refuse(chequeMovedText(c->idCheck));
            // A positive numsanad means a document has been registered for this cheque's action,
            // which blocks the deletion of the whole receipt.
            if (ChequeDb::value(db_, QStringLiteral("SELECT coalesce(numsanad, 0) FROM checkque_daryafti_action WHERE idresid = ? AND "
                                                       "idcheck = ?"),
                                   {idResid, c->idCheck}, nullptr, 0)
                           .toInt()
                       > 0)
                return refuse(QStringLiteral("برای چک به شماره  ") + QString::number(c->idCheck)
                              + QStringLiteral("سند ثبت شده است و قابل تغییر نیست."));
        }
    if (!ChequeDb::run(db_, QStringLiteral("DELETE FROM checkque_daryafti_resid WHERE idresid = ?"), {idResid}, &error)
        || !TCheckque_daryafti_karmozd::DeletekarmozdResid(idResid, db_, &error)
        || !TCheckque_daryafti_Action::DeleteCheckResid(idResid, db_, &error))
        return refuse(error.isEmpty() ? ChequeDb::postingFailedText() : error);
    // Runs after the action rows are deleted; before that, this receipt would still count as the
    // cheque's latest.
    if (ListOfCheckques)
        for (const auto &c : *ListOfCheckques)
            if (!c->setCurrentStateTolastState())
                return refuse(c->ErrorMessage);
    if (!work.commit())
        return refuse(ChequeDb::postingFailedText());
    ChequeDb::reseedAfter(work, db_, QStringLiteral("checkque_daryafti_resid"), QStringLiteral("idresid"));
    ChequeDb::reseedAfter(work, db_, QStringLiteral("karmoz"), QStringLiteral("code"));
    return true;
}

QString TCheckque_daryafti_Resid::GetNameBank() { return receivedChequeBankText(db_, idBank); }

QString TCheckque_daryafti_Resid::GetNameSandosh()
{
    return ChequeDb::value(db_, QStringLiteral("SELECT sharh FROM sandogh WHERE code = ?"), {idCash}, nullptr, QString()).toString().trimmed();
}

// Compares the stored fields through the base struct, so the connection and the error state play
// no part. An absent list differs from an empty one, and the lists must match in order as well as
// content.
bool TCheckque_daryafti_Resid::DeepEquals(const TCheckque_daryafti_Resid *other) const
{
    if (this == other)
        return true;
    if (!other || !(static_cast<const TCheckque_daryafti_Resid_Fields &>(*this) == *other))
        return false;
    if (ListOfCheckques.has_value() != other->ListOfCheckques.has_value()
        || ListOdkarmozd.has_value() != other->ListOdkarmozd.has_value())
        return false;
    if (ListOfCheckques) {
        if (ListOfCheckques->size() != other->ListOfCheckques->size())
            return false;
        for (size_t i = 0; i < ListOfCheckques->size(); ++i)
            if (!(*ListOfCheckques)[i]->DeepEquals((*other->ListOfCheckques)[i].get()))
                return false;
    }
    if (ListOdkarmozd) {
        if (ListOdkarmozd->size() != other->ListOdkarmozd->size())
            return false;
        for (size_t i = 0; i < ListOdkarmozd->size(); ++i)
            if (!(*ListOdkarmozd)[i]->DeepEquals((*other->ListOdkarmozd)[i].get()))
                return false;
    }
    return true;
}
