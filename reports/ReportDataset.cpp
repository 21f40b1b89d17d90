/*
 * Fills Dataset objects, the in-memory tables a report reads its fields from, and finds columns in
 * them by name. Rows come from a SQL statement, from an existing query model, or from the company
 * registry as a single record. In each case a row's values stand in the same order as the columns
 * list, so the index that fieldIndex returns can be used on any row.
 */
#include "reports/ReportDataset.h"
#include "core/db/Globals.h"
#include "core/db/SchemaName.h"
#include "core/values/Money.h"
#include "core/values/SolarCalendar.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace report {

// Aliases are tried before column names, so an alias that equals another column's name wins. An
// alias whose field is not among the columns is passed over and the search goes on. Returns -1
// when nothing matches.
int Dataset::fieldIndex(const QString &nameOrAlias) const
{
    for (const FieldAlias &a : aliases)
        if (a.alias.compare(nameOrAlias, Qt::CaseInsensitive) == 0) {
            // The exact spelling is preferred; the loop below accepts a difference in case.
            const int i = int(columns.indexOf(a.field));
            if (i >= 0)
                return i;
            for (int c = 0; c < columns.size(); ++c)
                if (columns[c].compare(a.field, Qt::CaseInsensitive) == 0)
                    return c;
        }
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].compare(nameOrAlias, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// When preparing or running fails, the result is empty and the driver's text goes to error if one
// was given. A query that finds no rows still returns a dataset with its columns.
std::optional<Dataset> Dataset::fromSql(const QString &name, const QString &sql, const QVariantList &params,
                                        const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    // Rows are read once from first to last, so the driver need not keep them for moving back.
    // This has to be set before the query runs.
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    Dataset d;
    d.name = name;
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c)
        d.columns << rec.fieldName(c);
    // Amounts arrive as exact text (high precision); they are held as Money, not as text, so
    // that "+" adds them and a template's sums stay exact.
    QVector<bool> exact(rec.count());
    // The choice is made by the column's declared type, not by how a value looks: a code such as
    // 0012 in a text column stays text and keeps its zeros.
    for (int c = 0; c < rec.count(); ++c)
        exact[c] = rec.field(c).metaType().id() == QMetaType::Double;
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int c = 0; c < rec.count(); ++c) {
            row[c] = q.value(c);
            if (exact[c] && row[c].metaType().id() == QMetaType::QString)
                if (const auto m = Money::parse(row[c].toString()))
                    row[c] = QVariant::fromValue(*m);
        }
        d.rows.append(std::move(row));
    }
    return d;
}

// Copies the model's rows as they are at the time of the call, with values as the model gives them
// and no conversion to Money. Each column also gets an alias equal to its own name.
Dataset BindFrxDataset(const QString &name, QSqlQueryModel &query)
{
    // A query model may load its rows in batches, and rowCount counts only those loaded so far;
    // without this loop a long result would be cut short.
    while (query.canFetchMore())
        query.fetchMore();
    Dataset d;
    d.name = name;
    const QSqlRecord fields = query.record();
    for (int c = 0; c < fields.count(); ++c) {
        d.columns << fields.fieldName(c);
        d.aliases.append({fields.fieldName(c), fields.fieldName(c)});
    }
    for (int r = 0; r < query.rowCount(); ++r) {
        const QSqlRecord record = query.record(r);
        QVector<QVariant> row(fields.count());
        for (int c = 0; c < fields.count(); ++c)
            row[c] = record.value(c);
        d.rows.append(std::move(row));
    }
    return d;
}

// Always gives exactly one row. With a closed connection, a failed query or no matching company,
// its values stay null except today's date.
Dataset companyDataset(const QSqlDatabase &db)
{
    // Column and alias as the invoice layouts and every report header read them.
    static const FieldAlias kAliases[] = {
        {"code", "کد"}, {"sharh", "نام شرکت"}, {"tel", "تلفن"}, {"addres", "آدرس"},
        {"codeeconomic", "کد اقتصادي"}, {"nameadmin", "نام مدير عامل"}, {"typeactive", "نوع فعاليت"},
        {"sharh2", "شرح"}, {"startdate", "تاريخ شروع"}, {"enddate", "تاريخ پايان"}, {"ostan", "کد استان"},
        {"shahr", "کد شهر"}, {"codep", "کد پستي"}, {"shsabt", "شماره ثبت/شماره ملي"},
        {"shenasemeli", "شناسه ملی"}, {"nameostan", "نام استان"}, {"nameshahr", "نام شهر"},
        {"today", "تاریخ امروز شمسی"},
    };
    Dataset d;
    d.name = kCompanyDataset;
    for (const FieldAlias &a : kAliases) {
        d.columns << a.field;
        d.aliases.append(a);
    }
    QVector<QVariant> row(d.columns.size());
    if (db.isOpen()) {
        QSqlQuery q(db);
        // The open company; a registry read before any company is open takes the active one.
        const bool byCode = session().DbName.startsWith(QLatin1String("hesab")) && session().DbName != kRegistrySchema;
        // Province and city names from the open company's classification lists.
        const QString lists = SchemaName::table(session().DbName, QStringLiteral("tabaghehbandi"));
        // The 17 selected values must stand in the order of the first 17 entries of kAliases,
        // since they are copied by position.
        q.prepare(QStringLiteral("SELECT code, sharh, tel, addres, codeeconomic, nameadmin, typeactive, sharh2, "
                                 "startdate, enddate, ostan, shahr, codep, shsabt, shenasemeli, "
                                 "(SELECT t.sharh FROM %2 t WHERE t.code = fo.ostan AND lower(t.va) = '9' LIMIT 1), "
                                 "(SELECT t.sharh FROM %2 t WHERE t.code = fo.shahr AND lower(t.va) = 's' LIMIT 1) "
                                 "FROM hesab1.fo WHERE %1 ORDER BY code LIMIT 1")
                      .arg(byCode ? QStringLiteral("code = ?") : QStringLiteral("act = '1'"),
                           lists.isEmpty() ? QStringLiteral("hesab1.tabaghehbandi") : lists));
        // The placeholder exists only in the by-code form. The number follows the five letters of
        // the prefix: hesab12 binds 12.
        if (byCode)
            q.addBindValue(session().DbName.mid(5).toInt());
        if (q.exec() && q.next())
            for (int c = 0; c < 17; ++c)
                row[c] = q.value(c);
    }
    // Index 17 is the last alias, today, which is computed here and not read from the database.
    row[17] = solar::today();
    d.rows.append(row);
    return d;
}

}
