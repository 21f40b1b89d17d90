// A card terminal's serial port ("COM"n through the installation's ComPort.ini) and the waits on
// it, all on the program's clock: a pause that still takes in what arrives, a write that ends
// when the bytes are out.
#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

namespace SerialLine {
// The device of "COM"n for this installation (data1/comport.ini, [Devices]).
QString device(int n);
// Opens "COM"n at `baud`, 8N1; false when it cannot be opened.
bool open(QSerialPort &port, int n, int baud);
// Writes everything, waiting at most `timeoutMs` for the bytes to leave; false when they did not.
bool write(QSerialPort &port, const QByteArray &bytes, int timeoutMs);
// Waits `ms` (the bytes that come meanwhile are kept in the port's buffer).
void pause(QSerialPort &port, int ms);
}
