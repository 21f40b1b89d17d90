// Expense codes (table hazen): the rows, the next code, the save with its detail account and the
// delete with its checks in order. Services return outcomes; the expense list shows them.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct ExpenseRow {
    int code = 0;
    QString sharh{};
    QString mab{};          // exact text
    int moe = 0;
    int codtaf = 0;
    bool maliat = false;
};

namespace ExpenseStore {

inline const QString kTaken = QStringLiteral("کاربر گرامي اين کد قبلا ثبت شده است");
inline const QString kMoved = QStringLiteral(" کاربر گرامي اين کدهزينه داراي گردش ميباشد،امکان اصلاح وجود ندارد");
inline const QString kNoAccount = QStringLiteral("حساب معين وارد نشده است ");
inline const QString kNoGroup = QStringLiteral("گروه تفصيلي وارد نشده است");
inline const QString kNoSharh = QStringLiteral("شرح هزينه وارد نشده است");
inline const QString kSystemEdit =
    QStringLiteral("اين گروه هزينه مربوط به سيستم مي باشد و شما نمي توانيد آن را ويرايش كنيد");
inline const QString kSystemDelete =
    QStringLiteral("اين گروه هزينه مربوط به سيستم مي باشد و شما نمي توانيد آن را حذف كنيد");
inline const QString kHasExpenses =
    QStringLiteral("براي اين گروه هزينه ، هزينه اي ثبت شده است و نميتوانيد آن را حذف كنيد");
inline const QString kHasProforma = QStringLiteral("اين هزينه داراي پيش فاکتور  مي باشد ، ابتدا آن را حذف کنيد ");
inline const QString kNegative =
    QStringLiteral("اين كد شامل كدهاي هزينه دستي نمي باشد لطفا از كدهاي مثبت انتخاب فرمائيد");

QList<ExpenseRow> list(QSqlDatabase db, QString *error = nullptr);
// The largest code plus one.
int nextCode(QSqlDatabase db);
// Whether `code` has expense lines (kol rows of kind "h").
bool hasExpenseLines(QSqlDatabase db, int code);

struct Entry {
    int code = 0;
    QString sharh{};
    bool maliat = false;
    int moe = 0;        // subsidiary account id
    int group = 0;      // detail-account group
};
// A new code (editedCode empty) or an edit of `editedCode`, with audit 102 or 103, the code's
// detail account (owner kind 3) and the group's link to the subsidiary account, in one
// transaction. A failed link is told and the rest kept.
ServiceOutcome save(QSqlDatabase db, const Entry &entry, std::optional<int> editedCode);

// The refusals after the question: expense lines, then purchase pro-forma lines.
ServiceOutcome checkDelete(QSqlDatabase db, int code);
// The checks, then the delete with audit 104 and what becomes of its detail account, in one
// transaction.
ServiceOutcome remove(QSqlDatabase db, int code);

}
