/*
 * Stores goods conversions: a tabdilkala row with two stock rows, kind "d" bringing the produced
 * goods in and "c" taking the consumed goods out. save() and remove() each work inside a
 * Transaction and a Postings::Scope. For a stored document they lock its row and look at its
 * state, lock the goods' cards, take out the old stock rows and, after the new ones if any,
 * recount the goods and commit. Database failures on the way pass through failed(), which undoes
 * both levels.
 */
#include "production/ConversionStore.h"

#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "production/RunStorage.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ConversionStore {

namespace {

// The codename written on both stock rows of a conversion.
constexpr int kParty = -9;

// Under the document row's lock (with `lock`): whether it is this window's to change.
Outcome state(QSqlDatabase &db, int code, bool lock)
{
    Outcome out;
    out.code = code;
    QSqlQuery q(db);
    // FOR UPDATE OF t locks the document's row alone, until the transaction ends, so what is found
    // here still holds when the caller writes.
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT COALESCE(t.va, 0), COALESCE(t.numsanad, 0), "
                                     "(SELECT o.numfact FROM facto o WHERE o.num = t.va LIMIT 1) FROM tabdilkala t "
                                     "WHERE t.codetabdil = ?")
                          + (lock ? QStringLiteral(" FOR UPDATE OF t") : QString()),
                      {code}, &out.error))
        return out;
    // The order decides: a document with both va and numsanad at 1 or more is reported as Sold,
    // without its voucher. The invoice number is 0 when no facto row matches va.
    if (!q.next())
        out.result = Result::Missing;
    else if (q.value(0).toInt() >= 1) {
        out.result = Result::Sold;
        out.invoice = q.value(2).toInt();
    } else if (q.value(1).toInt() >= 1) {
        out.result = Result::Vouchered;
        out.voucher = q.value(1).toInt();
    } else
        out.result = Result::Written;
    return out;
}

// The goods of the document's stored stock rows.
QList<int> storedGoods(QSqlDatabase &db, int code)
{
    // Taken from the stock rows, not from the document, because an edit may name other goods than
    // those posted before.
    QList<int> goods;
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT DISTINCT codekala FROM kardex_an WHERE va IN ('c', 'd') AND numfk = ?"), {code});
    while (q.next())
        goods << q.value(0).toInt();
    return goods;
}

// Fills in the database's last error when the caller has none, before the rollbacks can replace
// it. The scope, begun second, is rolled back first.
Outcome failed(Transaction &work, Postings::Scope &scope, QSqlDatabase &db, Outcome out)
{
    if (out.error.isEmpty())
        out.error = db.lastError().text();
    out.result = Result::Failed;
    scope.rollback();
    work.rollback();
    return out;
}

}

std::optional<Refusal> check(const Document &d)
{
    // The tests run in a fixed order and the first failure is returned, with the name of the field
    // it concerns; nullopt means the document may be saved. Both quantities are tested for
    // presence before one is dereferenced.
    if (d.produced <= 0)
        return Refusal{QStringLiteral("كالاي توليدي مشخص نشده است"), 1, QStringLiteral("cod_k")};
    if (d.consumed <= 0)
        return Refusal{QStringLiteral("كالاي مصرفي مشخص نشده است"), 1, QStringLiteral("cod_k2")};
    if (!d.megt)
        return Refusal{QStringLiteral("مقدار كالاي توليدي مشخص نشده است"), 1, QStringLiteral("meg1")};
    if (!d.megm)
        return Refusal{QStringLiteral("مقدار كالاي مصرفي مشخص نشده است"), 1, QStringLiteral("meg2")};
    // The produced unit cost divides by the produced quantity.
    if (*d.megt == 0)
        return Refusal{QStringLiteral("مقدار كالاي توليدي نمي تواند صفر باشد"), 1, QStringLiteral("meg1")};
    if (d.warehouseIn <= 0)
        return Refusal{QStringLiteral("لطفا کد انبار را تعيين نماييد"), 0, QStringLiteral("edtcodanbar")};
    if (d.warehouseOut <= 0)
        return Refusal{QStringLiteral("لطفا کد انبار را تعيين نماييد"), 0, QStringLiteral("edtcodanbar2")};
    return std::nullopt;
}

// Takes no lock, so the answer can be out of date by the time of a change; save() and remove() ask
// again under the lock.
Outcome editable(QSqlDatabase db, int code) { return state(db, code, false); }

Outcome save(QSqlDatabase db, Document &d)
{
    Outcome out;
    Transaction work(db);
    Postings::Scope scope(db);
    if (scope.readOnly()) {
        out.result = Result::ReadOnly;
        return out;
    }
    // A refused document comes back as Failed with the refusal's message. Passing this check is
    // also what allows *d.megt and *d.megm to be read below.
    if (const auto refusal = check(d))
        out.error = refusal->message;
    if (!work.began() || !scope.began() || !out.error.isEmpty())
        return failed(work, scope, db, out);
    // A code of 0 or less marks a new document, which has no row to lock and no old stock rows.
    const bool fresh = d.code <= 0;
    QList<int> goods{d.produced, d.consumed};
    if (!fresh) {
        out = state(db, d.code, true);
        if (out.result == Result::Failed)
            return failed(work, scope, db, out);
        // Missing, Sold and Vouchered are answers, not errors: nothing has been written yet, and
        // the outcome goes back as it is.
        if (out.result != Result::Written) {
            scope.rollback();
            work.rollback();
            return out;
        }
        // An edit that changes the produced goods from 10 to 20 alters both cards, so the old
        // goods are locked and recounted along with the new.
        goods << storedGoods(db, d.code);
    }
    // In the order of the placeholders in both statements; the UPDATE adds the code as its last
    // value. The description is cut to 50 characters for this table only, the stock rows are given
    // all of it.
    const QVariantList columns{d.date, d.produced, d.consumed, *d.megt, *d.megm, d.sharh.left(50), d.warehouseIn, d.warehouseOut,
                               d.tedadt, d.tedadm};
    // Locked before the cost is read and the rows are posted, as both depend on these cards.
    if (!StockValuation::lockCards(db, goods, &out.error))
        return failed(work, scope, db, out);
    if (fresh) {
        const QVariant code = SqlRun::scalar(db,
                                             QStringLiteral("INSERT INTO tabdilkala (date1, codkalat, codkalam, megt, megm, sharh, anbar1, "
                                                            "anbar2, tedadt, tedadm, va) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) "
                                                            "RETURNING codetabdil"),
                                             columns, &out.error);
        if (!code.isValid())
            return failed(work, scope, db, out);
        // The number the database gave; the audit entry and the stock rows below refer to it.
        d.code = code.toInt();
    } else if (!SqlRun::exec(db,
                             QStringLiteral("UPDATE tabdilkala SET date1 = ?, codkalat = ?, codkalam = ?, megt = ?, megm = ?, sharh = ?, "
                                            "anbar1 = ?, anbar2 = ?, tedadt = ?, tedadm = ? WHERE codetabdil = ?"),
                             QVariantList(columns) << d.code, &out.error))
        return failed(work, scope, db, out);
    // Event 75 records a new document, 76 a changed one, and remove() uses 77.
    if (!TdataAudit::DaysEventOn(db, fresh ? 75 : 76, d.code, {}, &out.error))
        return failed(work, scope, db, out);
    // The document's old rows go before the consumed goods' card is read for its cost.
    for (const char *kind : {"d", "c"})
        if (const Postings::Outcome o = scope.stock({.va = QString::fromLatin1(kind), .numfk = d.code}, {}); !o.ok()) {
            out.error = o.error;
            return failed(work, scope, db, out);
        }
    // Unit cost: consumed quantity times the geyb of the consumed goods' last card row up to the
    // document's date, divided by the produced quantity and rounded to a whole number; with no
    // such row it is 0. Consuming 10 at 500 to produce 3 gives 5000 / 3, so 1667. The quantities
    // travel as text of 15 significant digits, so that the database calculates in decimals.
    QSqlQuery c(db);
    if (!SqlRun::exec(c,
                      QStringLiteral("SELECT round(?::numeric * COALESCE((SELECT r.geyb FROM updatekardex(?, '-1111', '3', -1111) r "
                                     "WHERE r.date1 <= ? ORDER BY r.keyfield DESC LIMIT 1), 0) / ?::numeric, 0)::text"),
                      {QString::number(*d.megm, 'g', 15), d.consumed, d.date, QString::number(*d.megt, 'g', 15)}, &out.error)
        || !c.next())
        return failed(work, scope, db, out);
    const Money unit = SqlValues::moneyOrZero(c.value(0));
    // Calculated from the rounded unit cost, so that the produced row agrees with itself: 1667
    // times 3 gives 5001, not 5000.
    const Money value = SqlValues::moneyOrZero(
        SqlRun::scalar(db, QStringLiteral("SELECT round(?::numeric * ?::numeric, 4)::text"), {SqlValues::bind(unit), QString::number(*d.megt, 'g', 15)}));
    const QString number = QString::number(d.code);
    // The produced goods in and the consumed goods out, both at the produced unit cost.
    const auto row = [&](int goods, int warehouse, const QString &sharh, bool in) {
        // The flag picks the incoming fields (megv, geyv, mabv) or the outgoing ones (megs, geys,
        // mabs); the other side keeps its defaults. Both rows carry the same value, so what leaves
        // the consumed goods enters the produced ones.
        Postings::StockRow r;
        r.codekala = goods;
        r.codanbar = warehouse;
        r.codename = kParty;
        r.date1 = d.date;
        r.sharh = sharh;
        (in ? r.megv : r.megs) = in ? *d.megt : *d.megm;
        (in ? r.geyv : r.geys) = unit;
        (in ? r.mabv : r.mabs) = value;
        return r;
    };
    const Postings::StockRow in = row(d.produced, d.warehouseIn, QStringLiteral("سند تبديل ") + number + QStringLiteral("از كد ")
                                                                     + QString::number(d.consumed) + QLatin1Char(' ') + d.sharh,
                                      true);
    const Postings::StockRow outRow = row(d.consumed, d.warehouseOut, QStringLiteral("سند تبديل كالا ") + number + QStringLiteral("به كد ")
                                                                          + QString::number(d.produced) + QLatin1Char(' ') + d.sharh,
                                          false);
    // Each kind is posted under the document's code, the pair by which storedGoods() and a later
    // save or removal find the rows.
    for (const auto &[kind, row] : {std::pair{"d", in}, std::pair{"c", outRow}})
        if (const Postings::Outcome o = scope.stock({.va = QString::fromLatin1(kind), .numfk = d.code}, {row}); !o.ok()) {
            out.error = o.error;
            return failed(work, scope, db, out);
        }
    // The recount must follow the posting to take in the new rows. The scope commits before the
    // transaction around it, and the first step that fails undoes everything.
    if (!RunStorage::recountGoods(db, goods, &out.error) || !scope.commit(&out.error) || !work.commit())
        return failed(work, scope, db, out);
    out.result = Result::Written;
    out.code = d.code;
    out.unitCost = unit;
    return out;
}

Outcome remove(QSqlDatabase db, int code)
{
    Outcome out;
    Transaction work(db);
    Postings::Scope scope(db);
    if (scope.readOnly()) {
        out.result = Result::ReadOnly;
        return out;
    }
    if (!work.began() || !scope.began())
        return failed(work, scope, db, out);
    out = state(db, code, true);
    if (out.result != Result::Written) {
        if (out.result == Result::Failed)
            return failed(work, scope, db, out);
        // The document is missing, sold or vouchered: it stays untouched and the caller gets the
        // reason.
        scope.rollback();
        work.rollback();
        return out;
    }
    // Must be read before the stock rows go, or the list would be empty and no card would be
    // locked or recounted.
    const QList<int> goods = storedGoods(db, code);
    if (!StockValuation::lockCards(db, goods, &out.error))
        return failed(work, scope, db, out);
    // An empty row list takes out what is stored under that kind and code.
    for (const char *kind : {"d", "c"})
        if (const Postings::Outcome o = scope.stock({.va = QString::fromLatin1(kind), .numfk = code}, {}); !o.ok()) {
            out.error = o.error;
            return failed(work, scope, db, out);
        }
    // The chain stops at its first failure, and then the stock rows, the document and the audit
    // entry are all rolled back together.
    if (!RunStorage::recountGoods(db, goods, &out.error)
        || !SqlRun::exec(db, QStringLiteral("DELETE FROM tabdilkala WHERE codetabdil = ?"), {code}, &out.error)
        || !TdataAudit::DaysEventOn(db, 77, code, {}, &out.error) || !scope.commit(&out.error) || !work.commit())
        return failed(work, scope, db, out);
    out.result = Result::Written;
    return out;
}

}
