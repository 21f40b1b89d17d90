// The stored pro-forma invoice (l_pishf, its lines pishf, their additions pishf_ezafatsatri and
// its visitors): the working tables of the main connection, one save and one delete, each one
// transaction of set-based statements, their guards tested again on the locked rows inside it.
#pragma once

#include "core/values/Money.h"
#include "core/values/ServiceOutcome.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace ProformaStore {

inline const QString kRepeatedSecondNumber = QStringLiteral("کاربر گرامي شماره تکراري است");
inline const QString kSaveFailed = QStringLiteral("خطا در ثبت فاکتور !");
inline const QString kNoProforma = QStringLiteral("فاكتوري ثبت نشده است");

// The working tables: the lines (tmp_pishlist), the lines' additions (tmp_tmpavarez_satri_pishf)
// and their defaults (tmp_tmpdefultavarez_satri_pishf).
QString linesColumns();
inline const QString kLines = QStringLiteral("tmp_pishlist");
inline const QString kLineAdditions = QStringLiteral("tmp_tmpavarez_satri_pishf");
inline const QString kDefaultAdditions = QStringLiteral("tmp_tmpdefultavarez_satri_pishf");
inline const QString kSavedAdditions = QStringLiteral("tmp_save_tmpavarez_satri_pishf");

// What the header gets.
struct Header {
    int number = 0;            // 0: a new pro-forma
    int kind = 0;              // 0 sale, 1 purchase
    int person = 0;
    QString date{}, description{}, agent{};
    Money gross{}, discount{}, levy{};   // Mablp, takhfif (percent discounts plus the amount), avarez
    int secondNumber = 0;      // 0: none
    int visitor = 0;           // a person, -1000 for the visitors' table, 0 none
    int visitorDetail2 = 0;
    Money visitorAmount{};
    bool currencyLines = false;   // the lines carry currency prices: the first line's currency
};

struct Saved {
    int number = 0;            // the stored number; 0 when not stored
    QString refusal{};         // what to tell: a repeated second number, a header gone
    QString error{};           // the server's text of a failure
};

// Whether a pro-forma of either kind other than `number` has `second` as its second number.
bool secondNumberTaken(QSqlDatabase db, int second, int number);
// The largest second number plus one, 1 when there is none.
int nextSecondNumber(QSqlDatabase db);

// Header, lines, line additions and (with visitor -1000) the visitors, from the working tables.
Saved save(QSqlDatabase db, const Header &header);

// Why the pro-forma cannot be deleted (dispatched lines, a receipt or payment, written remotely
// without flag 1296): the text, or empty. `plainDialog` for the receipt and payment messages.
struct Refusal {
    QString text{};
    bool plainDialog = false;
};
Refusal deleteRefusal(QSqlDatabase db, int number, int kind);
// Lines, additions, visitors and header in one transaction that locks the header first and
// tests every refusal again; the counter moved back after the commit.
ServiceOutcome remove(QSqlDatabase db, int number, int kind);

// Seams: what runs inside the save between its checks and its writes (a second workstation in
// the tests), and the copy into a second company database of setting 591 (none is built).
inline std::function<void()> beforeWrite{};
inline std::function<bool(QSqlDatabase &, const Header &, int number)> secondDatabaseCopy{};

}
