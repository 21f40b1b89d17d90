// The save of a person record: the checks in their order, then the store in one transaction
// (person row, identifiers, opening postings, detail account, club, audit, detail rows).
#pragma once

#include "parties/PersonEntry.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

// Why the save stopped: the message (none when it stops silently), its kind, the control to
// focus (its object name) and the tab it is on.
struct SaveRefusal {
    QString message;
    int kind = 0;
    QString focus;
    int tab = 0;
    bool platformBox = false;
};

struct PersonStored {
    bool ok = false;
    int code = 0;
    int KodEdit = 0;          // 1 detail account created, 2 updated, 0 none
    QString StrEdit;
    std::optional<SaveRefusal> refusal;
    QString error;            // a database failure: nothing was written
};

namespace PersonSave {

// A yes-or-no question of the save; true for "بله".
using Ask = std::function<bool(const QString &question)>;

// The checks of the save in order. The entry may be corrected on the way (a marketer that does
// not exist is cleared, no marketer sets the percent to "0").
std::optional<SaveRefusal> check(QSqlDatabase db, PersonEntry &entry, const Ask &ask);
// Stores a checked entry; on any failure everything is rolled back.
PersonStored store(QSqlDatabase db, PersonEntry &entry);
// check, then store.
PersonStored SavePerson(QSqlDatabase db, PersonEntry &entry, const Ask &ask);

// "fname name" of a person, nullopt when there is no such code.
std::optional<QString> personName(QSqlDatabase db, int code);
// The code of a classification caption of a kind: null for an empty caption, 0 when none matches.
QVariant classificationCode(QSqlDatabase db, const QString &kindLetter, const QString &caption);
// Saves the picture file under the program's pictures folder; false when it could not be written.
bool copyPicture(const QString &path);

}
