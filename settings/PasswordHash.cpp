/*
 * Wraps libsodium's password hashing, whose output string carries its own salt and cost settings,
 * so verify needs nothing but that string and the password.
 */
#include "settings/PasswordHash.h"

#include <QByteArray>
#include <sodium.h>

namespace PasswordHash {

QString hash(const QString &password)
{
    // sodium_init returns 1 when already initialised, so only a negative value is a failure. The
    // caller then gets an empty string.
    if (sodium_init() < 0)
        return {};
    const QByteArray clear = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, clear.constData(), size_t(clear.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

bool verify(const QString &stored, const QString &password)
{
    if (!isHash(stored) || sodium_init() < 0)
        return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray clear = password.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), clear.constData(), size_t(clear.size())) == 0;
}

}
