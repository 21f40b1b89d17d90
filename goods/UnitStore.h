// Units of measure (table vahed): the rows, their save with its audit row, and the delete with
// its checks in order. Services return outcomes; the units form shows them.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct UnitRow {
    int code = 0;
    QString name;
    std::optional<int> type;   // 1 whole quantities, 0 decimal, empty unknown
    QString muMoadain;
};

namespace UnitStore {

inline const QString kNoUnit = QStringLiteral("واحدي ثبت نشده است");
inline const QString kNoName = QStringLiteral("نام واحد را مشخص نکرده ايد");
inline const QString kUsed = QStringLiteral("از اين واحد در كالاها استفاده شده است و قابل حذف نيست");
inline const QString kFixed = QStringLiteral("اين واحد اندازه گيري قابل حذف نيست");

QList<UnitRow> list(const QSqlDatabase &db, QString *error = nullptr);
std::optional<UnitRow> find(const QSqlDatabase &db, int code);
// The smallest code, 0 without units.
int smallestCode(const QSqlDatabase &db);

// Inserts (code 0) or updates the unit with its audit row (87 new, 88 edit) in one transaction.
// withMoadain: the taxpayers' code is written (its box is shown). The saved code in *savedCode.
ServiceOutcome save(QSqlDatabase db, const UnitRow &unit, bool withMoadain, int *savedCode = nullptr);
// The refusals of a delete, in order: used by goods as any of their three units, unit 1.
ServiceOutcome checkDelete(const QSqlDatabase &db, int code);
// In one transaction: the unit's row locked, the checks on it, audit 89 and the delete;
// afterwards the identity goes back to the largest remaining code.
ServiceOutcome remove(QSqlDatabase db, int code);
// For a save that names units (the goods record): their rows taken FOR KEY SHARE in the caller's
// transaction, so that a delete of one waits for the save and then sees the goods. False when a
// unit is gone (error empty) or the statement failed (its text).
bool lockForUse(const QSqlDatabase &db, const QList<int> &codes, QString *error = nullptr);

}
