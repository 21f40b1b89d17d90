// One unit of database work. Outside any transaction it is a transaction of its own; inside a
// caller's transaction it is a savepoint, so that it never commits or rolls back the caller's
// work. Whatever is not committed is rolled back when the guard goes.
// Joined to a caller's transaction instead (Inside::CallersWork) it opens no savepoint: its commit
// and rollback send nothing, and a failure is the caller's to roll back, all of its work with it.
// Started WithFirstStatement, it sends nothing yet: the caller sends opening() ahead of its first
// statement, and may send closing() behind its last one (kept() then records the outcome), each in
// that statement's round trip (SqlRun::Around).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class Transaction {
public:
    enum class Inside { Savepoint, CallersWork };
    enum class Start { Now, WithFirstStatement };
    explicit Transaction(QSqlDatabase db, Inside inside = Inside::Savepoint, Start start = Start::Now);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when neither the transaction nor the savepoint could begin.
    bool began() const { return began_; }
    // True when the work runs inside a caller's transaction (as a savepoint, or joined to it).
    bool nested() const { return !savepoint_.isEmpty() || joined_; }
    // Keeps the work: COMMIT, or RELEASE SAVEPOINT (the caller still decides about its own).
    bool commit();
    // Undoes the work: ROLLBACK, or back to the savepoint (the caller's work stays).
    void rollback();

    // Started WithFirstStatement: the statement that begins the work (BEGIN, or SAVEPOINT inside
    // a caller's transaction; none when joined), given once and counted as sent.
    QStringList opening();
    // The statement that keeps the work (COMMIT or RELEASE SAVEPOINT; none when joined), for the
    // caller to send itself; kept() then takes its outcome as commit() would have, false when it
    // failed (*error as the server gave it).
    QStringList closing() const;
    bool kept(bool ok, const QString &error = {});

    // Whether the connection is inside a transaction block, as the server's session sees it.
    static bool inTransaction(const QSqlDatabase &db);

private:
    QSqlDatabase db_;
    QString savepoint_;
    bool joined_ = false;
    bool began_ = false;
    bool done_ = false;
    QString opening_;   // not sent yet

};
