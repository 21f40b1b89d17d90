// Look-ups the received-money forms share: a person within the user's permitted groups, and a
// classification text added to its list after the question.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace ReceivedLookups {

// fname + " " + name of the person with that code (> 0) within the user's permitted person groups
// (with `withSecondCode`, "-" and the second code when it is not 0); none when there is no such person.
std::optional<QString> permittedPerson(QSqlDatabase db, qint64 code, bool withSecondCode = false);
// The user's permitted person groups as a bound array text ("{1,2}"); empty for no restriction.
QString permittedGroups();
// name, shobe and num_h of a bank that BankCodeValid accepts; none otherwise.
struct BankRow {
    QString name, shobe, num_h;
};
std::optional<BankRow> validBank(QSqlDatabase db, int code);
// The classification-list picker on a tab, modally; the picked text, none when cancelled.
std::optional<QString> pickClassification(int callerCode, int tab, const QString &caption);

}
