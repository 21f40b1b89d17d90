/*
 * Encrypts texts so that a holder of the public key can write them but not read them back, and
 * keeps the key pair this needs. The sender's side gets its pair from loadOrCreatePair and hands
 * the public half to publish; a writer fetches it with publishedKey and passes it to seal. open
 * needs both halves of the same pair, so a value sealed to an earlier pair cannot be read with a
 * new one.
 */
#include "links/moadian/sender/SealedSecrets.h"
#include "core/db/SqlRun.h"

#include <QFile>
#include <QFileDevice>
#include <sodium.h>

namespace SealedSecrets {

namespace {
const QString kPrefix = QStringLiteral("sb1:");
}

// An empty result means nothing was sealed, so a caller must test for it before storing. Each call
// uses a fresh one-time key: the same text gives a different value every time, and sealed values
// cannot be compared to find a change.
QString seal(const QByteArray &publicKey, const QString &clear)
{
    if (clear.isEmpty() || publicKey.size() != crypto_box_PUBLICKEYBYTES || sodium_init() < 0)
        return {};
    const QByteArray plain = clear.toUtf8();
    // The box is 48 bytes longer than the text: 100 bytes become 148, which is 200 characters in
    // base64 and 204 with the prefix.
    QByteArray sealed(plain.size() + qsizetype(crypto_box_SEALBYTES), '\0');
    if (crypto_box_seal(reinterpret_cast<unsigned char *>(sealed.data()), reinterpret_cast<const unsigned char *>(plain.constData()),
                        plain.size(), reinterpret_cast<const unsigned char *>(publicKey.constData()))
        != 0)
        return {};
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

bool isSealed(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

std::optional<QString> open(const QByteArray &publicKey, const QByteArray &secretKey, const QString &stored)
{
    if (!isSealed(stored) || publicKey.size() != crypto_box_PUBLICKEYBYTES || secretKey.size() != crypto_box_SECRETKEYBYTES
        || sodium_init() < 0)
        return std::nullopt;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // Tested before the subtraction below, which would otherwise give a negative size.
    if (sealed.size() < qsizetype(crypto_box_SEALBYTES))
        return std::nullopt;
    QByteArray plain(sealed.size() - qsizetype(crypto_box_SEALBYTES), '\0');
    if (crypto_box_seal_open(reinterpret_cast<unsigned char *>(plain.data()), reinterpret_cast<const unsigned char *>(sealed.constData()),
                             sealed.size(), reinterpret_cast<const unsigned char *>(publicKey.constData()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

bool loadOrCreatePair(const QString &path, QByteArray *publicKey, QByteArray *secretKey, QString *error)
{
    if (sodium_init() < 0) {
        if (error)
            *error = QStringLiteral("libsodium");
        return false;
    }
    QFile f(path);
    // A file that cannot be read or has the wrong length is an error and is not replaced: a new
    // pair would make everything sealed to the old one unreadable. NewOnly below likewise refuses
    // a file that appeared since this test.
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = f.errorString();
            return false;
        }
        const QByteArray both = QByteArray::fromBase64(f.readAll().trimmed());
        if (both.size() != qsizetype(crypto_box_SECRETKEYBYTES + crypto_box_PUBLICKEYBYTES)) {
            if (error)
                *error = QStringLiteral("sender.key");
            return false;
        }
        *secretKey = both.left(crypto_box_SECRETKEYBYTES);
        *publicKey = both.mid(crypto_box_SECRETKEYBYTES);
        return true;
    }
    QByteArray pk(crypto_box_PUBLICKEYBYTES, '\0'), sk(crypto_box_SECRETKEYBYTES, '\0');
    crypto_box_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()));
    // Made unreadable to others before the secret is written into it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || f.write((sk + pk).toBase64()) < 0) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.close();
    *publicKey = pk;
    *secretKey = sk;
    return true;
}

// With no published row this is an empty array, which seal turns away by its length.
QByteArray publishedKey(QSqlDatabase db)
{
    return QByteArray::fromBase64(
        SqlRun::scalar(db, QStringLiteral("SELECT value FROM hesab1.installation_setting WHERE name = ?"), {QString::fromLatin1(kPublicKeySetting)})
            .toString()
            .toLatin1());
}

bool publish(QSqlDatabase db, const QByteArray &publicKey, QString *error)
{
    return SqlRun::exec(db,
                        QStringLiteral("INSERT INTO hesab1.installation_setting (name, value) VALUES (?, ?) "
                                       "ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value"),
                        {QString::fromLatin1(kPublicKeySetting), QString::fromLatin1(publicKey.toBase64())}, error);
}

}
