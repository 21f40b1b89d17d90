// The shown and enabled state of a controller's controls by name: a control is shown and enabled
// until the controller says otherwise. Its view asks for it at each refresh.
#pragma once

#include <QHash>
#include <QString>

class ControlStates {
public:
    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }

protected:
    QHash<QString, bool> shown_, enabled_;
};
