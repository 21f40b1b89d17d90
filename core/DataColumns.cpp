/*
 * Passes column work on the main connection to TableColumns and turns the returned outcome into
 * messages and a bool. The four routines differ only in the call they wrap in toldAndOk.
 */
#include "core/DataColumns.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"

namespace {

// Shows whatever notices the outcome carries, in their order, and returns its ok flag unchanged.
bool toldAndOk(const ServiceOutcome &outcome)
{
    for (const Notice &n : outcome.notices)
        FarsiShowMessage(n.text, int(n.kind));
    return outcome.ok;
}

}

bool TdataColumns::AddNewColumnInTmpTable(const QString &ColumnName, const QString &tableName,
                                          const TableColumns::ColumnType &typeCol,
                                          TableColumns::ColumnDefault defaultvalue, bool nullable)
{
    // PostgreSQL shows a temporary table only to the session that created it, so the table must
    // have been made on this same main connection.
    return toldAndOk(TableColumns::addTempColumn(mainConnection(), ColumnName, tableName, typeCol, defaultvalue, nullable));
}

bool TdataColumns::DeleteColumnInTMpTable(const QString &ColumnName, const QString &tableName)
{
    return toldAndOk(TableColumns::dropTempColumn(mainConnection(), ColumnName, tableName));
}

bool TdataColumns::AddNewColumnInTable(const QString &ColumnName, const QString &tableName,
                                       const TableColumns::ColumnType &typeCol)
{
    return toldAndOk(TableColumns::addColumn(mainConnection(), ColumnName, tableName, typeCol));
}

bool TdataColumns::DeleteColumnInTable(const QString &ColumnName, const QString &tableName)
{
    return toldAndOk(TableColumns::dropColumn(mainConnection(), ColumnName, tableName));
}
