// Amount text: digit groups of three and amounts in Persian words. Works on text alone.
#pragma once

#include <QString>
#include <QStringView>

namespace amounttext {

// Inserts "," every three characters counted from the right, none in front of the first.
QString groupEveryThree(QStringView text);
// Groups the integer digits of an amount text in threes; a leading "-" stays in front of the
// first group and the fraction from the first "." on is kept as it stands.
QString groupAmount(QStringView text);
// Every "," removed.
QString withoutGroups(QStringView text);

// True for [-]digits[.digits] (Latin digits, no blanks).
bool isAmountText(QStringView text);

// Persian words of an amount text without the currency unit: the fraction is dropped, zero is
// "صفر", a leading "-" puts " منفی " in front. Groups of three digits are named up to the
// fifth (" تليارد"); higher groups get no scale word. An empty text is zero; any other
// text that isAmountText refuses gives an empty result.
QString words(QStringView text);

}
