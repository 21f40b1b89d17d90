// The expression language of report texts, evaluated against a small context.
#include "ReportFixture.h"
#include "reports/ReportExpression.h"
#include "core/values/SettingHooks.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Supplies fixed values in place of real datasets and matches names exactly. An unknown field
// yields an empty Value, whereas an unknown variable throws, so [ds.missing] prints nothing while
// [unknownName] is an error.
class Rows : public EvalContext {
public:
    Value field(const QString &dataset, const QString &field) override
    {
        if (dataset == QStringLiteral("مشخصات شرکت") && field == QStringLiteral("نام شرکت"))
            return Value::ofText(QStringLiteral("کاور"));
        if (dataset == QStringLiteral("ds") && field == QStringLiteral("mab"))
            return Value::fromVariant(QVariant::fromValue(*Money::parse(u"1234567.5")));
        if (dataset == QStringLiteral("ds") && field == QStringLiteral("tedad"))
            return Value::fromVariant(3);
        if (dataset == QStringLiteral("ds") && field == QStringLiteral("name"))
            return Value::ofText(QStringLiteral("علی"));
        if (dataset == QStringLiteral("ds") && field == QStringLiteral("day"))
            return Value::fromVariant(QDate(2024, 3, 20));
        return Value();
    }
    Value variable(const QString &name) override
    {
        if (name == QStringLiteral("Page#"))
            return Value::ofNumber(Money::fromWhole(2));
        throw EvalError{name};
    }
    // Ignores the node and answers 99, so the sum case checks that aggregates are passed to the
    // context, not how they are added up.
    Value aggregate(const Node &) override { return Value::ofNumber(Money::fromWhole(99)); }
};

QString eval(const QString &text, const QString &format = QString())
{
    Rows rows;
    // compileText is told the dataset names, one of which contains a space. An EvalError from
    // compiling or from rendering passes through to the caller.
    return renderText(compileText(text, {QStringLiteral("ds"), QStringLiteral("مشخصات شرکت")}), rows, format);
}

}

TEST(ReportExpression, TableOfCases)
{
    // farsi_ad takes its currency word from setting 418, so 1500 comes out in words followed by
    // this text. The hook is global and is cleared at the end of the test.
    SettingHooks::settingText = [](int code) { return code == 418 ? QStringLiteral("تومان") : QStringLiteral("0"); };
    // An empty format prints the plain value. A format applies to the bracketed number and leaves
    // the text around it alone. Halves round up: 1234567.5 under #,##0 gives 1,234,568, and
    // round(2.345, 2) gives 2.35 where rounding half to even would give 2.34. The sum 0.1 + 0.2
    // has to print exactly 0.3.
    struct Case {
        const char *text;
        const char *format;
        const char *expected;
    } cases[] = {
        {"plain text", "", "plain text"},
        {"[1 + 2 * 3]", "", "7"},
        {"[(1 + 2) * 3]", "", "9"},
        {"[10 / 4]", "", "2.5"},
        {"[0.1 + 0.2]", "", "0.3"},
        {"[ds.mab * ds.tedad]", "", "3703702.5"},
        {"[ds.mab]", "#,##0", "1,234,568"},
        {"[ds.mab]", "#,##0.00", "1,234,567.50"},
        {"[ds.mab]", "0.##", "1234567.5"},
        {"جمع: [ds.mab]", "#,##0", "جمع: 1,234,568"},
        {"[iif(ds.tedad > 2, \"زیاد\", \"کم\")]", "", "زیاد"},
        {"[iif(ds.tedad = 3 and not (ds.name = \"x\"), 1, 0)]", "", "1"},
        {"[ds.name + \" - \" + ds.tedad]", "", "علی - 3"},
        {"[مشخصات شرکت.\"نام شرکت\"]", "", "کاور"},
        {"[[ds.tedad] + 1]", "", "4"},
        {"[ds.missing]", "", ""},
        {"[farsi_ad(1500)]", "", "يك هزار و پانصد تومان"},
        {"[shamsi(ds.day)]", "", "1403/01/01"},
        {"[ds.day]", "", "1403/01/01"},
        {"[format(1234.5, \"#,##0.00\")]", "", "1,234.50"},
        {"صفحه [Page#]", "", "صفحه 2"},
        {"[round(2.345, 2)]", "", "2.35"},
        {"[abs(-5)]", "", "5"},
        {"[sum(ds.mab)]", "", "99"},
        {"[۱۲ + 1]", "", "13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(eval(QString::fromUtf8(c.text), QString::fromUtf8(c.format)), QString::fromUtf8(c.expected));
    }
    SettingHooks::settingText = nullptr;
}

// Covers broken syntax as well as expressions that are well formed but cannot be evaluated, such
// as a division by zero. At this level errors are thrown; a prepared report prints an empty text
// and logs the error instead.
TEST(ReportExpression, BadExpressionsRaise)
{
    const char *bad[] = {"[1 +]", "[iif(1, 2)]", "[\"unterminated]", "[1 / 0]", "[nosuch(1)]", "[(1 + 2]", "[unknownName]", "open [ bracket"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(eval(QString::fromUtf8(text)), EvalError);
    }
}

// Nesting past the limit is refused before the parser or the evaluator can overflow the stack,
// whether it comes from brackets, calls, signs or a long chain of operators.
TEST(ReportExpression, NestingPastTheLimitIsRefused)
{
    const auto repeat = [](const char *piece, int times) {
        QString s;
        for (int i = 0; i < times; ++i)
            s += QLatin1String(piece);
        return s;
    };
    // Has to stay above kMaxExpressionDepth, or these texts would be valid and the test would
    // fail.
    const int n = 6000;
    const QString deep[] = {
        QLatin1Char('[') + repeat("(", n) + QLatin1Char('1') + repeat(")", n) + QLatin1Char(']'),
        QLatin1Char('[') + repeat("iif(1,", n) + QLatin1Char('1') + repeat(",0)", n) + QLatin1Char(']'),
        QLatin1Char('[') + repeat("-", n) + QStringLiteral("1]"),
        QLatin1Char('[') + repeat("not ", n) + QStringLiteral("true]"),
        QStringLiteral("[1") + repeat("+1", n) + QLatin1Char(']'),
    };
    for (const QString &text : deep) {
        SCOPED_TRACE(text.left(20).toStdString());
        // Caught by hand because the flag has to be read: tooDeep tells the depth limit from an
        // ordinary syntax error.
        try {
            eval(text);
            ADD_FAILURE() << "not refused";
        } catch (const EvalError &e) {
            EXPECT_TRUE(e.tooDeep) << e.message.toStdString();
        }
    }
    // Depth just inside the limit still evaluates.
    const int ok = kMaxExpressionDepth / 2;
    EXPECT_EQ(eval(QLatin1Char('[') + repeat("(", ok) + QLatin1Char('7') + repeat(")", ok) + QLatin1Char(']')), "7");
    EXPECT_EQ(eval(QStringLiteral("[1") + repeat("+1", ok) + QLatin1Char(']')), QString::number(ok + 1));
}

TEST(ReportExpression, NumberFormatsAndDigits)
{
    // A 0 in the pattern forces a digit and a # drops it when it is not needed: 12.5 under 0.000
    // gives 12.500, while 12 under #,##0.## gives 12 without a decimal point.
    struct Case {
        const char *value;
        const char *pattern;
        const char *expected;
    } cases[] = {
        {"1234567", "#,##0", "1,234,567"}, {"-1234567.456", "#,##0.00", "-1,234,567.46"},
        {"12.5", "0.000", "12.500"},       {"12", "#,##0.##", "12"},
        {"0.5", "#,##0.##", "0.5"},        {"999", "#,##0", "999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatNumber(*Money::parse(QString::fromUtf8(c.value)), QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected));
    }
    // Only the digits change; letters and spaces stay as they are.
    EXPECT_EQ(toPersianDigits(QStringLiteral("صفحه 12 از 30")), QStringLiteral("صفحه ۱۲ از ۳۰"));
}
