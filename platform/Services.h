// Background services of this installation (the e-invoice sender). Where systemd runs and this
// user's service manager answers, a user unit of that name (written under
// ~/.config/systemd/user, enabled, restarted by systemd when it fails); otherwise the program
// file started as a detached child that writes its PID file, supervised while this program
// runs: started again when it ended without a stop. No shell is involved in either.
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
// Brings it up: the user unit written (when it differs), enabled and started; or the child
// started and supervised. True when it was started or already running.
bool start(const Unit &unit, QString *error = nullptr);
// Stops it (the supervision of a child ends) and waits up to `waitMs` for it to end.
bool stop(const Unit &unit, int waitMs = 5000);

// The user unit's text for `unit` (ExecStart quoted for systemd: no shell reads it).
QString userUnitText(const Unit &unit);

}
