/*
 * Brackets every register test. Setup grants the company flags and swaps the static after-switch
 * callback for a counter; teardown puts the callback, the session's company and changed_db back
 * before the base class cleans up. The helpers open a second connection that poses as another
 * workstation and fill in the editor for a new company.
 */
#include "CompaniesFixture.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/data.h"

#include <QSqlError>

namespace {
const QString kOther = QStringLiteral("companies_other_workstation");
}

void CompaniesTest::SetUp()
{
    CompanyTest::SetUp();
    // The seeded first user holds flags 1 to 1,000; the register's keys are granted to him here,
    // as the users form would.
    for (int flag : {1253, 1254, 1255, 1256, 1257, 1258, 1259, 1465})
        CurrentUserFlags[flag - 1] = '1';
    savedSwitch_ = Tforosh1::afterSwitch;
    Tforosh1::afterSwitch = [this] { ++switches; };
}

void CompaniesTest::TearDown()
{
    Tforosh1::afterSwitch = savedSwitch_;
    session().DbName = QStringLiteral("hesab1");
    changed_db = false;
    if (otherOpen_) {
        // Passing false fetches the handle without reopening it; removeDatabase then needs every
        // copy of the handle to be gone.
        QSqlDatabase::database(kOther, false).close();
        QSqlDatabase::removeDatabase(kOther);
    }
    CompanyTest::TearDown();
}

QSqlDatabase CompaniesTest::otherWorkstation(const QString &schema)
{
    const kdtest::Server &s = kdtest::server();
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kOther);
    c.setHostName(s.host);
    c.setPort(s.port);
    c.setUserName(s.user);
    c.setDatabaseName(db_.name());
    // The application name carries the schema, so a test can pass hesab2 to have that company
    // occupied.
    c.setConnectOptions(QStringLiteral("application_name=kavordusem|%1|2|PC_2|0a0b0c0d").arg(schema));
    EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
    otherOpen_ = true;
    return c;
}

void CompaniesTest::fillNewCompany(Tforosh1 &c, const QString &name)
{
    ASSERT_TRUE(c.newCompany());
    c.editor.sharh = name;
    c.editor.sal = QStringLiteral("1404");
    c.editor.startdate = QStringLiteral("1404/01/01");
    c.editor.enddate = QStringLiteral("1405/01/01");
}
