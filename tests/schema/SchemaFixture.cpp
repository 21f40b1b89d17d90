/*
 * Prepares a base folder and a main connection for each schema test, and turns a built schema into
 * text that can be compared. A test builds through the program's own upgrade path, then takes
 * either sorted catalogue lines or a pg_dump of the result. Both work on the connection opened in
 * SetUp, and the log text explains a build that failed.
 */
#include "SchemaFixture.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/TextLog.h"
#include "schema/CompanySchemas.h"
#include "schema/Registration.h"
#include "schema/SchemaUpgrade.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>

// A failed ASSERT here keeps the test body from running. The base folder is set before the
// connection opens.
void SchemaTest::SetUp()
{
    ASSERT_TRUE(baseDir.isValid());
    BaseDir = baseDir.path() + QLatin1Char('/');
    // The data module reaches the builder through the hooks the start-up registers.
    registerSchema();
    db = database.connect(kMainConnection);
}

void SchemaTest::TearDown()
{
    // BaseDir is global and outlives the fixture, while the temporary folder is deleted with it.
    BaseDir.clear();
}

// A failed ASSERT leaves only this method; the calling test goes on unless it checks for the
// failure itself.
void SchemaTest::buildCurrent(const QString &schema)
{
    UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, schema);
    ASSERT_TRUE(outcome.ok) << errorLog().toStdString();
    // The version is stamped only after an upgrade that ran and succeeded, so a schema already
    // current keeps its stamp.
    if (outcome.ran) {
        ASSERT_TRUE(SchemaUpgrade::stampVersion(db, schema));
    }
}

// In SQL, joining a null makes the whole text null, so optional parts such as a length go through
// coalesce; otherwise a text column would lose its line. Routine bodies enter as an md5, which
// shows that they differ but not where.
QStringList SchemaTest::catalogue(const QString &schema) const
{
    QSqlQuery q(db);
    // One positional value and CAST(): the driver would read "::name" as a placeholder.
    q.prepare(QStringLiteral(R"(
        WITH s (name) AS (VALUES (CAST(? AS text)))
        SELECT 'column ' || table_name || '.' || column_name || ' ' || data_type
               || coalesce('(' || character_maximum_length || ')', '')
               || coalesce('(' || numeric_precision || ',' || numeric_scale || ')', '')
               || ' null=' || is_nullable || ' default=' || coalesce(column_default, '-')
               || ' identity=' || is_identity || coalesce(' ' || identity_start, '')
        FROM information_schema.columns, s WHERE table_schema = s.name
        UNION ALL
        SELECT 'index ' || indexname || ' ' || indexdef FROM pg_indexes, s WHERE schemaname = s.name
        UNION ALL
        SELECT 'constraint ' || CAST(CAST(c.conrelid AS regclass) AS text) || ' ' || conname || ' '
               || pg_get_constraintdef(c.oid)
        FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace, s WHERE n.nspname = s.name
        UNION ALL
        SELECT 'routine ' || p.proname || '(' || pg_get_function_arguments(p.oid) || ') ' || md5(p.prosrc)
        FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace, s WHERE n.nspname = s.name
        UNION ALL
        SELECT 'relation ' || c.relname || ' ' || CAST(c.relkind AS text)
        FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, s WHERE n.nspname = s.name
    )"));
    q.addBindValue(schema);
    EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList lines;
    // Removing the schema's prefix lets two schemas compare equal: hesab1.event becomes event.
    // Names inside a hashed routine body are not reached.
    while (q.next())
        lines << q.value(0).toString().replace(schema + QLatin1Char('.'), QString());
    // UNION ALL promises no order, so the sort is what makes two readings comparable.
    lines.sort();
    return lines;
}

QString SchemaTest::dumpSchemaOnly(const QString &schema) const
{
    // The member is const in this method; the copy is a changeable handle to the same connection.
    QSqlDatabase main = db;
    QProcess p;
    // The arguments go as a list without a shell, so names need no quoting. No password is passed.
    p.start(CompanySchemas::clientTool(main, QStringLiteral("pg_dump")),
            {QStringLiteral("--schema-only"), QStringLiteral("--schema=") + schema,
             QStringLiteral("-h"), db.hostName(), QStringLiteral("-p"), QString::number(db.port()),
             QStringLiteral("-U"), db.userName(), db.databaseName()});
    // Waits up to two minutes, and also fails if the tool could not start. The exit code means
    // something only after this.
    EXPECT_TRUE(p.waitForFinished(120000)) << "pg_dump did not end";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // pg_dump marks its output with a random \\restrict key each time; the rest is compared.
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    lines.removeIf([](const QString &l) { return l.startsWith(QStringLiteral("\\restrict")) || l.startsWith(QStringLiteral("\\unrestrict")); });
    return lines.join(QLatin1Char('\n'));
}

QString SchemaTest::errorLog() const
{
    QFile f(textLogPath());
    // A log that cannot be opened reads as empty, just like one without entries.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Lines are compared by presence, not by count or position. A column whose type changed appears
// twice, with its old line under "-" and its new one under "+".
QString SchemaTest::catalogueDifference(const QStringList &first, const QStringList &second)
{
    QStringList out;
    for (const QString &line : first)
        if (!second.contains(line))
            out << QStringLiteral("- ") + line;
    for (const QString &line : second)
        if (!first.contains(line))
            out << QStringLiteral("+ ") + line;
    return out.join(QLatin1Char('\n'));
}
