#include "reports/ReportDataset.h"
#include "core/db/Globals.h"
#include "core/values/Money.h"
#include "core/values/SolarCalendar.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace report {

int Dataset::fieldIndex(const QString &nameOrAlias) const
{
    for (const FieldAlias &a : aliases)
        if (a.alias.compare(nameOrAlias, Qt::CaseInsensitive) == 0) {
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

std::optional<Dataset> Dataset::fromSql(const QString &name, const QString &sql, const QVariantList &params,
                                        const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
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

Dataset companyDataset(const QSqlDatabase &db)
{
    // Column and alias as the invoice layouts and every report header read them.
    static const FieldAlias kAliases[] = {
        {"code", "کد"}, {"sharh", "نام شرکت"}, {"tel", "تلفن"}, {"addres", "آدرس"},
        {"codeeconomic", "کد اقتصادي"}, {"nameadmin", "نام مدير عامل"}, {"typeactive", "نوع فعاليت"},
        {"sharh2", "شرح"}, {"startdate", "تاريخ شروع"}, {"enddate", "تاريخ پايان"}, {"ostan", "کد استان"},
        {"shahr", "کد شهر"}, {"codep", "کد پستي"}, {"shsabt", "شماره ثبت/شماره ملي"},
        {"shenasemeli", "شناسه ملی"}, {"today", "تاریخ امروز شمسی"},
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
        const bool byCode = DbName.startsWith(QLatin1String("hesab")) && DbName != kRegistrySchema;
        q.prepare(QStringLiteral("SELECT code, sharh, tel, addres, codeeconomic, nameadmin, typeactive, sharh2, "
                                 "startdate, enddate, ostan, shahr, codep, shsabt, shenasemeli FROM hesab1.fo "
                                 "WHERE %1 ORDER BY code LIMIT 1")
                      .arg(byCode ? QStringLiteral("code = ?") : QStringLiteral("act = '1'")));
        if (byCode)
            q.addBindValue(DbName.mid(5).toInt());
        if (q.exec() && q.next())
            for (int c = 0; c < 15; ++c)
                row[c] = q.value(c);
    }
    row[15] = solar::today();
    d.rows.append(row);
    return d;
}

}
