// The rules a chosen password meets, written once for the login's first password, a new user and
// a password change; and the texts the forms show when one is broken.
#pragma once

#include <QString>

namespace PasswordRules {

// Not empty (after trimming) and not a number of value 0.
bool acceptable(const QString &password);
// The password and its repetition, as typed, are the same.
inline bool sameTwice(const QString &password, const QString &repeat) { return password == repeat; }

inline const QString kZeroOrEmpty = QStringLiteral("کاربر گرامی شما نمی توانید کلمه رمز 0 یا خالی انتخاب کنید");
inline const QString kMismatch = QStringLiteral("دو کلمه رمز با هم همخواني ندارد");

}
