/*
 * Runs the SQL of reports and hands back columns and rows as variants. run() uses a connection of
 * its own under the role kRole: connection() opens or reuses it, storedPassword() and
 * renewPassword() supply its password, and execute() reads the result through libpq inside a
 * read-only transaction. runEmbedded() works on the main connection instead. bindPlaceholders()
 * turns a report's markers into the $1, $2 form that PostgreSQL takes. On failure message holds
 * the text for the user, while detail and sqlState hold the technical cause.
 */
#include "reports/ReportReader.h"
#include "core/db/Connections.h"
#include "core/db/SmsSettings.h"
#include "core/db/Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <sodium.h>

namespace report::reader {

namespace {

const QString kFailed = QStringLiteral("کاربر گرامي! اجراي گزارش با خطا مواجه شد");
const QString kPasswordSetting = QStringLiteral("report_reader_password");
const QString kNoReader = QStringLiteral("کاربر گرامي! کاربر گزارشها در پايگاه داده ساخته نشده است، گزارش اجرا نمي شود");

PGconn *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    // The variant holds the driver's PGconn pointer, and the type name is checked because the cast
    // below checks nothing. The connection stays the driver's and must not be finished by callers.
    if (!h.isValid() || (qstrcmp(h.typeName(), "pg_conn*") != 0 && qstrcmp(h.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(h.constData());
}

struct Clear {
    void operator()(PGresult *r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, Clear>;

// Text parameters for libpq; null stays null.
struct Params {
    explicit Params(const QVariantList &values)
    {
        for (const QVariant &v : values) {
            if (v.isNull()) {
                texts.append(QByteArray());
                nulls.append(true);
                continue;
            }
            QString s;
            if (v.metaType().id() == QMetaType::QDate)
                s = v.toDate().toString(Qt::ISODate);
            else if (v.metaType().id() == QMetaType::Bool)
                s = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
            else
                s = v.toString();
            texts.append(s.toUtf8());
            nulls.append(false);
        }
        // The pointers lead into texts, so this object must outlive the libpq call that uses them.
        // A null pointer sends SQL NULL; an empty text stays an empty text.
        for (int i = 0; i < texts.size(); ++i)
            pointers.append(nulls[i] ? nullptr : texts[i].constData());
    }
    QList<QByteArray> texts;
    QList<bool> nulls;
    QList<const char *> pointers;
};

QVariant valueOf(const PGresult *r, int row, int col)
{
    if (PQgetisnull(r, row, col))
        return QVariant();
    const QString text = QString::fromUtf8(PQgetvalue(r, row, col));
    // The cases are the server's type numbers. Values arrive as text, so a true boolean is "t"; a
    // numeric 12.10 stays "12.10", as a double would lose its exact form.
    switch (PQftype(r, col)) {
    case 20: case 21: case 23: return text.toLongLong();
    case 700: case 701: return text.toDouble();
    case 16: return text == QLatin1String("t");
    case 1082: return QDate::fromString(text, Qt::ISODate);
    default: return text;   // numeric stays exact text; the rest as shown
    }
}

// Runs the statement on `conn` and fills `out`; false with the server's code and text.
bool execute(PGconn *conn, const QString &sql, const QVariantList &params, Result &out)
{
    const QByteArray text = sql.toUtf8();
    Params p(params);
    // No types are given, so the server infers them. This call takes a single statement; a text
    // with two is refused.
    ResultPtr r(PQexecParams(conn, text.constData(), int(p.pointers.size()), nullptr, p.pointers.constData(), nullptr, nullptr, 0));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        out.sqlState = r ? QString::fromLatin1(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE)) : QString();
        out.detail = QString::fromUtf8(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn)).trimmed();
        if (r && PQresultStatus(r.get()) == PGRES_COMMAND_OK)
            out.detail = QStringLiteral("not a query");
        return false;
    }
    const int columns = PQnfields(r.get());
    for (int c = 0; c < columns; ++c)
        out.columns << QString::fromUtf8(PQfname(r.get(), c));
    const int rows = PQntuples(r.get());
    out.rows.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = valueOf(r.get(), i, c);
        out.rows.append(std::move(row));
    }
    return true;
}

bool simple(PGconn *conn, const char *sql, const QVariantList &params = {})
{
    Result ignored;
    Params p(params);
    ResultPtr r(PQexecParams(conn, sql, int(p.pointers.size()), nullptr, p.pointers.constData(), nullptr, nullptr, 0));
    const ExecStatusType s = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

QString storedPassword(QSqlDatabase main)
{
    QSqlQuery q(main);
    q.prepare(QStringLiteral("SELECT value FROM hesab1.installation_setting WHERE name = ?"));
    q.addBindValue(kPasswordSetting);
    // No row, a failed query and a value that cannot be unprotected all come back empty, which the
    // callers read as no password kept.
    if (!q.exec() || !q.next())
        return {};
    bool ok = false;
    const QString clear = TSmsSettings::unprotectSecret(main, q.value(0).toString(), &ok);
    return ok ? clear : QString();
}

}

// Makes a new password for the role, sets it on the server and keeps its protected form; returns
// the clear text, or empty on failure. With replace false, a password already kept is returned
// instead and the role is left alone.
QString renewPassword(QSqlDatabase main, bool replace)
{
    PGconn *conn = handleOf(main);
    if (!conn || sodium_init() < 0)
        return {};
    QByteArray raw(32, 0);
    randombytes_buf(raw.data(), size_t(raw.size()));
    const QByteArray secret = raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    sodium_memzero(raw.data(), size_t(raw.size()));
    const QString stored = TSmsSettings::protectSecret(main, QString::fromLatin1(secret));
    // The server is sent only the verifier, made here: the clear secret is in no statement, so in
    // no server log.
    char *verifier = PQencryptPasswordConn(conn, secret.constData(), kRole.toUtf8().constData(), "scram-sha-256");
    if (!verifier || stored.isEmpty()) {
        PQfreemem(verifier);
        return {};
    }
    char *literal = PQescapeLiteral(conn, verifier, strlen(verifier));
    PQfreemem(verifier);
    if (!literal)
        return {};
    // ALTER ROLE takes no bound parameters, so the verifier is quoted into the text. Both
    // arguments go into one arg() call, so a percent sign in the first is not replaced again.
    const QString alter = QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(kRole, QString::fromLatin1(literal));
    PQfreemem(literal);
    // The role's password and its kept form change together. The workstations of this database
    // take their turns, and one that finds a password kept meanwhile takes it.
    Transaction work(main);
    QSqlQuery q(main);
    // This lock lasts until the transaction ends, so it covers the look for a kept password, the
    // change and the commit.
    if (!work.began() || !q.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('kavordusem report reader password'))")))
        return {};
    if (!replace) {
        const QString kept = storedPassword(main);
        if (!kept.isEmpty())
            return kept;
    }
    // The role is the whole server's: another database's build or run may be changing it at the
    // same moment ("tuple concurrently updated"), so a refused change is tried again.
    bool altered = false;
    // Each try has its own step inside work, as PostgreSQL refuses further statements after an
    // error until a rollback. The pauses are 20, 40, 60, 80 and 100 ms, so five failures block the
    // caller for 300 ms.
    for (int attempt = 0; attempt < 5 && !altered; ++attempt) {
        Transaction step(main);
        altered = step.began() && q.exec(alter) && step.commit();
        if (!altered)
            QThread::msleep(20 * (attempt + 1));
    }
    if (!altered)
        return {};
    q.prepare(QStringLiteral("INSERT INTO hesab1.installation_setting (name, value) VALUES (?, ?) "
                             "ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value"));
    q.addBindValue(kPasswordSetting);
    q.addBindValue(stored);
    if (!q.exec())
        return {};
    // Handed out only after the commit; until then the role still has its old password.
    return work.commit() ? QString::fromLatin1(secret) : QString();
}

namespace {

QString mainSchema()
{
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("SELECT current_schema()")) && q.next())
        return q.value(0).toString();
    return {};
}

}

// Returns the reader's connection open, or an invalid one with the cause in why, which may be
// null. A connection to the same database is reused; one to another is dropped and cloned anew
// from the main one.
QSqlDatabase connection(QString *why)
{
    const QSqlDatabase main = mainConnection();
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        // The main connection was opened anew on another server or database: follow it.
        const bool same = main.isValid() && db.databaseName() == main.databaseName() && db.hostName() == main.hostName() &&
                          db.port() == main.port();
        if (same && (db.isOpen() || db.open()))
            return db;
        if (same) {
            if (why)
                *why = db.lastError().text();
            return QSqlDatabase();
        }
        // Qt wants no QSqlDatabase left on a connection that is removed, so this one is emptied
        // first.
        db = QSqlDatabase();
        closeConnection();
    }
    if (!main.isValid()) {
        if (why)
            *why = QStringLiteral("no main connection");
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::cloneDatabase(main, kConnection);
    db.setUserName(kRole);
    // The role's password is made on first use and kept protected; where the main login may not
    // set it, the server's rule for the role must let it in without one.
    const QString kept = storedPassword(main);
    db.setPassword(kept.isEmpty() ? renewPassword(main, false) : kept);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=kavordusem-report"));
    if (!db.open()) {
        // A kept password the role no longer has (set anew from elsewhere): one fresh try.
        const QString fresh = kept.isEmpty() ? QString() : renewPassword(main, true);
        db.setPassword(fresh);
        // Without a fresh password open() is not called again, so lastError() still tells of the
        // first failure.
        if (fresh.isEmpty() || !db.open()) {
            if (why)
                *why = db.lastError().text();
            return QSqlDatabase();
        }
    }
    return db;
}

void closeConnection()
{
    if (QSqlDatabase::contains(kConnection)) {
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }
}

Result run(const QString &sql, const QVariantList &params, int timeoutSeconds)
{
    Result out;
    QString why;
    QSqlDatabase db = connection(&why);
    PGconn *conn = handleOf(db);
    if (!conn) {
        out.detail = why;
        out.message = kNoReader;
        return out;
    }
    const QString schema = mainSchema();
    // With true as its last argument set_config holds for this transaction only, and unlike SET it
    // takes parameters. A limit of 30 is sent as "30s"; 0 switches the limit off. The main
    // connection's schema comes first, so unqualified names are looked up there before public.
    const bool ready = simple(conn, "BEGIN READ ONLY") &&
                       simple(conn, "SELECT set_config('statement_timeout', $1, true)", {QStringLiteral("%1s").arg(timeoutSeconds)}) &&
                       simple(conn, "SELECT set_config('search_path', $1, true)",
                              {schema.isEmpty() ? QStringLiteral("public") : QStringLiteral("\"%1\", public").arg(schema)});
    // The error text is read before ROLLBACK, because the next libpq call overwrites it.
    if (ready)
        out.ok = execute(conn, sql, params, out);
    else
        out.detail = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // Sent whatever happened: there is nothing to commit, and it also ends a failed transaction,
    // so the connection can be used again.
    simple(conn, "ROLLBACK");
    if (PQstatus(conn) != CONNECTION_OK) {
        db = QSqlDatabase();
        closeConnection();
    }
    if (!out.ok)
        out.message = kFailed;
    return out;
}

// Runs within whatever transaction the main connection has open. Values are bound in list order,
// and the result's types come from the Qt driver, not from valueOf().
Result runEmbedded(const QString &sql, const QVariantList &params)
{
    Result out;
    QSqlQuery q(mainConnection());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        out.detail = q.lastError().text();
        out.message = kFailed;
        return out;
    }
    for (const QVariant &v : params)
        q.addBindValue(v);
    if (!q.exec()) {
        out.sqlState = q.lastError().nativeErrorCode();
        out.detail = q.lastError().text();
        out.message = kFailed;
        return out;
    }
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c)
        out.columns << rec.fieldName(c);
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int c = 0; c < rec.count(); ++c)
            row[c] = q.value(c);
        out.rows.append(std::move(row));
    }
    out.ok = true;
    return out;
}

// Numbers each known marker by its first appearance and reports that order, in which the values
// must then be passed. With 3 and 5 known, "x = !P5! or y = !P3! or z = !P5!" becomes "x = $1 or y
// = $2 or z = $1" and order is 5, 3. An unknown marker stays as written.
QString bindPlaceholders(const QString &text, const QList<int> &known, QList<int> *order)
{
    static const QRegularExpression placeholder(QStringLiteral("^!P(\\d+)!"));
    QList<int> seen;
    QString out;
    bool inLiteral = false;
    for (qsizetype i = 0; i < text.size();) {
        // The pattern is anchored, so it matches only at position i; i then moves over the whole
        // marker or by one character.
        const QRegularExpressionMatch m = placeholder.match(QStringView(text).mid(i));
        if (!m.hasMatch() || !known.contains(m.captured(1).toInt())) {
            if (text[i] == QLatin1Char('\''))
                inLiteral = !inLiteral;   // a doubled quote toggles twice
            out += text[i++];
            continue;
        }
        const int n = m.captured(1).toInt();
        qsizetype k = seen.indexOf(n);
        if (k < 0) {
            seen.append(n);
            k = seen.size() - 1;
        }
        const QString param = QLatin1Char('$') + QString::number(k + 1);
        // Inside a literal the value joins the texts around it: 'a!P1!b' reads 'a' || $1 || 'b'.
        out += inLiteral ? QStringLiteral("' || ") + param + QStringLiteral("::text || '") : param;
        i += m.capturedLength();
    }
    if (order)
        *order = seen;
    return out;
}

}
