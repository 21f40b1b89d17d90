/*
 * Decides whether a goods item may be deleted, and deletes it with the rows that depend on it. The
 * refusals stand in two tables; beforeQuestion and afterQuestion test one each, so a caller can
 * ask the user in between. remove locks the item's row, tests both tables again and does the whole
 * delete in one transaction. Steps run through tolerated may fail on their own; a failure in
 * another step rolls everything back. The result carries a refusal, an error text or ok.
 */
#include "goods/GoodsDelete.h"

#include "core/db/PartyPostings.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QSqlQuery>
#include <QVariant>

namespace GoodsDelete {

namespace {

// One refusal: the statement (bound to the code) that finds what keeps the item, the software
// type it belongs to (-1 any) and how its first row is told.
struct Keeper {
    int softwareType;
    QString sql;
    // A plain function pointer, so the lambdas below cannot capture anything. It is called with
    // the query already standing on its first row.
    QString (*tell)(const QSqlQuery &);
};

QString firstColumn(const QSqlQuery &q) { return q.value(0).toString(); }

// The order matters, as only the first refusal found is told. The first bongkah_car entry is a
// narrower case of the second and must stay before it, or its own message would never appear. Each
// statement takes exactly one bound value, the item's code.
const Keeper kBeforeQuestion[] = {
    {-1, QStringLiteral("SELECT numsanad FROM kala WHERE code = ? AND numsanad IS NOT NULL"),
     [](const QSqlQuery &q) {
         return QStringLiteral("برای این کالا سند حسابداری به شماره سند ") + firstColumn(q)
                + QStringLiteral(" ثبت شده است و قابل حذف نیست");
     }},
    {15, QStringLiteral("SELECT codekhodro FROM bongkah_car WHERE noecar::text = ?::text AND chksabtkharid = 0 ORDER BY codekhodro LIMIT 1"),
     [](const QSqlQuery &q) {
         return QStringLiteral(" برای این کالا خرید خودرو اول دوره به شماره") + firstColumn(q)
                + QStringLiteral(" ثبت شده است ابتدا آن را حذف نمایید ");
     }},
    {15, QStringLiteral("SELECT codekhodro FROM bongkah_car WHERE noecar::text = ?::text ORDER BY codekhodro LIMIT 1"),
     [](const QSqlQuery &q) {
         return QStringLiteral(" برای این کالا در خرید یا فروش یا قولنامه خودرو به شماره ") + firstColumn(q)
                + QStringLiteral(" ثبت شده است ابتدا آن را حذف نمایید ");
     }},
    {-1, QStringLiteral("SELECT 1 FROM kala k WHERE k.code = ? AND COALESCE(k.ser, 0) = 1 "
                        "AND EXISTS (SELECT 1 FROM serial_detail d WHERE d.codk = k.code AND d.status = 0)"),
     [](const QSqlQuery &) { return QStringLiteral("کالا داراي سريال ميباشد امکان حذف وجود ندارد"); }},
    {-1, QStringLiteral("SELECT code FROM kala WHERE similarobject = ? ORDER BY code LIMIT 1"),
     [](const QSqlQuery &q) {
         return QStringLiteral("در کالا ") + firstColumn(q) + QStringLiteral(" به عنوان کالا مشابه استفاده شده و قابل حذف نميباشد");
     }},
    {-1, QStringLiteral("SELECT count(*), coda FROM motor WHERE codk = ? AND bar IS NOT NULL GROUP BY coda ORDER BY coda LIMIT 1"),
     [](const QSqlQuery &q) {
         // Speaks only of the group with the lowest coda: with 3 rows under coda 1 and 2 under
         // coda 4, the message names 3 and 1.
         return QStringLiteral("برای این کالا تعداد ") + q.value(0).toString() + QStringLiteral(" در انبار ") + q.value(1).toString()
                + QStringLiteral("بارنامه ثبت شده است و نمی توانید این کالا را حذف کنید");
     }},
};

// Stock-card rows with numfk 0 do not keep the item: they are the opening stock, which remove
// clears itself.
const Keeper kAfterQuestion[] = {
    {11, QStringLiteral("SELECT 1 FROM talarmenudetail WHERE codk = ? LIMIT 1"),
     [](const QSqlQuery &) { return QStringLiteral("از اين کالا در منو تالار استفاده شده است امکان حذف وجود ندارد"); }},
    {-1, QStringLiteral("SELECT 1 FROM pishf WHERE codekala = ? LIMIT 1"),
     [](const QSqlQuery &) { return QStringLiteral(" اين كالا داراي پيش فاکتور خريد و فروش است نمي توانيد آن را حذف كنيد"); }},
    {-1, QStringLiteral("SELECT 1 FROM kardex_an WHERE codekala = ? AND numfk <> 0 LIMIT 1"),
     [](const QSqlQuery &) { return QStringLiteral("چون اين كالا داراي سند خريد و فروش است نمي توانيد آن را حذف كنيد"); }},
};

// Returns the text of the first refusal that applies. An empty result means either that none
// applies or that a statement failed, and failed tells which. It is only ever set to true here, so
// the caller must start it at false. N is deduced from the table, so entries can be added freely.
template <std::size_t N>
std::optional<QString> firstKeeper(QSqlDatabase db, const Keeper (&keepers)[N], const Context &c, QString *error, bool *failed)
{
    QSqlQuery q(db);
    for (const Keeper &k : keepers) {
        if (k.softwareType >= 0 && k.softwareType != c.softwareType)
            continue;
        if (!SqlRun::exec(q, k.sql, {c.code}, error)) {
            *failed = true;
            return std::nullopt;
        }
        if (q.next())
            return k.tell(q);
    }
    return std::nullopt;
}

// A step whose failure the delete does not stop for, in a savepoint of its own.
void tolerated(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    // In PostgreSQL a failed statement makes the surrounding transaction unusable until a
    // rollback. Rolling back to the savepoint undoes just this step and lets the delete go on.
    Transaction step(db);
    if (step.began() && SqlRun::exec(db, sql, binds))
        step.commit();
    else
        step.rollback();
}

}

// The failed flag is not handed on, so an empty result can also mean a failed statement; the
// caller has to look at error as well.
std::optional<QString> beforeQuestion(QSqlDatabase db, const Context &c, QString *error)
{
    bool failed = false;
    return firstKeeper(db, kBeforeQuestion, c, error, &failed);
}

std::optional<QString> afterQuestion(QSqlDatabase db, const Context &c, QString *error)
{
    bool failed = false;
    return firstKeeper(db, kAfterQuestion, c, error, &failed);
}

// Repeats the refusals although the caller may have tested them, because documents can be added
// while the user answers the question.
Removed remove(QSqlDatabase db, const Context &c)
{
    Removed r;
    Transaction t(db);
    QSqlQuery q(db);
    // The item's row locked before the refusals are tested again: a document another workstation
    // saves with the item updates this row, so it is either seen here or waits for the delete.
    if (!t.began()
        || !SqlRun::exec(q, QStringLiteral("SELECT COALESCE(codtaf2, 0), COALESCE(ser, 0) FROM kala WHERE code = ? FOR UPDATE"),
                         {c.code}, &r.error)) {
        return r;
    }
    // No row means the item was deleted in the meantime; this is reported as a refusal, not an
    // error.
    if (!q.next()) {
        r.refusal = kGone;
        return r;
    }
    // Both values are read now because the kala row is gone by the time they are needed: detail
    // names the taf2 row deleted last, serials decides about the serial step.
    const int detail = q.value(0).toInt();
    const bool serials = q.value(1).toInt() == 1;
    q.finish();
    bool failed = false;
    // Both tables are tested while the list is built, before the loop body first runs. A failed
    // statement in either one therefore ends the delete with its error, even if the first table
    // gave a refusal.
    for (auto refusal : {firstKeeper(db, kBeforeQuestion, c, &r.error, &failed), firstKeeper(db, kAfterQuestion, c, &r.error, &failed)}) {
        if (failed)
            return r;
        if (refusal) {
            r.refusal = refusal;
            return r;
        }
    }
    if (!StockValuation::lockCards(db, {c.code}, &r.error))
        return r;
    bool ok = true;
    // The opening postings and the opening stock, as the goods record writes them.
    {
        Postings::Scope work(db);
        const Postings::Outcome ledger =
            work.kol({.va = QString::fromUtf8(PartyPostings::va::Opening), .n_sanad = std::nullopt,
                      .noa = QString::fromUtf8(PartyPostings::noa::Goods), .codkol = c.code,
                      .vouchered = Postings::Vouchered::Rewritten},
                     {});
        // The stock step runs only after the ledger step succeeded; otherwise the ledger's outcome
        // is carried on, so the single test below covers both and reports the right error.
        const Postings::Outcome stock =
            ledger.ok() ? work.stock({.va = QStringLiteral("v"), .numfk = 0, .codekala = c.code}, {}) : ledger;
        ok = stock.ok() && work.commit(&r.error);
        if (!stock.ok())
            r.error = stock.error;
    }
    if (ok && serials) {
        // The opening serials marked removed: the procedure reads the serial work table.
        tolerated(db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_tmpkalaserial"), {});
        // A temporary table lasts as long as the connection, not just this transaction. Without
        // the drop before it, a second delete on the same connection would meet the table already
        // there.
        tolerated(db, QStringLiteral("CREATE TEMP TABLE tmp_tmpkalaserial (id integer GENERATED BY DEFAULT AS IDENTITY, "
                                     "ser varchar(50) NOT NULL, sharh varchar(100), anbarcode integer NOT NULL, "
                                     "kalacode integer NOT NULL, code integer)"),
                  {});
        tolerated(db, QStringLiteral("SELECT sp_serialavaldore(3, 0, ?, ?, ?, '', ?, 0)"), {c.fiscalStart, c.code, c.time, c.user});
    }
    // The chain stops at the first failure, so r.error keeps the text of the statement that caused
    // it.
    ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM kala WHERE code = ?"), {c.code}, &r.error)
         && SqlRun::exec(db, QStringLiteral("DELETE FROM barcodketab WHERE codkala = ?"), {c.code}, &r.error)
         && SqlRun::exec(db, QStringLiteral("DELETE FROM tbldetailedinfo WHERE fcode = ?"), {c.code}, &r.error);
    if (ok)
        tolerated(db, QStringLiteral("SELECT insert_motor_avaldore(?, ?)"), {c.code, c.fiscalStart});
    // The audit entry belongs to the same transaction, so a delete that is rolled back leaves no
    // trace of having happened. A NULL codtaf2 was read as 0 and skips the last statement; a value
    // of 57 deletes taf2 row 57.
    ok = ok && SqlRun::exec(db, QStringLiteral("DELETE FROM kala_shenase_related WHERE codekala = ?"), {c.code}, &r.error)
         && TdataAudit::DaysEventOn(db, 3, c.code, QString(), &r.error)
         && (detail <= 0 || SqlRun::exec(db, QStringLiteral("DELETE FROM taf2 WHERE codetaf2 = ?"), {detail}, &r.error));
    // A commit that fails gives no text of its own here, so a general message is filled in.
    if (!ok || !t.commit()) {
        t.rollback();
        if (r.error.isEmpty())
            r.error = QStringLiteral("حذف کالا انجام نشد");
        return r;
    }
    // Set only after the commit, so ok means the delete is stored.
    r.ok = true;
    return r;
}

}
