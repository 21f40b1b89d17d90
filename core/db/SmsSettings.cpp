/*
 * Reads the text-message settings from the setting table and keeps the panel password and the
 * modem PIN encrypted with libsodium's secretbox. Loading goes setting by setting through
 * LoadSettingSms, which decodes the password on the way; saving encrypts first and writes nothing
 * when that fails. Both directions take their key from sharedKey, which asks SettingsSecretKey for
 * the connection's kept key, then the registry table, and makes a new one if the registry has
 * none. A protected value is the prefix followed by base64 of the nonce, the authentication tag
 * and the cipher text, in that order.
 */
#include "core/db/SmsSettings.h"
#include "core/db/SqlRun.h"
#include "core/db/Connections.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SettingsSecretKey.h"

#include <QSqlQuery>
#include <sodium.h>

namespace {

const QString kPrefix = QStringLiteral("ds1:");
const QString kKeyName = QStringLiteral("sms_secret_key");

// Surrounding blanks do not count: " 0 " is off, but "00" is not.
bool isOff(const QString &v) { return v.trimmed().isEmpty() || v.trimmed() == QLatin1String("0"); }

// The key in the registry's text of it; empty when the text is not one.
QByteArray keyOf(const QString &stored)
{
    // fromBase64 skips characters that are not base64 instead of failing, so the length check is
    // what turns away text that is not a key.
    const QByteArray key = QByteArray::fromBase64(stored.toLatin1());
    return key.size() == int(crypto_secretbox_KEYBYTES) ? key : QByteArray();
}

// The installation's key: one random value in the registry, so that every workstation and every
// company of the installation opens what another wrote. Two workstations making it at once agree
// on the first row written.
QByteArray sharedKey(QSqlDatabase db)
{
    // A save keeps the key it read once (SettingsSecretKey::Scope).
    if (const QByteArray kept = SettingsSecretKey::find(db.connectionName()); !kept.isEmpty())
        return kept;
    QSqlQuery q(db);
    // Run before and after the insert on the same query object. A failed query, a missing row and
    // text that is not a key all give an empty array.
    auto read = [&]() -> QByteArray {
        if (!SqlRun::exec(q, QStringLiteral("SELECT value FROM hesab1.installation_setting WHERE name = ?"), {kKeyName}) || !q.next())
            return {};
        return keyOf(q.value(0).toString());
    };
    QByteArray key = read();
    if (!key.isEmpty()) {
        SettingsSecretKey::remember(db.connectionName(), key);
        return key;
    }
    QByteArray fresh(int(crypto_secretbox_KEYBYTES), 0);
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    // DO NOTHING matters: replacing an existing key would leave each value already encrypted under
    // it impossible to open.
    q.prepare(QStringLiteral("INSERT INTO hesab1.installation_setting (name, value) VALUES (?, ?) ON CONFLICT (name) DO NOTHING"));
    q.addBindValue(kKeyName);
    q.addBindValue(QString::fromLatin1(fresh.toBase64()));
    q.exec();
    // The key is read back, not taken from fresh, because another workstation's row may have won.
    // If the row holds text that is not a key, the insert changes nothing and this read is empty
    // again, so the caller gets no key.
    key = read();
    if (key.isEmpty())
        return {};
    SettingsSecretKey::remember(db.connectionName(), key);
    return key;
}

}

bool SmsAccount::panelComplete() const { return !isOff(telnum) && !isOff(user_code) && !isOff(user_pas); }

int SmsAccount::panel() const
{
    // The text is compared exactly: "7" gives 7, while "07", " 7" and "17" give -1.
    for (int p = 0; p <= 16; ++p)
        if (type_pnl == QString::number(p))
            return p;
    return -1;
}

QString TSmsSettings::sharedKeyText()
{
    return QStringLiteral("SELECT value FROM hesab1.installation_setting WHERE name = '%1'").arg(kKeyName);
}

void TSmsSettings::keepSharedKey(QSqlDatabase db, const QString &stored)
{
    // Text that is not a key arrives here as an empty array; sharedKey takes an empty find as no
    // key and goes on to the registry.
    SettingsSecretKey::remember(db.connectionName(), keyOf(stored));
}

bool TSmsSettings::LoadSettingSms(int code, QString &value) { return LoadSettingSms(mainConnection(), code, value); }

bool TSmsSettings::LoadSettingSms(QSqlDatabase db, int code, QString &value)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM setting WHERE code = ? LIMIT 1"));
    q.addBindValue(code);
    // A failed query leaves the same way as a missing row: true, with value untouched.
    if (!q.exec() || !q.next())
        return true;
    QString v = q.value(0).toString();
    // Decoded before the test below, so the result speaks of the clear text; a password that does
    // not open becomes empty and gives false.
    if (code == kSetting499SmsPassword)
        v = unprotectSecret(db, v);
    value = v;
    return !isOff(v);
}

SmsAccount TSmsSettings::load() { return load(mainConnection()); }

SmsAccount TSmsSettings::load(QSqlDatabase db)
{
    SmsAccount a;
    const std::pair<int, QString *> fields[] = {{kSetting497SmsSenderNumber, &a.telnum}, {kSetting498SmsUser, &a.user_code},
                                                {kSetting499SmsPassword, &a.user_pas},   {kSetting500SmsPanel, &a.type_pnl},
                                                {kSetting383SmsChannel, &a.channel},     {kSetting381ModemPort, &a.port},
                                                {kSetting382ModemSpeed, &a.speed}};
    // The results are ignored: a setting without a row leaves its field empty, and a "0" is stored
    // as it is for panelComplete to judge.
    for (const auto &[code, field] : fields)
        LoadSettingSms(db, code, *field);
    return a;
}

bool TSmsSettings::isProtected(const QString &stored) { return stored.startsWith(kPrefix); }

QString TSmsSettings::protectSecret(QSqlDatabase db, const QString &clear)
{
    // An empty clear text gives the same empty result as a failure, so a caller that allows
    // clearing must look at the clear text first. sodium_init may be called repeatedly; only a
    // negative result is a failure.
    if (clear.isEmpty() || sodium_init() < 0)
        return {};
    const QByteArray key = sharedKey(db);
    if (key.isEmpty())
        return {};
    const QByteArray plain = clear.toUtf8();
    // A new random nonce for each call, since reusing one under the same key breaks the cipher. It
    // is not secret and is stored in front of the cipher text.
    QByteArray nonce(int(crypto_secretbox_NONCEBYTES), 0);
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    // The tag adds 16 bytes: a 5-byte password gives 21, with the 24-byte nonce 45, which is 60
    // characters of base64 and 64 with the prefix.
    QByteArray cipher(int(crypto_secretbox_MACBYTES) + plain.size(), 0);
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(cipher.data()), reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()), reinterpret_cast<const unsigned char *>(nonce.constData()),
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return kPrefix + QString::fromLatin1((nonce + cipher).toBase64());
}

QString TSmsSettings::unprotectSecret(QSqlDatabase db, const QString &stored, bool *ok)
{
    if (ok)
        *ok = true;
    if (!isProtected(stored))
        return stored;
    auto refuse = [&] {
        if (ok)
            *ok = false;
        return QString();
    };
    if (sodium_init() < 0)
        return refuse();
    const QByteArray raw = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    const int nonceSize = int(crypto_secretbox_NONCEBYTES);
    // Anything shorter than nonce and tag cannot be a protected value, and would give the plain
    // buffer below a negative size.
    if (raw.size() < nonceSize + int(crypto_secretbox_MACBYTES))
        return refuse();
    const QByteArray key = sharedKey(db);
    if (key.isEmpty())
        return refuse();
    const QByteArray cipher = raw.mid(nonceSize);
    QByteArray plain(cipher.size() - int(crypto_secretbox_MACBYTES), 0);
    // The tag is checked here, so a wrong key or an altered byte is refused instead of giving
    // garbage. The nonce is read from the first bytes of raw.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), reinterpret_cast<const unsigned char *>(cipher.constData()),
                                   size_t(cipher.size()), reinterpret_cast<const unsigned char *>(raw.constData()),
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return refuse();
    return QString::fromUtf8(plain);
}

QString TSmsSettings::modemPin(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT value FROM hesab1.installation_setting WHERE name = 'modem_pin'"));
    if (!q.exec() || !q.next())
        return {};
    bool ok = false;
    const QString pin = unprotectSecret(db, q.value(0).toString(), &ok);
    // A PIN that does not open looks the same to the caller as none set.
    return ok ? pin.trimmed() : QString();
}

bool TSmsSettings::saveModemPin(QSqlDatabase db, const QString &clear)
{
    // An empty PIN skips encryption and is stored empty, which clears it. Testing clear as well as
    // stored below tells this from a failed encryption.
    const QString stored = clear.isEmpty() ? QString() : protectSecret(db, clear);
    if (!clear.isEmpty() && stored.isEmpty())
        return false;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO hesab1.installation_setting (name, value) VALUES ('modem_pin', ?) "
                             "ON CONFLICT (name) DO UPDATE SET value = EXCLUDED.value"));
    q.addBindValue(stored);
    return q.exec();
}

bool TSmsSettings::savePassword(const QString &clear)
{
    const QString stored = protectSecret(mainConnection(), clear);
    // An empty password also ends here, because protectSecret returns nothing for it, so the
    // stored one stays.
    if (stored.isEmpty())
        return false;
    TSettings::SaveSettings(kSetting499SmsPassword, stored, QStringLiteral("رمز عبور مرکز پيامک"));
    return true;
}
