// A database outside the company's own (the log database, a scale's sales database), named by a
// connection text of five fields, each followed by "*@~!": provider, server, database, user name,
// password. The provider names the original's driver and is not used; the server may carry a port
// as "host:port". The connection is opened once and kept under its name.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace OutsideDatabase {

inline const QString kFieldSeparator = QStringLiteral("*@~!");

// The open connection `name`, opened from `connectionText` when it is not open yet; a closed one
// (isOpen() false) when it cannot be opened.
QSqlDatabase open(const QString &name, const QString &connectionText);

}
