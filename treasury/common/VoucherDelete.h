// Deleting a treasury voucher from its list, the skeleton the receipt and the payment vouchers
// share: the refusals of an unsaved voucher and a read-only year, the family's own refusals and
// questions, then one transaction that locks the header, refuses a voucher already in the
// accounting voucher, lets the family test its guards again on locked rows and remove its rows,
// deletes the header, recomputes the balances and records the event. A failure or a refusal inside
// the transaction leaves every table as it was.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace voucherdelete {

struct Dialogs {
    // A question (warning, "بله"/"خير"); true for "بله".
    std::function<bool(const QString &)> ask;
    // A notice: kind 0 warning, 1 error, 2 information, 3 the plain box.
    std::function<void(const QString &, int)> tell;
};

enum class Outcome { Deleted, Refused, Failed };

// A guard's refusal inside the transaction: the notice and its kind; `failed` when the test
// itself could not run.
struct Refusal {
    QString message{};
    int kind = 1;
    bool failed = false;
};

// What differs between the families.
struct Family {
    QString table{};         // the header's table (dar, par)
    QString notFound{};      // the error when the header row is gone
    QString voucherKind{};   // how the accounting voucher holding it is named to CheckDeleteSanad
    QString failed{};        // the notice of a failed delete
    int auditEvent = 0;
    QString auditText{};
    // Before the transaction: refusals and questions; a value stops the delete (already told).
    std::function<std::optional<Outcome>()> asked{};
    // On the locked header (the stored payer): locks and tests again what decides the delete;
    // false when that could not run (error set), a refusal with its message to stop.
    std::function<bool(int payer, QString &error, Refusal &refusal)> underLock{};
    // The voucher's rows in the other tables; false with the error.
    std::function<bool(int payer, QString &error)> removeRows{};
    // The balances the removal changed.
    std::function<bool(int payer)> balances{};
};

// The caller reopens its list after Deleted.
Outcome deleteVoucher(int code, const Family &family, const Dialogs &dialogs, QSqlDatabase db);

}
