/*
 * Turns a port number into a device through the installation's ini file and runs writes and pauses
 * through Wait.
 */
#include "treasury/cardpos/SerialLine.h"
#include "core/db/Globals.h"
#include "core/values/Wait.h"
#include "platform/SerialPorts.h"

namespace SerialLine {

QString device(int n) { return SerialPorts::deviceFor(n, BaseDir + QStringLiteral("data1/comport.ini")); }

bool open(QSerialPort &port, int n, int baud) { return SerialPorts::open(port, device(n), baud); }

bool write(QSerialPort &port, const QByteArray &bytes, int timeoutMs)
{
    if (!port.isOpen() || port.write(bytes) != bytes.size())
        return false;
    // A port that closes meanwhile ends the wait as a failure.
    return Wait::until([&] { return port.bytesToWrite() == 0; }, [&](int ms) { return port.waitForBytesWritten(ms); },
                       timeoutMs, [&] { return !port.isOpen(); })
           == Wait::Result::Done;
}

void pause(QSerialPort &port, int ms)
{
    // The condition is never true, so arriving data does not satisfy the wait.
    Wait::forData(port, [] { return false; }, ms);
}

}
