// What the payment voucher writes for the document that opened it: paid instalments, a loan's
// payment and its instalments, the insurance agency's commission and fee-payment marks. The
// questions are asked before the save; the writes run in the saving transaction, so a failure
// stores nothing.
#include "treasury/paid/vouchers/par_s.h"

#include "core/Fmain.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/SolarCalendar.h"

#include <QSqlQuery>
#include <QStringList>

namespace par_links_detail {

bool insuranceAgency() { return session().SoftwareType == 52; }

// The codes as a bound integer array.
QString intArray(const QList<int> &codes)
{
    // The codes 3, 8 and 12 become "{3,8,12}", so one placeholder cast to int[] serves a list of
    // any length. An empty list gives "{}", which matches no row.
    QStringList parts;
    for (int c : codes)
        parts << QString::number(c);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The commission rate of a policy's issuer: the issuer code is the policy name before its first "/".
const char *kPolicyRate = "COALESCE((SELECT k.poorsant FROM bime_sabt b JOIN karmozdkargozari k "
                          "ON k.codesodoor = split_part(b.bimename, '/', 1) WHERE b.srl_bime_sabt = %1 "
                          "ORDER BY k.codesodoor LIMIT 1), 0)";

// The argument is SQL text: a placeholder or a column such as g.n_sanad. A policy named "12/345"
// looks up issuer "12". With no matching rate the result is 0, so the commission is 0 and not
// NULL.
QString policyRate(const QString &policy) { return QString::fromLatin1(kPolicyRate).arg(policy); }

}

using namespace par_links_detail;

void Tpar_s::lineFormOpen(bool open)
{
    // The form is disabled while a line form is open and enabled again when it closes, except in
    // caller mode 3, where Enabled is left alone.
    if (ParCallerMode != 3)
        Enabled = !open;
    if (refreshView)
        refreshView();
}

void Tpar_s::askLinkQuestions()
{
    // Both answers are cleared first, so that a yes given for an earlier save does not carry over
    // when the question is not asked this time.
    replaceInstalments_ = false;
    updateCommission_ = false;
    if (ParCallerKind == -17 && CountAghsat > 0)
        replaceInstalments_ = confirm(QStringLiteral("کاربر گرامی آیا مایل به ثبت اقساط می باشید؟"));
    // Only a voucher already saved with a commission row raises the question; for a new one
    // writeLinks inserts the row without asking. The conditions match those of its policy branch
    // and should change together with it.
    if (insuranceAgency() && ParSourceNumber > 0 && ParCallerMode == 2 && ParSourceKind == QStringLiteral("b") && !IsGesp
        && voucherNumber() > 0) {
        QSqlDatabase db = connection();
        if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM bimekarmozd WHERE idsanad = ? LIMIT 1"), {voucherNumber()}).isValid())
            updateCommission_ = confirm(QStringLiteral("مبلغ کارمزد بيمه به روز رساني شود؟"));
    }
}

// Stops at the first failing statement and returns false with the earlier ones already executed,
// so the caller must roll the transaction back. The answers from askLinkQuestions have to be in
// place before it runs.
bool Tpar_s::writeLinks(QSqlDatabase &db, int number, QString *error)
{
    const Money cash = amountOf(mab);
    // Paid instalments.
    if (ParCallerMode == 2 && IsGesp && !gestGroup.isEmpty()
        && !SqlRun::exec(db, QStringLiteral("UPDATE gestp SET id_par = ?, va = '2' WHERE code = ANY(?::int[])"),
                         {number, intArray(gestGroup)}, error))
        return false;
    // A loan's payment and, when asked for, its instalments.
    if (ParCallerKind == -17) {
        if (!SqlRun::exec(db, QStringLiteral("UPDATE debt SET ril_karmozd = ?::numeric, status = 2, d_pay = ?, ril_pay = ?::numeric, "
                                             "des_debt = ?, nsanad_pay = ? WHERE srl_debt = ?"),
                          {amountOf(mabkarmozd).toString(), edit_date1, amountOf(gamp).toString(), babat, number, ParSourceNumber},
                          error))
            return false;
        if (replaceInstalments_) {
            // The loan's earlier instalments go first, so saving the voucher again replaces them
            // and does not add a second set. The inserts below use the same status and n_sanad,
            // which is what lets this find them next time.
            if (!SqlRun::exec(db, QStringLiteral("DELETE FROM gest WHERE status = 'v' AND n_sanad = ?"), {ParSourceNumber}, error))
                return false;
            // An unreadable voucher date fails the save after the delete has run; the rollback
            // brings the old instalments back.
            const std::optional<solar::Date> from = solar::parse(edit_date1);
            if (!from) {
                if (error)
                    *error = QStringLiteral("تاريخ سند صحيح نيست");
                return false;
            }
            const Money each = amountOf(MabHarGhest);
            const int payee = cod_n.trimmed().toInt();
            // Months are counted from the voucher's date each time, not from the previous
            // instalment. From 1403/06/31 the first falls on 1403/07/30, yet the seventh is on
            // 1404/01/31 again.
            for (int i = 1; i <= CountAghsat; ++i) {
                // Each instalment a whole number of months after the voucher, on the same day or
                // the month's last.
                const QString date = solar::format(solar::addMonths(*from, i));
                const QString sharh = QStringLiteral("وام شماره ") + QString::number(codevam) + QStringLiteral(" سند پرداخت ")
                                      + QString::number(number) + QStringLiteral(" قسط(") + QString::number(i) + QStringLiteral(")");
                // The first instalment carries the rounding remainder: with 1000 each, a remainder
                // of 10 and three instalments, the amounts are 1010, 1000 and 1000.
                const Money amount = i == 1 ? each + MabRoundVam : each;
                if (!SqlRun::exec(db, QStringLiteral("INSERT INTO gest (date1, sharh, codp, mab, n_sanad, status, va, tik) "
                                                     "VALUES (?, ?, ?, ?::numeric, ?, 'v', '1', 0)"),
                                  {date, sharh, payee, amount.toString(), ParSourceNumber}, error))
                    return false;
            }
        }
    }
    // The insurance agency's commission.
    if (insuranceAgency()) {
        const bool had = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM bimekarmozd WHERE idsanad = ? LIMIT 1"), {number}, error).isValid();
        // A policy's voucher gets a commission row if it has none. An existing row is recalculated
        // only when the user agreed, and otherwise stays as it is.
        if (ParSourceNumber > 0 && ParCallerMode == 2 && ParSourceKind == QStringLiteral("b") && !IsGesp) {
            // The rate is a percentage of the cash paid: 12 on 5,000,000 gives 600,000. The
            // policy's placeholder comes before the amount's, and the binds must follow that
            // order.
            const QString fee = policyRate(QStringLiteral("?")) + QStringLiteral(" * ?::numeric / 100");
            // ParSourceNumber is bound twice, first as idbime and then, after the voucher number,
            // for the rate lookup.
            if (!had && !SqlRun::exec(db, QStringLiteral("INSERT INTO bimekarmozd (iddaramad, okkarmozd, idghest, idbime, idsanad, karmozd) "
                                                         "SELECT 0, 0, 0, ?, ?, ") + fee,
                                      {ParSourceNumber, number, ParSourceNumber, cash.toString()}, error))
                return false;
            if (had && updateCommission_
                && !SqlRun::exec(db, QStringLiteral("UPDATE bimekarmozd SET karmozd = ") + fee + QStringLiteral(" WHERE idsanad = ?"),
                                 {ParSourceNumber, cash.toString(), number}, error))
                return false;
        } else if (IsGesp && !gestGroup.isEmpty() && !had) {
            // One instalment: its row for the cash paid; a group: one row per insurance instalment.
            const QString sql = ghest ? QStringLiteral("INSERT INTO bimekarmozd (iddaramad, okkarmozd, idghest, idbime, idsanad, karmozd) "
                                                       "SELECT 0, 0, g.code, g.n_sanad, ?, ")
                                            + policyRate(QStringLiteral("g.n_sanad")) + QStringLiteral(" * ?::numeric / 100 FROM gestp g "
                                                                                                      "WHERE g.code = ? AND g.status = 'b'")
                                      : QStringLiteral("INSERT INTO bimekarmozd (iddaramad, okkarmozd, idghest, idbime, idsanad, karmozd) "
                                                       "SELECT 0, 0, g.code, g.n_sanad, ?, ")
                                            + policyRate(QStringLiteral("g.n_sanad"))
                                            + QStringLiteral(" * COALESCE(g.mab, 0) / 100 FROM gestp g "
                                                             "WHERE g.code = ANY(?::int[]) AND g.status = 'b' ORDER BY g.code");
            // The cash is bound before the instalment code because the fee stands in the select
            // list, ahead of the WHERE clause. A group binds no cash, since each row uses its
            // instalment's own mab. Taking first() relies on the branch having tested that
            // gestGroup is not empty.
            const QVariantList binds = ghest ? QVariantList{number, cash.toString(), gestGroup.first()}
                                             : QVariantList{number, intArray(gestGroup)};
            // Instalments whose status is not 'b' are filtered out by the SELECT, so this may
            // insert no row at all and still succeed.
            if (!SqlRun::exec(db, sql, binds, error))
                return false;
        }
    }
    // The policy's fee-payment marks.
    if (TFmain::ClearInsuranceFeePayment && ParSourceNumber > 0
        && !SqlRun::exec(db, QStringLiteral("UPDATE pardakht_bime SET sabt = 0, sharh = NULL WHERE numbime = ?"), {ParSourceNumber}, error))
        return false;
    return true;
}
