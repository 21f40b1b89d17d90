// The sender's HTTP listener: one GET at a time, headers bounded, the answer JSON, the connection
// closed after it. Anything else is answered 400 with "success" "false".
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <functional>

class QTcpServer;
class QTcpSocket;
struct SenderReply;

struct SenderRequestHead {
    QByteArray method, target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &name) const;
};

namespace SenderHttp {
// Parses a request head ending in an empty line; false for a malformed one.
bool parseHead(const QByteArray &head, SenderRequestHead *out);
QByteArray answer(int status, const QByteArray &jsonBody);
}

class SenderServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<SenderReply(const SenderRequestHead &)>;
    explicit SenderServer(Handler handler, QObject *parent = nullptr);
    ~SenderServer() override;
    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const;

private:
    void accepted();
    void readFrom(QTcpSocket *socket);
    Handler handler_;
    QTcpServer *server_;
};
