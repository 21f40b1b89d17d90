// Totals of a list computed away from the user-interface thread: each start runs one statement
// on a worker thread of its own (MyThread_ForFooter) with a connection of its own, over a copy of
// the bound values. Only the newest start's row is handed on, and none once the owner closed;
// workers still running when the owner goes are waited for.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariantList>

class MyThread_ForFooter : public QThread {
    Q_OBJECT
public:
    MyThread_ForFooter(const QString &schema, QString sql, QVariantList binds, int generation);

signals:
    // The statement's first row; ok false when it could not be read.
    void ended(int generation, bool ok, const QVariantList &row);

protected:
    void run() override;

private:
    QString schema_, sql_;
    QVariantList binds_;
    int generation_ = 0;
};

class FooterWorkers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~FooterWorkers() override;

    // Starts the statement on the company schema `schema`; an earlier start's row is dropped.
    void start(const QString &schema, const QString &sql, const QVariantList &binds);
    // Drops every row still to come (the list closed).
    void drop() { ++generation_; }
    bool running() const { return pending_; }
    // Waits until every worker started has ended (their rows still come queued).
    void waitForAll();

signals:
    void arrived(bool ok, const QVariantList &row);

private:
    void ended(int generation, bool ok, const QVariantList &row);
    int generation_ = 0;
    bool pending_ = false;
    QList<QPointer<MyThread_ForFooter>> workers_;
};
