/*
 * Takes a payment voucher apart through two entries that share removeRows, which clears ledger
 * lines, old-model cheques, transfers, fees and instalment links in one fixed sequence.
 * deleteVoucher hands voucherdelete a set of callbacks for the questions, the locking, the row
 * removal and the balances; Delete_Pardakhat opens its own Transaction and asks nothing. Within
 * removeRows many statements find their rows through ledger lines that a later statement deletes,
 * so their order matters. Newer cheques are handled apart, by DocumentCheques, after the ledger
 * rows are gone.
 */
#include "treasury/paid/vouchers/ParDelete.h"

#include "core/db/AccountServices.h"
#include "core/db/LookupServices.h"
#include "core/db/Globals.h"
#include "core/db/PartyPostings.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/values/SettingHooks.h"
#include "core/db/Transaction.h"
#include "treasury/paid/DocumentCheques.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <optional>

namespace pardelete {

namespace pardelete_detail {

namespace pp = PartyPostings;

constexpr int kChequeBooksOn = 480;
// The SoftwareType under which bimekarmozd is consulted here: deleteVoucher may refuse because of
// it, and removeRows clears it.
constexpr int kInsuranceAgency = 52;

QString n(qint64 v) { return QString::number(v); }

// A letter test on kol.va / kol.noa from the catalogue.
QString va(const char *letter) { return pp::exactly(QStringLiteral("va"), letter); }
QString noa(const char *letter) { return pp::exactly(QStringLiteral("noa"), letter); }

// A bound list of codes as one array parameter: "{1,-1,2}".
QString codeArray(const QList<int> &codes)
{
    QStringList parts;
    for (int c : codes)
        parts << n(c);
    // An empty list gives "{}", and = ANY of an empty array matches no row, so callers need no
    // separate test for a voucher without such cheques.
    return u'{' + parts.join(u',') + u'}';
}

// Holds the connection and the text of the last failed statement. removeRows can then return a
// bare false at any step, and its caller copies error out.
struct Work {
    QSqlDatabase db;
    QString error{};

    bool run(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(db);
        if (SqlRun::exec(q, sql, values))
            return true;
        error = q.lastError().text();
        return false;
    }
    // Appends to out without clearing it, so callers pass a fresh list. No rows is a success that
    // leaves the list as it was.
    bool ints(const QString &sql, const QVariantList &values, QList<int> &out)
    {
        QSqlQuery q(db);
        if (!SqlRun::exec(q, sql, values)) {
            error = q.lastError().text();
            return false;
        }
        while (q.next())
            out << q.value(0).toInt();
        return true;
    }
};

// Steps 2 to 16 and 19: the voucher's rows in the ledger and the treasury tables.
bool removeRows(Work &w, int C, int P)
{
    // Carries its own placeholder, so every statement built with it must bind P at the position
    // where the fragment lands, and twice where it is used twice.
    const QString personLine = noa(pp::noa::Person) + QStringLiteral(" AND codkol = ?");
    if (!w.run(QStringLiteral("UPDATE gestp SET id_par = NULL, va = '1' WHERE id_par = ?"), {C}))
        return false;
    // The old-model cheques' codes, taken before anything goes.
    QList<int> K;
    if (!w.ints(QStringLiteral("SELECT DISTINCT cod_n FROM kol WHERE n_sanad = ? AND %1 AND %2").arg(personLine, va(pp::va::PaidChequeCashedV)),
                {C, P}, K))
        return false;
    // Ledger lines may hold a cheque's code with either sign, so both are searched: K = 7, 9 gives
    // both = 7, 9, -7, -9, while positive stays 7, 9.
    QList<int> both = K;
    for (int k : K)
        both << -k;
    const QString all = codeArray(both), positive = codeArray(K);
    QSqlQuery first(w.db);
    if (!SqlRun::exec(first,
                      QStringLiteral("SELECT n_sanad FROM kol WHERE cod_n = ANY(?::int[]) AND %1 AND %2 ORDER BY num_kol LIMIT 1")
                          .arg(personLine, va(pp::va::PaidChequeCashedV)),
                      {all, P})) {
        w.error = first.lastError().text();
        return false;
    }
    const bool ownFirst = first.next() && first.value(0).toInt() == C;
    if (ownFirst) {
        // Also takes the Repair lines, both for the collected codes and for codes this voucher's
        // own Repair lines name. The subquery repeats the person test, hence P first and last in
        // the bound values. The other branch leaves Repair lines alone. Neither branch limits the
        // delete to this voucher's number.
        if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND (cod_n = ANY(?::int[]) OR cod_n IN "
                                  "(SELECT cod_n FROM kol WHERE n_sanad = ? AND %1 AND %3))")
                       .arg(personLine, pp::lettersIn(QStringLiteral("va"), {pp::va::PaidChequeCashedV, pp::va::Repair}), va(pp::va::Repair)),
                   {P, all, C, P}))
            return false;
    } else if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND cod_n = ANY(?::int[])").arg(personLine, va(pp::va::PaidChequeCashedV)),
                      {P, all}))
        return false;
    // Lines under number 0 belong to no voucher, so they are found by cheque code alone: the
    // person's side by the positive code, the bank's side by either sign.
    if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND n_sanad = 0 AND ((%2 AND cod_n = ANY(?::int[])) OR (%3 AND cod_n = ANY(?::int[])))")
                   .arg(va(pp::va::PaidCheque), noa(pp::noa::Person), noa(pp::noa::Bank)),
               {positive, all}))
        return false;

    // Received old-model cheques spent here go back in hand while this voucher moved them last.
    QList<int> spent;
    // Read before the voucher's own lines are deleted further down, since those lines are the only
    // record used here of which cheques it spent.
    if (!w.ints(QStringLiteral("SELECT cod_n FROM kol WHERE %1 AND %2 AND n_sanad = ? ORDER BY num_kol")
                    .arg(noa(pp::noa::Cheque), va(pp::va::PaymentChequeSpent)),
                {C}, spent))
        return false;
    for (int cheque : spent) {
        QSqlQuery last(w.db);
        // Two scalar subqueries give one row even when the cheque is missing; its nulls then read
        // as empty text and 0, and the cheque is left alone. FOR UPDATE keeps the cheque row
        // locked until the transaction ends, so its state cannot change between this test and the
        // update.
        if (!SqlRun::exec(last,
                          QStringLiteral("SELECT (SELECT pas FROM chek WHERE num_ch = ? FOR UPDATE), "
                                         "(SELECT n_sanad FROM kol WHERE %1 AND cod_n = ? ORDER BY num_kol DESC LIMIT 1)")
                              .arg(noa(pp::noa::Cheque)),
                          {cheque, cheque})
            || !last.next()) {
            w.error = last.lastError().text();
            return false;
        }
        // Example: voucher 12 spent cheque 31. If the cheque's newest line is still under 12 and
        // pas is k, it becomes m and karg is cleared; if a later line stands under voucher 20, the
        // cheque stays as it is. A cheque listed twice is harmless, as pas is no longer k the
        // second time.
        if (last.value(0).toString().trimmed() == QLatin1String("k") && last.value(1).toInt() == C
            && !w.run(QStringLiteral("UPDATE chek SET pas = 'm', karg = NULL WHERE num_ch = ?"), {cheque}))
            return false;
        // A line whose bag names a ledger line goes only if that line is one of this voucher's
        // spent-cheque lines; a null bag is accepted on the cheque code and person alone.
        if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND n_sanad = -1 AND bes > 0 AND cod_n = ? AND (bag IS NULL OR bag IN "
                                  "(SELECT num_kol FROM kol WHERE %3 AND %4 AND n_sanad = ?))")
                       .arg(va(pp::va::ReceivedChequeReturned), personLine, noa(pp::noa::Person), va(pp::va::PaymentChequeSpent)),
                   {P, cheque, C}))
            return false;
    }
    // The same kind of line stored under number 0, matched by cheque code without looking at bag.
    // It too needs the voucher's spent-cheque lines, so it must come before the next delete.
    if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND n_sanad = 0 AND bes > 0 AND cod_n IN "
                              "(SELECT cod_n FROM kol WHERE %3 AND %4 AND n_sanad = ?)")
                   .arg(va(pp::va::ReceivedChequeReturned), personLine, noa(pp::noa::Person), va(pp::va::PaymentChequeSpent)),
               {P, C}))
        return false;
    // Only now may the voucher's own lines go, as the steps above searched through them. Transfer
    // lines carry the voucher's code in cod_n instead of n_sanad, so they need a statement of
    // their own.
    if (!w.run(QStringLiteral("DELETE FROM kol WHERE n_sanad = ? AND ")
                   + pp::lettersIn(QStringLiteral("va"), {"1", pp::va::PaidChequeCashedV, pp::va::PaymentChequeSpent, pp::va::PaymentVoucher}),
               {C})
        || !w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND cod_n = ?").arg(va(pp::va::PaymentBankTransfer)), {C}))
        return false;

    // Old-model issued cheques: blank leaves again with cheque books, else gone.
    if (SettingHooks::text(kChequeBooksOn).trimmed() > QLatin1String("0")) {
        // The setting is compared as text: "1" takes this branch, while "0" or an unset, empty
        // value goes to the delete.
        if (!w.run(QStringLiteral("UPDATE chek_p SET sharh = NULL, codname = NULL, nsanad = NULL, date2 = NULL, mab = NULL, date1 = NULL, "
                                  "pas = 'a', noa = 'a' WHERE noa = 'v' AND nsanad = ?"),
                   {C}))
            return false;
    } else if (!w.run(QStringLiteral("DELETE FROM chek_p WHERE noa = 'v' AND nsanad = ?"), {C}))
        return false;

    // Fees of its transfers, then its own bank fee, then the transfers.
    const QString transfers = QStringLiteral("(SELECT code FROM hav_p WHERE noa = 'u' AND n_sanad = ?)");
    // Works from the far end back: fee ledger lines are found through karmoz, and karmoz through
    // hav_p, so deleting in any other order would leave lines that can no longer be traced. The
    // transfers fragment holds a placeholder and appears twice, so C is bound twice.
    if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND cod_n IN %2 AND n_sanad IN (SELECT code FROM karmoz WHERE va = 'h' AND n_sanad IN %2)")
                   .arg(va(pp::va::BankFee), transfers),
               {C, C})
        || !w.run(QStringLiteral("DELETE FROM karmoz WHERE va = 'h' AND n_sanad IN %1").arg(transfers), {C}))
        return false;
    // The fee's code is read before its karmoz row is deleted, because the matching ledger lines
    // carry that code in n_sanad and the voucher's code in both cod_n and bag.
    QList<int> ownFee;
    if (!w.ints(QStringLiteral("SELECT code FROM karmoz WHERE va = 'p' AND n_sanad = ? ORDER BY code LIMIT 1"), {C}, ownFee))
        return false;
    if (!ownFee.isEmpty()
        && !(w.run(QStringLiteral("DELETE FROM karmoz WHERE va = 'p' AND n_sanad = ?"), {C})
             && w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND cod_n = ? AND bag = ? AND n_sanad = ?").arg(va(pp::va::BankFee)), {C, C, ownFee.first()})))
        return false;
    if (!w.run(QStringLiteral("DELETE FROM hav_p WHERE noa = 'u' AND n_sanad = ?"), {C}))
        return false;
    // For other software types the first test is already true and the table is not touched.
    return session().SoftwareType != kInsuranceAgency || w.run(QStringLiteral("DELETE FROM bimekarmozd WHERE idsanad = ?"), {C});
}

}

using namespace pardelete_detail;

Outcome deleteVoucher(const Row &row, const Dialogs &d, QSqlDatabase db)
{
    const int C = row.code;
    const ChequeDocument doc{.number = C};
    // seen is what the user was asked about, now is what underLock reads later. removeRows deletes
    // the cheques in now, so underLock has to run before it.
    DocumentReceipts seen, now;
    Work w{db};
    voucherdelete::Family f{.table = QStringLiteral("par"), .notFound = QStringLiteral("سند پرداخت ") + n(C) + QStringLiteral(" پيدا نشد"),
                            .voucherKind = QStringLiteral("سند حسابداري"), .failed = QStringLiteral("حذف سند پرداخت انجام نشد"),
                            .auditEvent = 10, .auditText = QStringLiteral("حذف سند پرداخت ") + n(C)};
    // Returning nullopt lets the deletion go on; an Outcome ends it. Flat refusals and
    // source-specific questions come before the general confirmation, so the user is not asked to
    // confirm something that would then be refused.
    f.asked = [&]() -> std::optional<Outcome> {
        const QString number = n(row.n_sanad);
        const QString kind = row.va.trimmed();
        if (session().SoftwareType == kInsuranceAgency) {
            // Only a row with iddaramad above 0 blocks the deletion. Rows with 0 or null there
            // pass, and removeRows deletes them with the voucher.
            const QVariant fee = SqlRun::scalar(db, QStringLiteral("SELECT id FROM bimekarmozd WHERE iddaramad > 0 AND idsanad = ? ORDER BY id LIMIT 1"), {C});
            if (fee.isValid()) {
                d.tell(QStringLiteral(" اين سند در کارمزد بيمه شماره") + fee.toString()
                           + QStringLiteral(" ثبت شده است ،براي حذف آن به کارمزد بيمه موردنظر مراجعه شود"),
                       0);
                return Outcome::Refused;
            }
        }
        // The source letter decides: this one needs permission 1292 and then a yes, b and $ need a
        // yes, v is refused outright, and other letters go straight on.
        if (kind == QStringLiteral("ق")) {
            if (!Permissions::allowed(1292)) {
                d.tell(QStringLiteral(" اين سند در قولنامه شماره ") + number + QStringLiteral(" ثبت شده است ،براي حذف آن به قولنامه موردنظر مراجعه شود "), 1);
                return Outcome::Refused;
            }
            if (!d.ask(QStringLiteral("این سند در قونامه شماره ") + number + QStringLiteral(" ثبت شده است آیا مطمئن به حذف آن می باشید؟ ")))
                return Outcome::Refused;
        }
        if (kind == QLatin1String("b") && !d.ask(QStringLiteral("اين سند در بيمه ثبت شده است آيا مطمئن به حذف ان مي باشيد؟")))
            return Outcome::Refused;
        if (kind == QLatin1String("v")) {
            d.tell(QStringLiteral("اين سند در وام ثبت شده است. امکان حذف وجود ندارد"), 0);
            return Outcome::Refused;
        }
        if (kind == QLatin1String("$")
            && !d.ask(QStringLiteral("سند پرداخت مربوط به خرید خودرو شماره ") + number + QStringLiteral(" است و دارای سند میباشد تمایل به ادامه دارید")))
            return Outcome::Refused;
        // A true result ends the deletion here without a further message from this code.
        if (TLookupServices::CheckDeleteSanad(row.numSanad > 0 ? n(row.numSanad) : QString(), QStringLiteral("سند حسابداري")))
            return Outcome::Refused;
        seen = DocumentCheques::receiptsOf(doc, db);
        if (const QString refusal = DocumentCheques::removalRefusal(seen); !refusal.isEmpty()) {
            d.tell(refusal, 3);
            return Outcome::Refused;
        }
        if (!d.ask(QStringLiteral("از حذف كردن سند انتخاب شده مطمئن هستيد ؟")))
            return Outcome::Refused;
        return std::nullopt;
    };
    // The voucher's cheques are locked and tested again, as the user saw them and as they are now.
    f.underLock = [&](int, QString &error, voucherdelete::Refusal &r) {
        // Cheques may have been added or changed while the questions were open, so the receipts
        // are read again and both sets are locked, covering a cheque that is in only one of them.
        now = DocumentCheques::receiptsOf(doc, db);
        if (!DocumentCheques::lockReceiptCheques({&seen, &now}, db, &error))
            return false;
        r.message = DocumentCheques::removalRefusal(seen);
        if (r.message.isEmpty())
            r.message = DocumentCheques::removalRefusal(now);
        r.kind = 3;
        // A refusal is not a failure: it travels in r.message with a true result, while false
        // means the locking itself failed and error holds the text.
        return true;
    };
    f.removeRows = [&](int P, QString &error) {
        if (!removeRows(w, C, P)) {
            error = w.error;
            return false;
        }
        // Uses the list read in underLock, not a new query, so exactly the cheques locked and
        // tested there are removed.
        return DocumentCheques::removeReceiptCheques(now, &error);
    };
    // Stops at the first call that returns false, and the whole step then counts as failed.
    f.balances = [&](int P) { return TAccountServices::hesab_kol(P) && TAccountServices::hesab_kol_bank() && TAccountServices::hesab_sandog(); };
    return voucherdelete::deleteVoucher(C, f, d, db);
}

// error must point to a string, as it is written without a null test. Unlike deleteVoucher, this
// path does not ask removalRefusal about the cheques.
bool Delete_Pardakhat(int codePardakht, QSqlDatabase db, QString *error)
{
    const int C = codePardakht;
    if (C <= 0) {
        *error = QStringLiteral("کد پرداخت یافت نشد.");
        return false;
    }
    Transaction work(db);
    QSqlQuery header(db);
    // Locks the par row so that two deletions of the same voucher cannot overlap. A null cod_name
    // becomes 0 and is passed on as person 0.
    if (!work.began()
        || !SqlRun::exec(header, QStringLiteral("SELECT coalesce(cod_name, 0) FROM par WHERE code = ? FOR UPDATE"), {C}, error))
        return false;
    if (!header.next()) {
        *error = QStringLiteral(" پرداخت یافت نشد.");
        return false;
    }
    Work w{db};
    DocumentReceipts receipts = DocumentCheques::receiptsOf({.number = C}, db);
    // Locks the cheques before any row is removed, so a failure here returns with nothing yet
    // deleted.
    if (!DocumentCheques::lockReceiptCheques({&receipts}, db, error))
        return false;
    if (!removeRows(w, C, header.value(0).toInt())) {
        *error = w.error;
        return false;
    }
    // The par row goes last and the commit follows only if every step succeeded; each earlier
    // return leaves the work uncommitted.
    return DocumentCheques::removeReceiptCheques(receipts, error)
           && SqlRun::exec(db, QStringLiteral("DELETE FROM par WHERE code = ?"), {C}, error) && work.commit();
}

}
