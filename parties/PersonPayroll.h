// The payroll columns of a person: read for the record's tab, the save's checks (step 20) and
// the store or clear inside the person's save transaction.
#pragma once

#include "parties/PersonEntry.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace PersonPayrollData {

inline const QStringList kBimeKinds{"خدمات درماني", "تامين اجتماعي", "بيمه سلامت", "ساير", "ندارد"};
inline const QStringList kMarried{"مجرد", "متاهل"};
inline const QStringList kGenders{"مرد", "زن"};
inline const QStringList kMeliat{"ایرانی", "غیرایرانی"};

struct Loaded {
    bool ok = false;
    bool employee = false;      // Is_salary set
    PersonPayroll pay;
    QString error;
};
// The stored columns of a person; a non-employee gets the empty tab with `today` as employment
// date. An empty personnel code becomes the person's code.
Loaded load(QSqlDatabase db, int person, const QString &today);

// Step 20 of the save, in its order: the message and the control to focus, or nothing.
struct Problem {
    QString message, focus;
};
std::optional<Problem> check(const PersonPayroll &pay);

// Inside the caller's transaction: the employee's columns (Is_salary 1), or every payroll column
// emptied (Is_salary 0). False with the server's text.
bool store(QSqlDatabase db, int person, const PersonPayroll &pay, QString *error);
bool clear(QSqlDatabase db, int person, QString *error);

}
