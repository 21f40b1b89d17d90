// Warehouses (table anbar): the rows a user may see, the save with its audit row and the delete
// with its checks in order. Services return outcomes; the warehouse list shows them.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct WarehouseRow {
    int code = 0;
    QString name{};
    QString name1{};
    int codema = 0;      // moe.code of its subsidiary account, 0 when none
};

namespace WarehouseStore {

inline const QString kNone = QStringLiteral("انباري ثبت نشده است");
inline const QString kNoAccount = QStringLiteral("کد معين را انتخاب نکرده ايد");
inline const QString kNoName = QStringLiteral("نام انبار را مشخص نكرده ايد");
inline const QString kNameCaption = QStringLiteral("نام انبار");
inline const QString kFixed = QStringLiteral("اين انبار را نمي توانيد حذف كنيد");
inline const QString kUsed = QStringLiteral(
    "با اين انبار فاكتور ثبت شده است ابتدا ورود و خروج مربوط به اين انبار را حذف كنيد سپس انبار را حذف كنيد");
inline const QString kDeleteFailed = QStringLiteral("خطا در حذف");

// All warehouses by code; with `permitted` only those codes (an empty list lists none).
QList<WarehouseRow> list(const QSqlDatabase &db, const std::optional<QList<int>> &permitted, QString *error = nullptr);

// A new warehouse (code 0: the identity assigns it) or an edit, with audit 90 or 91, in one
// transaction. A new one may not take an existing name (an edit may). The code in *saved.
ServiceOutcome save(QSqlDatabase db, const WarehouseRow &row, int *saved = nullptr);

// Warehouse 1 is never deleted.
ServiceOutcome checkFixed(int code);
// Refused while stock rows use it; then the delete and audit 92 in one transaction, and the
// identity back to the largest remaining code.
ServiceOutcome remove(QSqlDatabase db, int code);

}
