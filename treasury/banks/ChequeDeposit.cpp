#include "treasury/banks/ChequeDeposit.h"

#include "core/db/Balances.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/SolarCalendar.h"
#include "treasury/banks/TreasuryPostings.h"

#include <QSqlQuery>

QString ChequeDeposit::changedMessage()
{
    return QStringLiteral("ماهیت چک تغییر داده شده است لطفا دوباره تلاش کنید");
}

QString ChequeDeposit::question()
{
    return QStringLiteral("آيا از گذاشتن چك به حساب بانك مطمئن هستيد ");
}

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
    if (!SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM chek WHERE num_ch = ?)"), {num_ch}).toBool())
        return {Result::NotFound, failed};
    // The row lock of the first workstation makes the second wait; it then reads "v" and changes nothing.
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q,
                      QStringLiteral("WITH old AS (SELECT num_ch, pas FROM chek WHERE num_ch = ? FOR UPDATE) "
                                     "UPDATE chek c SET pas = 'v', karg = ? FROM old WHERE c.num_ch = old.num_ch "
                                     "AND lower(old.pas) IN ('m', 'g') AND (? = '' OR lower(old.pas) = lower(?)) "
                                     "RETURNING lower(old.pas), coalesce(c.code_p, 0), coalesce(c.num_chek, ''), "
                                     "coalesce(c.datch, ''), coalesce(c.date_d, ''), coalesce(c.mab, 0)"),
                      {num_ch, bankCode, shownPas.trimmed(), shownPas.trimmed()}))
        return {Result::Failed, failed};
    if (!q.next())
        return {Result::Changed, changedMessage()};
    const bool returned = q.value(0).toString() == QLatin1String("g");
    const int payer = q.value(1).toInt();
    const QString description = QStringLiteral("چك وارده(") + QString::number(num_ch) + QStringLiteral(") ")
                                + q.value(3).toString() + QStringLiteral(" ش ") + q.value(2).toString();
    const QString due = q.value(3).toString();
    const QString received = q.value(4).toString();
    const Money amount = SqlValues::moneyOrZero(q.value(5));

    QList<KolRow> rows;
    if (returned)
        rows << KolRow{.codkol = 1, .noa = "b", .va = "b", .cod_n = num_ch, .date1 = received, .sharh = description, .bed = amount};
    rows << KolRow{.codkol = bankCode, .noa = "d", .va = "b", .cod_n = num_ch, .date1 = due, .sharh = description, .bed = amount}
         << KolRow{.codkol = 3, .noa = "b", .va = "b", .n_sanad = bankCode, .cod_n = num_ch, .date1 = solar::today(),
                   .sharh = QStringLiteral("خواباندن چك به حساب بانك"), .bes = amount};
    if (!TdataAudit::DaysEventOn(db, 120, num_ch) || !TreasuryPostings::insert(db, rows) || !t.commit())
        return {Result::Failed, failed};
    Balances::person(db, payer);
    return {Result::Deposited, {}, payer};
}
