// User passwords: salted Argon2id hashes with a work factor; the clear text is never stored.
// A legacy value (decimal digits of the old weighted-sum coding) is only checked, never written:
// the login rewrites it as a hash.
#pragma once

#include <QString>

namespace PasswordHash {
// A new stored value: "$argon2id$..." with its own random salt. Empty when hashing failed.
QString hash(const QString &password);
bool isHash(const QString &stored);
// True for a stored legacy value: decimal digits only.
bool isLegacy(const QString &stored);
// The legacy coding (the data module's Codingpas): first 10 characters in the Arabic ANSI code
// page, padded with '0', weighted sum written in decimal.
QString Codingpas(const QString &password);
// The password check: a hash that matches, or a legacy value equal to the legacy coding.
bool check(const QString &password, const QString &stored);
// Kept for callers that only know hashes.
bool verify(const QString &stored, const QString &password);
}
