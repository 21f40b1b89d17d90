// The shared lookups of the document forms: a code field's picker and the name beside it.
#pragma once

#include "core/db/AccountLookups.h"
#include "core/ui/Pickers.h"
#include "core/values/Money.h"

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

class QComboBox;

// A typed code of kind 1 to 5: its name in the label (the full name for persons when asked), or,
// for a code that does not exist or may not be used, the kind's message (when asked), the edit
// cleared and false. An empty or 0 code is true (an empty name for warehouses).
bool CheckCodeShowName(int kind, QLineEdit *code, QWidget *label, bool fullName = false,
                       bool personGroupsOnly = false, bool showMessage = true, int operationType = -1);
// A typed detail-2 code (code edit) of the person in the text edit: its id and " - " + name, or
// "کد تفصيلي وارد شده وجود ندارد", the code edit cleared and false. A code below 1 is true.
bool CheckDetail2Code(QLineEdit *code, QLineEdit *text, int &detail2Id, QString &name);
// Which typed texts are no code at all, passing with no id and no message: a number below 1
// (the default), an empty text or 0 (a negative number is refused), or only an empty text.
enum class Detail2Blank { BelowOne, Zero, Empty };
// How a box or a grid cell checks its typed detail-2 code.
struct Detail2Check {
    // A user without the detail-2 right (setting 409) finds no code, so a typed one is refused the
    // same way; a caller whose box only shows with that right, or a list's filter, leaves it off.
    bool needsRight = false;
    Detail2Blank blank = Detail2Blank::BelowOne;
    // Put before the found account's name.
    QString prefix = QStringLiteral(" - ");
    // A grid's cell: a code not found keeps its text (the caller empties the row's id), and
    // while the row names no person (its code below 1) it passes without a message.
    bool gridCell = false;
    // Whose detail account the code must lie under: the person's, or that of the income or
    // expense code passed as the person code.
    AccountLookups::Detail2Owner owner = AccountLookups::Detail2Owner::Person;
};
// The same over texts, for controllers that hold their boxes as fields: the id and prefix + name,
// or the message and false (the code emptied unless a grid cell keeps it).
bool CheckDetail2Code(QString &code, const QString &personCode, int &detail2Id, QString &name, const Detail2Check &check = {});
bool BankCodeValid(int code);
bool GoodsGroupCodeValid(int code);
// The code when the user may use that warehouse for the operation, else an empty text.
QString PermittedWarehouseCode(const QString &code, int operationType);
// Existence, the default-warehouse rule and the permission, each refusal told.
bool CheckWarehouseCode(int code, int operationType);
bool CheckWarehouseCodeName(int code, QString &name, int operationType);
// Every run of digits, in order.
QStringList ExtractNumbers(const QString &text);
// Remainders of a cash box (sandogh code), a bank and a person's stored balance (negative when
// creditor); 0 when nothing is found.
Money CashBoxRemainder(int cashBoxCode);
Money BankRemainder(int bankCode);
Money PersonOpeningRemainder(int personCode);
// The general account's number and the subsidiary's number of a subsidiary id; empty for 0 or none.
QString GeneralCodeOfMoein(int moeinId);
QString MoeinCodeOf(int moeinId);
// The chosen name of price level 1 to 5 (others count as 1), and every name into a combo box.
QString LevelName(int level);
void FillLevelNames(QComboBox *box);

// TFmain.ShowFormDateCheck: the cheque-book list of paid cheques, modally, filtered to a bank when
// bankId is above 0; nothing when that list is not registered.
void ShowFormDateCheck(QObject *sender, int bankId, bool fromBank);
