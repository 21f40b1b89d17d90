// The detail-account group (g_taf) that mirrors a person group or a goods group, and its links to
// subsidiary accounts (rtion_gtaf_moe). Every call runs inside the caller's transaction.
#pragma once

#include "core/values/ServiceOutcome.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace DetailAccountGroups {

// The group `id` renamed to `name` and marked active (va 1); a new active group when `id` names
// none. The group's id, or nothing when a statement failed (the server's text in *error).
std::optional<int> keep(QSqlDatabase db, int id, const QString &name, QString *error = nullptr);
// Links the group to the subsidiary account (moe.code) unless it is linked already; links to
// other subsidiary accounts stay.
bool link(QSqlDatabase db, int id, int subsidiary, QString *error = nullptr);
// After the owner went: the group is deleted when no detail account (taf.codgtaf) belongs to it,
// otherwise it is marked inactive (va 0) and `out` tells the user how many accounts keep it.
// Nothing is done for an id of 0 or below; false when a statement failed.
bool release(QSqlDatabase db, int id, ServiceOutcome &out, QString *error = nullptr);

}
