// Permission filters of the main window: the logged-in user's rows of table `permission`
// (person groups, banks, goods groups, warehouses) as filter texts for lists and reports.
#pragma once

#include <QString>

class TPermissionFilters {
public:
    // Operation types of table permission.
    enum : int { kPersonGroup = 1, kBank = 3, kGoodsGroup = 4, kCompany = 5, kWarehouse = 200 };

    // The permitted codes of a kind: "(1,2)" with JustCode 1, else "code in (1,2)"; "(-100)"
    // when nothing is permitted. Person groups are unrestricted while flag 314 is off.
    static void GshFilter(int JustCode, int operationType, QString &result);
    // The person groups the user may see as an array literal for a bound "= ANY(?::int[])";
    // empty when the user's persons are not restricted.
    static QString personGroupArray();
    // One bracketed comparison of `column` per row, OR-joined ("<>" and AND-joined with inverse,
    // a "-" before each code with negate); "code = -100" when the user has no such row.
    static void bankFilter(int JustCode, int operationType, const QString &column, bool negate, bool inverse,
                           QString &result);
    static void ReturnCombinedFilter(const QString &field, const QString &groups, const QString &constantFilter,
                                     QString &result);
    // The group and every group below it (person groups: only those the user may see).
    static void ReturnGHSNameMoCodeFilter(int code, QString &result);
    static void ReturnGkalaCodeFilter(int code, QString &result);
    // "(Numfact = n)" clauses of the sales invoices holding goods of the group (not its subgroups).
    // extraFilter is program text over the invoice header (fact), never user input.
    static void ReturnNUMFACTFilterBYGKALA(int code, const QString &extraFilter, QString &result);
};
