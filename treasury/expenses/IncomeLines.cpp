/*
 * Reads the other-income entries from the database and filters, sorts and shapes them for the list
 * and the prints. The load runs one statement and turns each row into a line, with its display
 * amount already formatted. Sorting then works on indices into those loaded lines, and the filter
 * judges one line at a time, so neither goes back to the database. The print rows are built from
 * pointers to the same lines.
 */
#include "treasury/expenses/IncomeLines.h"

#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/GridSort.h"
#include "core/values/Amounts.h"

#include <QSqlQuery>
#include <optional>

namespace IncomeLines {

// The load reads these columns by position, so a column added, dropped or moved here must be
// matched there. The lateral join is limited to one havale row, so an entry can never appear twice
// because of it.
QString statement()
{
    // Entries of an existing income code only; a transfer's own description follows the entry's.
    return QStringLiteral(
        "SELECT a.code, a.date1, a.hasel, a.sharh, a.mab, COALESCE(a.va, 0), COALESCE(a.type, ''), COALESCE(a.n_sanad, 0), a.numsanad, "
        "b.moe, b.mab AS mab_1, b.sharh AS sharh_b, "
        "CASE WHEN a.type = 'h' AND btrim(COALESCE(h.sharh, '')) <> '' THEN COALESCE(a.sharh, '') || ' - ' || h.sharh "
        "     ELSE COALESCE(a.sharh, '') END AS sharhd "
        "FROM dara a JOIN l_dar b ON b.code = a.hasel "
        "LEFT JOIN LATERAL (SELECT v.sharh FROM havale v WHERE a.type = 'h' AND v.code = a.n_sanad ORDER BY v.code LIMIT 1) h ON true "
        "ORDER BY a.code");
}

// The list is emptied before the query runs, so a failed load leaves it empty and returns false
// rather than keeping old lines.
bool load(QSqlDatabase db, QList<IncomeLine> &lines, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // High precision makes the driver hand over numeric columns as text, which keeps amounts from
    // being rounded through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    lines.clear();
    if (!SqlRun::exec(q, statement(), {}, error))
        return false;
    while (q.next()) {
        IncomeLine l;
        l.codedara = q.value(0).toInt();
        l.date1 = q.value(1).toString();
        l.hasel = q.value(2).toInt();
        l.sharh = q.value(3).toString();
        l.mabd = SqlValues::moneyOrZero(q.value(4));
        l.va = q.value(5).toInt();
        l.type = q.value(6).toString().trimmed();
        l.n_sanad = q.value(7).toInt();
        l.numsanad = q.value(8).isNull() ? QString() : q.value(8).toString();
        l.moe = q.value(9).toInt();
        l.mab_1 = SqlValues::moneyOrZero(q.value(10));
        l.sharh_b = q.value(11).toString();
        l.sharhd = q.value(12).toString();
        // The absolute amount grouped, between "(" and ")" when negative.
        const QString grouped = TAmounts::vel1(l.mabd.abs().toString());
        l.mabShow = l.negative() ? QLatin1Char('(') + grouped + QLatin1Char(')') : grouped;
        lines << l;
    }
    return true;
}

namespace {

// Turns a typed bound into an amount: "1,500" is read as 1500, and blank text gives no bound.
std::optional<Money> bound(const QString &text)
{
    const QString t = text.trimmed().remove(QLatin1Char(','));
    return t.isEmpty() ? std::nullopt : Money::parse(t);
}

}

// Reorders only the indices in shown; the lines themselves stay where they are. An amount sorts by
// its value, not by its text with parentheses, and a voucher number sorts as a number, so "9"
// comes before "10" and an empty one counts as 0. An unknown column treats all lines as equal.
void sort(const QList<IncomeLine> &lines, QList<int> &shown, int column, Qt::SortOrder order)
{
    const auto less = [&](int a, int b) {
        const IncomeLine &x = lines[a], &y = lines[b];
        switch (column) {
        case ColCodedara: return x.codedara < y.codedara;
        case ColDate1: return x.date1 < y.date1;
        case ColSharhd: return x.sharhd < y.sharhd;
        case ColSharhB: return x.sharh_b < y.sharh_b;
        case ColMabShow: return x.mabd < y.mabd;
        case ColNumsanad: return x.numsanad.toLongLong() < y.numsanad.toLongLong();
        default: return false;
        }
    };
    sortShown(shown, order, less);
}

// A line must pass every active condition; the first that fails rejects it. Search field 0 hides
// nothing here.
bool passes(const IncomeLine &l, const Filter &f)
{
    if (!f.text.isEmpty()) {
        if (f.field == 1 && !l.date1.contains(f.text))
            return false;
        if (f.field == 2 && !l.sharhd.contains(f.text))
            return false;
    }
    if (f.code != 0 && l.hasel != f.code)
        return false;
    if (f.limit) {
        if (f.rangeKind == 0) {
            // Solar dates compare as text.
            if (l.date1 < f.from || l.date1 > f.to)
                return false;
        } else {
            // The range applies only when both bounds are present and non-zero, so 100 to 0 lets
            // every line through. Both ends are included: 100 to 200 keeps 100 and 200.
            const auto from = bound(f.from), to = bound(f.to);
            // A bound "0" (or none) limits nothing.
            if (from && to && !from->isZero() && !to->isZero()) {
                const Money v = f.rangeKind == 1 ? Money::fromWhole(l.codedara) : l.mabd;
                if (v < *from || *to < v)
                    return false;
            }
        }
    }
    const bool voucher = l.type == QLatin1String("s");
    if ((f.vouchers == 1 && !voucher) || (f.vouchers == 2 && voucher))
        return false;
    return true;
}

// The values are positional and some repeat on purpose, such as the code, hasel and the amount, so
// the order must stay in step with the print's column list.
QVector<QVector<QVariant>> printRows(const QList<const IncomeLine *> &lines)
{
    QVector<QVector<QVariant>> rows;
    for (const IncomeLine *l : lines)
        rows.append({l->codedara, l->date1, l->hasel, l->sharh, SqlValues::bind(l->mabd), l->va, l->hasel, SqlValues::bind(l->mab_1), l->moe,
                     l->codedara, l->sharhd, SqlValues::bind(l->mabd), l->numsanad, l->sharh_b, l->n_sanad, l->type, l->mabShow});
    return rows;
}

}
