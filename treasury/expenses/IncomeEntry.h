// An other-income entry: one dara row (source Va 0, type "d") and its two kol lines of document
// kind "e" (the income credited, the cash box "s" under codkol -8 or the person "m" debited),
// each carrying the entry's number in n_sanad. The guards that tell entries of other modules
// apart, one table keyed by (Va, type) with the review, edit and delete wordings; the save and the
// delete, each one transaction that runs its guards again on the locked dara row.
#pragma once

#include "core/db/CreditCheck.h"

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace IncomeEntry {

inline const QString kNone = QStringLiteral("درآمدي ثبت نشده است");
inline const QString kDeleteQuestion = QStringLiteral("از پاك كردن در آمد انتخاب شده مطمئن هستيد؟");
inline const QString kFailed = QStringLiteral("خطا!اطلاعات ثبت نشد");

// The dara row a guard reads.
struct Source {
    bool exists = true;
    int code = 0;
    int va = 0;
    QString type{};
    QString numsanad{};   // empty when null
};

enum class Command { Review, Edit, Delete };
struct Refusal {
    QString text;
    int kind = 2;
};
// The first guard of the command that holds; none: the command goes on.
std::optional<Refusal> guard(Command command, const Source &source);
// An entry an accounting voucher made (Va below 0, type none of t, h, f): review shows it at once
// and reads its person from the voucher's own lines.
bool fromVoucher(const Source &source);
// Only an entry made here asks before it is deleted.
inline bool asksBeforeDelete(const Source &source) { return source.va == 0; }

struct Entry {
    QString date1{};
    int income = 0;               // hasel
    int taf2Dara = 0;
    QString sharh{};
    Money amount{};
    bool person = false;          // charged to a person, else received into a cash box
    int personCode = 0, personTaf2 = 0;
    int cashBox = 0;              // the cash box's detail-2 id; 0 the main cash box
    std::optional<int> number{};  // an edit: the entry's code
    // The person's credit check, run again inside the save on his locked row.
    std::optional<CreditCheck::Request> credit{};
};
struct SaveResult {
    std::optional<Refusal> refused{};
    QString error{};
    int number = 0;
    int formerIncome = 0, formerPerson = 0;   // before an edit; 0 when none
    bool ok() const { return !refused && error.isEmpty(); }
};
// Writes the dara row and its two lines, audit 17 (new) or 18 (edit), and the incomes' stored
// totals (the former code's too), in one transaction. An edit locks its row and runs the edit
// guards again; its income line and its payer line are rewritten (the payer line with cod_n 0),
// and a line the entry lacks is inserted.
SaveResult save(QSqlDatabase db, const Entry &entry);

struct DeleteResult {
    std::optional<Refusal> refused{};
    QString error{};
    int person = 0;
    bool ok() const { return !refused && error.isEmpty(); }
};
// Deletes the entry's lines and row, audit 19, in one transaction that runs the delete guards
// again on the locked row; after the commit an emptied table's numbering moves back (never past
// a number another workstation holds uncommitted).
DeleteResult remove(QSqlDatabase db, int number);

Source stored(QSqlDatabase db, int number, bool forUpdate = false);
// The person of the entry's person line, 0 when it has none.
int personOf(QSqlDatabase db, int number);

}
