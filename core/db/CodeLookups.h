// Names behind typed codes and the permission rows that restrict them: the data side of the code
// fields' checks (persons, goods, incomes, warehouses, expenses, banks, goods groups).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace CodeLookups {

// Flags of the user record that restrict what may be used to the user's permission rows.
inline constexpr int kRestrictedPersonGroups = 314;
inline constexpr int kRestrictedWarehouses = 1297;
inline constexpr int kRestrictedBanks = 1298;
inline constexpr int kRestrictedGoodsGroups = 1299;
inline constexpr int kDefaultWarehouseOnly = 721;     // "محدوديت انبار"
inline constexpr int kDefaultWarehouseFixed = 723;    // "انبار انتخابي و غیرقابل تغییر"
inline constexpr int kWarehouseOperation = 200;

// Whether the user's permission rows allow `code` for `operationType` (status 1). Warehouse
// operation types 201 to 299 without rows of their own use those of 200.
bool permitted(QSqlDatabase db, int userCode, int operationType, int code);

struct Name {
    QString name;
    QString fullName;   // persons: first name, name, two blanks and the title
};
// The name of a code of kind 1 to 5 (persons, goods, incomes, warehouses, expenses); nullopt
// when there is none. Persons may be limited to the user's person groups, goods to his groups.
std::optional<Name> nameOf(QSqlDatabase db, int kind, int code, bool personGroupsOnly, int userCode);

bool bankCodeValid(QSqlDatabase db, int code, int userCode);
bool goodsGroupCodeValid(QSqlDatabase db, int code, int userCode);
// The user's default warehouse (userk.store of the registry), 0 when none.
int defaultWarehouse(QSqlDatabase db, int userCode);

// The number a new record is offered: one above the highest `column` of `table` in its group
// (`groupColumn` = `group`), or one above the table's highest when that number is used already
// (and, with `firstTakesTableNext`, when the group had none). Table and column names are the
// caller's own constants.
qlonglong proposeCode(QSqlDatabase db, const QString &table, const QString &column, const QString &groupColumn, int group,
                      bool firstTakesTableNext = false);

}

// TFmain.XchangeTabaghebani: the classification entry of kind `letter` with the trimmed text, or
// with the code; `outCode` is emptied when there is none.
void XchangeTabaghebani(const QString &letter, const QString &text, QString &outCode, QString &outText, int code);
