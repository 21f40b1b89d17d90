/*
 * Hands a fast invoice to the database in two steps: fillReceipts spreads the receipt rows over
 * working tables and marks coupons, and save calls the server function savesellfactor_fast with
 * the invoice's own figures. The two share no state here beyond the connection the caller passes
 * in. Neither opens a transaction, so undoing the statements that ran before a failure is up to
 * the caller. Failures come back as values: a false with an error text from the first, an Outcome
 * from the second.
 */
#include "sales/fast/FastPosting.h"
#include "core/db/NamedCall.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "sales/fast/FastFigures.h"
#include "sales/saving/InvoicePayments.h"

#include <QSqlQuery>
#include <QVariantList>
#include <utility>

namespace FastPosting {

namespace {

// A row may have fewer columns than are read below: a missing cell counts as empty, and as 0 where
// a number is taken from it.
QString fastCell(const QStringList &row, int i) { return i < row.size() ? row[i].trimmed() : QString(); }

}

// Stops at the first statement that fails and returns false, with the rows before it already
// written. The tables are emptied first so that no receipts from an earlier call are left among
// the new ones. PostgreSQL runs the deletes in the WITH part although nothing reads their result.
bool fillReceipts(QSqlDatabase db, const Receipts &r, QString *error)
{
    QSqlQuery q(db);
    // One statement for the three tables (in one text of three, a failure of the second or the
    // third would not be reported).
    if (!SqlRun::exec(q,
                      QStringLiteral("WITH h AS (DELETE FROM tmp_tmphav_d), c AS (DELETE FROM tmp_tmpchek) "
                                     "DELETE FROM tmp_tmpkol_naghdi"),
                      {}, error))
        return false;
    // Only a stored invoice's own coupons: a number just taken may be another invoice's.
    if (r.old && !SqlRun::exec(q, QStringLiteral("UPDATE bondetail SET status = 0 WHERE sanadtype = 'f' AND status = ?"), {r.old}, error))
        return false;
    // Coupons are released before this test and before the loop. One still listed is marked again
    // below, while one the user removed, or all of them when there are no documents, stays free.
    if (!r.documents)
        return true;
    const QString n = QString::number(r.number);
    for (const QStringList &row : r.rows) {
        const QString kind = fastCell(row, 2);
        const QVariant amount = SqlValues::bind(FastFigures::amount(fastCell(row, 5)));
        bool ok = true;
        // Only a row with neither kind nor amount is skipped. A row with an amount but no kind
        // goes on and ends in the last branch, as a cheque.
        if (kind.isEmpty() && fastCell(row, 5).isEmpty())
            continue;
        if (kind == InvoicePayments::transferKind()) {
            ok = SqlRun::exec(q,
                              QStringLiteral("INSERT INTO tmp_tmphav_d (date1, num, cod_p, cod_b, mab, noa, n_sanad, sharh) "
                                             "VALUES (?, ?, ?, ?, ?::numeric, 'f', ?, ?)"),
                              {fastCell(row, 0), fastCell(row, 1), r.buyer, fastCell(row, 8).toInt(), amount, r.number,
                               QStringLiteral("فاکتور شماره سند (") + n + QLatin1Char(')')},
                              error);
        } else if (kind == InvoicePayments::couponKind()) {
            // Nothing is inserted for a coupon. Its status takes the invoice number, which is what
            // the release above looks for when the invoice is saved again.
            ok = SqlRun::exec(q, QStringLiteral("UPDATE bondetail SET status = ?, sanadtype = 'f' WHERE id = ?"),
                              {r.number, fastCell(row, 6).toInt()}, error);
        } else if (kind == InvoicePayments::cashOutKind()) {
            // Both ledger rows go in with one statement, so there is never one without the other.
            // A payment of 500 puts bed 500 on the buyer and bes 500 on codkol 1 with the tafcode
            // from column 9, which keeps the pair balanced.
            const QString head = fastCell(row, 3) + QStringLiteral("( پرداخت نقدي طبق شماره فاکتور ") + n;
            ok = SqlRun::exec(q,
                              QStringLiteral("INSERT INTO tmp_tmpkol_naghdi (codkol, noa, va, n_sanad, cod_n, date1, sharh, bed, bes, tafcode) "
                                             "VALUES (?, 'm', 'پ', ?, 0, ?, ?, ?::numeric, 0, NULL), "
                                             "(1, 's', 'پ', ?, 0, ?, ?, 0, ?::numeric, ?)"),
                              {r.buyer, r.number, fastCell(row, 0), head + QLatin1Char(' ') + r.date + QLatin1Char(')'), amount,
                               r.number, fastCell(row, 0), head + QStringLiteral(" به ") + r.buyerName + QLatin1Char(' ') + r.date + QLatin1Char(')'),
                               amount, fastCell(row, 9).toInt()},
                              error);
        } else {
            // A cheque stored before keeps the state it moved on to; a new one is in hand ("m").
            const QString stored = fastCell(row, 6);
            // Column 6 holds the cheque's stored number. When it is empty or says "not recorded",
            // num_ch is sent as NULL and the cheque counts as new.
            const bool isStored = !stored.isEmpty() && stored != QStringLiteral("ثبت نشده");
            // The isStored flag is bound into the subquery, so a new cheque finds no row and
            // COALESCE gives "m". A stored cheque whose pas is "x" keeps "x"; one whose row is not
            // found gets "m" too.
            ok = SqlRun::exec(q,
                              QStringLiteral("INSERT INTO tmp_tmpchek (num_ch, datch, bank_n, shobe, num_chek, mab, num_he, date_d, "
                                             "code_p, noa_sa, n_sa, sharh, pas) "
                                             "SELECT ?, ?, ?, ?, ?, ?::numeric, ?, ?, ?, 'f', ?, ?, "
                                             "COALESCE((SELECT NULLIF(c.pas, 'm') FROM chek c WHERE ? AND c.num_ch = ?), 'm')"),
                              {isStored ? QVariant(stored.toInt()) : QVariant(QMetaType(QMetaType::Int)), fastCell(row, 0), fastCell(row, 3),
                               fastCell(row, 4), fastCell(row, 1), amount, fastCell(row, 2), r.date, r.buyer, r.number,
                               QStringLiteral("فاكتور فروش (") + n + QLatin1Char(')'), isStored, isStored ? stored.toInt() : 0},
                              error);
        }
        if (!ok)
            return false;
    }
    return true;
}

Outcome save(QSqlDatabase db, const SaveCall &c)
{
    // Flags are sent as 1 or 0 instead of booleans. Among the arguments p_status and p_miyangin
    // are fixed, and the time is cut to eight characters, so "14:25:30.123" is sent as "14:25:30".
    const auto bit = [](bool on) { return QVariant(on ? 1 : 0); };
    // Named arguments: the long list's order never matters here.
    const NamedCall::Args args = {
        {"p_status", 1},
        {"oldnumfact", c.oldNumFact},
        {"p_numfact", c.numFact},
        {"p_codename", c.codeName},
        {"p_khtaf2", c.khTaf2},
        {"codenamelbl", c.codeNameLbl},
        {"p_vizitor", c.vizitor},
        {"hasvizitor", bit(c.hasVizitor)},
        {"vizitormab", SqlValues::bind(c.vizitorMab)},
        {"p_tava", c.tava},
        {"p_date1", c.date1},
        {"p_sharh", c.sharh},
        {"p_mabkol", SqlValues::bind(c.mabkol)},
        {"p_takh", SqlValues::bind(c.takh)},
        {"p_par", SqlValues::bind(c.par)},
        {"p_miyangin", 0},
        {"p_usercode", c.userCode},
        {"usertitle", c.userTitle},
        {"kerayehaml", SqlValues::bind(c.kerayeHaml)},
        {"deportpercode", c.deportPerCode},
        {"nameranandeh", c.nameRanandeh},
        {"chhazenekeraye", bit(c.chHazeneKeraye)},
        {"ispeyk", c.isPeyk ? 1 : 0},
        {"dar_n", SqlValues::bind(c.darN)},
        {"p_tafcode", c.tafCode},
        {"taf2coffer", bit(c.taf2Coffer)},
        {"taf2cofferejbar", bit(c.taf2CofferEjbar)},
        {"p_timesabt", c.timeSabt.left(8)},
        {"serinumber", c.seriNumber},
        {"p_paziresh_hotel", c.pazireshHotel}};
    QSqlQuery q(db);
    Outcome out;
    // A failed call, or one that returns no row, leaves ran false; a failed call's error text goes
    // to serverError.
    if (!NamedCall::run(q, QStringLiteral("SELECT error, indexfocus, oldnumfactt FROM savesellfactor_fast"), args, &out.serverError)
        || !q.next())
        return out;
    // This says only that the function answered. Its row carries an error text of its own, so a
    // caller has to look at error as well before taking the invoice as saved.
    out.ran = true;
    out.error = q.value(0).toString();
    out.indexFocus = q.value(1).toInt();
    out.oldNumFactt = q.value(2).toString();
    return out;
}

}
