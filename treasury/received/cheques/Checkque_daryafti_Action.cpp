/*
 * Keeps the rows that tie one cheque to one receipt, and takes them away together with the posted
 * lines and fees that hang on them. An instance works on a single row: its fields are filled by a
 * lookup or by the caller, then written or deleted by the receipt and cheque ids it holds. The
 * static functions work on a whole receipt and load cheque objects on the same connection when a
 * cheque's state or data is needed. Deletes run several statements and stop at the first failure,
 * so callers need a transaction they can roll back.
 */
#include "treasury/received/cheques/Checkque_daryafti_Action.h"

#include "core/db/Postings.h"
#include "treasury/received/cheques/ChequeDb.h"

namespace {

// Read by position in find: user, time and date at 0 to 2, then ten integers from 3. A column
// added or moved here must be matched there.
const char *const kActionColumns = "iduser, timeinsert, dateinsert, idkol_bed, idmoeen_bed, idtaf_bed, idtaf2_bed, numsanad, "
                                   "idkol_bes, idmoeen_bes, idtaf_bes, idtaf2_bes, idresidprevious";

}

TCheckque_daryafti_Action::TCheckque_daryafti_Action(QSqlDatabase db) : db_(std::move(db)) {}

// False covers both a missing row and a failed query, since no error text is passed on; the fields
// then keep their former values.
bool TCheckque_daryafti_Action::find(qint64 id_Resid, qint64 id_Check)
{
    QSqlQuery q(db_);
    if (!ChequeDb::run(q, QStringLiteral("SELECT %1 FROM checkque_daryafti_action WHERE idresid = ? AND idcheck = ? LIMIT 1")
                              .arg(QLatin1String(kActionColumns)),
                       {id_Resid, id_Check}, nullptr)
        || !q.next())
        return false;
    idResid = int(id_Resid);
    idCheck = int(id_Check);
    idUser = q.value(0).toInt();
    TimeInsert = q.value(1).toString().trimmed();
    dateInsert = q.value(2).toString().trimmed();
    // Same order as the select list from column 3 on, so Numsanad sits between the two account
    // groups: i = 4 reads column 7 into it.
    int *const ints[] = {&idkol_Bed, &idMoeen_Bed, &idTaf_Bed, &idTaf2_Bed, &Numsanad,
                         &idkol_Bes, &idMoeen_Bes, &idTaf_Bes, &idTaf2_Bes, &idResidPrevious};
    for (int i = 0; i < 10; ++i)
        *ints[i] = q.value(3 + i).toInt();
    return true;
}

bool TCheckque_daryafti_Action::SaveActionCheck(QString *error)
{
    // Shared by both statements below, so its order must fit the UPDATE's SET list and the tail of
    // the INSERT's columns. The two ids go after it for the UPDATE and before it for the INSERT.
    const QVariantList accounts{idUser, idkol_Bed, idMoeen_Bed, idTaf_Bed, idTaf2_Bed, idkol_Bes,
                                idMoeen_Bes, idTaf_Bes, idTaf2_Bes, idResidPrevious};
    QSqlQuery q(db_);
    QVariantList binds = accounts;
    binds << idResid << idCheck;
    if (!ChequeDb::run(q, QStringLiteral("UPDATE checkque_daryafti_action SET iduser = ?, idkol_bed = ?, idmoeen_bed = ?, "
                                         "idtaf_bed = ?, idtaf2_bed = ?, idkol_bes = ?, idmoeen_bes = ?, idtaf_bes = ?, "
                                         "idtaf2_bes = ?, idresidprevious = ? WHERE idresid = ? AND idcheck = ?"),
                       binds, error))
        return false;
    // PostgreSQL counts matched rows even when no value changes, so saving identical data again
    // does not fall through to the INSERT.
    if (q.numRowsAffected() > 0)
        return true;
    // The server's clock to the millisecond places the row last in the cheque's history.
    binds = {idResid, idCheck};
    binds << accounts;
    // clock_timestamp() moves on within a transaction, where now() would stay at its start, so
    // rows saved in one transaction can still be told apart by time.
    return ChequeDb::run(db_, QStringLiteral("INSERT INTO checkque_daryafti_action (idresid, idcheck, timeinsert, dateinsert, iduser, "
                                             "idkol_bed, idmoeen_bed, idtaf_bed, idtaf2_bed, idkol_bes, idmoeen_bes, idtaf_bes, "
                                             "idtaf2_bes, idresidprevious) VALUES (?, ?, to_char(clock_timestamp(), 'HH24:MI:SS.MS'), "
                                             "miladitoshamsi(clock_timestamp()::timestamp), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         binds, error);
}

bool TCheckque_daryafti_Action::DeleteAct(QString *error)
{
    return ChequeDb::run(db_, QStringLiteral("DELETE FROM checkque_daryafti_action WHERE idcheck = ? AND idresid = ?"),
                         {idCheck, idResid}, error);
}

bool TCheckque_daryafti_Action::DeleteCheckResid(qint64 id_Resid, QSqlDatabase db, QString *error)
{
    if (!ChequeDb::run(db, QStringLiteral("DELETE FROM checkque_daryafti_action WHERE idresid = ?"), {id_Resid}, error))
        return false;
    Postings::Scope work(db);
    // The empty line list leaves the receipt with no posted lines; the receipt's own row is not
    // touched here.
    const Postings::Outcome out = work.kol({.va = ChequeKinds::postingLetter(), .n_sanad = int(id_Resid)}, {});
    // A refused posting fails the delete: the lines never outlive their receipt.
    if (!out.ok()) {
        if (error)
            *error = out.error.isEmpty() ? ChequeDb::postingFailedText() : out.error;
        return false;
    }
    return work.commit(error);
}

// With cheques 4, 7 and 9 stored and 4 and 9 in the list, only 7 is removed; an empty list removes
// them all. Posted lines are left alone.
bool TCheckque_daryafti_Action::DeleteCheckNotInResid(qint64 id_Resid, const QList<qint64> &idCheckList, QSqlDatabase db,
                                                      QString *error)
{
    QSqlQuery q(db);
    if (!ChequeDb::run(q, QStringLiteral("SELECT idcheck FROM checkque_daryafti_action WHERE idresid = ? ORDER BY idcheck"), {id_Resid},
                       error))
        return false;
    QList<qint64> gone;
    while (q.next())
        if (!idCheckList.contains(q.value(0).toLongLong()))
            gone << q.value(0).toLongLong();
    for (qint64 id : gone) {
        if (!ChequeDb::run(db, QStringLiteral("DELETE FROM checkque_daryafti_action WHERE idresid = ? AND idcheck = ?"), {id_Resid, id},
                           error))
            return false;
        // Loaded after its row is gone, so that the latest state it falls back to is no longer
        // this receipt's.
        TCheckque_daryafti cheque(id, db);
        if (cheque.IsError || !cheque.setCurrentStateTolastState()) {
            if (error)
                *error = cheque.ErrorMessage;
            return false;
        }
    }
    return true;
}

// A cheque not found in the receipt skips the deletes, but the receipt is still dropped if it
// holds no rows. The cheque's own state is not reset here.
bool TCheckque_daryafti_Action::DeleteCheckInResid(qint64 id_Resid, TCheckque_daryafti &cheque, bool *receiptGone)
{
    QSqlDatabase db = cheque.database();
    QString error;
    TCheckque_daryafti_Action action(db);
    if (action.find(id_Resid, cheque.idCheck)) {
        if (!action.DeleteAct(&error)
            || !ChequeDb::run(db, QStringLiteral("DELETE FROM check_daryafti_karmozd WHERE idresid = ? AND idcheck = ?"),
                              {id_Resid, cheque.idCheck}, &error)
            || !ChequeDb::run(db, QStringLiteral("DELETE FROM karmoz WHERE n_sanad = ? AND va = 'س'"), {cheque.idCheck}, &error))
            return cheque.refuse(error);
        Postings::Scope work(db);
        // cod_n narrows the posting to this cheque, so the lines of the receipt's other cheques
        // stay.
        const Postings::Outcome out =
            work.kol({.va = ChequeKinds::postingLetter(), .n_sanad = int(id_Resid), .cod_n = int(cheque.idCheck)}, {});
        if (!out.ok() || !work.commit(&error))
            return cheque.refuse(out.error.isEmpty() ? (error.isEmpty() ? ChequeDb::postingFailedText() : error) : out.error);
    }
    const QVariant left = ChequeDb::value(db, QStringLiteral("SELECT count(*) FROM checkque_daryafti_action WHERE idresid = ?"), {id_Resid},
                                          &error, 0);
    // Tested before the count is used: a failed count read as zero would delete a receipt that
    // still holds cheques.
    if (!error.isEmpty())
        return cheque.refuse(error);
    if (left.toInt() == 0) {
        if (!ChequeDb::run(db, QStringLiteral("DELETE FROM checkque_daryafti_resid WHERE idresid = ?"), {id_Resid}, &error))
            return cheque.refuse(error);
        // Only ever set to true, so the caller must start it at false.
        if (receiptGone)
            *receiptGone = true;
    }
    return true;
}

// An empty list can mean no cheques or a failed query. A cheque that fails to load stays in the
// list with IsError set, so callers should test each one.
TCheckque_daryafti_List TCheckque_daryafti_Action::GetCheckInResid(qint64 id_Resid, QSqlDatabase db)
{
    TCheckque_daryafti_List out;
    QSqlQuery q(db);
    if (!ChequeDb::run(q, QStringLiteral("SELECT idcheck FROM checkque_daryafti_action WHERE idresid = ? ORDER BY idcheck"), {id_Resid},
                       nullptr))
        return out;
    QList<qint64> ids;
    while (q.next())
        ids << q.value(0).toLongLong();
    for (qint64 id : ids)
        out.push_back(std::make_unique<TCheckque_daryafti>(id, db));
    return out;
}

bool TCheckque_daryafti_Action::DeepEquals(const TCheckque_daryafti_Action *other) const
{
    if (this == other)
        return true;
    // Compares the stored fields but not the connection; null is unequal. The insert time and date
    // count too, and SaveActionCheck does not read them back, so a newly inserted object can
    // differ from its loaded row.
    return other && static_cast<const TCheckque_daryafti_Action_Fields &>(*this) == *other;
}
