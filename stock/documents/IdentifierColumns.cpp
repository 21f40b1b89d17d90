/*
 * Turns the rows of shenasekala_define and their settings into Definition values, then derives
 * column names, grid titles and SQL column declarations from them. load() comes first;
 * storedOnly() narrows its result to columns that exist, and declarations() writes the text for
 * creating a work table.
 */
#include "stock/documents/IdentifierColumns.h"

#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/TableColumns.h"

#include <QSqlQuery>

namespace identifier_columns {

namespace {

QString settingOf(int id, const char *name)
{
    QString value;
    TSettings::LoadSettingShenaseKala(id, QString::fromLatin1(name), value);
    return value.trimmed();
}

// The fallback serves empty or non-numeric text only; a stored "0" is a valid number and is
// returned as 0.
int numberOf(int id, const char *name, int otherwise)
{
    bool ok = false;
    const int v = settingOf(id, name).toInt(&ok);
    return ok ? v : otherwise;
}

}

// Id 3 gives dateexpire3_sh_ for a date and string3_sh_ for a text.
QString Definition::stored() const
{
    return (date ? QStringLiteral("dateexpire%1_sh_") : QStringLiteral("string%1_sh_")).arg(id);
}

QString Definition::work() const
{
    return date ? stored() + (gregorian ? QStringLiteral("miladi") : QStringLiteral("shamsi")) : stored();
}

// The identifier dialog cuts the last four characters off this name to get back to work(), so the
// suffix and that cut must change together.
QString Definition::shown() const { return work() + QStringLiteral("show"); }

QString Definition::title() const
{
    return date ? name + (gregorian ? QStringLiteral("(میلادی)") : QStringLiteral("(شمسی)")) : name;
}

// Names the calendar opposite to the one in title().
QString Definition::shownTitle() const { return name + (gregorian ? QStringLiteral("(شمسی)") : QStringLiteral("(میلادی)")); }

// A failed query returns an empty list, just as a table without definitions does. Settings are
// looked up in a second pass, after all rows have been read.
QList<Definition> load(QSqlDatabase db)
{
    QList<Definition> out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT id, name, trim(typeshenase) FROM shenasekala_define ORDER BY id")))
        return out;
    while (q.next()) {
        Definition d;
        d.id = q.value(0).toInt();
        d.name = q.value(1).toString().trimmed();
        const QString kind = q.value(2).toString();
        // The comparison is case-sensitive, and a definition of another kind is dropped.
        if (kind != QLatin1String("DateExpire") && kind != QLatin1String("String"))
            continue;
        d.date = kind == QLatin1String("DateExpire");
        out << d;
    }
    for (Definition &d : out) {
        d.gregorian = numberOf(d.id, "formatDateExpire", 0) != 0;
        d.exchange = settingOf(d.id, "allowShowDateExchangeDateExpire") == QLatin1String("1");
        // Permitted unless set to "0", so a blank setting allows it; the switches tested against
        // "1" are off when blank.
        d.expiredMayLeave = settingOf(d.id, "allowHavaleEntghaliExitDateExpire") != QLatin1String("0");
        d.minLength = numberOf(d.id, "MinLength_String", 0);
        d.maxLength = numberOf(d.id, "MaxLength_String", 500);
        d.digitsOnly = settingOf(d.id, "Just_number_String") == QLatin1String("1");
        d.unique = settingOf(d.id, "is_uniqe_String") == QLatin1String("1");
    }
    return out;
}

QList<Definition> storedOnly(QSqlDatabase db, const QList<Definition> &all)
{
    QList<Definition> out;
    for (const Definition &d : all)
        if (TableColumns::hasColumn(db, d.stored(), QStringLiteral("kardex_an_shenasekala"), false))
            out << d;
    return out;
}

// datesNullable affects only the date's work column; its other-calendar column is always NOT NULL.
// The result has no leading or trailing comma and is empty for no definitions, so the caller
// supplies the separator.
QString declarations(const QList<Definition> &defs, bool datesNullable, bool shownToo)
{
    QStringList out;
    const QString date = datesNullable ? QStringLiteral("%1 varchar(10)") : QStringLiteral("%1 varchar(10) NOT NULL DEFAULT ''");
    for (const Definition &d : defs) {
        if (d.date) {
            out << date.arg(d.work());
            if (shownToo && d.exchange)
                out << QStringLiteral("%1 varchar(10) NOT NULL DEFAULT ''").arg(d.shown());
        } else {
            out << QStringLiteral("%1 varchar(500) NOT NULL DEFAULT ''").arg(d.work());
        }
    }
    return out.join(QStringLiteral(", "));
}

}
