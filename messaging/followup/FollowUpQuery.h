// The follow-up book's list query: one parameterised statement built from the tabs and filters.
// General variant: every follow-up's newest step taken in a grouped subquery, used while it is
// current, joined to its header and then to the names. The support desk's variants read the staff
// of userksupport and access_user.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace FollowUpQuery {

enum Tab : int {
    kOpen = 0,            // "انجام نشده"
    kDone = 1,            // "انجام شده"
    kDueToday = 2,        // "موعد انجام امروز"
    kDueByToday = 3,      // "موعد انجام"
    kOverdue = 4,         // "موعد انجام گذشته"
    kDueLater = 5,        // "موعد انجام آينده"
    kCancelled = 6,       // "لغو شدها"
    kAll = 7,             // "كليه "
};
// The tabs' captions in order.
const QList<QString> &tabCaptions();

struct Range {
    QString from, to;
};

struct Filter {
    int tab = kDueByToday;
    QString today;
    std::optional<Range> sabt, erja;
    std::optional<int> person, group;       // group 0 is no condition
    QString search, contactName;
    // General: the chosen receiver ("کاربر" ticked) and, without the user-filter flag, the user.
    std::optional<int> receiver, ownUser;
    // Support desk.
    bool support = false, allOfUser = false;
    std::optional<int> sender;              // "ارجاع دهنده"
    QList<int> staff;                       // "کاربر" unticked: any of them
    int allOfUserCode = 0;                  // "کليه پيگيريهاي کاربر": that user's steps
};

struct Built {
    QString sql;
    QVariantList binds;
    QString filterExpression;   // QryListPeygiriFiletr
};

Built build(const Filter &f);

}
