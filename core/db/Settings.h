// Numbered settings (table `setting` of the company schema) with the main window's cache.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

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
    // The batch of SaveSettings and `appending` in one statement: an appending row is added when
    // its code is missing (as an immediate write, its status null unless given), a batched one
    // changes an existing row only; a code in both ends with its batched write. Inside a caller's
    // transaction it takes no savepoint of its own (a failure throws for the caller to roll back)
    // and the cache is read again when the caller asks; alone it is one unit.
    struct Row {
        int code;
        QString value, share;
        QVariant status{};
    };
    static void runSettingsBatch(const QList<Row> &appending);
    // The same inside a caller's transaction, with a caller's writes in the same statement: `with`
    // its WITH items, `rows` its rows (nine columns, the first a tag from 0), which come back into
    // *written. The caller's items must write no row of the batch's codes. `after`: statements sent
    // behind it in the same round trip (the caller's COMMIT), a failure of theirs thrown as its own.
    static void runSettingsBatch(const QList<Row> &appending, const QStringList &with, const QStringList &rows,
                                 QList<QVariantList> *written, const QStringList &after = {});
    // While a caller's transaction collects, the batch (and noteWritten) keep the rows they leave
    // instead of dropping the cache; endCollecting(true) after the commit puts them into an open
    // cache (the table is not read again), endCollecting(false) after a rollback forgets them.
    static void collectWrites();
    // `rows`: the code, name, share and status of each row a statement wrote.
    static void noteWritten(const QList<QVariantList> &rows);
    static void endCollecting(bool committed);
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
