/*
 * Turns amount texts into grouped, plain and spoken forms, rounds values, reads the units of a
 * goods item and completes barcodes. vel and vel1 bring the text into one plain form through ada2,
 * then let aboveNineHundredNinetyNine decide whether it gets separators. farsi_ad adds the unit
 * that vahed_pool takes from the settings. No state is kept between calls.
 */
#include "core/FmainAmounts.h"
#include "core/values/AmountText.h"
#include "core/values/CodeText.h"
#include "core/values/ConvertError.h"
#include "core/values/NumberText.h"
#include "core/values/SettingHooks.h"

#include <QSqlQuery>

namespace {

constexpr int kCurrencyUnitSetting = 418;
const Money kNineHundredNinetyNine = Money::fromWhole(999);

// The magnitude of an amount text compared with 999: true when above. A number too long for
// Money is above; a text that is no number raises EConvertError.
bool aboveNineHundredNinetyNine(const QString &amount, std::optional<Money> *value = nullptr)
{
    const auto v = Money::parse(amount);
    if (value)
        *value = v;
    if (v)
        return v->abs() > kNineHundredNinetyNine;
    // Money::parse gives no value both for a number that is too long and for a text that is no
    // number; this test tells the two apart.
    if (amounttext::isAmountText(numtext::normalize(amount).trimmed()))
        return true;
    throw EConvertError(amount);
}

}

QString TFmainAmounts::vel(const QString &amount)
{
    if (amount.isEmpty())
        return amount;
    const QString plain = amounttext::withoutGroups(amount);
    // The reordered text serves only the test. "1,234-" becomes "-1234" here, so it skips the
    // grouping and comes back as typed.
    const QString value = ada2(plain);
    // A negative value is never above 999 here: only non-negative amounts get groups.
    if (!value.startsWith(QLatin1Char('-')) && aboveNineHundredNinetyNine(value))
        return amounttext::groupAmount(plain);
    return amount;
}

QString TFmainAmounts::vel1(const QString &amount)
{
    if (amount.isEmpty())
        return amount;
    const QString value = ada2(amount);
    std::optional<Money> v;
    if (aboveNineHundredNinetyNine(value, &v))
        return amounttext::groupAmount(value);
    // v holds a value here: when parsing gave none, the helper has already returned true or
    // thrown. "007" becomes "7", while "12." and "12.5" come back as typed.
    if (!v->hasFraction() && !amount.endsWith(QLatin1Char('.')))
        return v->toString();
    return amount;
}

QString TFmainAmounts::ada(const QString &amount)
{
    QString out = amount;
    // The point goes but its digits stay, so "12.50" would become "1250"; pass whole amounts only.
    out.remove(QLatin1Char('.'));
    out.remove(QLatin1Char(','));
    return out.trimmed();
}

QString TFmainAmounts::ada2(const QString &amount)
{
    QString out = amounttext::withoutGroups(amount);
    const qsizetype minus = out.indexOf(QLatin1Char('-'));
    if (minus >= 0)
        out.remove(minus, 1);
    // Trimmed after the minus is taken out, so that in "1,234 -" the blank before the sign goes
    // too. Just the first minus is moved.
    out = out.trimmed();
    return minus >= 0 ? QLatin1Char('-') + out : out;
}

QString TFmainAmounts::Seprate_float(const QString &amount)
{
    QString text = amount.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + amount : amount;
    return amounttext::groupAmount(amounttext::withoutGroups(text));
}

QString TFmainAmounts::farsi_ad(const QString &amount)
{
    const QString text = numtext::normalize(amounttext::withoutGroups(amount)).trimmed();
    if (!text.isEmpty() && !amounttext::isAmountText(text))
        throw EConvertError(amount);
    const QString words = amounttext::words(text);
    // Compared as words, so that other spellings that read as zero also go without the unit.
    if (words == amounttext::words(u"0"))
        return words;
    return words + QLatin1Char(' ') + vahed_pool();
}

QString TFmainAmounts::vahed_pool()
{
    const QString unit = SettingHooks::text(kCurrencyUnitSetting);
    return unit.size() >= 2 ? unit : QStringLiteral(" ريال ");
}

Money TFmainAmounts::asha(int decimals, Money value) { return value.roundHalfAwayFromZero(decimals); }

double TFmainAmounts::asha(int decimals, double value)
{
    return QString::number(value, 'f', decimals).toDouble();
}

Money TFmainAmounts::RoundCorrect(bool isTrunc, Money value)
{
    // With -2.5, truncating gives -2 and rounding gives -3.
    return isTrunc ? value.truncate() : value.roundHalfAwayFromZero();
}

bool TFmainAmounts::IsStrANumber(const QString &text) { return numtext::parseInt32(text).has_value(); }

bool TFmainAmounts::VahedFloatType(const QString &goodsCode, const QSqlDatabase &db)
{
    QString n1, n2, n3;
    int t1 = 0, t2 = 0, t3 = 0;
    return VahedFloatType(goodsCode, n1, n2, n3, t1, t2, t3, db);
}

bool TFmainAmounts::VahedFloatType(const QString &KalaCode, QString &v1Name, QString &v2Name, QString &v3name,
                                   int &v1noa, int &v2noa, int &v3noa, const QSqlDatabase &db)
{
    // Cleared first, so that the early returns below leave empty names and zero types instead of
    // the caller's old values.
    v1Name.clear(); v2Name.clear(); v3name.clear();
    v1noa = v2noa = v3noa = 0;
    const auto code = numtext::parseInteger(KalaCode);
    if (!code || *code == 0)
        return true;
    QSqlQuery q(db);
    // The left joins keep the goods row when a unit is missing; coalesce then gives type 0 and an
    // empty name, so an item without a first unit counts as decimal.
    q.prepare(QStringLiteral(
        "SELECT coalesce(u1.type, 0), coalesce(u1.name, ''), coalesce(u2.type, 0), coalesce(u2.name, ''), "
        "       coalesce(u3.type, 0), coalesce(u3.name, '') "
        "FROM kala k LEFT JOIN vahed u1 ON u1.code = k.v1 LEFT JOIN vahed u2 ON u2.code = k.v2 "
        "LEFT JOIN vahed u3 ON u3.code = k.v3 WHERE k.code = ?"));
    q.addBindValue(*code);
    // A failed query is answered like an unknown item: decimals are allowed.
    if (!q.exec() || !q.next())
        return true;
    v1noa = q.value(0).toInt();
    v1Name = q.value(1).toString();
    v2noa = q.value(2).toInt();
    v2Name = q.value(3).toString();
    v3noa = q.value(4).toInt();
    v3name = q.value(5).toString();
    return v1noa == 0;
}

QString TFmainAmounts::ChangeNumberFarsiToEnglishStore(const QString &text) { return numtext::persianDigitsToLatin(text); }

QString TFmainAmounts::Calc_EAN13Barcode(const QString &code)
{
    QString t = code.trimmed();
    // "123" becomes "100000000123" and, with check digit 5, "1000000001235". A text of twelve or
    // more characters is neither padded nor cut.
    if (t.size() < 12)
        t = QLatin1Char('1') + t.rightJustified(11, QLatin1Char('0'));
    return t + QString::number(ean13CheckDigit(t));
}
