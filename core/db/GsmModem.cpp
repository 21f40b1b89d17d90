/*
 * Drives a GSM modem with text AT commands and moves received messages from the SIM into the
 * database. command() writes one line and waits while takeLines() parses what arrives;
 * announcements caught meanwhile collect in pending_ and are read when no command is waiting. Each
 * message with text gets a thread that inserts its row, and the thread's queued result lets
 * storedRow() delete the SIM copy. A failed insert leaves the message on the SIM, where the next
 * open() finds it again.
 */
#include "core/db/GsmModem.h"
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/db/Connections.h"
#include "core/db/SmsLog.h"
#include "core/db/SmsSettings.h"
#include "core/db/TextLog.h"
#include "core/db/WorkerConnection.h"
#include "core/values/Clock.h"
#include "core/values/SecretMask.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Wait.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Numbers the inbox threads' connections, since connection names must be unique within the
// program.
QAtomicInt g_threads;

QString stampText(const QDateTime &at) { return at.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz")); }

}

QString TNrLogFile::path()
{
    const QString base = BaseDir.isEmpty() ? QDir::currentPath() + QLatin1Char('/') : BaseDir;
    return base + QStringLiteral("nrcommlib.log");
}

void TNrLogFile::write(const QString &line, const QStringList &secrets)
{
    const QByteArray text = (stampText(Clock::currentDateTime()) + QStringLiteral("  ") + SecretMask::masked(line, secrets)
                             + QLatin1Char('\n'))
                                .toUtf8();
    const QFileInfo info(path());
    // The new line counts before it is written: 204,750 bytes plus a line of 60 make 204,810, over
    // the limit, so the file is moved away first. The previous .old is removed beforehand because
    // QFile::rename does not overwrite.
    if (info.exists() && info.size() + text.size() > kSizeLimit) {
        QFile::remove(path() + QStringLiteral(".old"));
        QFile::rename(path(), path() + QStringLiteral(".old"));
    }
    QFile f(path());
    if (f.open(QIODevice::Append))
        f.write(text);
}

Ttrd_Re::Ttrd_Re(const AtFrames::Stored &message, const QString &schema, bool skipStored, QObject *parent)
    : QThread(parent), message_(message), schema_(schema), skipStored_(skipStored)
{
}

void Ttrd_Re::run()
{
    const QDateTime at = message_.stamp.isValid() ? message_.stamp : Clock::currentDateTime();
    QString error;
    bool ok = false;
    {
        // Opened inside run() so that the connection belongs to this thread; the block closes it
        // before the signal goes out.
        WorkerConnection c(QStringLiteral("Ttrd_Re_%1").arg(g_threads.fetchAndAddRelaxed(1)), schema_);
        if (!c.isOpen())
            error = c.error();
        else
            ok = TSmsLog::insertInbox(c.db(), message_.phone, QString(), solar::fromGregorian(at.date()),
                                      at.time().toString(QStringLiteral("HH:mm:ss")), message_.text.trimmed(), skipStored_, &error);
    }
    emit stored(message_.index, ok, error);
}

TGsmModem::TGsmModem(QObject *parent) : QObject(parent)
{
    connect(&port_, &QSerialPort::readyRead, this, &TGsmModem::readUnsolicited);
}

TGsmModem::~TGsmModem() { close(); }

TGsmModem &TGsmModem::nrGsm1()
{
    static TGsmModem *modem = new TGsmModem;
    return *modem;
}

QString TGsmModem::deviceFor(int portNumber)
{
    return TSettings::ReadIniCom(QStringLiteral("Devices"), QStringLiteral("COM%1").arg(portNumber)).trimmed();
}

QStringList TGsmModem::secrets() const { return pin_.isEmpty() ? QStringList() : QStringList{pin_}; }

bool TGsmModem::open(int portNumber, int baud, QString *error)
{
    close();
    const QString device = deviceFor(portNumber);
    if (device.isEmpty()) {
        if (error)
            *error = QStringLiteral("COM%1: data1/comport.ini [Devices]").arg(portNumber);
        return false;
    }
    port_.setPortName(device);
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::HardwareControl);
    port_.setReadBufferSize(4096);
    if (!port_.open(QIODevice::ReadWrite)) {
        if (error)
            *error = port_.errorString();
        TNrLogFile::write(QStringLiteral("open COM%1 (%2): %3").arg(portNumber).arg(device, port_.errorString()));
        return false;
    }
    TNrLogFile::write(QStringLiteral("open COM%1 (%2) at %3").arg(portNumber).arg(device).arg(baud));
    buffer_.clear();
    // Loaded before the first command, because secrets() masks the PIN in the log lines from here
    // on.
    pin_ = TSmsSettings::modemPin(mainConnection());
    // Initialisation errors are ignored: a modem without a SIM PIN answers "+CPIN: READY".
    command("ATE0", QStringLiteral("ATE0"));
    const Answer pin = command("AT+CPIN?", QStringLiteral("AT+CPIN?"));
    // Sent only when the SIM asks for it: repeated wrong entries lock a SIM.
    if (!pin_.isEmpty() && pin.lines.join(QLatin1Char(' ')).contains(QLatin1String("SIM PIN")))
        command("AT+CPIN=\"" + pin_.toLatin1() + '"', QStringLiteral("AT+CPIN=\"%1\"").arg(pin_));
    command("AT+CMGF=1", QStringLiteral("AT+CMGF=1"));
    command("AT+CSCS=\"UCS2\"", QStringLiteral("AT+CSCS=\"UCS2\""));
    // Validity of a day, data coding 8: the text is UCS2.
    command("AT+CSMP=17,167,0,8", QStringLiteral("AT+CSMP=17,167,0,8"));
    // New messages are kept on the SIM and announced as +CMTI with their index.
    command("AT+CNMI=2,1,0,0,0", QStringLiteral("AT+CNMI=2,1,0,0,0"));
    // Last, because the listing relies on the text mode and the UCS2 character set chosen above.
    readWaiting();
    return true;
}

void TGsmModem::close()
{
    if (port_.isOpen()) {
        port_.close();
        TNrLogFile::write(QStringLiteral("close"));
    }
    // The next open() lists the whole SIM, so dropped announcements are found again.
    pending_.clear();
}

// Moves the received bytes into `a` line by line. True once the prompt or a final result is
// reached, false when more bytes are needed; an unfinished line stays in buffer_ for the next
// call. For "+CMGS: 12", an empty line and "OK", the first goes to a.lines, the empty one is
// skipped and "OK" ends the answer.
bool TGsmModem::takeLines(Answer &a, const QByteArray &echo, bool prompt)
{
    buffer_ += port_.readAll();
    for (;;) {
        // The prompt for the text comes without a line end.
        if (prompt) {
            // Tested again after each line taken, so a prompt that follows an echoed command is
            // found once the echo is removed.
            QByteArray head = buffer_;
            while (head.startsWith('\r') || head.startsWith('\n'))
                head.remove(0, 1);
            if (head.startsWith('>')) {
                buffer_.clear();
                a.prompt = true;
                return true;
            }
        }
        qsizetype end = -1;
        for (qsizetype i = 0; i < buffer_.size(); ++i)
            if (buffer_[i] == '\r' || buffer_[i] == '\n') {
                end = i;
                break;
            }
        if (end < 0)
            return false;
        const QString line = QString::fromLatin1(buffer_.left(end)).trimmed();
        // Only one end character is removed; the other half of a CR LF pair yields an empty line,
        // skipped below.
        buffer_.remove(0, end + 1);
        if (line.isEmpty() || line.toLatin1() == echo)
            continue;
        TNrLogFile::write(QStringLiteral("< ") + line, secrets());
        // An announcement can arrive in the middle of another command's answer. It is set aside so
        // that it does not mix with that answer's lines.
        if (const auto index = AtFrames::newMessageIndex(line)) {
            pending_ << *index;
            continue;
        }
        const AtFrames::Final f = AtFrames::finalOf(line);
        if (f != AtFrames::Final::None) {
            a.final = f;
            // The error line is kept so that the caller can report the modem's own words.
            if (f == AtFrames::Final::Error)
                a.lines << line;
            return true;
        }
        a.lines << line;
    }
}

// Sends one command and waits up to timeoutMs for its end. `logged` is the readable form for the
// log, since `text` may be UCS2 hex. On a closed port the answer is empty with timedOut false, so
// a caller that must tell the two apart checks the port first.
TGsmModem::Answer TGsmModem::command(const QByteArray &text, const QString &logged, bool prompt)
{
    Answer a;
    if (!port_.isOpen())
        return a;
    busy_ = true;
    TNrLogFile::write(QStringLiteral("> ") + logged, secrets());
    // A text ends with Ctrl+Z, every other command with a carriage return.
    port_.write(text.endsWith('\x1A') ? text : text + '\r');
    port_.waitForBytesWritten(100);
    a.timedOut = Wait::forData(port_, [&] { return takeLines(a, text, prompt); }, timeoutMs) != Wait::Result::Done;
    if (a.timedOut)
        TNrLogFile::write(QStringLiteral("no answer to ") + logged, secrets());
    busy_ = false;
    // Queued, so the caller finishes with this answer before the announced messages are read.
    if (!pending_.isEmpty())
        QMetaObject::invokeMethod(this, &TGsmModem::processPending, Qt::QueuedConnection);
    return a;
}

// Sends in two steps: the number first, answered by the prompt, then the text ended by Ctrl+Z,
// answered by the reference and OK. For a confirmation the first octet is 49, that is 17 + 32, the
// status report bit.
std::optional<QString> TGsmModem::SmsSendWaitRefID(const QString &phone, const QString &text, bool confirm, QString *error)
{
    auto failed = [&](const QString &why) -> std::optional<QString> {
        if (error)
            *error = why;
        TNrLogFile::write(QStringLiteral("send failed: ") + why, secrets());
        return std::nullopt;
    };
    if (!port_.isOpen())
        return failed(QStringLiteral("port closed"));
    // Status report requested (first octet 49) only when the caller wants a confirmation.
    command(confirm ? "AT+CSMP=49,167,0,8" : "AT+CSMP=17,167,0,8", confirm ? QStringLiteral("AT+CSMP=49,167,0,8") : QStringLiteral("AT+CSMP=17,167,0,8"));
    // With the UCS2 character set chosen in open(), the modem expects string parameters, the
    // number included, in UCS2 hex.
    const QByteArray number = AtFrames::toUcs2(phone.trimmed()).toLatin1();
    const Answer head = command("AT+CMGS=\"" + number + '"', QStringLiteral("AT+CMGS=\"%1\"").arg(phone.trimmed()), true);
    if (!head.prompt)
        return failed(head.timedOut ? QStringLiteral("no prompt") : head.lines.join(QLatin1Char(' ')));
    const Answer sent = command(AtFrames::toUcs2(text).toLatin1() + '\x1A', QStringLiteral("(text, %1 characters)").arg(text.size()));
    if (sent.final != AtFrames::Final::Ok)
        return failed(sent.timedOut ? QStringLiteral("no answer") : sent.lines.join(QLatin1Char(' ')));
    for (const QString &l : sent.lines)
        if (const auto ref = AtFrames::sentReference(l)) {
            TNrLogFile::write(QStringLiteral("sent, reference ") + *ref);
            return ref;
        }
    // An OK without a reference also ends here, because the reference is the result the caller
    // waits for.
    return failed(QStringLiteral("no reference"));
}

void TGsmModem::readUnsolicited()
{
    if (busy_)
        return;   // a command's wait reads the answer itself
    Answer none;
    // Outside a command only announcements matter; other lines are logged and dropped with `none`.
    takeLines(none, {}, false);
    processPending();
}

void TGsmModem::processPending()
{
    // The conditions are tested afresh each round, as the command below can add indexes to
    // pending_ while it waits.
    while (!pending_.isEmpty() && !busy_ && port_.isOpen()) {
        const int index = pending_.takeFirst();
        // This message is already with an inbox thread; reading it again would store it twice.
        if (inFlight_.contains(index))
            continue;
        const Answer a = command(QByteArray("AT+CMGR=") + QByteArray::number(index), QStringLiteral("AT+CMGR=%1").arg(index));
        for (qsizetype i = 0; i < a.lines.size(); ++i)
            if (auto m = AtFrames::readAnswer(a.lines[i], a.lines.value(i + 1))) {
                // The answer to AT+CMGR does not repeat the index, which storedRow() needs for the
                // delete.
                m->index = index;
                nrGsm1SmsReceived(*m, false);
                break;
            }
    }
}

void TGsmModem::readWaiting()
{
    // Messages a failed insert or a lost delete left on the SIM: stored once, then deleted.
    const Answer a = command("AT+CMGL=\"" + AtFrames::toUcs2(QStringLiteral("ALL")).toLatin1() + '"', QStringLiteral("AT+CMGL=\"ALL\""));
    // True asks for rows already stored to be skipped: a message whose delete was lost is still
    // listed here.
    for (const AtFrames::Stored &m : AtFrames::listAnswer(a.lines))
        nrGsm1SmsReceived(m, true);
}

void TGsmModem::nrGsm1SmsReceived(const AtFrames::Stored &message, bool skipStored)
{
    // A message without text gets no row and stays on the SIM.
    if (message.text.isEmpty())
        return;
    inFlight_.insert(message.index);
    auto *thread = new Ttrd_Re(message, schema.isEmpty() ? session().DbName : schema, skipStored);
    // Queued, so storedRow() runs in the modem's thread, where the port may be used.
    connect(thread, &Ttrd_Re::stored, this, &TGsmModem::storedRow, Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void TGsmModem::storedRow(int index, bool ok, const QString &error)
{
    // Released on failure as well, so a later announcement of the same index is read again.
    inFlight_.remove(index);
    if (!ok) {
        writeTextLog(QStringLiteral("پيامک دريافتي"), QStringLiteral("ثبت نشد و روي سيم کارت ماند (%1): %2").arg(index).arg(error));
        emit inboxFailed(error);
        return;
    }
    // Deleted only after the row is reported stored: stopping between the two leaves a copy on the
    // SIM rather than losing the message.
    command(QByteArray("AT+CMGD=") + QByteArray::number(index), QStringLiteral("AT+CMGD=%1").arg(index));
    emit inboxStored();
}
