/*
 * Produces and checks stored passwords in two forms, told apart by the stored text alone. check()
 * is the entry that handles both: a value with the Argon2id prefix goes to verify(), and a
 * digits-only value is compared with the result of Codingpas(). Both libsodium paths call
 * sodium_init() first, which may be repeated at no harm.
 */
#include "core/db/PasswordHash.h"

#include <QByteArray>
#include <QStringEncoder>
#include <sodium.h>

namespace PasswordHash {

namespace {
// The weights of the ten positions of the legacy coding. They must be those that produced the
// values stored by the earlier program; confirm them against a stored value before migrating.
constexpr int kLegacyWeights[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

QString hash(const QString &password)
{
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

bool isLegacy(const QString &stored)
{
    // Without this an empty value would pass the digit loop and count as legacy.
    if (stored.isEmpty())
        return false;
    for (QChar c : stored)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString Codingpas(const QString &password)
{
    QStringEncoder ansi("windows-1256");
    QByteArray bytes = ansi.isValid() ? QByteArray(ansi(password.left(10))) : password.left(10).toLatin1();
    bytes = bytes.left(10);
    while (bytes.size() < 10)
        bytes.append('0');
    qint64 sum = 0;
    // With the weights above, "12" becomes the bytes 49 and 50 and eight '0' bytes of 48: 49*1 +
    // 50*2 + 48*52 = 2645.
    for (int i = 0; i < 10; ++i)
        sum += qint64(quint8(bytes.at(i))) * kLegacyWeights[i];
    return QString::number(sum);
}

bool verify(const QString &stored, const QString &password)
{
    if (!isHash(stored) || sodium_init() < 0)
        return false;
    // The salt and cost settings are read back from the stored text, so raising the limits in
    // hash() leaves older hashes verifiable.
    const QByteArray s = stored.toLatin1();
    const QByteArray clear = password.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), clear.constData(), size_t(clear.size())) == 0;
}

bool check(const QString &password, const QString &stored)
{
    if (isHash(stored))
        return verify(stored, password);
    // A value in neither form, including an empty one, matches no password.
    return isLegacy(stored) && stored == Codingpas(password);
}

}
