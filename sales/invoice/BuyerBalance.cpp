#include "sales/invoice/BuyerBalance.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace BuyerBalance {

std::optional<Money> withoutInvoice(QSqlDatabase &db, int buyer, qint64 invoice, QString *error)
{
    // Every cheque receipt of type 16 of this invoice is left out, not only the first the server returns.
    using PartyPostings::exactly, PartyPostings::lettersIn;
    namespace va = PartyPostings::va;
    const QString sql =
        QStringLiteral("SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) FROM kol k "
                       "WHERE %1 AND k.codkol = ? "
                       "AND NOT COALESCE(%2 AND k.n_sanad = ?, false) "
                       "AND NOT COALESCE(%3 AND k.cod_n = ?, false) "
                       "AND NOT COALESCE(%4 AND k.n_sanad > 0 AND k.n_sanad IN "
                       "(SELECT r.idresid FROM checkque_daryafti_resid r WHERE r.typeresid = 16 "
                       "AND r.idsanadforeignkey = ?), false)")
            .arg(exactly(QStringLiteral("k.noa"), PartyPostings::noa::Person),
                 lettersIn(QStringLiteral("k.va"), {va::SalesInvoice, va::SalesCheque, va::StaffCoupon}),
                 exactly(QStringLiteral("k.va"), va::SalesBankTransfer),
                 exactly(QStringLiteral("k.va"), va::ReceivedChequeReceipt));
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql, {buyer, invoice, invoice, invoice}, error)
        || !q.next())
        return std::nullopt;
    return SqlValues::moneyOrZero(q.value(0));
}

Money openCheques(QSqlDatabase &db, int buyer, qint64 invoice, const QString &today)
{
    return SqlValues::moneyOrZero(SqlRun::scalar(
        db,
        QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM chek WHERE code_p = ? "
                       "AND (pas IN ('v', 'm') OR (pas = 'K' AND datch > ?)) "
                       "AND NOT COALESCE(noa_sa = 'f' AND n_sa = ?, false)"),
        {buyer, today, invoice}));
}

}
