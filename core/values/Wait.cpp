/*
 * Blocks until a condition holds, a failure is seen or time runs out. until holds the loop and the
 * deadline; forProcess and forData supply its condition and the device's own wait.
 */
#include "core/values/Wait.h"
#include "core/values/Clock.h"

#include <QIODevice>
#include <QProcess>
#include <algorithm>

namespace Wait {

namespace {
// Short slices keep a wait responsive to the device without spinning.
constexpr int kSliceMs = 100;
}

Result until(const std::function<bool()> &done, const std::function<bool(int)> &block, int timeoutMs,
             const std::function<bool()> &failed)
{
    Clock &clock = Clock::current();
    const QDateTime deadline = clock.now().addMSecs(std::max(timeoutMs, 0));
    for (;;) {
        // Success is tested before failure and the deadline, so a condition that already holds
        // gives Done even with a zero time-out. What block returns is not used; the condition is
        // asked again instead.
        if (done())
            return Result::Done;
        if (failed && failed())
            return Result::Failed;
        const qint64 left = clock.now().msecsTo(deadline);
        if (left <= 0)
            return Result::TimedOut;
        clock.block(block, int(std::min<qint64>(left, kSliceMs)));
    }
}

Result forProcess(QProcess &process, int timeoutMs)
{
    const Result r = until([&] { return process.state() == QProcess::NotRunning; },
                           [&](int ms) { return process.waitForFinished(ms); }, timeoutMs);
    if (r == Result::TimedOut) {
        process.kill();
        // Gives the killed process up to five seconds to end, beyond the caller's time-out.
        process.waitForFinished(5000);
        return r;
    }
    // A program that never started is "not running" too.
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit)
        return Result::Failed;
    return r;
}

Result forData(QIODevice &device, const std::function<bool()> &complete, int timeoutMs)
{
    // A frame completed before the device closed still counts as Done.
    return until(complete, [&](int ms) { return device.waitForReadyRead(ms); }, timeoutMs,
                 [&] { return !device.isOpen(); });
}

QString timedOutText(const QString &what)
{
    return QStringLiteral("کاربر گرامي ") + what + QStringLiteral(" در زمان مقرر پايان نيافت و متوقف شد");
}

}
