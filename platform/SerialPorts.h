// Serial ports by their Windows names: "COM"n is the device that the installation's ComPort.ini
// names under [Devices] (key "COMn"), else /dev/ttyS(n-1), the first port of a PC being COM1.
#pragma once

#include <QString>

class QSerialPort;

namespace SerialPorts {

// "COM" followed by n.
QString comName(int n);
// The device of "COM"n; `iniPath` is the installation's ComPort.ini (absent: the default).
QString deviceFor(int n, const QString &iniPath);

// Opens `port` on `device` for reading and writing: `baud`, 8 data bits, no parity, one stop bit,
// no flow control (the line a card terminal or a scale expects). False with the system's reason.
bool open(QSerialPort &port, const QString &device, int baud, QString *error = nullptr);

}
