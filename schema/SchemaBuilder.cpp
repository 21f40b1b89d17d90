#include "schema/SchemaBuilder.h"
#include "core/db/Globals.h"
#include "core/db/SchemaName.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/values/SolarCalendar.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

QStringList SchemaBuilder::splitStatements(const QString &sql)
{
    QStringList out;
    QString current;
    const int n = int(sql.size());
    int i = 0;
    auto flush = [&] {
        if (!current.trimmed().isEmpty())
            out << current.trimmed();
        current.clear();
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            current += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('$')) {
            // A dollar-quote tag: $$ or $name$.
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            if (j < n && sql[j] == QLatin1Char('$') && !(j > i + 1 && sql[i + 1].isDigit())) {
                const QString tag = sql.mid(i, j - i + 1);
                const int end = sql.indexOf(tag, j + 1);
                const int stop = end < 0 ? n : end + int(tag.size());
                current += sql.mid(i, stop - i);
                i = stop;
                continue;
            }
        }
        if (c == QLatin1Char(';')) {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return out;
}

namespace {

const QString kScriptRoot = QStringLiteral(":/schema/");

// "NNN_" at the start of a script's file name: its place in the order; -1 without one.
int scriptNumber(const QString &path)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{3})_[^/]*\\.sql$"));
    const auto m = re.match(QFileInfo(path).fileName());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString scriptFolder(const QString &relative)
{
    const int slash = int(relative.indexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : relative.left(slash);
}

// The name (lower case) of the routine a "CREATE [OR REPLACE] FUNCTION|PROCEDURE name(" statement
// makes; empty for any other statement.
QString createdRoutine(const QString &statement)
{
    static const QRegularExpression re(
        QStringLiteral("^CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:FUNCTION|PROCEDURE)\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(statement);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// Views and triggers go at the start of a run; their scripts (850-899) make them again at its end,
// so no column change meets a view that reads it, and none left by an older release stays.
const QString kDropViewsAndTriggers = QStringLiteral(R"(
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT c.relname FROM pg_class c
             WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('v', 'm') LOOP
        EXECUTE format('DROP VIEW IF EXISTS %I CASCADE', r.relname);
    END LOOP;
    FOR r IN SELECT t.tgname, c.relname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
             WHERE c.relnamespace = current_schema()::regnamespace AND NOT t.tgisinternal LOOP
        EXECUTE format('DROP TRIGGER IF EXISTS %I ON %I', r.tgname, r.relname);
    END LOOP;
END
$$)");

// One statement on its own. Outside a transaction that is autocommit; inside the caller's (a
// company made as one unit of work) a savepoint, so that a failing statement is undone alone and
// the rest of the run goes on, as it does in autocommit.
bool execAlone(QSqlDatabase &db, QSqlQuery &q, const QString &sql)
{
    if (!Transaction::inTransaction(db))
        return q.exec(sql);
    Transaction statement(db);
    if (!statement.began() || !q.exec(sql))
        return false;
    return statement.commit();
}

// Drops every routine of that name in the current schema, so that the statement that follows
// makes it with its arguments and result of today, whatever an older release left. A routine
// that something still depends on (a column default) stays, and the statement replaces it.
void dropRoutine(QSqlDatabase &db, const QString &name)
{
    QSqlQuery list(db);
    list.prepare(QStringLiteral("SELECT p.oid::regprocedure::text FROM pg_proc p "
                                "WHERE p.pronamespace = current_schema()::regnamespace AND p.proname = ?"));
    list.addBindValue(name);
    if (!list.exec())
        return;
    QStringList signatures;
    while (list.next())
        signatures << list.value(0).toString();
    QSqlQuery drop(db);
    // The signatures are the server's own quoted text.
    for (const QString &signature : signatures)
        execAlone(db, drop, QStringLiteral("DROP ROUTINE IF EXISTS ") + signature);
}

// In the order they run: by number, a script of the same number (a fault) after by path.
void sortByNumber(QStringList &paths)
{
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        const int na = scriptNumber(a), nb = scriptNumber(b);
        return na != nb ? na < nb : a < b;
    });
}

}

QStringList SchemaBuilder::compiledScripts()
{
    QStringList out;
    QDirIterator it(kScriptRoot, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(kScriptRoot.size());
    out.sort();
    return out;
}

QStringList SchemaBuilder::scripts(const QString &folder)
{
    QStringList files;
    for (const QString &relative : compiledScripts())
        if (scriptFolder(relative) == folder)
            files << kScriptRoot + relative;
    sortByNumber(files);
    return files;
}

QStringList SchemaBuilder::orderFaults(const QStringList &scripts)
{
    QStringList faults;
    QMap<int, QString> byNumber;
    for (const QString &relative : scripts) {
        const QString folder = scriptFolder(relative);
        if (folder == QLatin1String("log"))
            continue;
        if (folder != QLatin1String("company") && folder != QLatin1String("registry")) {
            faults << QStringLiteral("schema/%1: outside company/, registry/ and log/, so no run would take it")
                          .arg(relative);
            continue;
        }
        const int number = scriptNumber(relative);
        if (number < 0) {
            faults << QStringLiteral("schema/%1: its name does not start with a three-digit number and \"_\"")
                          .arg(relative);
            continue;
        }
        if (byNumber.contains(number))
            faults << QStringLiteral("schema/%1 and schema/%2 share the number %3")
                          .arg(byNumber.value(number), relative, relative.section(QLatin1Char('/'), -1).left(3));
        else
            byNumber.insert(number, relative);
    }
    return faults;
}

bool SchemaBuilder::isSchemaName(const QString &schema) { return SchemaName::isSchemaName(schema); }

QStringList SchemaBuilder::scriptsFor(const QString &schema)
{
    QStringList files = scripts(QStringLiteral("company"));
    if (schema == kRegistrySchema) {
        files << scripts(QStringLiteral("registry"));
        sortByNumber(files);
    }
    return files;
}

SchemaRunResult SchemaBuilder::build(QSqlDatabase &db, const QString &schema)
{
    SchemaRunResult result;
    const QString logKind = QStringLiteral("schema ") + schema;
    auto fail = [&](const QString &statement, const QString &error) {
        ++result.failures;
        result.failedStatements << statement;
        writeTextLog(logKind, error + QStringLiteral(" | ") + statement.simplified());
    };
    if (!isSchemaName(schema)) {
        fail(schema, QStringLiteral("not a schema name"));
        return result;
    }
    // A script that would be skipped or run out of order is a fault of the build: nothing runs.
    const QStringList faults = orderFaults(compiledScripts());
    if (!faults.isEmpty()) {
        for (const QString &fault : faults)
            fail(fault, QStringLiteral("schema scripts out of order; nothing was run"));
        return result;
    }

    QSqlQuery q(db);
    QString savedPath, savedMessages;
    if (q.exec(QStringLiteral("SHOW search_path")) && q.next())
        savedPath = q.value(0).toString();
    // The connection's own level is given back at the end (the program's connections keep notices
    // of their working tables quiet).
    if (q.exec(QStringLiteral("SHOW client_min_messages")) && q.next())
        savedMessages = q.value(0).toString();
    // The "already exists, skipping" notices of a repeated run are expected; keep them quiet.
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // The name was checked above; identifiers cannot be bound.
    const QString create = QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema);
    if (!execAlone(db, q, create))
        fail(create, q.lastError().databaseText());
    q.exec(QStringLiteral("SET search_path TO %1, public").arg(schema));
    // The seeds read today's date from the program's clock, not the server's.
    q.prepare(QStringLiteral("SELECT set_config('kavordusem.today', ?, false)"));
    q.addBindValue(solar::today());
    q.exec();
    if (!execAlone(db, q, kDropViewsAndTriggers))
        fail(kDropViewsAndTriggers, q.lastError().databaseText());

    // Routines made so far in this run: a second statement of one name adds an overload.
    QSet<QString> madeRoutines;
    for (const QString &path : scriptsFor(schema)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            fail(path, QStringLiteral("cannot read the script"));
            continue;
        }
        const QString file = QFileInfo(path).fileName();
        for (const QString &statement : splitStatements(QString::fromUtf8(f.readAll()))) {
            ++result.statements;
            const QString routine = createdRoutine(statement);
            if (!routine.isEmpty() && !madeRoutines.contains(routine)) {
                madeRoutines.insert(routine);
                dropRoutine(db, routine);
            }
            // Each statement stands alone, so one failure aborts nothing else.
            if (!execAlone(db, q, statement))
                fail(statement, q.lastError().databaseText() + QStringLiteral(" | ") + file);
        }
    }

    // Changes that an older schema's rows did not fit are not failures: the columns keep their
    // type and rows, so the version is stamped. Each is logged once, then marked as told.
    if (execAlone(db, q, QStringLiteral("SELECT table_name, column_name, target, coalesce(first_value, '') FROM schema_misfit "
                                        "WHERE told = 0 ORDER BY table_name, column_name, target"))) {
        while (q.next()) {
            const QString misfit = QStringLiteral("%1.%2 kept as it was: %3 does not fit the stored value '%4'")
                                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                            q.value(3).toString());
            result.misfits << misfit;
            writeTextLog(logKind, misfit);
        }
        if (!result.misfits.isEmpty())
            execAlone(db, q, QStringLiteral("UPDATE schema_misfit SET told = 1 WHERE told = 0"));
    }

    if (!savedPath.isEmpty()) {
        q.prepare(QStringLiteral("SELECT set_config('search_path', ?, false)"));
        q.addBindValue(savedPath);
        q.exec();
    }
    if (savedMessages.isEmpty()) {
        q.exec(QStringLiteral("RESET client_min_messages"));
    } else {
        q.prepare(QStringLiteral("SELECT set_config('client_min_messages', ?, false)"));
        q.addBindValue(savedMessages);
        q.exec();
    }
    q.exec(QStringLiteral("RESET kavordusem.today"));
    return result;
}
