// The routines of the detail levels of the chart (schema/company/839): detail groups, detail and
// second-level accounts, and the staged links of detail groups to a subsidiary account. Each runs
// inside the caller's transaction when there is one; values enter as bound parameters.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace chart {

// Task 1 inserts, 2 changes the row of the key, 3 removes it.
enum Task { Insert = 1, Change = 2, Remove = 3 };

// The routine's answer: 0, -100 (taken on insert), -110 (taken on change), -10, -33 or -35 (the
// insert, change or removal failed and was undone); the key of an inserted row.
struct RoutineResult {
    int result = 0;
    int newKey = 0;
    bool ok() const { return result == 0; }
};
inline constexpr int kTakenOnInsert = -100;
inline constexpr int kTakenOnChange = -110;

RoutineResult Update_GTaf(QSqlDatabase db, int idGtaf, const QString &namGtaf, int task);
// `kodEdit` 1: the number was changed, so the pair is tested against the other rows.
RoutineResult Update_Taf(QSqlDatabase db, int kodEdit, int code, int cota, const QString &sharh, int como, int codgtaf,
                         int task);
// A second-level account without a parent (`codtaf` none) counts as under 0.
RoutineResult Update_Taf2(QSqlDatabase db, int kodEdit, int codetaf2, int cotaf2, const QString &sharh,
                          std::optional<int> codtaf, int task);

// The staged links of the connection's tmp_tmprelatinship: add one, then write those of a
// subsidiary account in place of its stored ones. 0, -10 or -15.
int Add_TO_TempTable_Relation(QSqlDatabase db, int idMoin, int idGtaf);
int Sabt_TempTable_RtionToMaintable(QSqlDatabase db, int idMoin);

// Removals of a detail and a second-level account, each one unit of work: the row locked, every
// guard of the chart tested on it (chart::canRemoveDetail, chart::canRemoveSecondLevel), the
// routine's removal and the audit row with the name. "حذف با موفقيت انجام نشد" when the routine fails.
ServiceOutcome removeDetailAccount(QSqlDatabase db, int taf);
ServiceOutcome removeSecondLevelAccount(QSqlDatabase db, int taf2);

}
