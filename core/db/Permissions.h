// The current user's permission flags (1 to 2,000) and the check every form calls.
#pragma once

#include <QByteArray>
#include <QString>

// Flag n is byte n-1: '1' set. Filled by the login from userk.vauser, always 2,000 bytes then.
extern QByteArray CurrentUserFlags;

namespace Permissions {
inline constexpr int kFlagCount = 2000;

// True when the current user's flag n is set (the stored character is '1').
bool flag(int n);
// True when the catalogue inverts flag n: its operation is allowed while the flag is NOT set.
bool inverted(int n);
// True when the current user may do the operation of flag n: the flag, read through the
// catalogue's polarity. Every form and the ribbon call this one.
bool allowed(int n);

// A stored flag text as 2,000 bytes: padded with '0', cut at 2,000, every other character '0'.
QByteArray normalised(const QString &vauser);
// The flag numbers the catalogue inverts, ascending.
const QList<int> &invertedFlags();
}
