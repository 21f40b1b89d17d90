/*
 * Reads a statement's rows from the database's movement functions into summary or detailed lists.
 * Both loaders clear the list, put the brought-forward row first when the request has an opening,
 * and then let run append the function's rows through a small reader. The opening comes from a
 * separate sum over the table kol, and the balances of the function's rows are taken as the
 * function returns them. On failure the loaders return false and the list may already be partly
 * filled.
 */
#include "accounts/statements/StatementRows.h"
#include "core/db/SqlRun.h"

#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace statement {

namespace {

// The number of placeholders must agree with argumentCount, which run checks before it binds the
// values.
QString functionCall(Function f)
{
    switch (f) {
    case Function::Karkard:
        return QStringLiteral("fnkarkard(?, ?, ?, ?, ?)");
    case Function::KarkardTarafHesab:
        return QStringLiteral("fnkarkardtarafhesab(?, ?, ?, ?, ?)");
    case Function::Currency:
        return QStringLiteral("dollarfunction_new(?, ?, ?, ?, ?, ?)");
    }
    return {};
}

int argumentCount(Function f) { return f == Function::Currency ? 6 : 5; }

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Runs `select` over the function's rows, with the start date in the connection's marker table
// around it when the request has one; `read` takes each row. An empty `order` reads the rows in
// the order the function returns them.
template <class Read>
bool run(QSqlDatabase db, const Request &request, const Call &call, const QString &columns, const QString &dateColumn,
         const QString &order, Read read, QString *error)
{
    // The values are bound by position and the date bounds follow the arguments, so a wrong count
    // would shift each later value into another placeholder.
    if (call.args.size() != argumentCount(call.function))
        return fail(error, QStringLiteral("statement arguments"));
    QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + functionCall(call.function) + QStringLiteral(" s");
    QVariantList values = call.args;
    QStringList where;
    // Collation "C" compares the text byte by byte, so zero-padded dates keep calendar order
    // whatever collation the database uses. Both bounds are inclusive, and an empty one adds no
    // condition.
    if (!request.from.isEmpty()) {
        where << QStringLiteral("s.%1 COLLATE \"C\" >= ?").arg(dateColumn);
        values << request.from;
    }
    if (!request.to.isEmpty()) {
        where << QStringLiteral("s.%1 COLLATE \"C\" <= ?").arg(dateColumn);
        values << request.to;
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;

    // Work is started only when there is a start date to hand over. It is declared before the
    // query, so on each way out the query is destroyed first and the transaction object after it.
    std::optional<Transaction> work;
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!request.startDate.isEmpty()) {
        // The start date lives only in this connection and only for this read.
        work.emplace(db);
        if (!work->began())
            return fail(error, db.lastError().text());
        // A table of this name left on the connection would make the CREATE fail, hence the drop
        // first.
        if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_mandehtemptable"))
            || !q.exec(QStringLiteral("CREATE TEMP TABLE tmp_mandehtemptable (date_start varchar(10), showmaned integer)")))
            return fail(error, q.lastError().text());
        q.prepare(QStringLiteral("INSERT INTO pg_temp.tmp_mandehtemptable VALUES (?, 0)"));
        q.addBindValue(request.startDate);
        if (!q.exec())
            return fail(error, q.lastError().text());
    }
    if (!SqlRun::exec(q, sql, values))
        return fail(error, q.lastError().text());
    // The rows must be read before the marker table is dropped below. They reach the caller's list
    // at once, so a failing drop or commit returns false with rows already added.
    while (q.next())
        read(q);
    if (work) {
        QSqlQuery drop(db);
        if (!drop.exec(QStringLiteral("DROP TABLE pg_temp.tmp_mandehtemptable")) || !work->commit())
            return fail(error, drop.lastError().text());
    }
    return true;
}

Money amount(const QVariant &v) { return SqlValues::moneyOrZero(v); }

}

QString openingDescription() { return QStringLiteral("                مـانـده از قـبـل"); }

// A positive balance means debtor here, the reverse of forward's credit, which is bes minus bed.
// Passing a credit figure to this function would swap the two natures.
QString natureOf(Money balance)
{
    if (balance.isZero())
        return QStringLiteral("بي حساب");
    return balance.isNegative() ? QStringLiteral("بستانکار") : QStringLiteral("بدهکار");
}

// Sums the postings strictly before the given date, so a posting on that date belongs to the
// statement itself and is not counted twice. The detail2 id is bound twice: once for the test that
// lets -1 take in every second-detail account, once for the comparison. A sum over no postings
// still returns one row, holding nulls, so an account without earlier movement is not an error.
bool openingSums(QSqlDatabase db, const Opening &o, OpeningSums &sums, QString *error)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT sum(bed), sum(bes) FROM kol WHERE noa = ? AND codkol = ? AND date1 COLLATE \"C\" < ? "
                             "AND (? = -1 OR tafcode = ?)"));
    for (const QVariant &v : QVariantList{o.noa, o.account, o.before, o.detail2, o.detail2})
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return fail(error, q.lastError().text());
    sums.bed = SqlValues::money(q.value(0));
    sums.bes = SqlValues::money(q.value(1));
    return true;
}

namespace {

// The brought-forward row's balance and nature, in the summary's and the detail's words.
struct Forward {
    // mandeh is bes minus bed, with its sign or as an absolute value depending on the opening's
    // signedBalance.
    Money bed, bes, mandeh;
    QString nature;
};

Forward forward(const Opening &o, const OpeningSums &s);

// The request's brought-forward row in `row` (a summary or a detailed row); false on an error.
template <class Row>
bool openingRow(QSqlDatabase db, const Request &request, QList<Row> &rows, QString *error)
{
    // A request without an opening is a success that adds no row. With one, the row is added even
    // when both sums are missing, and then shows zeros.
    if (!request.opening)
        return true;
    OpeningSums sums;
    if (!openingSums(db, *request.opening, sums, error))
        return false;
    const Forward f = forward(*request.opening, sums);
    Row r;
    r.opening = true;
    r.sharh = openingDescription();
    r.bed = f.bed, r.bes = f.bes, r.mandeh = f.mandeh;
    r.tashkhis = f.nature;
    rows << r;
    return true;
}

// With bed 500 and bes 300 credit is -200. An unsigned opening shows 200 with the debtor's word; a
// signed one keeps -200 and leaves the nature empty, since the sign already tells it. The nature
// also stays empty when there is no bed sum, so that case differs from sums that cancel out, which
// get the settled word.
Forward forward(const Opening &o, const OpeningSums &s)
{
    Forward f;
    f.bed = s.bed.value_or(Money());
    f.bes = s.bes.value_or(Money());
    const Money credit = f.bes - f.bed;
    f.mandeh = o.signedBalance ? credit : credit.abs();
    if (!o.signedBalance && s.bed) {
        if (credit.isZero())
            f.nature = QStringLiteral(" بي حساب");
        else
            f.nature = credit.isNegative() ? QStringLiteral("بدهکار") : QStringLiteral("بستانکار");
    }
    return f;
}

}

// The opening row has to be added before run appends the rest, because only the function's rows
// are sorted by code. The date limits do not touch it either.
bool loadSummary(QSqlDatabase db, const Request &request, QList<SummaryRow> &rows, QString *error)
{
    rows.clear();
    if (!openingRow(db, request, rows, error))
        return false;
    return run(
        db, request, request.summary,
        QStringLiteral("s.code, s.sharh, s.date1, s.bed, s.bes, s.mandeh, s.tashkhis, s.va, s.cod_n, s.n_sanad, s.num_kol, s.tik"),
        QStringLiteral("date1"), QStringLiteral("s.code"),
        [&rows](QSqlQuery &q) {
            // The value positions follow the column list above, so a column added or moved there
            // must be moved here as well.
            SummaryRow r;
            r.code = q.value(0).toInt();
            r.sharh = q.value(1).toString();
            r.date1 = q.value(2).toString();
            r.bed = amount(q.value(3));
            r.bes = amount(q.value(4));
            r.mandeh = amount(q.value(5));
            r.tashkhis = q.value(6).toString();
            r.va = q.value(7).toString();
            r.cod_n = q.value(8).toInt();
            r.n_sanad = q.value(9).toInt();
            r.num_kol = q.value(10).toInt();
            r.tik = q.value(11).toInt() != 0;
            rows << r;
        },
        error);
}

// Without a detailed call the list stays empty and the result is true; the opening row is not
// added either, so the caller sees no lone brought-forward line.
bool loadDetail(QSqlDatabase db, const Request &request, QList<DetailRow> &rows, QString *error)
{
    rows.clear();
    if (!request.detail)
        return true;
    if (!openingRow(db, request, rows, error))
        return false;
    return run(
        db, request, *request.detail,
        QStringLiteral("s.va, s.num_kol, s.radif, s.tarikh, s.sharh, s.meghdar, s.gheymat, s.bed, s.bes, s.mandeh, s.tashkhis, "
                       "s.vahed, s.tol, s.arz, s.ghotr, s.tedad, s.carid, s.barnameid, s.statuscheckdaryafti, s.statuscheckpardakhti"),
        // fnkarkardtarafhesab's query ends in its radif order and its result is read as stored: no
        // second sort of the rows here.
        QStringLiteral("tarikh"), QString(),
        [&rows](QSqlQuery &q) {
            DetailRow r;
            r.va = q.value(0).toString();
            r.num_kol = q.value(1).toInt();
            r.radif = q.value(2).toInt();
            r.tarikh = q.value(3).toString();
            r.sharh = q.value(4).toString();
            if (!q.value(5).isNull())
                r.meghdar = q.value(5).toDouble();
            r.gheymat = SqlValues::money(q.value(6));
            r.bed = amount(q.value(7));
            r.bes = amount(q.value(8));
            r.mandeh = amount(q.value(9));
            r.tashkhis = q.value(10).toString();
            r.vahed = q.value(11).toString();
            r.tol = q.value(12).toDouble();
            r.arz = q.value(13).toDouble();
            r.ghotr = q.value(14).toDouble();
            r.tedad = q.value(15).toDouble();
            r.carid = q.value(16).toString();
            r.barnameid = q.value(17).toString();
            r.statusCheckDaryafti = q.value(18).toString();
            r.statusCheckPardakhti = q.value(19).toString();
            rows << r;
        },
        error);
}

}
