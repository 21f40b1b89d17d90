// Totals of a list computed away from the user-interface thread: each start hands one statement,
// with a copy of its bound values, to the worker thread MyThread_ForFooter. That thread lives as
// long as the program and keeps one connection of its own (a clone of the main connection's
// settings on the company schema), opened at its first statement, reused by the next ones and
// closed when the main connection is opened or closed again and at the program's end. Only the
// newest start's row of a list is handed on (older ones still waiting are not even run), and none
// once the list closed.
#pragma once

#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QWaitCondition>
#include <memory>

class FooterWorkers;

class MyThread_ForFooter : public QThread {
    Q_OBJECT
public:
    // What one list shares with the thread: its newest start and the starts not yet ended.
    struct Owner {
        QMutex mutex;
        QWaitCondition idle;
        FooterWorkers *list = nullptr;   // null once the list went
        int generation = 0;
        int pending = 0;
    };
    struct Job {
        QString connectionKey, schema, sql;
        QVariantList binds;
        int generation = 0;
        std::shared_ptr<Owner> owner;
    };

    // The program's one worker, started at its first use.
    static MyThread_ForFooter &instance();
    // Closes the worker's connection once the statement it runs (if any) has ended; the next
    // statement opens a new one. Nothing when the worker was never started.
    static void closeConnection();

    void post(Job job);

protected:
    void run() override;

private:
    MyThread_ForFooter() = default;
    ~MyThread_ForFooter() override = default;
    static void finish();
    QMutex mutex_;
    QWaitCondition wake_, closed_;
    QQueue<Job> jobs_;
    bool quit_ = false, closeWanted_ = false;
};

class FooterWorkers : public QObject {
    Q_OBJECT
public:
    FooterWorkers(QObject *parent = nullptr);
    ~FooterWorkers() override;

    // Starts the statement on the company schema `schema`; an earlier start's row is dropped.
    void start(const QString &schema, const QString &sql, const QVariantList &binds);
    // Drops every row still to come (the list closed).
    void drop();
    bool running() const { return pending_; }
    // Waits until every statement started has ended (their rows still come queued).
    void waitForAll();

signals:
    void arrived(bool ok, const QVariantList &row);

private:
    friend class MyThread_ForFooter;
    void ended(int generation, bool ok, const QVariantList &row);
    std::shared_ptr<MyThread_ForFooter::Owner> owner_;
    bool pending_ = false;
};
