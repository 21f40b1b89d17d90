/*
 * Takes one text command per local connection, passes it to the handler and replies "1" when the
 * handler returns 1, otherwise "0". start opens the server, take wires up each client, readFrom
 * gathers the bytes, and answer replies and disconnects. Each client carries its own state in two
 * properties: "pending" for bytes so far and "answered", which allows a single reply.
 */
#include "platform/CommandSocket.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>

QString TCommandSocket::defaultName() { return QStringLiteral("kavordusem-commands"); }

TCommandSocket::TCommandSocket(const QString &name, Handler handler, QObject *parent)
    : QObject(parent), name_(name), handler_(std::move(handler))
{
}

TCommandSocket::~TCommandSocket()
{
    if (server_)
        server_->close();
}

QString TCommandSocket::fullName() const { return server_ ? server_->fullServerName() : QString(); }

bool TCommandSocket::start()
{
    if (server_ && server_->isListening())
        return true;
    {
        // A running copy answers on the name: its socket stays.
        QLocalSocket probe;
        // The probe must come before removeServer, which could take the name away from a running
        // copy.
        probe.connectToServer(name_);
        if (probe.waitForConnected(200)) {
            probe.abort();
            error_ = QStringLiteral("another copy listens on ") + name_;
            return false;
        }
    }
    // On Unix a crashed process can leave its socket file behind, and listen would fail on it.
    QLocalServer::removeServer(name_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        error_ = server_->errorString();
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &TCommandSocket::take);
    return true;
}

// Tries UTF-8 first because wrong bytes show up as errors there; Stateless makes a cut-off final
// character count as one. Otherwise windows-1256 is used, or Latin-1 where that codec is absent.
QString TCommandSocket::decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder arabic("windows-1256");
    return arabic.isValid() ? QString(arabic.decode(bytes)) : QString::fromLatin1(bytes);
}

void TCommandSocket::take()
{
    while (QLocalSocket *client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { readFrom(client); });
        // The client's end of writing ends the message too.
        connect(client, &QLocalSocket::readChannelFinished, this, [this, client] {
            if (!client->property("answered").toBool())
                answer(client, client->property("pending").toByteArray() + client->readAll());
        });
        // Bytes that arrived before the connections were made may bring no further readyRead.
        if (client->bytesAvailable() > 0)
            readFrom(client);
    }
}

// Collects pieces up to a zero byte: "ab" and then "c\0d" give "abc", and the rest is dropped.
void TCommandSocket::readFrom(QLocalSocket *client)
{
    if (client->property("answered").toBool()) {
        client->readAll();
        return;
    }
    QByteArray pending = client->property("pending").toByteArray() + client->readAll();
    const qsizetype end = pending.indexOf('\0');
    if (end >= 0) {
        answer(client, pending.left(end));
        return;
    }
    if (pending.size() > kMaxBytes) {
        // Too long to be a command: refused unread.
        client->setProperty("answered", true);
        client->write("0");
        client->flush();
        client->disconnectFromServer();
        return;
    }
    client->setProperty("pending", pending);
}

void TCommandSocket::answer(QLocalSocket *client, const QByteArray &message)
{
    // Set before the handler runs, since a modal form processes events and a second signal would
    // otherwise run the command again.
    client->setProperty("answered", true);
    client->setProperty("pending", QByteArray());
    // The client may disconnect and be deleted while the handler is busy.
    QPointer<QLocalSocket> guard(client);
    // The handler may show a form modally: the reply waits for it.
    const int result = message.size() > kMaxBytes || message.isEmpty() ? 0 : handler_(decode(message));
    if (!guard || guard->state() != QLocalSocket::ConnectedState)
        return;
    guard->write(result == 1 ? "1" : "0");
    guard->flush();
    guard->disconnectFromServer();
}
