// The local socket other programs on this desktop send their commands to, one per connection:
// a text of at most 1,000 bytes ended by a NUL byte (or by the client's end of writing), UTF-8
// or else windows-1256; the reply is the one byte "1" or "0", written when the handler returns.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

class TCommandSocket : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxBytes = 1000;
    // The socket's name in the user's runtime folder.
    static QString defaultName();

    using Handler = std::function<int(const QString &text)>;
    TCommandSocket(const QString &name, Handler handler, QObject *parent = nullptr);
    ~TCommandSocket() override;

    // Listens, open to this user only. A socket left by a copy that ended is removed first; one
    // that a running copy answers is kept, and false is returned.
    bool start();
    QString errorText() const { return error_; }
    QString fullName() const;

    // The text of a message's bytes: UTF-8 when they are valid, else windows-1256.
    static QString decode(const QByteArray &bytes);

private:
    void take();
    void readFrom(QLocalSocket *client);
    void answer(QLocalSocket *client, const QByteArray &message);

    QString name_;
    Handler handler_;
    QLocalServer *server_ = nullptr;
    QString error_;
};
