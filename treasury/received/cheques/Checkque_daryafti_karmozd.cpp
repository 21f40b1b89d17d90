/*
 * Keeps the bank fee of a cheque on a receipt, at most one row per cheque and receipt as saved
 * here, in check_daryafti_karmozd. The karmoz entries that belong to the fees are inserted by the
 * receipt's save but deleted here, so both places must agree on the letter and on n_sanad being
 * the cheque's id. The receipt's save first calls DeletekarmozdResid and then Savekarmozd for each
 * fee, all in its own transaction.
 */
#include "treasury/received/cheques/Checkque_daryafti_karmozd.h"

#include "core/db/SqlValues.h"
#include "treasury/received/cheques/ChequeDb.h"

TCheckque_daryafti_karmozd::TCheckque_daryafti_karmozd(QSqlDatabase db) : db_(std::move(db)) {}

// When no row is found or the query fails, the fields keep their defaults, the ids included; they
// are set only from a row that was read.
TCheckque_daryafti_karmozd::TCheckque_daryafti_karmozd(qint64 id_Check, qint64 id_Resid, QSqlDatabase db)
    : db_(std::move(db))
{
    QSqlQuery q(db_);
    if (ChequeDb::run(q, QStringLiteral("SELECT mabkarmozd, idbank FROM check_daryafti_karmozd WHERE idcheck = ? AND idresid = ? "
                                        "LIMIT 1"),
                      {id_Check, id_Resid}, nullptr)
        && q.next()) {
        idCheck = id_Check;
        idResid = id_Resid;
        mabKarmozd = SqlValues::moneyOrZero(q.value(0));
        idBank = q.value(1).toInt();
    }
}

// Deletes and then inserts, so repeated saves do not pile up rows. An amount of zero or less stops
// after the delete, which makes it the way to remove a fee.
bool TCheckque_daryafti_karmozd::Savekarmozd(QString *error)
{
    if (!ChequeDb::run(db_, QStringLiteral("DELETE FROM check_daryafti_karmozd WHERE idcheck = ? AND idresid = ?"),
                       {idCheck, idResid}, error))
        return false;
    if (mabKarmozd <= Money{})
        return true;
    return ChequeDb::run(db_, QStringLiteral("INSERT INTO check_daryafti_karmozd (idcheck, idresid, numsanad, mabkarmozd, idbank) "
                                             "VALUES (?, ?, 0, ?, ?)"),
                         {idCheck, idResid, SqlValues::bind(mabKarmozd), idBank}, error);
}

bool TCheckque_daryafti_karmozd::DeletekarmozdResid(qint64 id_Resid, QSqlDatabase db, QString *error)
{
    // The karmoz entries go first because the subquery finds them through the fee rows that the
    // second statement deletes.
    return ChequeDb::run(db, QStringLiteral("DELETE FROM karmoz WHERE va = 'س' AND n_sanad IN "
                                            "(SELECT idcheck FROM check_daryafti_karmozd WHERE idresid = ?)"),
                         {id_Resid}, error)
        && ChequeDb::run(db, QStringLiteral("DELETE FROM check_daryafti_karmozd WHERE idresid = ?"), {id_Resid}, error);
}

// Collects the cheque ids and lets the constructor read each fee. A failed query gives an empty
// list, the same as a receipt without fees.
TCheckque_daryafti_karmozd_List TCheckque_daryafti_karmozd::GetkarmozdInResid(qint64 id_Resid, QSqlDatabase db)
{
    TCheckque_daryafti_karmozd_List out;
    QSqlQuery q(db);
    if (!ChequeDb::run(q, QStringLiteral("SELECT idcheck FROM check_daryafti_karmozd WHERE idresid = ? ORDER BY idcheck"), {id_Resid},
                       nullptr))
        return out;
    while (q.next())
        out.push_back(std::make_unique<TCheckque_daryafti_karmozd>(q.value(0).toLongLong(), id_Resid, db));
    return out;
}

QString TCheckque_daryafti_karmozd::GetNameBank() { return receivedChequeBankText(db_, idBank); }

bool TCheckque_daryafti_karmozd::DeepEquals(const TCheckque_daryafti_karmozd *other) const
{
    if (this == other)
        return true;
    return other && static_cast<const TCheckque_daryafti_karmozd_Fields &>(*this) == *other;
}

QString receivedChequeBankText(QSqlDatabase db, int bankCode)
{
    if (bankCode == 0)
        return {};
    // Each part is coalesced, since in SQL one null would make the whole joined text null. A bank
    // without a branch therefore reads as name, two hyphens, account number.
    return ChequeDb::value(db, QStringLiteral("SELECT trim(coalesce(name::text, '')) || '-' || trim(coalesce(shobe::text, '')) || '-' || "
                                              "trim(coalesce(num_h::text, '')) FROM bank WHERE code = ?"),
                           {bankCode}, nullptr, QString())
        .toString();
}
