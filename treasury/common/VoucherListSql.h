// What the receipt and payment voucher lists build their statements from: the restriction kinds,
// the statement, its conditions with their bound values, the search patterns, and the table of
// refusals of editing a voucher made by another document.
#pragma once

#include "core/db/SearchCondition.h"
#include "core/values/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace voucherlist {

enum class Restriction { Date = 0, Amount, Number, SecondNumber };

struct Statement {
    QString sql;
    QVariantList values;
};

// The conditions of a list, each with its bound values, joined by AND.
struct Conditions {
    QStringList where{};
    QVariantList values{};
    void add(const QString &condition, const QVariantList &bound = {})
    {
        where << condition;
        values << bound;
    }
    QString joined() const { return where.join(QStringLiteral(" AND ")); }
};

// "%text%" with "%", "_" and "\" as letters, for LIKE ... ESCAPE '\'.
QString containing(const QString &text);
// An amount typed with "," grouping; nullopt when it does not read.
std::optional<Money> amountOf(const QString &text);

// A voucher made by another document (its source letter) and the message kind (0 warning, 1 error,
// 2 information) and text its edit is refused with.
struct EditRefusal {
    const char *letter;
    int kind;
    QString text;
};
// The refusal for that source letter; empty when it may be edited.
QString refusalFor(const QList<EditRefusal> &refusals, const QString &va, int *kind);

}

namespace voucherlist {

inline QString containing(const QString &text) { return QLatin1Char('%') + Search::likeLiteral(text) + QLatin1Char('%'); }

inline std::optional<Money> amountOf(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return Money::parse(t.trimmed());
}

inline QString refusalFor(const QList<EditRefusal> &refusals, const QString &va, int *kind)
{
    const QString letter = va.trimmed();
    for (const auto &r : refusals)
        if (letter == QString::fromUtf8(r.letter)) {
            if (kind)
                *kind = r.kind;
            return r.text;
        }
    return {};
}

}
