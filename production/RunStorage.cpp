/*
 * Costs production runs and writes them to the run table, the stock card and the ledger. A formula
 * and a quantity give materials and wages, the materials take the running average of their stock
 * card, and the sum over the quantity becomes the product's unit cost. The run form's store and
 * remove each work in a transaction of their own: check the run row under its lock, lock the stock
 * cards, write, recount, commit. Production at sale goes through the same costing and posting
 * helpers but leaves commit and rollback to the owner of the invoice's scope. The helpers stop at
 * a failed statement and report false, so the caller has to roll back.
 */
#include "production/RunStorage.h"

#include "core/db/Identity.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockLookups.h"
#include "core/db/StockServices.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace RunStorage {

namespace {

constexpr int kParty = -11;
// Stock rows and the product's ledger line use this text, the materials' ledger lines the next
// one, which lacks the comma. Both end in a space because the run code is appended directly.
const QString kStockText = QStringLiteral("توليد كالا،شماره ");
const QString kMaterialLineText = QStringLiteral("توليد كالا شماره ");

// A quantity as the server reads it into numeric: the double's shortest exact-enough text.
QString quantityText(double q) { return QString::number(q, 'g', 15); }

Money moneyOf(const QVariant &v) { return SqlValues::moneyOrZero(v); }

// The list travels as one array literal bound to a single placeholder with an ::int[] cast, so the
// SQL text stays the same for any number of codes.
QString intArray(const QList<int> &codes)
{
    QStringList items;
    for (int c : codes)
        items << QString::number(c);
    return Postings::arrayLiteral(items);
}

// Codes of 0 or below, such as a null column read as int, are dropped, and a repeated code keeps
// its first place. The lock and recount lists are built through here.
void addUnique(QList<int> &list, int code)
{
    if (code > 0 && !list.contains(code))
        list << code;
}

// The running average of `goods` from the connection's recount up to `end` ("-1111": the whole
// card): the last row dated on or before `date`, this run's own row of the goods first when the
// run is stored. Unit cost three decimals; amount = average × quantity, three decimals. A goods
// item without such a row costs 0.
bool cost(QSqlDatabase &db, int goods, double quantity, const QString &end, const QString &date, int runCode, Money &unit,
          Money &amount, QString *error)
{
    // The function is called for its side effect: it fills tmp_kardex_result, which the next query
    // reads on the same connection. The count itself is not used.
    if (!SqlRun::exec(db, QStringLiteral("SELECT count(*) FROM updatekardex(?, ?, '6', -1111)"), {goods, end}, error))
        return false;
    QSqlQuery q(db);
    // The one-row subselect with its LEFT JOIN yields a row even when the card has none, so a
    // missing row here means failure and not a cost of 0. With runCode 0 the first sort key is
    // false throughout and keyfield alone decides. The amount comes from the unrounded average:
    // 12.3456 for 2 units gives unit 12.346 and amount 24.691, not 24.692.
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT round(COALESCE(r.geyb, 0), 3)::text, round(COALESCE(r.geyb, 0) * ?::numeric, 3)::text "
                                     "FROM (SELECT 1) one LEFT JOIN LATERAL (SELECT k.geyb FROM tmp_kardex_result k "
                                     "WHERE k.codekala = ? AND k.date1 <= ? "
                                     "ORDER BY (? > 0 AND k.va = 't' AND k.numfk = ?) DESC, k.keyfield DESC LIMIT 1) r ON true"),
                      {quantityText(quantity), goods, date, runCode, runCode}, error)
        || !q.next())
        return false;
    unit = moneyOf(q.value(0));
    amount = moneyOf(q.value(1));
    return true;
}

// Stock on hand of `goods` over every warehouse without the rows of run `runCode`.
double stockWithoutRun(QSqlDatabase &db, int goods, int runCode)
{
    // There is no date limit, unlike in cost(): rows dated after the run count too. Summing as
    // numeric keeps binary fractions from adding up over a long card.
    return SqlRun::scalar(db,
                          QStringLiteral("SELECT round(COALESCE(sum(COALESCE(megv, 0)::numeric - COALESCE(megs, 0)::numeric), 0), 6)::float8 "
                                         "FROM kardex_an WHERE codekala = ? AND NOT (va IN ('T', 't') AND numfk = ?)"),
                          {goods, runCode})
        .toDouble();
}

// The goods of a stored run's stock rows.
bool runGoods(QSqlDatabase &db, int runCode, QList<int> &goods, QString *error)
{
    // Appends without clearing, which SaleRuns::begin relies on to gather the goods of several
    // runs in one list. Both kinds are read, so the product comes along with the materials.
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT DISTINCT codekala FROM kardex_an WHERE va IN ('T', 't') AND numfk = ? ORDER BY 1"),
                      {runCode}, error))
        return false;
    while (q.next())
        addUnique(goods, q.value(0).toInt());
    return true;
}

// The stock columns of each goods item, and its running columns, as the stock card now stands.
bool recount(QSqlDatabase &db, const QList<int> &goods, QString *error, int decimals = TStockServices::stockDecimals())
{
    // A sorted copy makes two recounts with goods in common go through them in the same order, and
    // leaves the caller's list as it was.
    QList<int> sorted = goods;
    std::sort(sorted.begin(), sorted.end());
    for (int g : sorted)
        if (!StockLookups::kala(db, g, decimals, error))
            return false;
    // The running columns as the other writers of the card keep them, for the next recount.
    return sorted.isEmpty() || SqlRun::exec(db, QStringLiteral("SELECT kardex_write_running(?::int[])"), {intArray(sorted)}, error);
}

// What store() and SaleRuns::produce() both hand to writePostings(). Costs must be final and the
// run row must already have its code, because posting calculates nothing and uses the code as its
// key.
struct Postable {
    int code = 0;
    QString date{};
    int product = 0;
    double quantity = 0;
    int productWarehouse = 0;
    QList<MaterialRow> materials{};
    QList<WageRow> wages{};   // comment: the text after "_" of the wage line
    // Materials plus wages. It must equal the sum of the amounts in the rows, or the ledger lines
    // will not balance.
    Money total{};
    Money unit{};
};

// The run's stock rows and ledger lines, rewritten to exactly these.
bool writePostings(Postings::Scope &scope, const Postable &p, QString *error)
{
    const QString code = QString::number(p.code);
    // The unit cost is rounded while mabv holds the full total, so the two need not multiply out:
    // 100 for 3 units is stored as 33.333 each with mabv 100. The total is the figure that agrees
    // with the ledger.
    Postings::StockRow in;
    in.codekala = p.product;
    in.codanbar = p.productWarehouse;
    in.codename = kParty;
    in.date1 = p.date;
    in.sharh = kStockText + code;
    in.megv = p.quantity;
    in.geyv = p.unit;
    in.mabv = p.total;
    QList<Postings::StockRow> out;
    QList<Postings::KolRow> lines;
    // The product's bed equals the sum of bes on the lines that follow: materials of 100 and 50
    // with a wage of 30 give a bed of 180 against 100, 50 and 30.
    Postings::KolRow productLine;
    productLine.noa = QStringLiteral("k");
    productLine.codkol = p.product;
    productLine.bed = p.total;
    productLine.sharh = kStockText + code;
    lines << productLine;
    // Each material row gives one stock row and one ledger line. Two rows of the same goods are
    // not merged.
    for (const MaterialRow &m : p.materials) {
        Postings::StockRow r;
        r.codekala = m.goods;
        r.codanbar = m.warehouse;
        r.codename = kParty;
        r.date1 = p.date;
        r.sharh = kStockText + code;
        r.megs = m.quantity;
        r.geys = m.unitCost;
        r.mabs = m.amount;
        out << r;
        Postings::KolRow l;
        l.noa = QStringLiteral("k");
        l.codkol = m.goods;
        l.bes = m.amount;
        l.sharh = kMaterialLineText + code;
        lines << l;
    }
    for (const WageRow &w : p.wages) {
        Postings::KolRow l;
        // On 'm' lines codkol holds a person's code, on 'k' lines a goods code, so noa decides how
        // the number is to be read.
        l.noa = QStringLiteral("m");
        l.codkol = w.person;
        l.bes = w.amount;
        l.sharh = QStringLiteral("توليد ") + code + QLatin1Char('_') + w.comment;
        lines << l;
    }
    for (Postings::KolRow &l : lines) {
        l.date1 = p.date;
        l.cod_n = kParty;
        l.mah = QStringLiteral("~");
    }
    const auto failed = [&](const Postings::Outcome &o) {
        if (error)
            *error = o.error;
        return false;
    };
    // Product and materials share the run code as numfk and differ only in the case of va, so a
    // case-insensitive comparison would mix them. If a later call fails, the rows of the earlier
    // ones stay until the caller rolls back.
    if (const auto o = scope.stock({.va = QStringLiteral("T"), .numfk = p.code}, {in}); !o.ok())
        return failed(o);
    if (const auto o = scope.stock({.va = QStringLiteral("t"), .numfk = p.code}, out); !o.ok())
        return failed(o);
    if (const auto o = scope.kol({.va = QStringLiteral("T"), .n_sanad = p.code}, lines); !o.ok())
        return failed(o);
    return true;
}

bool removePostings(Postings::Scope &scope, int code, QString *error)
{
    // Rewriting a key with an empty list leaves it without rows. All three calls have run before
    // the loop looks at the first outcome, and the first one that failed supplies the error text.
    for (const Postings::Outcome &o : {scope.kol({.va = QStringLiteral("T"), .n_sanad = code}, {}),
                                       scope.stock({.va = QStringLiteral("T"), .numfk = code}, {}),
                                       scope.stock({.va = QStringLiteral("t"), .numfk = code}, {})})
        if (!o.ok()) {
            if (error)
                *error = o.error;
            return false;
        }
    return true;
}

Money sumOf(const Run &run)
{
    // Adds the amounts as the rows hold them and costs nothing itself, so the rows must have been
    // through compute(), recost() or store() after their last change.
    Money total;
    for (const MaterialRow &m : run.materials)
        total += m.amount;
    for (const WageRow &w : run.wages)
        total += w.amount;
    return total;
}

// total ÷ quantity, three decimals; 0 for a quantity of 0.
Money perUnit(Money total, double quantity)
{
    // The divisor is taken at four decimals, so a quantity that rounds to 0.0000 also gives a unit
    // cost of 0. Otherwise a total of 200 for 3 units gives 66.667.
    const std::optional<Money> q = Money::parse(QString::number(quantity, 'f', 4));
    if (!q || q->isZero())
        return {};
    return total.mulDiv(Money::fromWhole(1), *q, Money::Rounding::HalfAwayFromZero, 3).value_or(Money());
}

// Formula `formula` for `quantity` units: its product and main-unit name, its materials
// (quantities four decimals) and its wages (Price × quantity, the wage's own text; `nulls`
// tells which wages have none).
bool formulaFor(QSqlDatabase &db, int formula, double quantity, int &product, QString &unitName, QList<MaterialRow> &materials,
                QList<WageRow> &wages, QList<bool> &nulls, QString *error)
{
    // The lock names only t because PostgreSQL refuses a row lock on the nullable side of an outer
    // join. Inside a transaction it keeps the formula's head row unchanged until the end; the
    // formula's material and wage lines are not locked.
    QSqlQuery head(db);
    if (!SqlRun::exec(head,
                      QStringLiteral("SELECT t.codk, COALESCE(v.name, '') FROM tol t LEFT JOIN kala g ON g.code = t.codk "
                                     "LEFT JOIN vahed v ON v.code = g.v1 WHERE t.code = ? FOR SHARE OF t"),
                      {formula}, error))
        return false;
    // An absent formula is no server error, so the message has to be set here.
    if (!head.next()) {
        if (error)
            *error = QStringLiteral("كد توليدي با اين كد ثبت نشده است");
        return false;
    }
    product = head.value(0).toInt();
    unitName = head.value(1).toString().trimmed();
    // Passed as text and cast to numeric, the quantity is multiplied in decimal arithmetic: 0.125
    // per unit for 3 units is exactly 0.375.
    const QString q = quantityText(quantity);
    QSqlQuery lines(db);
    if (!SqlRun::exec(lines,
                      QStringLiteral("SELECT k.codk, round(COALESCE(k.meg, 0)::numeric * ?::numeric, 4)::float8, "
                                     "round(COALESCE(k.meg2, 0)::numeric * ?::numeric, 4)::float8, COALESCE(k.numanbar, 0) "
                                     "FROM ktol k WHERE k.codt = ? ORDER BY k.code"),
                      {q, q, formula}, error))
        return false;
    while (lines.next()) {
        MaterialRow m;
        m.goods = lines.value(0).toInt();
        m.quantity = lines.value(1).toDouble();
        m.quantity2 = lines.value(2).toDouble();
        m.warehouse = lines.value(3).toInt();
        materials << m;
    }
    QSqlQuery people(db);
    if (!SqlRun::exec(people,
                      QStringLiteral("SELECT COALESCE(s.codeshakhs, 0), round(COALESCE(s.price, 0) * ?::numeric, 4)::text, s.sharh "
                                     "FROM ktol_sh s WHERE s.codt = ? ORDER BY s.code"),
                      {q, formula}, error))
        return false;
    while (people.next()) {
        // A null text and an empty one look alike once they are a QString, yet the callers treat
        // them differently. The two lists must grow together, since nulls is read by the index of
        // the wage.
        wages << WageRow{people.value(0).toInt(), moneyOf(people.value(1)), people.value(2).toString()};
        nulls << people.value(2).isNull();
    }
    return true;
}

}   // namespace

Money totalCost(const Run &run) { return sumOf(run); }

Money unitCost(const Run &run) { return perUnit(sumOf(run), run.quantity); }

bool recost(QSqlDatabase db, MaterialRow &row, const QString &date, int runCode, QString *error)
{
    // With the run's date as the end, the recount goes no further than that day, whereas
    // SaleRuns::produce() recounts the whole card.
    if (!cost(db, row.goods, row.quantity, date, date, runCode, row.unitCost, row.amount, error))
        return false;
    const QVariant onHand = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(mogod, 0) FROM kala WHERE code = ?"), {row.goods});
    double own = 0;
    // The stock column already has a stored run's own consumption taken off, so it is added back
    // first. With 40 on hand, 10 used by the stored run and 15 wanted now, the row shows 50 before
    // and 35 after.
    if (runCode > 0)
        own = SqlRun::scalar(db,
                             QStringLiteral("SELECT COALESCE(sum(megs), 0) FROM kardex_an WHERE va = 't' AND numfk = ? AND codekala = ?"),
                             {runCode, row.goods})
                  .toDouble();
    row.stockBefore = onHand.toDouble() + own;
    // Rounding to three decimals removes binary noise: 0.3 less 0.1 would otherwise show as
    // 0.19999999999999998.
    row.stockAfter = std::round((row.stockBefore - row.quantity) * 1000.0) / 1000.0;
    return true;
}

bool compute(QSqlDatabase db, Run &run, QString *error)
{
    // Everything is built in locals and copied to the run at the end, so a failure leaves the
    // run's materials and wages as they were.
    int product = 0;
    QString unitName;
    QList<MaterialRow> materials;
    QList<WageRow> wages;
    QList<bool> nulls;
    if (!formulaFor(db, run.formula, run.quantity, product, unitName, materials, wages, nulls, error))
        return false;
    for (MaterialRow &m : materials)
        if (!recost(db, m, run.date, run.code, error))
            return false;
    const QString typed = quantityText(run.quantity);
    // Quantity and unit name are joined without a space, so 3 of unit kg ends in "3kg". A wage
    // whose formula text is null stays empty and gets no suffix.
    for (int i = 0; i < wages.size(); ++i)
        if (!nulls.value(i))
            wages[i].comment = wages[i].comment + QStringLiteral(" -  تعداد : ") + typed + unitName;
    run.materials = materials;
    run.wages = wages;
    return true;
}

bool loadRunMaterials(QSqlDatabase db, int runCode, QList<MaterialRow> &rows, QString *error)
{
    rows.clear();
    QSqlQuery q(db);
    // The second-unit quantity is not on the stock row, so it is summed from the run's 'T' rows in
    // kartex for the same goods.
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT k.codekala, round(COALESCE(k.megs, 0)::numeric, 3)::float8, COALESCE(k.codanbar, 0), "
                                     "COALESCE(g.mogod, 0), COALESCE((SELECT sum(x.megs) FROM kartex x WHERE x.numsanad = k.numfk "
                                     "AND x.noesanad = 'T' AND x.codekala = k.codekala), 0)::float8 "
                                     "FROM kardex_an k LEFT JOIN kala g ON g.code = k.codekala "
                                     "WHERE k.va = 't' AND k.numfk = ? ORDER BY k.num"),
                      {runCode}, error))
        return false;
    while (q.next()) {
        MaterialRow m;
        m.goods = q.value(0).toInt();
        m.quantity = q.value(1).toDouble();
        m.warehouse = q.value(2).toInt();
        // The run is already posted, so the present stock is the stock after it, and the stock
        // before is found by adding the quantity back: 35 and 15 give 50. Later movements of the
        // goods shift both figures.
        m.stockAfter = q.value(3).toDouble();
        m.stockBefore = std::round((m.stockAfter + m.quantity) * 1000.0) / 1000.0;
        m.quantity2 = q.value(4).toDouble();
        rows << m;
    }
    // Cost and amount of the run's own row in the goods' card recounted over every date.
    for (MaterialRow &m : rows) {
        QSqlQuery c(db);
        if (!SqlRun::exec(c,
                          QStringLiteral("SELECT round(COALESCE(r.geys, 0), 3)::text, round(COALESCE(r.mabs, 0), 3)::text "
                                         "FROM updatekardex(?, '-1111', '3', -1111) r WHERE r.va = 't' AND r.numfk = ? "
                                         "ORDER BY r.keyfield DESC LIMIT 1"),
                          {m.goods, runCode}, error))
            return false;
        // A goods item whose recounted card has no row of this run keeps a unit cost and amount of
        // 0.
        if (c.next()) {
            m.unitCost = moneyOf(c.value(0));
            m.amount = moneyOf(c.value(1));
        }
    }
    return true;
}

Outcome editable(QSqlDatabase db, int runCode)
{
    Outcome out;
    QSqlQuery q(db);
    // Reads without a lock, so the answer can be out of date by the time the user saves. store()
    // and remove() therefore test again through lockedEditable(). If the query fails, the result
    // keeps its default of Failed.
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(va, 0), COALESCE(numsanad, 0) FROM tole WHERE code = ?"), {runCode}, &out.error))
        return out;
    out.code = runCode;
    if (!q.next())
        out.result = Result::Missing;
    else if (q.value(0).toInt() > 0) {
        out.result = Result::Sold;
        out.invoice = q.value(0).toInt();
    } else if (q.value(1).toInt() > 0) {
        out.result = Result::Vouchered;
        out.voucher = q.value(1).toInt();
    } else
        out.result = Result::Written;
    return out;
}

namespace {

// Under the run row's lock: whether the run form may change it.
bool lockedEditable(QSqlDatabase &db, int code, Outcome &out)
{
    // Must run inside the transaction that does the writing: the row lock then lasts until its
    // end, and no invoice or voucher can claim the run between this test and the write. False
    // means either a refusal or a server error; the result in out tells which.
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(va, 0), COALESCE(numsanad, 0) FROM tole WHERE code = ? FOR UPDATE"), {code},
                      &out.error))
        return false;
    if (!q.next()) {
        out.result = Result::Missing;
        return false;
    }
    if (q.value(0).toInt() > 0) {
        out.result = Result::Sold;
        out.invoice = q.value(0).toInt();
        return false;
    }
    if (q.value(1).toInt() > 0) {
        out.result = Result::Vouchered;
        out.voucher = q.value(1).toInt();
        return false;
    }
    return true;
}

// One store or remove: its transaction and posting scope, undone whole unless committed.
struct Work {
    explicit Work(QSqlDatabase &database) : db(database), work(database), scope(database) {}
    // False with the outcome set when nothing may be written: a read-only year, or no transaction.
    bool began(Outcome &out)
    {
        // Tested before anything is begun, because a read-only year is reported as a result of its
        // own, without an error text.
        if (scope.readOnly()) {
            out.result = Result::ReadOnly;
            return false;
        }
        if (work.began() && scope.began())
            return true;
        out.error = db.lastError().text();
        return false;
    }
    // The scope is undone before the transaction it works in. The outcome is handed back
    // unchanged, so a caller can return a refusal such as Sold or Short in the same statement.
    Outcome failed(const Outcome &out)
    {
        scope.rollback();
        work.rollback();
        return out;
    }
    // Works on a copy of the outcome and sets Written only after both commits succeed; until then
    // the result is still the default Failed.
    Outcome commit(Outcome out)
    {
        if (!scope.commit(&out.error))
            return failed(out);
        if (!work.commit()) {
            out.error = db.lastError().text();
            return failed(out);
        }
        out.result = Result::Written;
        return out;
    }
    QSqlDatabase &db;
    // The order of these members matters: the transaction is constructed before the scope and
    // destroyed after it.
    Transaction work;
    Postings::Scope scope;
};

}   // namespace

Outcome store(QSqlDatabase db, Run &run, bool refuseShortage)
{
    Outcome out;
    Work work(db);
    Postings::Scope &scope = work.scope;
    const auto failed = [&]() { return work.failed(out); };
    if (!work.began(out))
        return out;
    // Decided once, here, because run.code receives the new code further down while the audit
    // event still has to tell a new run from a changed one.
    const bool isNew = run.code <= 0;
    if (!isNew && !lockedEditable(db, run.code, out))
        return failed();
    // The product comes from the formula row and not from the caller, and the shared lock keeps
    // that row unchanged until the commit.
    const int product = SqlRun::scalar(db, QStringLiteral("SELECT codk FROM tol WHERE code = ? FOR SHARE"), {run.formula}, &out.error).toInt();
    if (product <= 0) {
        if (out.error.isEmpty())
            out.error = QStringLiteral("كد توليدي با اين كد ثبت نشده است");
        return failed();
    }
    // Collects the product, the new materials and the goods of the rows stored before. If a run
    // used goods 5 and 7 and now uses 5 and 9, then 7 must be locked and recounted too, or its
    // stock columns would still include the old consumption.
    QList<int> goods{product};
    for (MaterialRow &m : run.materials) {
        if (run.materialsWarehouse > 0)
            m.warehouse = run.materialsWarehouse;
        addUnique(goods, m.goods);
    }
    QList<int> stored;
    if (!isNew && !runGoods(db, run.code, stored, &out.error))
        return failed();
    for (int g : stored)
        addUnique(goods, g);
    // Every card this run writes, locked at once: the costs and the stock read below are the
    // cards' as they stand when the rows are written.
    if (!StockValuation::lockCards(db, goods, &out.error))
        return failed();
    // Carries the remaining stock of each goods item from row to row, so that repeated goods are
    // judged together. With 10 in stock and two rows of 6, the first goes from 10 to 4 and the
    // second from 4 to -2, which counts as a shortage.
    QHash<int, double> left;
    for (MaterialRow &m : run.materials) {
        // Replaces whatever cost the editor showed. A changed run still has its old rows on the
        // card at this point, which is why its code is passed along.
        if (!cost(db, m.goods, m.quantity, run.date, run.date, isNew ? 0 : run.code, m.unitCost, m.amount, &out.error))
            return failed();
        if (!left.contains(m.goods))
            left.insert(m.goods, stockWithoutRun(db, m.goods, isNew ? 0 : run.code));
        m.stockBefore = left.value(m.goods);
        m.stockAfter = std::round((m.stockBefore - m.quantity) * 1000.0) / 1000.0;
        left[m.goods] = m.stockAfter;
        if (refuseShortage && m.stockAfter < 0) {
            out.result = Result::Short;
            out.goodsName = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(name, '') FROM kala WHERE code = ?"), {m.goods}).toString();
            return failed();
        }
    }
    // Has to follow the loop above, which has just renewed the amounts.
    const Money total = sumOf(run), unit = perUnit(total, run.quantity);
    // The values stand in the order both statements below expect; the update only appends the
    // code. The text is cut to 35 characters.
    const QVariantList head{run.date, run.formula, run.quantity, run.sharh.left(35), SqlValues::bind(unit)};
    if (isNew) {
        // A va of 0 marks a run of the run form; a run produced at sale carries its invoice number
        // there.
        const QVariant code = SqlRun::scalar(db,
                                             QStringLiteral("INSERT INTO tole (date1, codk, tedad, sharh, gey, va) "
                                                            "VALUES (?, ?, ?, ?, ?::numeric, 0) RETURNING code"),
                                             head, &out.error);
        if (!code.isValid())
            return failed();
        run.code = code.toInt();
    } else if (!SqlRun::exec(db,
                             QStringLiteral("UPDATE tole SET date1 = ?, codk = ?, tedad = ?, sharh = ?, gey = ?::numeric, va = 0 "
                                            "WHERE code = ?"),
                             QVariantList(head) << run.code, &out.error))
        return failed();
    if (!TdataAudit::DaysEventOn(db, isNew ? 78 : 79, run.code, {}, &out.error))
        return failed();
    Postable p{run.code, run.date, product, run.quantity, run.productWarehouse, run.materials, run.wages, total, unit};
    if (!writePostings(scope, p, &out.error))
        return failed();
    // The second-unit card: the materials out, the product in; a transfer of the same number
    // keeps its own kinds.
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM kartex WHERE numsanad = ? AND noesanad IN ('T', 'A')"), {run.code}, &out.error))
        return failed();
    // The kinds mean something else here than on the stock card: in kartex 'T' is a material going
    // out and 'A' the product coming in, while in kardex_an 'T' is the product.
    QSqlQuery k(db);
    for (const MaterialRow &m : run.materials)
        if (!SqlRun::exec(k,
                          QStringLiteral("INSERT INTO kartex (date1, codekala, megv, megs, numsanad, noesanad) VALUES (?, ?, 0, ?, ?, 'T')"),
                          {run.date, m.goods, m.quantity2, run.code}, &out.error))
            return failed();
    if (!SqlRun::exec(k, QStringLiteral("INSERT INTO kartex (date1, codekala, megv, megs, numsanad, noesanad) VALUES (?, ?, ?, 0, ?, 'A')"),
                      {run.date, product, run.quantity2, run.code}, &out.error))
        return failed();
    // Comes after the new rows are written, because it reads the cards as they then stand, and
    // before the commit, so that rows and stock columns change together.
    if (!recount(db, goods, &out.error))
        return failed();
    out.code = run.code;
    return work.commit(out);
}

Outcome remove(QSqlDatabase db, int runCode)
{
    Outcome out;
    out.code = runCode;
    Work work(db);
    if (!work.began(out))
        return out;
    if (!lockedEditable(db, runCode, out))
        return work.failed(out);
    QList<int> goods;
    // The order carries meaning: the goods are read from the stock rows before those are deleted,
    // and the recount runs once they are gone. The chain ends at the first step that fails, and
    // the whole removal is rolled back.
    if (!runGoods(db, runCode, goods, &out.error) || !StockValuation::lockCards(db, goods, &out.error)
        || !removePostings(work.scope, runCode, &out.error)
        || !SqlRun::exec(db, QStringLiteral("DELETE FROM kartex WHERE numsanad = ? AND noesanad IN ('T', 'A')"), {runCode}, &out.error)
        || !SqlRun::exec(db, QStringLiteral("DELETE FROM tole WHERE code = ?"), {runCode}, &out.error)
        || !TdataAudit::DaysEventOn(db, 80, runCode, {}, &out.error) || !recount(db, goods, &out.error))
        return work.failed(out);
    return work.commit(out);
}

bool saleRunGoods(QSqlDatabase db, int invoice, QList<int> &goods, QString *error)
{
    // Finds the goods through the run rows and their stock rows, so it has to be called before the
    // invoice's runs are deleted and its list kept for recountGoods() afterwards.
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT DISTINCT k.codekala FROM kardex_an k JOIN tole t ON t.code = k.numfk "
                                     "WHERE k.va IN ('T', 't') AND t.va = ? ORDER BY 1"),
                      {invoice}, error))
        return false;
    while (q.next())
        addUnique(goods, q.value(0).toInt());
    return true;
}

bool recountGoods(QSqlDatabase db, const QList<int> &goods, QString *error) { return recount(db, goods, error); }

void releaseFreedCodes(QSqlDatabase db) { Identity::moveBackToMaximum(db, QStringLiteral("tole"), QStringLiteral("code")); }

bool lockForSale(QSqlDatabase db, const QString &goodsSql, const QVariantList &goodsBinds, const QString &formulasSql,
                 int storedInvoice, QString *error)
{
    // The formula SELECT is inserted three times, which is why it may not carry binds. UNION
    // removes duplicate goods, and the outer WHERE keeps the lock function from being called when
    // there is neither a formula nor a stored run.
    const QString sql = QStringLiteral(
        "SELECT lock_stock_cards(ARRAY(%1 UNION SELECT k.codk FROM ktol k WHERE k.codt IN (%2) "
        "UNION SELECT t.codk FROM tol t WHERE t.code IN (%2) "
        "UNION SELECT a.codekala FROM kardex_an a JOIN tole t ON t.code = a.numfk WHERE a.va IN ('T', 't') AND t.va = ?)) "
        "WHERE EXISTS (%2) OR EXISTS (SELECT 1 FROM tole WHERE va = ?)").arg(goodsSql, formulasSql);
    // A new invoice has no stored runs (runs of the run form carry 0).
    const int stored = storedInvoice > 0 ? storedInvoice : -1;
    // The binds follow the order of the placeholders in the text: those of the goods SELECT first,
    // then the invoice for its goods and again for the EXISTS test.
    return SqlRun::exec(db, sql, QVariantList(goodsBinds) << stored << stored, error);
}

// The scope is kept by reference and must outlive this object. The calls go begin(), produce() for
// each line, then finish(); after a failure in one of them, undoing the work is up to the owner of
// the scope.
SaleRuns::SaleRuns(QSqlDatabase db, Postings::Scope &scope, int invoice, int storedInvoice, QString date, int stockDecimals)
    : db_(std::move(db)), scope_(scope), invoice_(invoice), stored_(storedInvoice), date_(std::move(date)),
      decimals_(stockDecimals < 0 ? TStockServices::stockDecimals() : stockDecimals)
{
}

bool SaleRuns::begin(QString *error)
{
    // This invoice's runs only, locked: another invoice saved meanwhile never takes them, and
    // the -100 of the mark is seen by no other save.
    QSqlQuery q(db_);
    // Looks under both the present and the stored invoice number, so runs are found even when the
    // two differ. Without a stored number the present one simply stands twice.
    if (!SqlRun::exec(q, QStringLiteral("SELECT code FROM tole WHERE va = ANY(?::int[]) ORDER BY code FOR UPDATE"),
                      {intArray({invoice_, stored_ > 0 ? stored_ : invoice_})}, error))
        return false;
    free_.clear();
    while (q.next())
        free_ << q.value(0).toInt();
    // The old goods are noted while their stock rows still exist, so that finish() also recounts
    // goods the new production no longer uses.
    for (int code : free_)
        if (!runGoods(db_, code, goods_, error))
            return false;
    return free_.isEmpty()
        || SqlRun::exec(db_, QStringLiteral("UPDATE tole SET va = -100 WHERE code = ANY(?::int[])"), {intArray(free_)}, error);
}

int SaleRuns::produce(int formula, int goods, double quantity, int warehouse, QString *error)
{
    // Returns before a free run is taken, so a run formerly written for this line stays in the
    // free list and is deleted by finish().
    if (quantity == 0)
        return 0;
    int product = 0;
    QString unitName;
    QList<MaterialRow> materials;
    QList<WageRow> wages;
    QList<bool> nulls;
    if (!formulaFor(db_, formula, quantity, product, unitName, materials, wages, nulls, error))
        return -1;
    // What enters stock is the goods named by the caller; the product read from the formula is not
    // posted.
    QList<int> cards{goods};
    for (MaterialRow &m : materials) {
        // The formula line's warehouse; the invoice line's when the formula names none.
        if (m.warehouse <= 0)
            m.warehouse = warehouse;
        addUnique(cards, m.goods);
    }
    if (!StockValuation::lockCards(db_, cards, error))
        return -1;
    const QString sharh = QStringLiteral("ثبت شده در فاکتور فروش ") + QString::number(invoice_);
    int code = 0;
    // With stored runs 21, 22 and 23 and two producing lines, the lines take over 21 and 22, and
    // 23 is left for finish() to delete. The row keeps the mark -100 until its postings are
    // written.
    if (!free_.isEmpty()) {
        code = free_.takeFirst();
        if (!SqlRun::exec(db_, QStringLiteral("UPDATE tole SET date1 = ?, codk = ?, tedad = ?, sharh = ?, va = -100 WHERE code = ?"),
                          {date_, formula, quantity, sharh.left(35), code}, error))
            return -1;
    } else {
        code = SqlRun::scalar(db_,
                              QStringLiteral("INSERT INTO tole (date1, codk, tedad, sharh, va) VALUES (?, ?, ?, ?, -100) RETURNING code"),
                              {date_, formula, quantity, sharh.left(35)}, error)
                   .toInt();
        if (code <= 0)
            return -1;
    }
    Money total;
    for (MaterialRow &m : materials) {
        // Run code 0 means no row is preferred as the run's own: the average is that of the last
        // row on or before the invoice date, even though the whole card is recounted.
        if (!cost(db_, m.goods, m.quantity, QStringLiteral("-1111"), date_, 0, m.unitCost, m.amount, error))
            return -1;
        total += m.amount;
    }
    for (int i = 0; i < wages.size(); ++i) {
        // A wage without text gets a single space, and one with text keeps it as the formula has
        // it, without the quantity that compute() appends.
        if (nulls.value(i))
            wages[i].comment = QStringLiteral(" ");
        total += wages[i].amount;
    }
    const Money unit = perUnit(total, quantity);
    // The product enters the invoice line's warehouse.
    Postable p{code, date_, goods, quantity, warehouse, materials, wages, total, unit};
    // The postings go first, and only then does the run row get its unit cost and exchange the
    // mark for the invoice number.
    if (!writePostings(scope_, p, error)
        || !SqlRun::exec(db_, QStringLiteral("UPDATE tole SET gey = ?::numeric, va = ? WHERE code = ?"),
                         {SqlValues::bind(unit), invoice_, code}, error))
        return -1;
    for (int g : cards)
        addUnique(goods_, g);
    written_ << code;
    return code;
}

bool SaleRuns::finish(QString *error)
{
    // The leftover runs lose their stock rows and ledger lines before their rows in tole are
    // deleted, since the postings are found by run code.
    for (int code : free_)
        if (!removePostings(scope_, code, error))
            return false;
    if (!free_.isEmpty() && !SqlRun::exec(db_, QStringLiteral("DELETE FROM tole WHERE code = ANY(?::int[])"), {intArray(free_)}, error))
        return false;
    free_.clear();
    // One recount at the end covers old and new goods together, so goods used by several invoice
    // lines are recounted once and not for each line.
    return recount(db_, goods_, error, decimals_);
}

QString SaleRuns::codes() const
{
    // Codes stand in the order the lines were produced, such as "21,22". Lines with a quantity of
    // 0 do not appear, and the text is empty when nothing was produced.
    QStringList items;
    for (int c : written_)
        items << QString::number(c);
    return items.join(QLatin1Char(','));
}

}
