// One unit of database work. Outside any transaction it is a transaction of its own; inside a
// caller's transaction it is a savepoint, so that it never commits or rolls back the caller's
// work. Whatever is not committed is rolled back when the guard goes.
#pragma once

#include <QSqlDatabase>
#include <QString>

class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when neither the transaction nor the savepoint could begin.
    bool began() const { return began_; }
    // True when the work runs inside a caller's transaction (as a savepoint).
    bool nested() const { return !savepoint_.isEmpty(); }
    // Keeps the work: COMMIT, or RELEASE SAVEPOINT (the caller still decides about its own).
    bool commit();
    // Undoes the work: ROLLBACK, or back to the savepoint (the caller's work stays).
    void rollback();

    // Whether the connection is inside a transaction block, as the server's session sees it.
    static bool inTransaction(const QSqlDatabase &db);

private:
    QSqlDatabase db_;
    QString savepoint_;
    bool began_ = false;
    bool done_ = false;
};
