#include "core/db/SqlRun.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QTime>
#include <QUuid>
#include <functional>
#include <memory>
#include <vector>
#include <libpq-fe.h>

namespace {

// The driver sends a statement with values as PREPARE, EXECUTE and DEALLOCATE: three round trips.
// Here a statement is prepared once per connection under a name of its own and run by EXECUTE
// afterwards: one round trip. The values go into EXECUTE exactly as the driver puts them there
// itself (its own formatValue of each bound value, NULL for a null one), so what the server
// receives and answers is the same as before, the types the server inferred at PREPARE included.

constexpr int kStatementsPerConnection = 1000;

struct ConnectionStatements {
    PGconn *connection = nullptr;
    int backend = 0;          // the server process: a connection opened again gets a new one
    bool customPlans = false; // plan_cache_mode set for the session
    quint64 next = 0;
    QHash<QString, QString> names;   // statement text -> prepared name, empty: left to the driver
};

QMutex g_mutex;
QHash<const QSqlDriver *, ConnectionStatements> g_statements;

PGconn *pgConnection(const QSqlDriver *driver)
{
    if (!driver || !driver->isOpen() || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// The driver's own rule of which bound values are NULL.
bool isNullValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QUuid: return v.toUuid().isNull();
    default: return false;
    }
}

// A statement's text with each "?" outside quotes (as the driver finds them) replaced by
// `replace(n)`, n from 1; empty when the text has named placeholders (":name"), which are left to
// the driver.
QString withPlaceholders(const QString &sql, const std::function<QString(int)> &replace)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar closing;
    int count = 1;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = sql.at(i);
        if (!closing.isNull()) {
            if (ch == closing)
                closing = QChar();
            out += ch;
        } else if (ch == u'?') {
            out += replace(count++);
        } else {
            if (ch == u'\'' || ch == u'"' || ch == u'`')
                closing = ch;
            else if (ch == u':' && i + 1 < n && (sql.at(i + 1).isLetterOrNumber() || sql.at(i + 1) == u'_')
                     && (i == 0 || sql.at(i - 1) != u':'))
                return {};
            out += ch;
        }
    }
    return out;
}

// The driver's rewriting of "?" into "$1", "$2" …
QString numbered(const QString &sql)
{
    return withPlaceholders(sql, [](int n) { return u'$' + QString::number(n); });
}

// A bound value as the driver writes it into its EXECUTE: its own formatValue, NULL for a null one.
QString formatted(const QSqlDriver *driver, const QVariant &v)
{
    QSqlField field;
    field.setMetaType(v.metaType());
    if (isNullValue(v))
        field.clear();
    else
        field.setValue(v);
    return driver->formatValue(field);
}

// A bound value written into the statement itself, typed by the server from where it stands as a
// parameter is: a quoted literal (numbers and truth values as the text a parameter of text would
// take), NULL for a null one; dates, times and bytes as the driver writes them.
QString inlineLiteral(const QSqlDriver *driver, const QVariant &v)
{
    if (isNullValue(v))
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("'true'") : QStringLiteral("'false'");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: {
        const QString text = formatted(driver, v);
        return text.startsWith(u'\'') ? text : u'\'' + text + u'\'';
    }
    default: return formatted(driver, v);
    }
}

// Whether the rows a statement gives back take their shape from a table at the time it runs: a
// "*" that expands to columns, or a row-giving statement over a working table (dropped and made
// again in another shape). A statement kept prepared would refuse such a change of shape.
// The statement's own verb: the first of select, insert, update, delete, values, table outside
// brackets and quotes (after a WITH list, the statement it leads to).
QStringView mainVerb(const QString &lower)
{
    QChar closing;
    int depth = 0;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar ch = lower.at(i);
        if (!closing.isNull()) {
            if (ch == closing)
                closing = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            closing = ch;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (depth == 0 && ch.isLetter() && (i == 0 || !(lower.at(i - 1).isLetterOrNumber() || lower.at(i - 1) == u'_'))) {
            qsizetype j = i;
            while (j < lower.size() && (lower.at(j).isLetterOrNumber() || lower.at(j) == u'_'))
                ++j;
            const QStringView word = QStringView(lower).mid(i, j - i);
            for (const char16_t *verb : {u"select", u"insert", u"update", u"delete", u"values", u"table"})
                if (word == verb)
                    return word;
            i = j - 1;
        }
    }
    return {};
}

bool shapeFollowsTables(const QString &sql)
{
    const QString lower = sql.toLower();
    const QStringView verb = mainVerb(lower);
    const bool givesRows = verb == u"select" || verb == u"values" || verb == u"table" || verb.isEmpty()
        || lower.contains(u"returning");
    if (!givesRows)
        return false;
    // A working table's name starts a word: "p_tmp_x" names an argument, not a table.
    for (qsizetype at = lower.indexOf(u"tmp_"); at >= 0; at = lower.indexOf(u"tmp_", at + 1))
        if (at == 0 || !(lower.at(at - 1).isLetterOrNumber() || lower.at(at - 1) == u'_'))
            return true;
    QChar closing;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar ch = lower.at(i);
        if (!closing.isNull()) {
            if (ch == closing)
                closing = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            closing = ch;
            continue;
        }
        if (ch != u'*')
            continue;
        qsizetype j = i - 1;
        while (j >= 0 && lower.at(j).isSpace())
            --j;
        if (j < 0)
            return true;
        const QChar before = lower.at(j);
        if (before == u',' || before == u'.')
            return true;
        if (before.isLetter()) {
            qsizetype k = j;
            while (k >= 0 && (lower.at(k).isLetterOrNumber() || lower.at(k) == u'_'))
                --k;
            const QStringView word = QStringView(lower).mid(k + 1, j - k);
            if (word == u"select" || word == u"distinct" || word == u"all" || word == u"returning")
                return true;
        }
    }
    return false;
}

enum class Outcome { NotHandled, Done, Failed };

QString prepareName(const QSqlDriver *driver, PGconn *connection, const QString &sql, bool *known, bool *setPlans)
{
    QMutexLocker lock(&g_mutex);
    ConnectionStatements &state = g_statements[driver];
    const int backend = PQbackendPID(connection);
    if (state.connection != connection || state.backend != backend) {
        const bool fresh = state.connection == nullptr;
        state = ConnectionStatements{};
        state.connection = connection;
        state.backend = backend;
        if (fresh) {
            // The record goes with its driver.
            QObject::connect(driver, &QObject::destroyed, [driver] {
                QMutexLocker inner(&g_mutex);
                g_statements.remove(driver);
            });
        }
    }
    *setPlans = !state.customPlans && PQtransactionStatus(connection) == PQTRANS_IDLE;
    if (*setPlans)
        state.customPlans = true;
    const auto it = state.names.constFind(sql);
    if (it != state.names.constEnd()) {
        *known = true;
        return it.value();
    }
    *known = false;
    if (state.names.size() >= kStatementsPerConnection)
        return {};
    return QStringLiteral("kd_ps_%1").arg(++state.next);
}

void remember(const QSqlDriver *driver, PGconn *connection, const QString &sql, const QString &name)
{
    QMutexLocker lock(&g_mutex);
    ConnectionStatements &state = g_statements[driver];
    if (state.connection == connection)
        state.names.insert(sql, name);
}

void forget(const QSqlDriver *driver, const QString &sql, bool all)
{
    QMutexLocker lock(&g_mutex);
    auto it = g_statements.find(driver);
    if (it == g_statements.end())
        return;
    if (all)
        it->names.clear();
    else
        it->names.remove(sql);
}

// KD_SQL_ONE_SHOT=1 in the environment turns the keeping off: the benches compare both in one run.
bool keepPrepared()
{
    static const bool keep = qEnvironmentVariableIntValue("KD_SQL_ONE_SHOT") == 0;
    return keep;
}

// The name kept for a statement that is not kept prepared but run with its values written in.
const QString kInlined = QStringLiteral("=");

// A statement whose rows take their shape from its tables when it runs is not kept prepared; the
// driver would prepare, run and drop it, three round trips. It goes instead as one text with its
// values written in as the server reads parameters of it: one round trip.
Outcome runInlined(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error)
{
    const QSqlDriver *driver = q.driver();
    int placeholders = 0;
    const QString text = withPlaceholders(sql, [&](int n) {
        ++placeholders;
        return n <= binds.size() ? inlineLiteral(driver, binds.at(n - 1)) : QString();
    });
    if (text.isEmpty() || placeholders != binds.size())
        return Outcome::NotHandled;
    if (q.exec(text))
        return Outcome::Done;
    if (error)
        *error = q.lastError().text();
    return Outcome::Failed;
}

Outcome runPrepared(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error, bool retried = false,
                    bool kept = false)
{
    if (!keepPrepared())
        return Outcome::NotHandled;
    const QSqlDriver *driver = q.driver();
    PGconn *connection = pgConnection(driver);
    if (!connection || PQtransactionStatus(connection) == PQTRANS_INERROR)
        return Outcome::NotHandled;
    bool known = false;
    bool setPlans = false;
    const QString name = prepareName(driver, connection, sql, &known, &setPlans);
    if (setPlans) {
        // Plans are made for each run's values, as they were when every statement was prepared
        // afresh. Set outside a transaction, so no rollback takes it back.
        q.exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
    }
    if (name.isEmpty())
        return Outcome::NotHandled;
    if (known && name == kInlined)
        return runInlined(q, sql, binds, error);
    if (!known) {
        const QString text = numbered(sql);
        if (text.isEmpty()) {
            // Left to the driver, and the text not looked at again on this connection.
            remember(driver, connection, sql, QString());
            return Outcome::NotHandled;
        }
        if (!kept && shapeFollowsTables(sql)) {
            remember(driver, connection, sql, kInlined);
            return runInlined(q, sql, binds, error);
        }
        if (!q.exec(QStringLiteral("PREPARE ") + name + QStringLiteral(" AS ") + text)) {
            if (error)
                *error = q.lastError().text();
            return Outcome::Failed;
        }
        remember(driver, connection, sql, name);
    }
    QString run = QStringLiteral("EXECUTE ") + name;
    if (!binds.isEmpty()) {
        run += u'(';
        for (qsizetype i = 0; i < binds.size(); ++i) {
            if (i > 0)
                run += QLatin1String(", ");
            run += formatted(driver, binds.at(i));
        }
        run += u')';
    }
    const bool idle = PQtransactionStatus(connection) == PQTRANS_IDLE;
    if (q.exec(run))
        return Outcome::Done;
    const QString state = q.lastError().nativeErrorCode();
    // A statement gone from the session (the connection was reset) or one whose rows changed
    // shape: prepared again. Outside a transaction nothing was lost and it is run again at once.
    const bool gone = state == QLatin1String("26000");
    const bool reshaped = state == QLatin1String("0A000") && q.lastError().databaseText().contains(QLatin1String("cached plan"));
    if (gone || reshaped) {
        forget(driver, sql, gone);
        if (idle && !retried)
            return runPrepared(q, sql, binds, error, true, kept);
    }
    if (error)
        *error = q.lastError().text();
    return Outcome::Failed;
}

// A value of a result as the driver gives it.
QVariant resultValue(const PGresult *r, int row, int column, QSql::NumericalPrecisionPolicy precision)
{
    const Oid type = PQftype(r, column);
    constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kDate = 1082,
                  kTime = 1083, kTimestamp = 1114, kNumeric = 1700;
    const bool exact = precision == QSql::HighPrecision;
    QMetaType meta;
    switch (type) {
    case kBool: meta = QMetaType(QMetaType::Bool); break;
    case kBytea: meta = QMetaType(QMetaType::QByteArray); break;
    case kDate: meta = QMetaType(QMetaType::QDate); break;
    case kTime: meta = QMetaType(QMetaType::QTime); break;
    case kTimestamp: meta = QMetaType(QMetaType::QDateTime); break;
    case kInt8: meta = QMetaType(PQgetisnull(r, row, column) || PQgetvalue(r, row, column)[0] == '-' ? QMetaType::LongLong : QMetaType::ULongLong); break;
    case kInt2:
    case kInt4: meta = QMetaType(QMetaType::Int); break;
    case kOid: meta = QMetaType(QMetaType::UInt); break;
    case kFloat4:
    case kFloat8: meta = QMetaType(QMetaType::Double); break;
    case kNumeric: meta = QMetaType(exact ? QMetaType::QString : QMetaType::Double); break;
    default: meta = QMetaType(QMetaType::QString); break;
    }
    if (PQgetisnull(r, row, column))
        return QVariant(meta);
    const char *text = PQgetvalue(r, row, column);
    switch (meta.id()) {
    case QMetaType::Bool: return QVariant(text[0] == 't');
    case QMetaType::LongLong: return QVariant(QByteArray(text).toLongLong());
    case QMetaType::ULongLong: return QVariant(QByteArray(text).toULongLong());
    case QMetaType::Int: return QVariant(QByteArray(text).toInt());
    case QMetaType::UInt: return QVariant(QByteArray(text).toUInt());
    case QMetaType::Double: return QVariant(QByteArray(text).toDouble());
    case QMetaType::QDate: return QVariant(QDate::fromString(QString::fromLatin1(text), Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs));
    case QMetaType::QDateTime: return QVariant(QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs));
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &length);
        const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return QVariant(out);
    }
    default: return QVariant(QString::fromUtf8(text));
    }
}

// A literal the driver wrote ('text' with its quotes doubled, perhaps after a type's name) as
// its text.
QString unquoted(const QString &literal)
{
    const qsizetype open = literal.indexOf(u'\'');
    if (open < 0 || literal.size() - open < 2 || !literal.endsWith(u'\''))
        return literal;
    return literal.mid(open + 1, literal.size() - open - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// A failed result's text as the driver words a failed query.
QString resultError(const PGresult *r, PGconn *connection)
{
    if (!r)
        return QString::fromUtf8(PQerrorMessage(connection)) + QStringLiteral(" QPSQL: Unable to create query");
    return QString::fromUtf8(PQresultErrorMessage(r)) + QStringLiteral("(%1)").arg(QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)))
           + QStringLiteral(" QPSQL: Unable to create query");
}

// One after another through the driver: for a connection that cannot take a pipeline now.
bool rowsOneByOne(QSqlDatabase db, const QString &sql, const QVariantList &binds, QList<QVariantList> *rows, QString *error,
                  const SqlRun::Around &around, QSql::NumericalPrecisionPolicy precision)
{
    const auto plain = [&](const QString &text) {
        QSqlQuery q(db);
        if (q.exec(text))
            return true;
        if (error)
            *error = q.lastError().text();
        return false;
    };
    for (const QString &text : around.before)
        if (!plain(text))
            return false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(precision);
        if (!SqlRun::execKept(q, sql, binds, error))
            return false;
        while (q.next())
            rows->append(SqlRun::rowValues(q, q.record().count()));
    }
    for (const QString &text : around.after)
        if (!plain(text))
            return false;
    return true;
}

struct ResultFree {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

}

namespace SqlRun {

bool exec(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error)
{
    // A statement with no values runs as it is: one round trip.
    if (binds.isEmpty()) {
        const bool ok = q.exec(sql);
        if (!ok && error)
            *error = q.lastError().text();
        return ok;
    }
    switch (runPrepared(q, sql, binds, error)) {
    case Outcome::Done: return true;
    case Outcome::Failed: return false;
    case Outcome::NotHandled: break;
    }
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant &v : binds)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok && error)
        *error = q.lastError().text();
    return ok;
}

bool execKept(QSqlQuery &q, const QString &sql, QString *error) { return execKept(q, sql, {}, error); }

bool execKept(QSqlQuery &q, const QString &sql, const QVariantList &binds, QString *error)
{
    switch (runPrepared(q, sql, binds, error, false, true)) {
    case Outcome::Done: return true;
    case Outcome::Failed: return false;
    case Outcome::NotHandled: break;
    }
    return exec(q, sql, binds, error);
}

bool exec(QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q(db);
    return exec(q, sql, binds, error);
}

bool execKeptRows(QSqlDatabase db, const QString &sql, const QVariantList &binds, QList<QVariantList> *rows, QString *error,
                  const Around &around, QSql::NumericalPrecisionPolicy precision)
{
    const QSqlDriver *driver = db.driver();
    PGconn *connection = pgConnection(driver);
    const PGTransactionStatusType status = connection ? PQtransactionStatus(connection) : PQTRANS_UNKNOWN;
    const QString text = numbered(sql);
    // A query of the driver still streaming its rows (or a failed transaction, or no pipeline to
    // be had) leaves it to the driver, one statement after another.
    if (!keepPrepared() || (status != PQTRANS_IDLE && status != PQTRANS_INTRANS) || text.isEmpty())
        return rowsOneByOne(db, sql, binds, rows, error, around, precision);
    bool known = false;
    bool setPlans = false;
    const QString name = prepareName(driver, connection, sql, &known, &setPlans);
    if (setPlans) {
        // As runPrepared: outside any transaction, before the statements ahead begin one.
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
    }
    if (name.isEmpty() || name == kInlined || PQenterPipelineMode(connection) != 1)
        return rowsOneByOne(db, sql, binds, rows, error, around, precision);
    // The values as parameters of text, each as the driver writes it (unquoted: bytes in hex, a
    // date and time in ISO with its zone), a truth value as the server writes one, NULL as no
    // value.
    std::vector<QByteArray> values;
    std::vector<const char *> pointers;
    values.reserve(std::size_t(binds.size()));
    for (const QVariant &v : binds) {
        if (isNullValue(v))
            values.emplace_back();
        else if (v.typeId() == QMetaType::QString)
            values.push_back(v.toString().toUtf8());
        else if (v.typeId() == QMetaType::Bool)
            values.push_back(v.toBool() ? "true" : "false");
        else
            values.push_back(unquoted(formatted(driver, v)).toUtf8());
    }
    for (qsizetype i = 0; i < binds.size(); ++i)
        pointers.push_back(isNullValue(binds.at(i)) ? nullptr : values[std::size_t(i)].constData());
    const QByteArray nameText = name.toUtf8();
    int sent = 0;
    bool ok = true;
    const auto send = [&](const QString &statement) {
        ok = ok && PQsendQueryParams(connection, statement.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        sent += ok ? 1 : 0;
    };
    for (const QString &statement : around.before)
        send(statement);
    const int preparedAt = sent;
    if (ok && !known) {
        ok = PQsendPrepare(connection, nameText.constData(), text.toUtf8().constData(), 0, nullptr) == 1;
        sent += ok ? 1 : 0;
    }
    const int statementAt = sent;
    if (ok) {
        ok = PQsendQueryPrepared(connection, nameText.constData(), int(pointers.size()), pointers.data(), nullptr, nullptr, 0) == 1;
        sent += ok ? 1 : 0;
    }
    for (const QString &statement : around.after)
        send(statement);
    QString failure = ok ? QString() : resultError(nullptr, connection);
    if (PQpipelineSync(connection) != 1 && failure.isEmpty())
        failure = resultError(nullptr, connection);
    // Each statement's results, then the sync's.
    for (int i = 0; i < sent; ++i) {
        while (Result r{PQgetResult(connection)}) {
            const ExecStatusType s = PQresultStatus(r.get());
            if (s == PGRES_PIPELINE_ABORTED)
                continue;
            if (s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) {
                if (failure.isEmpty()) {
                    failure = resultError(r.get(), connection);
                    const QString state = QString::fromLatin1(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE));
                    // As runPrepared: a statement gone from the session or reshaped is prepared again next time.
                    if (i >= preparedAt && i <= statementAt
                        && (state == QLatin1String("26000")
                            || (state == QLatin1String("0A000") && failure.contains(QLatin1String("cached plan")))))
                        forget(driver, sql, state == QLatin1String("26000"));
                }
                continue;
            }
            if (i == preparedAt && !known && preparedAt != statementAt)
                remember(driver, connection, sql, name);
            if (i == statementAt && rows) {
                const int count = PQntuples(r.get());
                const int columns = PQnfields(r.get());
                rows->reserve(rows->size() + count);
                for (int row = 0; row < count; ++row) {
                    QVariantList values;
                    values.reserve(columns);
                    for (int c = 0; c < columns; ++c)
                        values << resultValue(r.get(), row, c, precision);
                    rows->append(values);
                }
            }
        }
    }
    while (Result r{PQgetResult(connection)})
        if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC)
            break;
    PQexitPipelineMode(connection);
    if (!failure.isEmpty() && error)
        *error = failure;
    return failure.isEmpty();
}

QVariantList rowValues(const QSqlQuery &q, int columns)
{
    QVariantList row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c)
        row << q.value(c);
    return row;
}

QVariant scalar(QSqlDatabase &db, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q(db);
    if (exec(q, sql, binds, error) && q.next())
        return q.value(0);
    return {};
}

bool records(QSqlDatabase db, const QString &sql, const QVariantList &binds, QList<QSqlRecord> *rows, QString *error)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!exec(q, sql, binds, error))
        return false;
    while (q.next())
        rows->append(q.record());
    return true;
}

}
