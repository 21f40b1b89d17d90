/*
 * Answers one small HTTP request per connection and then closes it. accepted hooks up each new
 * socket, readFrom gathers bytes until the blank line that ends the head, and parseHead splits it
 * for the handler given to the constructor. The handler runs inside readFrom, so other connections
 * wait until it returns. Partial input and the answered mark live as properties on the socket
 * itself.
 */
#include "links/moadian/sender/SenderServer.h"
#include "links/moadian/sender/SenderService.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {
// A request of the program is a few hundred bytes; anything past this is refused.
constexpr qsizetype kMaxHead = 16 * 1024;
}

QByteArray SenderRequestHead::header(const QByteArray &name) const
{
    for (const auto &[n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

namespace SenderHttp {

// Expects the head without its closing blank line. On false, out may already be partly filled and
// must not be used.
bool parseHead(const QByteArray &head, SenderRequestHead *out)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1."))
        return false;
    out->method = first[0];
    out->target = first[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return false;
        out->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

QByteArray answer(int status, const QByteArray &jsonBody)
{
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Bad Request")
           + "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " + QByteArray::number(jsonBody.size())
           + "\r\nConnection: close\r\n\r\n" + jsonBody;
}

}

SenderServer::SenderServer(Handler handler, QObject *parent) : QObject(parent), handler_(std::move(handler)), server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &SenderServer::accepted);
}

SenderServer::~SenderServer() = default;

bool SenderServer::listen(const QHostAddress &address, quint16 port)
{
    return server_->listen(address, port);
}

QString SenderServer::errorString() const
{
    return server_->errorString();
}

void SenderServer::accepted()
{
    while (QTcpSocket *s = server_->nextPendingConnection()) {
        s->setProperty("head", QByteArray());
        connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        // Bytes that arrived before readyRead was connected may raise no further signal, so they
        // are read at once.
        if (s->bytesAvailable())
            readFrom(s);
    }
}

void SenderServer::readFrom(QTcpSocket *s)
{
    if (s->property("done").toBool())
        return;
    QByteArray head = s->property("head").toByteArray() + s->read(kMaxHead + 1);
    const qsizetype end = head.indexOf("\r\n\r\n");
    SenderReply reply;
    // A head of 300 bytes without its blank line is stored until more arrives; once 16385 bytes
    // have come without one, the request is answered with 400.
    if (end < 0 && head.size() <= kMaxHead) {
        s->setProperty("head", head);
        return;
    }
    SenderRequestHead r;
    if (end < 0 || !SenderHttp::parseHead(head.left(end), &r) || r.header("Content-Length").toLongLong() != 0
        || !r.header("Transfer-Encoding").isEmpty())
        reply = SenderReplies::failure(QStringLiteral("درخواست نامعتبر"), QStringLiteral("درخواست خوانا نیست"), 400);
    else
        reply = handler_(r);
    // Set before the answer goes out, since more input can still raise readyRead while the socket
    // closes and would get a second answer.
    s->setProperty("done", true);
    s->write(SenderHttp::answer(reply.status, reply.body));
    // Closes after the written answer has been sent, where abort would discard it.
    s->disconnectFromHost();
}
