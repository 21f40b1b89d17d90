// The detail-2 pickers: the detail-2 accounts under a person's detail account, and the cash boxes.
#pragma once

#include <QString>

class TDetail2Pickers {
public:
    // The detail-2 picker (all but the cash boxes, under the person's detail account unless the
    // user's detail-2 accounts float): chosen, the display code, prefix + name and the id; else
    // the old code. A non-number search text searches by name.
    static void Taf2FormShow(const QString &personCode, const QString &oldCode, QString &name, int &detail2Id,
                             const QString &prefix, bool checkPermission, const QString &searchText, QString &code);
    // The cash-box detail-2 picker; a user bound to his default cash box sees that one alone.
    static void CofferFormShow(const QString &oldCode, QString &name, int &detail2Id, QString &code);
    // The stand-in lists of the two pickers, until the detail-account picker registers.
    static void registerDetail2Sources();
};
