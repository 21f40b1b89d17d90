/*
 * Turns amounts as the user types them into grouped, plain or worded text, and rounds values.
 * Grouping in vel and vel1 rests on ada2, which puts commas and sign in order, and on
 * aboveNineHundredNinetyNine, which compares the value with 999. farsi_ad passes the cleaned text
 * to amounttext::words and adds the unit from vahed_pool. The class keeps no state; the unit is
 * looked up in the settings on each call.
 */
#include "core/values/Amounts.h"
#include "core/values/AmountText.h"
#include "core/values/CodeText.h"
#include "core/values/ConvertError.h"
#include "core/values/NumberText.h"
#include "core/values/SettingHooks.h"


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
    // An empty parse result alone does not tell a number that is too long from text that is no
    // number, so the form of the text decides.
    if (amounttext::isAmountText(numtext::normalize(amount).trimmed()))
        return true;
    throw EConvertError(amount);
}

}

QString TAmounts::vel(const QString &amount)
{
    if (amount.isEmpty())
        return amount;
    // Old commas go first, so an amount that is already grouped is regrouped cleanly: "12,345"
    // with a 6 added arrives as "12,3456" and leaves as "123,456".
    const QString plain = amounttext::withoutGroups(amount);
    const QString value = ada2(plain);
    // A negative value is never above 999 here: only non-negative amounts get groups.
    if (!value.startsWith(QLatin1Char('-')) && aboveNineHundredNinetyNine(value))
        return amounttext::groupAmount(plain);
    return amount;
}

QString TAmounts::vel1(const QString &amount)
{
    if (amount.isEmpty())
        return amount;
    const QString value = ada2(amount);
    std::optional<Money> v;
    if (aboveNineHundredNinetyNine(value, &v))
        return amounttext::groupAmount(value);
    // v holds a value here: the check above returns true for a number too long for Money and
    // raises for a non-number. "007" becomes "7", while "12." and "12.5" stay as typed.
    if (!v->hasFraction() && !amount.endsWith(QLatin1Char('.')))
        return v->toString();
    return amount;
}

QString TAmounts::ada(const QString &amount)
{
    QString out = amount;
    out.remove(QLatin1Char('.'));
    out.remove(QLatin1Char(','));
    return out.trimmed();
}

QString TAmounts::ada2(const QString &amount)
{
    QString out = amounttext::withoutGroups(amount);
    const qsizetype minus = out.indexOf(QLatin1Char('-'));
    // Only the first minus is taken out and put in front, so "--5" comes back unchanged. Trimming
    // follows the removal, which lets "1234 -" end as "-1234".
    if (minus >= 0)
        out.remove(minus, 1);
    out = out.trimmed();
    return minus >= 0 ? QLatin1Char('-') + out : out;
}

QString TAmounts::Seprate_float(const QString &amount)
{
    QString text = amount.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + amount : amount;
    return amounttext::groupAmount(amounttext::withoutGroups(text));
}

QString TAmounts::farsi_ad(const QString &amount)
{
    const QString text = numtext::normalize(amounttext::withoutGroups(amount)).trimmed();
    // Empty text is let through because words reads it as zero.
    if (!text.isEmpty() && !amounttext::isAmountText(text))
        throw EConvertError(amount);
    const QString words = amounttext::words(text);
    // Comparing the words instead of the text catches each form of zero: "", "0", "-0" and "0.75",
    // whose fraction is dropped, all come out without a unit.
    if (words == amounttext::words(u"0"))
        return words;
    return words + QLatin1Char(' ') + vahed_pool();
}

QString TAmounts::vahed_pool()
{
    const QString unit = SettingHooks::text(kCurrencyUnitSetting);
    return unit.size() >= 2 ? unit : QStringLiteral(" ريال ");
}

Money TAmounts::asha(int decimals, Money value) { return value.roundHalfAwayFromZero(decimals); }

// Rounds by writing the value with fixed decimals and reading it back: 2.346 with two decimals
// becomes "2.35" and then the nearest double.
double TAmounts::asha(int decimals, double value)
{
    return QString::number(value, 'f', decimals).toDouble();
}

Money TAmounts::RoundCorrect(bool isTrunc, Money value)
{
    return isTrunc ? value.truncate() : value.roundHalfAwayFromZero();
}

bool TAmounts::IsStrANumber(const QString &text) { return numtext::parseInt32(text).has_value(); }

QString TAmounts::ChangeNumberFarsiToEnglishStore(const QString &text) { return numtext::persianDigitsToLatin(text); }

QString TAmounts::Calc_EAN13Barcode(const QString &code)
{
    QString t = code.trimmed();
    // "123" is filled to "00000000123" and becomes "100000000123", the twelve digits the check
    // digit is computed from.
    if (t.size() < 12)
        t = QLatin1Char('1') + t.rightJustified(11, QLatin1Char('0'));
    return t + QString::number(ean13CheckDigit(t));
}
