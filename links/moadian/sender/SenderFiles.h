// The sender's files in the folder Moadian beside the program: appsettings.json (its listening
// address, written by the settings window, read by the sender), its key pair for the sealed
// secrets (sender.key, mode 0600) and its log.
#pragma once

#include <QByteArray>
#include <QString>

namespace SenderFiles {

// The service name, also the sender's executable name.
inline constexpr char kServiceName[] = "Moadian_KavorDusem";

// <base>Moadian/ ; `base` ends with "/".
QString folder(const QString &base);
QString appSettingsPath(const QString &base);

// Whether "IP" is a dotted IPv4 address and "Port" a port number (1 to 65535).
bool validAddress(const QString &ip, const QString &port);
// The file's bytes: one line of JSON and a line break, members in the order the sender reads.
QByteArray appSettings(const QString &ip, const QString &port);
// Writes it (refused for an invalid address: nothing written).
bool writeAppSettings(const QString &base, const QString &ip, const QString &port, QString *error = nullptr);
// Reads "IP" and "Port"; false when the file is missing or unreadable.
bool readAppSettings(const QString &base, QString *ip, QString *port);

// A private key pasted with or without its marker lines, as stored: the base64 lines between
// the markers, spaces removed, trimmed.
QString keyBody(const QString &pasted);

}
