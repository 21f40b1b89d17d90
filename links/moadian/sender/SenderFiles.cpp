/*
 * Builds and reads the small JSON file that carries the sender's address and port, and reduces a
 * pasted key to its body. writeAppSettings checks the values with validAddress before appSettings
 * puts them into the text, and readAppSettings takes back the same two members.
 */
#include "links/moadian/sender/SenderFiles.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

namespace SenderFiles {

QString folder(const QString &base)
{
    return base + QStringLiteral("Moadian/");
}

QString appSettingsPath(const QString &base)
{
    return folder(base) + QStringLiteral("appsettings.json");
}

bool validAddress(const QString &ip, const QString &port)
{
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const auto m = dotted.match(ip);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i)
        if (m.captured(i).toInt() > 255)
            return false;
    bool ok = false;
    // toInt alone would accept a sign, as in +80, so the digits are matched as well. 65535 passes
    // and 65536 does not.
    const int p = port.toInt(&ok);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return ok && digits.match(port).hasMatch() && p >= 1 && p <= 65535;
}

// The values go in without escaping, so validAddress must have passed first; it turns away quotes
// and backslashes. The port is written as a string, which readAppSettings requires.
QByteArray appSettings(const QString &ip, const QString &port)
{
    // Written by hand: the members keep this order (a JSON object of Qt sorts them).
    return "{\"Logging\":{\"LogLevel\":{\"Default\":\"Information\",\"Microsoft.AspNetCore\":\"Warning\"}},\"AllowedHosts\":\"*\","
           "\"IP\":\"" + ip.toLatin1() + "\",\"Port\":\"" + port.toLatin1() + "\"}\n";
}

bool writeAppSettings(const QString &base, const QString &ip, const QString &port, QString *error)
{
    if (!validAddress(ip, port)) {
        if (error)
            *error = QStringLiteral("آدرس یا پورت سرویس معتبر نیست");
        return false;
    }
    QDir().mkpath(folder(base));
    // QSaveFile replaces the old file at commit, so a failed write leaves the previous settings
    // intact.
    QSaveFile f(appSettingsPath(base));
    if (!f.open(QIODevice::WriteOnly) || f.write(appSettings(ip, port)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool readAppSettings(const QString &base, QString *ip, QString *port)
{
    QFile f(appSettingsPath(base));
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // Both members are tested before either output is set, so a false result leaves ip and port
    // untouched. A port written as a bare number is refused.
    if (!o.value(QLatin1String("IP")).isString() || !o.value(QLatin1String("Port")).isString())
        return false;
    *ip = o.value(QLatin1String("IP")).toString();
    *port = o.value(QLatin1String("Port")).toString();
    return true;
}

QString keyBody(const QString &pasted)
{
    QStringList kept;
    for (const QString &line : pasted.trimmed().split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1String("-----BEGIN")) || t.startsWith(QLatin1String("-----END")))
            continue;
        // Line breaks between the key lines are kept: "AB CD" and "EF" on two lines become "ABCD"
        // and "EF", still on two lines.
        kept << QString(line).remove(QLatin1Char(' ')).remove(QLatin1Char('\r'));
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

}
