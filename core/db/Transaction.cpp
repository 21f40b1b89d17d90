/*
 * Carries one unit of work as a transaction, as a savepoint or joined to the caller's, chosen in
 * the constructor from the state libpq reports. done_ is the latch: commit(), rollback() and
 * kept() set it, and after that nothing more is sent, by the destructor either. A deferred start
 * waits in opening_, and while it is there commit and rollback have nothing to send.
 */
#include "core/db/Transaction.h"
#include "core/db/TextLog.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <utility>
#include <libpq-fe.h>

namespace {

// Shared by all guards of the process, so nested savepoints get different names (kd_unit_1,
// kd_unit_2) and an inner one does not hide an outer one.
std::atomic<quint64> g_savepoints{0};

bool run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    writeTextLog(QStringLiteral("transaction"), q.lastError().text() + QStringLiteral(" | ") + sql);
    return false;
}

}

bool Transaction::inTransaction(const QSqlDatabase &db)
{
    // The driver keeps no count of BEGINs; the server's own state is read through libpq.
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    // PGconn is libpq's name for struct pg_conn; the driver's handle carries the latter.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return false;
    // The variant holds the connection pointer itself, so constData() is a pointer to that
    // pointer.
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    const PGTransactionStatusType status = connection ? PQtransactionStatus(connection) : PQTRANS_UNKNOWN;
    // An aborted block still counts as inside; a guard started there at once has its SAVEPOINT
    // refused and reports began() false.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

Transaction::Transaction(QSqlDatabase db, Inside inside, Start start) : db_(std::move(db))
{
    const bool later = start == Start::WithFirstStatement;
    if (inside == Inside::CallersWork && inTransaction(db_)) {
        joined_ = true;
        began_ = true;
    } else if (inTransaction(db_)) {
        savepoint_ = QStringLiteral("kd_unit_%1").arg(++g_savepoints);
        if (later)
            opening_ = QStringLiteral("SAVEPOINT ") + savepoint_;
        began_ = later || run(db_, QStringLiteral("SAVEPOINT ") + savepoint_);
        if (!began_)
            savepoint_.clear();
    } else if (later) {
        opening_ = QStringLiteral("BEGIN");
        began_ = db_.isOpen();
    } else {
        began_ = db_.transaction();
    }
    // A guard that did not begin is done from the start: commit() returns false and the destructor
    // sends nothing.
    done_ = !began_;
}

QStringList Transaction::opening()
{
    if (opening_.isEmpty())
        return {};
    // Emptying opening_ marks the work as begun, so commit and rollback send their statements from
    // here on.
    return {std::exchange(opening_, QString())};
}

QStringList Transaction::closing() const
{
    if (joined_ || done_)
        return {};
    return {nested() ? QStringLiteral("RELEASE SAVEPOINT ") + savepoint_ : QStringLiteral("COMMIT")};
}

bool Transaction::kept(bool ok, const QString &error)
{
    if (done_)
        return false;
    if (ok) {
        done_ = true;
        return true;
    }
    writeTextLog(QStringLiteral("transaction"), error);
    // A failed COMMIT has ended the transaction; a failed release leaves the savepoint to undo.
    rollback();
    return false;
}

Transaction::~Transaction()
{
    if (!done_)
        rollback();
}

bool Transaction::commit()
{
    if (done_)
        return false;
    done_ = true;
    // Begun with no statement: nothing to keep.
    if (joined_ || !opening_.isEmpty())
        return true;
    if (nested())
        return run(db_, QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    if (db_.commit())
        return true;
    writeTextLog(QStringLiteral("transaction"), db_.lastError().text());
    db_.rollback();
    return false;
}

void Transaction::rollback()
{
    if (done_)
        return;
    done_ = true;
    if (joined_ || !opening_.isEmpty())
        return;
    if (nested()) {
        // ROLLBACK TO undoes the work but leaves the savepoint standing; the RELEASE removes it.
        run(db_, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
        run(db_, QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
        return;
    }
    db_.rollback();
}
