/*
 * Moves an old-model cheque into a bank in two stages: an unlocked comparison with the state the
 * user saw, then the deposit, which tests everything again under the row's lock. The state change
 * comes first and returns the cheque's former state and its data; the kol rows are built from
 * those values, not from what the caller's list showed. The audit event and the rows follow, and
 * the outer transaction commits last, so a failure at any step leaves it uncommitted.
 */
#include "treasury/banks/ChequeDeposit.h"

#include "core/db/CurrentUser.h"
#include "core/db/PartyPostings.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/SolarCalendar.h"
#include "treasury/received/cheques_old/OldChequeStore.h"

#include <QSqlQuery>

QString ChequeDeposit::changedMessage()
{
    return QStringLiteral("ماهیت چک تغییر داده شده است لطفا دوباره تلاش کنید");
}

QString ChequeDeposit::question()
{
    return QStringLiteral("آيا از گذاشتن چك به حساب بانك مطمئن هستيد ");
}

// Writes nothing; Deposited here only means that the caller may go on. A null state is read as an
// empty string, so an invalid value stands for a missing cheque. Case and outer spaces do not
// count as a change.
ChequeDeposit::Outcome ChequeDeposit::checkUnchanged(QSqlDatabase db, int num_ch, const QString &shownPas)
{
    const QVariant pas = SqlRun::scalar(db, QStringLiteral("SELECT coalesce(pas, '') FROM chek WHERE num_ch = ?"), {num_ch});
    if (!pas.isValid())
        return {Result::NotFound, QStringLiteral("چک یافت نشد.")};
    if (!shownPas.isEmpty() && pas.toString().trimmed().toLower() != shownPas.trimmed().toLower())
        return {Result::Changed, changedMessage()};
    return {Result::Deposited};
}

ChequeDeposit::Outcome ChequeDeposit::deposit(QSqlDatabase db, int num_ch, const QString &shownPas, int bankCode)
{
    const QString failed = QStringLiteral("خطا در خواباندن چك به حساب ، لطفا دوباره سعي فرمائيد ");
    Transaction t(db);
    if (!t.began())
        return {Result::Failed, failed};
    // Locked before the soft lock is looked up, so the cheque's row cannot be changed between that
    // test and the UPDATE.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT num_ch FROM chek WHERE num_ch = ? FOR UPDATE"), {num_ch}).isValid())
        return {Result::NotFound, failed};
    // A user editing the cheque, or holding it on a payment voucher, keeps it.
    const QString held = OldCheques::softLockRefusal(db, num_ch, CurrentUserCode);
    if (!held.isEmpty())
        return {Result::Held, held};
    // The row lock of the first workstation makes the second wait; it then reads "v" and changes nothing.
    QSqlQuery q(db);
    // Numerics arrive as text instead of double, which keeps mab exact on its way into Money.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // RETURNING on the updated row would give the new "v", so the former state is taken from the
    // old CTE. An empty shownPas accepts both "m" and "g"; a shown "m" against a stored "g"
    // updates nothing.
    if (!SqlRun::exec(q,
                      QStringLiteral("WITH old AS (SELECT num_ch, pas FROM chek WHERE num_ch = ? FOR UPDATE) "
                                     "UPDATE chek c SET pas = 'v', karg = ? FROM old WHERE c.num_ch = old.num_ch "
                                     "AND lower(old.pas) IN ('m', 'g') AND (? = '' OR lower(old.pas) = lower(?)) "
                                     "RETURNING lower(old.pas), coalesce(c.code_p, 0), coalesce(c.num_chek, ''), "
                                     "coalesce(c.datch, ''), coalesce(c.date_d, ''), coalesce(c.mab, 0)"),
                      {num_ch, bankCode, shownPas.trimmed(), shownPas.trimmed()}))
        return {Result::Failed, failed};
    // The cheque exists, as the lock above proved, so no row means its state no longer fits.
    if (!q.next())
        return {Result::Changed, changedMessage()};
    const bool returned = q.value(0).toString() == QLatin1String("g");
    const int payer = q.value(1).toInt();
    const QString description = QStringLiteral("چك وارده(") + QString::number(num_ch) + QStringLiteral(") ")
                                + q.value(3).toString() + QStringLiteral(" ش ") + q.value(2).toString();
    const QString due = q.value(3).toString();
    const QString received = q.value(4).toString();
    const Money amount = SqlValues::moneyOrZero(q.value(5));

    using Postings::KolRow;
    QList<KolRow> rows;
    // A cheque of 500 coming from "g" gets a debit of 500 on codkol 1, dated date_d, besides the
    // bank's debit; one coming from "m" gets the bank's debit alone.
    if (returned)
        rows << KolRow{.noa = PartyPostings::noa::Cheque, .codkol = 1, .bed = amount, .sharh = description, .date1 = received, .mah = "~"};
    rows << KolRow{.noa = PartyPostings::noa::Bank, .codkol = bankCode, .bed = amount, .sharh = description, .date1 = due, .mah = "~"};
    // The credit carries today's solar date, while the bank's debit carries the cheque's datch.
    const KolRow deposit{.noa = PartyPostings::noa::Cheque, .codkol = 3, .bes = amount, .sharh = QStringLiteral("خواباندن چك به حساب بانك"),
                         .date1 = solar::today(), .mah = "~"};
    if (!TdataAudit::DaysEventOn(db, 120, num_ch))
        return {Result::Failed, failed};
    // Rows added to the cheque's earlier ones; the payer's balance follows the cheque's new state.
    Postings::Scope work(db);
    // None of the new rows names the payer, so the payer has to be marked by hand for the balance
    // to be refreshed.
    work.touch(QString::fromLatin1(PartyPostings::noa::Person), payer);
    // Two calls because the keys differ: the debits go under n_sanad 0, the credit under the
    // bank's code. The chain stops at the first failure, so t commits only after the scope did.
    if (!work.addKol({.va = PartyPostings::va::ReceivedCheque, .n_sanad = 0, .cod_n = num_ch}, rows).ok()
        || !work.addKol({.va = PartyPostings::va::ReceivedCheque, .n_sanad = bankCode, .cod_n = num_ch}, {deposit}).ok() || !work.commit() || !t.commit())
        return {Result::Failed, failed};
    return {Result::Deposited, {}, payer};
}
