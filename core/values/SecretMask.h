// Secrets kept out of what the user and the logs see: a provider's password or key, a SIM PIN.
// Network errors name the address they failed on, and some providers take the key in the path or
// the query, so every text shown or logged after a provider call passes through here first.
#pragma once

#include <QString>
#include <QStringList>

namespace SecretMask {

inline const QString kMask = QStringLiteral("***");

// The text with every secret replaced by "***": as written, percent-encoded (a path or a query)
// and form-encoded (blanks as "+"). Empty secrets are ignored.
QString masked(const QString &text, const QStringList &secrets);

}
