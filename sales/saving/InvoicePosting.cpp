/*
 * Drives one stored procedure, savesellfactor_sp, for four operations told apart by p_status: 1
 * saves, 2 deletes, 3 reads back and 4 restores. Each wrapper lists its arguments by name and
 * callProcedure turns the single result row into an Outcome, which separates a statement that
 * failed from a refusal by the procedure. The remaining functions prepare or follow such a call:
 * stock cards are locked before a save, ledger owners are gathered into the posting scope, and
 * freed numbers are released once a delete has committed.
 */
#include "sales/saving/InvoicePosting.h"
#include "core/Fmain.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "production/RunStorage.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <utility>

namespace InvoicePosting {

namespace {

// Named arguments: the order of the long parameter list never matters here.
Outcome callProcedure(QSqlDatabase &db, const QList<std::pair<const char *, QVariant>> &args)
{
    // Gives text such as "noe => ?, p_status => ?". Argument names go into the SQL itself, so they
    // must stay literals from this code; the values are bound.
    QStringList named;
    for (const auto &a : args)
        named << QStringLiteral("%1 => ?").arg(QLatin1String(a.first));
    // Placeholders are positional, so the values must be collected in the same order as the names
    // above.
    QVariantList values;
    for (const auto &a : args)
        values << a.second;
    QSqlQuery q(db);
    Outcome out;
    // A call that returns no row counts as failed too. Callers must test ran before error, because
    // an empty error then does not mean success.
    if (!SqlRun::exec(q, QStringLiteral("SELECT error, indexfocus, oldnumfactt FROM savesellfactor_sp(%1)")
                             .arg(named.join(QStringLiteral(", "))), values)
        || !q.next()) {
        out.serverError = q.lastError().text();
        return out;
    }
    out.ran = true;
    // Read by position, in the order of the SELECT. A null error becomes an empty string, which
    // callers take as no refusal; savePosting maps indexFocus 1 to 11 to a control.
    out.error = q.value(0).toString();
    out.indexFocus = q.value(1).toInt();
    out.oldNumFactt = q.value(2).toString();
    return out;
}

// Binds an integer 1 or 0 instead of a boolean; p_coding and p_tax_updated skip this and are bound
// as booleans.
QVariant bit(bool on) { return on ? 1 : 0; }

}

// The number returned may differ from oldNumFact: an invoice opened as 120 and saved as 125
// returns 125, and the caller then moves the dependent rows from 120 to 125.
Outcome save(QSqlDatabase db, const SaveCall &c)
{
    return callProcedure(
        db, {{"noe", c.noe},
             {"p_status", 1},
             {"oldnumfact", c.oldNumFact},
             {"p_numfact", c.numFact},
             {"p_numfact2", c.numFact2},
             {"p_codename", c.codeName},
             {"p_khtaf2", c.khTaf2},
             {"codenamelbl", c.codeNameLbl},
             {"p_vizitor", c.vizitor},
             {"p_vtaf2", c.vTaf2},
             {"hasvizitor", bit(c.hasVizitor)},
             {"hasproject", bit(c.hasProject)},
             {"project", c.project},
             {"p_tava", c.tava},
             {"p_date1", c.date1},
             {"p_timesabt", c.timeSabt},
             {"p_sharh", c.sharh},
             {"p_mabkol", SqlValues::bind(c.mabkol)},
             {"p_takh", SqlValues::bind(c.takh)},
             {"p_par", SqlValues::bind(c.par)},
             {"p_miyangin", c.miyangin},
             {"p_usercode", c.userCode},
             {"p_paziresh", c.paziresh},
             {"kerayehaml", SqlValues::bind(c.kerayeHaml)},
             {"deportpercode", c.deportPerCode},
             {"dtaf2", c.dTaf2},
             {"p_codearz", c.codeArz},
             {"vizitormab", SqlValues::bind(c.vizitorMab)},
             {"dar_n", SqlValues::bind(c.darN)},
             {"p_tafcode", c.tafCode},
             {"chhazenekeraye", bit(c.chHazeneKeraye)},
             {"garantico", c.garantiCo},
             {"gtaf2", c.gTaf2},
             {"p_contractcode", c.contractCode},
             {"taf2person", bit(c.taf2Person)},
             {"taf2personejbar", bit(c.taf2PersonEjbar)},
             {"taf2coffer", bit(c.taf2Coffer)},
             {"taf2cofferejbar", bit(c.taf2CofferEjbar)},
             {"p_kalaexit", c.kalaExit},
             {"serinumber", c.seriNumber},
             {"usertitle", c.userTitle},
             {"idmoein", c.idMoein},
             {"p_paziresh_hotel", c.pazireshHotel},
             {"exit_from_havale", bit(c.exitFromHavale)},
             {"p_coding", c.coding},
             {"p_coding_moein", c.codingMoein},
             {"p_coding_taf1", c.codingTaf1},
             {"p_coding_taf2", c.codingTaf2},
             {"p_tax_updated", c.taxUpdated},
             {"p_water_meter", c.waterMeter},
             {"p_updateddate", c.updatedDate},
             {"p_updatedtime", c.updatedTime}});
}

// Parameters not named here fall back to the defaults declared in the procedure, as PostgreSQL's
// named notation allows.
Outcome readBack(QSqlDatabase db, int noe, qint64 number)
{
    return callProcedure(db, {{"noe", noe}, {"p_status", 3}, {"p_numfact", QString::number(number)}});
}

// p_sharh carries the reason for deletion here, not the invoice's description as in a save. Owners
// must be touched before this call, while the ledger rows that name them still exist.
Outcome remove(QSqlDatabase db, int noe, qint64 number, const QString &buyerText, const QString &userTitle,
               const QString &reason, const QString &date)
{
    return callProcedure(db, {{"noe", noe},
                              {"p_status", 2},
                              {"p_numfact", QString::number(number)},
                              {"codenamelbl", buyerText},
                              {"usertitle", userTitle},
                              {"p_sharh", reason},
                              {"p_date1", date}});
}

// p_numfact holds the id of the deleted record here, not an invoice number.
Outcome restore(QSqlDatabase db, int noe, int deletedId)
{
    return callProcedure(db, {{"noe", noe}, {"p_status", 4}, {"p_numfact", QString::number(deletedId)}});
}

// An edit calls this before posting with the old number and again afterwards with the new one. If
// the buyer changes from 12 to 15, the first call catches 12 and the second 15, so both balances
// are refreshed.
void touchOwners(QSqlDatabase &db, Postings::Scope &scope, int number, bool allRowsNew)
{
    QSqlQuery q(db);
    // The cash box's step runs once, before the owners are read (892): one row at least.
    if (!SqlRun::exec(q, QStringLiteral("SELECT settled, owner_kind, owner_code FROM sales_invoice_owners(?, ?)"), {allRowsNew, number}))
        return;
    bool settled = false;
    while (q.next()) {
        settled = q.value(0).toBool();
        // A row without an owner can still carry the settled flag, so only the touch is skipped,
        // not the row.
        if (!q.value(1).isNull())
            scope.touch(q.value(1).toString().trimmed(), q.value(2).toInt());
    }
    if (settled)
        scope.settled(QStringLiteral("s"));
}

// Must wait for the commit: a rollback would bring the deleted rows back under these numbers.
void releaseFreedNumbers()
{
    static const struct {
        const char *table, *column;
    } ids[] = {{"kol", "num_kol"}, {"tole", "code"},      {"hav_d", "code"},   {"chek", "num_ch"}, {"hazineproject", "num_sanad"},
               {"kardex_an", "num"}, {"oldobject", "id"}, {"facto", "num"},    {"dara", "code"}};
    for (const auto &i : ids)
        TFmain::set_ide(QString::fromLatin1(i.table), QString::fromLatin1(i.column));
}

// Goods from both the stored and the new lines are needed, since an edit replacing goods 7 with 9
// changes both cards. UNION lists a card once even when it appears in several branches.
bool lockCards(QSqlDatabase db, qint64 storedNumber, QString *error)
{
    return RunStorage::lockForSale(db,
                                   QStringLiteral("SELECT o.codekala FROM facto o WHERE o.numfact = ? "
                                                  "UNION SELECT t.codkalam FROM tabdilkala t JOIN facto o ON t.va = o.num WHERE o.numfact = ? "
                                                  "UNION SELECT d.kalacode FROM tmp_factordtl d WHERE d.iskala = 1 "
                                                  "UNION SELECT d.kalacodem FROM tmp_factordtl d WHERE d.iskala = 1"),
                                   {storedNumber, storedNumber},
                                   QStringLiteral("SELECT d.tolidsanad FROM tmp_factordtl d WHERE d.iskala = 1 AND d.tolidsanad > 0"),
                                   int(storedNumber), error);
}

}
