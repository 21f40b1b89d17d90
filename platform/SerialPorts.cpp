/*
 * Turns a COM number into a device path, from the ini file or by a default, and opens a Qt port on
 * a path with fixed line settings.
 */
#include "platform/SerialPorts.h"

#include <QFile>
#include <algorithm>
#include <QSerialPort>
#include <QSettings>

namespace SerialPorts {

QString comName(int n) { return QStringLiteral("COM%1").arg(n); }

QString deviceFor(int n, const QString &iniPath)
{
    if (!iniPath.isEmpty() && QFile::exists(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        // The part before the slash is the ini section; a blank value counts as no entry.
        const QString named = ini.value(QStringLiteral("Devices/") + comName(n)).toString().trimmed();
        if (!named.isEmpty())
            return named;
    }
    // COM1 gives /dev/ttyS0, and so do 0 and negative numbers.
    return QStringLiteral("/dev/ttyS%1").arg(std::max(n - 1, 0));
}

bool open(QSerialPort &port, const QString &device, int baud, QString *error)
{
    // An open QSerialPort refuses a second open.
    if (port.isOpen())
        port.close();
    port.setPortName(device);
    if (!port.open(QIODevice::ReadWrite)) {
        if (error)
            *error = port.errorString();
        return false;
    }
    // Line settings after opening: a device that refuses one is still refused here.
    const bool set = port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity)
                     && port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        // Taken before close(), which resets the port's error text.
        if (error)
            *error = port.errorString();
        port.close();
        return false;
    }
    // Drops bytes waiting in either direction.
    port.clear();
    return true;
}

}
