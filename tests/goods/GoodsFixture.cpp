#include "GoodsFixture.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kdtest {

void GoodsTest::SetUp()
{
    CompanyTest::SetUp();
    if (HasFatalFailure())
        return;
    session().SoftwareType = 0;
    session().FiscalYearReadOnly = false;
    sql("DELETE FROM vahed");
    sql("INSERT INTO vahed (code, name, type) VALUES (1, 'عدد', 1), (2, 'کیلو', 0), (3, 'بسته', 1)");
    sql("SELECT setval(pg_get_serial_sequence('vahed', 'code'), 3)");
    sql("DELETE FROM gkala");
    sql("INSERT INTO gkala (code, name, g_kala) VALUES (0, 'كليه كالاها', NULL), (1, 'خوراکی', 0), (2, 'نوشیدنی', 0)");
    sql("DELETE FROM anbar");
    sql("INSERT INTO anbar (code, name) VALUES (1, 'انبار مرکزی'), (2, 'انبار دوم')");
    sql("DELETE FROM kala");
    for (int flag : {5, 6, 7, 8, 78, 79, 80, 81, 82, 83, 84, 85, 157, 520, 562, 563, 564, 565, 566})
        allow(flag, true);
    for (int flag : {1260, 1299, 1370, 1371, 1372, 1442})
        allow(flag, false);
    if (Fmain)
        Fmain->date_aval = QStringLiteral("1403/01/01");
}

void GoodsTest::TearDown()
{
    CompanyTest::TearDown();
}

void GoodsTest::sql(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(mainConnection());
    if (values.isEmpty()) {
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return;
    }
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << statement.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant GoodsTest::value(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(mainConnection());
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

QList<QVariantList> GoodsTest::rowsOf(const QString &statement, const QVariantList &values)
{
    QList<QVariantList> out;
    QSqlQuery q(mainConnection());
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return out;
    }
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        out << row;
    }
    return out;
}

void GoodsTest::goods(const GoodsSpec &s)
{
    sql("INSERT INTO kala (code, name, ekh, gcod, v1, v2, v3, active, ismotor, mogod, mogod_f) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)",
        {s.code, s.name, s.ekh, s.gcod, s.v1, s.v2, s.v3, s.active, s.ismotor});
}

void GoodsTest::setting(int code, const QString &value)
{
    sql("INSERT INTO setting (code, name) VALUES (?, ?) ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name",
        {code, value});
    TFmain::resetSettingsCache();
}

void GoodsTest::allow(int n, bool on)
{
    if (CurrentUserFlags.size() < Permissions::kFlagCount)
        CurrentUserFlags = CurrentUserFlags.leftJustified(Permissions::kFlagCount, '0');
    CurrentUserFlags[n - 1] = (on != Permissions::inverted(n)) ? '1' : '0';
}

}
