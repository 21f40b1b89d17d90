/*
 * Sends the due timed messages from a background thread and deletes them once the provider has
 * accepted them. A one-second timer starts a MyThread, which opens a connection of its own, claims
 * the due rows in a transaction, passes them to SendBatch and commits. The outcome comes back
 * through a queued signal that clears running_ and decides whether the timer stops. SendDue fills
 * the account fields and cnt_list that SendBatch reads, so it has to come first.
 */
#include "core/db/TimedMessages.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SmsLog.h"
#include "core/db/SmsPanels.h"
#include "core/db/SmsSettings.h"
#include "core/db/Transaction.h"
#include "core/db/WorkerConnection.h"
#include "core/values/SolarCalendar.h"

#include <QAtomicInt>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Numbers the runs, so that each thread's connection gets its own name: MyThread_0, then
// MyThread_1.
QAtomicInt g_runs;
// Credit the provider must show for each message of the batch, in its own unit.
constexpr qint64 kCreditPerMessage = 250;
}

MyThread::MyThread(const QString &schema, QObject *parent) : QThread(parent), schema_(schema) {}

void MyThread::run()
{
    int sent = 0;
    // Stays NotSent when the connection does not open, so ended is emitted in that case too.
    Ended how = Ended::NotSent;
    {
        // Lives in an inner block, so the connection is closed and removed before ended is
        // emitted.
        WorkerConnection c(QStringLiteral("MyThread_%1").arg(g_runs.fetchAndAddRelaxed(1)), schema_);
        if (c.isOpen())
            how = SendDue(c.db(), &sent);
    }
    emit ended(how, sent);
}

MyThread::Ended MyThread::SendDue(QSqlDatabase db, int *sent)
{
    if (sent)
        *sent = 0;
    const SmsAccount account = TSmsSettings::load(db);
    telnum = account.telnum;
    user_code = account.user_code;
    user_pas = account.user_pas;
    type_pnl = account.type_pnl;
    if (!account.panelComplete())
        return Ended::Incomplete;

    // Each return before commit() leaves the rollback to the guard's destructor, which frees the
    // row locks and keeps the rows for a later run.
    Transaction work(db);
    if (!work.began())
        return Ended::NotSent;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COALESCE(azbefordate, 0) FROM tblsmszsetting WHERE id = 1"));
    const bool upToToday = q.next() && q.value(0).toInt() != 0;
    const QString today = solar::today();
    // Only rows of a person are due; another workstation's claimed rows are left to it.
    q.prepare(QStringLiteral("SELECT z.id, z.telno, z.text, COALESCE(n.fname, '') FROM tblsentmessagesz z "
                             "JOIN name_mo n ON n.code = z.percode WHERE z.percode > 0 AND "
                             "((z.type = 0 AND (z.date = ? OR (? AND z.date <= ?))) "
                             " OR (z.type IN (1, 2) AND right(z.date, 5) = right(?, 5))) "
                             "ORDER BY z.id FOR UPDATE OF z SKIP LOCKED"));
    // In the order of the ? marks: exact date, the catch-up switch, its upper limit, the yearly
    // day. On 1403/02/15 the last one compares "02/15", so a type 1 row dated 1370/02/15 is due.
    for (const QVariant &v : {QVariant(today), QVariant(upToToday), QVariant(today), QVariant(today)})
        q.addBindValue(v);
    if (!q.exec())
        return Ended::NotSent;
    QList<DueRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    if (rows.isEmpty())
        return Ended::NothingDue;
    cnt_list = int(rows.size());
    const Ended how = SendBatch(db, rows);
    if (how != Ended::Sent)
        return how;
    if (!work.commit())
        return Ended::NotSent;
    if (sent)
        *sent = cnt_list;
    return how;
}

MyThread::Ended MyThread::SendBatch(QSqlDatabase db, const QList<DueRow> &rows)
{
    SmsAccount account;
    account.telnum = telnum;
    account.user_code = user_code;
    account.user_pas = user_pas;
    account.type_pnl = type_pnl;
    const int panel = account.panel();
    if (panel != 0 && panel != 2)
        return Ended::NotSent;
    std::unique_ptr<SmsPanelClient> client = SmsPanels::make(panel);
    if (!client)
        return Ended::NotSent;
    const std::optional<SmsAccountInfo> info = client->accountInfo(account);
    if (!info || !info->reply.accepted())
        return Ended::NotSent;
    // Ten rows need a balance of at least 2500; the cast comes first so the product is computed in
    // 64 bits.
    if (info->balance < qint64(cnt_list) * kCreditPerMessage)
        return Ended::NotSent;
    QStringList to, texts;
    for (const DueRow &r : rows) {
        to << r.telno;
        texts << r.text;
    }
    if (!client->multiSend(account, info->sms_number, to, texts).accepted())
        return Ended::NotSent;
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM tblsentmessagesz WHERE id = ?"));
    // Log entry and deletion share SendDue's transaction, so both are kept or undone together.
    for (const DueRow &r : rows) {
        if (!TSmsLog::logSent(db, r.telno, r.text, r.personTitle))
            return Ended::NotSent;
        del.addBindValue(r.id);
        if (!del.exec())
            return Ended::NotSent;
    }
    return Ended::Sent;
}

TTimedMessages::TTimedMessages(QObject *parent) : QObject(parent)
{
    Timer2.setInterval(1000);
    connect(&Timer2, &ClockTimer::timeout, this, &TTimedMessages::Timer2Timer);
}

void TTimedMessages::Timer2Timer()
{
    if (running_ || !TSettings::LoadSettings(kSetting585TimedSmsAtStart))
        return;
    running_ = true;
    auto *thread = new MyThread(session().DbName);
    // Queued with this object as context, the lambda runs in this object's thread, so running_ and
    // Timer2 are not touched from the worker.
    connect(thread, &MyThread::ended, this, [this](MyThread::Ended how, int sent) {
        running_ = false;
        // Incomplete settings: asked again at the next tick; any other end: once per start.
        if (how != MyThread::Ended::Incomplete)
            Timer2.stop();
        emit runEnded(how, sent);
    }, Qt::QueuedConnection);
    // The thread has no parent; it is deleted through the event loop after run() has returned.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
