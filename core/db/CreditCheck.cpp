/*
 * Decides whether a person's credit limits leave room for a document's amounts. check first finds
 * the limits that apply, then sums the outstanding cheques and the debt on the account, and last
 * compares them with the request. The detail-2 code settled in the first step also narrows both
 * sums. A decision reached early leaves the terms not yet read at zero.
 */
#include "core/db/CreditCheck.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/NumberText.h"

#include <QSqlQuery>

namespace CreditCheck {

QString refusalText() { return QStringLiteral("اعتبار کافي نمي باشد"); }

namespace {

// Blank text means code 0, while text that is no number gives the caller's fallback.
int codeOr(const QString &text, int fallback)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    return numtext::parseInt32(t).value_or(fallback);
}

// Works on a copy of the decision, so the terms gathered so far go out with the refusal.
Decision refused(Decision d, const QString &message)
{
    d.allowed = false;
    d.message = message;
    return d;
}

}

// Both sums wrap the test for the document's own rows in COALESCE(..., false), because a null
// letter or number would otherwise make NOT yield null and drop a row that must count.
Decision check(QSqlDatabase &db, const Request &r)
{
    Decision d;
    const int person = codeOr(r.person, -1);
    // A document number that is no number matches no row of its own.
    const int document = codeOr(r.document, -1);
    // 0 switches the detail-2 condition off in the sums below, and negative codes are brought to
    // it.
    int detail2 = std::max(0, codeOr(r.detail2, 0));

    // 1. The limits: of the detail-2 account when it has a row and no total is given, else general.
    QSqlQuery q(db);
    const QString limits = QStringLiteral("SELECT comment, COALESCE(darfn, 0)::numeric(19,4), COALESCE(darfm, 0)::numeric(19,4) "
                                          "FROM detailtbl WHERE va = 4 AND idmaster = ? AND tabaghehbandiid = ? ORDER BY id LIMIT 1");
    bool found = false;
    if (r.total.isZero() && detail2 > 0)
        found = SqlRun::exec(q, limits, {person, detail2}) && q.next();
    if (!found) {
        // Falling back to the general limits must also widen the sums to the whole person, or
        // general limits would be set against one account's debt.
        detail2 = 0;
        if (!SqlRun::exec(q, limits, {person, 0}) || !q.next())
            return d;   // no limits
    }
    const QString comment = q.value(0).toString().trimmed();
    // A blank limit counts as zero and leaves the decision to the cash and cheque limits; text
    // that does not parse refuses the document.
    const auto totalLimit = comment.isEmpty() ? std::optional<Money>(Money()) : Money::parse(comment);
    if (!totalLimit)
        return refused(d, QStringLiteral("سقف اعتبار ثبت شده براي اين شخص عدد نمي باشد"));
    d.totalLimit = *totalLimit;
    d.cashLimit = SqlValues::moneyOrZero(q.value(1));
    d.chequeLimit = SqlValues::moneyOrZero(q.value(2));

    // 2. Outstanding received cheques, not of this document: held, or passed on and not yet due.
    d.cheques = SqlValues::moneyOrZero(SqlRun::scalar(
                    db,
                    QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM chek WHERE code_p = ? "
                                   "AND NOT COALESCE(noa_sa IN ('f', 'q') AND n_sa = ?, false) "
                                   "AND (lower(pas) IN ('v', 'm') OR (lower(pas) = 'k' AND datch > ?)) "
                                   "AND (? = 0 OR taf2 = ?)"),
                    {person, document, r.today, detail2, detail2}))
                    .abs();

    // 3. What the person owes, without the rows of this document: the debit side of his account
    // only, so that a customer who paid in advance keeps his whole limits.
    d.remainder = SqlValues::moneyOrZero(SqlRun::scalar(
                      db,
                      QStringLiteral("SELECT GREATEST(COALESCE(sum(bed), 0) - COALESCE(sum(bes), 0), 0) FROM kol WHERE %1 AND codkol = ? "
                                     "AND NOT COALESCE(%2 AND n_sanad = ?, false) "
                                     "AND NOT COALESCE(%3 AND cod_n = ?, false) "
                                     "AND (? = 0 OR tafcode = ?)")
                          .arg(PartyPostings::letterTest(QStringLiteral("noa"), PartyPostings::noa::Person, PartyPostings::Match::Exact),
                               PartyPostings::lettersIn(QStringLiteral("va"),
                                                        {PartyPostings::va::SalesInvoice, PartyPostings::va::AccountingTransfer,
                                                         PartyPostings::va::ReceiptCheque, PartyPostings::va::ReceiptVoucher,
                                                         PartyPostings::va::SalesCheque, PartyPostings::va::StaffCoupon}),
                               PartyPostings::letterTest(QStringLiteral("va"), PartyPostings::va::SalesBankTransfer,
                                                         PartyPostings::Match::Exact)),
                      {person, document, document, detail2, detail2}));

    // 4. to 7. The decision.
    const Money total = r.total.isZero() ? r.cheque + r.cash : r.total;
    // With a total limit of 1000, a remainder of 300 and cheques of 200, a total of 500 passes and
    // 501 is refused, but only for a debtor. A positive total limit settles the matter here, so
    // the cash and cheque limits are not consulted.
    if (d.totalLimit > Money()) {
        if (d.totalLimit - d.remainder - d.cheques >= total || r.nature != Debtor)
            return d;
        return refused(d, refusalText());
    }
    // Cash is set against the account's remainder alone and cheques, below, against outstanding
    // cheques alone. A cash limit of 400 with a remainder of 150 leaves 250, so 300 in cash is
    // refused unless the person is a creditor. A limit of zero sets no bound.
    if (d.cashLimit > Money() && d.cashLimit - d.remainder < r.cash && r.nature != Creditor)
        return refused(d, refusalText());
    if (d.chequeLimit > Money() && d.chequeLimit - d.cheques < r.cheque && r.nature != Creditor)
        return refused(d, refusalText());
    return d;
}

}
