// The payer fields the expense and income editors share: a cash box, a person and the person's
// detail-2 account, each typed by its code. Each check fills the id and name and gives the
// refusal to tell (the typed code then emptied); the caller tells it and moves the focus.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class TDocumentController;

namespace PayerFields {

// A cash box by its display code ("0" counts as empty); a user held to his own cash box (flag
// 521) finds no other.
std::optional<QString> cashBox(QString &edit, int &id, QString &name);
// A person allowed to the user by his code; an empty code empties the name.
std::optional<QString> person(QSqlDatabase db, QString &code, QString &name);
// The person's detail-2 account by its display code ("0" counts as empty); `name` gets " - " and
// the account's name.
std::optional<QString> personDetail2(QString &edit, const QString &person, int &id, QString &name);

// The pickers of the same fields. The cash-box picker over the typed box: true when another box
// was chosen into `edit` (the caller then runs its check).
bool pickCashBox(QString &edit, int id);
// The person's detail-2 picker: the chosen display code into `edit`, its id and " - " + its name.
void pickPersonDetail2(const QString &person, QString &edit, int &id, QString &name);
// The detail-2 picker of an expense or income code's own account (any account while the user's
// detail-2 accounts float): the chosen display code; none when nothing was chosen, no code is
// typed, or the user may not use detail-2 accounts (then `refusal` holds the text to tell).
// `owner` is "income" or "expense", the kind of the code.
std::optional<QString> pickCodeDetail2(const QString &code, QString *refusal, const QString &owner);
// The expense or income code list `list` (of `className`, set up as caller 2) opened over the
// caller: its choice goes into `code` and `name`, then `picked` runs (the code's own check).
void pickCode(TDocumentController &caller, const QString &className, QObject &list, QString &code, QString &name,
              const std::function<void()> &picked);

}
