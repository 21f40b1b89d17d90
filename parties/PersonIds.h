// The checks of a person's official numbers and phone texts, as plain functions.
#pragma once

#include <QString>

namespace PersonIds {

// Empty when the national ID passes; otherwise the message the save shows.
QString nationalIdProblem(const QString &id);
// Empty when the economic number passes; otherwise the message the save shows.
QString economicNumberProblem(const QString &number);
// True when every character is a digit, except that the first may be "+".
bool IsPhoneNumberText(const QString &text);

}
