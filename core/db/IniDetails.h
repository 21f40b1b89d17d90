// The connection settings file data1/Options.ini and the workstation's role.
#pragma once

#include <QByteArray>
#include <QString>

// The connection settings of data1/Options.ini, read in one piece by IniDetails::load().
struct ConnectionSettings {
    QString lockServer;        // LockServer: the installation's server machine; empty when none
    QString serverText;        // DataBaseServer, lower case, as written
    QString host;              // its host; empty: the embedded cluster in data1/
    int port = 0;              // 0: the default port
    QString user = QStringLiteral("sa");
    QString password;          // decoded; never written or logged in clear
    QString database = QStringLiteral("kavordusem");   // the PostgreSQL database of the installation
    QString defaultDatabase;   // DefaultDataBase as written
    bool embedded() const { return host.isEmpty(); }
};

namespace IniDetails {

QString optionsPath();   // BaseDir + "data1/Options.ini"
bool optionsExists();

// One value; empty when the key is absent.
QString read(const QString &section, const QString &key);
// Writes one value; the file is created when missing.
void write(const QString &section, const QString &key, const QString &value);

struct Roles {
    bool isServer = false;    // this machine is the installation's server machine
    bool isServerDb = false;  // this machine holds the database server
    QString label;            // "سرور", "سرور دیتابیس" or "کلاینت"
};

// The one reader of the file: writes the defaults when it is missing, and "sa" back for an
// empty user.
ConnectionSettings load();
// The workstation's role for these settings, with this machine's name and address.
Roles rolesFor(const ConnectionSettings &settings);

// The role for given settings and this machine's name and address (lower case).
Roles rolesFor(const QString &lockServer, const QString &dataBaseServer,
               const QString &machineName, const QString &localAddress);

// Splits DataBaseServer into host and port ("host", "host:port", "host\\instance").
void splitServer(const QString &dataBaseServer, QString *host, int *port);

// Stored form of DataBasePassword: new values are protected with a key bound to this machine;
// the older form (two hexadecimal digits per character) is still read.
QString protectPassword(const QString &clear);
// Decodes either stored form; *ok is false for a value that is neither.
QString unprotectPassword(const QString &stored, bool *ok = nullptr);
bool isProtectedForm(const QString &stored);

}

// The older password codec: each character code (0 to 255) as two upper-case hexadecimal digits.
QString StringToHex(const QString &text);
// Two digits at a time; a trailing odd digit is ignored; *ok false on a non-hexadecimal digit.
QString HexToString(const QString &hex, bool *ok = nullptr);
