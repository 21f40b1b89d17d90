/*
 * Deletes one voucher in two stages: checks and questions with no transaction open, then the
 * locked work, whose steps are chained through `ok` so that the first failure skips the later
 * steps and ends in one rollback and notice. The four callbacks of Family are called without a
 * test, so each must be set.
 */
#include "treasury/common/VoucherDelete.h"

#include "core/db/Globals.h"
#include "core/db/Identity.h"
#include "core/db/LookupServices.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlError>
#include <QSqlQuery>

namespace voucherdelete {

Outcome deleteVoucher(int code, const Family &f, const Dialogs &d, QSqlDatabase db)
{
    if (session().FiscalYearReadOnly)
        return Outcome::Refused;
    if (code == 0) {
        d.tell(QStringLiteral("سندي ثبت نشده است"), 1);
        return Outcome::Refused;
    }
    // Asked before the transaction starts, so no row stays locked while the user decides.
    if (const std::optional<Outcome> stop = f.asked())
        return *stop;

    Transaction work(db);
    QString error;
    // The answers may have taken a while: the header is locked and the guards that decide the
    // delete are tested again under it.
    QSqlQuery header(db);
    bool ok = work.began()
              && SqlRun::exec(header, QStringLiteral("SELECT coalesce(cod_name, 0), coalesce(numsanad, 0) FROM %1 WHERE code = ? FOR UPDATE").arg(f.table),
                              {code}, &error);
    if (ok && !header.next()) {
        error = f.notFound;
        ok = false;
    }
    const int payer = ok ? header.value(0).toInt() : 0;
    // The rollback releases the header lock before CheckDeleteSanad is called. A NULL numsanad was
    // read as 0 and does not stop the delete.
    if (const int voucher = ok ? header.value(1).toInt() : 0; voucher > 0) {
        work.rollback();
        TLookupServices::CheckDeleteSanad(QString::number(voucher), f.voucherKind);
        return Outcome::Refused;
    }
    if (ok) {
        Refusal r;
        ok = f.underLock(payer, error, r);
        if (ok && !r.message.isEmpty()) {
            work.rollback();
            d.tell(r.message, r.kind);
            return r.failed ? Outcome::Failed : Outcome::Refused;
        }
    }
    ok = ok && f.removeRows(payer, error);
    if (ok) {
        QSqlQuery remove(db);
        if (!SqlRun::exec(remove, QStringLiteral("DELETE FROM %1 WHERE code = ?").arg(f.table), {code})) {
            error = remove.lastError().text();
            ok = false;
        }
    }
    // The balances are recomputed once the rows are gone but before the commit, so a failure here
    // also brings the rows back.
    ok = ok && f.balances(payer) && TdataAudit::DaysEventOn(db, f.auditEvent, code, f.auditText);
    if (!ok || !work.commit()) {
        work.rollback();
        d.tell(f.failed + (error.isEmpty() ? QString() : QStringLiteral("\n") + error), 1);
        return Outcome::Failed;
    }
    Identity::moveBackToMaximum(db, f.table, QStringLiteral("code"));
    return Outcome::Deleted;
}

}
