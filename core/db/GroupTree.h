// Tables of groups whose rows name their main group (person groups, goods groups): the rows
// below a group, and the lock their writers take so that the guards of a save or a delete read
// a table no other workstation changes until the commit.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

namespace GroupTree {

// The code `root` and the codes of every row below it (`table` with its `code` and its parent
// column, both names of program code). A loop of parents ends the walk. Nothing on failure.
std::optional<QList<int>> subtree(const QSqlDatabase &db, const QString &table, const QString &parentColumn, int root);
// Inside the caller's transaction: the table in SHARE ROW EXCLUSIVE mode, which excludes the
// other writers of the table and lets readers and row locks (FOR KEY SHARE) through.
bool lockForWriting(QSqlDatabase db, const QString &table, QString *error = nullptr);
// Whether `sql` finds a row (the guards of the group writers); a failed read sets *failed.
bool exists(QSqlDatabase db, const QString &sql, const QVariantList &binds, bool *failed);

}
