// The users of userk: the rows the login reads, the users form's list, and the save, deletion
// and password change with their rules, each in one transaction. No dialog: the forms show the
// notices these return.
#pragma once

#include "core/values/ServiceOutcome.h"
#include "settings/PermissionModel.h"

#include <QByteArray>
#include <QList>
#include <QString>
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

// What the users form saves: a new user (code 0) or the user `code`.
struct UserEdit {
    bool isNew = false;
    int code = 0;
    QString name, title, password, repeat, imei, ip;
    QString picture, menuStyle;    // path of the user's picture, the ribbon style's name
    bool inactive = false;
    QByteArray flags;              // 2,000 characters
    QList<DefaultSet> defaultSets; // the working copy; set 1 keeps its stored value
};
// The field a refusal points at.
enum class Field { None, Name, Password, Repeat, Ip };
struct SaveResult {
    bool ok = false;
    int code = 0;          // the saved user's code
    Notice refusal;        // when a rule refused the save (empty text for a database failure)
    Field focus = Field::None;
};
// Checks the rules and writes the user row, the company copy and the default sets in one
// transaction under a lock on userk, so that the last administrator cannot be lost between two
// workstations; a refusal writes nothing. Writes audit event 152 (new) or 153.
SaveResult save(const UserEdit &edit);
// Deletes a user unless it is the last active administrator (event 154).
ServiceOutcome remove(int code);
// A new password for the user in the registry and the current company (event 383).
bool changePassword(int code, const QString &password);

// Four dotted numbers 0 to 255, shorter than 16 characters.
bool IsValidIpAddress(const QString &text);

}
