/*
 * Works out the card reader's fee for an amount and fills the record of a payment just approved.
 * fee() lets SQL pick a single band row and then applies it; terminalPayment() adds the current
 * date and time, the terminal's account and that fee. A failed lookup leaves zero or empty fields
 * and reports no error to the caller.
 */
#include "treasury/settlement/CardPayment.h"

#include "core/db/SqlRun.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "treasury/settlement/CardReaderAccounts.h"

#include <QSqlQuery>

namespace CardFees {

Money fee(QSqlDatabase db, Money amount)
{
    if (amount.isNegative() || amount.isZero())
        return {};
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT typekarmozd, fee_amount::text FROM levelpricecartkhan WHERE min_price <= ?::numeric "
                                        "ORDER BY max_price DESC NULLS LAST, code LIMIT 1"),
                      {amount.toString()}) ||
        !q.next())
        return {};
    const Money band = Money::parse(q.value(1).toString()).value_or(Money{});
    switch (q.value(0).toInt()) {
    case 1:
        // A band of 1.5 on an amount of 12345 gives 185.175, which is cut to 185.
        return amount.percent(band, Money::Rounding::Truncate, 0).value_or(Money{});
    case 0:
        return band;
    default:
        return {};
    }
}

TRecordSabt terminalPayment(QSqlDatabase db, const QString &receipt, int terminal, Money amount)
{
    TRecordSabt r;
    r.num = receipt;
    r.mab = amount;
    r.date = solar::today();
    r.time = Clock::time().toString(QStringLiteral("hh:mm"));
    if (const std::optional<CardReaderAccounts::Account> a = CardReaderAccounts::byTerminal(db, terminal)) {
        r.codeBank = a->code;
        r.bank = a->name;
        r.shobe = a->shobe;
    }
    r.karmozd = fee(db, amount);
    return r;
}

}
