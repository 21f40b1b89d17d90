// Amount text: the exact money type, grouping and parsing, amounts in words, rounding and codes.
#include "core/values/AmountText.h"
#include "core/db/StockServices.h"
#include "core/values/CodeText.h"
#include "core/values/ConvertError.h"
#include "core/values/Amounts.h"
#include "core/values/Money.h"
#include "core/values/NumberText.h"
#include "core/values/SettingHooks.h"
#include "support/QtPrinters.h"
#include "support/TestDatabase.h"

#include <QLocale>
#include <QSqlDatabase>
#include <gtest/gtest.h>

namespace {

// Dereferences the parse result without a check, so the text must be a valid amount. Pass it only
// literals known to parse, and test rejected text through Money::parse itself.
Money m(const char *text) { return *Money::parse(QString::fromUtf8(text)); }

// The currency unit that farsi_ad appends by default.
const QString kUnit = QStringLiteral(" ريال ");

}

TEST(Money, ParsesWhatUsersAndTheDatabaseWrite)
{
    // raw is the amount in ten-thousandths, so "1" is 10000 and ".5" is 5000.
    struct Case { const char *text; qint64 raw; };
    // A fifth decimal is rounded half to even: 1.23455 is 12345.5 raw and goes to 12346, and
    // 1.23465 is 12346.5 and also goes to 12346. Digits after the fifth still count, so 1.234651
    // lies above the half and gives 12347. The rows with escapes put direction marks around the
    // number and use the Unicode minus U+2212.
    const Case cases[] = {
        {"0", 0}, {"1", 10000}, {"-1", -10000}, {"+7", 70000}, {"1,234,567.89", 12345678900},
        {"12.", 120000}, {".5", 5000}, {"-0.0001", -1}, {"1234.5600", 12345600}, {"  42 ", 420000},
        {"۱۲۳٫۵", 1235000}, {"\u200E\u2212۱۲۳", -1230000}, {"\u200F-5\u061C", -50000}, {"١٢", 120000},
        {"1.23456", 12346}, {"1.23455", 12346}, {"1.23465", 12346}, {"1.234651", 12347},
        {"922337203685477.5807", std::numeric_limits<qint64>::max()},
        {"-922337203685477.5808", std::numeric_limits<qint64>::min()}};
    for (const Case &c : cases) {
        const auto v = Money::parse(QString::fromUtf8(c.text));
        // Has to be an ASSERT: it leaves the test before the next line dereferences an empty
        // optional.
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw(), c.raw) << c.text;
    }
    // The two long numbers are one ten-thousandth outside the 64-bit range on either side, so they
    // must be refused and not wrap or clamp. Spaces are accepted around a number, as in "  42 "
    // above, but not inside it.
    for (const char *bad : {"", "-", ".", "abc", "1-2", "--1", "1.2.3", "1e5", "922337203685477.5808",
                            "-922337203685477.5809", "12 34"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, FormatAndGroupingRoundTrips)
{
    // 123456789012345678 has more digits than a double can hold exactly, so a formatter or parser
    // that went through floating point would fail on it. The two limits check the same at the ends
    // of the range.
    const qint64 raws[] = {0, 1, -1, 5000, 10000, 9990000, 10000000, -12345678900, 123456789012345678,
                           std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    for (qint64 raw : raws) {
        const Money v = Money::fromRaw(raw);
        // Compares an optional with a Money, so text that fails to parse shows up as a mismatch
        // and does not crash the test.
        EXPECT_EQ(Money::parse(v.toString()), v) << raw;
        EXPECT_EQ(Money::parse(amounttext::groupAmount(v.toString())), v) << raw;
        EXPECT_EQ(Money::parse(TAmounts::Seprate_float(v.toString())), v) << raw;
        // Four decimals hold every raw unit, which is why this trip loses nothing. With fewer
        // decimals toString rounds, as the two-decimal checks below show.
        EXPECT_EQ(Money::parse(v.toString(4)), v) << raw;
    }
    EXPECT_EQ(Money::fromRaw(12345678900).toString(), "1234567.89");
    EXPECT_EQ(Money::fromRaw(-1).toString(), "-0.0001");
    // Trailing zeros are dropped but inner ones stay: 10010 raw is 1.0010 and prints as "1.001". A
    // value below one keeps its leading zero.
    for (const auto &[raw, text] : {std::pair<qint64, const char *>{0, "0"}, {5000, "0.5"}, {-5000, "-0.5"}, {10000, "1"},
                                    {-10000, "-1"}, {9990000, "999"}, {10010, "1.001"}, {100000000, "10000"}})
        EXPECT_EQ(Money::fromRaw(raw).toString(), QString::fromLatin1(text)) << raw;
    EXPECT_EQ(Money::max().toString(), "922337203685477.5807");
    EXPECT_EQ(Money::min().toString(), "-922337203685477.5808");
    EXPECT_EQ(Money::fromRaw(12345).toString(2), "1.23");
    // -1.235 is an exact half at two decimals. Giving -1.24 rules out truncation and rounding
    // halves upwards, both of which would give -1.23.
    EXPECT_EQ(Money::fromRaw(-12350).toString(2), "-1.24");
    EXPECT_EQ(Money::fromWhole(7).toString(0), "7");

    // The platform's Persian number text, with its direction marks, reads back.
    const QLocale fa(QLocale::Persian, QLocale::Iran);
    for (qint64 whole : {qint64(-1234567), qint64(0), qint64(98765)})
        EXPECT_EQ(Money::parse(fa.toString(whole)), Money::fromWhole(whole)) << fa.toString(whole).toStdString();
}

TEST(Money, OneFunctionPerRoundingRule)
{
    struct Case { const char *value; int decimals; const char *halfEven, *halfUp, *trunc, *halfAway; };
    // The negative halves tell the rules apart. For -2.5, half even gives -2 because 2 is even,
    // half up gives -2 because it moves towards positive infinity, truncation drops the fraction,
    // and half away gives -3. For -3.5 half even gives -4 while half up gives -3.
    const Case cases[] = {
        {"2.5", 0, "2", "3", "2", "3"},       {"3.5", 0, "4", "4", "3", "4"},
        {"-2.5", 0, "-2", "-2", "-2", "-3"},  {"-3.5", 0, "-4", "-3", "-3", "-4"},
        {"2.4", 0, "2", "2", "2", "2"},       {"-2.7", 0, "-3", "-3", "-2", "-3"},
        {"2.6", 0, "3", "3", "2", "3"},       {"-2.4", 0, "-2", "-2", "-2", "-2"},
        {"1.2345", 3, "1.234", "1.235", "1.234", "1.235"},
        {"1.2355", 3, "1.236", "1.236", "1.235", "1.236"},
        {"-1.2345", 3, "-1.234", "-1.234", "-1.234", "-1.235"},
        {"12345.6789", 4, "12345.6789", "12345.6789", "12345.6789", "12345.6789"},
        {"0.05", 1, "0", "0.1", "0", "0.1"}};
    for (const Case &c : cases) {
        const Money v = m(c.value);
        EXPECT_EQ(v.roundHalfEven(c.decimals), m(c.halfEven)) << c.value;
        EXPECT_EQ(v.roundHalfUp(c.decimals), m(c.halfUp)) << c.value;
        EXPECT_EQ(v.truncate(c.decimals), m(c.trunc)) << c.value;
        EXPECT_EQ(v.roundHalfAwayFromZero(c.decimals), m(c.halfAway)) << c.value;
    }
    // The largest value ends in .5807, so rounding to a whole number would carry to
    // 922337203685478, which is past the limit.
    EXPECT_THROW(Money::max().roundHalfAwayFromZero(), std::overflow_error);
    EXPECT_THROW(Money::max() + Money::fromRaw(1), std::overflow_error);
    // The smallest value ends in .5808 and the largest in .5807, so its negation is one raw unit
    // too big.
    EXPECT_THROW(-Money::min(), std::overflow_error);
    EXPECT_EQ(m("10.25") + m("0.75") - m("1"), m("10"));
    EXPECT_EQ(m("1.5") * 3, m("4.5"));
}

TEST(Money, RoundCorrectAndAshaRoundBothSignsAlike)
{
    struct Case { const char *value; const char *rounded; const char *truncated; };
    // The first argument of RoundCorrect chooses the rule: true truncates towards zero, false
    // rounds halves away from zero. So -2.5 gives -3 or -2, mirroring 2.5.
    const Case cases[] = {{"2.5", "3", "2"}, {"2.4", "2", "2"}, {"-2.7", "-3", "-2"},
                          {"-2.5", "-3", "-2"}, {"-2.4", "-2", "-2"}, {"0", "0", "0"}};
    for (const Case &c : cases) {
        EXPECT_EQ(TAmounts::RoundCorrect(false, m(c.value)), m(c.rounded)) << c.value;
        EXPECT_EQ(TAmounts::RoundCorrect(true, m(c.value)), m(c.truncated)) << c.value;
    }
    // asha takes the number of decimals first and rounds halves away from zero. It accepts both
    // Money and double, and the double checks avoid exact halves.
    EXPECT_EQ(TAmounts::asha(2, m("1.235")), m("1.24"));
    EXPECT_EQ(TAmounts::asha(2, m("-1.235")), m("-1.24"));
    EXPECT_EQ(TAmounts::asha(0, m("7.5")), m("8"));
    EXPECT_DOUBLE_EQ(TAmounts::asha(2, 3.14159), 3.14);
    EXPECT_DOUBLE_EQ(TAmounts::asha(0, -2.5001), -3.0);
}

TEST(AmountText, GroupingAndUngrouping)
{
    struct Case { const char *in; const char *vel, *vel1, *seprate; };
    // The three functions differ on signs and zeros. vel returns negative text ungrouped. vel1
    // groups it and also tidies the number, turning "12.00" into "12" and "007" into "7".
    // Seprate_float groups negatives but keeps the zeros as typed. Text that is already grouped
    // comes back unchanged from all three.
    const Case cases[] = {
        {"999", "999", "999", "999"}, {"1000", "1,000", "1,000", "1,000"},
        {"123456", "123,456", "123,456", "123,456"}, {"1234567", "1,234,567", "1,234,567", "1,234,567"},
        {"-123456.5", "-123456.5", "-123,456.5", "-123,456.5"}, {"12.00", "12.00", "12", "12.00"},
        {"12.", "12.", "12.", "12."}, {"007", "007", "7", "007"}, {"1234567.89", "1,234,567.89", "1,234,567.89", "1,234,567.89"},
        {"-123456", "-123456", "-123,456", "-123,456"}, {"1,234", "1,234", "1,234", "1,234"}, {"12.5", "12.5", "12.5", "12.5"}};
    for (const Case &c : cases) {
        EXPECT_EQ(TAmounts::vel(c.in), c.vel) << c.in;
        EXPECT_EQ(TAmounts::vel1(c.in), c.vel1) << c.in;
        EXPECT_EQ(TAmounts::Seprate_float(c.in), c.seprate) << c.in;
    }
    EXPECT_EQ(TAmounts::vel(""), "");
    EXPECT_EQ(TAmounts::vel1(""), "");
    EXPECT_EQ(TAmounts::Seprate_float(".5"), "0.5");
    EXPECT_THROW(TAmounts::vel("12a"), EConvertError);
    EXPECT_THROW(TAmounts::vel1("abc"), EConvertError);

    // ada removes the decimal point along with commas and spaces, so the digits of the fraction
    // join the whole part. ada2 keeps the point and moves a trailing minus to the front, which is
    // why ada2 is the one paired with vel1 below.
    EXPECT_EQ(TAmounts::ada(" 1,234.00 "), "123400");
    EXPECT_EQ(TAmounts::ada2("1,234-"), "-1234");
    EXPECT_EQ(TAmounts::ada2(" -1,234,567.5 "), "-1234567.5");
    for (const char *grouped : {"1,234,567", "-123,456.5", "999"})
        EXPECT_EQ(TAmounts::vel1(TAmounts::ada2(grouped)), grouped);
}

TEST(AmountText, PersianWords)
{
    struct Case { const char *amount; const char *words; };
    // The comparison is exact, down to the double space in the words for 15000 and the Arabic or
    // Persian form of each letter, so retyping a word on another keyboard layout can break a row.
    // The fraction is dropped without rounding: 12.75 reads as twelve.
    const Case cases[] = {
        {"1", "يك"}, {"10", "ده"}, {"11", "يازده"}, {"19", "نوزده"}, {"20", "بيست"}, {"21", "بيست و يك"},
        {"100", "يكصد"}, {"101", "يكصد و يك"}, {"115", "يكصد و پانزده"}, {"999", "نهصد و نود و نه"},
        {"1000", "يك هزار"}, {"1001", "يك هزار و يك"}, {"1234", "يك هزار و دويست و سي و چهار"},
        {"2024", "دو هزار و بيست و چهار"}, {"15000", "پانزده  هزار"}, {"1000000", "يك ميليون"},
        {"1000001", "يك ميليون و يك"}, {"1000010", "يك ميليون و ده"}, {"1000000000", "يك ميليارد"},
        {"1,000,000,000,000", "يك تليارد"},
        {"922337203685477.5807",
         "نهصد و بيست و دو تليارد و سيصد و سي و هفت ميليارد و دويست و سه ميليون و ششصد و هشتاد و پنج هزار و چهارصد و هفتاد و هفت"},
        {"1000000000000000", "يك"},   // a sixteenth digit gets no scale word
        {"-1234", "منفی يك هزار و دويست و سي و چهار"}, {"-1", "منفی يك"},
        {"12.75", "دوازده"}, {"0012", "دوازده"}, {"۲۵۰۰", "دو هزار و پانصد"}};
    // kUnit starts with a space of its own, so two spaces separate the words from the unit.
    for (const Case &c : cases)
        EXPECT_EQ(TAmounts::farsi_ad(QString::fromUtf8(c.amount)), QString::fromUtf8(c.words) + ' ' + kUnit) << c.amount;
    // When the whole part is zero or empty, the result is the bare word for zero with no currency
    // unit.
    for (const char *zero : {"0", "", "0.75", "000"})
        EXPECT_EQ(TAmounts::farsi_ad(zero), "صفر") << zero;
    // farsi_ad reports bad text by throwing, whereas amounttext::words answers it with an empty
    // string.
    EXPECT_THROW(TAmounts::farsi_ad("12x"), EConvertError);
    // The word routine itself refuses what is not an amount instead of indexing by a negative group.
    for (const char *notAmount : {"--5", "1-23", "-", "12-", "1.2.3", "5e3"})
        EXPECT_EQ(amounttext::words(QString::fromUtf8(notAmount)), QString()) << notAmount;
}

TEST(AmountText, CurrencyUnitFromSetting418)
{
    // Holds only while no hook is installed, so this check must come before the assignments below.
    EXPECT_EQ(TAmounts::vahed_pool(), kUnit);
    // Answers "0" for every other code, so the expected unit appears only if setting 418 is the
    // one asked for.
    SettingHooks::settingText = [](int code) { return code == 418 ? QStringLiteral(" تومان ") : QStringLiteral("0"); };
    EXPECT_EQ(TAmounts::farsi_ad("20"), "بيست  تومان ");
    // A setting of "x" is not taken as a unit name; the default is used in its place.
    SettingHooks::settingText = [](int) { return QStringLiteral("x"); };
    EXPECT_EQ(TAmounts::vahed_pool(), kUnit);
    // The hook is shared by the whole process. Left in place, it would change the unit seen by
    // later tests such as those that expect kUnit.
    SettingHooks::settingText = nullptr;
}

TEST(AmountText, NumbersAndCodes)
{
    // The accepted range is that of a 32-bit signed integer, so 2147483647 passes and 2147483648
    // does not. Grouping commas are refused here, although Money::parse takes them.
    for (const char *yes : {"0", "-12", " 42 ", "2147483647", "-2147483648", "۱۲"})
        EXPECT_TRUE(TAmounts::IsStrANumber(QString::fromUtf8(yes))) << yes;
    for (const char *no : {"", "2147483648", "1.5", "12a", "1,000"})
        EXPECT_FALSE(TAmounts::IsStrANumber(no)) << no;

    // Only the Persian digits are converted. The Arabic-Indic three at the end has a different
    // code point and must stay as it is.
    EXPECT_EQ(TAmounts::ChangeNumberFarsiToEnglishStore("کد ۱۲۳۴۵۶۷۸۹۰ و ٣"), "کد 1234567890 و ٣");
    EXPECT_EQ(TAmounts::Calc_EAN13Barcode("400638133393"), "4006381333931");
    EXPECT_EQ(TAmounts::Calc_EAN13Barcode(" 590123412345 "), "5901234123457");
    // A short code is padded to twelve digits with a leading 1 and zeros, and the check digit is
    // then added.
    EXPECT_EQ(TAmounts::Calc_EAN13Barcode("123"), "100000000123" + QString::number(ean13CheckDigit("100000000123")));
    // Weights alternate 1 and 3 from the left: 1 + 3×1 + 2 + 3×3 = 15, and 5 more reaches the next
    // multiple of ten.
    EXPECT_EQ(ean13CheckDigit("100000000123"), 5);
    EXPECT_THROW(TAmounts::Calc_EAN13Barcode("12ab"), EConvertError);
    EXPECT_EQ(BytesToDecimalCodes("A"), "065");
    // The explicit length is needed because the first byte is zero and would otherwise end the
    // string. Each byte gives three digits and counts as unsigned, so 0xff is 255.
    EXPECT_EQ(BytesToDecimalCodes(QByteArray("\x00\xff\x0d", 3)), "000255013");
}

TEST(AmountText, DecimalUnitOfGoods)
{
    kdtest::TestDatabase tdb;
    QSqlDatabase db = tdb.connect("units");
    tdb.exec("CREATE SCHEMA hesab2");
    tdb.exec("CREATE TABLE hesab2.vahed (code integer, name varchar(50), type smallint)");
    // v1, v2 and v3 hold unit codes from vahed.
    tdb.exec("CREATE TABLE hesab2.kala (code integer, v1 integer, v2 integer, v3 integer)");
    // By hand into the bare tables made just above (a schema of their own, not the company's).
    tdb.exec("INSERT INTO hesab2.vahed VALUES (1, 'کیلو', 0), (2, 'عدد', 1), (3, 'کارتن', 1)");
    // Goods 12 refer to unit 9, which does not exist, and the NULLs stand for units that are not
    // set.
    tdb.exec("INSERT INTO hesab2.kala VALUES (10, 1, 2, NULL), (11, 2, 3, 1), (12, 9, NULL, NULL)");
    // Lets table names without a schema resolve to hesab2. The setting belongs to this connection
    // alone, so it must run before the calls below and on the same db they receive.
    QSqlQuery(db).exec("SET search_path TO hesab2, public");

    EXPECT_TRUE(TStockServices::VahedFloatType("10", db));
    // The first unit alone decides. Goods 11 have a type 0 unit in third place but are still
    // false, and goods 10 are true despite a type 1 unit in second place.
    EXPECT_FALSE(TStockServices::VahedFloatType("11", db));
    EXPECT_TRUE(TStockServices::VahedFloatType("12", db));    // a missing unit is of type 0
    EXPECT_TRUE(TStockServices::VahedFloatType("99", db));    // no such goods
    EXPECT_TRUE(TStockServices::VahedFloatType("0", db));
    EXPECT_TRUE(TStockServices::VahedFloatType("x1", db));

    QString n1, n2, n3;
    // Starting from -1 makes a type that was never written distinguishable from a real type 0.
    int t1 = -1, t2 = -1, t3 = -1;
    EXPECT_FALSE(TStockServices::VahedFloatType("11", n1, n2, n3, t1, t2, t3, db));
    EXPECT_EQ(QStringList({n1, n2, n3}), QStringList({"عدد", "کارتن", "کیلو"}));
    EXPECT_EQ(QList<int>({t1, t2, t3}), QList<int>({1, 1, 0}));
    EXPECT_TRUE(TStockServices::VahedFloatType("10", n1, n2, n3, t1, t2, t3, db));
    // n3 still holds a name from the previous call, so this also checks that an unset third unit
    // clears the old text.
    EXPECT_EQ(QStringList({n1, n2, n3}), QStringList({"کیلو", "عدد", ""}));
}

TEST(Money, ExactProductsAndQuotientsRoundOnce)
{
    using R = Money::Rounding;
    // Each row is a × b ÷ c, rounded to the given decimals under each of the four rules.
    struct Case { const char *a, *b, *c; int decimals; const char *halfEven, *halfUp, *trunc, *halfAway; };
    // The sign comes from all three operands: -7 × 1 ÷ -2 is +3.5 and rounds like any positive
    // half. In the last row 0.0001 × 0.5 is half of the smallest unit, so half even and truncation
    // give 0 while the other two give 0.0001.
    const Case cases[] = {
        // 1,234,567 × 9 ÷ 100 and its halves.
        {"1234567", "9", "100", 4, "111111.03", "111111.03", "111111.03", "111111.03"},
        {"1234567", "9", "100", 0, "111111", "111111", "111111", "111111"},
        {"5", "1", "2", 0, "2", "3", "2", "3"},        {"7", "1", "2", 0, "4", "4", "3", "4"},
        {"-5", "1", "2", 0, "-2", "-2", "-2", "-3"},   {"5", "-1", "2", 0, "-2", "-2", "-2", "-3"},
        {"-7", "1", "-2", 0, "4", "4", "3", "4"},      {"1", "1", "3", 4, "0.3333", "0.3333", "0.3333", "0.3333"},
        {"2", "1", "3", 4, "0.6667", "0.6667", "0.6666", "0.6667"},
        {"-2", "1", "3", 2, "-0.67", "-0.67", "-0.66", "-0.67"},
        // Products beyond 64 bits in between: 900 billion × 900 billion ÷ 900 billion.
        {"900000000000", "900000000000", "900000000000", 0, "900000000000", "900000000000", "900000000000", "900000000000"},
        {"545", "100", "109", 0, "500", "500", "500", "500"},
        {"0.0001", "0.5", "1", 4, "0", "0.0001", "0", "0.0001"},
    };
    for (const Case &c : cases) {
        const Money a = m(c.a), b = m(c.b), d = m(c.c);
        EXPECT_EQ(a.mulDiv(b, d, R::HalfEven, c.decimals), m(c.halfEven)) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(a.mulDiv(b, d, R::HalfUp, c.decimals), m(c.halfUp)) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(a.mulDiv(b, d, R::Truncate, c.decimals), m(c.trunc)) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(a.mulDiv(b, d, R::HalfAwayFromZero, c.decimals), m(c.halfAway)) << c.a << " " << c.b << " " << c.c;
    }
    // mulDiv signals a zero divisor or a result out of range with an empty optional, unlike the
    // operators and rounding functions, which throw on overflow.
    EXPECT_FALSE(m("1").mulDiv(m("1"), Money(), R::HalfEven).has_value());
    EXPECT_FALSE(Money::max().mulDiv(m("2"), m("1"), R::HalfEven).has_value());
    // 2,000,000 × 12.5 ÷ 100 = 250,000.
    EXPECT_EQ(m("2000000").percent(m("12.5"), R::HalfAwayFromZero, 0), m("250000"));
}
