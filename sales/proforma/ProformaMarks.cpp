/*
 * Reduces a conversion's code list to distinct positive integers, renders them as array text and
 * stamps the invoice number on the matching rows with one conditional UPDATE. The affected-row
 * count alone tells a complete marking from a partial one, so the caller must hold the transaction
 * open until it has the outcome.
 */
#include "sales/proforma/ProformaMarks.h"
#include "core/db/SqlRun.h"

#include <QSqlQuery>

namespace ProformaMarks {

const QString kTaken =
    QStringLiteral("پيش فاکتور اين فاکتور در اين فاصله توسط کاربر ديگري به فاکتور تبديل شده است؛ فاکتور ذخيره نشد.");

QList<int> codes(const QString &codelist)
{
    QList<int> out;
    for (const QString &part : QString(codelist).remove(QLatin1Char('(')).remove(QLatin1Char(')')).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const int code = part.trimmed().toInt(); code > 0 && !out.contains(code))
            out << code;
    return out;
}

QString arrayText(const QList<int> &codes)
{
    QStringList parts;
    for (int c : codes)
        parts << QString::number(c);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

Outcome markConverted(QSqlDatabase db, const QList<int> &list, int person, int va, qint64 number, QString *error)
{
    if (list.isEmpty())
        return Outcome::Marked;
    QSqlQuery w(db);
    if (!SqlRun::exec(w,
                      QStringLiteral("UPDATE l_pishf SET factid = ? WHERE codlp = ANY (?::integer[]) AND codnlp = ? AND va = ? "
                                     "AND COALESCE(factid, 0) = 0"),
                      {number, arrayText(list), person, va}, error))
        return Outcome::Failed;
    // Needs distinct codes: with 5, 6 and 7 listed and 6 already converted, 2 < 3 gives Taken.
    return w.numRowsAffected() < list.size() ? Outcome::Taken : Outcome::Marked;
}

}
