// Moving a table's identity counter back to its largest stored value (TFmain.set_ide). It runs
// after the caller's commit, in a transaction of its own that takes the table in SHARE ROW
// EXCLUSIVE mode without waiting: then no other session holds an uncommitted row whose number the
// counter would hand out again. A busy table keeps its counter, and no save is ever held up.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Identity {

enum class Move { Moved, Busy, InTransaction, BadName, Failed };

// `table` is a table name of program code, optionally "schema.table" with a checked schema.
Move moveBackToMaximum(QSqlDatabase &db, const QString &table, const QString &column);

}
