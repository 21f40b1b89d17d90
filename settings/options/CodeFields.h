// The settings form's code fields: an edit holding the code of a record kept elsewhere (a person,
// a warehouse, an income ...), the name beside it, its picker and its check on leaving. One table
// row per field; the checks are numbered as the table names them. Edits and names are the
// controller's texts under their control names.
#pragma once

#include <QList>
#include <QString>
#include <qnamespace.h>

class TSoftWareSetting_FRM;

namespace CodeFields {

enum class Pick {
    None,
    Persons,
    Warehouses,
    Goods,
    Banks,
    IncomesModal,
    Incomes,     // a list beside the form, writing back under its mode
    Expenses,    // the same for expenses
    Classification,
    Detail2,
    BarcodeSets,
    InvoiceSeries,
    GoodsGroups,
    Units,
    CardReaders,
};
enum class Keys { CtrlEqualOrPlus, PlusOnly, None };

struct Field {
    const char *edit;
    const char *caption;       // "" for none
    const char *page;
    int setting;
    Pick pick;
    int mode;                  // the list's mode, or the classification list's number
    const char *pickCaption;   // the classification list's caption
    Keys keys;
    int check;                 // 1 to 18
    int maxLength;             // 0: no limit
    bool digitsOnly;
};

const QList<Field> &all();
const Field *find(const QString &edit);

// The check of a field on leaving it; `byUser` false when the load runs it. False when the code
// was refused.
bool exit(TSoftWareSetting_FRM &f, const Field &field, bool byUser = true);
// Every field's check after the load has set the texts.
void afterLoad(TSoftWareSetting_FRM &f);
// Opens the field's picker; true when a chosen row was written. The incomes and expenses lists
// of a mode open beside the form instead: true when the list opened, the row written when chosen.
bool pick(TSoftWareSetting_FRM &f, const Field &field);
// Whether a key in the field's edit opens its picker (Ctrl with "=", or the keypad's "+").
bool opensPicker(const Field &field, int key, Qt::KeyboardModifiers modifiers);
// Stand-in lists for the kinds whose owners have registered no picker.
void registerSources();

}
