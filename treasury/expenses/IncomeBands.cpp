/*
 * Validates, stores and looks up the quantity bands that price an income code. Typed texts pass
 * through number() and price(), which checkEntry uses to refuse bad input and save uses again to
 * get the values. save locks the income code's row before overlaps looks at its bands, so the
 * check still holds when the band is written. load and bandFor select the same column list and
 * both build their results with bandOf.
 */
#include "treasury/expenses/IncomeBands.h"

#include "core/db/Identity.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"

#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

namespace IncomeBands {

namespace {

// bandOf reads these by position, and bandFor expects its own extra column right after them at
// index 8. Adding or moving a column means changing both.
const QString kColumns = QStringLiteral(
    "code, codedaramad, COALESCE(min_value, 0), COALESCE(max_value, 0), COALESCE(percent_level, 0), COALESCE(sharh, ''), "
    "price_level::numeric(19,4), ispriceconst");

IncomeBand bandOf(const QSqlQuery &q)
{
    IncomeBand b;
    b.code = q.value(0).toInt();
    b.codeDaramad = q.value(1).toInt();
    b.minValue = q.value(2).toDouble();
    b.maxValue = q.value(3).toDouble();
    b.percent = q.value(4).toDouble();
    b.sharh = q.value(5).toString();
    b.price = SqlValues::moneyOrZero(q.value(6));
    b.isPriceConst = q.value(7).toInt() == 1;
    return b;
}

// A typed number without its digit groups; nothing for an empty or unreadable text.
std::optional<double> number(const QString &text)
{
    const QString plainText = numtext::normalize(text).remove(QLatin1Char(',')).trimmed();
    if (plainText.isEmpty())
        return std::nullopt;
    return numtext::parseReal(plainText);
}

// An empty text gives no price, which differs from a typed 0: checkEntry refuses the first and
// accepts the second.
std::optional<Money> price(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return Money::parse(t);
}

}

QList<IncomeBand> load(QSqlDatabase db, int codeDaramad, SearchBy by, const QString &text, QString *error)
{
    QString sql = QStringLiteral("SELECT %1 FROM level_daramad_define WHERE codedaramad = ?").arg(kColumns);
    QVariantList binds{codeDaramad};
    if (!text.isEmpty()) {
        // The number as a text pattern, as typed: no wildcards added (and only digits reach it).
        if (by == SearchBy::Code) {
            sql += QStringLiteral(" AND code::text LIKE ?");
            binds << text.trimmed();
        } else {
            // strpos compares plain text, so a % or _ in the search stands for itself, unlike in
            // LIKE.
            sql += QStringLiteral(" AND strpos(COALESCE(sharh, ''), ?) > 0");
            binds << text;
        }
    }
    sql += QStringLiteral(" ORDER BY code");
    QSqlQuery q(db);
    // High precision makes the driver deliver numeric columns as text, so the price does not pass
    // through a double on its way to Money.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QList<IncomeBand> out;
    if (!SqlRun::exec(q, sql, binds, error))
        return out;
    while (q.next())
        out << bandOf(q);
    return out;
}

// Tests the fields in a fixed order and reports the first that fails, with the name of the box to
// focus. A result of nullopt also guarantees that number() and price() have values for this entry,
// which save relies on.
std::optional<Refusal> checkEntry(const Entry &e)
{
    if (e.sharh.trimmed().isEmpty())
        return Refusal{kNoTitle, QStringLiteral("sharh")};
    const auto from = number(e.minValue);
    if (!from)
        return Refusal{kNoQuantity, QStringLiteral("min_Value_edt")};
    const auto to = number(e.maxValue);
    if (!to)
        return Refusal{kNoQuantity, QStringLiteral("max_Value_edt")};
    const auto percent = number(e.percent);
    if (!percent)
        return Refusal{kNoPercent, QStringLiteral("Percent_level_edt")};
    // Both ends are allowed: 0 and 100 pass, 100.5 is refused.
    if (*percent < 0 || *percent > 100)
        return Refusal{kPercentRange, QStringLiteral("Percent_level_edt")};
    // Both ends as whole numbers, halves to the even neighbour (the default rounding mode).
    if (std::nearbyint(*to) < std::nearbyint(*from))
        return Refusal{kReversed, QStringLiteral("max_Value_edt")};
    if (!price(e.price))
        return Refusal{kNoPrice, QStringLiteral("Price_level_edt")};
    return std::nullopt;
}

// Tests whether an existing band holds the new upper or lower end, with the ends included. With a
// stored band 1 to 10, a new 10 to 20 is refused, because 1 <= 10 and 10 <= 10 for its lower end.
// The band's own code is left out so that an edit does not collide with itself.
bool overlaps(QSqlDatabase db, int codeDaramad, const Entry &e)
{
    const double from = number(e.minValue).value_or(0), to = number(e.maxValue).value_or(0);
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT EXISTS (SELECT 1 FROM level_daramad_define WHERE codedaramad = ? AND code <> ? "
                                         "AND ((min_value <= ? AND ? <= max_value) OR (min_value <= ? AND ? <= max_value)))"),
                          {codeDaramad, e.code, to, to, from, from})
        .toBool();
}

SaveResult save(QSqlDatabase db, int codeDaramad, const Entry &e)
{
    SaveResult out;
    if (auto refused = checkEntry(e)) {
        out.refused = refused;
        return out;
    }
    // The transaction must be open before the row lock below, because the lock lasts until the
    // transaction ends.
    Transaction work(db);
    if (!work.began()) {
        out.error = db.lastError().text();
        return out;
    }
    // The income code's row holds the bands of the code while they are checked and written.
    if (!SqlRun::exec(db, QStringLiteral("SELECT code FROM l_dar WHERE code = ? FOR UPDATE"), {codeDaramad}, &out.error))
        return out;
    if (overlaps(db, codeDaramad, e)) {
        out.refused = Refusal{kOverlap, {}};
        return out;
    }
    // Dereferenced without a test because checkEntry has already refused texts that do not parse.
    const double from = *number(e.minValue), to = *number(e.maxValue), percent = *number(e.percent);
    const QVariant priceValue = SqlValues::bind(*price(e.price));
    const int kind = e.isPriceConst ? 1 : 0;
    QSqlQuery q(db);
    // Code 0 marks a new band, whose number the table assigns and RETURNING brings back.
    if (e.code == 0) {
        if (!SqlRun::exec(q,
                          QStringLiteral("INSERT INTO level_daramad_define (min_value, max_value, sharh, percent_level, price_level, "
                                         "codedaramad, ispriceconst) VALUES (?, ?, ?, ?, ?::numeric, ?, ?) RETURNING code"),
                          {from, to, e.sharh, percent, priceValue, codeDaramad, kind}, &out.error)
            || !q.next())
            return out;
        out.code = q.value(0).toInt();
    } else {
        if (!SqlRun::exec(q,
                          QStringLiteral("UPDATE level_daramad_define SET min_value = ?, max_value = ?, percent_level = ?, sharh = ?, "
                                         "price_level = ?::numeric, ispriceconst = ? WHERE code = ?"),
                          {from, to, percent, e.sharh, priceValue, kind, e.code}, &out.error))
            return out;
        out.code = e.code;
    }
    // out.code is already set when the commit fails, so callers must go by ok() and not by the
    // code.
    if (!work.commit())
        out.error = db.lastError().text();
    return out;
}

ServiceOutcome remove(QSqlDatabase db, int code)
{
    QString error;
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM level_daramad_define WHERE code = ?"), {code}, &error))
        return ServiceOutcome::failed(error);
    // With bands 1 to 5, deleting 5 lets the next new band be 5 again, while deleting 3 leaves the
    // maximum at 5 and the next is 6.
    Identity::moveBackToMaximum(db, QStringLiteral("level_daramad_define"), QStringLiteral("code"));
    return {};
}

Pick bandFor(int incomeCode, double q, QSqlDatabase db)
{
    Pick pick;
    // Written as a negation so that a NaN quantity is turned away as well as zero and negative
    // ones.
    if (!(q > 0))
        return pick;
    QSqlQuery r(db);
    r.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // One statement: whether the code has bands, and the lowest-numbered band that holds q.
    if (!SqlRun::exec(r,
                      QStringLiteral("SELECT b.*, EXISTS (SELECT 1 FROM level_daramad_define WHERE codedaramad = ?) FROM (SELECT 1) one "
                                     "LEFT JOIN LATERAL (SELECT %1 FROM level_daramad_define WHERE codedaramad = ? AND min_value <= ? "
                                     "AND ? <= max_value ORDER BY code LIMIT 1) b ON true")
                          .arg(kColumns),
                      {incomeCode, incomeCode, q, q})
        || !r.next())
        return pick;
    // The band's code is null when the join found nothing. With a single band 1 to 10, q = 5 gives
    // the band, q = 12 gives kNotHeld, and a code without bands gives an empty Pick.
    if (!r.value(0).isNull())
        pick.band = bandOf(r);
    else if (r.value(8).toBool())
        pick.message = kNotHeld;
    return pick;
}

QString plain(double value)
{
    // Six decimals are always printed, so there is a point before the trailing zeros and the
    // pattern cannot eat the zeros of a whole number: 10.000000 becomes 10 and 2.500000 becomes
    // 2.5.
    return QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString describe(const IncomeBand &b)
{
    return QStringLiteral("سطح ") + QString::number(b.code) + QStringLiteral(": ") + b.sharh + QStringLiteral("- از مقدار(") + plain(b.minValue)
           + QStringLiteral(") تا مقدار (") + plain(b.maxValue) + QStringLiteral(")-") + plain(b.percent) + QStringLiteral(" درصد -")
           + (b.isPriceConst ? QStringLiteral(" مبلغ ثابت ") : QStringLiteral(" قیمت هر مقدار ")) + TAmounts::vel1(b.price.toString());
}

}
