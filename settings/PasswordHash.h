// User passwords: salted Argon2id hashes with a work factor; the clear text is never stored.
#pragma once

#include <QString>

namespace PasswordHash {
QString hash(const QString &password);
bool verify(const QString &stored, const QString &password);
bool isHash(const QString &stored);
}
