/*
 * Holds the clock in use behind one global pointer and gives it two forms: one that hands timers
 * to QTimer, and one that keeps them in a list and fires them as its own time is moved. ClockTimer
 * works on either, since it asks the current clock for a single shot at a time and re-arms from
 * the callback when it repeats.
 */
#include "core/values/Clock.h"

#include <QTimer>
#include <algorithm>

namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override
    {
        QTimer::singleShot(ms, context, std::move(fn));
    }
    void block(const std::function<bool(int)> &block, int ms) override { block(ms); }
};

SystemClock g_system;
Clock *g_current = &g_system;

}

Clock &Clock::current() { return *g_current; }

void Clock::install(Clock *clock) { g_current = clock ? clock : &g_system; }

ManualClock::ManualClock(const QDateTime &start) : now_(start) {}

ManualClock::~ManualClock()
{
    // A clock that has already been replaced leaves its successor installed.
    if (&Clock::current() == this)
        Clock::install(nullptr);
}

void ManualClock::singleShot(int ms, QObject *context, std::function<void()> fn)
{
    timers_.push_back({now_.addMSecs(ms), next_++, context, std::move(fn)});
}

void ManualClock::block(const std::function<bool(int)> &block, int ms)
{
    block(0);
    advance(ms);
}

void ManualClock::advance(qint64 ms)
{
    const QDateTime end = now_.addMSecs(ms);
    for (;;) {
        // Timers due at the same moment fire in the order they were registered.
        auto due = std::min_element(timers_.begin(), timers_.end(), [](const Pending &a, const Pending &b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        if (due == timers_.end() || due->due > end)
            break;
        // Taken out of the list before it runs, because fn may add a timer and invalidate the
        // iterator.
        Pending p = std::move(*due);
        timers_.erase(due);
        // Keeps time from stepping back when set() has already moved past this due time.
        now_ = std::max(now_, p.due);
        // A timer may start another one; it runs in this same pass when it falls due in time.
        if (p.context)
            p.fn();
    }
    now_ = end;
}

void ClockTimer::start()
{
    active_ = true;
    arm();
}

void ClockTimer::start(int ms)
{
    interval_ = ms;
    start();
}

void ClockTimer::stop()
{
    active_ = false;
    ++generation_;
}

void ClockTimer::arm()
{
    // A shot cannot be withdrawn from the clock, so each one remembers its generation and does
    // nothing once a later start() or stop() has raised the number.
    const quint64 armed = ++generation_;
    Clock::current().singleShot(interval_, this, [this, armed] {
        if (!active_ || armed != generation_)
            return;
        // The state is settled before the signal, so a slot that calls stop() also cancels the
        // shot just armed.
        if (singleShot_)
            active_ = false;
        else
            arm();
        emit timeout();
    });
}
