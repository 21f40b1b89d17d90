// Codes carried as text: the EAN-13 check digit and the decimal codes of raw received bytes.
#pragma once

#include <QByteArray>
#include <QString>

// The GS1 check digit of the last twelve digits of a code (weight 3 on the odd positions
// counted from the right, 1 on the even ones). Raises EConvertError for a non-digit.
int ean13CheckDigit(const QString &digits);

// Each byte's decimal value in three digits, concatenated ("A" gives "065"); the serial scale
// readers compare received bytes in this form.
QString BytesToDecimalCodes(const QByteArray &bytes);
