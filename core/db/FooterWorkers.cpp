/*
 * Runs one-row queries on a background thread and brings each result back to the list that asked.
 * A start raises the list's generation and queues a job; the thread runs it and posts the row
 * back, and the generation is compared before the run, after it and on delivery, so an overtaken
 * row is discarded. The Owner is shared by the list and its jobs, so it outlives the list, and its
 * mutex guards generation, pending count and back pointer.
 */
#include "core/db/FooterWorkers.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/db/WorkerConnection.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

MyThread_ForFooter *g_worker = nullptr;
QMutex g_workerMutex;

// What the worker's connection was opened from: the main connection's server, database and
// options (the application name among them) and the schema.
QString connectionKey(const QString &schema)
{
    const QSqlDatabase main = QSqlDatabase::database(kMainConnection, false);
    // The separator keeps neighbouring fields apart: without it "db1" + "2" and "db" + "12" would
    // give the same key.
    return QStringList{main.hostName(), QString::number(main.port()), main.userName(), main.databaseName(),
                       main.connectOptions(), schema}
        .join(QLatin1Char('\x1f'));
}

}

MyThread_ForFooter &MyThread_ForFooter::instance()
{
    QMutexLocker lock(&g_workerMutex);
    if (!g_worker) {
        g_worker = new MyThread_ForFooter;
        g_worker->start();
        qAddPostRoutine(&MyThread_ForFooter::finish);
    }
    return *g_worker;
}

void MyThread_ForFooter::finish()
{
    MyThread_ForFooter *w = nullptr;
    {
        QMutexLocker lock(&g_workerMutex);
        // Taken out under the lock, so the wait for the thread below does not hold g_workerMutex.
        std::swap(w, g_worker);
    }
    if (!w)
        return;
    {
        QMutexLocker lock(&w->mutex_);
        w->quit_ = true;
        w->wake_.wakeAll();
    }
    w->wait();
    delete w;
}

void MyThread_ForFooter::closeConnection()
{
    QMutexLocker lock(&g_workerMutex);
    if (!g_worker)
        return;
    // g_workerMutex stays held during the wait, so finish() cannot delete the worker meanwhile.
    // Both locks are taken in this order.
    QMutexLocker own(&g_worker->mutex_);
    g_worker->closeWanted_ = true;
    g_worker->wake_.wakeAll();
    while (g_worker->closeWanted_)
        g_worker->closed_.wait(&g_worker->mutex_);
}

void MyThread_ForFooter::post(Job job)
{
    QMutexLocker lock(&mutex_);
    jobs_.enqueue(std::move(job));
    wake_.wakeOne();
}

void MyThread_ForFooter::run()
{
    std::unique_ptr<WorkerConnection> c;
    QString openKey;
    int opened = 0;
    const auto ended = [](const Job &job, bool ran, bool ok, const QVariantList &row) {
        QMutexLocker lock(&job.owner->mutex);
        // Checked and posted under the owner's mutex: the list's destructor needs the same mutex,
        // so the list cannot go between the test and the call.
        if (ran && job.owner->list && job.generation == job.owner->generation) {
            FooterWorkers *list = job.owner->list;
            QMetaObject::invokeMethod(
                list, [list, generation = job.generation, ok, row] { list->ended(generation, ok, row); }, Qt::QueuedConnection);
        }
        // Counted down for skipped jobs too, otherwise waitForAll() would never return.
        --job.owner->pending;
        job.owner->idle.wakeAll();
    };
    for (;;) {
        Job job;
        {
            QMutexLocker lock(&mutex_);
            while (jobs_.isEmpty() && !quit_ && !closeWanted_)
                wake_.wait(&mutex_);
            if (quit_ || closeWanted_) {
                c.reset();
                openKey.clear();
                closeWanted_ = false;
                closed_.wakeAll();
                if (quit_) {
                    while (!jobs_.isEmpty())
                        ended(jobs_.dequeue(), false, false, {});
                    return;
                }
                continue;
            }
            job = jobs_.dequeue();
        }
        bool current = false;
        {
            QMutexLocker lock(&job.owner->mutex);
            current = job.owner->list && job.generation == job.owner->generation;
        }
        // A start overtaken by a newer one of the same list is not run at all.
        bool ok = false;
        QVariantList row;
        // A kept connection that fails gets a second attempt on a new one; a failure on a fresh
        // connection is final. A result without rows counts as a failure here.
        for (int attempt = 0; current && attempt < 2 && !ok; ++attempt) {
            bool fresh = false;
            if (!c || openKey != job.connectionKey) {
                c.reset();
                c = std::make_unique<WorkerConnection>(QStringLiteral("MyThread_ForFooter_%1").arg(++opened), job.schema);
                openKey = job.connectionKey;
                fresh = true;
            }
            if (c->isOpen()) {
                QSqlDatabase db = c->db();
                QSqlQuery q(db);
                // Numeric columns arrive as text instead of double, so large sums keep their
                // digits.
                q.setNumericalPrecisionPolicy(QSql::HighPrecision);
                if (SqlRun::exec(q, job.sql, job.binds) && q.next()) {
                    ok = true;
                    for (int i = 0; i < q.record().count(); ++i)
                        row << q.value(i);
                }
            }
            if (ok || fresh)
                break;
            // A kept connection the server may have ended meanwhile: once more on a new one.
            c.reset();
        }
        ended(job, current, ok, row);
    }
}

FooterWorkers::FooterWorkers(QObject *parent) : QObject(parent), owner_(std::make_shared<MyThread_ForFooter::Owner>())
{
    owner_->list = this;
}

FooterWorkers::~FooterWorkers()
{
    QMutexLocker lock(&owner_->mutex);
    owner_->list = nullptr;
    ++owner_->generation;
}

void FooterWorkers::start(const QString &schema, const QString &sql, const QVariantList &binds)
{
    int generation = 0;
    {
        QMutexLocker lock(&owner_->mutex);
        generation = ++owner_->generation;
        ++owner_->pending;
    }
    pending_ = true;
    // The key is built here because a QSqlDatabase connection may be used only in the thread that
    // created it.
    MyThread_ForFooter::instance().post({connectionKey(schema), schema, sql, binds, generation, owner_});
}

void FooterWorkers::drop()
{
    QMutexLocker lock(&owner_->mutex);
    ++owner_->generation;
}

void FooterWorkers::waitForAll()
{
    QMutexLocker lock(&owner_->mutex);
    // Blocking here is no deadlock: the worker only queues its rows and does not wait for this
    // thread's event loop.
    while (owner_->pending > 0)
        owner_->idle.wait(&owner_->mutex);
}

void FooterWorkers::ended(int generation, bool ok, const QVariantList &row)
{
    {
        QMutexLocker lock(&owner_->mutex);
        if (generation != owner_->generation)
            return;
    }
    // The mutex is released by now, so a slot of arrived() may call start() again.
    pending_ = false;
    emit arrived(ok, row);
}
