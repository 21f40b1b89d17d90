// An expense entry of the expense window: two kol lines of document kind "h", the expense line
// (account kind "h", cod_n -1) pointing at its payer line (a cash box "s" or a person "m",
// n_sanad 0) through n_sanad. The guards that refuse lines of other documents, one table per
// command; the payer line as it is read back; the save and the delete, each one transaction that
// tests its guards again on the locked rows.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace ExpenseEntry {

inline const QString kNone = QStringLiteral("هزينه اي ثبت نشده است");
// Lines other documents post keep n_sanad for their own document: this window neither changes
// nor deletes them.
inline const QString kNotMadeHere =
    QStringLiteral("اين هزينه از سند ديگري ثبت شده است و در اين قسمت قابل اصلاح يا حذف نيست");
inline const QString kFailed = QStringLiteral("خطا!اطلاعات ثبت نشد");
inline const QString kDeleteQuestion = QStringLiteral("از حذف كردن هزينه جاري مطمئن هستيد ؟");

// The line a guard reads: the listed line, or the stored one inside the transaction.
struct GuardLine {
    bool exists = true;
    int num_kol = 0, codkol = 0;
    QString va{}, noa{};
    int n_sanad = 0, cod_n = 0;
    QString numsanad{};   // empty when null
    Money bed{};
};

enum class Command { Review, Edit, Delete };
struct Refusal {
    QString text;
    int kind = 2;   // the message box's kind
};
// The first guard of the command that holds, in the order the window tests them; none: the
// command goes on. Edit and Delete also refuse a line that was not made here.
std::optional<Refusal> guard(Command command, const GuardLine &line);
// A line of this window: kind "h" with cod_n -1.
bool madeHere(const GuardLine &line);

// A payer line of this window: kind "h", a cash box or a person, n_sanad 0.
struct PayerLine {
    int num_kol = 0;
    QString noa{};
    int codkol = 0, tafcode = 0;
    Money bes{};
};
// The line with that num_kol when it is such a payer line.
std::optional<PayerLine> payerLine(QSqlDatabase db, int num_kol, bool forUpdate = false);

// What the editor saves.
struct Entry {
    QString date1{};
    int code = 0;                 // expense code
    int taf2Hazen = 0;            // the expense's detail-2 id
    QString sharh{};
    double quantity = 1;
    Money total{};
    bool person = false;          // charged to a person, else paid from a cash box
    int personCode = 0, personTaf2 = 0;
    int cashBox = 0;              // the cash box's detail-2 id; 0 the main cash box
    bool cashMayGoNegative = false;   // flag 731
    // An edit: the listed expense line (numkol1) and its n_sanad (numkol2).
    std::optional<int> numkol1{};
    int numkol2 = 0;
};
struct SaveResult {
    std::optional<Refusal> refused{};   // a guard or the cash box's remainder
    QString error{};                     // the server's text
    int expenseLine = 0, payerLine = 0;
    int formerPerson = 0;                // the person an edited entry was charged to, 0 when none
    bool ok() const { return !refused && error.isEmpty(); }
};
// The cash box's remainder: the debits minus the credits of its cash lines ("s"; for the main
// cash box those without a detail-2 id).
Money cashRemainder(QSqlDatabase db, int cashBox);
// The refusal of a cash payment beyond the remainder.
QString cashShortText(Money remainder);

// Writes the entry's two lines, audit 249 (new, the expense line) or 250 (edit, numkol1), and the
// expense codes' and cash box's stored totals, in one transaction. An edit locks the listed line,
// runs the edit guards on it again, and rewrites the two lines in place trading their roles (the
// former payer line holds the expense) when numkol2 is this window's payer line; else it keeps
// the expense line and inserts a new payer line. A cash payment beyond the cash box's remainder
// (with an edited cash payment of the same box counted back) is refused unless the flag allows it.
SaveResult save(QSqlDatabase db, const Entry &entry);

struct DeleteResult {
    std::optional<Refusal> refused{};
    QString error{};
    int person = 0;   // the person the payer line charged, 0 when none
    bool ok() const { return !refused && error.isEmpty(); }
};
// Deletes the expense line and its payer line (when it is one of this window), audit 325, the
// stored totals, in one transaction that runs the delete guards again on the locked line.
DeleteResult remove(QSqlDatabase db, int num_kol);

// The stored line as a guard reads it; `exists` false when it is gone.
GuardLine storedLine(QSqlDatabase db, int num_kol, bool forUpdate = false);

}
