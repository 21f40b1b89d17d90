/*
 * Builds the balances of detail-2 accounts per person for display. fill prepares two working
 * tables, one with a sum for each person and account and one listing the accounts; forPerson then
 * copies one person's sums into the list and reads it back, and shownFor picks the rows to show.
 * forPerson names its tables in pg_temp, which belongs to one database session, so they must
 * already exist on the connection it is given.
 */
#include "core/db/Detail2Balances.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/WorkingTable.h"
#include "core/values/Amounts.h"

#include <QSqlQuery>

namespace Detail2Balances {

namespace {

constexpr int kPostedAccountsOnly = 566;

// The natures, with the Persian kaf.
const QString kNatureSql = QStringLiteral("CASE WHEN COALESCE(%1, 0) = 0 THEN 'بي حساب' WHEN %1 < 0 THEN 'بدهکار' ELSE 'بستانکار' END");

}

// The selects in fill deliver their values in the order of these columns.
const QString kPairsColumns = QStringLiteral("name_mo_code integer, tafcode integer, mah_n varchar(10), sumcost numeric(19,4)");
const QString kAccountsColumns = QStringLiteral("codetaf2 integer NOT NULL, sharh varchar(100), cotaf2 integer, va integer, "
                                                "codtaf integer, sumcost numeric(19,4), mah_n varchar(10)");

// Sums are bes less bed, so below zero means debtor: bed 500 and bes 200 give -300. The wording
// and signs must match kNatureSql, which names the natures of the single rows.
QString natureOf(Money m)
{
    if (m.isZero())
        return QStringLiteral("بي حساب");
    return m.isNegative() ? QStringLiteral("بدهکار") : QStringLiteral("بستانکار");
}

// A failed insert is logged and the work goes on, so the caller gets no sign of it.
void fill(WorkingTable &pairs, WorkingTable &accounts, const QString &logName)
{
    // One grouped pass over the person postings for every pair.
    if (!pairs.insert(QStringLiteral("SELECT codkol, tafcode, %1, s FROM (SELECT codkol, tafcode, "
                                     "sum(COALESCE(bes, 0)) - sum(COALESCE(bed, 0)) AS s FROM kol "
                                     "WHERE codkol > 0 AND COALESCE(tafcode, 0) > 0 AND noa = 'm' GROUP BY codkol, tafcode) x")
                          .arg(kNatureSql.arg(QStringLiteral("s")))))
        writeTextLog(logName, pairs.lastError());
    // With the setting at 1, only accounts with at least one row in kol are listed, whatever that
    // row's noa.
    QString posted;
    QString value;
    TSettings::LoadSettings(kPostedAccountsOnly, value);
    if (value.trimmed() == QLatin1String("1"))
        posted = QStringLiteral(" AND EXISTS (SELECT 1 FROM kol k WHERE k.tafcode = t.codetaf2)");
    // Without COALESCE a null codtaf would make NOT IN yield null, and the account would vanish
    // from the list.
    if (!accounts.insert(QStringLiteral("SELECT t.codetaf2, t.sharh, t.cotaf2, t.va, t.codtaf, 0, 'بي حساب' FROM taf2 t "
                                        "WHERE COALESCE(t.codtaf, 0) NOT IN (SELECT code FROM taf WHERE como = 0 AND va = 7)")
                         + posted + QStringLiteral(" ORDER BY t.codetaf2")))
        writeTextLog(logName, accounts.lastError());
}

PersonBalances forPerson(QSqlDatabase db, int person, const QString &logName)
{
    PersonBalances out;
    QString error;
    // The reset comes first because the second update reaches only accounts this person has sums
    // for; the others would keep the figures of the person shown before.
    const bool ok = SqlRun::exec(db, QStringLiteral("UPDATE pg_temp.tmp_tblx SET sumcost = 0, mah_n = 'بي حساب'"), {}, &error)
                 && SqlRun::exec(db, QStringLiteral("UPDATE pg_temp.tmp_tblx x SET sumcost = k.sumcost, mah_n = k.mah_n FROM pg_temp.tmp_tblx_kol k "
                                                    "WHERE k.tafcode = x.codetaf2 AND k.name_mo_code = ?"),
                                 {person}, &error);
    if (!ok)
        writeTextLog(logName, error);
    QSqlQuery q(db);
    // Makes the driver hand numerics over as text instead of doubles, so the amounts stay exact;
    // it must be set before exec.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (q.exec(QStringLiteral("SELECT codetaf2, COALESCE(sharh, ''), cotaf2, COALESCE(va, 0), COALESCE(codtaf, 0), COALESCE(sumcost, 0), "
                              "mah_n FROM pg_temp.tmp_tblx ORDER BY codetaf2")))
        while (q.next()) {
            const Money sum = SqlValues::moneyOrZero(q.value(5));
            // The total adds signed sums while the rows carry absolute ones: -300 and 100 show as
            // 300 and 100, and the total is 200 with the debtor's nature.
            out.total += sum;
            out.rows << Row{q.value(0).toInt(), q.value(1).toString(), q.value(2).isNull() ? QString() : q.value(2).toString(),
                            q.value(3).toInt(), q.value(4).toInt(), sum.abs(), q.value(6).toString()};
        }
    // The footer covers every account, those the filter hides too.
    out.totalText = TAmounts::vel1(out.total.abs().toString());
    out.nature = natureOf(out.total);
    return out;
}

// Returns positions in rows, not account codes, so they hold only for that same list. Without a
// positive codetaf nothing is shown, even when taf2float lifts the match on codtaf.
QList<int> shownFor(const QList<Row> &rows, int codetaf, bool taf2float)
{
    QList<int> out;
    if (codetaf <= 0)
        return out;
    for (int i = 0; i < rows.size(); ++i)
        if (taf2float || rows[i].codtaf == codetaf)
            out << i;
    return out;
}

}
