/*
 * Computes a supplier's ledger balance as it stands without one purchase invoice, by a single sum
 * over kol whose CASE picks out that invoice's rows.
 */
#include "purchases/invoice/SupplierBalance.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"

#include <QSqlQuery>

namespace SupplierBalance {

// The CASE chooses by va which column ties a row to the invoice. A row of another kind yields
// NULL, which COALESCE turns to false, so NOT keeps it. Credits of 900, of which 400 are this
// invoice's, and other debits of 200 give 300.
std::optional<Money> withoutInvoice(QSqlDatabase &db, int supplier, qint64 invoice, QString *error)
{
    using PartyPostings::exactly, PartyPostings::lettersIn;
    namespace va = PartyPostings::va;
    // One test per row: most rows are of none of the kinds and stop at the first comparison. Every
    // cheque receipt of the invoice counts, not only the first one found.
    const QString sql =
        QStringLiteral("SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) FROM kol k "
                       "WHERE %1 AND k.codkol = ? AND NOT COALESCE(CASE "
                       "WHEN %2 THEN k.n_sanad = ? "
                       "WHEN %3 THEN k.cod_n = ? "
                       "WHEN %4 THEN k.n_sanad = ANY(ARRAY(SELECT r.idresid::integer FROM checkque_pardakhti_resid r "
                       "WHERE r.idsanadforeignkey = ? AND r.typeresid = 8)) "
                       "WHEN %5 THEN k.n_sanad = ANY(ARRAY(SELECT r.idresid::integer FROM checkque_daryafti_resid r "
                       "WHERE r.idsanadforeignkey = ? AND r.typeresid = 17)) END, false)")
            .arg(exactly(QStringLiteral("k.noa"), PartyPostings::noa::Person),
                 lettersIn(QStringLiteral("k.va"), {va::PurchaseInvoice, va::PurchaseExtras, va::PaidChequeCashedD}),
                 exactly(QStringLiteral("k.va"), va::PurchaseBankTransfer),
                 exactly(QStringLiteral("k.va"), va::IssuedChequeReceipt),
                 exactly(QStringLiteral("k.va"), va::ReceivedChequeReceipt));
    QSqlQuery q(db);
    // Placeholders are filled by position: the supplier first, then the invoice once for each CASE
    // branch. A new branch needs its own value in the right place.
    if (!SqlRun::exec(q, sql, {supplier, invoice, invoice, invoice, invoice}, error) || !q.next())
        return std::nullopt;
    return SqlValues::moneyOrZero(q.value(0));
}

}
