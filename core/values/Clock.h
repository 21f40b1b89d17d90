// The program's clock: every "today", every "now" and every timer that a form times goes through
// it, so that tests can set the date and move time on without waiting.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Runs `fn` once, `ms` from now, while `context` still exists (on its thread).
    virtual void singleShot(int ms, QObject *context, std::function<void()> fn) = 0;
    // One slice of a blocking wait of at most `ms`: `block` is the device's own wait (it returns
    // early when something happened). A manual clock only polls and moves its time on instead.
    virtual void block(const std::function<bool(int ms)> &block, int ms) = 0;

    // The clock in use: the system's, unless a test installed another.
    static Clock &current();
    // Installs a clock (not owned); null goes back to the system's.
    static void install(Clock *clock);

    static QDateTime currentDateTime() { return current().now(); }
    static QDate today() { return current().now().date(); }
    static QTime time() { return current().now().time(); }
};

// A clock that stands still until told to move: timers fire as advance() passes their time.
class ManualClock : public Clock {
public:
    explicit ManualClock(const QDateTime &start);
    ~ManualClock() override;

    QDateTime now() const override { return now_; }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override;
    void block(const std::function<bool(int ms)> &block, int ms) override;

    void set(const QDateTime &at) { now_ = at; }
    // Moves time on by `ms`, running the timers that fall due on the way, in time order.
    void advance(qint64 ms);
    int pendingTimers() const { return int(timers_.size()); }

private:
    struct Pending {
        QDateTime due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    QDateTime now_;
    quint64 next_ = 0;
    std::vector<Pending> timers_;
};

// A repeating or one-shot timer on the program's clock, in place of QTimer for the timers a Part
// times (the keep-alive, the clock label, the deferral timer).
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject *parent = nullptr) : QObject(parent) {}

    void setInterval(int ms) { interval_ = ms; }
    int interval() const { return interval_; }
    void setSingleShot(bool single) { singleShot_ = single; }
    bool isSingleShot() const { return singleShot_; }
    bool isActive() const { return active_; }
    void start();
    void start(int ms);
    void stop();

signals:
    void timeout();

private:
    void arm();

    int interval_ = 0;
    bool singleShot_ = false;
    bool active_ = false;
    quint64 generation_ = 0;   // a stop or restart makes the armed shot stale
};
