// Another workstation's unit of work held open: it runs in a transaction on a connection of its
// own, in a thread of its own, and commits only once another session of the database waits on one
// of its locks. Whatever the first workstation checks and writes meanwhile falls inside it.
#pragma once

#include "support/TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <future>
#include <thread>

namespace kdtest {

class HeldWork {
public:
    // `work` runs inside the open transaction (search path hesab1, public); false stops it and
    // rolls it back, with its text in *error.
    using Work = std::function<bool(QSqlDatabase &db, QString *error)>;
    HeldWork(const TestDatabase &database, Work work);
    ~HeldWork();
    HeldWork(const HeldWork &) = delete;
    HeldWork &operator=(const HeldWork &) = delete;

    // Waits until the work ran; false with its error when it failed.
    bool ready();
    const QString &error() const { return error_; }
    // Waits until the work has committed (or given up waiting for a waiter) and the thread ended.
    void finish();

private:
    void run(QSqlDatabase &db, QSqlDatabase &watch, const Work &work);
    std::promise<bool> ran_;
    std::future<bool> ranResult_;
    QString error_;
    std::thread thread_;
};

}
