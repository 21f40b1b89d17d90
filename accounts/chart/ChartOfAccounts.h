// The chart of accounts' shared rules: the lookups every chart window composes, the usage and
// turnover tests, the proposed numbers of new accounts, uniqueness, the removal and owned-account
// guards with their messages, the audit event codes, and the saving of general and subsidiary
// accounts through their routines. Values enter as bound parameters; nothing here shows anything.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <optional>

namespace chart {

// The levels that the usage and turnover tests know.
enum class Level { General, Subsidiary, Detail, SecondLevel };

// Audit events (created, changed, removed) of each level.
struct AuditEvents {
    int created, changed, removed;
};
inline constexpr AuditEvents kGeneralEvents{93, 94, 95};
inline constexpr AuditEvents kSubsidiaryEvents{96, 97, 98};
inline constexpr AuditEvents kDetailEvents{99, 100, 101};
inline constexpr AuditEvents kSecondLevelEvents{163, 164, 204};
inline constexpr AuditEvents kGroupEvents{355, 356, 357};
inline constexpr AuditEvents kDetailGroupEvents{201, 202, 203};

// Messages the rules give.
inline const QString kTurnoverMessage = QStringLiteral(
    "اين حساب داراي گردش حساب مي باشد ابتدا سندهاي مربوطه را حذف كنيد سپس حساب را آن را حذف كنيد");
inline const QString kDuplicateCode = QStringLiteral("شماره کد تکراري است لطفا کدي ديگري را انتخاب نماييد ");
inline const QString kSaveFailed = QStringLiteral("ثبت اطلاعات با موفقيت انجام نشد ");

// 1. General accounts by number.  2. Subsidiary accounts of general account ko by number.
QSqlQuery generalAccounts(QSqlDatabase db);
QSqlQuery subsidiaryAccounts(QSqlDatabase db, int ko);
// 3. Detail accounts usable under subsidiary account moe: idmin, every column of taf, id_gtaf;
// once per link of their group. With `nameContains`, only names containing that text literally.
QSqlQuery detailAccountsUnder(QSqlDatabase db, int moe, const QString &nameContains = {});
// 4. Detail groups linked to moe (id_gtaf, nam_gtaf), each once.
QSqlQuery detailGroupsOf(QSqlDatabase db, int moe);
// 5. Whether any subsidiary account of general account ko has a linked detail group.
bool hasLinkedDetailGroup(QSqlDatabase db, int ko);
// 6. Second-level accounts of detail account taf by number; all of them when they stand free.
QSqlQuery secondLevelAccounts(QSqlDatabase db, int taf, bool freeStanding);
// 7. The groups to choose from: "کليه حسابها" (0) first, then every group by key.
QSqlQuery groupsForChoosing(QSqlDatabase db);
// 8. AccountInUse: the message of the first invoice table or coding that uses the account,
// or empty. General accounts are not looked up there.
QString AccountInUse(QSqlDatabase db, Level level, int key);
// 9. Whether voucher lines use the account.
bool hasTurnover(QSqlDatabase db, Level level, int key);

// Setting 333 is "1": second-level accounts stand free of detail accounts.
bool secondLevelStandsFree();

// The routines of the group and subsidiary editors: the next free group number (0 with no
// group), and one subsidiary account by its key.
int getMaxNum_Ghesab(QSqlDatabase db);
QSqlQuery get_MoenFromCode_ID(QSqlDatabase db, int kod_);

// Proposed numbers of new accounts; a subsidiary account gets none under a negative largest.
int proposeGeneralNumber(QSqlDatabase db);
std::optional<int> proposeSubsidiaryNumber(QSqlDatabase db, int ko);
int proposeDetailNumber(QSqlDatabase db, int detailGroup);
int proposeSecondLevelNumber(QSqlDatabase db, int taf, bool freeStanding);

// Uniqueness when saving. `editing` is the key of the row being changed (0 for a new one).
struct GroupInput {
    int code = 0;
    QString name;
    int vaGhesab = 0;              // 2: a control group, whose line is not tested
    std::optional<int> type;
};
ServiceOutcome checkGroupUnique(QSqlDatabase db, const GroupInput &group, int editing);
// The same in two steps, as the group editor tests them: number and name, then the line.
ServiceOutcome checkGroupNumberAndName(QSqlDatabase db, const GroupInput &group, int editing);
ServiceOutcome checkGroupLine(QSqlDatabase db, const GroupInput &group, int editing);
// A changed general account only when its number changed (`previousCod`).
ServiceOutcome checkGeneralUnique(QSqlDatabase db, int cod, int editing, int previousCod);
// A changed subsidiary account only when its number or its general account changed.
ServiceOutcome checkSubsidiaryUnique(QSqlDatabase db, int ko, int como, int editing, int previousKo, int previousComo);
bool detailGroupNameTaken(QSqlDatabase db, const QString &name);
bool detailNumberTaken(QSqlDatabase db, int detailGroup, int cota, int editing);
bool secondLevelNumberTaken(QSqlDatabase db, int taf, int cotaf2, bool freeStanding, int editing);

// Removal guards, in the order the rules list them; the first refusal comes back with its message.
// The chart window tests some of them before it asks whether to remove, the rest after.
enum class RemovalStage { BeforeQuestion, Complete };
ServiceOutcome canRemoveGeneral(QSqlDatabase db, int ko, RemovalStage stage = RemovalStage::Complete);
ServiceOutcome canRemoveSubsidiary(QSqlDatabase db, int moe, RemovalStage stage = RemovalStage::Complete);
ServiceOutcome canRemoveDetail(QSqlDatabase db, int taf);
ServiceOutcome canRemoveSecondLevel(QSqlDatabase db, int taf2);
// Changing accounts that another module owns, and moving a subsidiary account with voucher lines.
ServiceOutcome canChangeDetail(QSqlDatabase db, int taf);
ServiceOutcome canChangeSecondLevel(QSqlDatabase db, int taf2);
ServiceOutcome canMoveSubsidiary(QSqlDatabase db, int moe, int fromKo, int toKo);

// General and subsidiary accounts through their routines (1 insert, 2 update, 3 delete), inside
// the caller's transaction when there is one. The routine's result: 0, -10, -33 or -35.
struct GeneralAccount {
    int code = 0;   // the key, for a change or a removal
    int cod = 0;
    QString name;
    int gko = 0;
    QString noa = QStringLiteral("0");
    int mah = 0;
};
int UpdateKoFromG_HesabRelationShip(QSqlDatabase db, const GeneralAccount &account, int task);
int UpdateMoeFromKoRelationShip(QSqlDatabase db, int code, int coko, int como, const QString &sharh, int task);

// The saves and removals below are each one unit of work: the rows they depend on locked, their
// guards tested on them, the write and its audit event, committed together. A number another
// workstation took meanwhile gives the duplicate message; any other failure of the routine
// "ثبت اطلاعات با موفقيت انجام نشد ".
inline const QString kNothingToRemove = QStringLiteral("حسابي براي حذف وجود ندارد");
inline const QString kOperationFailed = QStringLiteral("عمليات با خطا مواجه شد");

// An account group (`editing` 0 for a new one); the groups are locked against other saves while
// the number, name and line are tested. `savedKey` receives the group's key.
ServiceOutcome saveGroup(QSqlDatabase db, const GroupInput &group, int editing, int *savedKey = nullptr);
// A general account; events 93 and 94 carry its number.
ServiceOutcome saveGeneral(QSqlDatabase db, const GeneralAccount &account, bool isNew, int previousCod);
// A subsidiary account: its general account is held while it is saved (a removal of that account
// waits, or wins and the save fails), a changed one is locked and kept under its general account
// while it has voucher lines. Events 96 (the new key) and 97 (the key). `savedKey` receives the key.
ServiceOutcome saveSubsidiary(QSqlDatabase db, int code, int coko, int como, const QString &sharh, bool isNew,
                              int previousKo, int previousComo, int *savedKey = nullptr);
// Removals with every guard tested again on the locked row; events 95 (the number) and 98 (the key).
// A subsidiary account takes its links to detail groups with it.
ServiceOutcome removeGeneral(QSqlDatabase db, int ko);
ServiceOutcome removeSubsidiary(QSqlDatabase db, int moe);

// Test seam: runs inside each save and removal above, after its guards and before its write, where
// another workstation's work would land.
inline std::function<void()> beforeWrite;

}
