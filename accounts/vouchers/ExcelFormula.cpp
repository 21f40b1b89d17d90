/*
 * Turns a formula typed by the user into one SQL expression and the list of values for its "?"
 * marks. compile hands text that is not blank to a Parser, which looks one token ahead and
 * descends from OR through AND, NOT, comparisons, sums and products to single values, each level
 * returning the SQL of its part. A literal joins the shared bind list when its "?" is written, so
 * operands must be parsed in the order in which they stand in the SQL. The first error ends the
 * reading, and the result then carries only the message. compileCode is a narrower entry to
 * compile for account codes.
 */
#include "accounts/vouchers/ExcelFormula.h"

#include "core/values/Amounts.h"

#include <QHash>
#include <QList>

namespace vouchers::formula {

namespace grammar {

// Keywords, function names and unknown words all arrive as Word, and the parser methods tell them
// apart. Quoted text has its own kind, so 'OR' in quotes is never taken for the operator.
enum class Tok { End, Number, Text, Word, Column, Sign };

struct Token {
    Tok kind = Tok::End;
    QString text;   // a word upper case; a column its letter
};

// Functions taken, by the name typed (upper case), and the server's name.
const QHash<QString, QString> &functions()
{
    // The mapped name is what goes into the SQL, never the typed one. Several names may share a
    // server function, as ISNULL and COALESCE do. The number and types of the arguments are left
    // to the server.
    static const QHash<QString, QString> f{
        {"ABS", "abs"},         {"ROUND", "round"},     {"FLOOR", "floor"},       {"CEIL", "ceil"},
        {"CEILING", "ceil"},    {"TRUNC", "trunc"},     {"MOD", "mod"},           {"POWER", "power"},
        {"SIGN", "sign"},       {"COALESCE", "coalesce"}, {"ISNULL", "coalesce"}, {"NULLIF", "nullif"},
        {"GREATEST", "greatest"}, {"LEAST", "least"},   {"LENGTH", "length"},     {"LEN", "length"},
        {"LOWER", "lower"},     {"UPPER", "upper"},     {"TRIM", "btrim"},        {"LTRIM", "ltrim"},
        {"RTRIM", "rtrim"},     {"SUBSTRING", "substr"}, {"SUBSTR", "substr"},    {"LEFT", "left"},
        {"RIGHT", "right"},     {"REPLACE", "replace"}, {"CONCAT", "concat"}};
    return f;
}

// Good for one formula and one run(), since the tokens are used up and binds_ only grows. Each
// grammar method starts with tok_ on the first token of its part and, unless there was an error,
// leaves it on the first token after that part.
class Parser {
public:
    Parser(const QString &formula, const QString &letters) : letters_(letters)
    {
        // The source must be in place before next(), which loads the first token; orExpr() expects
        // tok_ to be filled already.
        src_ = formula;
        next();
    }

    Sql run()
    {
        Sql out;
        out.text = orExpr();
        // A complete expression may still leave something behind: in "A 5" the column is parsed
        // and the 5 remains, so the formula is refused instead of being cut short.
        if (error_.isEmpty() && tok_.kind != Tok::End)
            fail(QStringLiteral("«%1» در فرمول به جا نیست").arg(tok_.text));
        out.binds = binds_;
        out.error = error_;
        // Half-built SQL and its binds are dropped together, so a refused formula cannot reach a
        // statement.
        if (!out.ok())
            out.text.clear(), out.binds.clear();
        return out;
    }

private:
    // Keeps the first message, as later ones only follow from it. The End token makes take()
    // return false and the loops stop, so the callers unwind without testing for an error at every
    // step.
    void fail(const QString &message)
    {
        if (error_.isEmpty())
            error_ = message;
        tok_ = Token{};   // stop reading
    }

    // Reads the next token into tok_ and moves pos_ past it. At the end of the source it gives
    // End, however often it is called.
    void next()
    {
        while (pos_ < src_.size() && src_[pos_].isSpace())
            ++pos_;
        if (pos_ >= src_.size()) {
            tok_ = Token{};
            return;
        }
        const QChar c = src_[pos_];
        const int start = pos_;
        // Accepts "12", "12.", "12.5" and ".5". isDigit() is also true for Persian digits, so the
        // text is made Latin before it is stored. "1.2.3" becomes the tokens 1.2 and .3, and the
        // second is then refused as out of place.
        if (c.isDigit() || (c == QLatin1Char('.') && pos_ + 1 < src_.size() && src_[pos_ + 1].isDigit())) {
            while (pos_ < src_.size() && src_[pos_].isDigit())
                ++pos_;
            if (pos_ < src_.size() && src_[pos_] == QLatin1Char('.')) {
                ++pos_;
                while (pos_ < src_.size() && src_[pos_].isDigit())
                    ++pos_;
            }
            tok_ = {Tok::Number, TAmounts::ChangeNumberFarsiToEnglishStore(src_.mid(start, pos_ - start))};
            return;
        }
        if (c == QLatin1Char('\'')) {
            QString text;
            ++pos_;
            for (;;) {
                if (pos_ >= src_.size()) {
                    fail(QStringLiteral("متن داخل ' در فرمول بسته نشده است"));
                    return;
                }
                if (src_[pos_] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'it''s' is read as
                    // it's. It has to be tested before the closing quote, or the text would end in
                    // the middle.
                    if (pos_ + 1 < src_.size() && src_[pos_ + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                text += src_[pos_++];
            }
            tok_ = {Tok::Text, text};
            return;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('[')) {
            // A column written as "A" or [A].
            const QChar close = c == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char(']');
            const int end = src_.indexOf(close, pos_ + 1);
            // Blanks and case inside the marks do not matter, so [ b ] is column B. Anything but
            // one letter from A to Z, or a missing closing mark, is refused.
            const QString inside = end < 0 ? QString() : src_.mid(pos_ + 1, end - pos_ - 1).trimmed().toUpper();
            if (end < 0 || inside.size() != 1 || inside[0] < QLatin1Char('A') || inside[0] > QLatin1Char('Z')) {
                fail(QStringLiteral("«%1» ستون شناخته شده ای نیست").arg(src_.mid(pos_, end < 0 ? -1 : end - pos_ + 1)));
                return;
            }
            pos_ = end + 1;
            tok_ = {Tok::Column, inside};
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            while (pos_ < src_.size() && (src_[pos_].isLetterOrNumber() || src_[pos_] == QLatin1Char('_')))
                ++pos_;
            const QString word = src_.mid(start, pos_ - start).toUpper();
            // A bare Latin letter is a column, so no keyword or function can have a one-letter
            // name. "AB" is a Word and later fails the function lookup.
            const bool latinLetter = word.size() == 1 && word[0] >= QLatin1Char('A') && word[0] <= QLatin1Char('Z');
            tok_ = {latinLetter ? Tok::Column : Tok::Word, word};
            return;
        }
        static const QStringList twoSigns{"<>", "!=", "<=", ">=", "||"};
        const QString two = src_.mid(pos_, 2);
        // Pairs are tried before single signs, or "<=" would be read as "<" followed by "=". A
        // lone "!" or "|" is in neither list and is refused.
        if (twoSigns.contains(two)) {
            pos_ += 2;
            tok_ = {Tok::Sign, two == QLatin1String("!=") ? QStringLiteral("<>") : two};
            return;
        }
        if (QStringLiteral("+-*/%=<>(),").contains(c)) {
            ++pos_;
            tok_ = {Tok::Sign, QString(c)};
            return;
        }
        fail(QStringLiteral("«%1» در فرمول شناخته نشد").arg(c));
    }

    bool isSign(const char *s) const { return tok_.kind == Tok::Sign && tok_.text == QLatin1String(s); }
    bool isWord(const char *w) const { return tok_.kind == Tok::Word && tok_.text == QLatin1String(w); }
    // Consumes the token only on a match, so a caller can try one alternative after another. One
    // call serves signs and keywords, since both are compared with their kind.
    bool take(const char *s)
    {
        if (!isSign(s) && !isWord(s))
            return false;
        next();
        return true;
    }
    void expect(const char *s)
    {
        if (!take(s))
            fail(tok_.kind == Tok::End ? QStringLiteral("فرمول کامل نیست: «%1» لازم است").arg(QLatin1String(s))
                                       : QStringLiteral("به جای «%1» در فرمول «%2» لازم است").arg(tok_.text, QLatin1String(s)));
    }

    // The lowest precedence comes first. AND and OR are written without parentheses of their own;
    // the SQL keeps the same grouping because the server also binds AND more tightly than OR.
    QString orExpr()
    {
        QString s = andExpr();
        while (error_.isEmpty() && take("OR"))
            s = s + QStringLiteral(" OR ") + andExpr();
        return s;
    }
    QString andExpr()
    {
        QString s = notExpr();
        while (error_.isEmpty() && take("AND"))
            s = s + QStringLiteral(" AND ") + notExpr();
        return s;
    }
    // Calls itself, so NOT NOT works, and covers a whole comparison: NOT A = 1 becomes NOT (x."a"
    // = CAST(? AS integer)).
    QString notExpr()
    {
        if (take("NOT"))
            return QStringLiteral("NOT ") + notExpr();
        return predicate();
    }
    QString predicate()
    {
        const QString left = sum();
        if (!error_.isEmpty())
            return {};
        static const QStringList compare{"=", "<>", "<", ">", "<=", ">="};
        // One comparison at most. In A < B < C the second "<" is left unread and is refused by
        // whoever reads on.
        if (tok_.kind == Tok::Sign && compare.contains(tok_.text)) {
            const QString op = tok_.text;
            next();
            return QStringLiteral("(%1 %2 %3)").arg(left, op, sum());
        }
        if (take("IS")) {
            const bool negated = take("NOT");
            expect("NULL");
            return QStringLiteral("(%1 IS %2NULL)").arg(left, negated ? QStringLiteral("NOT ") : QString());
        }
        // NOT after an operand is valid only before LIKE or BETWEEN; the check at the end of the
        // method refuses it elsewhere.
        const bool negated = take("NOT");
        const QString no = negated ? QStringLiteral("NOT ") : QString();
        if (take("LIKE"))
            return QStringLiteral("(%1 %2LIKE %3)").arg(left, no, sum());
        if (take("BETWEEN")) {
            // The bounds are read with sum(), which stops at AND. So in A BETWEEN 1 AND 5 AND B =
            // 2 the first AND belongs to BETWEEN and the second goes back to andExpr().
            const QString low = sum();
            expect("AND");
            return QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(left, no, low, sum());
        }
        if (negated)
            fail(QStringLiteral("پس از NOT در فرمول LIKE یا BETWEEN لازم است"));
        return left;
    }
    // Groups from the left and writes the parentheses out: A - B - C becomes ((x."a" - x."b") -
    // x."c"). "||" has the same rank as plus and minus here, whatever the server's own precedence
    // is.
    QString sum()
    {
        QString s = term();
        while (error_.isEmpty() && (isSign("+") || isSign("-") || isSign("||"))) {
            const QString op = tok_.text;
            next();
            s = QStringLiteral("(%1 %2 %3)").arg(s, op, term());
        }
        return s;
    }
    QString term()
    {
        QString s = unary();
        while (error_.isEmpty() && (isSign("*") || isSign("/") || isSign("%"))) {
            const QString op = tok_.text;
            next();
            s = QStringLiteral("(%1 %2 %3)").arg(s, op, unary());
        }
        return s;
    }
    // The parentheses and the space keep two minus signs apart: A - -B gives (x."a" - (- x."b")),
    // where "--" would start an SQL comment.
    QString unary()
    {
        if (take("-"))
            return QStringLiteral("(- %1)").arg(unary());
        if (take("+"))
            return unary();
        return primary();
    }
    // The cast gives the server a definite type for each "?". As the value itself never enters the
    // SQL, a question mark inside a quoted text cannot be counted as a placeholder.
    QString bind(const QVariant &value, const char *type)
    {
        binds_ << value;
        return QStringLiteral("CAST(? AS %1)").arg(QLatin1String(type));
    }
    QString primary()
    {
        const Token t = tok_;
        switch (t.kind) {
        case Tok::End:
            fail(QStringLiteral("فرمول کامل نیست"));
            return {};
        case Tok::Number: {
            next();
            // A whole number is an integer, as the server takes a typed one (round(A, 2), substring(C, 1, 3)).
            bool small = false;
            // What does not fit an int, such as 3000000000 or 2.5, is bound as numeric. The type
            // matters in division: 7/2 is done on integers and gives 3, while 7.0/2 gives 3.5.
            t.text.toInt(&small);
            return small ? bind(t.text.toInt(), "integer") : bind(t.text, "numeric");
        }
        case Tok::Text:
            next();
            return bind(t.text, "text");
        case Tok::Column:
            // With no letters given, any column from A to Z passes, which lets a formula be
            // checked before a workbook is chosen.
            if (!letters_.isEmpty() && !letters_.contains(t.text)) {
                fail(QStringLiteral("ستون %1 در اطلاعات اکسل نیست").arg(t.text));
                return {};
            }
            next();
            // The alias x and the quoted lower-case name have to match the query in formulaLines
            // and the columns made by loadWorkTable.
            return QStringLiteral("x.\"%1\"").arg(t.text.toLower());
        case Tok::Sign:
            if (take("(")) {
                const QString inner = orExpr();
                expect(")");
                // The brackets must be kept: without them (A = 1 OR B = 2) AND C = 3 would be
                // regrouped by the server.
                return QStringLiteral("(%1)").arg(inner);
            }
            fail(QStringLiteral("«%1» در فرمول به جا نیست").arg(t.text));
            return {};
        case Tok::Word:
            break;
        }
        if (take("NULL"))
            return QStringLiteral("NULL");
        if (take("TRUE"))
            return QStringLiteral("true");
        if (take("FALSE"))
            return QStringLiteral("false");
        if (take("CASE")) {
            QString s = QStringLiteral("CASE");
            // At least one WHEN is required. The form CASE value WHEN ... is refused here, because
            // something other than WHEN follows CASE.
            if (!isWord("WHEN"))
                fail(QStringLiteral("پس از CASE در فرمول WHEN لازم است"));
            while (error_.isEmpty() && take("WHEN")) {
                const QString when = orExpr();
                expect("THEN");
                s += QStringLiteral(" WHEN %1 THEN %2").arg(when, orExpr());
            }
            if (take("ELSE"))
                s += QStringLiteral(" ELSE ") + orExpr();
            expect("END");
            return s + QStringLiteral(" END");
        }
        // The last resort for a word, so a misplaced keyword such as THEN also ends here as
        // unknown.
        const auto f = functions().constFind(t.text);
        if (f == functions().constEnd()) {
            fail(QStringLiteral("«%1» در فرمول شناخته نشد").arg(t.text));
            return {};
        }
        next();
        expect("(");
        QStringList args;
        if (!isSign(")")) {
            args << orExpr();
            while (error_.isEmpty() && take(","))
                args << orExpr();
        }
        expect(")");
        return f.value() + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    QString src_;
    const QString letters_;
    int pos_ = 0;
    Token tok_;
    QVariantList binds_;
    QString error_;
};

}

Sql compile(const QString &formula, const QString &letters)
{
    // Blank is not an error: ok() is true with an empty text, and the caller decides what that
    // means.
    if (formula.trimmed().isEmpty())
        return {};
    return grammar::Parser(formula, letters).run();
}

Sql compileCode(const QString &formula, const QString &letters)
{
    // Digits are made Latin before the test, and the converted text is what gets compiled.
    const QString t = TAmounts::ChangeNumberFarsiToEnglishStore(formula.trimmed()).toUpper();
    bool whole = false;
    t.toInt(&whole);
    const bool letter = t.size() == 1 && t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z');
    // A blank text is refused too, unlike in compile, so a code position has to be filled. Whole
    // numbers beyond the range of int are also refused.
    if (!whole && !letter) {
        Sql refused;
        refused.error = QStringLiteral("کد حساب باید عدد یا حرف یک ستون باشد: «%1»").arg(formula.trimmed());
        return refused;
    }
    return compile(t, letters);
}

}
