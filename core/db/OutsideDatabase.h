// A database outside the company's own (the log database, a scale's sales database), named by a
// connection text of five fields, each followed by "*@~!": provider, server, database, user name,
// password (stored protected, see protect()). The provider names the original's driver and is not used; the server may carry a port
// as "host:port". The connection is opened once and kept under its name.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace OutsideDatabase {

inline const QString kFieldSeparator = QStringLiteral("*@~!");

// The connection text as stored: its password field protected under the installation's shared
// key (every workstation opens it), the other fields as they are. An empty password stays empty.
QString protect(QSqlDatabase db, const QString &connectionText);
// The connection text with its password in clear; a password stored in clear comes back as it is.
QString clear(QSqlDatabase db, const QString &storedText);
// Closes the connection `name` and, when it was open, opens it again from `connectionText`.
void reconnect(const QString &name, const QString &connectionText);

// The open connection `name`, opened from `connectionText` when it is not open yet; a closed one
// (isOpen() false) when it cannot be opened.
QSqlDatabase open(const QString &name, const QString &connectionText);

}
