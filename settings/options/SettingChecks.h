// The checks the settings form runs before its save writes anything: sixteen steps in order, the
// first refusal shown with its page and field brought forward. Blank cheques that step 1 agreed to
// remove go inside the save's own transaction, after every check has passed.
#pragma once

#include <QSqlDatabase>
#include <QString>

class TSoftWareSetting_FRM;

namespace SettingChecks {

struct Refusal {
    QString message;     // empty: the user declined a question, nothing more is said
    int kind = 0;        // message box kind
    QString page;        // "page:<title>" brought forward
    QString focus;       // the control that takes the focus
};

// Runs the steps; false after showing the first refusal.
bool run(TSoftWareSetting_FRM &form);
// The first refusal, shown by nobody (what run() shows).
std::optional<Refusal> firstRefusal(TSoftWareSetting_FRM &form);
// Inside the save's transaction: the blank cheques and their cheque books, when step 1 agreed.
bool dropBlankCheques(TSoftWareSetting_FRM &form, QSqlDatabase db, QString *error);

}
