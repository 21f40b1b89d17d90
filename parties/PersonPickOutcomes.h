// What the persons list does when a person is chosen, by its caller code, and which caller it
// enables again when it closes: both as tables of data. Write-back callers register their target
// with the picker protocol (Pickers::registerTarget) under their caller code.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct PersonPickOutcome {
    enum Action {
        ModalResult,     // close with the result; the caller reads the current row
        CodeX,           // codeX := the code, result OK
        WriteBackStayOk, // write into the caller, then result OK without the close
        WriteBack,       // write into the caller, then close (a modal caller sees Cancel)
        Nothing,         // no effect; the list stays open
    };
    Action action = Nothing;
    int result = 0;
};

namespace PersonPickOutcomes {

inline constexpr int kBrowse = 100;        // the register from the ribbon: choosing is off
inline constexpr int kLookup = 999;        // the shared code lookups
inline constexpr int kNextPerson = 4000;   // the person form's own navigation

// The outcome of choosing under a caller code; `registered` tells whether the caller has a
// write-back target.
PersonPickOutcome outcome(int callerCode, bool registered);

// The instance names of the forms the close enables again for a caller code (setting 484 picks
// the fast sales invoice over the classic one).
QStringList formsToEnable(int callerCode, bool fastInvoice);

// Callers whose name control takes the last name alone (the others get first name and last name).
bool lastNameOnly(int callerCode);

}
