// The database connection of a worker thread: made and used in that thread only, a clone of the
// main connection's settings on the company schema, removed when the worker is done. Worker
// threads never touch the main connection or its working tables.
#pragma once

#include <QSqlDatabase>
#include <QString>

class WorkerConnection {
public:
    // Opens `name` in the calling thread on `schema` (read on the main thread beforehand).
    WorkerConnection(const QString &name, const QString &schema);
    ~WorkerConnection();
    WorkerConnection(const WorkerConnection &) = delete;
    WorkerConnection &operator=(const WorkerConnection &) = delete;

    bool isOpen() const { return open_; }
    QString error() const { return error_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    QString error_;
    bool open_ = false;
};
