// The permission catalogue as the users form edits it: operations with their polarity and the
// user's status of each, and the conversions between statuses, flag texts and default sets.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QSqlDatabase;

struct PermissionGroup {
    int id = 0;
    int parent = -1;
    QString name;
};

struct PermissionOperation {
    int id = 0;
    QString name;
    int group = 0;
    bool polarity = false;   // true: allowed while the flag is not set
    int code = 0;            // flag number
    bool active = false;     // the user's status ("فعال")
};

struct DefaultSet {
    int id = 0;
    QString name;
    QByteArray value;        // statuses, '1' = active
};

namespace PermissionModel {
inline constexpr int kRootGroup = 0;
inline constexpr int kFirstSet = 1;

QList<PermissionGroup> loadGroups(QSqlDatabase db);
// Every operation in flag-number order, statuses set to the polarity (a flag "0").
QList<PermissionOperation> loadCatalogue(QSqlDatabase db);
QList<DefaultSet> loadDefaultSets(QSqlDatabase db);

// Statuses from a user's flag text: flag XOR polarity; codes beyond the text keep the polarity.
void statusesFromFlags(QList<PermissionOperation> &ops, const QString &flags);
// Statuses straight from a default set's value, whatever the polarity.
void statusesFromDefaultSet(QList<PermissionOperation> &ops, const QByteArray &value);
// The 2,000-character flag text the statuses give: status XOR polarity; other positions as in
// `base` (a user's stored flags), "0" beyond it.
QByteArray flagsFromStatuses(const QList<PermissionOperation> &ops, QByteArray base = {});
// A default set's value from the statuses: '1' for active operations, '0' elsewhere.
QByteArray defaultSetFromStatuses(const QList<PermissionOperation> &ops);
// The group ids a tree node lists: the node, its children and their children (all for the root).
QList<int> listedGroups(const QList<PermissionGroup> &groups, int node);
}
