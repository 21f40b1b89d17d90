// The text-message settings every sender reads (channel, panel, account, modem port) and the
// protected form of the panel's password or key (setting 499).
#pragma once

#include <QSqlDatabase>
#include <QString>

// Settings 497 to 500 and 381 to 383, as read for one send; the password is in clear here and
// nowhere else: it travels only to the provider.
struct SmsAccount {
    QString telnum;      // 497 sender number
    QString user_code;   // 498 user name at the provider
    QString user_pas;    // 499 password or key, decoded
    QString type_pnl;    // 500 panel number, "0" to "16"
    QString channel;     // 383: "1" panel, "2" modem
    QString port;        // 381 modem port number
    QString speed;       // 382 modem baud rate

    // Sender, user and password all present and none "0".
    bool panelComplete() const;
    // The panel number when setting 500 is exactly "0" to "16", else -1.
    int panel() const;
};

class TSmsSettings {
public:
    // TFmain.LoadSettingSms: the row of `code` found: `value` takes its text (499 decoded) and the
    // result is false for "0", blank or null; no row: `value` stays as it was and the result is true.
    static bool LoadSettingSms(int code, QString &value);
    static bool LoadSettingSms(QSqlDatabase db, int code, QString &value);
    // Every setting of SmsAccount, read anew (a worker thread passes its own connection).
    static SmsAccount load();
    static SmsAccount load(QSqlDatabase db);

    // Setting 499 stored: "ds1:" and base64 of a secretbox under the installation's shared key
    // (hesab1.installation_setting 'sms_secret_key', made on first use), so every workstation
    // reads it and the clear text is not in the setting table, its grid or a company backup.
    static QString protectSecret(QSqlDatabase db, const QString &clear);
    // The clear text of a stored value; a value without the prefix is an older clear text and
    // comes back as it is. *ok is false for a protected value that does not open.
    static QString unprotectSecret(QSqlDatabase db, const QString &stored, bool *ok = nullptr);
    static bool isProtected(const QString &stored);
    // The installation's key read with a save's other rows: SQL giving the registry's text of it,
    // and that text kept as the key for the save's scope (SettingsSecretKey::Scope) when it is one.
    static QString sharedKeyText();
    static void keepSharedKey(QSqlDatabase db, const QString &stored);
    // The SIM PIN of the installation's modem: hesab1.installation_setting 'modem_pin', stored
    // protected like setting 499; empty when none is set or it does not open.
    static QString modemPin(QSqlDatabase db);
    static bool saveModemPin(QSqlDatabase db, const QString &clear);
    // Writes setting 499 in its protected form with its description; false (nothing written) when
    // the installation's key cannot be read or made.
    static bool savePassword(const QString &clear);
};
