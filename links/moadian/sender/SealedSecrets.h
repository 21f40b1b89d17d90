// The taxpayer's key and token reach the sender sealed: a libsodium sealed box to the public key
// the sender publishes in the registry (installation_setting "tax_sender_public_key"), stored as
// "sb1:" and base64. Only the sender, holding the pair in Moadian/sender.key (mode 0600), opens it.
#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace SealedSecrets {

inline constexpr char kPublicKeySetting[] = "tax_sender_public_key";

// "sb1:..." for a clear text; empty when the public key is not a key or the text is empty.
QString seal(const QByteArray &publicKey, const QString &clear);
bool isSealed(const QString &stored);
// The clear text; nothing when it is not sealed to this pair.
std::optional<QString> open(const QByteArray &publicKey, const QByteArray &secretKey, const QString &stored);

// The sender's pair, made on first use; the file holds the secret key then the public key.
bool loadOrCreatePair(const QString &path, QByteArray *publicKey, QByteArray *secretKey, QString *error = nullptr);

// The published public key (empty when the sender never ran) and its publication.
QByteArray publishedKey(QSqlDatabase db);
bool publish(QSqlDatabase db, const QByteArray &publicKey, QString *error = nullptr);

}
