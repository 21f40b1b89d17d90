// The rows a writer leaves, as text to compare row for row: every column of `table` but its key,
// one row a line in `order`, NULL shown as nothing and an empty text as "" (PostgreSQL's row text).
//   EXPECT_EQ(rowsText("kol", "num_kol", "va = 'a'", "noa, codkol, num_kol"), "...");
#pragma once

#include "core/db/Connections.h"

#include <QSqlDatabase>
#include <QString>

namespace kdtest {

QString rowsText(const QString &table, const QString &key, const QString &where, const QString &order,
                 QSqlDatabase db = mainConnection());

}
