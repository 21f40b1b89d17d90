// The tax authority as the sender sees it: submit an e-invoice under its uid, inquire by uid.
// An authority on this machine's loopback address speaks the project's own exchange (JSON, the
// payload signed with the taxpayer's Ed25519 key); any other address has no client in this
// build and refuses before anything is taken.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <memory>

struct AuthorityEntry {
    QString uid;
    QString taxid;
    qint64 inno = 0;
    QJsonObject invoice;   // header members and "body": the goods rows
};

struct AuthorityAnswer {
    enum Kind { Accepted, Refused, Pending, Unknown, Failed };
    Kind kind = Failed;
    QString referenceNumber;
    QString errorCode;
    QJsonArray errors;     // objects with "code" and "message"
    QString failure;       // why no answer came (never holds a secret)
};

struct AuthoritySettings {
    QString apiAddress;
    QString clientId;
    QString memoryId;
    QByteArray signingKey;   // the taxpayer's key as stored (base64 body), opened
};

class TaxAuthority {
public:
    virtual ~TaxAuthority() = default;
    // Whether anything can be reported; otherwise the title and message for the user.
    virtual bool available(QString *title, QString *message) const = 0;
    virtual AuthorityAnswer submit(const AuthorityEntry &entry) = 0;
    virtual AuthorityAnswer inquire(const QString &uid) = 0;
};

namespace TaxAuthorities {

std::unique_ptr<TaxAuthority> make(const AuthoritySettings &settings);
// The signed request body of the loopback exchange: {"payload": base64, "signature": base64}.
QByteArray signedBody(const QJsonObject &payload, const QByteArray &seed, QString *error);
// The Ed25519 seed of a stored key body: base64 of the seed, of a 64-byte secret key or of the
// PKCS#8 form a PEM "PRIVATE KEY" holds; empty for anything else.
QByteArray seedOf(const QByteArray &keyBody);

}
