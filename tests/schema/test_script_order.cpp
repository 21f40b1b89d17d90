// The order of the schema scripts: every script the build compiles in runs, in one order by
// number, and a script that would be skipped stops the build before any statement.
#include "SchemaFixture.h"
#include "schema/SchemaBuilder.h"
#include "schema/SchemaUpgrade.h"
#include "support/MessageAnswers.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>

namespace {

// Reads the first three characters of the file name, so ":/schema/company/055_stray.sql" gives 55.
// A name without three leading digits gives 0, the same as "000_helpers.sql", because toInt()
// returns 0 on failure.
int numberOf(const QString &path) { return QFileInfo(path).fileName().left(3).toInt(); }

// One more script under :/schema, registered at run time as if the build had compiled it in.
class ExtraScript {
public:
    // Writes the script and a .qrc naming it into the temporary folder, has Qt's rcc turn them
    // into a binary resource and registers that. With prefix "/" and no alias, the resource path
    // is the file's own relative path: "company/055_stray.sql" becomes
    // ":/schema/company/055_stray.sql".
    ExtraScript(const QString &relative, const QByteArray &sql)
    {
        const QString file = QStringLiteral("schema/") + relative;
        // QFile creates no folders, so the script's folder has to exist before the open.
        QDir(dir_.path()).mkpath(QFileInfo(file).path());
        QFile script(dir_.filePath(file));
        script.open(QIODevice::WriteOnly);
        script.write(sql);
        // Closing flushes the text to disk; rcc is another process and reads the file from there.
        script.close();
        QFile qrc(dir_.filePath(QStringLiteral("extra.qrc")));
        qrc.open(QIODevice::WriteOnly);
        qrc.write(QStringLiteral("<RCC><qresource prefix=\"/\"><file>%1</file></qresource></RCC>").arg(file).toUtf8());
        qrc.close();
        rcc_ = dir_.filePath(QStringLiteral("extra.rcc"));
        QProcess p;
        p.setWorkingDirectory(dir_.path());
        p.start(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/rcc"),
                {QStringLiteral("--binary"), QStringLiteral("-o"), rcc_, qrc.fileName()});
        // The order of the && chain matters: nothing is registered unless rcc ended within 30
        // seconds with exit code 0.
        registered_ = p.waitForFinished(30000) && p.exitCode() == 0 && QResource::registerResource(rcc_);
        EXPECT_TRUE(registered_) << p.readAllStandardError().toStdString();
    }
    ~ExtraScript()
    {
        // The destructor body runs before the members are destroyed, so the resource is released
        // while dir_ still holds the .rcc file.
        if (registered_)
            QResource::unregisterResource(rcc_);
    }

private:
    QTemporaryDir dir_;
    QString rcc_;
    bool registered_ = false;
};

}

TEST(SchemaScripts, EveryCompiledScriptRunsOnceInNumberOrder)
{
    const QStringList compiled = SchemaBuilder::compiledScripts();
    EXPECT_EQ(SchemaBuilder::orderFaults(compiled), QStringList());

    QStringList expected;
    // Scripts under log/ belong to neither run, so they are left out of the expected list.
    for (const QString &relative : compiled)
        if (!relative.startsWith(QLatin1String("log/")))
            expected << QStringLiteral(":/schema/") + relative;
    QStringList registry = SchemaBuilder::scriptsFor(QStringLiteral("hesab1"));
    QStringList company = SchemaBuilder::scriptsFor(QStringLiteral("hesab2"));
    // The strict comparison rejects a repeated number as well as a falling one, within each run.
    for (const QStringList *run : {&registry, &company})
        for (qsizetype i = 1; i < run->size(); ++i)
            EXPECT_LT(numberOf(run->at(i - 1)), numberOf(run->at(i))) << run->at(i).toStdString();
    // The order was checked above; both lists are sorted here to compare only their members, so a
    // script missing, extra or taken twice shows up.
    QStringList sorted = registry;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(company, SchemaBuilder::scripts(QStringLiteral("company")));
    EXPECT_TRUE(company.contains(QStringLiteral(":/schema/company/000_helpers.sql")));
    // Seeds and data fixes (900-999) come last.
    EXPECT_TRUE(company.last().startsWith(QStringLiteral(":/schema/company/9"))) << company.last().toStdString();
    EXPECT_TRUE(registry.contains(QStringLiteral(":/schema/registry/050_permission_catalogue.sql")));
}

TEST(SchemaScripts, OrderFaultsNameTheScriptsThatCouldNotRunInOrder)
{
    struct Case { const char *what; QStringList scripts; QStringList faults; };
    // The sound case shows that gaps between numbers, subfolders and an unnumbered script under
    // log/ are all accepted. Faults are expected in the order of the input.
    const Case cases[] = {
        {"sound", {"company/000_a.sql", "registry/010_b.sql", "company/sub/020_c.sql", "log/table.sql"}, {}},
        {"a number twice across the folders", {"company/030_a.sql", "registry/030_b.sql"},
         {"schema/company/030_a.sql and schema/registry/030_b.sql share the number 030"}},
        {"no number", {"company/seed.sql", "registry/1_x.sql"},
         {"schema/company/seed.sql: its name does not start with a three-digit number and \"_\"",
          "schema/registry/1_x.sql: its name does not start with a three-digit number and \"_\""}},
        {"outside the run folders", {"routines/700_a.sql", "extra.sql"},
         {"schema/routines/700_a.sql: outside company/, registry/ and log/, so no run would take it",
          "schema/extra.sql: outside company/, registry/ and log/, so no run would take it"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SchemaBuilder::orderFaults(c.scripts), c.faults) << c.what;
}

TEST_F(SchemaTest, AScriptThatWouldBeSkippedStopsTheBuildBeforeAnyStatement)
{
    struct Case { const char *script; const char *inLog; };
    const Case cases[] = {
        {"company/055_stray.sql", "share the number 055"},
        {"reports/600_templates.sql", "schema/reports/600_templates.sql: outside company/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        {
            // The inner block ends this object's life before the next case, so just one stray
            // script is registered at a time.
            ExtraScript extra(QString::fromUtf8(c.script), "CREATE TABLE stray (x integer);");
            UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, QStringLiteral("hesab1"));
            EXPECT_TRUE(outcome.ran);
            EXPECT_FALSE(outcome.ok);
            EXPECT_FALSE(outcome.message.isEmpty());
            EXPECT_TRUE(errorLog().contains(QString::fromUtf8(c.inLog))) << errorLog().toStdString();
            // to_regnamespace gives NULL for a schema that does not exist, so false here means the
            // refused build had not even created hesab1.
            EXPECT_FALSE(database.scalar(QStringLiteral("SELECT to_regnamespace('hesab1') IS NOT NULL")).toBool());
        }
        // Without this, the second case could find its text among the first case's log entries.
        QFile::remove(baseDir.filePath(QStringLiteral("log_Error_kavordusem.txt")));
    }
    // Without the stray script the same build runs.
    UpgradeOutcome outcome = SchemaUpgrade::runIfNeeded(db, QStringLiteral("hesab1"));
    EXPECT_TRUE(outcome.ok) << errorLog().toStdString();
}
