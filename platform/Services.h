// Background services of this installation (the e-invoice sender): a systemd unit of that name
// where systemd runs and the unit is installed, otherwise the program file started as a detached
// child that writes its PID file. No shell is involved in either.
#pragma once

#include <QString>
#include <QStringList>

namespace Services {

// The states the callers compare with: below 2 stopped or not installed, 4 running.
enum State { NotInstalled = 0, Stopped = 1, Running = 4 };

struct Unit {
    QString name;        // the systemd unit's name, also the program's
    QString program;     // the executable for a child
    QStringList arguments;
    QString pidFile;     // written by the child itself
};

State state(const Unit &unit);
bool start(const Unit &unit, QString *error = nullptr);
// Stops it and waits up to `waitMs` for it to end.
bool stop(const Unit &unit, int waitMs = 5000);

}
