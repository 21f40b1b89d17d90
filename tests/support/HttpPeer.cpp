/*
 * Serves queued replies over plain HTTP from a worker thread, which makes and uses the server and
 * its sockets because Qt ties them to one thread. The constructor starts serve() and returns once
 * a port is published; serve() then takes one connection per reply, reads the request, records it
 * under the mutex and answers. finish() waits for the queue to run out, while the destructor
 * raises a flag that ends the waits for a connection or a silent caller early.
 */
#include "support/HttpPeer.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

namespace kdtest {

namespace {

// One request from the socket; false when it did not come whole in time.
bool readRequest(QTcpSocket &s, SeenRequest &r)
{
    QByteArray data;
    // One deadline covers head and body together, so a caller that trickles bytes still gets about
    // 20 seconds in all.
    QDeadlineTimer deadline(20000);
    qsizetype headEnd = -1;
    while ((headEnd = data.indexOf("\r\n\r\n")) < 0) {
        if (deadline.hasExpired() || (!s.bytesAvailable() && !s.waitForReadyRead(int(deadline.remainingTime()))))
            return false;
        data += s.readAll();
    }
    // Splitting on \n leaves a \r on each line, which trimmed() takes off: "Content-Length: 12\r"
    // gives the name Content-Length and the value 12.
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.target = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        r.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The read that completed the head may already hold the start of the body; 4 skips the
    // \r\n\r\n.
    r.body = data.mid(headEnd + 4);
    while (r.body.size() < length) {
        if (deadline.hasExpired() || (!s.bytesAvailable() && !s.waitForReadyRead(int(deadline.remainingTime()))))
            return false;
        r.body += s.readAll();
    }
    return true;
}

}

QByteArray SeenRequest::header(const QByteArray &name) const
{
    for (const auto &[n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

HttpPeer::HttpPeer(QList<HttpReply> replies)
{
    thread_ = std::thread([this, replies] { serve(replies); });
    // port_ leaves 0 either way, as the real port or as -1 when listening failed, so this loop
    // ends in both cases.
    while (port_ == 0)
        std::this_thread::yield();
}

HttpPeer::~HttpPeer()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

QList<SeenRequest> HttpPeer::seen() const
{
    std::lock_guard lock(mutex_);
    return seen_;
}

QList<SeenRequest> HttpPeer::finish()
{
    if (thread_.joinable())
        thread_.join();
    return seen();
}

void HttpPeer::serve(QList<HttpReply> replies)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        port_ = -1;
        return;
    }
    port_ = server.serverPort();
    for (const HttpReply &reply : replies) {
        // A caller that stops asking leaves the rest of the replies unused.
        bool came = false;
        // 200 slices of 100 ms give each caller 20 seconds, and stop_ is looked at between slices.
        for (int slice = 0; slice < 200 && !stop_ && !came; ++slice)
            came = server.waitForNewConnection(100);
        if (!came)
            return;
        QTcpSocket *s = server.nextPendingConnection();
        SeenRequest r;
        const bool whole = readRequest(*s, r);
        {
            // Recorded even when the request came incomplete, and before the answer goes out, so a
            // caller that has its answer finds the request in seen().
            std::lock_guard lock(mutex_);
            seen_.append(r);
        }
        if (whole && reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(reply.delayMs, 10000)));
        if (whole && !reply.silent) {
            QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: " + reply.contentType
                                + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n"
                                + reply.body;
            s->write(answer);
            s->waitForBytesWritten(5000);
            s->disconnectFromHost();
            if (s->state() != QAbstractSocket::UnconnectedState)
                s->waitForDisconnected(5000);
        } else {
            // Silent: held open until the caller gives up.
            for (int slice = 0; slice < 300 && !stop_ && s->state() == QAbstractSocket::ConnectedState; ++slice)
                s->waitForDisconnected(100);
        }
        delete s;
    }
}

}
