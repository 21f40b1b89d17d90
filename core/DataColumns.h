// The data module's column routines as forms call them: each shows its two messages when the
// work fails (core/db/TableColumns.h does the work) and returns whether its statement ran.
#pragma once

#include "core/db/TableColumns.h"

struct TdataColumns {
    static bool AddNewColumnInTmpTable(const QString &ColumnName, const QString &tableName,
                                       const TableColumns::ColumnType &typeCol,
                                       TableColumns::ColumnDefault defaultvalue, bool nullable);
    static bool DeleteColumnInTMpTable(const QString &ColumnName, const QString &tableName);
    static bool AddNewColumnInTable(const QString &ColumnName, const QString &tableName,
                                    const TableColumns::ColumnType &typeCol);
    static bool DeleteColumnInTable(const QString &ColumnName, const QString &tableName);
};
