/*
 * Keeps the connection settings in an ini file, works out which role this workstation plays, and
 * encodes the stored database password. load() creates the file when needed, splits the server
 * text into host and port, and has unprotectPassword() choose between decryption and the older
 * hexadecimal form by the value's prefix. Protecting and unprotecting derive the same key from a
 * secret file and the machine's identity, so a change in either makes stored values unreadable.
 * The methods share no state in memory; what they have in common lies on disk.
 */
#include "core/db/IniDetails.h"
#include "core/db/Globals.h"
#include "platform/NetInfo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <sodium.h>
#include <sys/stat.h>

namespace IniDetails {

namespace {

const QString kProtectedPrefix = QStringLiteral("dp1:");

QString keyPath() { return BaseDir + QStringLiteral("data1/.options.key"); }

// The protection key: a random secret kept beside the settings (readable by its owner only),
// mixed with this machine's identity so a copied folder does not decrypt elsewhere.
QByteArray protectionKey()
{
    QFile f(keyPath());
    QByteArray secret;
    if (f.open(QIODevice::ReadOnly)) {
        secret = f.readAll();
        f.close();
    }
    // A missing file, or one that is not exactly 32 bytes long, leads to a new secret; passwords
    // protected under the earlier one then no longer open.
    if (secret.size() != 32) {
        secret.resize(32);
        randombytes_buf(secret.data(), size_t(secret.size()));
        QDir().mkpath(QFileInfo(keyPath()).absolutePath());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(secret);
            f.close();
            ::chmod(QFile::encodeName(keyPath()).constData(), 0600);
        }
    }
    QByteArray machine;
    QFile id(QStringLiteral("/etc/machine-id"));
    if (id.open(QIODevice::ReadOnly))
        machine = id.readAll().trimmed();
    QByteArray key(crypto_secretbox_KEYBYTES, 0);
    // This is a keyed hash, with the machine's identity as the message and the secret as the key.
    // The output length is the key size that secretbox expects.
    crypto_generichash(reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()),
                       reinterpret_cast<const unsigned char *>(machine.constData()), size_t(machine.size()),
                       reinterpret_cast<const unsigned char *>(secret.constData()), size_t(secret.size()));
    return key;
}

} // namespace

QString optionsPath() { return BaseDir + QStringLiteral("data1/Options.ini"); }
bool optionsExists() { return QFile::exists(optionsPath()); }

QString read(const QString &section, const QString &key)
{
    QSettings s(optionsPath(), QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key).toString();
}

void write(const QString &section, const QString &key, const QString &value)
{
    QSettings s(optionsPath(), QSettings::IniFormat);
    s.setValue(section + QLatin1Char('/') + key, value);
    s.sync();
}

// The instance name is cut off before the port is looked for. A port is taken only when there is
// exactly one colon and it is not the first character: "db1:5433" gives db1 and 5433, while a text
// with several colons, such as an IPv6 address, stays whole with port 0. A port that is not a
// number also gives 0. Both pointers must be valid.
void splitServer(const QString &dataBaseServer, QString *host, int *port)
{
    QString h = dataBaseServer.trimmed();
    const int slash = int(h.indexOf(QLatin1Char('\\')));
    if (slash >= 0)
        h = h.left(slash);
    int p = 0;
    const int colon = int(h.lastIndexOf(QLatin1Char(':')));
    if (colon > 0 && h.count(QLatin1Char(':')) == 1) {
        p = h.mid(colon + 1).toInt();
        h = h.left(colon);
    }
    if (h == QLatin1String("."))
        h = QStringLiteral("127.0.0.1");
    *host = h;
    *port = p;
}

Roles rolesFor(const QString &lockServer, const QString &dataBaseServer,
               const QString &machineName, const QString &localAddress)
{
    Roles r;
    const QString lock = lockServer.trimmed();
    // The emptiness test keeps an unknown local address from matching an empty lock server.
    r.isServer = lock == QLatin1String("127.0.0.1") || (!localAddress.isEmpty() && lock == localAddress);
    const QString db = dataBaseServer.trimmed().toLower();
    // Reduces the text to the bare host, so "pc1\inst" and "pc1:5433" both compare as "pc1". The
    // text was lowered above and the comparisons are exact, so the machine name must come in lower
    // case.
    const QString beforeSlash = db.section(QLatin1Char('\\'), 0, 0).section(QLatin1Char(':'), 0, 0);
    auto local = [&](const QString &s) {
        return s.isEmpty() || s == QLatin1String(".") || s == machineName || s == localAddress
               || s == QLatin1String("127.0.0.1") || s == QLatin1String("localhost");
    };
    r.isServerDb = db.isEmpty() || db == QLatin1String(".") || db == machineName || db == localAddress
                   || local(beforeSlash);
    // The order matters: a machine that holds both roles gets the first label. An empty lock
    // server also gets it, although isServer stays false, so code that needs the role should read
    // the flag and not the label.
    if (r.isServer || lock.isEmpty())
        r.label = QStringLiteral("سرور");
    else if (r.isServerDb)
        r.label = QStringLiteral("سرور دیتابیس");
    else
        r.label = QStringLiteral("کلاینت");
    return r;
}

Roles rolesFor(const ConnectionSettings &settings)
{
    return rolesFor(settings.lockServer, settings.serverText, NetInfo::localComputerName(), NetInfo::localIp());
}

ConnectionSettings load()
{
    // Defaults are written only when there is no file, so existing settings are not replaced. The
    // blank server entry makes host empty below, which selects the embedded cluster.
    if (!optionsExists()) {
        QDir().mkpath(QFileInfo(optionsPath()).absolutePath());
        QSettings s(optionsPath(), QSettings::IniFormat);
        s.setValue("Server/LockServer", QString());
        s.setValue("Server/DataBaseServer", QString());
        s.setValue("Server/DataBaseUser", QStringLiteral("sa"));
        s.setValue("Server/DataBasePassword", QString());
        s.setValue("Server/DataBaseName", QStringLiteral("kavordusem"));
        s.setValue("Default/DefaultDataBase", QString());
        s.sync();
    }
    QSettings s(optionsPath(), QSettings::IniFormat);
    ConnectionSettings c;
    c.lockServer = s.value("Server/LockServer").toString();
    c.serverText = s.value("Server/DataBaseServer").toString().toLower();
    splitServer(c.serverText, &c.host, &c.port);
    if (c.serverText.trimmed().isEmpty())
        c.host.clear();
    c.user = s.value("Server/DataBaseUser").toString().trimmed();
    if (c.user.isEmpty()) {
        c.user = QStringLiteral("sa");
        s.setValue("Server/DataBaseUser", c.user);
    }
    // No ok pointer is passed, so a value that cannot be decoded arrives here as an empty
    // password.
    c.password = unprotectPassword(s.value("Server/DataBasePassword").toString());
    const QString database = s.value("Server/DataBaseName").toString().trimmed();
    // A blank or absent name keeps the default set in ConnectionSettings.
    if (!database.isEmpty())
        c.database = database;
    c.defaultDatabase = s.value("Default/DefaultDataBase").toString();
    s.sync();
    return c;
}

bool isProtectedForm(const QString &stored) { return stored.startsWith(kProtectedPrefix); }

// An empty result means either an empty password or that libsodium could not start; the caller can
// tell them apart by what it passed in.
QString protectPassword(const QString &clear)
{
    if (clear.isEmpty())
        return {};
    if (sodium_init() < 0)
        return {};
    const QByteArray key = protectionKey();
    const QByteArray plain = clear.toUtf8();
    // A nonce must not be used twice with one key, so each call draws a new one. The same password
    // therefore gives a different stored text each time.
    QByteArray nonce(crypto_secretbox_NONCEBYTES, 0);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    // The cipher is 16 bytes longer than the UTF-8 text, and the 24-byte nonce goes in front of
    // it. A password of 8 bytes makes 48 bytes, or 64 Base64 characters after the prefix.
    QByteArray cipher(int(crypto_secretbox_MACBYTES) + plain.size(), 0);
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(cipher.data()),
                          reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()),
                          reinterpret_cast<const unsigned char *>(nonce.constData()),
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return kProtectedPrefix + QString::fromLatin1((nonce + cipher).toBase64());
}

QString unprotectPassword(const QString &stored, bool *ok)
{
    if (ok)
        *ok = true;
    if (stored.isEmpty())
        return {};
    if (!isProtectedForm(stored))
        return HexToString(stored, ok);
    if (sodium_init() < 0) {
        if (ok) *ok = false;
        return {};
    }
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kProtectedPrefix.size()).toLatin1());
    const int nonceSize = int(crypto_secretbox_NONCEBYTES);
    // Fewer than 40 bytes cannot hold the nonce and the authentication tag. The test also keeps
    // the size of the plain buffer below from going negative.
    if (raw.size() < nonceSize + int(crypto_secretbox_MACBYTES)) {
        if (ok) *ok = false;
        return {};
    }
    const QByteArray key = protectionKey();
    const QByteArray nonce = raw.left(nonceSize);
    const QByteArray cipher = raw.mid(nonceSize);
    QByteArray plain(cipher.size() - int(crypto_secretbox_MACBYTES), 0);
    // The tag is verified as part of opening, so an altered value, another machine's identity or a
    // replaced secret ends here instead of giving garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   reinterpret_cast<const unsigned char *>(cipher.constData()),
                                   size_t(cipher.size()),
                                   reinterpret_cast<const unsigned char *>(nonce.constData()),
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0) {
        if (ok) *ok = false;
        return {};
    }
    return QString::fromUtf8(plain);
}

} // namespace IniDetails

QString StringToHex(const QString &text)
{
    QString out;
    for (QChar c : text) {
        const int code = c.unicode() & 0xFF; // only codes 0 to 255 survive the older form
        // Zero filling keeps every character at two digits, which HexToString() relies on: code 10
        // becomes "0A".
        out += QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString HexToString(const QString &hex, bool *ok)
{
    if (ok)
        *ok = true;
    QString out;
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        bool digitOk = false;
        const int code = hex.mid(i, 2).toInt(&digitOk, 16);
        // One bad pair discards what was decoded so far, so a caller does not get half a password.
        if (!digitOk) {
            if (ok)
                *ok = false;
            return {};
        }
        out += QChar(code);
    }
    return out;
}
