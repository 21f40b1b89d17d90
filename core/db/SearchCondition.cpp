/*
 * Splits the text at slashes and turns each word into an ILIKE test, its pattern bound in the
 * order of the placeholders.
 */
#include "core/db/SearchCondition.h"

#include <QStringList>

namespace Search {

QString normalised(const QString &text)
{
    QString s = text;
    s.replace(QChar(0x064A), QChar(0x06CC));   // ي to ی
    s.replace(QChar(0x0643), QChar(0x06A9));   // ك to ک
    return s;
}

QString normalisedField(const QString &field)
{
    return QStringLiteral("translate(%1, 'يك', 'یک')").arg(field);
}

QString likeLiteral(const QString &text)
{
    QString s = text;
    // Backslashes go first, or those added for % and _ would be doubled.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    s.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return s;
}

}

SearchCondition EliminateSlash(const QString &field, const QString &text)
{
    SearchCondition c;
    QStringList parts;
    for (const QString &word : text.split(QLatin1Char('/'))) {
        // Thus "a//b" searches for a alone, and a leading slash gives no condition.
        if (word.isEmpty())
            break;
        parts << QStringLiteral(" (%1 ILIKE ?) ").arg(Search::normalisedField(field));
        // "5%" is bound as %5\%%, so only the outer signs are wildcards.
        c.values << QVariant(QLatin1Char('%') + Search::likeLiteral(Search::normalised(word)) + QLatin1Char('%'));
    }
    c.sql = parts.join(QStringLiteral(" And "));
    return c;
}
