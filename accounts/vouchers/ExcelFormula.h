// The formulas of the stored Excel imports: a value or a condition over the work table's columns
// "A" to "Z", typed by the user, turned into SQL the server evaluates for each row. Only a closed
// grammar is taken: column letters in use, numbers and quoted texts (both bound, never written
// into the statement), arithmetic, "||", comparisons, AND, OR, NOT, IS [NOT] NULL, [NOT] LIKE,
// [NOT] BETWEEN, CASE WHEN … THEN … [ELSE …] END, parentheses and a fixed list of functions.
// Every other word or sign is refused before a statement runs.
#pragma once

#include <QString>
#include <QVariantList>

namespace vouchers::formula {

struct Sql {
    QString text;          // the SQL, each literal a "?" bound in order; columns as x."a" … x."z"
    QVariantList binds;
    QString error;         // empty when the formula is taken
    bool ok() const { return error.isEmpty(); }
};

// `letters`: the columns the work table has (upper case letters); empty checks the grammar only.
// An empty formula gives an empty text.
Sql compile(const QString &formula, const QString &letters = {});
// An account-code position: a whole number (the code itself) or one column letter.
Sql compileCode(const QString &formula, const QString &letters = {});

}
