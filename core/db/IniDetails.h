// The connection settings file data1/Options.ini and the workstation's role.
#pragma once

#include <QByteArray>
#include <QString>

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

// Reads the whole file into the connection globals (writing the defaults when it is missing)
// and returns the workstation's role.
Roles load();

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
