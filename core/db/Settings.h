// Numbered settings (table `setting` of the company schema) with the main window's cache.
#pragma once

#include <QList>
#include <QString>

class TSettings {
public:
    // True when the option is on: its row exists and `name` is not "0", blank or null.
    static bool LoadSettings(int Code);
    // The same test; Value receives `name` ("0" when the row is missing or the lookup fails).
    static bool LoadSettings(int Code, QString &Value);
    // Batch mode (flagSoftSet true) queues the update until LastLine; direct mode writes at once,
    // appending "0" rows for the missing codes below the requested one. Either joins a caller's
    // transaction on the main connection (as a savepoint) and throws on a database error.
    static void SaveSettings(int Code, const QString &Value, const QString &Sharh,
                             const QString &status = QString(), bool flagSoftSet = false, bool LastLine = true);
    // Immediate writes of many codes at once, in one statement each for the missing rows and the
    // values (a code given twice keeps its last value); joins a caller's transaction like
    // SaveSettings and throws on a database error.
    struct Write {
        int code;
        QString value, share;
    };
    static void SaveSettingsNow(const QList<Write> &writes);
    static bool LoadSettingShenaseKala(int IdShenase, const QString &NameSetting, QString &ValueOutput);
    // A value of data1/comport.ini; empty when the file or key is missing.
    static QString ReadIniCom(const QString &SectionName, const QString &KeyName);

    // Reads `setting` again now: what other workstations wrote since the last read is seen.
    static void reopenSettingsCache();
    // Forgets the batched updates not yet run (a save starting over after a failed one).
    static void clearSettingsBatch();
    // Drops the cache, so the next read opens it again (after a reconnection or company switch).
    static void resetSettingsCache();
};
