// A person's discount percents per goods group (detailtbl rows of va 3: darfn for cash sales,
// darfm for term sales), edited in the working table tmp_g_kala_discount: one row per goods group
// with a code above 0, the stored percents or 0 and 0.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class WorkingTable;

struct GroupDiscount {
    int id = 0;          // the working-table row
    int group = 0;       // gkala.code
    QString name{};
    QString cash{}, term{};   // the percents as the server writes them
};

namespace GroupDiscounts {

inline constexpr int kVa = 3;

// The working table made again and filled for the person; false with the server's text.
bool fill(WorkingTable &table, int person, QString *error);
// Its rows in group code order.
QList<GroupDiscount> rows(const WorkingTable &table);
// One row of the working table, as stored.
std::optional<GroupDiscount> row(const WorkingTable &table, int id);
// A percent of one row (cash or term), 0 to 100; an empty text is 0. False when refused.
bool setPercent(const WorkingTable &table, int id, bool cash, const QString &percent, QString *error);
// A row taken out: the group's stored row goes on saving.
bool removeRow(const WorkingTable &table, int id, QString *error);
// In one transaction: the person's stored rows replaced by the working table's rows with a
// percent above 0. A failure keeps the stored rows.
bool save(const WorkingTable &table, int person, QString *error);

}
