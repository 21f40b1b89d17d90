/*
 * Keeps a bank transfer's hav_p row, its kol ledger lines and its karmoz fee record in step.
 * Saving locks the transfer number, tests it for repeats, writes the row, posts the payee and
 * source lines under the row's code, then rebuilds the fee. Deleting clears the fee, the lines and
 * the row, and moves the code counter back afterwards. Both work through one Transaction and one
 * Postings::Scope, and a step that fails returns before either is committed. Callers read the
 * Outcome: a result, the code, and an error text or the number of a frozen voucher.
 */
#include "treasury/paid/transfers/PaidTransferStore.h"

#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlQuery>

namespace PaidTransferNumbers {

bool controlled() { return Permissions::allowed(885); }

bool lock(QSqlDatabase db, const QString &num)
{
    // The number is trimmed here as it is in the queries and the stored row, so "77" and " 77"
    // wait on the same lock. Two different numbers with equal hashes merely wait for each other.
    return SqlRun::exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(12125, hashtext(?::text))"), {num.trimmed()});
}

bool taken(QSqlDatabase db, const QString &num, int exceptCode, const QString &ownerKind, int ownerNumber)
{
    // With no owner, just the row exceptCode is left out: "77" stored on row 5 is free when saving
    // row 5 and taken when saving row 9.
    if (ownerKind.isEmpty())
        return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM hav_p WHERE num = ? AND code <> ? LIMIT 1"), {num.trimmed(), exceptCode})
            .isValid();
    // The coalesce calls matter: with a null noa or n_sanad the comparison would be null, NOT
    // would keep it null, and a real duplicate would drop out of the result.
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT 1 FROM hav_p WHERE num = ? AND code <> ? "
                                         "AND NOT (coalesce(noa, '') = ? AND coalesce(n_sanad, 0) = ?) LIMIT 1"),
                          {num.trimmed(), exceptCode, ownerKind, ownerNumber})
        .isValid();
}

}

namespace PaidTransfers {

namespace paid_transfer_store_detail {

QString failedText() { return QStringLiteral("ثبت اطلاعات انجام نشد"); }

Outcome failed(Outcome out, const QString &error = {})
{
    // The error text is picked in order: the one passed in, then one a query already wrote into
    // the outcome, then the general sentence. A failed outcome therefore has something to show.
    out.result = Result::Failed;
    if (!error.isEmpty())
        out.error = error;
    if (out.error.isEmpty())
        out.error = failedText();
    return out;
}

// Takes a posting's refusal into the outcome; true when it was written.
bool posted(const Postings::Outcome &p, Outcome &out)
{
    if (p.ok())
        return true;
    if (p.result == Postings::Result::Frozen) {
        // A frozen posting is reported by its voucher number rather than by a text, so that the
        // caller can name the voucher to the user.
        out.result = Result::Frozen;
        out.voucher = p.voucher;
    } else {
        out = failed(out, p.error);
    }
    return false;
}

// Removes the transfer's fee records (kind "h") and the two lines of each; only the lines of those
// records, so that a payment voucher's own fee lines of the same number stay.
bool removeFees(QSqlDatabase db, Postings::Scope &lines, int code, Outcome &out)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT code FROM karmoz WHERE va = 'h' AND n_sanad = ? ORDER BY code"), {code}, &out.error)) {
        out = failed(out);
        return false;
    }
    // A fee record's own code is the n_sanad of its "j" lines, so the codes must be read before
    // the records are deleted.
    QList<int> fees;
    while (q.next())
        fees << q.value(0).toInt();
    // An empty row list clears the lines under the key. Adding cod_n, the transfer's code, is what
    // keeps "j" lines of the same n_sanad but another origin untouched.
    for (int fee : std::as_const(fees))
        if (!posted(lines.kol({.va = QStringLiteral("j"), .n_sanad = fee, .cod_n = code}, {}), out))
            return false;
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM karmoz WHERE va = 'h' AND n_sanad = ?"), {code}, &out.error)) {
        out = failed(out);
        return false;
    }
    return true;
}

}

namespace pts = paid_transfer_store_detail;

QString duplicateText() { return QStringLiteral("شماره حواله تکراري است "); }

std::optional<Stored> stored(QSqlDatabase db, int code)
{
    QSqlQuery q(db);
    // A code of 0 or less, a failed query and a missing row all come back as nullopt; callers
    // can't tell them apart.
    if (code <= 0
        || !SqlRun::exec(q, QStringLiteral("SELECT coalesce(noa, ''), coalesce(n_sanad, 0), coalesce(cod_p, 0) FROM hav_p WHERE code = ?"),
                         {code})
        || !q.next())
        return std::nullopt;
    return Stored{.noa = q.value(0).toString().trimmed(), .n_sanad = q.value(1).toInt(), .cod_p = q.value(2).toInt()};
}

Money ownCredit(QSqlDatabase db, int code, bool fromCoffer, int cofferTaf2, int bankCode)
{
    // An unsaved transfer has no lines yet, so there is nothing to give back to the balance.
    if (code <= 0)
        return {};
    // The source must match as well as the transfer: when an edit moves the payment to another
    // cash box or bank, no line fits and the sum is 0. The fee isn't counted, since its lines are
    // "j".
    const QVariant v = fromCoffer
                           ? SqlRun::scalar(db, QStringLiteral("SELECT coalesce(sum(bes), 0) FROM kol WHERE va = 'l' AND n_sanad = ? "
                                                               "AND noa = 's' AND coalesce(tafcode, 0) = ?"),
                                            {code, cofferTaf2})
                           : SqlRun::scalar(db, QStringLiteral("SELECT coalesce(sum(bes), 0) FROM kol WHERE va = 'l' AND n_sanad = ? "
                                                               "AND noa = 'd' AND codkol = ?"),
                                            {code, bankCode});
    return SqlValues::moneyOrZero(v);
}

Outcome save(QSqlDatabase db, const Entry &e)
{
    Outcome out;
    if (session().FiscalYearReadOnly) {
        out.result = Result::ReadOnly;
        return out;
    }
    Transaction work(db);
    // The lock comes before the repeat test; otherwise two sessions could both find the number
    // free and both store it.
    if (!work.began() || !PaidTransferNumbers::lock(db, e.num))
        return pts::failed(out);
    // The transfer's own code is left out so that an edit doesn't clash with itself. No owner is
    // passed, so transfers of vouchers and purchases count as repeats too.
    if (PaidTransferNumbers::controlled() && PaidTransferNumbers::taken(db, e.num, e.code)) {
        out.result = Result::Duplicate;
        return out;
    }
    // The order follows the placeholders of both statements below; the update appends the code as
    // a ninth value for its WHERE.
    const QVariantList values{e.date1, e.cod_p, e.bank, e.bank2, e.num.trimmed(), SqlValues::bind(e.mab), e.sharh, e.taf2};
    QVariant code;
    // The update demands noa 'l', so a code owned by another document returns no row and the save
    // fails instead of taking that transfer over.
    if (e.code > 0)
        code = SqlRun::scalar(db,
                              QStringLiteral("UPDATE hav_p SET date1 = ?, cod_p = ?, bank = ?, bank2 = ?, num = ?, mab = ?, sharh = ?, "
                                             "noa = 'l', n_sanad = 0, taf2 = ? WHERE code = ? AND noa = 'l' RETURNING code"),
                              QVariantList(values) << e.code, &out.error);
    else
        code = SqlRun::scalar(db,
                              QStringLiteral("INSERT INTO hav_p (date1, cod_p, bank, bank2, num, mab, sharh, noa, n_sanad, taf2) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, 'l', 0, ?) RETURNING code"),
                              values, &out.error);
    if (!code.isValid())
        return pts::failed(out);
    const int number = code.toInt();
    const QString payeeText = QStringLiteral("حواله بانكي(") + QString::number(number) + QStringLiteral(") شماره: ") + e.num.trimmed()
                              + QStringLiteral(" ") + e.sharh;
    const QString sourceText = QStringLiteral("پرداخت حواله بانكي شماره ") + QString::number(number);
    const QString tilde = QStringLiteral("~");
    // The source line starts as a bank credit and is turned into a cash credit below. Cash boxes
    // share codkol -9 and are told apart by tafcode.
    Postings::KolRow source{.noa = QStringLiteral("d"), .codkol = e.bankCode, .bes = e.mab, .sharh = sourceText, .date1 = e.date1,
                            .mah = tilde};
    if (e.fromCoffer) {
        source.noa = QStringLiteral("s");
        source.codkol = -9;
        source.tafcode = e.cofferTaf2;
    }
    Postings::Scope lines(db);
    // The payee's debit and the source's credit carry the same amount, which keeps the pair
    // balanced: 500 gives bed 500 on cod_p and bes 500 on the source.
    if (!pts::posted(lines.kol({.va = QStringLiteral("l"), .n_sanad = number},
                          {{.noa = QStringLiteral("m"), .codkol = e.cod_p, .bed = e.mab, .sharh = payeeText, .date1 = e.date1,
                            .tafcode = e.taf2, .mah = tilde},
                           source}),
                out))
        return out;
    // The old fee goes on each save, even if a new one follows. This also clears it when an edit
    // moves the payment from a bank to a cash box or sets the fee to 0.
    if (!pts::removeFees(db, lines, number, out))
        return out;
    // No fee without a bank.
    if (!e.fromCoffer && e.fee > Money{}) {
        const QString feeText = QStringLiteral(" کارمزد بانکي طبق حواله بانکي شماره") + QString::number(number);
        // The new record's code is needed at once: it becomes the n_sanad of the two fee lines,
        // with the transfer's number in cod_n, the same key removeFees looks for.
        const QVariant fee = SqlRun::scalar(db,
                                            QStringLiteral("INSERT INTO karmoz (date1, mab, codbank, sharh, n_sanad, va) "
                                                           "VALUES (?, ?, ?, ?, ?, 'h') RETURNING code"),
                                            {e.date1, SqlValues::bind(e.fee), e.bankCode, feeText, number}, &out.error);
        if (!fee.isValid())
            return pts::failed(out);
        if (!pts::posted(lines.kol({.va = QStringLiteral("j"), .n_sanad = fee.toInt(), .cod_n = number},
                              {{.noa = QStringLiteral("h"), .codkol = -3, .bed = e.fee, .sharh = feeText, .date1 = e.date1, .mah = tilde},
                               {.noa = QStringLiteral("d"), .codkol = e.bankCode, .bes = e.fee, .sharh = feeText, .date1 = e.date1,
                                .mah = tilde}}),
                    out))
            return out;
    }
    // The order counts: audit, ledger lines, then the transaction. A failure at one step skips the
    // rest, so the transaction isn't committed without its lines or its audit entry.
    if (!TdataAudit::DaysEventOn(db, e.code > 0 ? 51 : 50, number) || !lines.commit(&out.error) || !work.commit())
        return pts::failed(out);
    out.result = Result::Saved;
    out.code = number;
    return out;
}

Outcome remove(QSqlDatabase db, int code)
{
    Outcome out;
    if (session().FiscalYearReadOnly) {
        out.result = Result::ReadOnly;
        return out;
    }
    {
        // The inner block ends the transaction and the posting scope before the counter is
        // touched.
        Transaction work(db);
        if (!work.began())
            return pts::failed(out);
        Postings::Scope lines(db);
        if (!pts::removeFees(db, lines, code, out) || !pts::posted(lines.kol({.va = QStringLiteral("l"), .n_sanad = code}, {}), out))
            return out;
        QSqlQuery q(db);
        // Rows owned by another document are kept. If no row was deleted the outcome is a failure,
        // and the lines cleared above are not committed.
        if (!SqlRun::exec(q, QStringLiteral("DELETE FROM hav_p WHERE code = ? AND coalesce(noa, '') NOT IN ('u', 'y', 'Y')"), {code},
                          &out.error)
            || q.numRowsAffected() != 1)
            return pts::failed(out);
        if (!TdataAudit::DaysEventOn(db, 52, code) || !lines.commit(&out.error) || !work.commit())
            return pts::failed(out);
        // Saved also stands for a completed delete.
        out.result = Result::Saved;
        out.code = code;
        // Inside an outer transaction the delete isn't final yet, so the counter stays where it
        // is.
        if (work.nested())
            return out;
    }
    Identity::moveBackToMaximum(db, QStringLiteral("hav_p"), QStringLiteral("code"));
    return out;
}

}
