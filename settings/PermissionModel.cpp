/*
 * Loads permission groups, operations and default sets from hesab1, and converts between operation
 * statuses and strings of '0' and '1'. An operation's code is its 1-based position in such a
 * string. User flags are relative to the operation's polarity, whereas default sets hold the
 * status itself, so the two formats must not be mixed. A failed query gives an empty list.
 */
#include "settings/PermissionModel.h"
#include "core/db/Permissions.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace PermissionModel {

QList<PermissionGroup> loadGroups(QSqlDatabase db)
{
    QList<PermissionGroup> out;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT g_id, parent_id, g_name FROM hesab1.groups ORDER BY g_id")))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return out;
}

QList<PermissionOperation> loadCatalogue(QSqlDatabase db)
{
    QList<PermissionOperation> out;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT d_id, d_name, group_id, d_status, d_code FROM hesab1.details ORDER BY d_code, d_id")))
        while (q.next()) {
            PermissionOperation op;
            op.id = q.value(0).toInt();
            op.name = q.value(1).toString();
            op.group = q.value(2).toInt();
            op.polarity = q.value(3).toInt() == 1;
            op.code = q.value(4).toInt();
            // The same status that a '0' flag gives.
            op.active = op.polarity;
            out << op;
        }
    return out;
}

QList<DefaultSet> loadDefaultSets(QSqlDatabase db)
{
    QList<DefaultSet> out;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT def_id, def_name, def_value FROM hesab1.defaults ORDER BY def_id")))
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString().toLatin1()});
    return out;
}

// A '1' inverts the polarity: with polarity true, '1' gives inactive and '0' active. A code
// outside the string counts as '0'.
void statusesFromFlags(QList<PermissionOperation> &ops, const QString &flags)
{
    for (PermissionOperation &op : ops) {
        const bool hasPosition = op.code >= 1 && op.code <= flags.size();
        const bool flag = hasPosition && flags.at(op.code - 1) == QLatin1Char('1');
        op.active = flag != op.polarity;
    }
}

void statusesFromDefaultSet(QList<PermissionOperation> &ops, const QByteArray &value)
{
    for (PermissionOperation &op : ops)
        op.active = op.code >= 1 && op.code <= value.size() ? value.at(op.code - 1) == '1' : op.polarity;
}

// Reverses statusesFromFlags. The base is padded with '0' or cut to kFlagCount, and positions that
// no operation uses keep their base value.
QByteArray flagsFromStatuses(const QList<PermissionOperation> &ops, QByteArray base)
{
    QByteArray out = base.leftJustified(Permissions::kFlagCount, '0', true);
    for (const PermissionOperation &op : ops)
        if (op.code >= 1 && op.code <= out.size())
            out[op.code - 1] = op.active != op.polarity ? '1' : '0';
    return out;
}

// Writes the status directly, without polarity, as statusesFromDefaultSet reads it.
QByteArray defaultSetFromStatuses(const QList<PermissionOperation> &ops)
{
    QByteArray out(Permissions::kFlagCount, '0');
    for (const PermissionOperation &op : ops)
        if (op.code >= 1 && op.code <= out.size() && op.active)
            out[op.code - 1] = '1';
    return out;
}

// Gives the node, its children and its grandchildren, but nothing deeper: in a chain 5, 6, 7, 8, a
// non-root node 5 lists 5, 6 and 7. The root lists every group.
QList<int> listedGroups(const QList<PermissionGroup> &groups, int node)
{
    QList<int> out;
    for (const PermissionGroup &g : groups)
        if (node == kRootGroup || g.id == node)
            out << g.id;
    if (node == kRootGroup)
        return out;
    QList<int> children;
    for (const PermissionGroup &g : groups)
        if (g.parent == node)
            children << g.id;
    out << children;
    for (const PermissionGroup &g : groups)
        if (children.contains(g.parent))
            out << g.id;
    return out;
}

}
