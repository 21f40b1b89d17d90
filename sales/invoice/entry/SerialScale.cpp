/*
 * Reads port settings from an ini file, opens the serial port with them and turns the bytes of the
 * supported scales into weight text. A caller finds the file with settingsFile, passes it through
 * load and hands the result to open; the bytes then go to the decoder of the scale's type. The
 * decoders work on the bytes alone and do not touch the port. Type1 is the one that keeps state
 * between reads, so one object has to serve the whole stream.
 */
#include "sales/invoice/entry/SerialScale.h"
#include "platform/SerialPorts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace SerialScale {

namespace {
// Keeps ASCII digits and the point only: "ST,+1.250kg" becomes "1.250". Signs are lost here, so
// these weights carry none.
QString digitsAndPoint(const QString &text)
{
    QString out;
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            out += c;
    return out;
}
// Index 5 is the sixth character: "12.3456" becomes "12.346". Five characters or fewer pass
// unchanged.
QString dropSixth(QString s)
{
    if (s.size() > 5)
        s.remove(5, 1);
    return s;
}
}

// Compares names without regard to case, because a file system may tell "ComPort.ini" from
// "comport.ini"; the path returned has the spelling on disk.
QString settingsFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files))
        if (f.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return f.filePath();
    return {};
}

PortSettings load(const QString &iniPath, const QString &section)
{
    PortSettings s;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(section);
    s.port = ini.value(QStringLiteral("Port"), s.port).toString().trimmed();
    // "Custom" sends the reader to a second key. Another text that is not a positive number leaves
    // the default 9600.
    const QString baud = ini.value(QStringLiteral("BaudRate")).toString().trimmed();
    if (baud.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0)
        s.baud = ini.value(QStringLiteral("CustomBaudRate"), 9600).toInt();
    else if (baud.toInt() > 0)
        s.baud = baud.toInt();
    const QString stop = ini.value(QStringLiteral("StopBits")).toString().trimmed();
    if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    // A missing or unreadable key reads as 0 and fails the range test, so 8 bits remain. The cast
    // holds because the Qt values equal the number of bits.
    const int data = ini.value(QStringLiteral("DataBits")).toInt();
    if (data >= 5 && data <= 8)
        s.dataBits = QSerialPort::DataBits(data);
    const QString parity = ini.value(QStringLiteral("Parity")).toString().trimmed().toLower();
    if (parity == QLatin1String("odd"))
        s.parity = QSerialPort::OddParity;
    else if (parity == QLatin1String("even"))
        s.parity = QSerialPort::EvenParity;
    else if (parity == QLatin1String("mark"))
        s.parity = QSerialPort::MarkParity;
    else if (parity == QLatin1String("space"))
        s.parity = QSerialPort::SpaceParity;
    const QString flow = ini.value(QStringLiteral("FlowControl")).toString().trimmed().toLower();
    if (flow == QLatin1String("hardware"))
        s.flow = QSerialPort::HardwareControl;
    else if (flow == QLatin1String("software"))
        s.flow = QSerialPort::SoftwareControl;
    return s;
}

bool open(QSerialPort &port, const PortSettings &s, const QString &iniPath, QString *error)
{
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    // "COM3" is looked up as number 3 through the ini file; a name of another form is used as the
    // device itself.
    const QRegularExpressionMatch m = com.match(s.port);
    const QString device = m.hasMatch() ? SerialPorts::deviceFor(m.captured(1).toInt(), iniPath) : s.port;
    if (!SerialPorts::open(port, device, s.baud, error))
        return false;
    if (!(port.setDataBits(s.dataBits) && port.setStopBits(s.stopBits) && port.setParity(s.parity) && port.setFlowControl(s.flow))) {
        // The reason is copied before close(), which resets the port's error string.
        if (error)
            *error = port.errorString();
        port.close();
        return false;
    }
    // The scale's lines stay low: some scales send only while DTR and RTS are off.
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    return true;
}

QString type0(const QByteArray &frame) { return dropSixth(digitsAndPoint(QString::fromLatin1(frame))); }

// A short read closes what was gathered before it, and its own bytes then start the next buffer.
// After "01.250", a read of "\r\n" returns "1.250", and the stray line end is filtered out next
// time. While portError is set, nothing is gathered or returned.
std::optional<QString> Type1::read(const QByteArray &received)
{
    std::optional<QString> weight;
    if (received.size() < 3 && !portError) {
        QString w = digitsAndPoint(buffer);
        buffer.clear();
        if (w.startsWith(QLatin1Char('0')))
            w.remove(0, 1);
        weight = dropSixth(w);
    }
    if (!portError)
        buffer += QString::fromLatin1(received);
    return weight;
}

// Searches the hex text, not the bytes, so the marks may fall on either half of a byte. BB 01 25
// 0D reads "BB01250D": "01250" lies between the marks, loses its zero and shows as "1.250".
std::optional<Hex> type2(const QByteArray &frame)
{
    const QString hex = QString::fromLatin1(frame.toHex().toUpper());
    const qsizetype b = hex.indexOf(QLatin1Char('B'));
    if (b < 0)
        return std::nullopt;
    const QString from = hex.mid(b);
    const qsizetype d = from.indexOf(QLatin1Char('D'), 2);
    if (d < 0)
        return std::nullopt;
    Hex out;
    QString w = from.mid(2, d - 2);
    if (w.size() > 4 && w.startsWith(QLatin1Char('0')))
        w.remove(0, 1);
    // With two characters the E is just dropped and the weight stays positive; in a longer text it
    // is the minus sign. "E0125" becomes "00125", shown as "-00.125".
    if (w.size() == 2 && w.startsWith(QLatin1Char('E'))) {
        w.remove(0, 1);
    } else if (w.size() > 2 && w.startsWith(QLatin1Char('E'))) {
        w = QLatin1Char('0') + w.mid(1);
        out.negative = true;
    }
    if (w.isEmpty() || w == QLatin1String("0"))
        w = QStringLiteral("0000");
    // At least four digits are needed, so that one is left before the point when the last three
    // are split off: "5" becomes "0005", shown "0.005".
    while (w.size() < 4)
        w.prepend(QLatin1Char('0'));
    out.digits = w;
    out.shown = (out.negative ? QStringLiteral("-") : QString()) + w.left(w.size() - 3) + QLatin1Char('.') + w.right(3);
    out.loaded = out.negative ? QStringLiteral("0") : w.left(w.size() - 3) + QLatin1Char('.') + w.right(3);
    return out;
}

QString type4(const QByteArray &frame)
{
    if (frame.size() < 5)
        return {};
    // Counts bytes from 1 and reads them unsigned. With 9 in byte 4 and 98 in byte 5 the weight is
    // 9 * 128 + 98 = 1250.
    const auto b = [&](int i) { return qint64(quint8(frame.at(i - 1))); };
    const qint64 w = b(5) + b(4) * 128 + b(3) * 16384 + b(2) * 2097152;
    return w == 0 ? QString() : QString::number(w);
}

// The payable text must fit Latin-1, so Persian digits cannot be sent through here.
QList<QByteArray> displayWrites(const QString &payable)
{
    return {QByteArray(40, ' '), QByteArrayLiteral("TOTAL : "), payable.toLatin1() + "\r\n", QByteArrayLiteral("Kavor Dusem\r\n")};
}

}
