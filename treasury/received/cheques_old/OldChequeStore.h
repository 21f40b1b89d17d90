// Received cheques of the old model (table chek): the registration's save with its ledger lines,
// the edit refusals of the list, and the number locks every writer of chek numbers takes. Plain
// units on a given connection; they tell nothing, the forms do.
#pragma once

#include "core/values/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace OldCheques {

// A cheque as the registration form gives it.
struct Entry {
    int num_ch = 0;   // 0 for a new cheque
    QString datch{}, bank_n{}, shobe{}, num_chek{}, num_he{}, date_d{}, sharh{}, saiad{}, keeping{};
    Money mab{};
    int code_p = 0;
    int taf2 = 0;
    bool opening = false;   // origin "z" (no payer line), else "b"
    QString pas{};          // the state to write; empty keeps the stored one
    QString openedPas{};    // an edit: the state the form was opened with (empty: not compared)
};

// Changed: the stored state is no longer the opened one; Held: another user holds the cheque's
// soft lock. Both leave the row as it was, with the message to tell in `error`.
enum class Result { Saved, Duplicate, ReadOnly, Changed, Held, Failed };
struct Outcome {
    Result result = Result::Failed;
    int num_ch = 0;       // Saved: the cheque; Duplicate: the other cheque with that number
    QString error{};
};

// The prefix of an opening cheque's description.
QString openingPrefix();   // "چك اول دوره  ، "
// "چك وارده(" num_ch ") " datch " ش " num_chek
QString label(int num_ch, const QString &datch, const QString &num_chek);
// "شماره چك تكراري است ، با چك شماره سند  " + the other cheque
QString duplicateText(int other);

// Inside the caller's transaction: the advisory lock on a cheque number (case ignored), held
// until that transaction ends. Every writer of chek numbers takes it before its duplicate test.
bool lockNumber(QSqlDatabase db, const QString &num_chek);
// The other cheque with that number, compared as typed (0 for none); `except` left out.
int duplicateOf(QSqlDatabase db, const QString &num_chek, int except);

// Inside the caller's transaction, after the cheque's row is locked: empty when no user other
// than `userCode` holds the cheque's soft lock, else the message that refuses the write. The
// test takes the lock under a savepoint and undoes it, so nothing of it stays behind.
QString softLockRefusal(QSqlDatabase db, int num_ch, int userCode);

// A new row of chek as its writers give it: the registration ("b" or "z"), a received voucher
// ("q") and a sales invoice ("f").
struct NewRow {
    QString datch{}, bank_n{}, shobe{}, num_chek{}, num_he{}, saiad{}, keeping{}, date_d{};
    Money mab{};
    int code_p = 0;
    QString noa_sa{};
    qint64 n_sa = 0;
    QString sharh{};
    std::optional<int> taf2{};   // none: left null
    QString pas = QStringLiteral("m");
};
// The one insert of chek, inside the caller's transaction: the new num_ch, 0 when it failed
// (`error` then says why).
int insert(QSqlDatabase db, const NewRow &row, QString *error);

// Row, audit event (118/330, opening 128/119), ledger lines and balances in one transaction,
// the duplicate test under the number's lock inside it. An edit locks the row first and is
// refused when its state is no longer the opened one or another user holds its soft lock.
Outcome save(QSqlDatabase db, const Entry &e);

// The list's edit refusals in order (no cheque, accounting voucher, opening cheque outside the
// opening list, a document's cheque, a state other than "m", movement lines, the soft lock, the
// state re-read). Messages through the message box; true when the edit may open (lock taken).
bool mayEdit(int num_ch, bool openingList, const QString &listedPas);

}
