/*
 * Carries out the operations on stored vouchers: changing state, deleting, purging and
 * renumbering. Each does its writes in one Transaction and returns an Operation; a refusal or a
 * failed statement returns before commit. Deleting is done in two stages: deleteVouchers removes
 * the lines and links but keeps the sa row in state 'd', and purgeVouchers later removes such
 * rows. Work on balances and on the identity of sa.code comes after the commit, outside the
 * transaction.
 */
#include "accounts/vouchers/VoucherOperations.h"
#include "accounts/vouchers/VoucherModel.h"
#include "core/db/Balances.h"
#include "core/db/Identity.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/Tell.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vouchers {

namespace {

const QString kNoVoucher = QStringLiteral("سندي ثبت نشده است");

// The set travels as one bound text value that the statements cast with ::int[]: 5 and 12 give
// {5,12}, and an empty list gives {}, which matches no row.
QString numberArray(const QList<int> &numbers)
{
    QStringList out;
    for (const int n : numbers)
        out << QString::number(n);
    return QLatin1Char('{') + out.join(QLatin1Char(',')) + QLatin1Char('}');
}


// Must be called before the query object is used again, because the message takes its lastError().
Operation failed(const QSqlQuery &q)
{
    return {false, QStringLiteral("خطا در انجام عمليات: ") + q.lastError().text(), mtError, {}};
}

Operation refused(const QString &message, int kind) { return {false, message, kind, {}}; }

// The voucher's state, locked for the rest of the transaction.
std::optional<QChar> lockedState(QSqlDatabase db, int number)
{
    QSqlQuery q(db);
    // FOR UPDATE makes other writers of this header wait until the transaction ends, so the checks
    // that follow still hold when the row is updated.
    if (!SqlRun::exec(q, QStringLiteral("SELECT va FROM sa WHERE code = ? FOR UPDATE"), {number}) || !q.next())
        return std::nullopt;
    const QString va = q.value(0).toString();
    // A blank stands for an empty or NULL va, which leaves nullopt to mean that no row could be
    // read.
    return va.isEmpty() ? QChar(' ') : va.at(0);
}

// The CASE over va that moves each state of `move` and keeps the others.
QString movedStateSql(Move move)
{
    // Built from transitions(), so the table stays the one place that defines the moves. An entry
    // from 'x' to 'y' for this move would add WHEN 'x' THEN 'y'. The letters are put straight into
    // the text, which suits them only because they come from that fixed table.
    QString sql = QStringLiteral("CASE va");
    for (const Transition &t : transitions())
        if (t.by == move)
            sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(t.from).arg(t.to);
    return sql + QStringLiteral(" ELSE va END");
}

// Shared path of the final toggle and the opening moves: lock the header, test it if asked, change
// the state, write the event, commit. The order matters, as the tests must see the locked state
// and the event must share the transaction with the change.
Operation moveState(QSqlDatabase db, int number, Move move, VoucherEvent event, bool balanceTest)
{
    Transaction work(db);
    if (!work.began())
        return refused(db.lastError().text(), mtError);
    const auto state = lockedState(db, number);
    if (!state)
        return refused(kNoVoucher, mtError);
    QSqlQuery q(db);
    if (balanceTest) {
        if (*state == QChar('m'))
            return refused(QStringLiteral("سند موقت است و امکان قطعي کردن سند وجود ندارد"), mtWarning);
        // trunc drops the fraction of the difference, so 1000.75 against 1000 counts as balanced
        // while 1001 against 1000 does not. A voucher without lines has a NULL sum, which becomes
        // 0 and passes.
        if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(trunc(sum(COALESCE(bed, 0)) - sum(COALESCE(bes, 0))), 0) = 0 FROM mo WHERE num = ?"),
                 {number}) ||
            !q.next())
            return failed(q);
        if (!q.value(0).toBool())
            return refused(QStringLiteral("!کاربر گرامي اين سند تراز نمي باشد،امکان قطعي کردن سند وجود ندارد"), mtWarning);
    }
    // RETURNING hands back the letter the CASE chose, which becomes the state in the result
    // without a second read.
    if (!SqlRun::exec(q, QStringLiteral("UPDATE sa SET va = %1 WHERE code = ? RETURNING va").arg(movedStateSql(move)), {number}) || !q.next())
        return failed(q);
    const QString to = q.value(0).toString();
    QString error;
    if (!TdataAudit::DaysEventOn(db, int(event), number, {}, &error))
        return refused(error, mtError);
    if (!work.commit())
        return refused(db.lastError().text(), mtError);
    return {true, {}, 0, to.isEmpty() ? QChar() : to.at(0)};
}

}

// A plain read without a lock, so the state may change before the caller acts on it; moveState
// reads it again under lock. A null QChar means no row was read, a blank one that the voucher has
// no state letter.
QChar storedState(QSqlDatabase db, int number)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT va FROM sa WHERE code = ?"), {number}) || !q.next())
        return {};
    const QString va = q.value(0).toString();
    return va.isEmpty() ? QChar(' ') : va.at(0);
}

Operation toggleFinal(QSqlDatabase db, int number)
{
    return moveState(db, number, Move::FinalToggle, VoucherEvent::FinalToggled, true);
}

// Opening moves skip the balance test and the refusal of 'm' that toggleFinal asks for.
Operation convertOpening(QSqlDatabase db, int number, bool toOpening)
{
    return moveState(db, number, toOpening ? Move::ToOpening : Move::FromOpening,
                     toOpening ? VoucherEvent::ToOpening : VoucherEvent::FromOpening, false);
}

namespace {

// The columns this schema has among the tables and columns a delete may touch.
QSet<QString> presentColumns(QSqlDatabase db)
{
    // Only tables named in voucherLinks() are looked up. A table used in releases() but absent
    // from that list would count as missing, and its step would be left out.
    QStringList tables;
    for (const VoucherLink &l : voucherLinks())
        tables << QString::fromLatin1(l.table);
    QSet<QString> out;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT table_name || '.' || column_name FROM information_schema.columns "
                              "WHERE table_schema = current_schema() AND table_name = ANY(?::text[])"),
            {QLatin1Char('{') + tables.join(QLatin1Char(',')) + QLatin1Char('}')}))
        while (q.next())
            out.insert(q.value(0).toString());
    return out;
}

// The first entry of `needs` has to be the link column itself, because releasedLinks() reports
// that one.
struct Release {
    QStringList needs;   // "table.column" the statement reads or writes
    QString sql;         // ? is the set of numbers
};

// Lists the statements that free source documents from a set of vouchers, less those whose columns
// this schema lacks. The filter is needed because in PostgreSQL one failing statement spoils the
// whole transaction, and with it the delete.
QList<Release> releases(const QSet<QString> &present)
{
    QList<Release> out;
    // The two bank_kardkhan_report steps cannot meet on one row: this one takes every typesanad
    // but 'Tasvieh', the later DELETE only that one. IS DISTINCT FROM also accepts a NULL
    // typesanad, which <> would pass over.
    out << Release{{"bank_kardkhan_report.n_sanad", "bank_kardkhan_report.bed", "bank_kardkhan_report.typesanad"},
                   "UPDATE bank_kardkhan_report SET n_sanad = 0 WHERE n_sanad = ANY(?::int[]) AND bed > 0 "
                   "AND typesanad IS DISTINCT FROM 'Tasvieh'"}
        << Release{{"fish_salary.n_sanad"}, "UPDATE fish_salary SET n_sanad = 0 WHERE n_sanad = ANY(?::int[])"}
        << Release{{"karshenas_khodro.numsanad"}, "UPDATE karshenas_khodro SET numsanad = 0 WHERE numsanad = ANY(?::int[])"}
        << Release{{"bank_kardkhan_report.n_sanad", "bank_kardkhan_report.bes", "bank_kardkhan_report.typesanad"},
                   "DELETE FROM bank_kardkhan_report WHERE n_sanad = ANY(?::int[]) AND bes > 0 AND typesanad = 'Tasvieh'"};
    // A trust cheque goes back to the voucher of its own that stays, or to none.
    const std::pair<const char *, const char *> trusts[] = {{"chek_aman", "امانتي دريافتي"}, {"chekp_aman", "امانتي پرداختي"}};
    // The set appears twice, once to rule out the vouchers being deleted and once to find the
    // cheques. For a cheque listed under 10, 14 and 20, deleting 20 leaves it on 14, and deleting
    // 14 and 20 leaves it on 10. With none left, max gives NULL.
    for (const auto &[table, kind] : trusts)
        out << Release{{QStringLiteral("%1.numsanad").arg(QString::fromLatin1(table)), QStringLiteral("%1.code").arg(QString::fromLatin1(table)),
                        QStringLiteral("%1.va").arg(QString::fromLatin1(table))},
                       QStringLiteral("UPDATE %1 c SET numsanad = (SELECT max(s.num) FROM sabtasnad s WHERE s.numsanad = c.code "
                                      "AND s.noesanad = '%2' AND s.num <> ALL(?::int[])) WHERE c.va::text = '2' AND c.numsanad = ANY(?::int[])")
                           .arg(QString::fromLatin1(table), QString::fromUtf8(kind))};
    // Documents that sabtasnad lists for the set, by their own id.
    const std::pair<const char *, const char *> byId[] = {
        {"bime_sabt", "srl_bime_sabt"}, {"anbarreceiptsell", "id"}, {"anbarreceipt", "id"}};
    // These statements find their documents through sabtasnad, so they must run before
    // deleteVouchers empties it for the set.
    for (const auto &[table, id] : byId)
        out << Release{{QStringLiteral("%1.numsanad").arg(QString::fromLatin1(table)), QStringLiteral("%1.%2").arg(QString::fromLatin1(table), QString::fromLatin1(id))},
                       QStringLiteral("UPDATE %1 SET numsanad = NULL WHERE %2 IN (SELECT numsanad FROM sabtasnad WHERE num = ANY(?::int[]))")
                           .arg(QString::fromLatin1(table), QString::fromLatin1(id))};
    // These tables have their own rules above. The general clearing would also reach rows those
    // rules leave alone, such as a trust cheque whose va is not '2'.
    static const QSet<QString> special = {"karshenas_khodro", "chek_aman", "chekp_aman", "fish_salary", "bank_kardkhan_report"};
    for (const VoucherLink &l : voucherLinks()) {
        const QString table = QString::fromLatin1(l.table), column = QString::fromLatin1(l.column);
        if (!special.contains(table))
            out << Release{{table + QLatin1Char('.') + column},
                           QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ANY(?::int[])").arg(table, column)};
    }
    QList<Release> kept;
    for (Release &r : out) {
        bool all = true;
        for (const QString &n : r.needs)
            all = all && present.contains(n);
        if (all)
            kept << r;
    }
    return kept;
}

}

// A table with more than one step can appear more than once, as bank_kardkhan_report does when its
// columns are present.
QStringList releasedLinks(QSqlDatabase db)
{
    QStringList out;
    for (const Release &r : releases(presentColumns(db)))
        out << r.needs.first();
    return out;
}

// Works on the whole set or not at all: one missing, forbidden or failing voucher refuses every
// number. Links are released first, then the rows that depend on the vouchers go, and the headers
// are marked last.
Operation deleteVouchers(QSqlDatabase db, const QList<int> &numbers, bool finalAllowed)
{
    if (numbers.isEmpty())
        return refused(kNoVoucher, mtError);
    const QString set = numberArray(numbers);
    const QList<Release> steps = releases(presentColumns(db));
    QList<int> persons;
    {
        Transaction work(db);
        if (!work.began())
            return refused(db.lastError().text(), mtError);
        QSqlQuery q(db);
        // Locking in ascending code order keeps two deletes with overlapping sets from each
        // holding a row the other waits for.
        if (!SqlRun::exec(q, QStringLiteral("SELECT code, va FROM sa WHERE code = ANY(?::int[]) ORDER BY code FOR UPDATE"), {set}))
            return failed(q);
        QList<int> locked;
        bool final = false, open = false;
        while (q.next()) {
            locked << q.value(0).toInt();
            const QString va = q.value(1).toString();
            // The length test is needed because contains() is true for an empty string. State 'c'
            // sets both flags, 'p' neither, and an empty va only `open`.
            final = final || (va.size() == 1 && QStringLiteral("cghi").contains(va));
            open = open || !(va.size() == 1 && QStringLiteral("spd").contains(va));
        }
        // A number that does not exist makes the counts differ, and so does a repeated one: 5 and
        // 5 lock a single row against two asked for.
        if (locked.size() != numbers.size())
            return refused(kNoVoucher, mtError);
        // The guards again on the locked headers: another workstation may have changed them.
        if (final && !finalAllowed)
            return refused(QStringLiteral("شما مجاز به حذف اسناد قطعي نيستيد"), mtError);
        // Closing and already deleted vouchers do not count as open, so a set made only of those
        // may go even while a closing voucher exists.
        if (open && closingVoucherExists(db))
            return refused(QStringLiteral("به دلیل وجود اسناد اختتامیه امکان انجام این عملیات وجود ندارد."), mtWarning);
        for (const Release &r : steps) {
            const QString &sql = r.sql;
            // The same array is bound once for each place it is named: twice for the trust
            // cheques, once for the other steps.
            const int uses = int(sql.count(QStringLiteral("?::int[]")));   // each names the set
            QVariantList values;
            for (int i = 0; i < uses; ++i)
                values << set;
            if (!SqlRun::exec(q, sql, values))
                return failed(q);
        }
        if (!SqlRun::exec(q, QStringLiteral("DELETE FROM sabtasnad WHERE num = ANY(?::int[])"), {set}))
            return failed(q);
        for (const int n : numbers) {
            // The dara rows of a voucher carry its number in n_sanad and the negative of it in va,
            // so voucher 12 removes those with 12 and -12.
            if (!SqlRun::exec(q, QStringLiteral("DELETE FROM dara WHERE type = 's' AND n_sanad = ? AND va = ?"), {n, -n}))
                return failed(q);
            QString error;
            if (!TdataAudit::DaysEventOn(db, int(VoucherEvent::Deleted), n, {}, &error))
                return refused(error, mtError);
        }
        // RETURNING is the last chance to learn whom these rows concerned. The codkol of rows with
        // noa 'm' is gathered once each for the balance step after the commit.
        if (!SqlRun::exec(q, QStringLiteral("DELETE FROM kol WHERE va = 'S' AND n_sanad = ANY(?::int[]) RETURNING noa, codkol"), {set}))
            return failed(q);
        while (q.next())
            if (q.value(0).toString() == QLatin1String("m") && !persons.contains(q.value(1).toInt()))
                persons << q.value(1).toInt();
        if (!SqlRun::exec(q, QStringLiteral("DELETE FROM mo WHERE num = ANY(?::int[])"), {set}) ||
            !SqlRun::exec(q, QStringLiteral("UPDATE sa SET va = 'd' WHERE code = ANY(?::int[])"), {set}))
            return failed(q);
        if (!work.commit())
            return refused(db.lastError().text(), mtError);
    }
    // Runs once the delete is committed and the transaction's scope has closed, so trouble here
    // cannot undo the delete.
    if (!persons.isEmpty())
        Balances::people(db, persons);
    return {true, {}, 0, QChar('d')};
}

Operation purgeVouchers(QSqlDatabase db, const QList<int> &numbers)
{
    {
        Transaction work(db);
        if (!work.began())
            return refused(db.lastError().text(), mtError);
        QSqlQuery q(db);
        // The test on va protects live vouchers: a number in any other state is passed over
        // without an error, and the operation still succeeds.
        if (!SqlRun::exec(q, QStringLiteral("DELETE FROM sa WHERE code = ANY(?::int[]) AND va = 'd'"), {numberArray(numbers)}))
            return failed(q);
        if (!work.commit())
            return refused(db.lastError().text(), mtError);
    }
    // Comes after the commit because the highest sa.code may have dropped only once the rows are
    // really gone.
    Identity::moveBackToMaximum(db, QStringLiteral("sa"), QStringLiteral("code"));
    return {true, {}, 0, {}};
}

Operation renumberVouchers(QSqlDatabase db)
{
    {
        Transaction work(db);
        if (!work.began())
            return refused(db.lastError().text(), mtError);
        QSqlQuery q(db);
        if (!SqlRun::exec(q, QStringLiteral("SELECT moratabsazi_sanad()"))) {
            // Another copy connected (the procedure's refusal) or writing vouchers (the lock).
            const QString code = q.lastError().nativeErrorCode();
            // In PostgreSQL P0001 is an exception raised by a procedure and 55P03 a lock that was
            // not available. Both become a warning to the user; other codes are reported as a
            // failure with the database's text.
            if (code == QLatin1String("P0001") || code == QLatin1String("55P03"))
                return refused(QStringLiteral("تعداد کاربران بیش از 1 نفر است. "), mtWarning);
            return failed(q);
        }
        QString error;
        // The event carries number 0, as renumbering concerns no single voucher.
        if (!TdataAudit::DaysEventOn(db, int(VoucherEvent::Renumbered), 0, {}, &error))
            return refused(error, mtError);
        if (!work.commit())
            return refused(db.lastError().text(), mtError);
    }
    Identity::moveBackToMaximum(db, QStringLiteral("sa"), QStringLiteral("code"));
    return {true, {}, 0, {}};
}

}

