/*
 * Runs a piece of work in a transaction on its own thread and keeps its locks until some session
 * in the database waits on a lock, then commits. ready() blocks until the work has run, not until
 * the commit; finish() waits for the thread's end.
 */
#include "support/HeldWork.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <chrono>

namespace kdtest {

HeldWork::HeldWork(const TestDatabase &database, Work work) : ranResult_(ran_.get_future())
{
    thread_ = std::thread([this, &database, work = std::move(work)] {
        // Qt wants a connection used in the thread that opened it; the UUID keeps names from
        // clashing.
        const QString name = QStringLiteral("held-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QSqlDatabase db = database.connect(name);
        QSqlDatabase watch = database.connect(name + QStringLiteral("-watch"));
        run(db, watch, work);
        db.close();
        watch.close();
    });
}

void HeldWork::run(QSqlDatabase &db, QSqlDatabase &watch, const Work &work)
{
    {
        QSqlQuery q(db);
        const bool ok = q.exec(QStringLiteral("SET search_path TO hesab1, public")) && q.exec(QStringLiteral("BEGIN"))
                        && work(db, &error_);
        if (!ok && error_.isEmpty())
            error_ = q.lastError().text();
        // Set before the wait, so ready() returns while the locks are still held.
        ran_.set_value(ok);
        if (!ok) {
            q.exec(QStringLiteral("ROLLBACK"));
            return;
        }
        // Bounded: a first workstation that never waits on this work finds it committed later.
        QSqlQuery w(watch);
        // At most 500 rounds of 20 ms, about 10 seconds plus query time.
        for (int i = 0; i < 500; ++i) {
            if (w.exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                      "AND datname = current_database()"))
                && w.next() && w.value(0).toInt() > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        q.exec(QStringLiteral("COMMIT"));
    }
}

HeldWork::~HeldWork() { finish(); }

// get() empties the future, so later calls answer from error_.
bool HeldWork::ready() { return ranResult_.valid() ? ranResult_.get() : error_.isEmpty(); }

void HeldWork::finish()
{
    if (thread_.joinable())
        thread_.join();
}

}
