/*
 * Derives an invoice line's display values from its stored columns. calcFields() takes one line as
 * a map and returns a new map of texts, running small lookups for the unit and warehouse names.
 * LineFiguresModel works inside a grid and replaces just the mab_total cell. Both take the final
 * amount from mabTotal(), so a change to the formula reaches both.
 */
#include "sales/additions/LineFigures.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "sales/additions/AdditionRules.h"

#include <QSqlRecord>

namespace LineFigures {

Money mabTotal(Money garanti, Money khales, Money tax, Money levy) { return garanti + khales + tax + levy; }

// The product is rounded before meg is taken off, and the sign is dropped: 2.5 × 12 − 4 gives 26,
// and 1 × 12 − 20 gives 8. If mulDiv() yields no value the product counts as 0, which leaves
// |meg|.
Money megkol(const QString &tedad, const QString &joz, const QString &meg)
{
    const Money t = Money::parse(tedad.trimmed()).value_or(Money());
    const Money j = Money::parse(joz.trimmed()).value_or(Money());
    const Money m = Money::parse(meg.trimmed()).value_or(Money());
    return (t.mulDiv(j, Money::fromWhole(1), Money::Rounding::HalfEven, 4).value_or(Money()) - m).abs();
}

QVariantMap calcFields(QSqlDatabase db, const QVariantMap &line, int softwareType, int callerCode)
{
    const auto amount = [&line](const char *c) { return SqlValues::moneyOrZero(line.value(QString::fromLatin1(c))); };
    const auto grouped = [](Money m) { return TAmounts::vel1(m.toString()); };
    QVariantMap out;
    out[QStringLiteral("Gey_TEXT")] = grouped(amount("gey"));
    out[QStringLiteral("MABKol_TEXT")] = grouped(amount("mabkol"));
    out[QStringLiteral("Khales_TEXT")] = grouped(amount("khales"));
    out[QStringLiteral("Garanti_TEXT")] = grouped(amount("garanti"));
    out[QStringLiteral("Customer_TEXT")] = grouped(amount("customer"));
    out[QStringLiteral("MABarz_TEXT")] = grouped(amount("mabarz"));
    out[QStringLiteral("mab_total")] = mabTotal(amount("garanti"), amount("khales"), amount("maliatcost"), amount("maliatcosta")).toString();
    const bool goods = line.value(QStringLiteral("iskala")).toInt() == 1;
    const int code = line.value(QStringLiteral("kalacode")).toInt();
    // Lines that are not goods get names only for caller codes 5 and 6. When the test fails the
    // name keys are absent from the map rather than empty, so readers must allow for a missing
    // entry.
    if (code > 0 && (goods || callerCode == 5 || callerCode == 6)) {
        out[QStringLiteral("V1TEXT")] = SqlRun::scalar(db, QStringLiteral("SELECT v.name FROM kala k JOIN vahed v ON v.code = k.v1 WHERE k.code = ?"), {code}).toString();
        out[QStringLiteral("V2TEXT")] = SqlRun::scalar(db, QStringLiteral("SELECT v.name FROM kala k JOIN vahed v ON v.code = k.v2 WHERE k.code = ?"), {code}).toString();
        const int warehouse = line.value(QStringLiteral("anbarcode")).toInt();
        if (warehouse > 0)
            out[QStringLiteral("AnbarName")] = SqlRun::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {warehouse}).toString();
    }
    // The parts per whole compare as text with "0", as the two-unit trades store them.
    const QString joz = line.value(QStringLiteral("joz")).toString();
    // Compared as text, an empty joz and "0" fail while "12" passes; on failure megkol is left out
    // of the map.
    if ((softwareType == 1 || softwareType == 2) && goods && joz > QLatin1String("0"))
        out[QStringLiteral("megkol")] = megkol(line.value(QStringLiteral("tedad")).toString(), joz,
                                               line.value(QStringLiteral("meg")).toString()).toString();
    return out;
}

}

QVariant LineFiguresModel::data(const QModelIndex &item, int role) const
{
    // Other roles and columns go straight to the base class. EditRole is handled too, so code that
    // reads the value gets the same total as the display.
    if (!item.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)
        || record().fieldName(item.column()) != QLatin1String("mab_total"))
        return QSqlQueryModel::data(item, role);
    // The stored columns read straight (record(row) would come back here).
    const QSqlRecord fields = record();
    const auto amount = [&](const char *name) {
        // A query that lacks one of the four columns still gives a total, with that part as 0.
        const int col = fields.indexOf(QLatin1String(name));
        return col < 0 ? Money() : SqlValues::moneyOrZero(QSqlQueryModel::data(index(item.row(), col), Qt::DisplayRole));
    };
    return LineFigures::mabTotal(amount("garanti"), amount("khales"), amount("maliatcost"), amount("maliatcosta")).toString();
}
