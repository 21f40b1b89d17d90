// The settlement dialog's parts the save uses: its total and its add-transfer button.
#include "core/db/Connections.h"
#include "core/db/DateChecks.h"
#include "core/db/SqlRun.h"
#include "core/values/Amounts.h"
#include "core/values/Money.h"
#include "sales/invoice/Companions.h"
#include "sales/saving/InvoicePayments.h"
#include "treasury/received/transfers/TransferStore.h"

void Tpar::gam_mab()
{
    Money total;
    for (const QStringList &row : edit_p)
        if (row.value(2).trimmed() != InvoicePayments::cashOutKind())
            total += Money::parse(row.value(5)).value_or(Money());
    m_chek = total.toString();
    if (onTotalChanged)
        onTotalChanged();
}

bool Tpar::BitBtn10Click()
{
    const auto refuse = [this](const QString &text) {
        if (tell)
            tell(text, 1);
        return false;
    };
    if (!TDateChecks::test_date(edit_date3, 0, true))
        return false;
    if (cod_b.trimmed().isEmpty() || cod_b.trimmed() == QLatin1String("0"))
        return refuse(QStringLiteral("بانك مشخص نشده است"));
    if (num.trimmed().isEmpty())
        return refuse(QStringLiteral("شماره حواله وارد نشده است"));
    const Money amount = Money::parse(TAmounts::ada2(mab1)).value_or(Money());
    if (amount.isZero())
        return refuse(QStringLiteral("مبلغ حواله وارد نشده است"));
    QSqlDatabase db = mainConnection();
    if (TransferNumbers::controlled()) {
        bool repeated = TransferNumbers::taken(db, cod_b.trimmed().toInt(), num.trimmed());
        for (const QStringList &row : edit_p)
            repeated = repeated
                       || (row.value(2) == InvoicePayments::transferKind() && row.value(8).trimmed() == cod_b.trimmed()
                           && row.value(1).trimmed() == num.trimmed());
        if (repeated)
            return refuse(QStringLiteral("شماره حواله تکراري است "));
    }
    QSqlQuery q(db);
    QString bankName, branch;
    if (SqlRun::exec(q, QStringLiteral("SELECT name, shobe FROM bank WHERE code = ?"), {cod_b.trimmed().toInt()}) && q.next()) {
        bankName = q.value(0).toString();
        branch = q.value(1).toString();
    }
    const QStringList row{edit_date3, num.trimmed(), InvoicePayments::transferKind(), bankName, branch,
                          TAmounts::vel(amount.toString()), QStringLiteral("ثبت نشده"), QString(), cod_b.trimmed(),
                          QString(), QString(), QString()};
    edit_p.append(row);
    gam_mab();
    return true;
}
