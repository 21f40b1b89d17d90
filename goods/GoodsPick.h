// The goods picker protocol: the caller codes of the goods list, what choosing does for each (as
// data), the write-backs callers register under their codes, and the multi-selection texts.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

// Callers that open the list from a keystroke set it to 100; it stays 100 for the run.
extern int GoodsPickKeyMark;

namespace GoodsPick {

// What the list does when the user chooses in one mode.
struct Action {
    int modalResult = 0;         // 10, 1 (OK) or 0 (the action closes the list itself)
    bool rememberSearch = false; // itemx, itemtext, gcode kept for the next show
    bool restoreSearch = false;  // put back after the write-back
    bool writeBack = false;      // the caller's registered target receives code and name
    bool close = false;          // the list closes (a modal caller then sees Cancel)
    bool enableOnClose = false;  // the caller is enabled again when the list closes
    bool motorcycleCheck = false;
    bool multiSelection = false;
    bool disabled = false;       // choosing does nothing (the register)
};

Action action(int mode);
// Modes whose line editor is the caller of a shared lookup: the lookup leaves them unchanged.
bool keepsModeForLookup(int mode);

// What a caller registers under its code: the write-back (code edit, name, exit handler, focus),
// the enabling on close, and for the warehouse transfer whether it moves motorcycles.
struct Target {
    std::function<void(int code, const QString &name)> write{};
    std::function<void()> enable{};
    std::function<bool()> isMotorTransfer{};
    std::function<void(const QString &codes, const QString &names)> multiSelection{};
};
void registerTarget(int mode, Target target);
void unregisterTarget(int mode);
const Target *target(int mode);

// The mode-18 refusal for a chosen item, empty when it may be taken.
QString motorcycleRefusal(bool motorTransfer, bool itemIsMotor);

// The 1112 texts of the selected rows, in list order.
void multiSelectionTexts(const QList<QPair<int, QString>> &selected, QString &strcodes, QString &strnames);

}
