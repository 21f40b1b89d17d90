// Bank fee documents (karmoz) and their two kol lines of kind "j": the fee expense (-3, "h")
// debited, the bank ("d") credited. Fees other documents wrote carry their kind in Va and are
// refused here with that document's wording (one table). The fee of an accounting transfer is
// written and removed by the transfer's save and delete through writeTransferFee/removeTransferFee,
// inside their posting scope. Save and delete each run in one transaction that locks the fee row
// and runs its guards again.
#pragma once

#include "core/db/Postings.h"
#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace BankFees {

inline const QString kCaption = QStringLiteral("کارمزد بانک");
inline const QString kNone = QStringLiteral("سندي ثبت نشده است");
inline const QString kFailed = QStringLiteral("خطا!اطلاعات ثبت نشد");
inline const QString kDeleteQuestion = QStringLiteral("از حذف كردن برگه كارمزد انتخابي مطمئن هستيد؟");
inline constexpr int kFeeExpense = -3;   // the system expense code of bank fees

struct Source {
    bool exists = false;
    int code = 0;
    int bank = 0;
    QString va{};         // empty on the window's own fees
    int n_sanad = 0;
    QString numsanad{};   // empty when null
};
Source stored(QSqlDatabase db, int code, bool forUpdate = false);

enum class Command { Edit, Delete };   // review refuses as edit does
struct Refusal {
    QString text;
    int kind = 1;
};
// The fee's accounting voucher, then the source document's kind; none: the command goes on.
std::optional<Refusal> guard(Command command, const Source &source);
// The word of a source kind ("کارمزد هزينه چک دريافتي" ...), empty for the window's own fees.
QString sourceWord(const QString &va);

struct Fee {
    std::optional<int> number{};   // an edit
    int bank = 0;
    QString date1{};
    Money amount{};
    QString sharh{};
};
struct SaveResult {
    std::optional<Refusal> refused{};
    QString error{};
    int number = 0;
    int formerBank = 0;   // an edit's bank before the save, 0 for a new fee
    bool ok() const { return !refused && error.isEmpty(); }
};
// The row, audit 149 (new) or 150 (edit) and the two lines; balances of the banks and of the
// expenses follow the commit. A read-only year writes nothing and returns no error.
SaveResult save(QSqlDatabase db, const Fee &fee);
// The lines, the row and audit 151.
SaveResult remove(QSqlDatabase db, int number);

// "برگه كارمزد بانك شماره سند<code> <sharh>"
QString lineText(int code, const QString &sharh);

// A transfer's fee (karmoz Va "8", N_sanad the transfer): the stored one and its lines removed,
// then, for a fee above 0, a new row on the payer bank and its two lines. Inside `work`.
// `fresh`: the transfer is new and has no fee stored yet.
bool writeTransferFee(Postings::Scope &work, int transfer, int bank, const QString &date1, Money fee, QString *error, bool fresh = false);
bool removeTransferFee(Postings::Scope &work, int transfer, QString *error);
// The two lines of the transfer's fee row `code` (transfer_fee_row), written just now.
bool writeTransferFeeLines(Postings::Scope &work, int transfer, int code, int bank, const QString &date1, Money fee, QString *error);
// The fee a transfer carries, 0 when none.
Money transferFee(QSqlDatabase db, int transfer);

}
