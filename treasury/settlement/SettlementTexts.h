// Fixed lists of the settlement dialog and the card-reader accounts.
#pragma once

#include <QStringList>

namespace SettlementTexts {

// The banks offered for a cheque's and a card-reader account's bank name.
inline QStringList bankNames()
{
    return {QStringLiteral("سپه"),         QStringLiteral("صادرات"),  QStringLiteral("ملي"),     QStringLiteral("تجارت"),
            QStringLiteral("ملت"),         QStringLiteral("رفاه كارگران"), QStringLiteral("مسكن"), QStringLiteral("كشاورزي"),
            QStringLiteral("مولي الموحدين"), QStringLiteral("پارسيان"), QStringLiteral("سامان"),   QStringLiteral("بنياد"),
            QStringLiteral("بسيجيان"),     QStringLiteral("فرشتگان"), QStringLiteral("صنعت و معدن")};
}

// Account types of a card-reader account.
inline QStringList accountKinds()
{
    return {QStringLiteral("جاري"), QStringLiteral("كوتاه مدت"), QStringLiteral("بلند مدت"), QStringLiteral("قرض الحسنه")};
}

}
