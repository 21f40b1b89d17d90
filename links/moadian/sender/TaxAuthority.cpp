/*
 * Chooses how e-invoices reach the tax authority and carries out the exchange with one on the
 * loopback address. make() picks the implementation from the address alone. For a loopback
 * authority, submit() and inquire() build a payload, call() has signedBody() sign it with the seed
 * that seedOf() extracts from the stored key, posts it and maps the JSON answer to an
 * AuthorityAnswer. Problems along the way come back as kind Failed with a text in failure.
 */
#include "links/moadian/sender/TaxAuthority.h"
#include "messaging/sms/HttpCall.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QUrl>
#include <sodium.h>

namespace TaxAuthorities {

namespace {

// One call to the authority waits at most this long; what is not answered stays processing
// and is inquired by its uid later.
constexpr int kCallMs = 120000;

class LoopbackAuthority final : public TaxAuthority {
public:
    explicit LoopbackAuthority(AuthoritySettings s) : s_(std::move(s)) {}
    // Checks the key without a network call, so true does not mean that the authority is
    // reachable.
    bool available(QString *title, QString *message) const override
    {
        if (seedOf(s_.signingKey).isEmpty()) {
            *title = QStringLiteral("سامانه مودیان");
            *message = QStringLiteral("کلید خصوصی معتبر نیست");
            return false;
        }
        return true;
    }
    // inno is sent as text, so a large serial is not rounded by a reader that holds JSON numbers
    // as doubles.
    AuthorityAnswer submit(const AuthorityEntry &e) override
    {
        QJsonObject payload{{QStringLiteral("uid"), e.uid},
                            {QStringLiteral("taxid"), e.taxid},
                            {QStringLiteral("inno"), QString::number(e.inno)},
                            {QStringLiteral("clientId"), s_.clientId},
                            {QStringLiteral("memoryId"), s_.memoryId},
                            {QStringLiteral("invoice"), e.invoice}};
        return call("submit", payload);
    }
    AuthorityAnswer inquire(const QString &uid) override { return call("inquire", {{QStringLiteral("uid"), uid}}); }

private:
    // The answer starts as Failed, and an early return leaves it so with the reason in failure.
    AuthorityAnswer call(const char *what, const QJsonObject &payload)
    {
        AuthorityAnswer a;
        QString error;
        HttpRequest r;
        r.method = "POST";
        // The operation is appended with no separator, so apiAddress has to end in a slash:
        // "/tax/" gives "/tax/submit".
        r.url = QUrl(s_.apiAddress + QLatin1String(what));
        r.headers = {{"Content-Type", "application/json"}};
        r.body = signedBody(payload, seedOf(s_.signingKey), &error);
        if (r.body.isEmpty()) {
            a.failure = error;
            return a;
        }
        const HttpAnswer h = HttpCall::run(r, kCallMs);
        if (!h.answered) {
            a.failure = h.error;
            return a;
        }
        const QJsonObject o = QJsonDocument::fromJson(h.body).object();
        const QString result = o.value(QLatin1String("result")).toString();
        a.referenceNumber = o.value(QLatin1String("referenceNumber")).toString();
        a.errorCode = o.value(QLatin1String("errorCode")).toString();
        a.errors = o.value(QLatin1String("errors")).toArray();
        // The "result" text decides the kind, not the HTTP status. A body that is not JSON gives
        // an empty object and so an empty result, which ends in the last branch as Failed with,
        // for example, "HTTP 500".
        if (result == QLatin1String("accepted"))
            a.kind = AuthorityAnswer::Accepted;
        else if (result == QLatin1String("refused"))
            a.kind = AuthorityAnswer::Refused;
        else if (result == QLatin1String("pending"))
            a.kind = AuthorityAnswer::Pending;
        else if (result == QLatin1String("unknown"))
            a.kind = AuthorityAnswer::Unknown;
        else
            a.failure = QStringLiteral("HTTP %1").arg(h.status);
        return a;
    }
    AuthoritySettings s_;
};

// Stands in for addresses without a client. available() is false, so the sender stops before
// submit() or inquire(), which would return the default Failed.
class NoClient final : public TaxAuthority {
public:
    bool available(QString *title, QString *message) const override
    {
        *title = QStringLiteral("سامانه مودیان");
        *message = QStringLiteral("ارتباط مستقیم با سامانه مودیان در این نسخه فراهم نیست؛ هیچ صورت حسابی ارسال نشد");
        return false;
    }
    AuthorityAnswer submit(const AuthorityEntry &) override { return {}; }
    AuthorityAnswer inquire(const QString &) override { return {}; }
};

// The host has to be a literal IP address: QHostAddress does not resolve names, so "localhost"
// does not count, and neither does an https address.
bool onLoopback(const QString &address)
{
    const QUrl url(address);
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

}

// The decoded length selects the form: 32 bytes are the seed, 64 a libsodium secret key whose
// first half is the seed, and 48 the 16-byte prefix plus the seed. Line breaks are dropped before
// decoding.
QByteArray seedOf(const QByteArray &keyBody)
{
    const QByteArray raw = QByteArray::fromBase64(QByteArray(keyBody).replace('\n', "").replace('\r', ""));
    if (raw.size() == qsizetype(crypto_sign_SEEDBYTES))
        return raw;
    if (raw.size() == qsizetype(crypto_sign_SECRETKEYBYTES))
        return raw.left(crypto_sign_SEEDBYTES);
    // A PEM "PRIVATE KEY" body of an Ed25519 key: its fixed PKCS#8 prefix, then the seed.
    static const QByteArray pkcs8 = QByteArray::fromHex("302e020100300506032b657004220420");
    if (raw.size() == pkcs8.size() + qsizetype(crypto_sign_SEEDBYTES) && raw.startsWith(pkcs8))
        return raw.mid(pkcs8.size());
    return {};
}

QByteArray signedBody(const QJsonObject &payload, const QByteArray &seed, QString *error)
{
    // sodium_init() returns 1 when the library is already initialised, so only a negative result
    // is a failure.
    if (seed.size() != qsizetype(crypto_sign_SEEDBYTES) || sodium_init() < 0) {
        *error = QStringLiteral("کلید خصوصی معتبر نیست");
        return {};
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char *>(seed.constData()));
    // Serialised once: the bytes that are signed are the bytes sent in base64, so the receiver can
    // verify them without rebuilding the JSON.
    const QByteArray bytes = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), sk);
    // Wipes the expanded secret key from the stack once the signature is made.
    sodium_memzero(sk, sizeof sk);
    return QJsonDocument(QJsonObject{{QStringLiteral("payload"), QString::fromLatin1(bytes.toBase64())},
                                     {QStringLiteral("signature"), QString::fromLatin1(signature.toBase64())}})
        .toJson(QJsonDocument::Compact);
}

std::unique_ptr<TaxAuthority> make(const AuthoritySettings &settings)
{
    if (onLoopback(settings.apiAddress))
        return std::make_unique<LoopbackAuthority>(settings);
    return std::make_unique<NoClient>();
}

}
