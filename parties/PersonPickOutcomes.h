// What the persons list does when a person is chosen, by its caller code, and which caller it
// enables again when it closes: both as tables of data.
#pragma once

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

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

}

// A caller's write-back target: its code edit, name control (first name and last name, or the
// last name alone), exit handler and the form the close enables again.
struct PersonPickTarget {
    QPointer<QLineEdit> code;
    QPointer<QWidget> name;
    bool lastNameOnly = false;
    std::function<void()> onExit;
    QPointer<QWidget> form;
};

namespace PersonPickTargets {
// Registered by the caller's own unit; lives until `owner` goes.
void add(int callerCode, PersonPickTarget target, QObject *owner);
void remove(int callerCode);
const PersonPickTarget *find(int callerCode);
}
