// The person-group tree of the persons list: the walk that orders the groups depth first into the
// connection's tmp_res_gsh, and the groups a user sees in that order or by code.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

struct PersonGroupRow {
    int code = 0;
    QString name;
    int moe = 0;
    int moebes = 0;
    int codegtaf = 0;
    QString pic;
    int has = 0;
    int parent = -1;
};

namespace PersonGroups {

// Rebuilds tmp_res_gsh: every main group (parent -1) in ascending code order, each directly
// followed by its subtree in the same order; a group met again through a cycle is left out.
bool walk(QSqlDatabase db);
// The walked groups in walk order; only the permitted ones when the list is not empty.
QList<PersonGroupRow> rows(QSqlDatabase db, const QList<int> &permitted);
// Every group (only the permitted ones when the list is not empty) in ascending code order.
QList<PersonGroupRow> byCode(QSqlDatabase db, const QList<int> &permitted);

}
