// The picker protocol. A picker lists the rows of one entity kind and lets the user choose one.
// A caller either asks for a modal choice and reads the chosen row (Pickers::choose), or registers
// a target under its caller code (code edit, name label, exit handler) into which a picker opened
// for that caller writes the chosen row (Pickers::deliver). Pickers never reach into a caller.
// Each subsystem registers its own picker by kind; until it has, a stand-in lists the kind's table.
#pragma once

#include "core/ui/PickRequest.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

// Kinds of the settings form's code fields whose owners have no picker yet: the units (vahed) and
// the barcode format sets (tbl_master kind 1; code is the id). Apart from every kind of
// core/ui/PickRequest.h (125 is the production formulas').
namespace PickKind {
enum : int {
    Unit = 127,
    BarcodeSet = 126,
};
}

namespace Pickers {

// A subsystem's picker for a kind; replaces the stand-in (and any earlier picker of the kind).
void registerPicker(int kind, Picker picker);
void removePicker(int kind);
bool hasPicker(int kind);

// The stand-in's list of a kind (Source, core/ui/PickRequest.h).
void registerSource(int kind, Source source);
const Source *source(int kind);

// A modal choice: the kind's picker, else the stand-in over its source; nothing chosen for a kind
// with neither.
PickedRow choose(const PickRequest &request);

// Targets by caller code. A target lives until its owner goes (or it is removed).
struct Target {
    QPointer<QLineEdit> code{};
    QPointer<QWidget> name{};                // a label or an edit: its text property is set
    std::function<void()> onExit{};         // the code field's exit handler, run after writing
    // A caller that takes more than a code and a name (a voucher line: accounts of several levels)
    // reads the whole chosen row here, before the exit handler.
    std::function<void(const PickedRow &)> onRow{};
};
void registerTarget(int callerCode, Target target, QObject *owner);
void removeTarget(int callerCode);
bool hasTarget(int callerCode);
// Writes a chosen row into the caller's target: code, name, its row reader, then its exit handler. False when the
// row was not chosen or the caller has no target.
bool deliver(int callerCode, const PickedRow &row);
// The same for a list whose caller code means one target for each kind (an income list and an
// expense list opened under one caller code); apart from the targets above.
void registerTarget(int kind, int callerCode, Target target, QObject *owner);
void removeTarget(int kind, int callerCode);
bool hasTarget(int kind, int callerCode);
bool deliver(int kind, int callerCode, const PickedRow &row);

// A list beside its caller: opened without waiting, the caller's window stays usable, and each
// row chosen in it is written into the caller's target of the request's kind and caller code
// (deliver(kind, callerCode, row)). A subsystem registers the opener of its own list by kind;
// until it has, the stand-in list of the kind opens beside the caller. An opener answers whether
// its list opened.
using Opener = std::function<bool(const PickRequest &)>;
void registerOpener(int kind, Opener opener);
void removeOpener(int kind);
bool hasOpener(int kind);
// Opens the kind's list beside the caller; false when the kind has neither an opener nor a
// stand-in list.
bool open(const PickRequest &request);

// Writes a row into a code edit and an optional name widget.
void write(const PickedRow &row, QLineEdit *code, QWidget *name);

}
