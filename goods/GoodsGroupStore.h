// Goods groups (gkala) as the goods-group form reads and writes them: the rows of the tree, the
// main groups a group may stand under, the save and the delete. Each write is one transaction
// that takes the group table for writing and tests its guards again on the locked rows, so two
// workstations never store the same code, a repeated name under one main group, or a group
// under its own subgroup, and never delete a group that goods or a subgroup came into meanwhile.
// Services return outcomes; the form shows them.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

struct GoodsGroupRow {
    int code = 0;
    QString name;
    QString sharh;
    int moe = 0;
    int parent = -1;          // g_kala; -1 for the root (stored as null or -1)
    int codtaf = 0;
    int score = 0;
    double sood = 0;          // daily profit percent
    QString codeInSite;
};

// What the editing panel saves.
struct GoodsGroupEntry {
    int originalCode = -1;    // the edited group's stored code; -1 for a new group
    int code = 0;
    QString name;
    QString sharh;
    int moe = 0;
    int parent = 0;
    std::optional<int> score;            // written when the score field is shown and filled
    std::optional<double> sood;          // written when the percent field is filled
    std::optional<QString> codeInSite;   // written when the shop-code field is shown
    bool scoreToGoods = false;           // every goods item of the group takes the score
};

namespace GoodsGroupStore {

inline const QString kRootNotEditable = QStringLiteral("گروه کليه کالاها را نمي توانيد اصلاح کنيد");
inline const QString kNoGroup = QStringLiteral("گروه كالايي ثبت نشده است");
inline const QString kNoAccount = QStringLiteral("کد معين را انتخاب نکرده ايد");
inline const QString kNoParent = QStringLiteral("کاربر گرامي ، گروه اصلي را مشخص نكرده ايد");
inline const QString kBadPercent = QStringLiteral("درصد را صحيح وارد نماييد");
inline const QString kNoName = QStringLiteral("کاربر گرامي ، نام گروه كالا را مشخص نكرده ايد");
inline const QString kNameTaken = QStringLiteral("کاربر گرامي نام گروه کالا تکراري ميباشد");
inline const QString kCodeTaken = QStringLiteral("کاربر گرامي امکان ثبت کد تکراري وجود ندارد");
inline const QString kUnexpected = QStringLiteral("در برنامه خطاي پيش بيني نشده رخ داده لطفا مجددا وارد اين پنجره شويد");
inline const QString kScoreQuestion = QStringLiteral("امتياز براي کالاهايي که از قبل وجود دارد اعمال شود؟");
inline const QString kNotDeletable = QStringLiteral("اين گروه را نمي توان حذف كرد");
inline const QString kHasSubgroups =
    QStringLiteral("کاربر گرامي ، اين گروه داراي زير مجموعه مي باشد . ابتدا آنها را حذف کنيد");
inline const QString kHasGoods = QStringLiteral("براي حذف گروه كالاها ابتدا كالاهاي مربوطه را حذف كنيد");
// A code that is not a whole number above 0.
inline const QString kBadCode = QStringLiteral("کاربر گرامي ، کد گروه را به صورت عدد صحيح بزرگتر از صفر وارد نماييد");
// Seen only when another workstation moved groups after the list was offered.
inline const QString kParentInsideGroup = QStringLiteral("گروه اصلی نمی تواند خود این گروه یا یکی از زیرگروه های آن باشد");

// The groups in code order; `condition` is program text over gkala's columns (the user's granted
// groups), empty for all.
QList<GoodsGroupRow> list(const QSqlDatabase &db, const QString &condition = {});
// Every group except `code` and the groups below it, in code order.
QList<GoodsGroupRow> parentChoices(const QSqlDatabase &db, int code);
// The largest code plus one.
int nextCode(const QSqlDatabase &db);
// True when goods or another group refer to the group (its code then stays).
bool referenced(const QSqlDatabase &db, int code);
// The checks that a save runs again inside its transaction, in the form's order: a name used
// under the same main group, then a code used by another group.
ServiceOutcome checkRepeats(const QSqlDatabase &db, const GoodsGroupEntry &entry);

// Inserts or updates the group with its audit row (112 new, 113 edited), its detail-account
// group named after it (made when missing; a failure there is told and the save goes on) and
// that group's link to the subsidiary account, and, when asked, the score of its goods, in one
// transaction. A write that fails rolls back everything and tells kUnexpected.
ServiceOutcome save(QSqlDatabase db, const GoodsGroupEntry &entry);
// The refusals before the delete's question, in order: fixed groups, subgroups, goods.
ServiceOutcome checkDelete(const QSqlDatabase &db, int code);
// The delete in one transaction: the row locked, subgroups and goods tested again, the row
// deleted with audit 114, and its detail-account group deleted or, while detail accounts belong
// to it, marked inactive with the notice that says so.
ServiceOutcome remove(QSqlDatabase db, int code);

}
