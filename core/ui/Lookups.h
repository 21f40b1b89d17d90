// The shared lookups of the document forms: a code field's picker and the name beside it.
#pragma once

#include "core/ui/Pickers.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>

// Caller codes under which the lookups deliver into a registered target.
namespace PickCaller {
enum : int {
    Persons = 999,              // the persons lists' mark
    Lists = 11111,              // incomes, expenses, warehouses, banks
    GoodsLineOrder = 6006,      // the goods line editor's order-line field (its exit handler runs)
};
}

// Whether a key opens the picker of a code field of `kind`: digits and Backspace do not, except in
// a goods field, where every typed key does.
bool KeyOpensPicker(int kind, const QString &key);

// Opens the kind's picker with the key as its starting search; on a choice writes the code and the
// name and returns true; a cancelled picker keeps the old values. A chosen goods order is also
// delivered to the goods line editor's target when one is registered.
bool PickCodeWithLabel(int kind, QLineEdit *code, QWidget *label, const QString &key, int operationType = -1);
// The same without a name label (and without the person-with-address kind).
bool PickCode(int kind, QLineEdit *code, const QString &key);
