/*
 * Stores, reads and deletes received cheques together with the receipts that record each step of
 * their life. A cheque with two or more receipts has moved on from its initial state, and
 * Savecheck and DeleteCheckDaryafti then refuse it; setBackTolastState removes the latest receipt
 * and works the state out again. These three open a transaction, lock a stored row, run their
 * tests and only then write. Failures go through refuse, which leaves the reason in the object.
 * CurrentStateCheck holds the cheque as last read, and a save compares it with a fresh read to
 * notice changes from elsewhere.
 */
#include "treasury/received/cheques/Checkque_daryafti.h"

#include "core/Fmain.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Postings.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "treasury/received/cheques/ChequeDb.h"
#include "treasury/received/cheques/Checkque_daryafti_Action.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

namespace {

// Keys of the transaction-scoped advisory locks under which the duplicate tests run, so that two
// workstations cannot both find no duplicate and store the same cheque.
constexpr int kNumberLockClass = 12101;
// A separate class keeps the two kinds apart: a cheque number and a Sayad number with the same
// hash do not wait for each other.
constexpr int kSayadLockClass = 12102;

QString chequeChangedText() { return QStringLiteral("اطلاعات چک تغییر کرده است."); }

// Finds one receipt of a cheque, the first in the given order. Both arguments become part of the
// SQL text, so they must be constants of the program; the values for placeholders in `extra` are
// bound after the cheque's id.
QString receiptQuery(const char *order, const QString &extra)
{
    return QStringLiteral("SELECT a.idresid FROM checkque_daryafti_action a JOIN checkque_daryafti_resid r ON r.idresid = a.idresid "
                          "WHERE a.idcheck = ?%1 ORDER BY %2 LIMIT 1")
        .arg(extra, QLatin1String(order));
}

}

TCheckque_daryafti::TCheckque_daryafti(QSqlDatabase db) : db_(std::move(db)) {}

// Reads the cheque twice, once into this object and once as the snapshot later saves compare with.
// FindCheck uses the other constructor, which takes no snapshot, so this does not recurse.
TCheckque_daryafti::TCheckque_daryafti(qint64 id, QSqlDatabase db) : db_(std::move(db))
{
    if (load(id))
        CurrentStateCheck = FindCheck(id, db_);
}

TCheckque_daryafti::~TCheckque_daryafti() = default;

// Only the TCheckque_daryafti_Fields part is copied; what the class keeps outside that base starts
// as the constructor leaves it.
std::unique_ptr<TCheckque_daryafti> TCheckque_daryafti::clone() const
{
    auto copy = std::make_unique<TCheckque_daryafti>(db_);
    static_cast<TCheckque_daryafti_Fields &>(*copy) = *this;
    return copy;
}

// Gives the reason why a stored cheque may not be changed or deleted, or an empty text when
// nothing stands against it. No lock is taken, so the answer can be outdated a moment later;
// Savecheck repeats both tests under its row lock.
QString TCheckque_daryafti::changedRefusal(bool removal)
{
    if (idCheck <= 0)
        return {};
    if (IsChanageStateCheckFromInitial())
        return removal ? QStringLiteral("وضعیت چک تغییر کرده است و قابل حذف نیست.") : QStringLiteral("وضعیت چک تغییر کرده است و قابل اصلاح نیست.");
    return IsChanageinformation() ? ErrorMessage : QString();
}

// Prepares the next cheque of a series from the last one in the list. The cheque number and the
// Sayad number are left blank because they must differ from cheque to cheque. The list may be
// empty but must not end in a null entry.
std::unique_ptr<TCheckque_daryafti> TCheckque_daryafti::following(const TCheckque_daryafti_List &list, QSqlDatabase db)
{
    auto fresh = std::make_unique<TCheckque_daryafti>(db);
    if (list.empty())
        return fresh;
    const TCheckque_daryafti &last = *list.back();
    fresh->dueDate = last.dueDate;
    fresh->seriesNumber = last.seriesNumber;
    fresh->accountNumber = last.accountNumber;
    fresh->bankName = last.bankName;
    fresh->shobeName = last.shobeName;
    fresh->description = last.description;
    fresh->backNumber = last.backNumber;
    fresh->mabCheck = last.mabCheck;
    return fresh;
}

// Looks only at the list in memory, for cheques not stored yet. The object skips itself by
// address, so it may be a member of the list.
bool TCheckque_daryafti::repeatedIn(const TCheckque_daryafti_List &list) const
{
    for (const std::unique_ptr<TCheckque_daryafti> &other : list)
        if (other.get() != this && other->checkNumber == checkNumber && other->seriesNumber == seriesNumber)
            return true;
    return false;
}

// Returns false in every case, so callers can write "return refuse(...)" or "ok || refuse(...)".
bool TCheckque_daryafti::refuse(const QString &message)
{
    IsError = true;
    ErrorMessage = message;
    return false;
}

// The result is never null: a cheque that could not be read comes back with IsError set, which the
// caller has to test.
std::unique_ptr<TCheckque_daryafti> TCheckque_daryafti::FindCheck(qint64 id, QSqlDatabase db)
{
    auto cheque = std::make_unique<TCheckque_daryafti>(db);
    cheque->load(id);
    return cheque;
}

// Fills the object from the cheque row, its first receipt and its latest receipt. On failure it
// returns false with the reason, and the fields may be only partly filled.
bool TCheckque_daryafti::load(qint64 id)
{
    QString error;
    const QVariant found = ChequeDb::value(db_, QStringLiteral("SELECT idcheck FROM checkque_daryafti WHERE idcheck = ?"), {id}, &error);
    if (!found.isValid())
        return refuse(error.isEmpty() ? QStringLiteral("چک یافت نشد.") : error);
    // Must be set before the receipt look-ups, which bind idCheck and not the parameter.
    idCheck = id;
    const qint64 first = GetFirstResidIdCheck();
    const auto receipt = TCheckque_daryafti_Resid::FindResid(first, db_);
    if (receipt->IsError)
        return refuse(receipt->ErrorMessage);
    QSqlQuery q(db_);
    // The left join keeps a cheque whose action row is absent; its account codes then read as 0.
    // The receipt is bound before the cheque because its placeholder comes first in the text.
    if (!ChequeDb::run(q, QStringLiteral(
                              "SELECT c.checknumber, c.seriesnumber, c.duedate, c.bankname, c.shobename, c.accountnumber, c.getdate, "
                              "c.saiadnumber, c.description, c.backnumber, c.keeping_storage, c.mabcheck::numeric(19,4)::text, "
                              "c.statusinitialcheck, c.statuscurrentcheck, c.codepayingperson, c.tafpayingperson, c.idcheckgetagain, "
                              "c.idkolpayingperson, c.idmoeinpayingperson, c.isavaldoreh, c.isinformal, "
                              "a.idkol_bed, a.idmoeen_bed, a.idtaf_bed, a.idtaf2_bed "
                              "FROM checkque_daryafti c LEFT JOIN checkque_daryafti_action a ON a.idcheck = c.idcheck AND a.idresid = ? "
                              "WHERE c.idcheck = ?"),
                       {first, id}, &error)
        || !q.next())
        return refuse(error.isEmpty() ? QStringLiteral("چک یافت نشد.") : error);
    // The order must match the first eleven columns of the query, as they are paired by position.
    QString *const texts[] = {&checkNumber, &seriesNumber, &dueDate,    &bankName,   &shobeName,      &accountNumber,
                              &getDate,     &saiadNumber,  &description, &backNumber, &keeping_Storage};
    for (int i = 0; i < 11; ++i)
        *texts[i] = q.value(i).toString().trimmed();
    // The amount travels as text, so its four decimals do not pass through a floating-point
    // number.
    mabCheck = SqlValues::moneyOrZero(q.value(11));
    statusInitialCheck = TInitailCheckque(q.value(12).toInt());
    statusInitialString = ChequeKinds::initialText(statusInitialCheck);
    statusCurrentCheck = TCheckqueStatus(q.value(13).toInt());
    statusCurrentString = ChequeKinds::statusText(statusCurrentCheck);
    codePayingPerson = q.value(14).toInt();
    tafPayingPerson = q.value(15).toInt();
    idCheckGetAgain = q.value(16).toLongLong();
    idKolPayingPerson = q.value(17).toInt();
    idMoeinPayingPerson = q.value(18).toInt();
    isAvalDoreh = q.value(19).toInt() == 1;
    isInformal = q.value(20).toInt() == 1;
    idkolStatusCheck = q.value(21).toInt();
    idMoeenStatusCheck = q.value(22).toInt();
    idTafStatusCheck = q.value(23).toInt();
    idTaf2StatusCheck = q.value(24).toInt();
    idSanadForeignKey = receipt->idSanadForeignKey;
    idBankAvaDoreh = receipt->idBank;
    idPersonAvalDoreh = receipt->idPerson;
    idTaf2AvalDoreh = receipt->idTaf2;
    // The document number comes from the latest receipt, unlike the account codes above, which
    // belong to the first.
    Numsanad = ChequeDb::value(db_, QStringLiteral("SELECT coalesce(numsanad, 0) FROM checkque_daryafti_action WHERE idcheck = ? "
                                                   "AND idresid = ?"),
                               {id, GetLastResidIdCheck()}, nullptr, 0)
                   .toInt();
    return true;
}

// FOR UPDATE holds the row until the transaction ends, so this is of use only after a transaction
// has begun. Another session that wants to change the same cheque waits here.
bool TCheckque_daryafti::lockRow()
{
    QString error;
    ChequeDb::value(db_, QStringLiteral("SELECT idcheck FROM checkque_daryafti WHERE idcheck = ? FOR UPDATE"), {idCheck}, &error);
    return error.isEmpty() || refuse(error);
}

// Inserts or updates the cheque with everything that belongs to it, in one transaction. Each
// failure returns before the commit. A read-only fiscal year is refused with an empty message, so
// callers must look at the result or IsError and not at the text.
bool TCheckque_daryafti::Savecheck()
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return refuse(QString());
    Transaction work(db_);
    if (!work.began())
        return refuse(ChequeDb::postingFailedText());
    if (idCheck > 0 && !lockRow())
        return false;
    if (!IsCheckIsValid())
        return false;
    if (idCheck > 0) {
        // Tested under the row lock, so another workstation's change cannot slip in between.
        if (IsChanageStateCheckFromInitial())
            return refuse(QStringLiteral("وضعیت چک تغییر کرده است و قابل اصلاح نیست."));
        if (IsChanageinformation())
            return false;
    }
    // Only the first save of a cheque received again writes a receipt for the one it replaces. It
    // stands before SaveCheckRecord because idCheck 0 is what marks a first save.
    if (idCheckGetAgain > 0 && idCheck == 0 && !SaveGetAgainResid())
        return false;
    if (!SaveCheckRecord())
        return false;
    // With a document number the cheque came in through another document's receipt, as the refusal
    // in DeleteCheckDaryafti also tells the user; only the others are put on a first receipt here.
    if (idSanadForeignKey == 0 && !TCheckque_daryafti_Resid::AddCheckToFirstResid(*this))
        return false;
    QString error;
    if (!work.commit())
        return refuse(ChequeDb::postingFailedText());
    // The stored cheque is now what this object holds: later saves compare with it.
    if (!work.nested())
        CurrentStateCheck = FindCheck(idCheck, db_);
    IsError = false;
    ErrorMessage.clear();
    return true;
}

// True means the save must stop, for a duplicate as well as for a failed query; in both cases the
// message is already set, so callers just return false. `condition` is put into the SQL text and
// must be a constant.
bool TCheckque_daryafti::duplicateFound(const QString &condition, const QVariant &value, const QString &message)
{
    // The cheque's own id is excluded so that saving it again does not find itself; for a new
    // cheque that id is 0.
    QVariantList binds{value, idCheck};
    QString extra;
    if (idCheckGetAgain > 0) {
        // A cheque received again may repeat the one it replaces and any cheque received again.
        extra = QStringLiteral(" AND idcheck <> ? AND coalesce(statuscurrentcheck, -1) <> 8");
        binds << idCheckGetAgain;
    }
    QString error;
    const QVariant found = ChequeDb::value(
        db_, QStringLiteral("SELECT idcheck FROM checkque_daryafti WHERE %1 = ? AND idcheck <> ?%2 ORDER BY idcheck LIMIT 1")
                 .arg(condition, extra),
        binds, &error);
    if (!error.isEmpty())
        return !refuse(error);
    if (found.isValid())
        return !refuse(message + QString::number(found.toLongLong()));
    return false;
}

// Tests the Sayad number's length and then both duplicates. An empty Sayad number skips its own
// tests, so cheques without one do not count as repeats of each other.
bool TCheckque_daryafti::IsCheckIsValid()
{
    const QString sayad = saiadNumber.trimmed();
    if (!sayad.isEmpty() && sayad.size() < 16)
        return refuse(QStringLiteral("شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."));
    // Series and number are compared as one text: series "12" with number "345" is looked up as
    // "12345". The lock and the query must build it alike, or the lock would not cover the test.
    const QString joined = seriesNumber + checkNumber;
    QString error;
    // Held until the saving transaction ends; outside one they would not serialise anything.
    if (Transaction::inTransaction(db_)) {
        // Every save takes the number lock before the Sayad lock; in a mixed order two saves could
        // each wait for the other. Two texts that share a hash only make one save wait, since the
        // query compares the full text.
        if (!ChequeDb::run(db_, QStringLiteral("SELECT pg_advisory_xact_lock(?, hashtext(?))"), {kNumberLockClass, joined}, &error)
            || (!sayad.isEmpty()
                && !ChequeDb::run(db_, QStringLiteral("SELECT pg_advisory_xact_lock(?, hashtext(?))"), {kSayadLockClass, sayad},
                                  &error)))
            return refuse(error);
    }
    if (duplicateFound(QStringLiteral("coalesce(seriesnumber, '') || coalesce(checknumber, '')"), joined,
                       QStringLiteral("شماره چك تكراري است ، با چك شماره سند  ")))
        return false;
    if (!sayad.isEmpty()
        && duplicateFound(QStringLiteral("trim(coalesce(saiadnumber, ''))"), sayad,
                          QStringLiteral("شناسه صیادی تكراري است ، با چك شماره سند  ")))
        return false;
    return true;
}

// The first receipt is the cheque's entry, so a second one means that something has happened to it
// since.
bool TCheckque_daryafti::IsChanageStateCheckFromInitial()
{
    return ChequeDb::value(db_, QStringLiteral("SELECT count(DISTINCT idresid) FROM checkque_daryafti_action WHERE idcheck = ?"),
                           {idCheck}, nullptr, 0)
               .toInt()
        >= 2;
}

// Compares the snapshot with a fresh read, and a cheque that can no longer be read counts as
// changed. Without a snapshot there is nothing to compare and the answer is false. A true answer
// has already set the error.
bool TCheckque_daryafti::IsChanageinformation()
{
    if (!CurrentStateCheck)
        return false;
    const auto fresh = FindCheck(idCheck, db_);
    if (!fresh->IsError && CurrentStateCheck->DeepEquals(fresh.get()))
        return false;
    refuse(chequeChangedText());
    return true;
}

bool TCheckque_daryafti::DeepEquals(const TCheckque_daryafti *other) const
{
    if (this == other)
        return true;
    return other && static_cast<const TCheckque_daryafti_Fields &>(*this) == *other;
}

// Writes the cheque row alone, with no transaction, lock or tests of its own; those are up to the
// caller.
bool TCheckque_daryafti::SaveCheckRecord()
{
    statusInitialString = ChequeKinds::initialText(statusInitialCheck);
    // With at most one receipt the current state follows from the initial one, whatever the field
    // holds. From the second receipt on, the state set by the caller is kept.
    if (idCheck == 0 || !IsChanageStateCheckFromInitial())
        statusCurrentCheck = ChequeKinds::stateFromInitial(statusInitialCheck, isInformal);
    statusCurrentString = ChequeKinds::statusText(statusCurrentCheck);
    // The values are paired with the column list below by position, so a field has to be added to
    // both at the same place.
    const QVariantList values{checkNumber,
                              seriesNumber,
                              dueDate,
                              bankName,
                              shobeName,
                              accountNumber,
                              SqlValues::bind(mabCheck),
                              getDate,
                              saiadNumber,
                              description,
                              backNumber,
                              int(statusInitialCheck),
                              statusInitialString,
                              int(statusCurrentCheck),
                              statusCurrentString,
                              codePayingPerson,
                              tafPayingPerson,
                              idCheckGetAgain,
                              idKolPayingPerson,
                              idMoeinPayingPerson,
                              keeping_Storage,
                              isInformal ? 1 : 0};
    QString columns = QStringLiteral("checknumber, seriesnumber, duedate, bankname, shobename, accountnumber, mabcheck, getdate, "
                                           "saiadnumber, description, backnumber, statusinitialcheck, statusinitialstring, "
                                           "statuscurrentcheck, statuscurrentstring, codepayingperson, tafpayingperson, "
                                           "idcheckgetagain, idkolpayingperson, idmoeinpayingperson, keeping_storage, isinformal");
    QVariantList binds = values;
    // The isavaldoreh flag is written on insert only; a later save leaves the stored one alone.
    if (idCheck == 0) {
        columns += QStringLiteral(", isavaldoreh");
        binds << (isAvalDoreh ? 1 : 0);
    }
    QString error;
    return ChequeDb::writeRow(db_, QStringLiteral("checkque_daryafti"), QStringLiteral("idcheck"), columns, binds, idCheck, &error)
        || refuse(error.isEmpty() ? ChequeDb::postingFailedText() : error);
}

// Puts the replaced cheque on a receipt of its own, dated with the new cheque's getDate. It runs
// inside Savecheck's transaction, so the receipt is kept only if the new cheque is stored too.
bool TCheckque_daryafti::SaveGetAgainResid()
{
    TCheckque_daryafti_Resid receipt(db_);
    receipt.DateResid = getDate;
    receipt.timeResid = TFmain::TimeIn24();
    receipt.userIdResid = CurrentUserCode;
    receipt.typeResid = TResidCeckque_daryafti::ft_GetCheckAgainResid;
    receipt.statusCheck = TCheckqueStatus::FTGetCheckAgain;
    // Has to come before ListOfCheckques is used below.
    receipt.makeLists();
    auto earlier = std::make_unique<TCheckque_daryafti>(idCheckGetAgain, db_);
    if (earlier->IsError)
        return refuse(earlier->ErrorMessage);
    // The receipt takes over the cheque here, and `earlier` is null afterwards, which is why its
    // error is tested above.
    receipt.ListOfCheckques->push_back(std::move(earlier));
    return receipt.SaveResidCheck() || refuse(receipt.ErrorMessage);
}

// Deletes a cheque that is still in its initial state, together with its place on its receipt. If
// it replaced an earlier cheque, that one goes back to its former state in the same transaction.
bool TCheckque_daryafti::DeleteCheckDaryafti()
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return refuse(QString());
    Transaction work(db_);
    if (!work.began())
        return refuse(ChequeDb::postingFailedText());
    if (!lockRow())
        return false;
    if (IsChanageStateCheckFromInitial())
        return refuse(QStringLiteral("وضعیت چک تغییر کرده است."));
    const qint64 first = GetFirstResidIdCheck();
    // A cheque entered through another document is not deleted from here; the message names the
    // kind and number of that document.
    if (idSanadForeignKey >= 1) {
        const auto receipt = TCheckque_daryafti_Resid::FindResid(first, db_);
        return refuse(QStringLiteral("چک از طریق ") + ChequeKinds::kindText(receipt->typeResid) + QStringLiteral("(")
                      + QString::number(receipt->idSanadForeignKey) + QStringLiteral(") ثبت شده است و قابل حذف نیست. "));
    }
    const qint64 last = GetLastResidIdCheck();
    bool receiptGone = false;
    // The receipt link is removed while the cheque row still exists. receiptGone then decides
    // whether the receipt numbering is reseeded after the commit.
    if (last != 0 && !TCheckque_daryafti_Action::DeleteCheckInResid(last, *this, &receiptGone))
        return false;
    QString error;
    if (!ChequeDb::run(db_, QStringLiteral("DELETE FROM checkque_daryafti WHERE idcheck = ?"), {idCheck}, &error))
        return refuse(error);
    if (!TdataAudit::DaysEventOn(db_, 439, int(idCheck), seriesNumber + QStringLiteral("/") + checkNumber))
        return refuse(ChequeDb::postingFailedText());
    // Undoes what SaveGetAgainResid did. The call uses the same connection and so works inside
    // this transaction: if the earlier cheque cannot be set back, the deletion is not committed
    // either.
    if (idCheckGetAgain > 0) {
        TCheckque_daryafti earlier(idCheckGetAgain, db_);
        if (earlier.IsError || !earlier.setBackTolastState())
            return refuse(earlier.ErrorMessage);
    }
    if (!work.commit())
        return refuse(ChequeDb::postingFailedText());
    if (receiptGone)
        ChequeDb::reseedAfter(work, db_, QStringLiteral("checkque_daryafti_resid"), QStringLiteral("idresid"));
    ChequeDb::reseedAfter(work, db_, QStringLiteral("karmoz"), QStringLiteral("code"));
    ChequeDb::reseedAfter(work, db_, QStringLiteral("checkque_daryafti"), QStringLiteral("idcheck"));
    return true;
}

// Writes the two status columns and an audit entry, leaving the rest of the row alone. It opens no
// transaction, so a caller that needs both or neither must supply one.
bool TCheckque_daryafti::setCurrentState(TCheckqueStatus state)
{
    // Kept before the field is overwritten, because the audit entry names the old and the new
    // state.
    const QString old = statusCurrentString;
    statusCurrentCheck = state;
    statusCurrentString = ChequeKinds::statusText(state);
    QString error;
    if (!ChequeDb::run(db_, QStringLiteral("UPDATE checkque_daryafti SET statuscurrentcheck = ?, statuscurrentstring = ? WHERE idcheck = ?"),
                       {int(state), statusCurrentString, idCheck}, &error))
        return refuse(error);
    if (!TdataAudit::DaysEventOn(db_, 440, int(idCheck), QStringLiteral("از ") + old + QStringLiteral(" به ") + statusCurrentString))
        return refuse(ChequeDb::postingFailedText());
    return true;
}

// Works the state out after the latest receipt has been removed. With two receipts left, the
// status of the later one is stored; with one left, SaveCheckRecord replaces it by the state that
// follows from the initial one. With none left, only the audit entry is written.
bool TCheckque_daryafti::setCurrentStateTolastState()
{
    const QString old = statusCurrentString;
    const qint64 last = GetLastResidIdCheck();
    if (last != 0) {
        QString error;
        const QVariant state =
            ChequeDb::value(db_, QStringLiteral("SELECT statuscheck FROM checkque_daryafti_resid WHERE idresid = ?"), {last}, &error);
        if (!error.isEmpty())
            return refuse(error);
        statusCurrentCheck = TCheckqueStatus(state.toInt());
        if (!SaveCheckRecord())
            return false;
    }
    if (!TdataAudit::DaysEventOn(db_, 441, int(idCheck), QStringLiteral("از ") + old + QStringLiteral(" به ") + statusCurrentString))
        return refuse(ChequeDb::postingFailedText());
    return true;
}

// Undoes the latest receipt of a cheque that has at least two; the first can only go with the
// cheque itself, in DeleteCheckDaryafti. An expectedLatest of 0 means the caller does not insist
// on a particular receipt.
bool TCheckque_daryafti::setBackTolastState(qint64 expectedLatest)
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return refuse(QString());
    Transaction work(db_);
    if (!work.began())
        return refuse(ChequeDb::postingFailedText());
    if (!lockRow())
        return false;
    if (!IsChanageStateCheckFromInitial())
        return refuse(QStringLiteral("وضعیت چک تغییر نکرده است."));
    // The receipt undone is the one the caller saw as the latest: another session's later
    // receipt is refused here, never undone in its place.
    const qint64 latest = GetLastResidIdCheck();
    if (expectedLatest != 0 && latest != expectedLatest)
        return refuse(QStringLiteral("وضعیت چک تغییر کرده است."));
    bool receiptGone = false;
    // The order matters: setCurrentStateTolastState asks for the latest receipt again and must
    // find the one before the receipt just removed.
    if (!TCheckque_daryafti_Action::DeleteCheckInResid(latest, *this, &receiptGone) || !setCurrentStateTolastState())
        return false;
    if (!work.commit())
        return refuse(ChequeDb::postingFailedText());
    if (receiptGone)
        ChequeDb::reseedAfter(work, db_, QStringLiteral("checkque_daryafti_resid"), QStringLiteral("idresid"));
    ChequeDb::reseedAfter(work, db_, QStringLiteral("karmoz"), QStringLiteral("code"));
    // Inside an outer transaction the change may still be rolled back, so the snapshot is renewed
    // only when this commit was the final one.
    if (!work.nested())
        CurrentStateCheck = FindCheck(idCheck, db_);
    return true;
}

// Gives 0 when the cheque has no receipt, as do the three look-ups that follow.
qint64 TCheckque_daryafti::GetFirstResidIdCheck()
{
    return ChequeDb::value(db_, receiptQuery(ChequeKinds::kReceiptOrder, {}), {idCheck}, nullptr, 0).toLongLong();
}

qint64 TCheckque_daryafti::GetLastResidIdCheck()
{
    return ChequeDb::value(db_, receiptQuery(ChequeKinds::kReceiptOrderDesc, {}), {idCheck}, nullptr, 0).toLongLong();
}

// The nearest receipt with a strictly later date; another receipt of the same day does not count
// as after.
qint64 TCheckque_daryafti::GetFirstResidCheckAfterResid(qint64 id_Resid, const QString &DateResid)
{
    return ChequeDb::value(db_, receiptQuery(ChequeKinds::kReceiptOrder, QStringLiteral(" AND a.idresid <> ? AND r.dateresid > ?")),
                           {idCheck, id_Resid, DateResid}, nullptr, 0)
        .toLongLong();
}

// The mirror of the method above: the descending order makes the first hit the nearest earlier
// receipt, again leaving out the same day.
qint64 TCheckque_daryafti::GetLastResidCheckBeforeResid(qint64 id_Resid, const QString &DateResid)
{
    return ChequeDb::value(db_, receiptQuery(ChequeKinds::kReceiptOrderDesc, QStringLiteral(" AND a.idresid <> ? AND r.dateresid < ?")),
                           {idCheck, id_Resid, DateResid}, nullptr, 0)
        .toLongLong();
}

QString TCheckque_daryafti::GetNamePayingPerson()
{
    return ChequeDb::value(db_, QStringLiteral("SELECT trim(coalesce(fname::text, '')) || ' ' || trim(coalesce(name::text, '')) "
                                               "FROM name_mo WHERE code = ?"),
                           {codePayingPerson}, nullptr, QString())
        .toString();
}

// Translates the stored key into the code the user knows; 0 stands for no second code and gives an
// empty text.
QString TCheckque_daryafti::GetTaf2PersonCodeForShow()
{
    if (tafPayingPerson == 0)
        return {};
    return ChequeDb::value(db_, QStringLiteral("SELECT cotaf2 FROM taf2 WHERE codetaf2 = ?"), {tafPayingPerson}, nullptr, QString())
        .toString()
        .trimmed();
}

// The column name becomes part of the SQL text, so only literals like those of the two callers
// below may be passed. It has to use the aliases m or k.
QString TCheckque_daryafti::payerAccountCode(const char *column)
{
    if (idMoeinPayingPerson == 0)
        return {};
    return ChequeDb::value(db_, QStringLiteral("SELECT %1 FROM moe m JOIN ko k ON k.code = m.coko WHERE m.code = ?").arg(QLatin1String(column)),
                           {idMoeinPayingPerson}, nullptr, QString())
        .toString()
        .trimmed();
}

QString TCheckque_daryafti::GetIdkolPersonCodeForShow() { return payerAccountCode("k.cod"); }

QString TCheckque_daryafti::GetIdMoeenPersonCodeForShow() { return payerAccountCode("m.como"); }

// The result still belongs to the list and is valid only while the list keeps it. Unsaved cheques
// all have id 0, so they are not looked up; otherwise one would match any other.
TCheckque_daryafti *TCheckque_daryafti::findOneCheckInListOfCheckWithIdCheck(const TCheckque_daryafti *objForFind,
                                                                           const TCheckque_daryafti_List *ListForFind)
{
    if (!objForFind || !ListForFind || objForFind->idCheck == 0)
        return nullptr;
    for (const auto &c : *ListForFind)
        if (c && c->idCheck == objForFind->idCheck)
            return c.get();
    return nullptr;
}

// Chooses by the initial status, so the sum stays the same while those cheques move on to other
// states. A null isinformal counts as not informal, and no rows give 0.
Money TCheckque_daryafti::GetMabCheckForTaranameAvalDore(QSqlDatabase db)
{
    return SqlValues::moneyOrZero(ChequeDb::value(
        db, QStringLiteral("SELECT coalesce(sum(mabcheck), 0)::numeric(19,4)::text FROM checkque_daryafti WHERE coalesce(isinformal, 0) = 0 "
                           "AND isavaldoreh = 1 AND statusinitialcheck IN (0, 1, 2)"),
        {}));
}

// Chooses by the current status and does not look at isavaldoreh, so an opening cheque can be part
// of this sum as well as of the one above.
Money TCheckque_daryafti::GetMabCheckForTaranameDoreAmalKard(QSqlDatabase db)
{
    return SqlValues::moneyOrZero(ChequeDb::value(
        db, QStringLiteral("SELECT coalesce(sum(mabcheck), 0)::numeric(19,4)::text FROM checkque_daryafti WHERE coalesce(isinformal, 0) = 0 "
                           "AND statuscurrentcheck IN (0, 1, 5)"),
        {}));
}
