/*
 * Loads one item's stock card, walks it in memory to price each movement and carry the balance,
 * and writes the result back by row number. The card lock has to come before the read, since the
 * write-back overwrites whatever is stored by then. mogod1 opens and commits its own transaction,
 * while revalue leaves both to its caller. Amounts are computed on whole numbers with 128-bit
 * intermediates, so products neither lose digits nor overflow before they are rounded.
 */
#include "core/db/StockValuation.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <stdexcept>

namespace StockValuation {

namespace {

// Kinds compare exactly: "s" and "S" are different kinds.
bool kindIn(QChar va, const char *kinds)
{
    // The loop stops before the terminating zero, so the null QChar of a row without a kind is in
    // no list.
    for (const char *k = kinds; *k; ++k)
        if (va == QLatin1Char(*k))
            return true;
    return false;
}

constexpr qint64 kQuantityScale = 1000000;

// Quantities become whole millionths: 2.5 gives 2500000.
qint64 scaledQuantity(double quantity) { return std::llround(quantity * double(kQuantityScale)); }

// The exception leaves value() before writeCard is reached, so an amount out of range writes
// nothing of the card.
Money moneyOf(__int128 raw)
{
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        throw std::overflow_error("amount out of range");
    return Money::fromRaw(qint64(raw));
}

// n / d rounded half to even.
__int128 divideHalfEven(__int128 n, __int128 d)
{
    // The sign moves to the numerator, because the comparison with `twice` below needs a positive
    // divisor.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    const __int128 r = n % d;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Division truncates toward zero, so rounding up means one step away from it, in the direction
    // of n: 5/2 stays 2, 7/2 becomes 4, -7/2 becomes -4. The sign comes from n because q may be 0,
    // as in -3/4, which gives -1.
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += n < 0 ? -1 : 1;
    return q;
}

// Keeps floating-point residue out of the balance: 0.3 - 0.1 - 0.2 would otherwise leave a tiny
// amount instead of zero.
double round3(double x) { return std::round(x * 1000.0) / 1000.0; }

}

Money times(Money price, double quantity)
{
    return moneyOf(divideHalfEven(__int128(price.raw()) * scaledQuantity(quantity), kQuantityScale));
}

Money per(Money amount, double quantity)
{
    const qint64 q = scaledQuantity(quantity);
    // A quantity that rounds to zero millionths gives a zero price instead of a division by zero.
    if (q == 0)
        return Money();
    return moneyOf(divideHalfEven(__int128(amount.raw()) * kQuantityScale, q));
}

// P, Q and A carry unit price, quantity and amount from row to row. Example: an "s" row takes 2
// from an empty card, then a "v" row brings 5 at 100 for 500. The first pass marks the "s" row as
// short; the "v" row sets P to 100 and sends the walk back. Now "s" costs 200 and leaves -2 worth
// -200, and "v" leaves 3 worth 300, again 100 each.
void value(QVector<CardRow> &rows, const Rules &rules)
{
    const auto needsOut = [&](QChar va) { return kindIn(va, rules.needsOut); };
    const auto needsIn = [&](QChar va) { return kindIn(va, rules.needsIn); };
    const auto pricedIn = [&](QChar va) { return kindIn(va, rules.pricedIn); };
    const auto pricedOut = [&](QChar va) { return kindIn(va, rules.pricedOut); };
    const auto pricesShortage = [&](QChar va) { return kindIn(va, rules.endsShortage); };
    Money P, A;
    double Q = 0;
    int shortage = -1;   // the pending shortage's row
    int resolved = -1;   // the row a shortage was last resolved at
    int i = 0;
    const int n = int(rows.size());
    auto previousKept = [&](int at) {
        for (int j = at - 1; j >= 0; --j)
            if (!rows[j].removed)
                return j;
        return -1;
    };
    auto moveOn = [&](int from) {
        i = from + 1;
        // After a restart, rows further down may already be marked removed and are stepped over.
        while (i < n && rows[i].removed)
            ++i;
        if (i < n && rows[i].codekala != rows[from].codekala) {
            P = A = Money();
            Q = 0;
            shortage = resolved = -1;
        }
    };
    while (i < n) {
        CardRow &r = rows[i];
        // A missing quantity removes the row; a quantity of 0 does not.
        if (!r.codekala || (needsOut(r.va) && !r.megs) || (needsIn(r.va) && !r.megv)) {
            r.removed = true;
            ++i;
            continue;
        }
        const double megv = r.megv.value_or(0);
        const double megs = r.megs.value_or(0);
        // Just the first short row is remembered, since the restart there re-prices all rows after
        // it. The tolerance ignores rounding noise. Excluding `resolved` stops the restarted row
        // from being marked again, which would loop forever if it is still short.
        if ((pricedIn(r.va) || pricedOut(r.va)) && (P.isZero() || Q - megs < -1e-9) && shortage < 0 && i != resolved)
            shortage = i;
        // Kinds in neither priced list keep the price and amount they were loaded with.
        if (pricedIn(r.va)) {
            r.geyv = P;
            r.mabv = times(P, megv);
        }
        if (pricedOut(r.va)) {
            r.geys = P;
            r.mabs = times(P, megs);
        }
        r.megb = round3(Q + megv - megs);
        // With stock left, the average is amount over quantity. At zero or below there is nothing
        // to average, so the last price stays and the amount follows from it.
        if (r.megb > 0) {
            r.mabb = A + r.mabv.value_or(Money()) - r.mabs.value_or(Money());
            r.geyb = per(r.mabb, r.megb);
        } else {
            r.mabb = times(P, r.megb);
            r.geyb = P;
        }
        Q = r.megb;
        P = r.geyb;
        A = r.mabb;
        if (shortage >= 0 && pricesShortage(r.va)) {
            const int marked = shortage;
            shortage = -1;
            P = r.geyv.value_or(Money());
            Q = 0;
            A = Money();
            // The quantity resumes from the last kept row above the short one; removed rows carry
            // no balance.
            const int before = previousKept(marked);
            if (before >= 0 && rows[before].codekala == rows[marked].codekala)
                Q = rows[before].megb;
            resolved = marked;
            i = marked;
            continue;
        }
        moveOn(i);
    }
}

namespace {

// Items are joined unquoted, which suits numbers and NULL alone. An empty list gives {}, which
// matches no row.
QString arrayOf(const QStringList &items) { return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}'); }
QString item(const std::optional<Money> &m) { return m ? m->toString() : QStringLiteral("NULL"); }

}

bool lockCards(QSqlDatabase &db, const QList<int> &goods, QString *error)
{
    QStringList codes;
    for (int g : goods)
        codes << QString::number(g);
    return SqlRun::exec(db, QStringLiteral("SELECT lock_stock_cards(?::int[])"), {arrayOf(codes)}, error);
}

namespace {

// The item's rows in the card's order (kind letters sort as the original's case-blind collation
// did: "s" and "S" by number), optionally up to a date and locked for the write-back.
bool loadCard(QSqlDatabase &db, int goodsCode, const QString &uptoDate, bool lock, QVector<CardRow> &rows, QString *error)
{
    QSqlQuery q(db);
    // Has to be set before the query runs: numeric columns then arrive as text, so money does not
    // pass through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // An empty date is bound as null and switches the filter off. Dates compare as text, so
    // uptoDate must be written the way date1 is. Within a day "v" sorts before "s", so that day's
    // incoming goods can cover its outgoing ones.
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT num, va, codekala, megv, geyv, mabv, megs, geys, mabs FROM kardex_an "
                                     "WHERE codekala = ? AND (?::text IS NULL OR date1 <= ?::text) "
                                     "ORDER BY codekala, date1, lower(va) DESC, num")
                          + (lock ? QStringLiteral(" FOR UPDATE") : QString()),
                      {goodsCode, uptoDate.isEmpty() ? QVariant() : uptoDate, uptoDate.isEmpty() ? QVariant() : uptoDate},
                      error))
        return false;
    auto real = [](const QVariant &v) { return v.isNull() ? std::optional<double>() : std::optional<double>(v.toDouble()); };
    while (q.next()) {
        CardRow r;
        r.num = q.value(0).toInt();
        const QString va = q.value(1).toString();
        r.va = va.isEmpty() ? QChar() : va.at(0);
        r.codekala = q.value(2).toInt();
        r.megv = real(q.value(3));
        r.geyv = SqlValues::money(q.value(4));
        r.mabv = SqlValues::money(q.value(5));
        r.megs = real(q.value(6));
        r.geys = SqlValues::money(q.value(7));
        r.mabs = SqlValues::money(q.value(8));
        rows << r;
    }
    return true;
}

// The valued rows back by num in one statement; the removed ones deleted.
bool writeCard(QSqlDatabase &db, const QVector<CardRow> &rows, QString *error)
{
    QStringList nums, removed, geyv, mabv, geys, mabs, megb, geyb, mabb;
    for (const CardRow &r : rows) {
        if (r.removed) {
            removed << QString::number(r.num);
            continue;
        }
        // unnest pairs the lists by position, so each kept row must add one entry to every list,
        // NULL included.
        nums << QString::number(r.num);
        geyv << item(r.geyv);
        mabv << item(r.mabv);
        geys << item(r.geys);
        mabs << item(r.mabs);
        // 17 significant digits bring a double back unchanged.
        megb << QString::number(r.megb, 'g', 17);
        geyb << r.geyb.toString();
        mabb << r.mabb.toString();
    }
    // Runs even with nothing in `removed`, because rows without a goods code are never loaded and
    // are matched here, whichever item is being valued.
    return SqlRun::exec(db, QStringLiteral("DELETE FROM kardex_an WHERE num = ANY (?::int[]) OR codekala IS NULL"),
                        {arrayOf(removed)}, error)
           && (nums.isEmpty()
               || SqlRun::exec(db,
                               QStringLiteral("UPDATE kardex_an k SET geyv = u.geyv, mabv = u.mabv, geys = u.geys, mabs = u.mabs, "
                                              "megb = u.megb, geyb = u.geyb, mabb = u.mabb "
                                              "FROM unnest(?::int[], ?::numeric[], ?::numeric[], ?::numeric[], ?::numeric[], "
                                              "?::float8[], ?::numeric[], ?::numeric[]) "
                                              "AS u(num, geyv, mabv, geys, mabs, megb, geyb, mabb) WHERE k.num = u.num"),
                               {arrayOf(nums), arrayOf(geyv), arrayOf(mabv), arrayOf(geys), arrayOf(mabs), arrayOf(megb),
                                arrayOf(geyb), arrayOf(mabb)},
                               error));
}

}

bool mogod1(QSqlDatabase &db, int goodsCode, const QString &uptoDate, QString *error)
{
    Transaction t(db);
    // The card is read, valued and written back by num: no other writer of this item's card
    // may come in between.
    if (!t.began() || !lockCards(db, {goodsCode}, error))
        return false;
    QVector<CardRow> rows;
    // Rows after uptoDate are not loaded and keep their stored balances.
    if (!loadCard(db, goodsCode, uptoDate, false, rows, error))
        return false;
    value(rows);
    return writeCard(db, rows, error) && t.commit();
}

bool revalue(QSqlDatabase &db, int goodsCode, const Rules &rules, QString *error)
{
    QVector<CardRow> rows;
    if (!lockCards(db, {goodsCode}, error) || !loadCard(db, goodsCode, QString(), true, rows, error))
        return false;
    value(rows, rules);
    // No commit here: on false or an exception the caller has to end its transaction.
    return writeCard(db, rows, error);
}

}
