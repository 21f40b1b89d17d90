// SIGTERM and SIGINT (logout, shutdown, kill) delivered as a Qt signal on the interface thread.
#pragma once

#include <QObject>

class QSocketNotifier;

class TermSignal : public QObject {
    Q_OBJECT
public:
    explicit TermSignal(QObject *parent = nullptr);
    ~TermSignal() override;
    static TermSignal *instance();

signals:
    void terminateRequested();

private:
    QSocketNotifier *notifier_ = nullptr;
};
