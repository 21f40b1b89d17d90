// A session-level advisory lock per schema, so that two workstations never build one schema at once.
#pragma once

#include <QSqlDatabase>
#include <QString>

class SchemaLock {
public:
    // Waits until the lock of `schema` is free and takes it on `db`.
    SchemaLock(QSqlDatabase db, const QString &schema);
    // Releases it (it goes anyway when the session ends).
    ~SchemaLock();
    SchemaLock(const SchemaLock &) = delete;
    SchemaLock &operator=(const SchemaLock &) = delete;

    bool held() const { return held_; }

    // The lock's key, the same on every workstation: bound as the argument of pg_advisory_lock.
    static QString keyExpression();

private:
    QSqlDatabase db_;
    QString schema_;
    bool held_ = false;
};
