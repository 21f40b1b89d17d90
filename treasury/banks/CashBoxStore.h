// Cash boxes (table sandogh): the opening balance in rials and currencies with its kol lines, the
// cash box's detail-2 account, the list with its current balances, and the delete. The currency
// rows being edited live in the working table tmp_detailtbl with exact numeric amounts. Nothing
// here shows a message.
#pragma once

#include "core/values/Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class WorkingTable;

// One currency opening row of tmp_detailtbl (va 11).
struct CashBoxCurrencyRow {
    int id = 0;                  // 0: not stored yet
    QString sharh{};             // TabaghehBandiSHARH
    QString nature{};            // Comment: "بدهکار" or "بستانکار"
    int codeArz = 0;
    QString nameArz{};
    QString amount{};            // mabarz as typed
    Money rate{};                // darAll
};

struct CashBoxEntry {
    bool isNew = true;           // FormState "New"
    int FormCode = 0;            // sandogh.code being edited
    int EditCod = 0;             // the number when the editor was shown
    QString cod{};               // the number typed
    QString name{};
    QString rialPart{};          // the opening balance field (rial part), as typed
};

struct CashBoxSaved {
    bool ok = false;
    int code = 0;
    int tafcode = 0;
    Money mog_f{};
    QString message{};           // a refusal or the server's error
    QString field{};             // the field to focus
    int kind = 0;
};

namespace CashBoxStore {

QString debtor();                // "بدهکار"
QString creditor();              // "بستانکار"
QString currencyCaption();       // "مانده حساب اول دوره ارزی"

// The working table in its shape; null when it cannot be made.
bool createDetailTable(WorkingTable &table);
// Loads the currency opening rows of a cash box number into the working table.
bool loadCurrencyRows(QSqlDatabase db, const WorkingTable &table, int number);
QList<CashBoxCurrencyRow> rows(QSqlDatabase db, const WorkingTable &table);

// Row checks 1 to 7: empty when the row may be stored (a row without description: silently not).
std::optional<QString> rowRefusal(const CashBoxCurrencyRow &row);
// Stores a row under its checks; the refusal, or nullopt when stored (or silently skipped).
std::optional<QString> storeRow(QSqlDatabase db, const WorkingTable &table, CashBoxCurrencyRow &row);
bool deleteRow(QSqlDatabase db, const WorkingTable &table, int id);
// The currency id column's exit: "کد ارز تکراری می باشد", "ارزی با این کد یافت نشد", or the row
// filled with the currency's name and rate.
std::optional<QString> currencyChosen(QSqlDatabase db, const WorkingTable &table, CashBoxCurrencyRow &row);
// Debit minus credit of mabarz × darAll, exact to four decimals.
Money currencyTotal(QSqlDatabase db, const WorkingTable &table);
// A cash box's movement other than its opening lines (for the current balance of an edit).
Money movement(QSqlDatabase db, int tafcode);

// The save's checks and steps 6 to 9 and 12 in one transaction; then the cached balance.
CashBoxSaved save(QSqlDatabase db, const WorkingTable &table, const CashBoxEntry &entry, Money shownOpening);

// The cash-box detail group: the first taf row with va 7, como 0 and codgtaf 6.
int detailGroup(QSqlDatabase db);
// The next number proposed for a new cash box.
int nextNumber(QSqlDatabase db);
// The list query; restricted to one detail code when `only` is set.
QString listQuery(bool restricted);
// Whether the cash box's rial opening line already went into a voucher.
bool openingInVoucher(QSqlDatabase db, int tafcode);
// Whether the cash box has movement (an opening balance counts): its delete is refused then.
inline const QString kHasMovement = QStringLiteral("امکان حذف صندوق موردنظر وجود ندارد،اين صندوق داراي گردش مي باشد");
bool hasMovement(QSqlDatabase db, int tafcode);
// The delete in one transaction: the row locked, the movement refusal (*refusal, then false) tested
// on it, then the detail-2 account, the row and event 317.
bool remove(QSqlDatabase db, int code, QString *error = nullptr, QString *refusal = nullptr);

}
