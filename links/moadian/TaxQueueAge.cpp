/*
 * Cuts a fixed-position solar stamp into date and minutes and compares it with now.
 */
#include "links/moadian/TaxQueueAge.h"
#include "core/values/SolarCalendar.h"

#include <QTime>

namespace TaxQueueAge {

bool olderThanADay(const QString &sendedTime, const QDateTime &now)
{
    const QString t = sendedTime.trimmed();
    if (t.isEmpty())
        return true;
    const QDate day = solar::toGregorian(t.left(10));
    const QTime at = QTime::fromString(t.mid(11, 5), QStringLiteral("HH:mm"));
    if (!day.isValid() || !at.isValid())
        return true;
    // Exactly 24 hours, 86,400 seconds, is not yet older; the stamp's seconds are ignored.
    return QDateTime(day, at).secsTo(now) > 1440 * 60;
}

}
