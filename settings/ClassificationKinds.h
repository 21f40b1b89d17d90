// The classification lists by tab: kind letter, tab caption and the entry dialog's label.
#pragma once

#include <QList>
#include <QString>

namespace ClassificationKinds {

struct Kind {
    QString letter;       // empty for the tab without a letter
    QString caption;      // tab caption
    QString entryLabel;   // the entry dialog's kind label; empty keeps "نوع طبقه بندي"
};

inline constexpr int kTabCount = 65;
inline constexpr int kGoodsSubGroupTab = 7;
inline const QString kSalesOrderStatus = QStringLiteral("1");
inline const QString kMenuType = QStringLiteral("ت");

const QList<Kind> &all();
// The kind of a tab; an empty kind outside 0 to 64.
Kind of(int tab);
// The first tab of a letter (compared with lower()), -1 when none.
int tabOf(const QString &letter);

}
