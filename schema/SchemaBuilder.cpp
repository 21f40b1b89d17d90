#include "schema/SchemaBuilder.h"
#include "core/Globals.h"
#include "core/TextLog.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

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

SchemaRunResult SchemaBuilder::build(QSqlDatabase &db, const QString &schema)
{
    SchemaRunResult result;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    // The schema name was checked by the caller; identifiers cannot be bound.
    q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema));
    q.exec(QStringLiteral("SET search_path TO %1, public").arg(schema));

    QStringList files;
    if (schema.compare(kRegistrySchema, Qt::CaseInsensitive) == 0)
        files << scripts(QStringLiteral("registry"));
    files << scripts(QStringLiteral("company"));

    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            ++result.failures;
            result.failedStatements << path;
            writeTextLog(QStringLiteral("schema"), QStringLiteral("cannot read ") + path);
            continue;
        }
        const QString text = QString::fromUtf8(f.readAll());
        for (const QString &statement : splitStatements(text)) {
            ++result.statements;
            // Autocommit: each statement stands alone, so one failure aborts nothing else.
            if (!q.exec(statement)) {
                ++result.failures;
                result.failedStatements << statement;
                writeTextLog(QStringLiteral("schema ") + schema,
                             q.lastError().databaseText() + QStringLiteral(" | ") + QFileInfo(path).fileName()
                                 + QStringLiteral(" | ") + statement.simplified());
            }
        }
    }
    return result;
}
