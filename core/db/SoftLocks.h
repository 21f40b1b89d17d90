// Soft locks of documents (table current_transaction_user): a user working on a cheque holds its
// lock and other users are refused it until he releases it. Takes of one object are serialised
// by a transaction-scoped advisory lock, so two users can never both hold it; each workstation
// of the holder has a row of its own, a row whose session has ended counts as free, and a
// release frees only this workstation's rows of the caller.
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

// Takes the lock of `key` of `kind` for `userCode`: refused while another user holds it; this
// workstation's own row is renewed, another workstation of the same user adds one.
Taking take(QSqlDatabase db, int key, const QString &kind, const QString &job, int userCode);
// Frees this workstation's hold of `key` of `kind` for `userCode`; other holders stay.
bool release(QSqlDatabase db, int key, const QString &kind, int userCode);
// The user's locks of sessions that have ended (after a broken run), cleared at his login.
bool releaseLeftBehind(QSqlDatabase db, int userCode);

// "چک دریافتی", "چک پرداختی " or empty, by kind.
QString ChequeKindCaption(const QString &kind);
// The message that refuses a lock of `kind` held by another user.
QString refusal(const QString &kind);

}
