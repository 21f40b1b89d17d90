// The bulk edit of the listed goods (two tabs of the list's bulk panel): the details tab writes
// the filled detail boxes, the edit-all tab the levy and active flags and, per checked level, the
// discount percent and the price derived from the purchase price. Each is one statement over the
// codes the list shows, in one transaction.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace BulkEdit {

// The detail boxes: settlement period, marketer's percent, location, minimum and maximum stock.
struct Details {
    QString tasviye_edt, vizitor_edt, makan_edt, mogod_edt, saghf_edt;
};

// Radio groups: -1 "بدون تغییر", 0 "غیرفعال", 1 "فعال".
struct Level {
    bool checked = false;
    QString discount = QStringLiteral("0");
    QString sood = QStringLiteral("0");
    bool round = false;
};
struct EditAll {
    int activation = -1;
    int maliat = -1;
    std::array<Level, 5> levels{};
    bool byPurchasePrice = false;   // setting 603: the levels' prices from the purchase price
};

struct Outcome {
    bool ok = false;
    std::optional<QString> refusal{};   // nothing was written
    QString error{};                    // the database's text; nothing was written
    int changed = 0;
};

inline const QString kVisitorPercentWrong = QStringLiteral("کاربر گرامي لطفا درصد را صحيح وارد نماييد");
inline const QString kNotANumber = QStringLiteral("کاربر گرامي لطفا مقدار عددي را صحيح وارد کنيد");

// Whether the marketer's percent box may be left with this text (its whole reading up to 100).
bool visitorPercentAccepted(const QString &text);

// Only the filled boxes (an empty text is empty; nothing is trimmed); all empty writes nothing.
Outcome writeDetails(QSqlDatabase db, const Details &d, const QList<int> &codes);
Outcome writeEditAll(QSqlDatabase db, const EditAll &e, const QList<int> &codes);

}
