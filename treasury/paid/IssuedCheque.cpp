/*
 * Loads, validates, writes, deletes and steps back issued cheques in checkque_pardakhti, whose
 * current state follows the receipts linked through checkque_pardakhti_action. Loading by id keeps
 * a snapshot in CurrentStateCheck; IsChanageinformation later compares a fresh read with it to
 * notice a change made elsewhere. SaveCheck, DeleteCheck and setBackTolastState follow one order:
 * refuse in a read-only fiscal year, begin a transaction, lock the row, test, write, commit.
 * Failures pass through fail(), which leaves the text in ErrorMessage for the caller.
 */
#include "treasury/paid/IssuedCheque.h"

#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/paid/PaidSql.h"

#include "core/Fmain.h"
#include "core/db/CurrentUser.h"
#include "core/values/SolarCalendar.h"

QString solarTodayForCheques() { return solar::today(); }
QString timeForCheques() { return TFmain::TimeIn24(); }
int userForCheques() { return CurrentUserCode; }

// The position is the stored status code, so entries must not be reordered.
const std::array<QString, 3> InitialStatusTexts{QStringLiteral("خام"), QStringLiteral("صادر شده"),
                                                QStringLiteral("مسترد شده")};
// Also indexed by status code. Entry 0, the blank leaf, is compared by text in setCurrentState.
const std::array<QString, 9> CurrentStatusTexts{
    QStringLiteral("خام"),          QStringLiteral("صادر شده"),         QStringLiteral("مسترد شده"),
    QStringLiteral("پاس شده"),      QStringLiteral("ابطال شده"),        QStringLiteral("تحویل به بانک"),
    QStringLiteral("صدور مجدد چک"), QStringLiteral("صادر شده انتظامی"), QStringLiteral("مسترد شده انتظامی")};

// A code outside the table, such as -1 or 3, gives an empty text instead of reading past the
// array.
QString initialStatusText(int code)
{
    return code >= 0 && code < int(InitialStatusTexts.size()) ? InitialStatusTexts[size_t(code)] : QString();
}

QString currentStatusText(int code)
{
    return code >= 0 && code < int(CurrentStatusTexts.size()) ? CurrentStatusTexts[size_t(code)] : QString();
}

namespace {

// Stands in for the database's own error text, which the writing methods do not pass on.
const QString kIssuedDbError = QStringLiteral("خطا در ثبت اطلاعات چک در دیتابیس");

// One list serves SELECT, UPDATE and INSERT. Its order must match issuedColumnValues and the reads
// in ReadCheckRow, and the names must stay separated by exactly a comma and one space, since
// WriteCheckRow splits on that.
const QString kIssuedColumns = QStringLiteral(
    "idcheckbook, idcheckagian, duedate, issuedate, mabcheck, idbank, seriesnumber, checknumber, "
    "coderecipientperson, coderecipienthazen, tafrecipientperson, saiadnumber, backnumber, description, "
    "statusinitailcheckque, statusinitailcheckquestring, statuscurrentcheckque, statuscurrentcheckquestring, "
    "isavaldoreh, isinformal, idkolrecipientperson, idmoeinrecipientperson");

// Gives the 22 values in the order of kIssuedColumns. The status texts are worked out from the
// codes, not taken from the record's string fields, so code and text agree in the row.
QVariantList issuedColumnValues(const IssuedChequeRecord &c)
{
    return {c.idCheckBook, c.idCheckAgian, c.dueDate, c.issueDate, SqlValues::bind(c.MabCheck), c.idBank,
            c.seriesNumber, c.checkNumber, c.codeRecipientPerson, c.CodeRecipientHazen, c.tafRecipientPerson,
            c.saiadNumber, c.backNumber, c.description, int(c.StatusInitailCheckque),
            initialStatusText(c.StatusInitailCheckque), int(c.statusCurrentCheckque),
            currentStatusText(c.statusCurrentCheckque), c.isAvalDoreh ? 1 : 0, c.isInformal ? 1 : 0,
            c.idKolRecipientPerson, c.idMoeinRecipientPerson};
}

// Receipts of a cheque in order: first (ascending) or latest (descending).
qint64 issuedReceiptAt(QSqlDatabase db, qint64 id, bool latest)
{
    // Insert date and time decide the order and the receipt id breaks ties; `arg` puts the
    // direction in all three places. A cheque without receipts gives 0, which callers read as
    // "none".
    return PaidSql::scalar(db,
                           QStringLiteral("SELECT a.idresid FROM checkque_pardakhti_action a "
                                          "JOIN checkque_pardakhti_resid r ON r.idresid = a.idresid "
                                          "WHERE a.idcheck = ? ORDER BY a.dateinsert %1, a.timeinsert %1, a.idresid %1 "
                                          "LIMIT 1")
                               .arg(latest ? QStringLiteral("DESC") : QStringLiteral("ASC")),
                           {id})
        .toLongLong();
}

}

// The snapshot is taken only after a successful read. After a failed one IsError is set and
// CurrentStateCheck stays empty.
TCheckque_Pardakhti::TCheckque_Pardakhti(qint64 idCheck, QSqlDatabase db) : db_(db)
{
    if (ReadCheckRow(idCheck))
        CurrentStateCheck = std::make_unique<IssuedChequeRecord>(static_cast<const IssuedChequeRecord &>(*this));
}

// Returns false so that callers can record the error and leave in one statement.
bool TCheckque_Pardakhti::fail(const QString &message)
{
    IsError = true;
    ErrorMessage = message;
    return false;
}

// Fills the record by column position: id first, then kIssuedColumns in order. It takes no
// snapshot itself, which lets IsChanageinformation use it for a plain fresh read.
bool TCheckque_Pardakhti::ReadCheckRow(qint64 idCheck)
{
    QSqlQuery q(db_);
    QString error;
    if (!PaidSql::exec(q, QStringLiteral("SELECT id, %1 FROM checkque_pardakhti WHERE id = ?").arg(kIssuedColumns),
                       {idCheck}, &error))
        return fail(error);
    if (!q.next())
        return fail(QStringLiteral("چک یافت نشد."));
    // Clears the record part first, so nothing of a cheque held earlier survives the read.
    static_cast<IssuedChequeRecord &>(*this) = IssuedChequeRecord{};
    int i = 0;
    id = q.value(i++).toLongLong();
    idCheckBook = q.value(i++).toInt();
    idCheckAgian = q.value(i++).toLongLong();
    dueDate = q.value(i++).toString();
    issueDate = q.value(i++).toString();
    MabCheck = SqlValues::moneyOrZero(q.value(i++));
    idBank = q.value(i++).toInt();
    seriesNumber = q.value(i++).toString();
    checkNumber = q.value(i++).toString();
    codeRecipientPerson = q.value(i++).toInt();
    CodeRecipientHazen = q.value(i++).toInt();
    tafRecipientPerson = q.value(i++).toInt();
    saiadNumber = q.value(i++).toString();
    backNumber = q.value(i++).toString();
    description = q.value(i++).toString();
    StatusInitailCheckque = TInitailCheckque_Pardakhti(q.value(i++).toInt());
    // Skips the stored status text; it is derived from the code instead. The step is still needed
    // to keep the later columns aligned.
    ++i;
    StatusInitailCheckqueString = initialStatusText(StatusInitailCheckque);
    statusCurrentCheckque = TCheckque_PardakhtiStatus(q.value(i++).toInt());
    ++i;
    statusCurrentCheckqueString = currentStatusText(statusCurrentCheckque);
    isAvalDoreh = q.value(i++).toInt() != 0;
    isInformal = q.value(i++).toInt() != 0;
    idKolRecipientPerson = q.value(i++).toInt();
    idMoeinRecipientPerson = q.value(i++).toInt();
    // A blank leaf has no receipt to look up. For others the first receipt tells which document
    // the cheque is bound to, and the latest one gives numsanad.
    if (statusCurrentCheckque != FTCheckPar_NotIssued) {
        const auto first = TCheckque_Pardakhti_Resid::FindResid(GetFirstResidIdCheck(), db_);
        if (first->IsError)
            return fail(first->ErrorMessage);
        idSanadForeignKey = first->idSanadForeignKey;
        const qint64 last = GetLastResidIdCheck();
        numsanad = last ? PaidSql::scalar(db_,
                                          QStringLiteral("SELECT numsanad FROM checkque_pardakhti_action "
                                                         "WHERE idresid = ? AND idcheck = ?"),
                                          {last, id})
                              .toInt()
                        : 0;
    }
    readBankTexts();
    return true;
}

// The texts are cleared first, so an unknown bank or a failed query leaves them empty. Neither
// counts as an error of the cheque.
void TCheckque_Pardakhti::readBankTexts()
{
    bankName.clear();
    shobeName.clear();
    accountNumber.clear();
    QSqlQuery b(db_);
    if (PaidSql::exec(b, QStringLiteral("SELECT name, shobe, num_h FROM bank WHERE code = ? LIMIT 1"), {idBank}) && b.next()) {
        bankName = b.value(0).toString();
        shobeName = b.value(1).toString();
        accountNumber = b.value(2).toString();
    }
}

qint64 TCheckque_Pardakhti::GetFirstResidIdCheck() const { return issuedReceiptAt(db_, id, false); }

qint64 TCheckque_Pardakhti::GetLastResidIdCheck() const { return issuedReceiptAt(db_, id, true); }

// The first receipt is the issue itself, so the state has moved on only from the second. Counting
// distinct receipts gives 1 for a cheque just issued and 2 once it has also been passed.
bool TCheckque_Pardakhti::IsChanageStateCheckFromInitial()
{
    return PaidSql::scalar(db_, QStringLiteral("SELECT count(DISTINCT idresid) FROM checkque_pardakhti_action WHERE idcheck = ?"),
                           {id})
               .toInt() >= 2;
}

// Compares the row as it is now with the snapshot, not with this object's fields, so the user's
// unsaved edits do not count as a change. A cheque without a snapshot is never changed, while a
// row that can't be read again, for example because it was deleted, is. Answering true also sets
// ErrorMessage, which callers show.
bool TCheckque_Pardakhti::IsChanageinformation()
{
    if (!CurrentStateCheck)
        return false;
    TCheckque_Pardakhti fresh;
    fresh.db_ = db_;
    if (fresh.ReadCheckRow(id) && static_cast<const IssuedChequeRecord &>(fresh) == *CurrentStateCheck)
        return false;
    fail(QStringLiteral("اطلاعات چک تغییر کرده است."));
    return true;
}

// Equal fields are not enough: the snapshots must agree too, or both be absent. Two objects with
// the same values but loaded from different states of the row are therefore different.
bool TCheckque_Pardakhti::DeepEquals(const TCheckque_Pardakhti &other) const
{
    if (this == &other)
        return true;
    if (!(static_cast<const IssuedChequeRecord &>(*this) == other))
        return false;
    if (!CurrentStateCheck || !other.CurrentStateCheck)
        return !CurrentStateCheck && !other.CurrentStateCheck;
    return *CurrentStateCheck == *other.CurrentStateCheck;
}

// Has a side effect: cheque and series number are trimmed in the object, so that is how they get
// stored. The Sayad id is trimmed only for the tests.
bool TCheckque_Pardakhti::IsCheckIsValid()
{
    checkNumber = checkNumber.trimmed();
    seriesNumber = seriesNumber.trimmed();
    if (idBank <= 0)
        return fail(QStringLiteral("بانک مشخص نشده است."));
    if (checkNumber.isEmpty())
        return fail(QStringLiteral("شماره چک وارد نشده است."));
    // A blank leaf needs just a bank and a number; Sayad id and duplicates matter once it is
    // issued.
    if (statusCurrentCheckque == FTCheckPar_NotIssued)
        return true;
    const QString sayad = saiadNumber.trimmed();
    // An empty Sayad id is accepted, one of 1 to 15 characters is refused, and 16 or more pass.
    if (sayad.size() > 0 && sayad.size() < 16)
        return fail(QStringLiteral("شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد."));
    // A reissue may carry what the cheque it replaces carries.
    const QString reissue = idCheckAgian > 0 ? QStringLiteral(" AND id <> %1 AND coalesce(statuscurrentcheckque, 0) <> %2")
                                                   .arg(idCheckAgian)
                                                   .arg(int(FTCheckPar_SetAgain))
                                             : QString();
    // Tells a failed query from one that found no row; without it a database error would pass for
    // "no duplicate".
    bool ok = true;
    // The cheque's own row is left out by id, so saving it again does not collide with itself. A
    // null series counts as an empty one. For a reissue of cheque 57 the added clause passes over
    // 57 and the cheques already in the reissued state.
    const QVariant same = PaidSql::scalar(
        db_,
        QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id <> ? AND idbank = ? AND coalesce(seriesnumber, '') = ? "
                       "AND coalesce(checknumber, '') = ?%1 ORDER BY id LIMIT 1")
            .arg(reissue),
        {id, idBank, seriesNumber, checkNumber}, &ok);
    if (!ok)
        return fail(kIssuedDbError);
    if (same.isValid())
        return fail(QStringLiteral("شماره چك تكراري است ، با چك شماره سند  ") + same.toString());
    // The Sayad id is looked up across all banks, unlike the number, which has to be unique only
    // within its bank and series.
    if (!sayad.isEmpty()) {
        const QVariant other = PaidSql::scalar(
            db_,
            QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id <> ? AND btrim(saiadnumber) = ?%1 ORDER BY id LIMIT 1")
                .arg(reissue),
            {id, sayad}, &ok);
        if (!ok)
            return fail(kIssuedDbError);
        if (other.isValid())
            return fail(QStringLiteral("شناسه صیادی تكراري است ، با چك شماره سند  ") + other.toString());
    }
    return true;
}

// Validation again inside the saving transaction, holding the number and the Sayad id against
// other sessions until the transaction ends.
bool TCheckque_Pardakhti::validateInSave()
{
    // A row lock can't hold a number that no row carries yet, so the key itself is locked. Bank 4,
    // series A, number 1001 gives "issued-cheque|4|A|1001", hashed to the integer the lock takes.
    // The Sayad id has its own prefix, so the two sorts of key stay apart.
    const QString pair = QStringLiteral("issued-cheque|%1|%2|%3").arg(idBank).arg(seriesNumber.trimmed(), checkNumber.trimmed());
    QString error;
    if (!PaidSql::run(db_, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"), {pair}, &error))
        return fail(kIssuedDbError);
    const QString sayad = saiadNumber.trimmed();
    if (!sayad.isEmpty()
        && !PaidSql::run(db_, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"),
                         {QStringLiteral("issued-sayad|") + sayad}, &error))
        return fail(kIssuedDbError);
    // Tests again because another session may have stored the same number between the first
    // validation and the locks.
    return IsCheckIsValid();
}

// Call it after the transaction has begun; a lock taken outside one would end with its own
// statement.
bool TCheckque_Pardakhti::lockRow()
{
    // Held until the unit of work ends: another session's receipt, delete or undo of this cheque
    // waits, so what the caller tests next stays true until it commits.
    return PaidSql::run(db_, QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id = ? FOR UPDATE"), {id}) || fail(kIssuedDbError);
}

// Handles both a new cheque (id 0) and a stored one. The returns before the commit leave the
// transaction uncommitted, so the replaced cheque's receipt, the row and the first receipt belong
// together.
bool TCheckque_Pardakhti::SaveCheck()
{
    IsError = false;
    ErrorMessage.clear();
    // Refuses with an empty text, so a caller gets false and IsError but nothing to show.
    if (session().FiscalYearReadOnly)
        return fail(QString());
    // Catches plain input errors before a transaction is opened; validateInSave repeats the test
    // under the locks.
    if (!IsCheckIsValid())
        return false;
    Transaction work(db_);
    if (!work.began())
        return fail(kIssuedDbError);
    // Two sessions issuing one blank leaf take turns.
    if (id > 0 && !lockRow())
        return false;
    if (!validateInSave())
        return false;
    // Both tests need the row lock taken above, otherwise a receipt could be added between test
    // and write.
    if (id > 0) {
        if (IsChanageStateCheckFromInitial())
            return fail(QStringLiteral("وضعیت چک تغییر کرده است و قابل اصلاح نیست."));
        if (IsChanageinformation())
            return false;
    }
    // Moves the replaced cheque to the reissued state. Only the first save does this; once the
    // reissue has an id, later edits leave the old cheque alone.
    if (id == 0 && idCheckAgian > 0 && !AddSetAgainResid())
        return false;
    // Comes before the receipt below because an insert gives the cheque its id here.
    if (!WriteCheckRow())
        return false;
    // An issued cheque bound to no document gets its own first receipt. One that belongs to a
    // document is left to that document's receipt.
    if (idSanadForeignKey == 0 && statusCurrentCheckque != FTCheckPar_NotIssued) {
        QString error;
        if (!TCheckque_Pardakhti_Resid::AddCheckToFirstResid(*this, &error))
            return fail(error.isEmpty() ? kIssuedDbError : error);
    }
    if (!work.commit())
        return fail(kIssuedDbError);
    return true;
}

// Updates when there is an id, inserts otherwise. Either way all columns of kIssuedColumns are
// written from the object.
bool TCheckque_Pardakhti::WriteCheckRow()
{
    QString error;
    QVariantList values = issuedColumnValues(*this);
    if (id > 0) {
        QStringList sets;
        // Builds "idcheckbook = ?, idcheckagian = ?, ..." in the order of the values.
        for (const QString &c : kIssuedColumns.split(QStringLiteral(", ")))
            sets << c + QStringLiteral(" = ?");
        // Goes last because the WHERE mark follows the SET marks: 22 column values, then the id.
        values << id;
        if (!PaidSql::run(db_, QStringLiteral("UPDATE checkque_pardakhti SET %1 WHERE id = ?").arg(sets.join(QStringLiteral(", "))),
                          values, &error))
            return fail(kIssuedDbError);
        return true;
    }
    QStringList marks;
    for (qsizetype n = 0; n < values.size(); ++n)
        marks << QStringLiteral("?");
    QSqlQuery q(db_);
    if (!PaidSql::exec(q, QStringLiteral("INSERT INTO checkque_pardakhti (%1) VALUES (%2) RETURNING id")
                              .arg(kIssuedColumns, marks.join(QStringLiteral(", "))),
                       values, &error)
        || !q.next())
        return fail(kIssuedDbError);
    // The object takes on the new id, so the next save updates this row.
    id = q.value(0).toLongLong();
    return true;
}

// Makes no tests of its own; DeleteCheck has made them and removed the receipt line before.
bool TCheckque_Pardakhti::DeleteCheckRow()
{
    if (!PaidSql::run(db_, QStringLiteral("DELETE FROM checkque_pardakhti WHERE id = ?"), {id}))
        return fail(kIssuedDbError);
    return true;
}

// Writes a receipt of the reissue kind holding just the cheque being replaced. That cheque is
// loaded here, inside the caller's transaction, so its snapshot is current.
bool TCheckque_Pardakhti::AddSetAgainResid()
{
    TCheckque_Pardakhti_Resid r;
    r.setDatabase(db_);
    r.typeResid = ft_Resid_SetAgain;
    r.statusCheck = FTCheckPar_SetAgain;
    r.DateResid = solarTodayForCheques();
    r.timeResid = timeForCheques();
    r.userIdResid = userForCheques();
    auto replaced = std::make_unique<TCheckque_Pardakhti>(idCheckAgian, db_);
    if (replaced->IsError)
        return fail(replaced->ErrorMessage);
    // The receipt owns the cheque from here on; `replaced` is empty afterwards.
    r.ListOfCheckques.push_back(std::move(replaced));
    if (!r.SaveResidCheck())
        return fail(r.ErrorMessage);
    return true;
}

// A failed audit entry fails the whole operation, so callers stop before their commit.
bool TCheckque_Pardakhti::audit(int code, const QString &text)
{
    if (!TdataAudit::DaysEventOn(db_, code, int(id), text))
        return fail(kIssuedDbError);
    return true;
}

// Ends in one of two ways: a leaf of a cheque book becomes blank again and keeps its row, any
// other cheque loses its row. A cheque past its first receipt or bound to a document is refused.
bool TCheckque_Pardakhti::DeleteCheck()
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return fail(QString());
    // Declared outside the block because they are needed after the transaction has ended.
    bool receiptsMoved = false;
    bool rowDeleted = false;
    {
        Transaction work(db_);
        if (!work.began())
            return fail(kIssuedDbError);
        // The tests below decide the delete: they run on the locked row.
        if (!lockRow())
            return false;
        if (IsChanageStateCheckFromInitial())
            return fail(QStringLiteral("وضعیت چک تغییر کرده است."));
        // The document has to remove its cheque itself. removeReceiptCheques does so by setting
        // this field to 0 before calling here; the message names the receipt's kind and document
        // number.
        if (idSanadForeignKey >= 1) {
            const auto first = TCheckque_Pardakhti_Resid::FindResid(GetFirstResidIdCheck(), db_);
            return fail(QStringLiteral("چک از طریق ") + issuedReceiptKind(first->typeResid).text + QStringLiteral("(")
                        + QString::number(first->idSanadForeignKey) + QStringLiteral(") ثبت شده است و قابل حذف نیست. "));
        }
        // A leaf that was never issued has no receipt (0), so there is nothing to remove or audit.
        if (const qint64 r = GetLastResidIdCheck()) {
            QString error;
            if (!TCheckque_Pardakhti_Action::DeleteCheckInResid(r, *this, &error))
                return fail(error.isEmpty() ? kIssuedDbError : error);
            if (!audit(444, seriesNumber + QStringLiteral("/") + checkNumber))
                return false;
            receiptsMoved = true;
        }
        // Deleting a reissue undoes the receipt that AddSetAgainResid made, so the replaced cheque
        // returns to its earlier state.
        if (idCheckAgian > 0) {
            TCheckque_Pardakhti replaced(idCheckAgian, db_);
            if (replaced.IsError || !replaced.setBackTolastState())
                return fail(replaced.ErrorMessage);
        }
        // Book 12 with no replaced cheque means a leaf of the book: the payment data is cleared,
        // while book, bank, series and number stay for the next issue. Book 12 with replaced
        // cheque 57 takes the other branch and the row is deleted.
        if (idCheckBook > 0 && idCheckAgian == 0) {
            StatusInitailCheckque = FTCheckPar_NotIssued_Initail;
            statusCurrentCheckque = FTCheckPar_NotIssued;
            StatusInitailCheckqueString = initialStatusText(0);
            statusCurrentCheckqueString = currentStatusText(0);
            description.clear();
            backNumber.clear();
            saiadNumber.clear();
            issueDate.clear();
            dueDate.clear();
            idKolRecipientPerson = idMoeinRecipientPerson = 0;
            idCheckAgian = 0;
            MabCheck = Money();
            codeRecipientPerson = CodeRecipientHazen = tafRecipientPerson = 0;
            isAvalDoreh = isInformal = false;
            if (!WriteCheckRow())
                return false;
        } else {
            if (!DeleteCheckRow())
                return false;
            rowDeleted = true;
        }
        if (!work.commit())
            return fail(kIssuedDbError);
    }
    // Runs after the commit, and only if a receipt line was removed.
    if (receiptsMoved)
        Identity::moveBackToMaximum(db_, QStringLiteral("checkque_pardakhti_resid"), QStringLiteral("idresid"));
    // A leaf made blank keeps its id, so the cheque ids are adjusted only after a real row delete.
    if (rowDeleted)
        Identity::moveBackToMaximum(db_, QStringLiteral("checkque_pardakhti"), QStringLiteral("id"));
    return true;
}

// Writes the two state columns alone; other edits held in the object do not reach the table.
bool TCheckque_Pardakhti::writeState(QString *error)
{
    return PaidSql::run(db_,
                        QStringLiteral("UPDATE checkque_pardakhti SET statuscurrentcheckque = ?, statuscurrentcheckquestring = ? "
                                       "WHERE id = ?"),
                        {int(statusCurrentCheckque), currentStatusText(statusCurrentCheckque), id}, error);
}

// Unlike setCurrentStateTolastState, it takes the new state from the caller. The fields are
// changed before the write and are not put back if it fails.
bool TCheckque_Pardakhti::setCurrentState(TCheckque_PardakhtiStatus state)
{
    // Kept before the overwrite, for the audit text and the test below.
    const QString old = statusCurrentCheckqueString;
    statusCurrentCheckque = state;
    statusCurrentCheckqueString = currentStatusText(state);
    if (!writeState(nullptr))
        return fail(kIssuedDbError);
    // Leaving the blank state is not audited. A move from code 1 to code 3 is, with both texts in
    // the entry.
    if (old != CurrentStatusTexts[0])
        return audit(445, QStringLiteral("از ") + old + QStringLiteral(" به ") + statusCurrentCheckqueString);
    return true;
}

// Takes the state from the latest receipt still there, so the undone receipt must be gone already.
// If none is left, the state stays as it is and the audit entry names it twice.
bool TCheckque_Pardakhti::setCurrentStateTolastState()
{
    const QString old = statusCurrentCheckqueString;
    if (const qint64 last = GetLastResidIdCheck()) {
        statusCurrentCheckque = TCheckque_PardakhtiStatus(
            PaidSql::scalar(db_, QStringLiteral("SELECT statuscheck FROM checkque_pardakhti_resid WHERE idresid = ?"), {last})
                .toInt());
        statusCurrentCheckqueString = currentStatusText(statusCurrentCheckque);
        // Writes the whole row, not just the state, so the object's other fields go to the table
        // as well.
        if (!WriteCheckRow())
            return false;
    }
    return audit(446, QStringLiteral("از ") + old + QStringLiteral(" به ") + statusCurrentCheckqueString);
}

// Undoes the latest receipt. With receipts 40 and then 52, it removes the cheque from 52 and takes
// the state recorded in 40. An expectedLatest of 40 would be refused here, since 52 came later; 0
// means no expectation.
bool TCheckque_Pardakhti::setBackTolastState(qint64 expectedLatest)
{
    IsError = false;
    ErrorMessage.clear();
    if (session().FiscalYearReadOnly)
        return fail(QString());
    Transaction work(db_);
    if (!work.began())
        return fail(kIssuedDbError);
    if (!lockRow())
        return false;
    // The first receipt can't be undone this way; removing it is DeleteCheck's work.
    if (!IsChanageStateCheckFromInitial())
        return fail(QStringLiteral("وضعیت چک تغییر نکرده است."));
    const qint64 latest = GetLastResidIdCheck();
    if (expectedLatest != 0 && latest != expectedLatest)
        return fail(QStringLiteral("وضعیت چک تغییر کرده است."));
    QString error;
    // Has to precede the next step, which looks up the latest receipt again and would otherwise
    // find this one.
    if (!TCheckque_Pardakhti_Action::DeleteCheckInResid(latest, *this, &error))
        return fail(error.isEmpty() ? kIssuedDbError : error);
    if (!setCurrentStateTolastState())
        return false;
    if (!work.commit())
        return fail(kIssuedDbError);
    return true;
}

// The ko code is reached through the moe row, so idMoeinRecipientPerson alone decides;
// idKolRecipientPerson is not consulted. Without one the text is empty.
QString TCheckque_Pardakhti::GetIdkolPersonCodeForShow() const
{
    if (!idMoeinRecipientPerson)
        return {};
    return PaidSql::scalar(db_, QStringLiteral("SELECT ko.cod FROM moe JOIN ko ON ko.code = moe.coko WHERE moe.code = ? LIMIT 1"),
                           {idMoeinRecipientPerson})
        .toString();
}

QString TCheckque_Pardakhti::GetIdMoeenPersonCodeForShow() const
{
    if (!idMoeinRecipientPerson)
        return {};
    return PaidSql::scalar(db_, QStringLiteral("SELECT moe.como FROM moe JOIN ko ON ko.code = moe.coko WHERE moe.code = ? LIMIT 1"),
                           {idMoeinRecipientPerson})
        .toString();
}

// Finds the next blank leaf of a bank, by book and then by id. `leaveOut` names leaves already
// taken by the caller's list, which may still be blank in the table. The leaf is not locked here;
// SaveCheck settles who gets it.
std::unique_ptr<TCheckque_Pardakhti> TCheckque_Pardakhti::getFirstCheckFromBankWhereNotIssued(
    int idBank, const TCheckque_PardakhtiList *leaveOut, QSqlDatabase db)
{
    QStringList ids;
    if (leaveOut)
        for (const auto &c : *leaveOut)
            if (c)
                ids << QString::number(c->id);
    // Ids 12 and 15 are sent as {12,15}; without a list the text is {} and no leaf is left out.
    const QVariant found = PaidSql::scalar(
        db,
        QStringLiteral("SELECT id FROM checkque_pardakhti WHERE idbank = ? AND coalesce(statuscurrentcheckque, 0) = 0 "
                       "AND NOT (id = ANY (?::bigint[])) ORDER BY idcheckbook, id LIMIT 1"),
        {idBank, QStringLiteral("{%1}").arg(ids.join(QLatin1Char(',')))});
    if (!found.isValid())
        return nullptr;
    return std::make_unique<TCheckque_Pardakhti>(found.toLongLong(), db);
}

// Matches number and series exactly, without trimming, and passes over the cheque idCheckagain. If
// several match, the one with the highest id is returned; nullptr means none.
std::unique_ptr<TCheckque_Pardakhti> TCheckque_Pardakhti::FindCheckWithChecknumberAndSeriCheck(
    const QString &checkNumber, const QString &SeriCheck, int idBank, qint64 idCheckagain, QSqlDatabase db)
{
    // Bank 0 searches all banks, which is why idBank is bound twice: once for that test, once for
    // the comparison.
    const QVariant found = PaidSql::scalar(
        db,
        QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id <> ? AND checknumber = ? AND seriesnumber = ? "
                       "AND (? = 0 OR idbank = ?) ORDER BY id DESC LIMIT 1"),
        {idCheckagain, checkNumber, SeriCheck, idBank, idBank});
    if (!found.isValid())
        return nullptr;
    return std::make_unique<TCheckque_Pardakhti>(found.toLongLong(), db);
}

// Unsaved cheques all have id 0 and would match each other, so 0 finds nothing. The pointer
// returned still belongs to the list and lasts only as long as its entry.
TCheckque_Pardakhti *TCheckque_Pardakhti::findOneCheckInListOfCheckWithIdCheck(const TCheckque_Pardakhti *objForFind,
                                                                                const TCheckque_PardakhtiList *ListForFind)
{
    if (!objForFind || !ListForFind || objForFind->id == 0)
        return nullptr;
    for (const auto &c : *ListForFind)
        if (c && c->id == objForFind->id)
            return c.get();
    return nullptr;
}

// Totals opening-period cheques by their initial state, so later moves don't change the sum. A
// null isinformal counts as formal, and no rows give 0.
Money TCheckque_Pardakhti::GetMabCheckForTaranameAvalDore(QSqlDatabase db)
{
    return SqlValues::moneyOrZero(PaidSql::scalar(
        db, QStringLiteral("SELECT coalesce(sum(mabcheck), 0) FROM checkque_pardakhti WHERE coalesce(isinformal, 0) = 0 "
                           "AND isavaldoreh = 1 AND statusinitailcheckque = 1"),
        {}));
}

// Totals by current state instead: a cheque drops out once it leaves state 1, and the
// opening-period flag plays no part.
Money TCheckque_Pardakhti::GetMabCheckForTaranameDoreAmalKard(QSqlDatabase db)
{
    return SqlValues::moneyOrZero(PaidSql::scalar(
        db, QStringLiteral("SELECT coalesce(sum(mabcheck), 0) FROM checkque_pardakhti WHERE coalesce(isinformal, 0) = 0 "
                           "AND statuscurrentcheckque = 1"),
        {}));
}

// The snapshot is copied into an object of its own, because without one the clone's
// IsChanageinformation would answer false whatever happened to the row. Error state and connection
// go along too.
std::unique_ptr<TCheckque_Pardakhti> TCheckque_Pardakhti::clone() const
{
    auto c = std::make_unique<TCheckque_Pardakhti>();
    static_cast<IssuedChequeRecord &>(*c) = *this;
    c->ErrorMessage = ErrorMessage;
    c->IsError = IsError;
    c->db_ = db_;
    if (CurrentStateCheck)
        c->CurrentStateCheck = std::make_unique<IssuedChequeRecord>(*CurrentStateCheck);
    return c;
}
