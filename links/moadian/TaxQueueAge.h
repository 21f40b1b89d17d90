// The age of a queue entry: its SendedTime ("yyyy/mm/dd hh:nn:ss", solar) against now.
#pragma once

#include <QDateTime>
#include <QString>

namespace TaxQueueAge {

// More than 1,440 minutes since the moment in `sendedTime` (its date at its hours and minutes),
// or an empty or unreadable moment.
bool olderThanADay(const QString &sendedTime, const QDateTime &now);

}
