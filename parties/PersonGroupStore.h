// Person groups (gsh) as the group form writes them: the choices of a main group, the lock on a
// group's subsidiary account, the save and the delete. Each write is one transaction that takes
// the group table for writing and tests its guards again on the locked rows, so two workstations
// never store the same code or name, move a group under its own subgroup, or delete a group that
// a person was saved into meanwhile. Services return outcomes; the form shows them.
#pragma once

#include "core/values/ServiceOutcome.h"
#include "parties/PersonGroups.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct PersonGroupEntry {
    int code = 0;          // 0: a new group
    QString name;          // stored as typed
    int moe = 0;           // moe.code of the subsidiary account
    int parent = -1;       // the main group; -1 at the top
};

namespace PersonGroupStore {

inline const QString kNoGroup = QStringLiteral("گروهي ثبت نشده است");
inline const QString kNotEditable = QStringLiteral("اين گروه را نمي توانيد اصلاح كنيد");
inline const QString kNoName = QStringLiteral("نام گروه اشخاص را مشخص نكرده ايد");
inline const QString kNameTaken = QStringLiteral("نام گروه اشخاص تکراري است");
inline const QString kNoAccount = QStringLiteral("کد معين را انتخاب نکرده ايد");
inline const QString kNotDeletable = QStringLiteral("اين گروه را نمي توانيد حذف كنيد");
inline const QString kHasSubgroups = QStringLiteral("ابتدا زیرگروه ها را حذف کنید");
inline const QString kHasPersons = QStringLiteral("براي حذف گروه اشخاص ابتدا اشخاص مربوطه به گروه را حذف كنيد");
inline const QString kUnexpected = QStringLiteral("در برنامه خطاي پيش بيني نشده رخ داده لطفا مجددا وارد اين پنجره شويد");
// A main group that is the group itself or one of its subgroups would take the group out of the
// tree; the list never offers one, so this is seen only when another workstation moved groups.
inline const QString kParentInsideGroup = QStringLiteral("گروه اصلی نمی تواند خود این گروه یا یکی از زیرگروه های آن باشد");

// Every group except `code` and the groups below it, by code (for a new group, code 0: all).
QList<PersonGroupRow> parentChoices(const QSqlDatabase &db, int code);
// True when a voucher line is posted on the detail account of a person of the group.
bool accountLocked(const QSqlDatabase &db, int code);
// True when another group than `exceptCode` has the name, both compared without outer spaces.
bool nameTaken(const QSqlDatabase &db, const QString &name, int exceptCode);

// Inserts (code 0; the code is the largest plus one) or updates the group with its audit row
// (81 new, 82 edited), its detail-account group named after it (made when missing) and that
// group's link to the subsidiary account, all in one transaction. The saved code in *savedCode.
// A write that fails rolls back everything and tells kUnexpected.
ServiceOutcome save(QSqlDatabase db, const PersonGroupEntry &entry, int *savedCode = nullptr);
// The refusals before the delete's question: fixed groups, then subgroups.
ServiceOutcome checkDelete(const QSqlDatabase &db, int code);
// The delete in one transaction: the group row locked, subgroups and persons tested again, the
// row deleted with audit 83, and its detail-account group deleted or, while detail accounts
// belong to it, marked inactive with the notice that says so. Afterwards the identity goes back
// to the largest remaining code.
ServiceOutcome remove(QSqlDatabase db, int code);

}
