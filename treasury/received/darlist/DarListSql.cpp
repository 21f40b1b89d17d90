/*
 * Builds the query behind the receipt voucher list and holds the small rules around that list.
 * listStatement turns a Filter into SQL text plus bound values; what the user typed goes into the
 * values and never into the text. rangeValid and resetRange work on the same Filter's bounds,
 * while editRefusal and instalmentCodes are independent of it. No function keeps state between
 * calls.
 */
#include "treasury/received/darlist/DarListSql.h"

#include "core/values/Money.h"

#include <QRegularExpression>
#include <QStringList>

namespace darlist {

namespace {

using voucherlist::amountOf;
QString likePattern(const QString &text) { return voucherlist::containing(text); }

// A bound as a number: "," removed; nullopt-like -1 for a text that is no number.
bool numberOf(const QString &text, double &out)
{
    // "12,500" is read as 12500. For text that is no number the result is false and out becomes 0,
    // so callers have to test the result before using out.
    QString t = text;
    t.remove(QLatin1Char(','));
    bool ok = false;
    out = t.trimmed().toDouble(&ok);
    return ok;
}

// Each part is wrapped in coalesce because joining with a null gives null, and a payer lacking one
// part would then never be found. The aliases n and t2 must match those in listStatement.
const char *kPayerText = "(coalesce(n.fname, '') || ' ' || coalesce(n.name, '') || ' ' || coalesce(t2.sharh, ''))";

}

Statement listStatement(const Filter &f)
{
    Statement s;
    voucherlist::Conditions where;
    // Placeholders are positional, so each condition is added together with its values, in the
    // same order.
    const auto add = [&](const QString &c, const QVariantList &v = {}) { where.add(c, v); };
    if (f.onlyUser > 0)
        add(QStringLiteral("d.usercode = ?"), {f.onlyUser});
    if (f.restricted) {
        double a = 0, b = 0;
        switch (f.kind) {
        case Restriction::Date: add(QStringLiteral("d.date1 BETWEEN ? AND ?"), {f.fromDate, f.toDate}); break;
        case Restriction::Amount: {
            const auto from = amountOf(f.fromAmount), to = amountOf(f.toAmount);
            // Both bounds must be readable and above zero, otherwise the list is not restricted.
            // The "0" bounds set by resetRange therefore show every amount. Amounts are bound as
            // text and cast to numeric, which avoids floating-point rounding.
            if (from && to && *from > Money() && *to > Money())
                add(QStringLiteral("d.mab BETWEEN ?::numeric AND ?::numeric"), {from->toString(), to->toString()});
            break;
        }
        case Restriction::Number:
        case Restriction::SecondNumber:
            // As with amounts, a zero or unreadable bound drops the restriction. The bounds pass
            // through double, and the cast cuts off a fraction: 10.7 becomes 10.
            if (numberOf(f.fromNumber, a) && numberOf(f.toNumber, b) && a > 0 && b > 0)
                add(f.kind == Restriction::Number ? QStringLiteral("d.code BETWEEN ? AND ?") : QStringLiteral("d.num BETWEEN ? AND ?"),
                    {qint64(a), qint64(b)});
            break;
        }
    }
    const QString text = f.text;
    if (!text.isEmpty()) {
        switch (f.search) {
        case Search::Payer: add(QString::fromLatin1(kPayerText) + QStringLiteral(" ILIKE ? ESCAPE '\\'"), {likePattern(text)}); break;
        case Search::Babat: add(QStringLiteral("d.babat ILIKE ? ESCAPE '\\'"), {likePattern(text)}); break;
        // A pasted text that is no number finds nothing.
        case Search::Number:
            // Spaces around the number are accepted, but "1,200" is not, unlike in the range
            // bounds. The false condition gives an empty list; adding nothing would show all
            // vouchers.
            if (bool whole = false; text.trimmed().toLongLong(&whole), whole)
                add(QStringLiteral("d.code = ?"), {text.trimmed().toLongLong()});
            else
                add(QStringLiteral("false"));
            break;
        case Search::Amount:
            if (const auto amount = amountOf(text))
                add(QStringLiteral("d.mab = ?::numeric"), {amount->toString()});
            else
                add(QStringLiteral("false"));
            break;
        case Search::Combined:
            // The brackets keep the OR parts together, so the other conditions still apply to each
            // of them. The pattern is bound three times, once for each placeholder.
            add(QStringLiteral("(d.babat ILIKE ? ESCAPE '\\' OR ") + QString::fromLatin1(kPayerText)
                    + QStringLiteral(" ILIKE ? ESCAPE '\\' OR d.code::text ILIKE ? ESCAPE '\\')"),
                {likePattern(text), likePattern(text), likePattern(text)});
            break;
        case Search::SecondNumber: add(QStringLiteral("d.num::text ILIKE ? ESCAPE '\\'"), {likePattern(text)}); break;
        }
    }
    // name_mo is an inner join, so a voucher whose cod_name has no match there is not listed. The
    // left joins keep vouchers that lack a currency, a taf2 row, a vizitor or a user.
    s.sql = QStringLiteral(
        "SELECT n.code AS cd, n.fname, n.name, n.secondcode, d.code AS code_1, d.code AS codesanad, d.date1, d.cod_name, d.babat, "
        "d.mab, d.arz, d.codearz, d.usercode, d.num, d.va, d.n_sanad, d.vizitor, d.taf2, d.time1, "
        "coalesce(d.numsanad, 0) AS darnumsanad, "
        "coalesce(n.fname, '') || ' ' || coalesce(n.name, '') || ' ' || CASE WHEN t2.sharh IS NOT NULL THEN ' - ' || t2.sharh ELSE '' END AS namekamel, "
        "coalesce(v.fname, '') || ' ' || coalesce(v.name, '') AS vizitortitle, u.nameuser, "
        "coalesce(d.babat, '') || ' ' || CASE WHEN a.id IS NOT NULL THEN coalesce(a.namearz, '') || ' --' || coalesce(a.gheymat::text, '') ELSE '' END AS babat1, "
        "a.namearz, '' AS miladidate "
        "FROM name_mo n JOIN dar d ON d.cod_name = n.code LEFT JOIN definearz a ON a.id = d.codearz "
        "LEFT JOIN taf2 t2 ON t2.codetaf2 = d.taf2 LEFT JOIN name_mo v ON v.code = d.vizitor "
        "LEFT JOIN userk u ON u.codeuser = d.usercode");
    if (!where.where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.joined();
    s.values = where.values;
    s.sql += QStringLiteral(" ORDER BY d.code");
    return s;
}

bool rangeValid(const Filter &f)
{
    // All three pairs are checked, whichever restriction is chosen. From 20 to 5 is invalid, equal
    // bounds are valid, and a pair with an unreadable number or amount counts as valid.
    double a = 0, b = 0;
    if (numberOf(f.fromNumber, a) && numberOf(f.toNumber, b) && b < a)
        return false;
    const auto from = amountOf(f.fromAmount), to = amountOf(f.toAmount);
    if (from && to && *to < *from)
        return false;
    return !(f.toDate < f.fromDate);
}

void resetRange(Filter &f, const QString &today)
{
    // Only the bounds of the chosen restriction are reset. Dates then select today alone, while
    // zero bounds switch the restriction off in listStatement.
    switch (f.kind) {
    case Restriction::Date: f.fromDate = f.toDate = today; break;
    case Restriction::Amount: f.fromAmount = f.toAmount = QStringLiteral("0"); break;
    case Restriction::Number:
    case Restriction::SecondNumber: f.fromNumber = f.toNumber = QStringLiteral("0"); break;
    }
}

QString editRefusal(const QString &va, int number, int *kind)
{
    const QString n = QString::number(number);
    // Each row holds the source letter, the kind of message and its text. A letter without a row,
    // such as "#" or "$", has no refusal of its own here.
    return voucherlist::refusalFor(
        {
            {"o", 2, QStringLiteral("کاربر گرامي! اين سند در سفارش شماره ") + n + QStringLiteral(" ثبت شده است ")},
            {"t", 2, QStringLiteral("کاربر گرامي! اين سند در سند تعمیر شماره") + n + QStringLiteral(" ثبت شده است ")},
            {"q", 2, QStringLiteral("کاربر گرامي! اين سند در قسط  ثبت شده است ،براي اصلاح آن سند دریافت را حذف کنید.")},
            {"ق", 1, QStringLiteral(" اين سند در قولنامه شماره") + n + QStringLiteral(" ثبت شده است ،براي اصلاح آن به قولنامه موردنظر مراجعه شود")},
            {"b", 2, QStringLiteral("کاربر گرامي براي اصلاح اين سند به بيمه نامه شماره ") + n + QStringLiteral("مراجعه نماييد")},
            {"i", 2, QStringLiteral("کاربر گرامي براي اصلاح اين سند به پيش فاکتور شماره ") + n + QStringLiteral("مراجعه نماييد")},
            {"p", 0, QStringLiteral("اين سند از طریقه فروش پروژه شماره ") + n + QStringLiteral(" ثبت شده است . جهت اصلاح به سند فروش پروژه مربوطه مراجعه شود ")},
        },
        va, kind);
}

QList<int> instalmentCodes(const QString &condition)
{
    // The anchors make each part match as a whole. Nine digits at most keep the code within int,
    // so toInt below cannot overflow.
    static const QRegularExpression one(QStringLiteral("^\\s*\\(\\s*code\\s*=\\s*(\\d{1,9})\\s*\\)\\s*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    QList<int> codes;
    if (condition.trimmed().isEmpty())
        return codes;
    static const QRegularExpression orWord(QStringLiteral("\\)\\s*or\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    QString joined = condition;
    // "(code=12) or (code=7) or (code=12)" becomes three parts split at "|", and the result is 12
    // and 7, in order of first appearance.
    joined.replace(orWord, QStringLiteral(")|("));
    for (const QString &part : joined.split(QLatin1Char('|'))) {
        const QRegularExpressionMatch m = one.match(part);
        // One part of another form empties the whole result, so the caller never gets a partial
        // list of codes.
        if (!m.hasMatch())
            return {};
        const int code = m.captured(1).toInt();
        if (!codes.contains(code))
            codes << code;
    }
    return codes;
}

}
