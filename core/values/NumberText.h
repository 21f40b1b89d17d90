// Reading numbers that users type: direction marks stripped, Persian and Latin digits alike.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace numtext {

// Strips U+200E, U+200F and U+061C, turns Persian and Arabic-Indic digits into Latin ones,
// U+2212 into "-", U+066B into "." and U+066C into ",". Nothing else changes.
QString normalize(QStringView text);

// A whole number with an optional leading sign, blanks around it allowed.
std::optional<qint64> parseInteger(QStringView text);
// The same, within the 32-bit range.
std::optional<int> parseInt32(QStringView text);
// A decimal number with an optional sign, "." and fraction (no exponent, no grouping).
std::optional<double> parseReal(QStringView text);

// Persian digits U+06F0..U+06F9 replaced by the Latin digit of the same value; all else kept.
QString persianDigitsToLatin(QStringView text);

}
