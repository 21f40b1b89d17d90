/*
 * Keeps the tree of table gkala, where g_kala holds the code of the row above. Reading goes
 * through one shared select. Both writes follow one path: begin a transaction, lock the table,
 * lock the row, test the guards, write, record the audit event, commit. Any return before the
 * commit leaves the work uncommitted, so the order matters. Refusals carry their own text, while
 * database failures are logged and told as kUnexpected.
 */
#include "goods/GoodsGroupStore.h"
#include "core/db/DetailAccountGroups.h"
#include "core/db/GroupTree.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace GoodsGroupStore {

namespace {

using GroupTree::exists;

// SQLSTATE of a unique key that refused a repeated value.
const QString kUniqueViolation = QStringLiteral("23505");

// The detail goes to the log under gkala, and the user gets only the general text. An empty `what`
// still writes a log entry.
ServiceOutcome unexpected(const QString &what)
{
    writeTextLog(QStringLiteral("gkala"), what);
    return ServiceOutcome::failed(kUnexpected);
}

// `where` is either empty or starts with a space and WHERE, because it is glued straight after the
// table name. The columns are read by position into GoodsGroupRow, so the SELECT order must match
// the order of its members. A failed query gives an empty list, which the caller cannot tell from
// a table without matching rows.
QList<GoodsGroupRow> select(const QSqlDatabase &db, const QString &where, const QVariantList &binds)
{
    QList<GoodsGroupRow> rows;
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT code, COALESCE(name, ''), COALESCE(sharh, ''), COALESCE(moe, 0), "
                                     "COALESCE(g_kala, -1), COALESCE(codtaf, 0), COALESCE(score, 0), COALESCE(sood, 0), "
                                     "COALESCE(code_in_site, '') FROM gkala") +
                          where + QStringLiteral(" ORDER BY code"),
                      binds))
        return rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                     q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toDouble(),
                     q.value(8).toString()});
    return rows;
}

}

QList<GoodsGroupRow> list(const QSqlDatabase &db, const QString &condition)
{
    // The condition is joined into the SQL as it stands, not bound, so it must be a whole boolean
    // expression without the word WHERE.
    return select(db, condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition, {});
}

QList<GoodsGroupRow> parentChoices(const QSqlDatabase &db, int code)
{
    QList<GoodsGroupRow> rows = select(db, QString(), {});
    // With group 5 under group 3, the choices for 3 leave out both 3 and 5, since either would
    // close a loop. If the subtree cannot be read, only the group itself is left out; save tests
    // the parent again.
    const QList<int> inside = GroupTree::subtree(db, QStringLiteral("gkala"), QStringLiteral("g_kala"), code)
                                  .value_or(QList<int>{code});
    rows.removeIf([&](const GoodsGroupRow &g) { return inside.contains(g.code); });
    return rows;
}

int nextCode(const QSqlDatabase &db)
{
    QSqlDatabase d = db;
    // An empty table gives 1; codes 1, 2 and 7 give 8, so gaps are not filled. The number is not
    // reserved: another workstation may take it first, and save then refuses it.
    return SqlRun::scalar(d, QStringLiteral("SELECT COALESCE(max(code), 0) + 1 FROM gkala")).toInt();
}

bool referenced(const QSqlDatabase &db, int code)
{
    bool failed = false;
    // A failed query counts as referenced, so in doubt the code stays as it is.
    return exists(db, QStringLiteral("SELECT 1 FROM kala WHERE gcod = ? UNION ALL SELECT 1 FROM gkala WHERE g_kala = ?"),
                  {code, code}, &failed) ||
           failed;
}

ServiceOutcome checkRepeats(const QSqlDatabase &db, const GoodsGroupEntry &entry)
{
    bool failed = false;
    // The edited group's own row is left out through originalCode. For a new group that is -1, so
    // rows with codes from 0 up are all compared. Spaces around the name are ignored, and the same
    // name under another parent is allowed.
    if (exists(db, QStringLiteral("SELECT 1 FROM gkala WHERE btrim(name) = btrim(?) AND g_kala = ? AND code <> ?"),
               {entry.name, entry.parent, entry.originalCode}, &failed))
        return ServiceOutcome::failed(kNameTaken);
    if (exists(db, QStringLiteral("SELECT 1 FROM gkala WHERE code = ? AND code <> ?"), {entry.code, entry.originalCode},
               &failed))
        return ServiceOutcome::failed(kCodeTaken);
    return failed ? unexpected(QString()) : ServiceOutcome{};
}

ServiceOutcome save(QSqlDatabase db, const GoodsGroupEntry &entry)
{
    // These two refusals need no database, so they come before the transaction and its table lock.
    if (entry.moe < 1)
        return ServiceOutcome::failed(kNoAccount);
    if (entry.name.trimmed().isEmpty())
        return ServiceOutcome::failed(kNoName);
    const bool isNew = entry.originalCode < 0;
    Transaction work(db);
    QString error;
    // The table lock comes before the reads below, so what they find still holds when the row is
    // written.
    if (!work.began() || !GroupTree::lockForWriting(db, QStringLiteral("gkala"), &error))
        return unexpected(error);
    bool failed = false;
    int codtaf = 0;
    if (!isNew) {
        QSqlQuery row(db);
        if (!SqlRun::exec(row, QStringLiteral("SELECT COALESCE(codtaf, 0) FROM gkala WHERE code = ? FOR UPDATE"),
                          {entry.originalCode}, &error))
            return unexpected(error);
        if (!row.next())
            return ServiceOutcome::failed(kNoGroup);
        // The linked detail-account group is read from the stored row, not from the entry. It
        // stays 0 for a new group or one without a link.
        codtaf = row.value(0).toInt();
        // A group that goods or subgroups came to meanwhile keeps its code.
        if (entry.code != entry.originalCode && referenced(db, entry.originalCode))
            return ServiceOutcome::failed(kCodeTaken);
    }
    // A false answer means either no such row or a failed query; `failed` tells the two apart, so
    // a database error is not reported as a missing parent.
    if (!exists(db, QStringLiteral("SELECT 1 FROM gkala WHERE code = ?"), {entry.parent}, &failed))
        return failed ? unexpected(QString()) : ServiceOutcome::failed(kNoParent);
    if (!isNew) {
        // Needed for edits only, as a new group has nothing below it. Moving group 3 under its own
        // subgroup 5 would cut both off from the root.
        const std::optional<QList<int>> inside =
            GroupTree::subtree(db, QStringLiteral("gkala"), QStringLiteral("g_kala"), entry.originalCode);
        if (!inside)
            return unexpected(QString());
        if (inside->contains(entry.parent))
            return ServiceOutcome::failed(kParentInsideGroup);
    }
    if (ServiceOutcome repeats = checkRepeats(db, entry); !repeats)
        return repeats;

    // The shortened name is used for the row and for the detail-account group, so the two agree.
    const QString name = entry.name.left(50);
    const QVariant noInt(QMetaType::fromType<int>());
    QVariantList values{entry.code, name, entry.sharh.left(50), entry.moe, entry.parent};
    QString sql;
    if (isNew) {
        sql = QStringLiteral("INSERT INTO gkala (code, name, sharh, moe, g_kala, score, sood, code_in_site) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // A new row has no old values to keep: a missing score becomes 0, while a missing percent
        // or shop code is stored as null.
        values << entry.score.value_or(0) << (entry.sood ? QVariant(*entry.sood) : QVariant(QMetaType::fromType<double>()))
               << (entry.codeInSite ? QVariant(entry.codeInSite->left(500)) : QVariant(QMetaType::fromType<QString>()));
    } else {
        // What the form does not show stays as it is.
        sql = QStringLiteral("UPDATE gkala SET code = ?, name = ?, sharh = ?, moe = ?, g_kala = ?, "
                             "score = COALESCE(?, score), sood = COALESCE(?, sood), "
                             "code_in_site = CASE WHEN ? THEN ? ELSE code_in_site END WHERE code = ?");
        // The binds follow the placeholders. An absent score or percent is bound as null, so
        // COALESCE keeps the stored value. The shop code takes two binds, a flag and the text, so
        // that a shown but emptied field replaces the old code.
        values << (entry.score ? QVariant(*entry.score) : noInt)
               << (entry.sood ? QVariant(*entry.sood) : QVariant(QMetaType::fromType<double>()))
               << entry.codeInSite.has_value() << entry.codeInSite.value_or(QString()).left(500) << entry.originalCode;
    }
    QSqlQuery q(db);
    // A unique key that still refuses the row is told as a repeated code; other errors are logged.
    if (!SqlRun::exec(q, sql, values, &error))
        return q.lastError().nativeErrorCode() == kUniqueViolation ? ServiceOutcome::failed(kCodeTaken) : unexpected(error);

    ServiceOutcome out;
    {
        // The detail-account group and its link: a failure there is told, and the group stays saved.
        Transaction detail(db);
        // The id that comes back may differ from codtaf, so it is stored on the row before the
        // link is made. The row is found by entry.code, because the update above may have changed
        // the code.
        const std::optional<int> id = DetailAccountGroups::keep(db, codtaf, name, &error);
        const bool kept = id &&
                          SqlRun::exec(db, QStringLiteral("UPDATE gkala SET codtaf = ? WHERE code = ?"), {*id, entry.code}, &error) &&
                          DetailAccountGroups::link(db, *id, entry.moe, &error) && detail.commit();
        // Only the inner transaction is undone. The outcome carries an error notice, yet the steps
        // below go on and the outer commit keeps the group.
        if (!kept) {
            detail.rollback();
            writeTextLog(QStringLiteral("g_taf"), error);
            out.tell(kUnexpected, NoticeKind::Error);
        }
    }
    // Goods are matched on the new code. Without a filled score nothing is changed, even when
    // scoreToGoods is set.
    if (entry.scoreToGoods && entry.score &&
        !SqlRun::exec(db, QStringLiteral("UPDATE kala SET score = ? WHERE gcod = ?"), {*entry.score, entry.code}, &error))
        return unexpected(error);
    if (!TdataAudit::DaysEventOn(db, isNew ? 112 : 113, entry.code))
        return unexpected(QStringLiteral("event"));
    if (!work.commit())
        return unexpected(db.lastError().text());
    return out;
}

ServiceOutcome checkDelete(const QSqlDatabase &db, int code)
{
    // Codes 0 and 1 are refused without asking the database.
    if (code == 0 || code == 1)
        return ServiceOutcome::failed(kNotDeletable);
    bool failed = false;
    if (exists(db, QStringLiteral("SELECT 1 FROM gkala WHERE g_kala = ?"), {code}, &failed))
        return ServiceOutcome::failed(kHasSubgroups, NoticeKind::Warning);
    if (exists(db, QStringLiteral("SELECT 1 FROM kala WHERE gcod = ?"), {code}, &failed))
        return ServiceOutcome::failed(kHasGoods);
    return failed ? unexpected(QString()) : ServiceOutcome{};
}

ServiceOutcome remove(QSqlDatabase db, int code)
{
    // The first check refuses the common cases before a transaction is opened or the table is
    // locked.
    ServiceOutcome checked = checkDelete(db, code);
    if (!checked)
        return checked;
    Transaction work(db);
    QString error;
    if (!work.began() || !GroupTree::lockForWriting(db, QStringLiteral("gkala"), &error))
        return unexpected(error);
    QSqlQuery row(db);
    if (!SqlRun::exec(row, QStringLiteral("SELECT COALESCE(codtaf, 0) FROM gkala WHERE code = ? FOR UPDATE"), {code}, &error))
        return unexpected(error);
    if (!row.next())
        return ServiceOutcome::failed(kNoGroup);
    // Read before the DELETE, as the row that names the detail-account group is gone afterwards.
    const int codtaf = row.value(0).toInt();
    // The checks again on the locked row: goods or a subgroup may have come meanwhile.
    if (ServiceOutcome again = checkDelete(db, code); !again)
        return again;
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM gkala WHERE code = ?"), {code}, &error) ||
        !TdataAudit::DaysEventOn(db, 114, code))
        return unexpected(error);
    ServiceOutcome out;
    // This comes after the row is deleted, so gkala no longer points to the detail-account group.
    // `out` is handed in so that a notice can reach the caller.
    if (!DetailAccountGroups::release(db, codtaf, out, &error))
        return unexpected(error);
    if (!work.commit())
        return unexpected(db.lastError().text());
    return out;
}

}
