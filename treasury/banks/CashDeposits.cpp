/*
 * Stores and deletes cash deposits, keeping the fishn row, its two kol lines and the audit event
 * in step inside one Postings::Scope per call. The save first locks the shared cash-box balance
 * row, then the deposit itself on an edit, and only then reads the balance, so the figure it tests
 * cannot be spent by another save in between. A refusal is a business answer put in refused, while
 * a database failure goes to error; both roll back before returning. The small lookups at the top
 * write nothing and take no lock.
 */
#include "treasury/banks/CashDeposits.h"

#include "core/db/Balances.h"
#include "core/db/LookupServices.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/dataAudit.h"
#include "core/values/AmountText.h"
#include "core/values/NumberText.h"
#include "core/values/Tell.h"

#include <QSqlQuery>

namespace CashDeposits {

namespace {

// What an edit or a delete has to know of the stored deposit before touching it; numsanad is empty
// unless it reads as a non-zero number.
struct Stored {
    bool exists = false;
    int bank = 0;
    QString numsanad{};
};

// Has to run inside the caller's transaction, because FOR UPDATE holds the row only until that
// ends. A failed query looks the same as a missing row: exists stays false and the callers answer
// with kNone.
Stored lockStored(QSqlDatabase &db, int number)
{
    Stored s;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(codbank, 0), numsanad FROM fishn WHERE code = ? FOR UPDATE"), {number}) && q.next()) {
        s.exists = true;
        s.bank = q.value(0).toInt();
        s.numsanad = q.value(1).toInt() ? q.value(1).toString() : QString();
    }
    return s;
}

}

// The number being edited goes in except, so that a deposit does not count as its own duplicate.
bool duplicateNumber(QSqlDatabase db, const QString &num, int except)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM fishn WHERE num = ? AND code <> ? LIMIT 1"), {num.trimmed(), except}).isValid();
}

// Reads the box back from the credit line that save writes (noa "s", codkol -5), since save puts
// the cash box in that line's tafcode and not in the fishn row.
int cashBoxOf(QSqlDatabase db, int number)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(tafcode, 0) FROM kol WHERE va = 'i' AND n_sanad = ? AND codkol = -5 AND noa = 's' "
                                             "ORDER BY num_kol LIMIT 1"),
                          {number})
        .toInt();
}

// Null, zero and a missing deposit all come back as an empty string, meaning no voucher.
QString numsanadOf(QSqlDatabase db, int number)
{
    const QVariant v = SqlRun::scalar(db, QStringLiteral("SELECT numsanad FROM fishn WHERE code = ?"), {number});
    return v.toInt() ? v.toString() : QString();
}

// The order matters: locks, voucher refusal, balance check, fishn row, audit event, kol lines,
// commit. With a read-only scope the result has neither refusal nor error and its number stays 0.
SaveResult save(QSqlDatabase db, const Deposit &d, const QString &unit)
{
    SaveResult out;
    Postings::Scope work(db);
    if (work.readOnly())
        return out;
    QString error;
    // Shared exit for database failures: the server's text when there is one, otherwise kFailed.
    const auto failed = [&]() {
        out.error = error.isEmpty() ? kFailed : error;
        work.rollback();
        return out;
    };
    // The default cash box's balance row, locked: deposits from the cash boxes check one at a time.
    if (!SqlRun::exec(db, QStringLiteral("SELECT 1 FROM bank WHERE code = 0 FOR UPDATE"), {}, &error))
        return failed();
    if (d.number) {
        const Stored s = lockStored(db, *d.number);
        if (!s.exists) {
            out.refused = Refusal{kNone, mtError};
            work.rollback();
            return out;
        }
        // A deposit already taken into a voucher may not change any more, or the voucher would
        // disagree with it.
        if (const auto n = numtext::parseInteger(s.numsanad); n && *n != 0) {
            out.refused = Refusal{TLookupServices::voucherText(kCaption, s.numsanad, QStringLiteral("اصلاح")), mtWarning};
            work.rollback();
            return out;
        }
        out.formerBank = s.bank;
    }
    // The balance already contains this deposit's old credit, so an edit gets it back. The tafcode
    // condition limits that to the same cash box: when the deposit moves to another box, the new
    // box never paid the old amount and earlier is 0.
    const Money earlier = d.number ? SqlValues::moneyOrZero(SqlRun::scalar(
                                         db, QStringLiteral("SELECT COALESCE(sum(bes), 0) FROM kol WHERE va = 'i' AND noa = 's' AND n_sanad = ? "
                                                            "AND COALESCE(tafcode, 0) = ?"),
                                         {*d.number, d.cashBox}))
                                   : Money();
    if (!Balances::singleCashBox(db, &error))
        return failed();
    const Money balance = Balances::cashRemainder(db, d.cashBox);
    const bool checked = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM bank WHERE code = 0 AND COALESCE(closeaccount, 0) = 0")).isValid();
    // With a balance of 300 left after a stored deposit of 200, an edit up to 500 passes and 501
    // is refused. The test is skipped for users who may overdraw and when the default box's row
    // has a non-zero closeaccount.
    if (checked && !d.mayOverdraw && d.amount > balance + earlier) {
        out.refused = Refusal{QStringLiteral("موجودي صندوق ") + amounttext::groupAmount(balance.roundHalfAwayFromZero(0).toString()) + QLatin1Char(' ')
                                  + unit + QStringLiteral(" است مبلغ فيش نقدي بيشتر از موجودي صندوق است"),
                              mtError};
        work.rollback();
        return out;
    }
    QSqlQuery q(db);
    // The order follows the placeholders of both statements; the UPDATE appends the number for its
    // WHERE.
    const QVariantList values{d.date1, SqlValues::bind(d.amount), d.bank, d.sharh, d.num};
    if (d.number) {
        out.number = *d.number;
        if (!SqlRun::exec(q, QStringLiteral("UPDATE fishn SET date1 = ?, mab = ?::numeric, codbank = ?, sharh = ?, num = ? WHERE code = ?"),
                          QVariantList(values) << out.number, &error))
            return failed();
    } else {
        // RETURNING hands over the new number, which the audit event and both kol lines need.
        if (!SqlRun::exec(q, QStringLiteral("INSERT INTO fishn (date1, mab, codbank, sharh, num) VALUES (?, ?::numeric, ?, ?, ?) RETURNING code"),
                          values, &error)
            || !q.next())
            return failed();
        out.number = q.value(0).toInt();
    }
    if (!TdataAudit::DaysEventOn(db, d.number ? 60 : 59, out.number, QString(), &error))
        return failed();
    const QString code = QString::number(out.number);
    // The same amount is credited to the cash line and debited to the bank, so the pair balances.
    // Only the cash line carries the cash box's detail code; the bank line's is null.
    const Postings::Outcome lines = work.kol(
        {.va = QStringLiteral("i"), .n_sanad = out.number},
        {{.noa = QStringLiteral("s"), .codkol = kCashLine, .bes = d.amount,
          .sharh = QStringLiteral("واريزپول،فيش نقدي شماره ") + code + QLatin1Char(' ') + d.sharh, .date1 = d.date1,
          .cod_n = -2, .tafcode = d.cashBox, .mah = QStringLiteral("~")},
         {.noa = QStringLiteral("d"), .codkol = d.bank, .bed = d.amount,
          .sharh = QStringLiteral("فيش نقدي ش ") + d.num + QStringLiteral(" ش.سند ") + code + QLatin1Char(' ') + d.sharh,
          .date1 = d.date1, .cod_n = -2, .mah = QStringLiteral("~"), .nulls = Postings::TafcodeNull}});
    if (!lines.ok()) {
        error = lines.error;
        return failed();
    }
    // A commit that reports false still counts as a save when committed() says the data went in.
    if (!work.commit(&error) && !work.committed())
        return failed();
    return out;
}

SaveResult remove(QSqlDatabase db, int number)
{
    SaveResult out;
    Postings::Scope work(db);
    if (work.readOnly())
        return out;
    QString error;
    const Stored s = lockStored(db, number);
    // One branch for both refusals; the missing deposit is tested first because its numsanad is
    // empty as well.
    if (!s.exists || !s.numsanad.isEmpty()) {
        out.refused = !s.exists ? Refusal{kNone, mtError}
                                : Refusal{TLookupServices::voucherText(kCaption, s.numsanad, QStringLiteral("حذف")), mtWarning};
        work.rollback();
        return out;
    }
    out.number = number, out.formerBank = s.bank;
    // The same key as in save, with an empty list in place of the two lines.
    const Postings::Outcome gone = work.kol({.va = QStringLiteral("i"), .n_sanad = number}, {});
    // The conditions stop at the first failure, so the event is written only after the row's
    // DELETE went through.
    if (!gone.ok() || !SqlRun::exec(db, QStringLiteral("DELETE FROM fishn WHERE code = ?"), {number}, &error)
        || !TdataAudit::DaysEventOn(db, 61, number, QString(), &error)) {
        // The kol step reports its error in its own outcome, the other two through error.
        out.error = !gone.ok() ? gone.error : error.isEmpty() ? kFailed : error;
        work.rollback();
        return out;
    }
    if (!work.commit(&error) && !work.committed())
        out.error = error.isEmpty() ? kFailed : error;
    return out;
}

}
