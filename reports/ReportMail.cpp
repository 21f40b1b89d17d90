/*
 * Sends one message with a PDF attached by speaking SMTP over a blocking socket. sendMail checks
 * the addresses, connects, and steps through greeting, envelope, data and quit, while SmtpSession
 * writes each command and waits for its reply. Both count against one deadline, so a slow step
 * leaves less time for the next. A refused step ends the attempt, and the session's last text
 * becomes the caller's error.
 */
#include "reports/ReportMail.h"
#include "core/values/Clock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QTcpSocket>

namespace report {

namespace {

// One SMTP conversation, each step bounded by what is left of the time-out.
class SmtpSession {
public:
    // The copied deadline still names the same end moment. The socket is borrowed and must outlive
    // the session.
    SmtpSession(QTcpSocket &s, QDeadlineTimer deadline, int timeoutMs)
        : socket_(s), deadline_(deadline), timeoutMs_(timeoutMs) {}

    // Reads a whole (possibly multi-line) reply; its code, or 0 on a time-out or a closed link.
    int reply()
    {
        for (;;) {
            while (!socket_.canReadLine()) {
                // The wait is at least 1 ms, because Qt takes a negative time as no limit at all.
                if (deadline_.hasExpired() || !socket_.waitForReadyRead(int(qMax<qint64>(1, deadline_.remainingTime())))) {
                    last_ = socket_.state() == QAbstractSocket::ConnectedState ? timedOut() : socket_.errorString();
                    return 0;
                }
            }
            const QByteArray line = socket_.readLine();
            last_ = QString::fromUtf8(line).trimmed();
            // "250-SIZE" has more lines to come, "250 OK" is the last. Reading on to that one
            // keeps the next command from taking a leftover line as its answer.
            if (line.size() >= 4 && line[3] == '-')
                continue;
            return line.left(3).toInt();
        }
    }

    bool send(const QByteArray &data)
    {
        socket_.write(data);
        // write() only queues the bytes; with no event loop running, it is this wait that pushes
        // them out.
        while (socket_.bytesToWrite() > 0)
            if (deadline_.hasExpired() || !socket_.waitForBytesWritten(int(qMax<qint64>(1, deadline_.remainingTime())))) {
                last_ = socket_.state() == QAbstractSocket::ConnectedState ? timedOut() : socket_.errorString();
                return false;
            }
        return true;
    }

    bool command(const QByteArray &line, int expected)
    {
        return send(line + "\r\n") && reply() == expected;
    }

    QString last() const { return last_; }
    // Rounds up, so 1500 ms reads as 2 seconds, and anything under a second as 1.
    QString timedOut() const { return QStringLiteral("no answer within %1 seconds").arg(qMax(1, (timeoutMs_ + 999) / 1000)); }

private:
    QTcpSocket &socket_;
    QDeadlineTimer deadline_;
    int timeoutMs_;
    QString last_;
};

QByteArray encodedWord(const QString &text)
{
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray wrapped(const QByteArray &base64)
{
    // Cuts into lines of 76 characters, the MIME limit: 100 characters give lines of 76 and 24.
    // Each line ends in CRLF, so a boundary added after it starts on its own line.
    QByteArray out;
    for (qsizetype i = 0; i < base64.size(); i += 76)
        out += base64.mid(i, 76) + "\r\n";
    return out;
}

}

bool sendMail(const MailSettings &m, const QByteArray &attachment, const QString &fileName, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m.server.trimmed().isEmpty() || m.from.trimmed().isEmpty() || m.to.isEmpty())
        return fail(QStringLiteral("server and addresses are required"));
    const QStringList addresses = QStringList(m.to) << m.from;
    // A line break would end the SMTP command early and '>' would close its address. The check
    // runs on the untrimmed text, so even a trailing line break is refused.
    for (const QString &a : addresses)
        if (a.contains(QLatin1Char('\r')) || a.contains(QLatin1Char('\n')) || a.contains(QLatin1Char('>')))
            return fail(QStringLiteral("bad address ") + a);
    QDeadlineTimer deadline(m.timeoutMs);
    QTcpSocket socket;
    socket.connectToHost(m.server.trimmed(), quint16(m.port > 0 ? m.port : 25));
    SmtpSession s(socket, deadline, m.timeoutMs);
    if (!socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
        return fail(socket.state() == QAbstractSocket::ConnectingState ? s.timedOut() : socket.errorString());
    if (s.reply() != 220)
        return fail(s.last());
    const QByteArray host = QHostInfo::localHostName().toLatin1();
    if (!s.command("EHLO " + host, 250) && !s.command("HELO " + host, 250))
        return fail(s.last());
    if (!s.command("MAIL FROM:<" + m.from.trimmed().toUtf8() + ">", 250))
        return fail(s.last());
    for (const QString &to : m.to)
        if (!s.command("RCPT TO:<" + to.trimmed().toUtf8() + ">", 250))
            return fail(s.last());
    if (!s.command("DATA", 354))
        return fail(s.last());
    const QByteArray boundary = "kavor-" + QByteArray::number(Clock::currentDateTime().toMSecsSinceEpoch());
    QByteArray msg;
    msg += "From: <" + m.from.trimmed().toUtf8() + ">\r\n";
    msg += "To: " + m.to.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    msg += "Subject: " + encodedWord(m.subject) + "\r\n";
    msg += "Date: " + Clock::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    msg += "MIME-Version: 1.0\r\n";
    msg += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    msg += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    msg += wrapped(m.body.toUtf8().toBase64());
    msg += "--" + boundary + "\r\nContent-Type: application/pdf; name=\"" + encodedWord(fileName) + "\"\r\n";
    msg += "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + encodedWord(fileName) + "\"\r\n\r\n";
    msg += wrapped(attachment.toBase64());
    // The lone dot ends the DATA phase. Base64 has neither '.' nor '-', so no encoded line can be
    // taken for this end or for the boundary.
    msg += "--" + boundary + "--\r\n.\r\n";
    if (!s.send(msg) || s.reply() != 250)
        return fail(s.last());
    // The message was accepted with the 250 above, so a failed QUIT changes nothing.
    s.command("QUIT", 221);
    return true;
}

}
