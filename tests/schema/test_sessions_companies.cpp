// Two workstations starting together, company schemas created, attached and freed.
#include "SchemaFixture.h"
#include "core/values/SessionName.h"
#include "core/values/Version.h"
#include "schema/CompanySchemas.h"
#include "schema/SchemaLock.h"
#include "schema/SchemaUpgrade.h"
#include "support/MessageAnswers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <thread>

namespace {

// A connection of its own, as another workstation has (opened and used on the calling thread).
QSqlDatabase openWorkstation(const QString &name, const QString &database, const QString &applicationName = {})
{
    const kdtest::Server &s = kdtest::server();
    // Qt ties a connection to the thread that opened it, so each workstation thread adds its own
    // under a separate name.
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    c.setHostName(s.host);
    c.setPort(s.port);
    c.setUserName(s.user);
    c.setDatabaseName(database);
    // The server shows application_name in pg_stat_activity, which is where a test can find this
    // session again.
    if (!applicationName.isEmpty())
        c.setConnectOptions(QStringLiteral("application_name=") + applicationName);
    // ASSERT_TRUE needs a function returning void, so a failed open is only recorded here and the
    // closed connection is still returned.
    EXPECT_TRUE(c.open()) << c.lastError().text().toStdString();
    return c;
}

void closeWorkstation(const QString &name)
{
    // The false keeps Qt from reopening the connection just to close it. The handle is a temporary
    // that is gone before removeDatabase runs, which wants no copy still in use.
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

}

TEST_F(SchemaTest, OfTwoStartingTogetherOneBuildsTheOtherFindsItCurrent)
{
    // This session holds the lock until both workstations wait on it.
    auto gate = std::make_unique<SchemaLock>(db, QStringLiteral("hesab1"));
    ASSERT_TRUE(gate->held());
    std::atomic<int> built{0}, failed{0};
    auto workstation = [&](const QString &name) {
        {
            // The inner block destroys c before closeWorkstation removes its connection by name.
            QSqlDatabase c = openWorkstation(name, database.name());
            UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(c, QStringLiteral("hesab1"));
            if (!outcome.ok)
                ++failed;
            if (outcome.ran) {
                // Only the workstation that ran the upgrade stamps the version; the other should
                // come back with ok set and ran unset.
                ++built;
                SchemaUpgrade::stampVersion(c, QStringLiteral("hesab1"));
            }
        }
        closeWorkstation(name);
    };
    std::thread a(workstation, QStringLiteral("workstationA"));
    std::thread b(workstation, QStringLiteral("workstationB"));
    // Each waiting workstation adds one ungranted advisory lock, while the gate's own lock is
    // granted and not counted, so 2 means both are blocked. Opening the gate earlier could let one
    // finish before the other began, and nothing would be contested.
    while (database.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted")).toInt() < 2)
        QThread::msleep(10);
    gate.reset();
    // Joining first makes both counts final, and a std::thread destroyed while still joinable
    // would end the process.
    a.join();
    b.join();
    EXPECT_EQ(built.load(), 1);
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(SchemaUpgrade::storedVersion(db, QStringLiteral("hesab1")), kProgramVersion);
}

TEST(SessionNames, FormatAndParse)
{
    SessionName name{QStringLiteral("hesab12"), 3, QStringLiteral("PC|7"), QStringLiteral("0a1b2c3d")};
    // The bar separates the parts, so the one inside "PC|7" is written as an underscore; kept, it
    // would give six parts instead of five.
    EXPECT_EQ(name.format(), QStringLiteral("kavordusem|hesab12|3|PC_7|0a1b2c3d"));
    const auto back = SessionName::parse(name.format());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userCode, 3);
    // The replacement is one way: parsing gives PC_7, not the original PC|7.
    EXPECT_EQ(back->workstation, QStringLiteral("PC_7"));
    // A long workstation name is shortened to fit the server's 63 bytes, never the other parts.
    name.workstation = QString(80, QChar(u'ک'));
    // The limit is in bytes: the other parts and four bars take 10 + 7 + 1 + 8 + 4 = 30, leaving
    // 33. The letter used takes two bytes in UTF-8, so at most 16 of the 80 fit.
    EXPECT_LE(name.format().toUtf8().size(), 63);
    // The instance id comes last, so simply cutting the text at 63 bytes would lose it.
    EXPECT_EQ(SessionName::parse(name.format())->instanceId, QStringLiteral("0a1b2c3d"));

    // The schema must match as a whole part: hesab120 begins with hesab12 but is another company.
    // A user code that is not a number or a different first part also disqualifies the name.
    const std::pair<const char *, bool> cases[] = {
        {"kavordusem|hesab12|3|PC|x", true}, {"kavordusem|hesab120|3|PC|x", false},
        {"psql", false}, {"kavordusem|hesab12|three|PC|x", false}, {"other|hesab12|3|PC|x", false},
    };
    for (const auto &[text, names] : cases)
        EXPECT_EQ(SessionName::namesSchema(QString::fromUtf8(text), QStringLiteral("hesab12")), names) << text;
}

TEST_F(BuiltSchemaTest, AMissingCompanySchemaIsCreatedAndBuilt)
{
    EXPECT_FALSE(CompanySchemas::exists(db, QStringLiteral("hesab4")));
    EXPECT_TRUE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab4")));
    // The test stamps nothing itself, so creating the company has to build the schema and record
    // its version as well.
    EXPECT_EQ(SchemaUpgrade::storedVersion(db, QStringLiteral("hesab4")), kProgramVersion);
    EXPECT_EQ(SchemaUpgrade::storedVersion(db, QStringLiteral("hesab1")), kProgramVersion);
    // A schema name cannot be bound as a query parameter, so text that is more than a plain name
    // has to be refused.
    EXPECT_FALSE(CompanySchemas::Create_new_Database(db, QStringLiteral("hesab4; DROP SCHEMA hesab1")));
}

TEST_F(BuiltSchemaTest, ACompanyIsAttachedFromTheProgramsBackup)
{
    buildCurrent(QStringLiteral("hesab2"));
    // This text marks the data, so the restored copy can be told from a newly built schema.
    database.exec(QStringLiteral("UPDATE hesab2.fo SET sharh = 'شرکت دوم'"));
    const QString file = baseDir.filePath(QStringLiteral("hesab2.backup"));
    ASSERT_TRUE(CompanySchemas::backupSchema(db, QStringLiteral("hesab2"), file));

    // The backup's own schema still exists: it cannot be restored under another name.
    EXPECT_FALSE(CompanySchemas::restoreSchema(db, file, QStringLiteral("hesab7"), false));
    database.exec(QStringLiteral("DROP SCHEMA hesab2 CASCADE"));
    ASSERT_TRUE(CompanySchemas::restoreSchema(db, file, QStringLiteral("hesab7"), false)) << errorLog().toStdString();
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT sharh FROM hesab7.fo")).toString(), QStringLiteral("شرکت دوم"));

    // An existing company is replaced only when asked to.
    database.exec(QStringLiteral("UPDATE hesab7.fo SET sharh = 'تغيير'"));
    EXPECT_FALSE(CompanySchemas::restoreSchema(db, file, QStringLiteral("hesab7"), false));
    // The edit made after the backup is still there, so the refused call did not touch the
    // existing company.
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT sharh FROM hesab7.fo")).toString(), QStringLiteral("تغيير"));
    ASSERT_TRUE(CompanySchemas::restoreSchema(db, file, QStringLiteral("hesab7"), true));
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT sharh FROM hesab7.fo")).toString(), QStringLiteral("شرکت دوم"));
    EXPECT_FALSE(CompanySchemas::exists(db, QStringLiteral("hesab7_replaced")));
}

TEST_F(BuiltSchemaTest, TheRegistryIsReplacedOnlyWhenTheUserConfirms)
{
    buildCurrent(QStringLiteral("hesab1"));
    const QString file = baseDir.filePath(QStringLiteral("hesab1.backup"));
    ASSERT_TRUE(CompanySchemas::backupSchema(db, QStringLiteral("hesab1"), file));
    database.exec(QStringLiteral("UPDATE hesab1.fo SET sharh = 'پس از پشتيبان'"));
    // Not yet confirmed: the outcome carries the question for the form to ask, and nothing changes.
    const ServiceOutcome asked = CompanySchemas::restoreSchema(db, file, QStringLiteral("hesab1"), true);
    // The outcome tests as false although nothing went wrong, so a caller has to look at the
    // notices to tell a question from an error.
    EXPECT_FALSE(asked);
    // This stops the test before asked.notices[0] could be read from an empty list.
    ASSERT_EQ(asked.notices.size(), 1);
    EXPECT_EQ(asked.notices[0].kind, NoticeKind::Confirmation);
    EXPECT_EQ(asked.notices[0].text, CompanySchemas::registryReplaceQuestion());
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT sharh FROM hesab1.fo")).toString(), QStringLiteral("پس از پشتيبان"));
    // The fourth argument allows replacing and the fifth is the user's confirmation; for hesab1
    // both are needed, while hesab7 above was replaced with the fourth alone.
    EXPECT_TRUE(CompanySchemas::restoreSchema(db, file, QStringLiteral("hesab1"), true, true));
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT sharh FROM hesab1.fo")).toString(), QStringLiteral("شرکت 1"));
}

TEST_F(SchemaTest, FreeDatabaseEndsOnlyTheSessionsOfThatSchema)
{
    const QString inTwo = SessionName{QStringLiteral("hesab2"), 3, QStringLiteral("ws1"), SessionName::newInstanceId()}.format();
    const QString inFive = SessionName{QStringLiteral("hesab5"), 3, QStringLiteral("ws2"), SessionName::newInstanceId()}.format();
    // The returned handle is dropped, but Qt keeps the connection registered and open under its
    // name, so the session lasts until closeWorkstation.
    openWorkstation(QStringLiteral("two"), database.name(), inTwo);
    openWorkstation(QStringLiteral("five"), database.name(), inFive);
    // The result is the number of sessions ended: one for hesab2, with the hesab5 session left
    // out.
    EXPECT_EQ(CompanySchemas::FreeDatabase(db, QStringLiteral("hesab2")), 1);
    auto sessions = [&](const QString &name) {
        return database.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = '%1'").arg(name)).toInt();
    };
    EXPECT_EQ(sessions(inTwo), 0);
    EXPECT_EQ(sessions(inFive), 1);
    closeWorkstation(QStringLiteral("two"));
    closeWorkstation(QStringLiteral("five"));
}
