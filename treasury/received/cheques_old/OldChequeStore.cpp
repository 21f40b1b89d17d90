/*
 * Stores received cheques in the table chek together with their ledger lines, and decides whether
 * a stored cheque may still be edited. An edit begins with mayEdit, which refuses cheques that
 * belong elsewhere or have moved on, and leaves a document lock held when it agrees. save then
 * repeats the checks that can go stale, writes the row and its postings, and commits them
 * together. Locks on the cheque number and on the row keep two workstations from saving over each
 * other.
 */
#include "treasury/received/cheques_old/OldChequeStore.h"

#include "core/db/LookupServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Postings.h"
#include "core/db/SoftLocks.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/db/Connections.h"
#include "core/ui/DocumentLocks.h"
#include "core/ui/FarsiMessageDialog.h"
#include "treasury/banks/ChequeDeposit.h"
#include "treasury/received/cheques/ChequeDb.h"

#include <QSqlQuery>

namespace OldCheques {

namespace {

// First key of the two-key advisory lock; the hash of the cheque number is the second. The fixed
// first key keeps these locks apart from advisory locks taken under other keys.
constexpr int kChequeNumberLock = 12119;

// The cheque-in-hand account.
constexpr int kOldChequeInHand = 1;

// Follows directly after the document number in mayEdit's messages, hence the leading space.
QString oldChequeDocumentEnding() { return QStringLiteral(" ثبت شده است، براي ويرايش آن به قسمت مربوطه مراجعه كنيد"); }

}

// save puts this before the description of an opening cheque each time, on edits too. The
// description must therefore be handed over without it, or the prefix would be doubled.
QString openingPrefix() { return QStringLiteral("چك اول دوره  ، "); }

// Number 57 with cheque number 1234 gives "چك وارده(57) ", then the date, then " ش 1234". save
// begins its ledger texts with it.
QString label(int num_ch, const QString &datch, const QString &num_chek)
{
    return QStringLiteral("چك وارده(") + QString::number(num_ch) + QStringLiteral(") ") + datch + QStringLiteral(" ش ") + num_chek;
}

QString duplicateText(int other) { return QStringLiteral("شماره چك تكراري است ، با چك شماره سند  ") + QString::number(other); }

// The lock lasts until the transaction ends, so this must be called inside one. Trimming and
// lowering make " AB12 " and "ab12" wait for each other; two different numbers that share a hash
// merely wait as well.
bool lockNumber(QSqlDatabase db, const QString &num_chek)
{
    return SqlRun::exec(db, QStringLiteral("SELECT pg_advisory_xact_lock(?, hashtext(lower(?)))"), {kChequeNumberLock, num_chek.trimmed()});
}

// Gives the lowest num_ch of another cheque with this number, or 0 when there is none. Leaving out
// the cheque itself lets an edit keep its number; a new cheque passes 0, which matches no stored
// row.
int duplicateOf(QSqlDatabase db, const QString &num_chek, int except)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT num_ch FROM chek WHERE num_chek = ? AND num_ch <> ? ORDER BY num_ch LIMIT 1"),
                          {num_chek, except})
        .toInt();
}

// Only asks whether the lock could be had: the taking is rolled back at once. An empty answer
// means it is free. If it was not taken, an empty error yields the lock's own refusal, while a
// database error yields the general failure text.
QString softLockRefusal(QSqlDatabase db, int num_ch, int userCode)
{
    Transaction probe(db);
    if (!probe.began())
        return ChequeDb::postingFailedText();
    const SoftLocks::Taking taking = SoftLocks::take(db, num_ch, SoftLocks::kReceivedCheque, QStringLiteral("edit"), userCode);
    probe.rollback();
    if (taking.taken)
        return {};
    return taking.error.isEmpty() ? SoftLocks::refusal(SoftLocks::kReceivedCheque) : ChequeDb::postingFailedText();
}

// Returns the new num_ch, or 0 on failure with the reason in error. The amount travels as text and
// is cast to numeric, so it never passes through floating point. A missing taf2 is bound as a
// typed null.
int insert(QSqlDatabase db, const NewRow &row, QString *error)
{
    const QVariant made = ChequeDb::value(
        db,
        QStringLiteral("INSERT INTO chek (datch, bank_n, shobe, num_chek, mab, num_he, saiad_number, keeping_storage, date_d, code_p, "
                       "noa_sa, n_sa, sharh, taf2, pas) "
                       "VALUES (?, ?, ?, ?, ?::numeric, ?, coalesce(?, ''), coalesce(?, ''), ?, ?, ?, ?, ?, ?, ?) RETURNING num_ch"),
        {row.datch, row.bank_n, row.shobe, row.num_chek, row.mab.toString(), row.num_he, row.saiad, row.keeping, row.date_d,
         row.code_p, row.noa_sa, row.n_sa, row.sharh, row.taf2 ? QVariant(*row.taf2) : QVariant(QMetaType(QMetaType::Int)), row.pas},
        error);
    return made.isValid() ? made.toInt() : 0;
}

// Every refusal returns before work.commit(). Read-only, Duplicate, Changed and Held have their
// own result; other failures leave the default result and explain themselves in error.
Outcome save(QSqlDatabase db, const Entry &e)
{
    Outcome out;
    if (session().FiscalYearReadOnly) {
        out.result = Result::ReadOnly;
        return out;
    }
    Transaction work(db);
    // The number is locked before duplicateOf looks, so two workstations entering the same number
    // go one after the other and the second finds the first one's row.
    if (!work.began() || !lockNumber(db, e.num_chek)) {
        out.error = ChequeDb::postingFailedText();
        return out;
    }
    if (const int other = duplicateOf(db, e.num_chek, e.num_ch)) {
        out.result = Result::Duplicate;
        out.num_ch = other;
        return out;
    }
    // Read before the update overwrites code_p, because the postings below still need the former
    // payer. It stays 0 for a new cheque.
    int previousPayer = 0;
    if (e.num_ch > 0) {
        QSqlQuery q(db);
        // FOR UPDATE holds the row until the transaction ends, so the state compared below can't
        // change before the update.
        if (!SqlRun::exec(q, QStringLiteral("SELECT coalesce(code_p, 0), coalesce(pas, '') FROM chek WHERE num_ch = ? FOR UPDATE"), {e.num_ch},
                          &out.error)) {
            if (out.error.isEmpty())
                out.error = ChequeDb::postingFailedText();
            return out;
        }
        if (!q.next()) {
            out.result = Result::Changed;
            out.error = QStringLiteral("چک یافت نشد.");
            return out;
        }
        previousPayer = q.value(0).toInt();
        // Another workstation may have deposited or spent the cheque since the form opened.
        if (!e.openedPas.isEmpty() && q.value(1).toString().trimmed() != e.openedPas.trimmed()) {
            out.result = Result::Changed;
            out.error = ChequeDeposit::changedMessage();
            return out;
        }
        const QString held = softLockRefusal(db, e.num_ch, CurrentUserCode);
        if (!held.isEmpty()) {
            out.result = Result::Held;
            out.error = held;
            return out;
        }
    }
    const QString sharh = e.opening ? openingPrefix() + e.sharh : e.sharh;
    // mayEdit reads this letter back from noa_sa: a "z" cheque can only be edited from the opening
    // list.
    const QString origin = e.opening ? QStringLiteral("z") : QStringLiteral("b");
    // These 14 values follow the order of the UPDATE's placeholders; the state and num_ch are
    // added as the 15th and 16th. A new column has to go into both at the same place.
    QVariantList values{e.datch, e.bank_n, e.shobe, e.num_chek, e.mab.toString(), e.num_he, e.saiad, e.keeping, e.date_d,
                        e.code_p, origin, 0, sharh, e.taf2};
    qint64 id = e.num_ch;
    bool written = false;
    if (e.num_ch > 0) {
        // An empty state keeps the stored one, through nullif and coalesce in the statement.
        values << e.pas;
        written = ChequeDb::run(db,
                                QStringLiteral("UPDATE chek SET datch = ?, bank_n = ?, shobe = ?, num_chek = ?, mab = ?::numeric, num_he = ?, "
                                               "saiad_number = coalesce(?, ''), keeping_storage = coalesce(?, ''), date_d = ?, code_p = ?, noa_sa = ?, n_sa = ?, "
                                               "sharh = ?, taf2 = ?, pas = coalesce(nullif(?, ''), pas) WHERE num_ch = ?"),
                                values << e.num_ch, &out.error);
    } else {
        // A new cheque without a given state starts as "m", the only state mayEdit accepts.
        id = insert(db, {.datch = e.datch, .bank_n = e.bank_n, .shobe = e.shobe, .num_chek = e.num_chek, .num_he = e.num_he,
                         .saiad = e.saiad, .keeping = e.keeping, .date_d = e.date_d, .mab = e.mab, .code_p = e.code_p,
                         .noa_sa = origin, .n_sa = 0, .sharh = sharh, .taf2 = e.taf2,
                         .pas = e.pas.isEmpty() ? QStringLiteral("m") : e.pas},
                    &out.error);
        written = id != 0;
    }
    if (!written)
        return out;
    const int num = int(id);
    int event = e.opening ? (e.num_ch > 0 ? 119 : 128) : (e.num_ch > 0 ? 330 : 118);
    if (!TdataAudit::DaysEventOn(db, event, num)) {
        out.error = ChequeDb::postingFailedText();
        return out;
    }
    const QString head = label(num, e.datch, e.num_chek);
    const QString bankText = head + QStringLiteral(" بانک : ") + e.bank_n + QStringLiteral(" ") + e.shobe;
    Postings::Scope lines(db);
    auto row = [&](const QString &noa, int codkol, Money bed, Money bes, const QString &text, int taf) {
        return Postings::KolRow{.noa = noa, .codkol = codkol, .bed = bed, .bes = bes, .sharh = text, .date1 = e.date_d, .cod_n = num,
                                .tafcode = taf, .mah = QStringLiteral("~")};
    };
    Postings::Outcome posted;
    // An opening cheque gets a single debit line. Any other gets two: for an amount of 500, a
    // debit of 500 to the cheque-in-hand account and a credit of 500 to the payer.
    if (e.opening) {
        posted = lines.kol({.va = QStringLiteral("z"), .n_sanad = 0, .cod_n = num},
                           {row(QStringLiteral("b"), kOldChequeInHand, e.mab, Money{}, bankText, 0)});
    } else {
        posted = lines.kol({.va = QStringLiteral("b"), .n_sanad = 0, .cod_n = num, .noa = QStringLiteral("b"), .codkol = kOldChequeInHand},
                           {row(QStringLiteral("b"), kOldChequeInHand, e.mab, Money{}, head + QStringLiteral("''") + e.sharh, 0)});
        // The payer's line is tried only after the first succeeded; otherwise its outcome would
        // overwrite the first error.
        if (posted.ok())
            posted = lines.kol({.va = QStringLiteral("b"), .n_sanad = 0, .cod_n = num, .noa = QStringLiteral("m")},
                               {row(QStringLiteral("m"), e.code_p, Money{}, e.mab, bankText + QStringLiteral("'") + e.sharh + QStringLiteral("'"), e.taf2)});
        // An edit may have changed the payer, and the lines above name only the new one, so the
        // former account is reported to the scope as well.
        if (previousPayer > 0)
            lines.touch(QStringLiteral("m"), previousPayer);
    }
    if (!posted.ok()) {
        out.error = posted.error.isEmpty() ? ChequeDb::postingFailedText() : posted.error;
        return out;
    }
    // The ledger lines are completed first; if that fails, the short circuit skips work.commit()
    // and the cheque row isn't committed either.
    if (!lines.commit(&out.error) || !work.commit()) {
        if (out.error.isEmpty())
            out.error = ChequeDb::postingFailedText();
        return out;
    }
    out.result = Result::Saved;
    out.num_ch = num;
    return out;
}

// Shows a message for the refusals it decides itself. On true the document lock stays held, and
// the caller has to release it when the edit ends.
bool mayEdit(int num_ch, bool openingList, const QString &listedPas)
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    if (num_ch <= 0 || !SqlRun::exec(q, QStringLiteral("SELECT coalesce(numsanad::text, ''), noa_sa, coalesce(n_sa, 0), pas FROM chek WHERE num_ch = ?"),
                                     {num_ch}) ||
        !q.next()) {
        FarsiShowMessage(QStringLiteral("چكي ثبت نشده است"), 1);
        return false;
    }
    const QString voucher = q.value(0).toString();
    const QString origin = q.value(1).toString();
    const QString document = q.value(2).toString();
    const QString pas = q.value(3).toString();
    // True here means the voucher check refused the edit.
    if (TLookupServices::CheckEditSanad(voucher, QStringLiteral("چک")))
        return false;
    if (origin == QStringLiteral("z") && !openingList) {
        FarsiShowMessage(QStringLiteral("اين چك از طريق اسناد اول دوره  ثبت شده است، براي ويرايش آن به قسمت مربوطه مراجعه كنيد"), 2);
        return false;
    }
    // The letters are case sensitive: "f" and "F" are different kinds of invoice. With "f" and
    // n_sa 812 the message names sales invoice 812. Any other origin leaves the text empty and
    // passes.
    const QString byDocument = origin == QStringLiteral("f")   ? QStringLiteral("اين چك از طريق فاكتور فروش شماره ")
                               : origin == QStringLiteral("F") ? QStringLiteral("اين چك از طريق فاكتور فروش موتور سيكلت شماره ")
                               : origin == QStringLiteral("q") ? QStringLiteral("اين چك از طريق سند دريافتي شماره ")
                                                               : QString();
    if (!byDocument.isEmpty()) {
        FarsiShowMessage(byDocument + document + oldChequeDocumentEnding(), 2);
        return false;
    }
    if (pas != QStringLiteral("m")) {
        FarsiShowMessage(QStringLiteral("فقط چكهاي موجود را ميتوانيد اصلاح كنيد"), 1);
        return false;
    }
    // Counts ledger lines from later movements. The lines save itself writes, va "b", or va "z"
    // with noa "b", match none of these conditions, so an unmoved cheque isn't refused because of
    // them.
    const int moved = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM kol WHERE cod_n = ? AND ("
                                                        "va IN ('m', 'M', 'q', 'Q', 'k', 'K', '4', 'c', 'C') OR va = 'x' "
                                                        "OR (va = 'z' AND noa = 'm' AND n_sanad = -8) "
                                                        "OR (va IN ('z', 'Z') AND noa = 'm' AND n_sanad = -1))"),
                                      {num_ch})
                          .toInt();
    if (moved > 0) {
        FarsiShowMessage(QStringLiteral("چک های دارای گردش را نمی توانید اصلاح کنید"), 1);
        return false;
    }
    // Taken only after the other checks, so the refusals above have no lock to release.
    if (!AcquireDocumentLock(num_ch, QStringLiteral("check_daryafti"), QStringLiteral("edit"), CurrentUser.Code))
        return false;
    // The state re-read: the stored state must still be the one the list showed.
    const QVariant now = SqlRun::scalar(db, QStringLiteral("SELECT pas FROM chek WHERE num_ch = ?"), {num_ch});
    // An invalid value means the row is gone. An empty listedPas skips the comparison, for callers
    // that have no listed state to compare.
    if (!now.isValid() || (!listedPas.isEmpty() && now.toString() != listedPas)) {
        FarsiShowMessage(now.isValid() ? ChequeDeposit::changedMessage() : QStringLiteral("چک یافت نشد."), 1);
        // The caller releases the lock only after true, so this refusal has to give it back
        // itself.
        ReleaseDocumentLock(num_ch, QStringLiteral("check_daryafti"));
        return false;
    }
    return true;
}

}
