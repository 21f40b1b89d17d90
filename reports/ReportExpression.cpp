/*
 * Compiles report texts with bracketed expressions into trees and works them out against an
 * EvalContext. compileText cuts a text into literals and expressions, Parser turns each expression
 * into Node objects, and renderText evaluates them and joins the results. The context supplies
 * fields, variables and the sum and count aggregates; the operators and the other functions are
 * worked out here, with numbers held as Money. The nodes are const, so a text compiled once can be
 * rendered many times with different contexts. Bad syntax and values that do not fit are reported
 * by throwing EvalError.
 */
#include "reports/ReportExpression.h"
#include "core/values/AmountText.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"

#include <algorithm>

namespace report {

namespace {

constexpr qint64 kScale = Money::kScale;

// Null and blank text count as an empty Money and a Bool as 1 or 0. Other text has to parse as a
// number, and a date is refused.
Money toNumber(const Value &v)
{
    switch (v.kind) {
    case Value::Null: return Money();
    case Value::Number: return v.number;
    case Value::Bool: return Money::fromWhole(v.boolean ? 1 : 0);
    case Value::Text: {
        if (v.text.trimmed().isEmpty())
            return Money();
        if (const auto m = Money::parse(v.text.trimmed()))
            return *m;
        throw EvalError{QStringLiteral("not a number: ") + v.text};
    }
    case Value::Date: break;
    }
    throw EvalError{QStringLiteral("a date is not a number")};
}

bool numberLike(const Value &v)
{
    return v.kind == Value::Number || v.kind == Value::Null || v.kind == Value::Bool
           || (v.kind == Value::Text && Money::parse(v.text.trimmed()).has_value());
}

Money fromWide(__int128 raw)
{
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        throw EvalError{QStringLiteral("number out of range")};
    return Money::fromRaw(qint64(raw));
}

// Rounded half away from zero, as amounts are.
__int128 divideRounded(__int128 a, __int128 b)
{
    // Works on magnitudes and puts the sign back at the end, because integer division cuts toward
    // zero. 5 / 2 gives (10 + 2) / 4 = 3, and -5 / 2 gives -3. b must not be zero.
    const bool negative = (a < 0) != (b < 0);
    __int128 ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
    __int128 q = (ua * 2 + ub) / (ub * 2);
    return negative ? -q : q;
}

// Each raw value carries the scale once, so their product carries it twice and one factor is
// divided out. The 128-bit product leaves room for that before fromWide checks the range.
Money multiply(Money a, Money b) { return fromWide(divideRounded(__int128(a.raw()) * b.raw(), kScale)); }

Money divide(Money a, Money b)
{
    if (b.isZero())
        throw EvalError{QStringLiteral("division by zero")};
    // The scale cancels out between two raw values, so it is multiplied back in before the
    // division; doing it afterwards would lose the decimals.
    return fromWide(divideRounded(__int128(a.raw()) * kScale, b.raw()));
}

class Parser {
public:
    Parser(const QString &text, const QStringList &datasets) : s_(text), datasets_(datasets)
    {
        // Longest names first, so "a b" wins over "a" when both exist.
        std::sort(datasets_.begin(), datasets_.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    }

    NodePtr parseAll()
    {
        // A complete expression may be followed by leftovers, as in "1 2". They are an error, not
        // silently dropped.
        NodePtr n = parseOr();
        skipBlanks();
        if (pos_ < s_.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(s_.mid(pos_)));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what) { throw EvalError{what + QStringLiteral(" in ") + s_}; }
    [[noreturn]] void failTooDeep()
    {
        throw EvalError{QStringLiteral("nested more than %1 levels").arg(kMaxExpressionDepth), true};
    }

    // One more level of recursion for as long as it lives.
    struct Nesting {
        // Guards each point where the parser calls itself: not, unary minus, brackets and call
        // arguments. When this constructor throws, the destructor does not run and the count stays
        // raised, but the EvalError ends the whole parse anyway.
        explicit Nesting(Parser &p) : parser(p)
        {
            if (++parser.nesting_ > kMaxExpressionDepth)
                parser.failTooDeep();
        }
        ~Nesting() { --parser.nesting_; }
        Parser &parser;
    };

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }

    bool peekWord(const char *word)
    {
        skipBlanks();
        const QLatin1String w(word);
        if (s_.mid(pos_, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, so "or" is not found at the start of "order".
        const qsizetype end = pos_ + w.size();
        return end >= s_.size() || !isIdentChar(s_[end]);
    }

    bool takeWord(const char *word)
    {
        if (!peekWord(word))
            return false;
        pos_ += qsizetype(strlen(word));
        return true;
    }

    bool take(QStringView op)
    {
        skipBlanks();
        if (s_.mid(pos_, op.size()) == op) {
            pos_ += op.size();
            return true;
        }
        return false;
    }

    static bool isIdentChar(QChar c)
    {
        // The # allows names such as TotalPages#, and U+200C is the zero-width non-joiner that
        // occurs inside Persian words.
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QChar(0x200C);
    }

    // Operator chains ("1+1+...") build deep trees without deep parsing: the depth is kept on
    // the node so that evaluation never recurses past the limit either.
    NodePtr make(Node n)
    {
        for (const NodePtr &a : n.args)
            n.depth = std::max(n.depth, a->depth + 1);
        if (n.depth > kMaxExpressionDepth)
            failTooDeep();
        return std::make_shared<const Node>(std::move(n));
    }

    NodePtr binary(const QString &op, NodePtr a, NodePtr b)
    {
        Node n;
        n.kind = Node::Binary;
        n.name = op;
        n.args = {std::move(a), std::move(b)};
        return make(std::move(n));
    }

    // The weakest operator comes first and each level calls the next stronger one: or, and, not,
    // comparison, + and -, * and /, unary minus, then single values. So a or b and c reads as a or
    // (b and c).
    NodePtr parseOr()
    {
        NodePtr n = parseAnd();
        while (takeWord("or"))
            n = binary(QStringLiteral("or"), n, parseAnd());
        return n;
    }

    NodePtr parseAnd()
    {
        NodePtr n = parseNot();
        while (takeWord("and"))
            n = binary(QStringLiteral("and"), n, parseNot());
        return n;
    }

    // not binds more weakly than a comparison, so not a = b means not (a = b).
    NodePtr parseNot()
    {
        if (takeWord("not")) {
            const Nesting level(*this);
            Node n;
            n.kind = Node::Unary;
            n.name = QStringLiteral("not");
            n.args = {parseNot()};
            return make(std::move(n));
        }
        return parseCompare();
    }

    NodePtr parseCompare()
    {
        NodePtr n = parseAdd();
        // Two-character operators stand before their first characters; otherwise <= would be taken
        // as < and leave = behind. One comparison at most is read, so a < b < c ends in an error
        // unless it is bracketed.
        static const QString ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const QString &op : ops)
            if (take(op))
                return binary(op, n, parseAdd());
        return n;
    }

    NodePtr parseAdd()
    {
        NodePtr n = parseMul();
        // Each round makes the tree so far the left operand, so 9 - 3 - 2 is (9 - 3) - 2 = 4.
        for (;;) {
            if (take(u"+"))
                n = binary(QStringLiteral("+"), n, parseMul());
            else if (take(u"-"))
                n = binary(QStringLiteral("-"), n, parseMul());
            else
                return n;
        }
    }

    NodePtr parseMul()
    {
        NodePtr n = parseUnary();
        for (;;) {
            if (take(u"*"))
                n = binary(QStringLiteral("*"), n, parseUnary());
            else if (take(u"/"))
                n = binary(QStringLiteral("/"), n, parseUnary());
            else
                return n;
        }
    }

    NodePtr parseUnary()
    {
        if (take(u"-")) {
            const Nesting level(*this);
            Node n;
            n.kind = Node::Unary;
            n.name = QStringLiteral("-");
            n.args = {parseUnary()};
            return make(std::move(n));
        }
        return parsePrimary();
    }

    QString quoted()
    {
        // The text runs to the next quote of the same kind and there is no escape, so a text that
        // holds " has to be written between ' marks.
        const QChar q = s_[pos_++];
        const qsizetype end = s_.indexOf(q, pos_);
        if (end < 0)
            fail(QStringLiteral("unterminated text"));
        const QString t = s_.mid(pos_, end - pos_);
        pos_ = end + 1;
        return t;
    }

    QString identifier()
    {
        const qsizetype start = pos_;
        while (pos_ < s_.size() && isIdentChar(s_[pos_]))
            ++pos_;
        return s_.mid(start, pos_ - start);
    }

    NodePtr fieldAfterDot(const QString &dataset)
    {
        Node n;
        n.kind = Node::Field;
        n.dataset = dataset;
        // No blanks are skipped after the dot. A field name with blanks or signs in it has to be
        // quoted.
        if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('"') || s_[pos_] == QLatin1Char('\'')))
            n.name = quoted();
        else
            n.name = identifier();
        if (n.name.isEmpty())
            fail(QStringLiteral("field name missing"));
        return make(std::move(n));
    }

    NodePtr parsePrimary()
    {
        skipBlanks();
        if (pos_ >= s_.size())
            fail(QStringLiteral("expression ends early"));
        const QChar c = s_[pos_];
        if (c == QLatin1Char('(') || c == QLatin1Char('[')) {
            const Nesting level(*this);
            ++pos_;
            NodePtr n = parseOr();
            if (!take(c == QLatin1Char('(') ? u")" : u"]"))
                fail(QStringLiteral("missing closing bracket"));
            return n;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            Node n;
            n.literal = Value::ofText(quoted());
            return make(std::move(n));
        }
        if (c.isDigit() || c == QLatin1Char('.')) {
            const qsizetype start = pos_;
            // isDigit also accepts Persian digits, so the run goes through normalize before Money
            // reads it.
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == QLatin1Char('.')))
                ++pos_;
            const auto m = Money::parse(numtext::normalize(s_.mid(start, pos_ - start)));
            if (!m)
                fail(QStringLiteral("bad number"));
            Node n;
            n.literal = Value::ofNumber(*m);
            return make(std::move(n));
        }
        // Dataset names may hold blanks, so they are matched against the raw text before a plain
        // identifier is tried. The dot after the name is required: with a dataset "a b", the text
        // a b.c is its field c, while a alone stays a variable.
        for (const QString &ds : datasets_) {
            if (s_.mid(pos_, ds.size()).compare(ds, Qt::CaseInsensitive) == 0 && pos_ + ds.size() < s_.size()
                && s_[pos_ + ds.size()] == QLatin1Char('.')) {
                pos_ += ds.size() + 1;
                return fieldAfterDot(ds);
            }
        }
        if (!isIdentChar(c))
            fail(QStringLiteral("unexpected \"%1\"").arg(c));
        const QString id = identifier();
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('.')) {
            ++pos_;
            return fieldAfterDot(id);   // a dataset the report does not have
        }
        if (take(u"(")) {
            const Nesting level(*this);
            Node n;
            n.kind = Node::Call;
            // Lower case here lets callFunction and collectAggregates compare names exactly.
            // Whether the function exists and its argument count fits is checked only when it is
            // evaluated.
            n.name = id.toLower();
            if (!take(u")")) {
                do
                    n.args.push_back(parseOr());
                while (take(u","));
                if (!take(u")"))
                    fail(QStringLiteral("missing \")\""));
            }
            return make(std::move(n));
        }
        if (id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || id.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            Node n;
            n.literal = Value::ofBool(id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
            return make(std::move(n));
        }
        Node n;
        n.kind = Node::Variable;
        n.name = id;
        return make(std::move(n));
    }

    QString s_;
    QStringList datasets_;
    qsizetype pos_ = 0;
    int nesting_ = 0;
};

void requireArgs(const Node &n, size_t min, size_t max)
{
    if (n.args.size() < min || n.args.size() > max)
        throw EvalError{QStringLiteral("wrong number of arguments to ") + n.name};
}

Value callFunction(const Node &n, EvalContext &ctx)
{
    const QString &f = n.name;
    // The node is passed on with its arguments unevaluated, since an aggregate needs them for many
    // rows and only the context knows the rows.
    if (f == QLatin1String("sum") || f == QLatin1String("count"))
        return ctx.aggregate(n);
    if (f == QLatin1String("iif")) {
        requireArgs(n, 3, 3);
        // Only the chosen branch is evaluated, so iif(b = 0, 0, a / b) does not divide by zero.
        return evaluate(*n.args[evaluate(*n.args[0], ctx).truthy() ? 1 : 2], ctx);
    }
    if (f == QLatin1String("farsi_ad")) {
        requireArgs(n, 1, 1);
        const Money m = toNumber(evaluate(*n.args[0], ctx));
        return Value::ofText(TAmounts::farsi_ad(m.toString()));
    }
    if (f == QLatin1String("shamsi")) {
        requireArgs(n, 1, 1);
        const Value v = evaluate(*n.args[0], ctx);
        if (v.kind == Value::Date)
            return Value::ofText(solar::fromGregorian(v.date.date()));
        // The first ten characters are enough for an ISO date with a time behind it, such as
        // 2024-03-20T10:00. Text that is no date comes back unchanged.
        const QDate d = QDate::fromString(v.toText().left(10), Qt::ISODate);
        return Value::ofText(d.isValid() ? solar::fromGregorian(d) : v.toText());
    }
    if (f == QLatin1String("format")) {
        requireArgs(n, 2, 2);
        return Value::ofText(evaluate(*n.args[0], ctx).toText(evaluate(*n.args[1], ctx).toText()));
    }
    if (f == QLatin1String("round")) {
        requireArgs(n, 1, 2);
        const int d = n.args.size() > 1 ? int(toNumber(evaluate(*n.args[1], ctx)).whole()) : 0;
        return Value::ofNumber(toNumber(evaluate(*n.args[0], ctx)).roundHalfAwayFromZero(qBound(0, d, 4)));
    }
    if (f == QLatin1String("abs")) {
        requireArgs(n, 1, 1);
        return Value::ofNumber(toNumber(evaluate(*n.args[0], ctx)).abs());
    }
    throw EvalError{QStringLiteral("unknown function ") + f};
}

bool usesVariable(const NodePtr &n, const QString &name)
{
    if (!n)
        return false;
    if (n->kind == Node::Variable && n->name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    return std::any_of(n->args.begin(), n->args.end(), [&](const NodePtr &a) { return usesVariable(a, name); });
}

}

Value Value::fromVariant(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Value();
    // Money is a registered type whose id is known only at run time, so it cannot be a case label
    // and is tested before the switch.
    if (v.metaType() == QMetaType::fromType<Money>())
        return ofNumber(v.value<Money>());
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        // A whole number outside Money's range is kept as text instead of failing the row.
        try {
            return ofNumber(Money::fromWhole(v.toLongLong()));
        } catch (const std::exception &) {
            return ofText(v.toString());
        }
    case QMetaType::Double: case QMetaType::Float:
        // Fixed notation with four decimals avoids exponents such as 1e+06 and the long tail of a
        // binary fraction.
        if (const auto m = Money::parse(QString::number(v.toDouble(), 'f', 4)))
            return ofNumber(*m);
        return ofText(v.toString());
    case QMetaType::Bool: return ofBool(v.toBool());
    case QMetaType::QDate: { Value d; d.kind = Date; d.date = QDateTime(v.toDate(), QTime(0, 0)); return d; }
    case QMetaType::QDateTime: { Value d; d.kind = Date; d.date = v.toDateTime(); return d; }
    default: return ofText(v.toString());
    }
}

bool Value::truthy() const
{
    switch (kind) {
    case Null: return false;
    case Bool: return boolean;
    case Number: return !number.isZero();
    // Only these exact texts are false; "0.0" or a single blank counts as true.
    case Text: return !text.isEmpty() && text != QLatin1String("0") && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    case Date: return date.isValid();
    }
    return false;
}

// The format applies to numbers and to texts that parse as numbers; other kinds ignore it. A date
// is written as a solar date and its time of day is dropped.
QString Value::toText(const QString &format) const
{
    switch (kind) {
    case Null: return QString();
    case Bool: return boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Number: return format.isEmpty() ? number.toString() : formatNumber(number, format);
    case Text:
        if (!format.isEmpty())
            if (const auto m = Money::parse(text.trimmed()))
                return formatNumber(*m, format);
        return text;
    case Date: return solar::fromGregorian(date.date());
    }
    return QString();
}

NodePtr parseExpression(const QString &text, const QStringList &datasetNames)
{
    return Parser(text, datasetNames).parseAll();
}

Value evaluate(const Node &n, EvalContext &ctx)
{
    switch (n.kind) {
    case Node::Literal: return n.literal;
    case Node::Field: return ctx.field(n.dataset, n.name);
    case Node::Variable: return ctx.variable(n.name);
    case Node::Call: return callFunction(n, ctx);
    case Node::Unary: {
        const Value a = evaluate(*n.args[0], ctx);
        if (n.name == QLatin1String("not"))
            return Value::ofBool(!a.truthy());
        return Value::ofNumber(-toNumber(a));
    }
    case Node::Binary: break;
    }
    const QString &op = n.name;
    // and and or are handled before both operands are evaluated below, so the right side is
    // skipped once the left decides: b <> 0 and a / b > 1 is false for b = 0.
    if (op == QLatin1String("and"))
        return Value::ofBool(evaluate(*n.args[0], ctx).truthy() && evaluate(*n.args[1], ctx).truthy());
    if (op == QLatin1String("or"))
        return Value::ofBool(evaluate(*n.args[0], ctx).truthy() || evaluate(*n.args[1], ctx).truthy());
    const Value a = evaluate(*n.args[0], ctx);
    const Value b = evaluate(*n.args[1], ctx);
    try {
        if (op == QLatin1String("+")) {
            // One text or date turns + into joining: "1" + 2 gives "12", not 3. The other
            // arithmetic operators convert text to a number instead.
            if (a.kind == Value::Text || b.kind == Value::Text || a.kind == Value::Date || b.kind == Value::Date)
                return Value::ofText(a.toText() + b.toText());
            return Value::ofNumber(toNumber(a) + toNumber(b));
        }
        if (op == QLatin1String("-"))
            return Value::ofNumber(toNumber(a) - toNumber(b));
        if (op == QLatin1String("*"))
            return Value::ofNumber(multiply(toNumber(a), toNumber(b)));
        if (op == QLatin1String("/"))
            return Value::ofNumber(divide(toNumber(a), toNumber(b)));
    } catch (const std::overflow_error &) {
        throw EvalError{QStringLiteral("number out of range")};
    }
    int cmp;
    // Values compare as numbers when both can be read so and at least one is not text. The number
    // 10 is therefore greater than the text "9", but two texts compare as texts, where "10" comes
    // before "9". A date against another kind also falls to the text comparison.
    if (numberLike(a) && numberLike(b) && (a.kind != Value::Text || b.kind != Value::Text)) {
        const Money x = toNumber(a), y = toNumber(b);
        cmp = x < y ? -1 : (x > y ? 1 : 0);
    } else if (a.kind == Value::Date && b.kind == Value::Date) {
        cmp = a.date < b.date ? -1 : (a.date > b.date ? 1 : 0);
    } else {
        cmp = a.toText().compare(b.toText());
    }
    if (op == QLatin1String("=")) return Value::ofBool(cmp == 0);
    if (op == QLatin1String("<>")) return Value::ofBool(cmp != 0);
    if (op == QLatin1String("<")) return Value::ofBool(cmp < 0);
    if (op == QLatin1String(">")) return Value::ofBool(cmp > 0);
    if (op == QLatin1String("<=")) return Value::ofBool(cmp <= 0);
    // The parser builds no operator beyond those handled above except >=, so that is what remains.
    return Value::ofBool(cmp >= 0);
}

// Lists an outer call before the ones inside its arguments. The pointers lead into the tree and
// are valid only while it lives.
void collectAggregates(const NodePtr &node, std::vector<const Node *> &out)
{
    if (!node)
        return;
    if (node->kind == Node::Call && (node->name == QLatin1String("sum") || node->name == QLatin1String("count")))
        out.push_back(node.get());
    for (const NodePtr &a : node->args)
        collectAggregates(a, out);
}

// A "]" or a quote outside brackets is ordinary text. Empty brackets are an error, because
// parseExpression finds nothing to read.
TextTemplate compileText(const QString &text, const QStringList &datasetNames)
{
    TextTemplate t;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // The matching "]", skipping brackets inside quoted texts.
        int depth = 0;
        qsizetype j = i;
        QChar quote;
        for (; j < text.size(); ++j) {
            const QChar d = text[j];
            // Inside a quoted text only the same kind of quote counts, so in ["]" + x] the first
            // "]" does not close the expression. Inner brackets raise depth and are left for the
            // parser.
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('"') || d == QLatin1Char('\'')) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']') && --depth == 0) {
                break;
            }
        }
        if (j >= text.size())
            throw EvalError{QStringLiteral("missing \"]\" in ") + text};
        if (!literal.isEmpty()) {
            t.segments.push_back({literal, nullptr});
            literal.clear();
        }
        NodePtr expr = parseExpression(text.mid(i + 1, j - i - 1), datasetNames);
        // The # belongs to the name, so the two spellings are separate variables and both are
        // looked for. This comes before expr is moved into its segment.
        t.usesTotalPages = t.usesTotalPages || usesVariable(expr, QStringLiteral("TotalPages#"))
                           || usesVariable(expr, QStringLiteral("TotalPages"));
        t.segments.push_back({QString(), std::move(expr)});
        i = j + 1;
    }
    if (!literal.isEmpty())
        t.segments.push_back({literal, nullptr});
    return t;
}

QString renderText(const TextTemplate &t, EvalContext &ctx, const QString &format)
{
    QString out;
    for (const auto &seg : t.segments)
        out += seg.expr ? evaluate(*seg.expr, ctx).toText(format) : seg.literal;
    return out;
}

// Each 0 after the dot is a decimal that is shown even when zero, and each # one that is shown
// only when needed. "#,##0.0#" gives 1 to 2 decimals, so 12.50 becomes 12.5 and 12.00 becomes
// 12.0. No more than four decimals are shown, and a comma groups the digits only when it stands
// before the dot.
QString formatNumber(Money value, const QString &pattern)
{
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    int minDecimals = 0, maxDecimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < pattern.size(); ++i) {
            if (pattern[i] == QLatin1Char('0'))
                minDecimals = ++maxDecimals;
            else if (pattern[i] == QLatin1Char('#'))
                ++maxDecimals;
        }
    maxDecimals = qMin(maxDecimals, 4);
    minDecimals = qMin(minDecimals, maxDecimals);
    QString text = value.toString(maxDecimals);
    if (maxDecimals > minDecimals) {
        while (text.endsWith(QLatin1Char('0')) && text.size() - text.indexOf(QLatin1Char('.')) - 1 > minDecimals)
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    const bool grouped = pattern.left(dot < 0 ? pattern.size() : dot).contains(QLatin1Char(','));
    return grouped ? amounttext::groupAmount(text) : text;
}

// Moves ASCII digits to the Persian block, so 7 becomes U+06F7; other characters, Persian digits
// among them, stay as they are.
QString toPersianDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x06F0 + (c.unicode() - '0'));
    return out;
}

}
