/*
 * Asks Qt for the host name and walks the network interfaces for an IPv4 address, keeping nothing
 * between calls.
 */
#include "platform/NetInfo.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace NetInfo {

QString localComputerName() { return QHostInfo::localHostName().toLower(); }

QString localIp()
{
    // The first match in the order Qt lists the interfaces wins; a machine with only IPv6
    // addresses gets the fallback below.
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress a = entry.ip();
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                return a.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

}
