/*
 * Gives each chart test the same starting point on top of the company fixture: accounts, voucher
 * rows and their related tables are emptied, a fixed set of permission flags is granted and one
 * setting gets a known value. The helpers bind their values by position and run on the main
 * connection. A statement that fails marks the test failed with its text and the database's error.
 */
#include "ChartFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "support/SettingsAndFlags.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

namespace kdtest {

void ChartTest::SetUp()
{
    CompanyTest::SetUp();
    if (HasFatalFailure())
        return;
    session().FiscalYearReadOnly = false;
    for (const char *t : {"kol", "mo", "definearz", "markazhazine", "taf2", "taf", "rtion_gtaf_moe", "moe", "ko", "gsh",
                          "sandogh", "coding_bazagani"})
        sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    for (int flag : {823, 824, 825, 826, 1442})
        allow(flag, true);
    setting(333, QStringLiteral("0"));
}

void ChartTest::TearDown()
{
    // The cache is dropped so that a setting written by one test is not read by the next.
    TSettings::resetSettingsCache();
    CompanyTest::TearDown();
}

void ChartTest::sql(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(mainConnection());
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // The assertion leaves only this function, so a caller carries on after a failed statement.
    ASSERT_TRUE(q.exec()) << statement.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant ChartTest::value(const QString &statement, const QVariantList &values)
{
    QSqlQuery q(mainConnection());
    // High precision fetches numerics as text, so that large amounts are not rounded through a
    // double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(statement);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    // No row gives an invalid variant, which reads as 0 or as an empty string.
    return q.next() ? q.value(0) : QVariant();
}

void ChartTest::allow(int n, bool on) { setFlag(n, on); }

void ChartTest::setting(int code, const QString &v) { setSetting(code, v); }

int ChartTest::events(int code)
{
    return value(QStringLiteral("SELECT count(*) FROM event WHERE eventcode = ?"), {code}).toInt();
}

void ChartTest::grab(QWidget &w, const char *name)
{
    w.grab().save(QStringLiteral(KD_ARTIFACTS "/%1.png").arg(QString::fromLatin1(name)));
}

}
