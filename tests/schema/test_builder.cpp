// The schema run: idempotent final-state build, older layouts, the failure policy.
// Rows go in by hand throughout: what is tested is how the tables, keys, triggers and routines
// themselves take a row as stored, with no writer of the program in between.
#include "SchemaFixture.h"
#include "core/values/Clock.h"
#include "core/values/Version.h"
#include "schema/SchemaBuilder.h"
#include "schema/SchemaUpgrade.h"
#include "support/MessageAnswers.h"

#include <QSqlQuery>

TEST(SchemaScripts, SplitsAtTopLevelSemicolons)
{
    struct Case { const char *sql; QStringList statements; };
    const Case cases[] = {
        {"SELECT 1; SELECT 2;", {"SELECT 1", "SELECT 2"}},
        {"SELECT 'a;b'; -- c;d\nSELECT 3", {"SELECT 'a;b'", "SELECT 3"}},
        {"DO $$ BEGIN PERFORM 1; END $$; SELECT 4", {"DO $$ BEGIN PERFORM 1; END $$", "SELECT 4"}},
        {"CREATE FUNCTION f() RETURNS int AS $body$ SELECT 1; $body$ LANGUAGE sql;;", {"CREATE FUNCTION f() RETURNS int AS $body$ SELECT 1; $body$ LANGUAGE sql"}},
        {"/* x; */ SELECT 5", {"SELECT 5"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SchemaBuilder::splitStatements(QString::fromUtf8(c.sql)), c.statements) << c.sql;
}

TEST(SchemaScripts, ChecksSchemaNames)
{
    const std::pair<const char *, bool> cases[] = {
        {"hesab1", true}, {"hesab20", true}, {"hesab", false}, {"Hesab1", false},
        {"hesab1; DROP TABLE fo", false}, {"hesab1a", false}, {"public", false},
    };
    for (const auto &[name, valid] : cases)
        EXPECT_EQ(SchemaBuilder::isSchemaName(QString::fromUtf8(name)), valid) << name;
}

TEST_F(BuiltSchemaTest, BuildingAgainLeavesTheCatalogueUnchanged)
{
    buildCurrent(QStringLiteral("hesab2"));
    EXPECT_EQ(SchemaUpgrade::storedVersion(db, QStringLiteral("hesab1")), kProgramVersion);
    EXPECT_EQ(SchemaUpgrade::storedVersion(db, QStringLiteral("hesab2")), kProgramVersion);
    const QString registry = dumpSchemaOnly(QStringLiteral("hesab1"));
    const QString company = dumpSchemaOnly(QStringLiteral("hesab2"));
    ASSERT_TRUE(registry.contains(QStringLiteral("CREATE TABLE hesab1.userk")));

    // The connection's own message level survives the runs: the program's connections keep the
    // notices of their working tables quiet, and a run on them once gave every later drop a notice.
    QSqlQuery level(db);
    ASSERT_TRUE(level.exec(QStringLiteral("SET client_min_messages TO error")));
    for (const char *schema : {"hesab1", "hesab2"})
        EXPECT_TRUE(SchemaBuilder::build(db, QString::fromUtf8(schema)).ok()) << errorLog().toStdString();
    ASSERT_TRUE(level.exec(QStringLiteral("SHOW client_min_messages")) && level.next());
    EXPECT_EQ(level.value(0).toString(), QStringLiteral("error"));
    ASSERT_TRUE(level.exec(QStringLiteral("RESET client_min_messages")));
    EXPECT_TRUE(dumpSchemaOnly(QStringLiteral("hesab1")) == registry);
    EXPECT_TRUE(dumpSchemaOnly(QStringLiteral("hesab2")) == company);
    EXPECT_TRUE(errorLog().isEmpty()) << errorLog().toStdString();
}

TEST_F(BuiltSchemaTest, RegistryAloneHasTheQuickActionColumns)
{
    buildCurrent(QStringLiteral("hesab2"));
    const auto registry = catalogue(QStringLiteral("hesab1"));
    const auto company = catalogue(QStringLiteral("hesab2"));
    auto has = [](const QStringList &lines, const QString &prefix) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(prefix); });
    };
    EXPECT_TRUE(has(registry, "column userk.f10_bank integer"));
    EXPECT_FALSE(has(company, "column userk.f10_bank"));
    EXPECT_TRUE(has(company, "column userk.customer integer"));
    EXPECT_TRUE(has(company, "column fo.shsabt character varying(50)"));
}

TEST_F(SchemaTest, SeedsARunnableCompany)
{
    // The first company's year is the program clock's solar year (1409 here, whatever the server's date).
    ManualClock clock(QDateTime(QDate(2030, 6, 1), QTime(9, 0)));
    Clock::install(&clock);
    buildCurrent(QStringLiteral("hesab1"));
    Clock::install(nullptr);
    struct Case { const char *sql; QVariant expected; };
    const Case cases[] = {
        {"SELECT sharh || '|' || sal || '|' || act || '|' || startdate || '|' || enddate FROM hesab1.fo WHERE code = 1",
         QStringLiteral("شرکت 1|1409|1|1409/01/01|1410/01/01")},
        {"SELECT nameuser || '|' || length(vauser) || '|' || enable || '|' || (pass IS NULL) FROM hesab1.userk", QStringLiteral("کاربر 1|1259|0|true")},
        // The first thousand flags and the company register's, nothing else.
        {"SELECT string_agg(n::text, ',' ORDER BY n) FROM hesab1.userk, generate_series(1001, 2000) n "
         "WHERE substr(vauser, n, 1) = '1'", QStringLiteral("1253,1254,1255,1256,1257,1258,1259")},
        {"SELECT count(*) FROM hesab1.g_hesab", 9},
        {"SELECT count(*) FROM hesab1.coding", 19},
        {"SELECT sharh FROM hesab1.sandogh WHERE code = 0", QStringLiteral("صندوق")},
        {"SELECT name || '|' || share FROM hesab1.setting WHERE code = 321", QStringLiteral("2|نوع جستجو در اشخاص")},
        {"SELECT count(*) FROM hesab1.setting WHERE code BETWEEN 401 AND 424", 24},
        {"SELECT count(*) FROM hesab1.memo1", 50},
        {"SELECT sharh FROM hesab1.definevent WHERE code = 450", QStringLiteral("تغییر ورژن")},
        // The identities go on after the seeded codes.
        {"INSERT INTO hesab1.userk (nameuser) VALUES ('x') RETURNING codeuser", 2},
        {"INSERT INTO hesab1.g_taf (nam_gtaf) VALUES ('x') RETURNING id_gtaf", 21},
    };
    for (const Case &c : cases)
        EXPECT_EQ(database.scalar(QString::fromUtf8(c.sql)).toString(), c.expected.toString()) << c.sql;
}

// A schema made by an older version of the scripts: tables with fewer columns, narrower types,
// no key on setting, rows in them. The run alters it in place to the fresh layout.
TEST_F(BuiltSchemaTest, OlderLayoutEndsIdenticalToAFreshOne)
{
    buildCurrent(QStringLiteral("hesab2"));
    database.exec(QStringLiteral(R"(
        CREATE SCHEMA hesab3;
        CREATE TABLE hesab3.fo (code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, sharh varchar(50),
            sal varchar(4), act varchar(1), shsabt varchar(10));
        INSERT INTO hesab3.fo (code, sharh, sal, act, shsabt) VALUES (1, 'شرکت قديم', '1399', '1', '12345');
        CREATE TABLE hesab3.setting (code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, name varchar(100), share varchar(50));
        INSERT INTO hesab3.setting (code, name, share) VALUES (54, '13991231', NULL), (321, '1', 'قديم');
        CREATE TABLE hesab3.userk (codeuser integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, nameuser varchar(25),
            semat varchar(25), pass text, vauser varchar(1000), enable smallint, customer smallint);
        INSERT INTO hesab3.userk (codeuser, nameuser, vauser, enable, customer) VALUES (7, 'مدير', '0101', 1, 200);
        CREATE TABLE hesab3.tbldetailedinfo (code integer, fcode integer, field4 varchar(50));
        INSERT INTO hesab3.tbldetailedinfo VALUES (1, 2, 'چهارم');
        CREATE TABLE hesab3.form_log_user (id_user integer NOT NULL, name_form varchar(100) NOT NULL, id_in_form integer NOT NULL);
        INSERT INTO hesab3.form_log_user VALUES (3, 'san', 10), (3, 'san', 10);
        CREATE TABLE hesab3.hazen (code integer GENERATED BY DEFAULT AS IDENTITY NOT NULL, sharh varchar(50));
        INSERT INTO hesab3.hazen (code, sharh) VALUES (0, 'کليه هزينه ها');
    )"));
    buildCurrent(QStringLiteral("hesab3"));
    EXPECT_EQ(catalogueDifference(catalogue(QStringLiteral("hesab3")), catalogue(QStringLiteral("hesab2"))), QString());

    struct Case { const char *sql; const char *expected; };
    const Case cases[] = {
        {"SELECT sharh || '|' || shsabt FROM hesab3.fo", "شرکت قديم|12345"},
        {"SELECT count(*) FROM hesab3.fo", "1"},
        {"SELECT share FROM hesab3.setting WHERE code = 321", "قديم"},
        // No user is re-enabled and no flag changes; a code a byte could not hold fits now.
        {"SELECT enable || '|' || vauser || '|' || customer FROM hesab3.userk", "1|0101|200"},
        {"SELECT count(*) FROM hesab3.userk", "1"},
        {"SELECT field4 FROM hesab3.tbldetailedinfo", "چهارم"},
        {"SELECT count(*) FROM hesab3.form_log_user", "1"},
        {"SELECT maliat || sharh FROM hesab3.hazen", "0کليه هزينه ها"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(database.scalar(QString::fromUtf8(c.sql)).toString(), QString::fromUtf8(c.expected)) << c.sql;
}

TEST_F(SchemaTest, AFailedStatementIsLoggedAndTheVersionNotStamped)
{
    // memo1 is taken by a sequence, so the statements that alter the table fail.
    database.exec(QStringLiteral("CREATE SCHEMA hesab1; CREATE SEQUENCE hesab1.memo1"));
    // The builder shows nothing: the outcome carries the text that the data module's caller shows.
    UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, QStringLiteral("hesab1"));
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.lock);
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("با خطا مواجه شد")));

    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("ALTER TABLE memo1 ADD COLUMN IF NOT EXISTS toz varchar(50)"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\"memo1\" is not a table")) || log.contains(QStringLiteral("memo1"))) << log.toStdString();
    // The other statements ran.
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT count(*) FROM hesab1.userk")).toInt(), 1);
    EXPECT_TRUE(database.scalar(QStringLiteral("SELECT to_regclass('hesab1.chekband') IS NOT NULL")).toBool());
    EXPECT_EQ(SchemaUpgrade::storedVersion(db, QStringLiteral("hesab1")), QStringLiteral("0"));
}
