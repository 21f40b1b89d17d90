#include "purchases/invoice/SupplierBalance.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace SupplierBalance {

std::optional<Money> withoutInvoice(QSqlDatabase &db, int supplier, qint64 invoice, QString *error)
{
    using PartyPostings::exactly, PartyPostings::lettersIn;
    namespace va = PartyPostings::va;
    // Every receipt of the invoice counts, not only the first one found.
    const QString sql =
        QStringLiteral("SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) FROM kol k "
                       "WHERE %1 AND k.codkol = ? "
                       "AND NOT COALESCE(%2 AND k.n_sanad = ?, false) "
                       "AND NOT COALESCE(%3 AND k.cod_n = ?, false) "
                       "AND NOT COALESCE(%4 AND k.n_sanad > 0 AND k.n_sanad IN "
                       "(SELECT r.idresid FROM checkque_pardakhti_resid r WHERE r.typeresid = 8 "
                       "AND r.idsanadforeignkey = ?), false) "
                       "AND NOT COALESCE(%5 AND k.n_sanad > 0 AND k.n_sanad IN "
                       "(SELECT r.idresid FROM checkque_daryafti_resid r WHERE r.typeresid = 17 "
                       "AND r.idsanadforeignkey = ?), false)")
            .arg(exactly(QStringLiteral("k.noa"), PartyPostings::noa::Person),
                 lettersIn(QStringLiteral("k.va"), {va::PurchaseInvoice, va::PurchaseExtras, va::PaidChequeCashedD}),
                 exactly(QStringLiteral("k.va"), va::PurchaseBankTransfer),
                 exactly(QStringLiteral("k.va"), va::IssuedChequeReceipt),
                 exactly(QStringLiteral("k.va"), va::ReceivedChequeReceipt));
    QSqlQuery q(db);
    if (!SqlRun::exec(q, sql, {supplier, invoice, invoice, invoice, invoice}, error) || !q.next())
        return std::nullopt;
    return SqlValues::moneyOrZero(q.value(0));
}

}
