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
    // The cash paid back to the buyer (kind پ under the invoice's number) is the invoice's own too.
    const QString posting =
        lettersIn(QStringLiteral("k.va"), {va::SalesInvoice, va::SalesCheque, va::StaffCoupon, va::SalesPayment});
    const QString transfer = exactly(QStringLiteral("k.va"), va::SalesBankTransfer);
    const QString receipt = exactly(QStringLiteral("k.va"), va::ReceivedChequeReceipt);
    const QString receipts = QStringLiteral("k.n_sanad > 0 AND k.n_sanad IN (SELECT r.idresid FROM checkque_daryafti_resid r "
                                            "WHERE r.typeresid = 16 AND r.idsanadforeignkey = ?)");
    const QString person = exactly(QStringLiteral("k.noa"), PartyPostings::noa::Person);
    // The person's stored sums (name_mo, kept equal to his ledger rows at every commit) with the
    // rows they leave out added back (kind 'غ' with cod_n -1003 or -1005, kol_person_outside_sums),
    // less the invoice's own rows, each kind by its index: no sum over the whole ledger.
    const QString stored =
        QStringLiteral("SELECT COALESCE(n.sumbes, 0) - COALESCE(n.sumbed, 0) "
                       "+ (SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) FROM kol k "
                       "   WHERE %1 AND k.codkol = n.code AND k.va = 'غ' AND k.cod_n IN (-1003, -1005)) "
                       "- (SELECT COALESCE(sum(x.bes), 0) - COALESCE(sum(x.bed), 0) FROM ("
                       "   SELECT k.bes, k.bed FROM kol k WHERE %1 AND k.codkol = n.code AND %2 AND k.n_sanad = ? "
                       "   UNION ALL SELECT k.bes, k.bed FROM kol k WHERE %1 AND k.codkol = n.code AND %3 AND k.cod_n = ? "
                       "   UNION ALL SELECT k.bes, k.bed FROM kol k WHERE %1 AND k.codkol = n.code AND %4 AND %5) x) "
                       "FROM name_mo n WHERE n.code = ?")
            .arg(person, posting, transfer, receipt, receipts);
    QSqlQuery q(db);
    if (!SqlRun::exec(q, stored, {invoice, invoice, invoice, buyer}, error))
        return std::nullopt;
    if (q.next())
        return SqlValues::moneyOrZero(q.value(0));
    // Without a person row there are no stored sums: his ledger rows summed.
    const QString sql = QStringLiteral("SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) FROM kol k "
                                       "WHERE %1 AND k.codkol = ? AND NOT COALESCE((%2 AND k.n_sanad = ?) "
                                       "OR (%3 AND k.cod_n = ?) OR (%4 AND %5), false)")
                            .arg(person, posting, transfer, receipt, receipts);
    if (!SqlRun::exec(q, sql, {buyer, invoice, invoice, invoice}, error) || !q.next())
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
