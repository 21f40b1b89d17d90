#include "core/db/FooterWorkers.h"
#include "core/db/SqlRun.h"
#include "core/db/WorkerConnection.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QAtomicInt g_footerRuns;
}

MyThread_ForFooter::MyThread_ForFooter(const QString &schema, QString sql, QVariantList binds, int generation)
    : schema_(schema), sql_(std::move(sql)), binds_(std::move(binds)), generation_(generation)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void MyThread_ForFooter::run()
{
    bool ok = false;
    QVariantList row;
    {
        WorkerConnection c(QStringLiteral("MyThread_ForFooter_%1").arg(g_footerRuns.fetchAndAddRelaxed(1)), schema_);
        if (c.isOpen()) {
            QSqlDatabase db = c.db();
            QSqlQuery q(db);
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (SqlRun::exec(q, sql_, binds_) && q.next()) {
                ok = true;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
            }
        }
    }
    emit ended(generation_, ok, row);
}

FooterWorkers::~FooterWorkers()
{
    for (const QPointer<MyThread_ForFooter> &w : std::as_const(workers_))
        if (w) {
            w->disconnect(this);
            w->wait();
        }
}

void FooterWorkers::start(const QString &schema, const QString &sql, const QVariantList &binds)
{
    auto *w = new MyThread_ForFooter(schema, sql, binds, ++generation_);
    connect(w, &MyThread_ForFooter::ended, this, &FooterWorkers::ended, Qt::QueuedConnection);
    workers_.removeAll(nullptr);
    workers_ << w;
    pending_ = true;
    w->start();
}

void FooterWorkers::waitForAll()
{
    for (const QPointer<MyThread_ForFooter> &w : std::as_const(workers_))
        if (w)
            w->wait();
}

void FooterWorkers::ended(int generation, bool ok, const QVariantList &row)
{
    if (generation != generation_)
        return;
    pending_ = false;
    emit arrived(ok, row);
}
