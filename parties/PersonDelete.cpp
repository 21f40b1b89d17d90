/*
 * Decides whether a person may be deleted and carries the delete out. One ordered table of queries
 * serves both entry points: refusal() runs it as a plain question, and remove() runs it again
 * inside its transaction once the person's row is locked. Control in remove() goes from the lock
 * through the tests to the postings, the dependent rows, the person's row and last the detail
 * account. Each step runs only if the ones before it succeeded, and an early return leaves the
 * transaction uncommitted.
 */
#include "parties/PersonDelete.h"

#include "core/db/OwnedDetailAccount.h"
#include "core/db/PartyPostings.h"
#include "core/db/Postings.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlQuery>
#include <QVariant>

namespace PersonDelete {

namespace {

// The query takes one bound code, and the person is kept as soon as it returns a row. Its first
// column matters only when `after` is filled, which is why the queries without a number select an
// empty text.
struct Keeper {
    QString sql;               // the first row that keeps the person; one bound code
    QString before, after;     // the message, around the row's number when it names one
};

// Order matters, since the first match supplies the message. IS DISTINCT FROM also counts a
// posting whose va is NULL as a reason to keep the person; a plain <> would give NULL there and
// miss the row.
const Keeper kKeepers[] = {
    // Person rows of either letter case: the technicians' and car dealers' rows ("M") keep him too.
    {QStringLiteral("SELECT '' FROM kol WHERE %1 AND codkol = ? AND va IS DISTINCT FROM '%2' LIMIT 1")
         .arg(PartyPostings::letterTest(QStringLiteral("noa"), PartyPostings::noa::Person, PartyPostings::Match::EitherCase),
              QString::fromUtf8(PartyPostings::va::Opening)),
     QStringLiteral("اين شخص چون سند حسابداري دارد نمي توانيد اطلاعات آن را حذف كنيد"), {}},
    {QStringLiteral("SELECT '' FROM chek WHERE code_p = ? LIMIT 1"),
     QStringLiteral("اين شخص در چكهاي دريافتي سندي دارد ابتدا اسناد را حذف كنيد"), {}},
    {QStringLiteral("SELECT '' FROM chek_p WHERE codname = ? LIMIT 1"),
     QStringLiteral("اين شخص در چكهاي پرداختي سند دارد ابتدا اسناد آن را حذف كنيد"), {}},
    {QStringLiteral("SELECT '' FROM gest WHERE codp = ? LIMIT 1"),
     QStringLiteral("اين شخص در دفتر اقساط قسط دارد ابتدا اسناد آن را حذف كنيد"), {}},
    {QStringLiteral("SELECT code::text FROM chek_aman WHERE codp = ? AND trim(va) = '1' ORDER BY code LIMIT 1"),
     QStringLiteral("اين شخص داراي سند امانتي دريافتي با شماره سند "), QStringLiteral(" مي باشد . ابتدا آن را حذف کنيد ")},
    {QStringLiteral("SELECT code::text FROM chekp_aman WHERE codp = ? AND trim(va) = '1' ORDER BY code LIMIT 1"),
     QStringLiteral("اين شخص داراي سند امانتي پرداختني با شماره سند "), QStringLiteral(" مي باشد . ابتدا آن را حذف کنيد ")},
    {QStringLiteral("SELECT codlp::text FROM l_pishf WHERE codnlp = ? ORDER BY codlp LIMIT 1"),
     QStringLiteral("اين شخص داراي پيش فاکتور به شماره "), QStringLiteral(" مي باشد . ابتدا آن را حذف کنيد ")},
};

// A keeper's row, or a failed statement (then the delete stops with the server's text).
struct Found {
    // Keeps a query that could not run apart from a query that found nothing; without it a server
    // error would read as permission to delete.
    bool failed = false;
    std::optional<PersonDeleteRefusal> refusal{};
    QString error{};
};

// Runs the table from the top and stops at the first row or the first error. For pro-forma 120 the
// message is `before`, then "120", then `after`.
Found firstKeeper(QSqlDatabase db, int code)
{
    Found f;
    QSqlQuery q(db);
    for (const Keeper &k : kKeepers) {
        if (!SqlRun::exec(q, k.sql, {code}, &f.error)) {
            f.failed = true;
            return f;
        }
        if (q.next()) {
            f.refusal = PersonDeleteRefusal{.message = k.before + (k.after.isEmpty() ? QString() : q.value(0).toString() + k.after)};
            return f;
        }
    }
    return f;
}

}

std::optional<PersonDeleteRefusal> refusal(QSqlDatabase db, int code)
{
    Found f = firstKeeper(db, code);
    // The caller gets one optional only, so a server error is passed on as a refusal; an empty
    // result therefore means every query ran and found nothing.
    if (f.failed)
        return PersonDeleteRefusal{.message = f.error};
    return f.refusal;
}

// Exactly one of three results comes back: ok with notices, a refusal, or an error text.
PersonRemoved remove(QSqlDatabase db, int code)
{
    PersonRemoved r;
    // Tested before the transaction opens, so codes of 0 and below never reach the database.
    if (code <= 0) {
        r.refusal = PersonDeleteRefusal{.message = kMainRecord};
        return r;
    }
    QString error;
    Transaction t(db);
    QSqlQuery q(db);
    // The person's row locked before the refusals are tested again: a document another workstation
    // saved for him since the list checked keeps him.
    if (!t.began() || !SqlRun::exec(q, QStringLiteral("SELECT coalesce(numsanad, 0), coalesce(codetaf, 0) FROM name_mo WHERE code = ? FOR UPDATE"),
                                    {code}, &error)) {
        r.error = error;
        return r;
    }
    // No row means the person was already gone when the lock was asked for, so the caller's list
    // is out of date.
    if (!q.next()) {
        r.refusal = PersonDeleteRefusal{.message = kStaleList};
        return r;
    }
    // Only the number is filled and the message stays empty, which is how the caller tells this
    // refusal from the others. refusal() does not make this test.
    if (const int voucher = q.value(0).toInt(); voucher != 0) {
        r.refusal = PersonDeleteRefusal{.voucher = QString::number(voucher)};
        return r;
    }
    // Read now because the row that holds it is deleted before the detail account is released.
    const int detail = q.value(1).toInt();
    // A failed query fills error and a found document fills refusal, so copying both passes on
    // whichever applies.
    if (Found f = firstKeeper(db, code); f.failed || f.refusal) {
        r.refusal = f.refusal;
        r.error = f.error;
        return r;
    }
    // The opening postings with their counter rows, as the person's save writes them, so the
    // ledger stays balanced and the stored balances follow.
    bool ok = true;
    {
        namespace noa = PartyPostings::noa;
        const QString opening = QString::fromUtf8(PartyPostings::va::Opening);
        Postings::Scope work(db);
        // Both keys are written with an empty row list. For person 57 the first key has codkol 57
        // and no n_sanad, while the second has n_sanad 57 under the shared counter code, so only
        // his counter row is touched.
        for (const Postings::KolKey &key :
             {Postings::KolKey{.va = opening, .n_sanad = std::nullopt, .noa = QString::fromUtf8(noa::Person), .codkol = code,
                               .vouchered = Postings::Vouchered::Rewritten},
              Postings::KolKey{.va = opening, .n_sanad = code, .noa = QString::fromUtf8(noa::OpeningCounter),
                               .codkol = PartyPostings::code::PersonOpeningCounter, .vouchered = Postings::Vouchered::Rewritten}})
            if (ok) {
                const Postings::Outcome written = work.kol(key, {});
                ok = written.ok();
                if (!ok)
                    error = written.error;
            }
        // The postings' scope is committed and closed before the deletes below start; the outer
        // transaction still decides whether its work stays.
        ok = ok && work.began() && work.commit(&error);
    }
    const QString codeText = QString::number(code);
    // The order counts for the club rows: clubfact is found through club, so it must go first. The
    // setting returns to '0' only if it names this person, and `error` keeps the text of the
    // statement that broke the chain.
    ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM detailtbl WHERE idmaster = ?"), {code}, &error)
         && SqlRun::exec(db, QStringLiteral("UPDATE setting SET name = '0' WHERE code = ? AND trim(name) = ?"),
                         {kSetting32InvoiceDefaultBuyer, codeText}, &error)
         && SqlRun::exec(db, QStringLiteral("DELETE FROM clubfact WHERE idscore IN (SELECT id FROM club WHERE idperson = ?)"), {code}, &error)
         && SqlRun::exec(db, QStringLiteral("DELETE FROM club WHERE idperson = ?"), {code}, &error)
         && SqlRun::exec(db, QStringLiteral("UPDATE name_mo SET clubflag = 0, clubintroducer = 0 WHERE clubintroducer = ?"), {code}, &error)
         && SqlRun::exec(db, QStringLiteral("DELETE FROM name_mo WHERE code = ?"), {code}, &error)
         && TdataAudit::DaysEventOn(db, 7, code);
    // Comes after the person's row is deleted, so that row no longer refers to the account. A
    // release that is not ok undoes the whole delete, with its first notice as the error.
    if (ok && detail != 0) {
        const ServiceOutcome released = OwnedDetailAccount::release(db, detail, QStringLiteral("حساب ذکر شده "),
                                                                    QStringLiteral(" حساب تفصيلي دوم ميباشد و امكان حذف آن نيست "));
        ok = released.ok;
        if (ok)
            r.notices = released.notices;
        else if (!released.notices.isEmpty())
            error = released.notices.first().text;
    }
    // The notices are dropped because they would tell of a release that was not committed. The
    // general text covers steps that leave no error text of their own, such as the event or the
    // commit.
    if (!ok || !t.commit()) {
        r.notices.clear();
        r.error = error.isEmpty() ? QStringLiteral("حذف اطلاعات انجام نشد") : error;
        return r;
    }
    // Done only after the commit: the default buyer may have changed, and a cache refilled earlier
    // could have picked up the old value.
    TSettings::resetSettingsCache();
    r.ok = true;
    return r;
}

}
