// The picker protocol. A picker lists the rows of one entity kind and lets the user choose one.
// A caller either asks for a modal choice and reads the chosen row (Pickers::choose), or registers
// a target under its caller code (code edit, name label, exit handler) into which a picker opened
// for that caller writes the chosen row (Pickers::deliver). Pickers never reach into a caller.
// Each subsystem registers its own picker by kind; until it has, a stand-in lists the kind's table.
#pragma once

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <functional>

// Entity kinds: 1 to 11 are the codes the shared lookups use; the program's own kinds from 100.
namespace PickKind {
enum : int {
    Person = 1,
    Goods = 2,
    Income = 3,
    Warehouse = 4,
    Expense = 5,
    GoodsOrder = 6,
    Bank = 7,
    PersonWithAddress = 11,
    Classification = 100,   // TabaghehBandi; options "tab" (0 to 64) and "caption"
    CashBox = 101,
    GoodsGroup = 102,
    PersonGroup = 103,
    Account = 104,
    Detail2 = 110,          // taf2 outside the cash boxes; options "person" (code), "float" (Boolean)
    CofferDetail2 = 111,    // taf2 of the cash boxes; option "only" (one detail-2 id, 0 for all)
    Currency = 120,         // DefineArz; code is the id
    CostCentre = 121,       // MarkazHazine; code is the user's number
    InvoiceSeries = 122,    // tbl_master kind 2; code is the id, row "number" the prefix digits
};
}

struct PickRequest {
    int kind = 0;
    QString search{};           // starting search (the key the user typed)
    int callerCode = 0;         // the caller's mark, for pickers that deliver into a target
    int operationType = -1;     // permission operation type (warehouses: -1 means 200)
    QVariantMap options{};      // the kind's own settings (list mode, tab, caption, ...)
    QWidget *parent = nullptr;
};

struct PickedRow {
    bool chosen = false;
    QString code{};             // as written into a code edit
    QString name{};             // as written into a name label
    QVariantMap row{};          // the chosen row's columns, by lower-case name
};

using Picker = std::function<PickedRow(const PickRequest &)>;

namespace Pickers {

// A subsystem's picker for a kind; replaces the stand-in (and any earlier picker of the kind).
void registerPicker(int kind, Picker picker);
void removePicker(int kind);
bool hasPicker(int kind);

// What the stand-in lists for a kind: table, code column, name expression (program text), and a
// permission condition computed when it opens (empty: every row).
struct Source {
    QString table{};
    QString codeColumn = QStringLiteral("code");
    QString nameExpression = QStringLiteral("name");
    QString caption{};
    std::function<QString(const PickRequest &)> filter{};
};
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

// Writes a row into a code edit and an optional name widget.
void write(const PickedRow &row, QLineEdit *code, QWidget *name);

}
