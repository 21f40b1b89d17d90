/*
 * Keeps the tree of person groups in gsh: choices for the form, and the checked save and delete.
 * Both writers follow one path: open a transaction, lock the tree, lock the group's own row,
 * repeat the tests that depend on other rows, write, record the event, then bring the linked
 * detail-account group along. The identity of the code column is adjusted only after the commit.
 * Expected refusals return their own message, while failed statements go through one helper that
 * logs them.
 */
#include "parties/PersonGroupStore.h"
#include "core/db/DetailAccountGroups.h"
#include "core/db/GroupTree.h"
#include "core/db/Identity.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace PersonGroupStore {

namespace {

using GroupTree::exists;

// The user sees only the general message; the detail, which may be empty, goes to the text log.
ServiceOutcome unexpected(const QString &what)
{
    writeTextLog(QStringLiteral("gsh"), what);
    return ServiceOutcome::failed(kUnexpected);
}

// Empty optional when the tree could not be read, which callers must not take for a group without
// subgroups.
std::optional<QList<int>> subtree(const QSqlDatabase &db, int code)
{
    return GroupTree::subtree(db, QStringLiteral("gsh"), QStringLiteral("parent"), code);
}

bool lockForWriting(QSqlDatabase db, QString *error)
{
    return GroupTree::lockForWriting(db, QStringLiteral("gsh"), error);
}

}

// Leaves out the group and everything below it, since choosing one of those would close a loop.
// Code 0 is a group not yet saved, so all groups are offered. If the tree cannot be read only the
// group itself is left out; save() tests the parent again.
QList<PersonGroupRow> parentChoices(const QSqlDatabase &db, int code)
{
    QList<PersonGroupRow> out = PersonGroups::byCode(db, {});
    if (code == 0)
        return out;
    const QList<int> inside = subtree(db, code).value_or(QList<int>{code});
    out.removeIf([&](const PersonGroupRow &g) { return inside.contains(g.code); });
    return out;
}

// True once a person of the group has a detail account that occurs in mo.
bool accountLocked(const QSqlDatabase &db, int code)
{
    bool failed = false;
    return exists(db, QStringLiteral("SELECT 1 FROM name_mo n JOIN mo ON mo.cod = n.codetaf WHERE n.gcod = ?"), {code},
                  &failed);
}

// Compares without surrounding spaces, so " A " and "A" are the same name; exceptCode lets a group
// keep its own name when it is rewritten.
bool nameTaken(const QSqlDatabase &db, const QString &name, int exceptCode)
{
    bool failed = false;
    return exists(db, QStringLiteral("SELECT 1 FROM gsh WHERE btrim(name) = btrim(?) AND code <> ?"), {name, exceptCode},
                  &failed);
}

// An entry with code 0 is inserted, any other code is updated. savedCode is optional and is
// written only after a successful commit.
ServiceOutcome save(QSqlDatabase db, const PersonGroupEntry &entry, int *savedCode)
{
    if (entry.name.trimmed().isEmpty())
        return ServiceOutcome::failed(kNoName);
    if (entry.moe < 1)
        return ServiceOutcome::failed(kNoAccount);
    Transaction work(db);
    QString error;
    // Taken before the name, the parent and the highest code are read, so those tests and the
    // write that relies on them happen under the same lock.
    if (!work.began() || !lockForWriting(db, &error))
        return unexpected(error);
    bool failed = false;
    const bool isNew = entry.code == 0;
    // Stays 0 for a new group, which tells the detail-group step below that there is none yet.
    int codegtaf = 0;
    if (!isNew) {
        QSqlQuery row(db);
        if (!SqlRun::exec(row, QStringLiteral("SELECT COALESCE(codegtaf, 0) FROM gsh WHERE code = ? FOR UPDATE"), {entry.code},
                          &error))
            return unexpected(error);
        if (!row.next())
            return ServiceOutcome::failed(kNoGroup);
        codegtaf = row.value(0).toInt();
    }
    if (nameTaken(db, entry.name, entry.code))
        return ServiceOutcome::failed(kNameTaken);
    // A parent of -1 means a top-level group and needs no test.
    if (entry.parent != -1) {
        // A false answer has two meanings, and `failed` separates a query error from a parent that
        // does not exist.
        if (!exists(db, QStringLiteral("SELECT 1 FROM gsh WHERE code = ?"), {entry.parent}, &failed))
            return failed ? unexpected(QString()) : ServiceOutcome::failed(kNoGroup);
        if (!isNew) {
            const std::optional<QList<int>> inside = subtree(db, entry.code);
            if (!inside)
                return unexpected(QString());
            // If group 8 lies under group 5, giving 5 the parent 8 would cut both off from the
            // root in a loop, so it is refused.
            if (inside->contains(entry.parent))
                return ServiceOutcome::failed(kParentInsideGroup);
        }
    }
    // The name box takes 25 characters; the column holds 50.
    const QString name = entry.name.left(50);
    QSqlQuery q(db);
    // The new code is one above the highest: 13 after 12, or 1 in an empty table. RETURNING gives
    // the code in both branches, so the steps below need not know which one ran.
    const bool written =
        isNew ? SqlRun::exec(q, QStringLiteral("INSERT INTO gsh (code, name, moe, parent) "
                                               "SELECT COALESCE(max(code), 0) + 1, ?, ?, ? FROM gsh RETURNING code"),
                             {name, entry.moe, entry.parent}, &error)
              : SqlRun::exec(q, QStringLiteral("UPDATE gsh SET name = ?, moe = ?, parent = ? WHERE code = ? RETURNING code"),
                             {name, entry.moe, entry.parent, entry.code}, &error);
    if (!written || !q.next())
        return unexpected(error);
    const int code = q.value(0).toInt();
    if (!TdataAudit::DaysEventOn(db, isNew ? 81 : 82, code))
        return unexpected(QStringLiteral("event"));
    // The detail-account group takes the same shortened name. Its key is stored back in the row
    // and linked to the chosen account before the commit, so group and link are saved together or
    // not at all.
    const std::optional<int> detailGroup = DetailAccountGroups::keep(db, codegtaf, name, &error);
    if (!detailGroup ||
        !SqlRun::exec(db, QStringLiteral("UPDATE gsh SET codegtaf = ? WHERE code = ?"), {*detailGroup, code}, &error) ||
        !DetailAccountGroups::link(db, *detailGroup, entry.moe, &error) || !work.commit())
        return unexpected(error);
    // The insert supplied its own code, so the identity is matched to the highest code afterwards.
    if (isNew)
        Identity::moveBackToMaximum(db, QStringLiteral("gsh"), QStringLiteral("code"));
    if (savedCode)
        *savedCode = code;
    return {};
}

// The quick test before asking the user. It looks for subgroups but not for persons; remove()
// tests both under the lock.
ServiceOutcome checkDelete(const QSqlDatabase &db, int code)
{
    if (code == 0 || code == 1)
        return ServiceOutcome::failed(kNotDeletable);
    bool failed = false;
    if (exists(db, QStringLiteral("SELECT 1 FROM gsh WHERE parent = ?"), {code}, &failed))
        return ServiceOutcome::failed(kHasSubgroups, NoticeKind::Warning);
    return failed ? unexpected(QString()) : ServiceOutcome{};
}

ServiceOutcome remove(QSqlDatabase db, int code)
{
    ServiceOutcome checked = checkDelete(db, code);
    if (!checked)
        return checked;
    // Declared outside the block because the release below adds its notices to it and it is
    // returned after the transaction object is gone.
    ServiceOutcome out;
    {
        Transaction work(db);
        QString error;
        if (!work.began() || !lockForWriting(db, &error))
            return unexpected(error);
        // The row lock waits for a person save that holds the group, so the persons test below
        // sees that person, and makes a later save wait for this delete and find the group gone.
        QSqlQuery row(db);
        if (!SqlRun::exec(row, QStringLiteral("SELECT COALESCE(codegtaf, 0) FROM gsh WHERE code = ? FOR UPDATE"), {code}, &error))
            return unexpected(error);
        if (!row.next())
            return ServiceOutcome::failed(kNoGroup);
        const int codegtaf = row.value(0).toInt();
        bool failed = false;
        // Repeated because a subgroup may have been added between the first check and the lock.
        if (exists(db, QStringLiteral("SELECT 1 FROM gsh WHERE parent = ?"), {code}, &failed))
            return ServiceOutcome::failed(kHasSubgroups, NoticeKind::Warning);
        if (exists(db, QStringLiteral("SELECT 1 FROM name_mo WHERE gcod = ?"), {code}, &failed))
            return ServiceOutcome::failed(kHasPersons, NoticeKind::Warning);
        // `failed` is tested before the DELETE, so a persons query that could not run is not taken
        // for an empty group.
        if (failed || !SqlRun::exec(db, QStringLiteral("DELETE FROM gsh WHERE code = ?"), {code}, &error) ||
            !TdataAudit::DaysEventOn(db, 83, code))
            return unexpected(error);
        // Follows the DELETE, when this group's row no longer refers to the detail-account group.
        if (!DetailAccountGroups::release(db, codegtaf, out, &error))
            return unexpected(error);
        if (!work.commit())
            return unexpected(db.lastError().text());
    }
    // Runs after the commit, so the deleted group no longer counts towards the maximum.
    Identity::moveBackToMaximum(db, QStringLiteral("gsh"), QStringLiteral("code"));
    return out;
}

}
