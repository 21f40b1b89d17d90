// How the calendar and amount services read numbered settings. The main window wires these to
// TFmain.LoadSettings; until then every setting reads as off ("0").
#pragma once

#include <QString>
#include <functional>

struct SettingHooks {
    // True when the setting is on (its value is not "0", blank or null).
    static inline std::function<bool(int code)> settingOn;
    // The setting's value text ("0" when the setting is missing).
    static inline std::function<QString(int code)> settingText;

    static bool on(int code) { return settingOn ? settingOn(code) : false; }
    static QString text(int code) { return settingText ? settingText(code) : QStringLiteral("0"); }
};
