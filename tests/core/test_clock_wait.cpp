// The program's clock and the wait with a time-out: a manual clock sets "today", fires timers
// as time is moved on, and lets a wait run out without waiting.
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Wait.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Puts a manual clock in place for the length of a scope, so that a case decides what time it is.
// The clock cases set or advance it and look at the date text and at the timers that fire. The
// wait cases run real child processes: some finish or fail by themselves, while those that outlast
// their limit time out on the manual clock instead of in real time. The destructor takes the clock
// out again while the member still exists, so no later case sees a dead one.
struct ManualTime {
    ManualClock clock{QDateTime(QDate(2024, 3, 20), QTime(8, 0))};
    ManualTime() { Clock::install(&clock); }
    ~ManualTime() { Clock::install(nullptr); }
};

}

TEST(Clock, TodayFollowsTheInstalledClock)
{
    ManualTime t;
    EXPECT_EQ(solar::today(), "1403/01/01");
    t.clock.set(QDateTime(QDate(2024, 3, 19), QTime(23, 59)));
    EXPECT_EQ(solar::today(), "1402/12/29");
    EXPECT_EQ(Clock::time(), QTime(23, 59));
}

TEST(Clock, TimersFireAsTimeMovesOn)
{
    ManualTime t;
    ClockTimer repeating, once;
    int ticks = 0, shots = 0;
    QObject::connect(&repeating, &ClockTimer::timeout, [&] { ++ticks; });
    QObject::connect(&once, &ClockTimer::timeout, [&] { ++shots; });
    repeating.start(5000);
    once.setSingleShot(true);
    once.start(100);

    t.clock.advance(4999);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(once.isActive());
    // Together with the 4999 before it this makes 15000 ms, three intervals of 5000. One long step
    // therefore has to fire the timer three times, not once.
    t.clock.advance(10001);
    EXPECT_EQ(ticks, 3);
    repeating.stop();
    t.clock.advance(60000);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(repeating.isActive());
    // A restart counts the interval from now.
    repeating.start();
    t.clock.advance(4000);
    // Restarted after 4000 ms, the timer is due 5000 ms from here. The next 4000 bring the total
    // to 8000 without a tick, and the last 1000 complete the interval.
    repeating.start();
    t.clock.advance(4000);
    EXPECT_EQ(ticks, 3);
    t.clock.advance(1000);
    EXPECT_EQ(ticks, 4);
}

TEST(Wait, AProcessThatOutlivesItsTimeOutIsEnded)
{
    ManualTime t;
    QProcess sleeper;
    sleeper.start("sleep", {"30"});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    QElapsedTimer real;
    real.start();
    EXPECT_EQ(Wait::forProcess(sleeper, 60000), Wait::Result::TimedOut);
    // The minute passes on the manual clock only, so little real time may go by.
    EXPECT_LT(real.elapsed(), 10000);
    EXPECT_EQ(sleeper.state(), QProcess::NotRunning);
}

TEST(Wait, ProcessesThatEndOrNeverStart)
{
    QProcess ok;
    ok.start("true", {});
    EXPECT_EQ(Wait::forProcess(ok, 10000), Wait::Result::Done);
    QProcess missing;
    missing.start("/nonexistent/kd-no-such-program", {});
    EXPECT_EQ(Wait::forProcess(missing, 10000), Wait::Result::Failed);
}

TEST(Wait, DataUntilAWholeAnswer)
{
    QProcess peer;
    // The doubled backslashes reach the program as they are, and printf itself turns them into the
    // line end.
    peer.start("printf", {"OK\\r\\n"});
    EXPECT_EQ(Wait::forData(peer, [&] { return peer.canReadLine(); }, 10000), Wait::Result::Done);
    EXPECT_EQ(peer.readLine(), "OK\r\n");
    peer.waitForFinished(5000);

    // Installed only now, so the wait for the answer above ran without the manual clock.
    ManualTime t;
    QProcess silent;
    silent.start("sleep", {"30"});
    ASSERT_TRUE(silent.waitForStarted(5000));
    EXPECT_EQ(Wait::forData(silent, [&] { return silent.bytesAvailable() > 0; }, 3000), Wait::Result::TimedOut);
    silent.kill();
    silent.waitForFinished(5000);
    EXPECT_TRUE(Wait::timedOutText(QStringLiteral("بايگاني")).contains(QStringLiteral("در زمان مقرر")));
}
