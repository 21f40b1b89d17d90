/*
 * Writes, guards and deletes rows of hav_d together with their ledger lines and audit entries.
 * save takes the lock, tests for a duplicate, writes the row, posts the lines and records the
 * event inside one transaction, and the code returned by the row write is the key for all that
 * follows. mayEdit and remove start from the stored row and refuse by its numsanad and noa,
 * telling the user by dialogs. save shows nothing and reports through its Outcome, so its caller
 * does the telling.
 */
#include "treasury/received/transfers/TransferStore.h"

#include "core/db/LookupServices.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QSqlQuery>

namespace TransferNumbers {

bool controlled() { return Permissions::allowed(883); }

// Needs an open transaction, because PostgreSQL frees this kind of lock when the transaction ends;
// outside one it would be gone before the duplicate test runs.
bool lock(QSqlDatabase db, int cod_b, const QString &num)
{
    // The slash keeps bank 1 with number 23 ("1/23") apart from bank 12 with number 3 ("12/3").
    // Two different pairs may still share a hash, which costs a wait but no wrong answer. The
    // number is trimmed as in taken, so both speak of the same text.
    return SqlRun::exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(12124, hashtext(?::text || '/' || ?))"), {cod_b, num.trimmed()});
}

// An edited transfer passes its own code as exceptCode, otherwise saving it with an unchanged
// number would find itself.
bool taken(QSqlDatabase db, int cod_b, const QString &num, int exceptCode)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM hav_d WHERE cod_b = ? AND num = ? AND code <> ? LIMIT 1"),
                          {cod_b, num.trimmed(), exceptCode})
        .isValid();
}

}

namespace ReceivedTransfers {

namespace {

QString transferFailedText() { return QStringLiteral("ثبت اطلاعات انجام نشد"); }

// found tells a missing row from one with blank columns, since nulls are read as empty text or 0.
struct StoredTransfer {
    bool found = false;
    QString numsanad, noa;
    int n_sanad = 0;
};

// A code of 0 or less runs no query. A failed query leaves found false too, so callers treat it
// like a missing row.
StoredTransfer storedTransfer(QSqlDatabase db, int code)
{
    StoredTransfer s;
    QSqlQuery q(db);
    if (code > 0 && SqlRun::exec(q, QStringLiteral("SELECT coalesce(numsanad::text, ''), coalesce(noa, ''), coalesce(n_sanad, 0) FROM hav_d WHERE code = ?"),
                                 {code}) &&
        q.next()) {
        s.found = true;
        s.numsanad = q.value(0).toString();
        s.noa = q.value(1).toString();
        s.n_sanad = q.value(2).toInt();
    }
    return s;
}

}

QString duplicateText() { return QStringLiteral("شماره حواله تکراري است "); }

// Each early return leaves before work.commit, with the result still Failed unless it was set to
// ReadOnly or Duplicate. Failed carries an error text for the user; the other two refusals carry
// none.
Outcome save(QSqlDatabase db, const Entry &e)
{
    Outcome out;
    if (session().FiscalYearReadOnly) {
        out.result = Result::ReadOnly;
        return out;
    }
    Transaction work(db);
    // The lock is taken even for a user without the duplicate check, so that such a save cannot
    // slip a number in between another user's test and insert.
    if (!work.began() || !TransferNumbers::lock(db, e.cod_b, e.num)) {
        out.error = transferFailedText();
        return out;
    }
    // Must follow the lock: two saves of the same bank and number would otherwise both find it
    // free and both write it.
    if (TransferNumbers::controlled() && TransferNumbers::taken(db, e.cod_b, e.num, e.code)) {
        out.result = Result::Duplicate;
        return out;
    }
    // The order matches the placeholders of both statements below; the UPDATE appends the code for
    // its WHERE. The amount travels as text and is cast to numeric, so it never passes through a
    // floating-point value.
    const QVariantList values{e.date1, e.cod_p, e.cod_b, e.mab.toString(), e.sharh, e.num, e.taf2, CurrentUser.Code};
    QVariant code;
    if (e.code > 0) {
        // RETURNING makes an update that matches no row yield no value, so editing a transfer
        // deleted in the meantime ends as Failed and not as saved.
        code = SqlRun::scalar(db, QStringLiteral("UPDATE hav_d SET date1 = ?, cod_p = ?, cod_b = ?, mab = ?::numeric, sharh = ?, noa = 'g', "
                                                 "n_sanad = 0, num = ?, taf2 = ?, usercode = ? WHERE code = ? RETURNING code"),
                              QVariantList(values) << e.code, &out.error);
    } else {
        code = SqlRun::scalar(db, QStringLiteral("INSERT INTO hav_d (code, date1, cod_p, cod_b, mab, sharh, noa, n_sanad, num, taf2, usercode) "
                                                 "SELECT hav_d_free_code(), ?, ?, ?, ?::numeric, ?, 'g', 0, ?, ?, ? RETURNING code"),
                              values, &out.error);
    }
    // The general text stands in when the statement reported no error of its own, as with an
    // update that found no row.
    if (!code.isValid()) {
        if (out.error.isEmpty())
            out.error = transferFailedText();
        return out;
    }
    const int number = code.toInt();
    const QString text = QStringLiteral("حواله بانكي ( ") + QString::number(number) + QStringLiteral(") شماره حواله : ") + e.num +
                         QStringLiteral(" ") + e.sharh;
    Postings::Scope lines(db);
    // The same amount goes to bed of the bank's line and bes of the payer's, so a transfer of 500
    // posts 500 on both sides and they balance. The pair is keyed by va "g" and the row's code,
    // the key remove later uses to clear it.
    const Postings::Outcome posted =
        lines.kol({.va = QStringLiteral("g"), .n_sanad = number},
                  {{.noa = QStringLiteral("d"), .codkol = e.cod_b, .bed = e.mab, .sharh = text, .date1 = e.date1, .mah = QStringLiteral("~")},
                   {.noa = QStringLiteral("m"), .codkol = e.cod_p, .bes = e.mab, .sharh = text, .date1 = e.date1, .tafcode = e.taf2,
                    .mah = QStringLiteral("~")}});
    if (!posted.ok()) {
        out.error = posted.error.isEmpty() ? transferFailedText() : posted.error;
        return out;
    }
    // The tests stop at the first failure, so work is committed last and only after the audit
    // entry and the lines have succeeded. Event 54 stands for a change, 53 for a new row.
    if (!TdataAudit::DaysEventOn(db, e.code > 0 ? 54 : 53, number) || !lines.commit(&out.error) || !work.commit()) {
        if (out.error.isEmpty())
            out.error = transferFailedText();
        return out;
    }
    out.result = Result::Saved;
    out.code = number;
    return out;
}

// Refuses in order: no row, read-only year, accounting voucher, owning document. The read-only
// year is refused without a message here.
bool mayEdit(int code)
{
    QSqlDatabase db = mainConnection();
    const StoredTransfer s = storedTransfer(db, code);
    if (!s.found) {
        FarsiShowMessage(QStringLiteral("حواله اي ثبت نشده است"), mtError);
        return false;
    }
    if (session().FiscalYearReadOnly)
        return false;
    if (TLookupServices::CheckEditSanad(s.numsanad, QStringLiteral("حواله")))
        return false;
    const QString ending = QStringLiteral(" ثبت شده است براي اصلاح آن به قسمت مربوطه مراجعه كنيد");
    // The comparison is case-sensitive: "f" and "F" are different owners. Rows written by save
    // have noa "g" and n_sanad 0, match none of these and stay editable here; for the others
    // n_sanad is the owner's number shown in the message.
    const QString owner = s.noa == QStringLiteral("o")   ? QStringLiteral("اين حواله در سند دريافتي شماره ")
                          : s.noa == QStringLiteral("f") ? QStringLiteral("اين حواله در فاكتور فروش شماره ")
                          : s.noa == QStringLiteral("F") ? QStringLiteral("اين حواله در فاكتور فروش موتور سيكلت شماره ")
                                                         : QString();
    if (!owner.isEmpty()) {
        FarsiShowMessage(owner + QString::number(s.n_sanad) + ending, mtInformation);
        return false;
    }
    return true;
}

// All refusals come before the question, so the user is not asked to confirm a delete that would
// then be turned down.
bool remove(int code)
{
    if (session().FiscalYearReadOnly)
        return false;
    QSqlDatabase db = mainConnection();
    const StoredTransfer s = storedTransfer(db, code);
    if (!s.found) {
        FarsiShowMessage(QStringLiteral("حواله اي ثبت نشده است"), mtError);
        return false;
    }
    if (TLookupServices::CheckDeleteSanad(s.numsanad, QStringLiteral("حواله")))
        return false;
    const QString ending = QStringLiteral(" ثبت شده است براي حذف آن به قسمت مربوطه مراجعه كنيد");
    const QString owner = s.noa == QStringLiteral("o")   ? QStringLiteral("اين حواله در سند دريافتي شماره ")
                          : s.noa == QStringLiteral("f") ? QStringLiteral("اين حواله در فاكتور فروش شماره ")
                                                         : QString();
    if (!owner.isEmpty()) {
        FarsiShowMessage(owner + QString::number(s.n_sanad) + ending, mtInformation);
        return false;
    }
    if (FarsiMessageDlg(QStringLiteral("از حذف كردن حواله بانكي انتخاب شده مطمئن هستيد ؟"), mtConfirmation, 2, 1) != 1)
        return false;
    QString error;
    {
        // The block ends both objects before the counter is touched. lines is declared after work
        // and so is destroyed first, while the transaction object still exists.
        Transaction work(db);
        Postings::Scope lines(db);
        // An empty list under the transfer's key leaves it without ledger lines. The chain stops
        // at the first failure, so neither commit is reached unless lines, row and audit entry
        // have all gone through.
        const bool done = work.began() && lines.kol({.va = QStringLiteral("g"), .n_sanad = code}, {}).ok() &&
                          SqlRun::exec(db, QStringLiteral("DELETE FROM hav_d WHERE code = ?"), {code}, &error) &&
                          TdataAudit::DaysEventOn(db, 55, code) && lines.commit(&error) && work.commit();
        if (!done) {
            FarsiShowMessage(error.isEmpty() ? transferFailedText() : error, mtError);
            return false;
        }
        // Inside an outer transaction the delete is not yet final and may still be undone, so the
        // counter is left alone.
        if (work.nested())
            return true;
    }
    Identity::moveBackToMaximum(db, QStringLiteral("hav_d"), QStringLiteral("code"));
    return true;
}

}
