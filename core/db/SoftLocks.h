// Soft locks of documents (table current_transaction_user): a user working on a cheque holds its
// lock and other users are refused it until he releases it. Taking is one statement under the
// table's unique key (code_transaction, type_obj), so two workstations can never both hold one;
// a lock whose session has ended counts as free, and a release frees only the caller's own lock.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace SoftLocks {

inline const QString kReceivedCheque = QStringLiteral("check_daryafti");
inline const QString kPaidCheque = QStringLiteral("check_pardakhti");

struct Taking {
    bool taken = false;
    int holder = 0;        // the user who holds it when refused
    QString error;         // a server error (then nothing was taken)
};

// Takes (or renews, for its own holder) the lock of `key` of `kind` for `userCode`.
Taking take(QSqlDatabase db, int key, const QString &kind, const QString &job, int userCode);
// Frees the lock of `key` of `kind` when `userCode` holds it; another user's lock stays.
bool release(QSqlDatabase db, int key, const QString &kind, int userCode);
// The user's locks of sessions that have ended (after a broken run), cleared at his login.
bool releaseLeftBehind(QSqlDatabase db, int userCode);

// "چک دریافتی", "چک پرداختی " or empty, by kind.
QString ChequeKindCaption(const QString &kind);
// The message that refuses a lock of `kind` held by another user.
QString refusal(const QString &kind);

}
