// Solar (Persian) calendar arithmetic on day numbers; text form "yyyy/mm/dd".
#pragma once

#include <QDate>
#include <QString>

namespace solar {

// "yyyy/mm/dd" of a Gregorian date; empty for an invalid date.
QString fromGregorian(const QDate &date);
// The Gregorian date of a solar text; invalid when the text is not a valid solar date.
QDate toGregorian(const QString &solarText);
// Today in solar form.
QString today();

}
