// The timed messages that fall due today (tblsentmessagesz), sent once per program start by the
// main window's Timer2 through a MyThread: birthdays and anniversaries every year on their day,
// dated messages on theirs. Each run claims its rows, so two workstations started on the same
// day never send a row twice.
#pragma once

#include "core/values/Clock.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThread>

class MyThread : public QThread {
    Q_OBJECT
public:
    enum class Ended {
        Incomplete,   // sender, user or password missing: Timer2 stays on and asks again
        NothingDue,
        Sent,
        NotSent,      // a panel other than 0 and 2, a failed call, too little credit, a refusal
    };
    Q_ENUM(Ended)

    explicit MyThread(const QString &schema, QObject *parent = nullptr);

    // The whole run on a connection of the caller's: the due rows claimed FOR UPDATE SKIP LOCKED
    // in one transaction, logged and deleted in it once the provider took them, else rolled
    // back. The number of rows sent in *sent.
    Ended SendDue(QSqlDatabase db, int *sent = nullptr);

    int cnt_list = 0;
    QString telnum, user_code, user_pas, type_pnl;

signals:
    void ended(MyThread::Ended how, int sent);

protected:
    void run() override;

private:
    struct DueRow {
        qint64 id;
        QString telno, text, personTitle;
    };
    Ended SendBatch(QSqlDatabase db, const QList<DueRow> &rows);
    QString schema_;
};

// Timer2 of the main window: a tick a second after each login; with setting 585 on, each tick
// starts a MyThread until one has run with complete settings.
class TTimedMessages : public QObject {
    Q_OBJECT
public:
    explicit TTimedMessages(QObject *parent = nullptr);

    ClockTimer Timer2;
    void Timer2Timer();
    // A run is under way (a tick does not start another).
    bool running() const { return running_; }

signals:
    void runEnded(MyThread::Ended how, int sent);

private:
    bool running_ = false;
};
