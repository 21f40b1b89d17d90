// A search condition built from a user's text with bound values, never the text itself in SQL.
// Several words are written with "/" between them ("علي/تهران"): every word must appear. Arabic
// and Persian yeh and kaf count as one letter, on the query side only (stored texts stay as they are).
#pragma once

#include <QString>
#include <QVariantList>

struct SearchCondition {
    QString sql;            // " (field ILIKE ?)  And  (field ILIKE ?) ", empty for no condition
    QVariantList values;    // the bound patterns, in order
    bool isEmpty() const { return sql.isEmpty(); }
};

namespace Search {

// Yeh and kaf in their Persian forms, as the query side compares them.
QString normalised(const QString &text);
// `field` is program text (a column or an expression), never user input.
QString normalisedField(const QString &field);
// A text that matches itself only inside a LIKE pattern ("%", "_" and "\" escaped).
QString likeLiteral(const QString &text);

}

// TFmain.EliminateSlash: one condition per "/"-separated word, up to the first empty word, joined
// by " And "; an empty text gives no condition.
SearchCondition EliminateSlash(const QString &field, const QString &text);
