// The users of userk: the rows the login reads, the users form's list, and the save, deletion
// and password change with their rules, each in one transaction. No dialog: the forms show the
// notices these return.
#pragma once

#include "core/values/ServiceOutcome.h"
#include "settings/PermissionModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QSqlQuery;

namespace UserStore {

inline constexpr int kUsersFlag = 119;          // may open the users form: the administrator's right
inline constexpr int kGoToCompanyFlag = 1465;   // held by one user at most

// The schema whose userk the login reads: the configured default company schema, else hesab1.
QString loginSchema();
// The company code of that schema: its digits, or the active company of hesab1's fo.
int loginCompanyCode();
// Stores the salted hash of `password` as the user's pass in the given schemas' userk (each a
// checked "hesab<n>" name), in one transaction. False when hashing or a write failed.
bool setPassword(int userCode, const QString &password, const QStringList &schemas);
// True when `password` checks against the user's stored password in the login schema.
bool passwordMatches(int userCode, const QString &password);

// A user as the login reads it.
struct UserRow {
    int code = 0;
    QString name, title, pass, flags, ipLimited;
    int days = 0, found = 0, enable = 0;
};
// The users of the login schema with this name (compared without letter case and outer blanks).
QList<UserRow> usersNamed(const QString &name);

// The users form's list of the registry's users: tab 0 the active ones, 1 the inactive, 2 all.
QSqlQuery list(int tab);
// A user of the registry as the users form edits it.
struct UserFields {
    QString name, title, imei, ip, flags;
    bool inactive = false;
    QString picture, menuStyle;  // pic and tabmenustyle
};
std::optional<UserFields> fields(int code);
QString flagText(int code);
QString storedPassword(int code);

// A user's limits: one permission row per item of each switched-on kind, status 1 for a ticked
// item. Person groups, warehouses, banks and goods groups live in the company's permission, the
// companies in the registry's.
enum class LimitKind { PersonGroups, Warehouses, Banks, GoodsGroups, Companies };
inline constexpr int kLimitKinds = 5;
inline constexpr int kWarehouseKinds = 10;   // 200 every other form, 201 to 209 one document kind each
struct LimitItem {
    int kind = 0;          // the row's operationtype
    int code = 0;
    QString name;
    bool has = false;
};
struct UserLimits {
    bool on[kLimitKinds] = {};
    QList<LimitItem> items[kLimitKinds];
    QList<int> orderSteps;      // the sales-order steps ticked; written while flag 545 is on
    QList<int> purchaseSteps;   // the purchase-order steps ticked; written while flag 955 is on
};
// The list of a kind with the user's ticks (user 0: none ticked). Warehouses come once per kind
// 200 to 209; a kind the user has no rows of takes the ticks of kind 200. Person groups and companies
// with no row of the user at all are open to him, and list ticked.
QList<LimitItem> limitItems(LimitKind kind, int userCode);
// The permission operationtype of a kind (warehouses: 200, the first of theirs).
int limitType(LimitKind kind);
// The sales-order steps (classification list "1") or the purchase-order steps (list "0") as
// (code, name), and the steps of both the user may use.
enum class StepList { Sales, Purchase };
QList<std::pair<int, QString>> orderSteps(StepList list = StepList::Sales);
QList<int> userOrderSteps(int userCode);

// A print of the sales invoice's F10 key.
struct F10Print {
    bool on = false;
    QString layout;      // reptype of a reportslist row with status 17
    int copies = 0;
    QString printer;
};
// The defaults of a user's userk row.
struct UserDefaults {
    QString store, storeHavAz, storeHavBe;   // warehouse codes, empty for none
    QString customer;
    QString seri;                            // a series of tbl_master kind 2
    QString cashBox;                         // the cash box's detail-2 display code
    bool f10BankOn = false;
    QString f10Bank;
    F10Print prints[3];
    int focuse = 0;
    int days = 0;
};
std::optional<UserDefaults> defaults(int code);
// The print layouts an F10 print may take, in id order.
QStringList invoicePrintTemplates();

// What the users form saves: a new user (code 0) or the user `code`.
struct UserEdit {
    bool isNew = false;
    int code = 0;
    QString name, title, password, repeat, imei, ip;
    QString picture, menuStyle;    // path of the user's picture, the ribbon style's name
    bool inactive = false;
    QByteArray flags;              // 2,000 characters
    QList<DefaultSet> defaultSets; // the working copy; set 1 keeps its stored value
    // Limits and defaults: nothing written of them when absent.
    std::optional<UserLimits> limits;
    std::optional<UserDefaults> userDefaults;
};
// The field a refusal points at.
enum class Field { None, Name, Password, Repeat, Ip, Customer, GoodsGroups, CashBox, Store };
struct SaveResult {
    bool ok = false;
    int code = 0;          // the saved user's code
    Notice refusal;        // when a rule refused the save (empty text for a database failure)
    Field focus = Field::None;
};
// Checks the rules and writes the user row, the company copy and the default sets in one
// transaction under a lock on userk, so that the last administrator cannot be lost between two
// workstations; a refusal writes nothing. Writes audit event 152 (new) or 153.
// The limits and defaults go in the same transaction; the sales-order steps' identity is moved back
// after the commit.
SaveResult save(const UserEdit &edit);
// Tests: runs inside the save's transaction after the user row is written; false fails the save.
extern std::function<bool()> afterUserRow;
// Deletes a user unless it is the last active administrator (event 154).
ServiceOutcome remove(int code);
// A new password for the user in the registry and the current company (event 383).
bool changePassword(int code, const QString &password);

// Four dotted numbers 0 to 255, shorter than 16 characters.
bool IsValidIpAddress(const QString &text);

}
