// Income codes (table l_dar): the rows with their value-band mark, the save with its detail
// account and the delete with its checks in order. Services return outcomes; the income list
// shows them.
#pragma once

#include "core/values/Money.h"
#include "core/values/ServiceOutcome.h"
#include "treasury/expenses/CodeDetailAccount.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct IncomeRow {
    int code = 0;
    QString sharh{};
    QString mab{};
    int moe = 0;
    int time = 0;
    QString ektesar{};
    QString gey1{}, gey2{};
    int codtaf = 0;
    bool maliat = false;
    QString sstid_moadain{}, sstt_moadain{}, mu_moadain{};
    bool isContainLevel = false;
};

namespace IncomeStore {

inline const QString kNone = QStringLiteral("درآمدي ثبت نشده است");
inline const QString kNoAccount = QStringLiteral("حساب معين وارد نشده است ");
inline const QString kNoSharh = QStringLiteral("شرح درآمد وارد نشده است");
inline const QString kBadEntry = CodeDetailAccount::kWriteFailed;
inline const QString kSystem = QStringLiteral("اين گروه درآمد مربوط به سيستم مي باشد");
inline const QString kSystemEdit =
    QStringLiteral("اين گروه درآمد مربوط به سيستم مي باشد و شما نمي توانيد آن را ويرايش كنيد");
inline const QString kSystemDelete =
    QStringLiteral("اين گروه درآمد مربوط به سيستم مي باشد و شما نمي توانيد آن را حذف كنيد");
inline const QString kUsedByEntry = QStringLiteral("اين درآمد در ساير درآمدها استفاده شده است");
inline const QString kHasIncomes =
    QStringLiteral("براي اين گروه از درآمد ، درآمدي ثبت شده است و اين گروه را نمي توانيد حذف كنيد");
inline const QString kHasProforma = QStringLiteral("اين درآمد داراي پيش فاکتور مي باشد ، ابتدا آن را حذف کنيد ");
inline const QString kAllIncomes = QStringLiteral("در كد ( كليه درآمدها) نمي توان درآمدي ثبت كرد");

QList<IncomeRow> list(QSqlDatabase db, QString *error = nullptr);

struct Entry {
    int code = 0;           // 0: a new code (the identity assigns it)
    QString sharh{};
    bool maliat = false;
    int time = 0;
    QString ektesar{};
    Money gey1{}, gey2{};
    int moe = 0;
    int group = 0;
    bool withTax = false;   // the tax-system box is shown: its three texts are written
    QString sstid_moadain{}, sstt_moadain{}, mu_moadain{};
};
// The typed whole number (digit groups allowed for prices), 0 when empty; none for anything
// else or beyond the column.
std::optional<int> wholeNumber(const QString &text);
std::optional<Money> wholeAmount(const QString &text);

// Insert or update with audit 105 or 106, the detail account (owner kind 4) and the link, in one
// transaction; a failed link is told and the rest kept. The code in *savedCode.
ServiceOutcome save(QSqlDatabase db, const Entry &entry, int *savedCode = nullptr);

// The refusals before the question, in order: system code, other-income entries, income lines,
// sales pro-forma lines.
ServiceOutcome checkDelete(QSqlDatabase db, int code);
// The delete with the code's value bands and audit 107 and what becomes of its detail account,
// in one transaction; then both identities back to their largest code.
ServiceOutcome remove(QSqlDatabase db, int code);

}
