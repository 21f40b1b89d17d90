/*
 * Recomputes balances from the ledger kol into the tables of the accounts, and reads single
 * remainders. Persons are left to database functions; incomes, expenses, the single cash box and
 * banks first lock the rows to be rewritten and then sum in a second statement, an order that must
 * stay. Which ledger rows count is decided by the account kind in noa, through kindIs and
 * bankRows, shared by the writing and the reading functions. Remainders are debits minus credits,
 * except that incomes are credits minus debits and expenses count debits alone.
 */
#include "core/db/Balances.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"

namespace Balances {

namespace balances_detail {
// "k.noa = 'e'" and the like: an account kind by its code.
QString kindIs(const char *noa, const QString &alias = QStringLiteral("k.")) { return PartyPostings::exactly(alias + QStringLiteral("noa"), noa); }
// The rows of a bank's balance in kol k; the bank is the statement's own.
QString bankRows() { return kindIs(PartyPostings::noa::Bank) + QStringLiteral(" AND fn_bank_row_counts(k.va, k.n_sanad, k.cod_n)"); }
}
using balances_detail::bankRows;
using balances_detail::kindIs;

// These three texts are data, not only display: gold writes them to name_mo and
// personOpeningRemainder compares the stored mah_n with the creditor text. A changed spelling
// would no longer match rows already stored.
QString debtorText() { return QStringLiteral("بدهكار"); }
QString creditorText() { return QStringLiteral("بستانكار"); }
QString settledText() { return QStringLiteral("بي حساب"); }

bool person(QSqlDatabase &db, int personCode, QString *error)
{
    return SqlRun::exec(db, QStringLiteral("SELECT spname_mo_update_one_person(?)"), {personCode}, error);
}

bool refreshWhenStale(QSqlDatabase &db, int personCode, Money shown, QString *error)
{
    const QVariant v = SqlRun::scalar(
        db, QStringLiteral("SELECT abs(COALESCE(sum(bed), 0) - COALESCE(sum(bes), 0)) FROM kol WHERE noa = 'm' AND codkol = ?"), {personCode});
    // The sum is absolute, so shown must be too: debits 300 and credits 500 give 200, and a shown
    // -200 would start the recomputation of everyone. False here means that the balance was still
    // right; only the error text tells it from a failure.
    if (SqlValues::moneyOrZero(v) == shown)
        return false;
    return SqlRun::exec(db, QStringLiteral("SELECT spname_mo_update()"), {}, error);
}

bool people(QSqlDatabase &db, const QList<int> &personCodes, QString *error)
{
    // No persons is a success without a statement, so callers can pass the list of a save that
    // touched nobody.
    if (personCodes.isEmpty())
        return true;
    QStringList codes;
    for (int c : personCodes)
        codes << QString::number(c);
    // All codes travel as one bound array text, 3 and 7 as "{3,7}", so the statement stays the
    // same for any number of persons.
    return SqlRun::exec(db, QStringLiteral("SELECT spname_mo_update_one_person(p) FROM unnest(?::int[]) AS p"),
                        {QStringLiteral("{%1}").arg(codes.join(QLatin1Char(',')))}, error);
}

// The rows a balance rewrites, locked in code order before its sum is read: in a statement of
// its own the sum then sees every row of a saver that held them and committed.
static bool lockRows(QSqlDatabase &db, const QString &table, const QString &where, const QVariantList &values, QString *error)
{
    // Taking the locks in code order lets two savers of the same rows wait for each other in turn
    // instead of deadlocking. The locks last until the transaction ends, which carries them over
    // the sum that follows in it. Table and condition are put in as text and must come from the
    // code; only the values are bound.
    return SqlRun::exec(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 ORDER BY code FOR UPDATE").arg(table, where), values, error);
}

bool incomes(QSqlDatabase &db, const QList<int> &incomeCodes, QString *error)
{
    if (incomeCodes.isEmpty())
        return true;
    QStringList codes;
    for (int c : incomeCodes)
        codes << QString::number(c);
    const QString list = QStringLiteral("{%1}").arg(codes.join(QLatin1Char(',')));
    // Row 0 collects the "e" rows of all codes, but only when 0 is in the list. With credits 100
    // and debits 30 on code 5 and credits 50 on code 6, the list 0, 5 writes 70 to row 5 and 120
    // to row 0. A code given twice is still updated once.
    return lockRows(db, QStringLiteral("l_dar"), QStringLiteral("code = ANY (?::int[])"), {list}, error)
        && SqlRun::exec(db,
                        QStringLiteral("UPDATE l_dar d SET mab = (SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) "
                                       "FROM kol k WHERE %1 AND (d.code = 0 OR k.codkol = d.code)) WHERE d.code = ANY (?::int[])")
                            .arg(kindIs(PartyPostings::noa::Income)),
                        {list}, error);
}

bool income(QSqlDatabase &db, int incomeCode, QString *error)
{
    // The code is bound three times because the placeholders are positional: the first two choose
    // between all rows (0) and its own, the last picks the row to write.
    return lockRows(db, QStringLiteral("l_dar"), QStringLiteral("code = ?"), {incomeCode}, error)
        && SqlRun::exec(db,
                        QStringLiteral("UPDATE l_dar SET mab = (SELECT COALESCE(sum(k.bes), 0) - COALESCE(sum(k.bed), 0) "
                                       "FROM kol k WHERE %1 AND (? = 0 OR k.codkol = ?)) WHERE code = ?")
                            .arg(kindIs(PartyPostings::noa::Income)),
                        {incomeCode, incomeCode, incomeCode}, error);
}

// The rows stay locked until the sum is written: a writer that adds its own rows to a stored
// balance inside its transaction (Postings::Scope::settled) waits for the sum, or the sum for it.
bool expenses(QSqlDatabase &db, QString *error, Transaction::Inside inside)
{
    // Credits of expense rows are not subtracted; row 0 holds the total of every expense.
    Transaction t(db, inside);
    // Every row is rewritten, so every row is locked. Each sum is rounded by itself, row 0 from
    // the unrounded debits: two expenses of 10.4 are stored as 10 and 10, while row 0 gets 21.
    const bool ok = lockRows(db, QStringLiteral("hazen"), QStringLiteral("true"), {}, error)
        && SqlRun::exec(db,
                        QStringLiteral("UPDATE hazen h SET mab = round(COALESCE(CASE WHEN h.code = 0 "
                                       "THEN (SELECT sum(k.bed) FROM kol k WHERE %1) "
                                       "ELSE (SELECT sum(k.bed) FROM kol k WHERE %1 AND k.codkol = h.code) END, 0))")
                            .arg(kindIs(PartyPostings::noa::Expense)),
                        {}, error);
    return ok && t.commit();
}

// Rows with a detail-2 id belong to other cash boxes, so only a null or 0 tafcode counts. The two
// updates share no row (code <> 0 and code = 0), as PostgreSQL does not apply two changes to one
// row in a single statement; row 0 therefore gets its closeaccount default in the main update.
bool singleCashBox(QSqlDatabase &db, QString *error, Transaction::Inside inside)
{
    Transaction t(db, inside);
    // The other banks' null closeaccount in the same statement: they are not locked first, as
    // nothing is summed for them.
    const bool ok =
        lockRows(db, QStringLiteral("bank"), QStringLiteral("code = 0"), {}, error)
        && SqlRun::exec(db,
                     QStringLiteral("WITH opened AS (UPDATE bank SET closeaccount = 0 WHERE closeaccount IS NULL AND code <> 0) "
                                    "UPDATE bank SET mog_n = (SELECT COALESCE(sum(k.bed), 0) - COALESCE(sum(k.bes), 0) "
                                    "FROM kol k WHERE %1 AND (k.tafcode IS NULL OR k.tafcode = 0)), "
                                    "closeaccount = COALESCE(closeaccount, 0) WHERE code = 0")
                         .arg(kindIs(PartyPostings::noa::Cash)),
                     {}, error);
    return ok && t.commit();
}

namespace {

// The alias is emptied because this statement reads kol without one; the default "k." would name
// an unknown table. The id is a QVariant so that a value read from sandogh can be bound as it
// came.
Money detail2CashRemainder(QSqlDatabase &db, const QVariant &detail2Id)
{
    return SqlValues::moneyOrZero(SqlRun::scalar(
        db,
        QStringLiteral("SELECT COALESCE(sum(bed), 0) - COALESCE(sum(bes), 0) FROM kol WHERE %1 AND tafcode = ?")
            .arg(kindIs(PartyPostings::noa::Cash, {})),
        {detail2Id}));
}

}

bool banks(QSqlDatabase &db, QString *error, Transaction::Inside inside)
{
    // Locked until the sum is written, as the expenses' (above).
    Transaction t(db, inside);
    // Row 0 is left out of both statements: its mog_n comes from the cash rows in singleCashBox,
    // and a bank sum would overwrite it.
    const bool ok = lockRows(db, QStringLiteral("bank"), QStringLiteral("code <> 0"), {}, error)
        && SqlRun::exec(db,
                        QStringLiteral("UPDATE bank b SET mog_n = (SELECT COALESCE(sum(k.bed), 0) - COALESCE(sum(k.bes), 0) "
                                       "FROM kol k WHERE k.codkol = b.code AND %1) WHERE b.code <> 0")
                            .arg(bankRows()),
                        {}, error);
    return ok && t.commit();
}

Money bankRemainder(QSqlDatabase &db, int bankCode)
{
    // Uses the same bankRows condition as banks, so it gives what banks would store, but summed
    // now and not read from mog_n.
    return SqlValues::moneyOrZero(SqlRun::scalar(
        db,
        QStringLiteral("SELECT COALESCE(sum(k.bed), 0) - COALESCE(sum(k.bes), 0) FROM kol k WHERE k.codkol = ? AND %1")
            .arg(bankRows()),
        {bankCode}));
}

Money cashRemainder(QSqlDatabase &db, int detail2Id)
{
    // An id is summed from the ledger at once, while 0 reads the stored figure, which is only as
    // fresh as the last singleCashBox.
    if (detail2Id != 0)
        return detail2CashRemainder(db, detail2Id);
    return SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT mog_n FROM bank WHERE code = 0")));
}

Money cashBoxRemainder(QSqlDatabase &db, int cashBoxCode)
{
    const QVariant detail2 =
        SqlRun::scalar(db, QStringLiteral("SELECT tafcode FROM sandogh WHERE cod = ? ORDER BY code LIMIT 1"), {cashBoxCode});
    return detail2.isNull() ? Money() : detail2CashRemainder(db, detail2);
}

Money personOpeningRemainder(QSqlDatabase &db, int personCode)
{
    // man_n is stored without direction, which mah_n carries: 250 with the creditor text gives
    // -250, with any other text 250. The text is bound first, as its placeholder comes first.
    return SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT CASE WHEN trim(mah_n) = ? THEN -man_n ELSE man_n END FROM name_mo WHERE code = ? LIMIT 1"),
        {creditorText(), personCode}));
}

bool gold(QSqlDatabase &db, int personCode, QString *error)
{
    // The sign is split into a text and an absolute amount: 5 in va '1' and 8 in va '2' give -3,
    // stored as debtor and 3. A va in neither list is ignored. The inner sum has no GROUP BY and
    // so yields one row even for a person without tala rows, who is then set to settled and 0.
    return SqlRun::exec(
        db,
        QStringLiteral("UPDATE name_mo n SET mahtala = CASE WHEN g.d < 0 THEN ? WHEN g.d > 0 THEN ? ELSE ? END, "
                       "mantala = abs(g.d) "
                       "FROM (SELECT COALESCE(sum(aya::numeric) FILTER (WHERE va IN ('0', '1', '3', '7', '41')), 0) "
                       "- COALESCE(sum(aya::numeric) FILTER (WHERE va IN ('-1', '2', '5', '8', '21')), 0) AS d "
                       "FROM tala WHERE codn = ?) g WHERE n.code = ?"),
        {debtorText(), creditorText(), settledText(), personCode, personCode}, error);
}

}
