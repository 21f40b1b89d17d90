/*
 * Holds the choices of the price change form and carries them out as one UPDATE over the chosen
 * goods. Tab keeps operation, base and target consistent and turns them into column names; apply()
 * checks the inputs, builds an expression for each target column and runs it in a transaction. The
 * statement reports the new prices it wrote, so a result below zero is found before the commit and
 * undoes the whole change.
 */
#include "goods/PriceChange.h"

#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/values/Amounts.h"

#include <QSqlQuery>
#include <QVariant>

namespace PriceChange {

void Tab::setOperation(Operation op)
{
    operation = op;
    // Both targets open again first, so leaving a decrease lifts its limit; entering one applies
    // the current base again to restore it.
    purchaseTargetEnabled = salesTargetEnabled = true;
    if (op == Operation::Decrease)
        setBase(base);
}

void Tab::setBase(Side side)
{
    base = side;
    // A decrease lowers prices of the base's own kind only.
    if (operation != Operation::Decrease || side == Side::None)
        return;
    purchaseTargetEnabled = side == Side::Purchase;
    salesTargetEnabled = side == Side::Sales;
    setTarget(side);
}

// Resets the other side's choice to its first entry, so only the chosen side keeps a selection.
void Tab::setTarget(Side side)
{
    target = side;
    if (side == Side::Purchase)
        salesTarget = 0;
    else if (side == Side::Sales)
        purchaseTarget = 0;
}

void Tab::setByPercent(bool on)
{
    byPercent = on;
    (on ? amount : percent).clear();
}

QString Tab::purchaseTargetCaption() const
{
    return operation == Operation::Replace ? QStringLiteral("خرید") : QStringLiteral("مقصد : خرید");
}

QString Tab::salesTargetCaption() const
{
    return operation == Operation::Replace ? QStringLiteral("فروش") : QStringLiteral("مقصد : فروش");
}

QString Tab::baseColumn() const
{
    // An index outside the column list gives an empty name, which apply() refuses as a missing
    // base.
    if (base == Side::Purchase)
        return kPurchaseColumns.value(purchaseBase);
    if (base == Side::Sales)
        return kSalesColumns.value(salesBase);
    return {};
}

QStringList Tab::targetColumns() const
{
    // Choice 2 here, and 5 on the sales side, stand for all columns of that side; other choices
    // give one column.
    if (target == Side::Purchase)
        return purchaseTarget == 2 ? kPurchaseColumns : QStringList{kPurchaseColumns.value(purchaseTarget)};
    if (target == Side::Sales)
        return salesTarget == 5 ? kSalesColumns : QStringList{kSalesColumns.value(salesTarget)};
    return {};
}

bool acceptsKey(const QString &text, QChar typed, bool backspace)
{
    if (backspace || typed.isDigit())
        return true;
    return typed == QLatin1Char('.') && !text.contains(QLatin1Char('.'));
}

QString grouped(const QString &text)
{
    const QString plain = TAmounts::ada(text);
    if (plain.isEmpty())
        return plain;
    QString out;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 breaks before
        // the 2 and the 5, giving 1,234,567. The test on i keeps 123456 from starting with a
        // comma.
        if (i > 0 && (plain.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += plain.at(i);
    }
    return out;
}

namespace {

// An empty field gives no value, which the checks in apply() tell apart from a typed zero.
std::optional<Money> typed(const QString &text)
{
    const QString plain = TAmounts::ada2(text);
    if (plain.isEmpty())
        return std::nullopt;
    return Money::parse(plain);
}

const QString kAmountWrong = QStringLiteral("کاربر گرامي لطفا مبلغ را صحيح وارد کنيد");

}

Outcome apply(QSqlDatabase db, const Tab &tab, const QList<int> &codes)
{
    Outcome o;
    const QStringList targets = tab.targetColumns();
    const QString base = tab.baseColumn();
    // The first value: the old price of a replacement, else the percent or the amount.
    std::optional<Money> value, replacement;
    if (tab.operation == Operation::Replace) {
        if (targets.isEmpty()) {
            o.refusal = kNoTarget;
            return o;
        }
        value = typed(tab.oldPrice);
        replacement = typed(tab.newPrice);
        if (!value || !replacement || replacement->isNegative()) {
            o.refusal = kAmountWrong;
            return o;
        }
    } else {
        if (base.isEmpty()) {
            o.refusal = kNoBase;
            return o;
        }
        if (targets.isEmpty()) {
            o.refusal = kNoTarget;
            return o;
        }
        value = typed(tab.byPercent ? tab.percent : tab.amount);
        // Both 0 and 100 percent are accepted.
        if (tab.byPercent && (!value || value->isNegative() || *value > Money::fromWhole(100))) {
            o.refusal = kPercentWrong;
            return o;
        }
        if (!tab.byPercent && (!value || value->isNegative())) {
            o.refusal = kAmountWrong;
            return o;
        }
    }
    // A negative scale makes PostgreSQL round to the left of the decimal point: rounding 3 becomes
    // -3, and 12345 becomes 12000. Blank, zero or unreadable text rounds to whole numbers.
    const int places = tab.rounding.trimmed().toInt() > 0 ? -tab.rounding.trimmed().toInt() : 0;
    if (codes.isEmpty()) {
        o.ok = true;
        return o;
    }
    QStringList sets, matches;
    for (const QString &c : targets) {
        QString e;
        switch (tab.operation) {
        case Operation::Replace:
            // A row is updated when any target holds the old price, so the CASE keeps the other
            // columns as they are.
            e = QStringLiteral("CASE WHEN k.%1 = p.v THEN round(p.n, p.r) ELSE k.%1 END");
            matches << QStringLiteral("k.%1 = p.v").arg(c);
            break;
        case Operation::Increase:
            e = tab.byPercent ? QStringLiteral("round(k.%1 + k.%1 * p.v / 100, p.r)") : QStringLiteral("round(k.%1 + p.v, p.r)");
            break;
        case Operation::Decrease:
            e = tab.byPercent ? QStringLiteral("round(k.%1 - k.%1 * p.v / 100, p.r)") : QStringLiteral("round(k.%1 - p.v, p.r)");
            break;
        }
        // A replacement works on the target's own value, the other operations on the base: base
        // 200 raised by 10 percent writes 220 into each target. SQL reads the old row for every
        // expression, so a base that is also a target does not affect the others.
        sets << c + QStringLiteral(" = ") + e.arg(tab.operation == Operation::Replace ? c : base);
    }
    QStringList lows;
    for (const QString &c : targets)
        lows << QStringLiteral("k.") + c;
    // RETURNING sees the new values, so low is the lowest price just written to a row. The outer
    // SELECT counts the updated rows and picks the smallest code with a negative one. A code
    // listed twice still updates its row once.
    const QString sql =
        QStringLiteral("WITH p AS (SELECT CAST(? AS numeric) AS v, CAST(? AS numeric) AS n, CAST(? AS integer) AS r), "
                       "u AS (UPDATE kala k SET %1 FROM p, unnest(CAST(? AS integer[])) AS s(code) WHERE k.code = s.code%2 "
                       "RETURNING k.code, least(%3) AS low) "
                       "SELECT count(*), min(code) FILTER (WHERE low < 0) FROM u")
            .arg(sets.join(QStringLiteral(", ")),
                 matches.isEmpty() ? QString() : QStringLiteral(" AND (") + matches.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                 lows.join(QStringLiteral(", ")));
    QStringList texts;
    texts.reserve(codes.size());
    for (int c : codes)
        texts << QString::number(c);
    Transaction t(db);
    QSqlQuery q(db);
    // The bound values must follow the order of the question marks: value, new price, rounding,
    // then the codes as one array text such as {1,2,3}.
    if (!t.began()
        || !SqlRun::exec(q, sql,
                         {value->toString(), replacement ? replacement->toString() : QStringLiteral("0"), places,
                          QStringLiteral("{") + texts.join(QLatin1Char(',')) + QLatin1Char('}')},
                         &o.error)
        || !q.next()) {
        t.rollback();
        if (o.error.isEmpty())
            o.error = QStringLiteral("تغيير قيمت انجام نشد");
        return o;
    }
    o.changed = q.value(0).toInt();
    if (!q.value(1).isNull()) {
        // A decrease that would leave a price below zero changes nothing.
        o.refusal = QStringLiteral("کاربر گرامي با اين کاهش، قيمت کالاي %1 کمتر از صفر مي شود").arg(q.value(1).toInt());
        // Ends the open result before the transaction is closed.
        q.finish();
        t.rollback();
        o.changed = 0;
        return o;
    }
    q.finish();
    // Success is reported only after the commit has gone through.
    if (!t.commit()) {
        o.error = QStringLiteral("تغيير قيمت انجام نشد");
        return o;
    }
    o.ok = true;
    return o;
}

}
