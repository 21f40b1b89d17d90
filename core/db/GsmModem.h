// The main window's GSM modem: the serial port nrComm1 (QSerialPort on the device data1/comport.ini
// names for "COM" + the port number) and the modem nrGsm1 on it, speaking AT text mode with
// UCS2 so that Persian texts pass. Sends one message and waits for its reference; stores every
// received message in tblinboxmessages through the inbox thread Ttrd_Re and deletes it from the
// SIM only once its row is committed. Its exchange is written to nrcommlib.log (nrLogFile1).
#pragma once

#include "core/values/AtFrames.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QSet>
#include <QString>
#include <QThread>
#include <optional>

// nrLogFile1: "nrcommlib.log" beside the executable, at most 204,800 bytes (the older half goes
// to nrcommlib.log.old), date and time on each line, secrets masked.
class TNrLogFile {
public:
    static constexpr qint64 kSizeLimit = 204800;
    static QString path();
    static void write(const QString &line, const QStringList &secrets = {});
};

// The inbox writer: one thread per received message, with its own copy of the message and its
// own connection; reports the outcome by a queued signal.
class Ttrd_Re : public QThread {
    Q_OBJECT
public:
    Ttrd_Re(const AtFrames::Stored &message, const QString &schema, bool skipStored, QObject *parent = nullptr);

signals:
    void stored(int index, bool ok, const QString &error);

protected:
    void run() override;

private:
    AtFrames::Stored message_;
    QString schema_;
    bool skipStored_;
};

class TGsmModem : public QObject {
    Q_OBJECT
public:
    explicit TGsmModem(QObject *parent = nullptr);
    ~TGsmModem() override;

    // The modem of the main window, one for the run.
    static TGsmModem &nrGsm1();

    // The device data1/comport.ini names for "COM" + number ([Devices] COM3=/dev/ttyUSB0);
    // empty when it names none.
    static QString deviceFor(int portNumber);

    bool isOpen() const { return port_.isOpen(); }
    // nrComm1 opened at `baud` (8 data bits, no parity, one stop bit, hardware flow control), the
    // modem made ready (the installation's SIM PIN when the SIM asks for it, text mode, UCS2, new-message
    // notices; their errors ignored), then every message still on the SIM is stored. False with
    // the port's error text when it does not open.
    bool open(int portNumber, int baud, QString *error);
    void close();

    // SmsSendWaitRefID: one text to one number; the network's reference, or nothing with the
    // modem's error in *error.
    std::optional<QString> SmsSendWaitRefID(const QString &phone, const QString &text, bool confirm, QString *error);

    // The answer time-out of one command, in milliseconds.
    int timeoutMs = 10000;
    // The schema the inbox rows go into (the company open when the port was opened).
    QString schema;

signals:
    // A received message was stored: the message list reopens its inbox.
    void inboxStored();
    // A received message's row was not written: it stays on the SIM for the next start.
    void inboxFailed(const QString &error);

private:
    struct Answer {
        AtFrames::Final final = AtFrames::Final::None;
        QStringList lines;
        bool prompt = false;
        bool timedOut = false;
    };
    Answer command(const QByteArray &text, const QString &logged, bool prompt = false);
    bool takeLines(Answer &a, const QByteArray &echo, bool prompt);
    void readUnsolicited();
    void processPending();
    void nrGsm1SmsReceived(const AtFrames::Stored &message, bool skipStored);
    void storedRow(int index, bool ok, const QString &error);
    void readWaiting();
    QStringList secrets() const;

    QSerialPort port_;
    QByteArray buffer_;
    bool busy_ = false;
    QList<int> pending_;
    QSet<int> inFlight_;
    QString pin_;
};
