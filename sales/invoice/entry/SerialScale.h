// The serial scale and the customer pole display of the invoices: the port settings files
// (data1/ComPort.ini section ComPort, data1/CustomerLcd.ini section ComPort_out), how each serial
// scale type's bytes become a weight, and the text the display is sent.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSerialPort>
#include <QString>
#include <optional>

namespace SerialScale {

struct PortSettings {
    QString port = QStringLiteral("COM1");
    qint32 baud = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
};
// The settings file `name` in `folder` (its letters' case as found), empty when there is none.
QString settingsFile(const QString &folder, const QString &name);
// The section's keys over the defaults; a missing key keeps its default.
PortSettings load(const QString &iniPath, const QString &section);
// Opens the port the settings name ("COM"n through the file's [Devices], else a device path);
// false with the system's reason.
bool open(QSerialPort &port, const PortSettings &settings, const QString &iniPath, QString *error);

// Type 0: the digits and "." of the frame, the 6th dropped when more than 5.
QString type0(const QByteArray &frame);
// Type 1: what came is kept until a short read (fewer than 3 characters) ends the frame; then the
// kept text's digits and ".", one leading "0" dropped, the 6th dropped when more than 5.
struct Type1 {
    QString buffer;
    bool portError = false;
    // The weight when this read ended a frame.
    std::optional<QString> read(const QByteArray &received);
};
// Types 2 and 7: the weight in hexadecimal text between "B" (and one more) and "D"; `shown` is
// the display text ("1.250", "-00.125") and `loaded` the loaded-weight box ("0" when negative).
struct Hex {
    QString digits, shown, loaded;
    bool negative = false;
};
std::optional<Hex> type2(const QByteArray &frame);
// Type 4: bytes 2 to 5, seven bits each, most significant first; empty for 0.
QString type4(const QByteArray &frame);

// The four writes of the display for the payable text as shown ("1,250,000").
QList<QByteArray> displayWrites(const QString &payable);

}
