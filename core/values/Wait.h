// Waiting with a time-out on a process, a socket or a serial port: the one helper the program
// uses wherever a step must block until a peer answers. The time-out is counted on the program's
// clock (core/values/Clock.h), so a test with a manual clock sees it pass at once.
#pragma once

#include <QString>
#include <functional>

class QIODevice;
class QProcess;

namespace Wait {

enum class Result { Done, TimedOut, Failed };

// Blocks until `done()` holds or `timeoutMs` have passed, calling `block(ms)` (the device's own
// wait, which returns early when something happened) in slices. `failed()`, when given, ends
// the wait at once.
Result until(const std::function<bool()> &done, const std::function<bool(int ms)> &block, int timeoutMs,
             const std::function<bool()> &failed = {});

// A started process to end; Failed when it could not start or crashed. A process still running
// at the time-out is killed.
Result forProcess(QProcess &process, int timeoutMs);
// Data on a socket or serial port until `complete()` holds (for instance a whole frame).
Result forData(QIODevice &device, const std::function<bool()> &complete, int timeoutMs);

// What the user is told when `what` (a short Persian description) ran out of time.
QString timedOutText(const QString &what);

}
