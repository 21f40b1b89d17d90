// Rows held by a database session (record marks, soft locks) carry the holder's backend pid and
// start time; a row whose session has ended counts as free.
#pragma once

#include <QString>

namespace SessionHolder {

// SQL condition: the holder of the row `alias` (columns holder_pid, holder_start) is still
// connected (the start time guards against a reused pid).
QString alive(const QString &alias);
// SQL values for (holder_pid, holder_start): this session.
QString thisSession();
// SQL condition: the row `alias` is held by this session.
QString heldHere(const QString &alias);

}
