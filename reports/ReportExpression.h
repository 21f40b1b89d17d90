// The small expression language of report texts: "[expr]" segments with fields, arithmetic,
// comparisons, iif, sums and counts by band, amount in words and solar dates. No script engine.
#pragma once

#include "core/values/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

// A value met while evaluating. Numbers are exact (four decimals, like amounts).
struct Value {
    enum Kind { Null, Number, Text, Bool, Date };
    Kind kind = Null;
    Money number;
    QString text;
    bool boolean = false;
    QDateTime date;

    static Value ofNumber(Money m) { Value v; v.kind = Number; v.number = m; return v; }
    static Value ofText(const QString &s) { Value v; v.kind = Text; v.text = s; return v; }
    static Value ofBool(bool b) { Value v; v.kind = Bool; v.boolean = b; return v; }
    static Value fromVariant(const QVariant &v);

    bool truthy() const;
    // The value as printed: numbers by the pattern ("#,##0.00"; empty: shortest), dates solar.
    QString toText(const QString &format = QString()) const;
};

struct EvalError {
    QString message;
    bool tooDeep = false;    // nesting past kMaxExpressionDepth: the text cannot be used at all
};

// Brackets, calls and operators nested deeper than this are refused: the parser and the
// evaluator recurse once per level, and a few thousand levels would overflow the stack.
inline constexpr int kMaxExpressionDepth = 100;

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node {
    enum Kind { Literal, Field, Variable, Unary, Binary, Call };
    Kind kind = Literal;
    Value literal;
    QString dataset;     // Field
    QString name;        // Field (field name), Variable, Call (lower case), Unary/Binary operator
    std::vector<NodePtr> args;
    int depth = 1;       // levels of this tree, this node included
};

// What an expression reads from the report being laid out.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    virtual Value field(const QString &dataset, const QString &field) = 0;
    // Page#, TotalPages#, Line#, DATE, TIME; unknown names raise EvalError.
    virtual Value variable(const QString &name) = 0;
    // sum(...) and count(...) nodes: the running value of that aggregate.
    virtual Value aggregate(const Node &call) = 0;
};

// Raises EvalError for a malformed expression. datasetNames lets names with blanks parse:
// "[مشخصات شرکت."نام شرکت"]" is the field "نام شرکت" of the dataset "مشخصات شرکت".
NodePtr parseExpression(const QString &text, const QStringList &datasetNames);
Value evaluate(const Node &node, EvalContext &ctx);
// Every sum/count call in the tree.
void collectAggregates(const NodePtr &node, std::vector<const Node *> &out);

// A text with [expr] segments, compiled once.
struct TextTemplate {
    struct Segment {
        QString literal;
        NodePtr expr;    // null for a literal segment
    };
    std::vector<Segment> segments;
    bool usesTotalPages = false;
    bool isConstant() const { return segments.size() <= 1 && (segments.empty() || !segments[0].expr); }
};

TextTemplate compileText(const QString &text, const QStringList &datasetNames);
QString renderText(const TextTemplate &t, EvalContext &ctx, const QString &format);

// Number text by a pattern: "," groups, decimals by the "0" and "#" after ".".
QString formatNumber(Money value, const QString &pattern);
QString toPersianDigits(const QString &text);

}
