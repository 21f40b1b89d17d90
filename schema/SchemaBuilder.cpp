#include "schema/SchemaBuilder.h"
#include "core/db/Globals.h"
#include "core/db/SchemaName.h"
#include "core/db/TextLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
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

QStringList SchemaBuilder::scripts(const QString &folder)
{
    QDir dir(QStringLiteral(":/schema/") + folder);
    QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (QString &f : files)
        f = dir.filePath(f);
    return files;
}

bool SchemaBuilder::isSchemaName(const QString &schema) { return SchemaName::isSchemaName(schema); }

QStringList SchemaBuilder::scriptsFor(const QString &schema)
{
    QStringList files = scripts(QStringLiteral("company"));
    if (schema == kRegistrySchema) {
        files << scripts(QStringLiteral("registry"));
        std::stable_sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
            return QFileInfo(a).fileName() < QFileInfo(b).fileName();
        });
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

    QSqlQuery q(db);
    QString savedPath;
    if (q.exec(QStringLiteral("SHOW search_path")) && q.next())
        savedPath = q.value(0).toString();
    // The "already exists, skipping" notices of a repeated run are expected; keep them quiet.
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // The name was checked above; identifiers cannot be bound.
    const QString create = QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema);
    if (!q.exec(create))
        fail(create, q.lastError().databaseText());
    q.exec(QStringLiteral("SET search_path TO %1, public").arg(schema));

    for (const QString &path : scriptsFor(schema)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            fail(path, QStringLiteral("cannot read the script"));
            continue;
        }
        const QString file = QFileInfo(path).fileName();
        for (const QString &statement : splitStatements(QString::fromUtf8(f.readAll()))) {
            ++result.statements;
            // Autocommit: each statement stands alone, so one failure aborts nothing else.
            if (!q.exec(statement))
                fail(statement, q.lastError().databaseText() + QStringLiteral(" | ") + file);
        }
    }

    if (!savedPath.isEmpty()) {
        q.prepare(QStringLiteral("SELECT set_config('search_path', ?, false)"));
        q.addBindValue(savedPath);
        q.exec();
    }
    q.exec(QStringLiteral("RESET client_min_messages"));
    return result;
}
