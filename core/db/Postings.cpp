/*
 * Replaces a document's ledger rows (kol) and stock-card rows (kardex_an) as one unit of work. A
 * Scope opens the transaction; each writing call fills one text array per column, and most go
 * through rewrite(), which reuses stored ids, inserts what is new and deletes what is left over.
 * Ledger calls also note which owners' totals they touch, and commit() recalculates those once the
 * rows are in. After a failed statement the unit is rolled back and the Scope accepts no more
 * writes.
 */
#include "core/db/Postings.h"
#include "core/db/Balances.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>
#include <functional>

namespace Postings {

// Builds a PostgreSQL array literal: the items a"b and c with nulls {false, true} give
// {"a\"b",NULL}. Quoting every item keeps an empty text apart from null, and the word NULL as
// plain text. A `nulls` list shorter than `items` means the remaining items are not null.
QString arrayLiteral(const QStringList &items, const QList<bool> &nulls)
{
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        if (i < nulls.size() && nulls[i]) {
            out += QStringLiteral("NULL");
            continue;
        }
        QString item = items[i];
        // Backslashes are doubled first; the other way round, those added in front of the quotes
        // would be doubled too.
        item.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        out += QLatin1Char('"') + item + QLatin1Char('"');
    }
    return out + QLatin1Char('}');
}

namespace {

// Columns of one statement as parallel arrays, bound as text and unnested by the server.
class Columns {
public:
    // The add calls fill one row from left to right, so each row must make the same calls in the
    // same order as the column list given to rewrite(). One call more or less would shift values
    // into the wrong column.
    void add(const QString &v) { text(v, false); }
    void addOrNull(const QString &v) { text(v, v.isEmpty()); }
    void add(int v) { text(QString::number(v), false); }
    void add(Money v) { text(v.toString(), false); }
    // Seventeen significant digits bring a double back unchanged from its text form.
    void add(double v) { text(QString::number(v, 'g', 17), false); }
    // Must come before the first value of each row, as it sends the next add back to the leftmost
    // column.
    void next() { column_ = 0; }
    // Without rows this is an empty list; rewrite() then runs neither the UPDATE nor the INSERT
    // that would need the arrays.
    QVariantList values() const
    {
        QVariantList out;
        for (int i = 0; i < items_.size(); ++i)
            out << arrayLiteral(items_[i], nulls_[i]);
        return out;
    }

private:
    void text(const QString &v, bool null)
    {
        // The lists are created while the first row is added; later rows find them in place.
        if (column_ == items_.size()) {
            items_.append(QStringList());
            nulls_.append(QList<bool>());
        }
        items_[column_].append(v);
        nulls_[column_].append(null);
        ++column_;
    }
    QList<QStringList> items_;
    QList<QList<bool>> nulls_;
    int column_ = 0;
};

// On failure the outcome already carries the error text and Failed, so callers inside a Scope just
// pass it to fail().
bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, Outcome &out)
{
    if (SqlRun::exec(q, sql, values, &out.error))
        return true;
    out.result = Result::Failed;
    return false;
}

struct Stored {
    // In id order, which rewrite() takes as the order of the document's rows.
    QList<int> ids;
    // 0 means that none of the rows has a voucher number.
    int voucher = 0;
};

// The document's stored rows in id order, locked; the first voucher number among them.
bool stored(QSqlDatabase &db, const QString &sql, const QVariantList &values, Stored &rows, Outcome &out,
            const std::function<void(const QSqlQuery &)> &each = {})
{
    QSqlQuery q(db);
    if (!run(q, sql, values, out))
        return false;
    while (q.next()) {
        // The query must select the id first and the voucher number second; further columns are
        // for `each`.
        rows.ids << q.value(0).toInt();
        if (!rows.voucher && q.value(1).toInt() != 0)
            rows.voucher = q.value(1).toInt();
        if (each)
            each(q);
    }
    return true;
}

// Both parts go into the statement text itself, with `type` as the cast that turns a text array
// into a typed one.
struct Column {
    const char *name;
    const char *type;
};

// Reuses the stored ids in order, inserts the rest, deletes the leftovers: at most three
// statements whatever the number of rows. Row n of the arrays is row n of the document.
bool rewrite(QSqlDatabase &db, const QString &table, const QString &idColumn, const QList<int> &ids, int rowCount,
             const QList<Column> &columns, const Columns &data, const QList<Column> &keyColumns,
             const QVariantList &keyValues, Outcome &out)
{
    // With 5 stored ids and 3 rows, 3 are updated and 2 deleted; with 3 stored ids and 5 rows, 3
    // are updated and rows 4 and 5 inserted.
    const int reused = std::min<int>(ids.size(), rowCount);
    QStringList names, arrays, set, values;
    for (const Column &c : columns) {
        names << QString::fromLatin1(c.name);
        arrays << QStringLiteral("?::%1[]").arg(QLatin1String(c.type));
        set << QStringLiteral("%1 = u.%1").arg(QLatin1String(c.name));
        values << QStringLiteral("u.") + QLatin1String(c.name);
    }
    QSqlQuery q(db);
    // The reused ids come first and the new ones are appended, so that out.ids[n] belongs to row n
    // of the document.
    out.ids = ids.mid(0, reused);
    if (reused > 0) {
        QStringList idText;
        for (int i = 0; i < reused; ++i)
            idText << QString::number(ids[i]);
        // The id array is bound first because its placeholder stands ahead of the column arrays in
        // unnest().
        QVariantList bound{arrayLiteral(idText)};
        bound += data.values();
        // The id array is the shorter one: rows past it get a null id and match nothing.
        if (!run(q,
                 QStringLiteral("UPDATE %1 t SET %2 FROM unnest(?::int[], %3) AS u(row_id, %4) WHERE t.%5 = u.row_id")
                     .arg(table, set.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")),
                          names.join(QStringLiteral(", ")), idColumn),
                 bound, out))
            return false;
    }
    if (rowCount > reused) {
        QStringList keys, keyNames;
        // Typed: an untyped parameter in a select list would be taken as text.
        for (const Column &c : keyColumns) {
            keys << QStringLiteral("?::%1").arg(QLatin1String(c.type));
            keyNames << QString::fromLatin1(c.name);
        }
        QVariantList bound = keyValues;
        bound += data.values();
        // The ordinality n counts from 1, so n > reused skips exactly the rows the UPDATE has
        // handled.
        bound << reused;
        if (!run(q,
                 QStringLiteral("INSERT INTO %1 (%2, %3) SELECT %4, %5 FROM unnest(%6) WITH ORDINALITY AS u(%3, n) "
                                "WHERE u.n > ? ORDER BY u.n RETURNING %7")
                     .arg(table, keyNames.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")),
                          keys.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                          arrays.join(QStringLiteral(", ")), idColumn),
                 bound, out))
            return false;
        QList<int> added;
        while (q.next())
            added << q.value(0).toInt();
        // The order of RETURNING is not guaranteed. Sorting pairs ids with rows on the
        // understanding that ids grow in the order of insertion.
        std::sort(added.begin(), added.end());
        out.ids += added;
    }
    // The document has fewer rows than before, or none at all, in which case every stored row
    // goes.
    if (ids.size() > reused) {
        QStringList leftovers;
        for (int i = reused; i < ids.size(); ++i)
            leftovers << QString::number(ids[i]);
        if (!run(q, QStringLiteral("DELETE FROM %1 WHERE %2 = ANY(?::int[])").arg(table, idColumn), {arrayLiteral(leftovers)}, out))
            return false;
    }
    out.result = Result::Written;
    return true;
}

}

Scope::Scope(QSqlDatabase db, ReadOnlyYear year, Transaction::Inside inside)
    : db_(std::move(db)), inside_(inside), readOnly_(year == ReadOnlyYear::WritesNothing && session().FiscalYearReadOnly)
{
    // In a read-only year no transaction is opened and work_ stays null, which the other methods
    // have to allow for.
    if (!readOnly_)
        work_ = std::make_unique<Transaction>(db_, inside);
}

Scope::~Scope() = default;

bool Scope::began() const
{
    return work_ && work_->began();
}

// Every writing call asks this first. It refuses in a read-only year, when the transaction did not
// begin, and after an earlier call has failed.
bool Scope::ready(Outcome &out)
{
    if (readOnly_) {
        out.result = Result::ReadOnly;
        return false;
    }
    if (!work_ || !work_->began() || failed_) {
        out.result = Result::Failed;
        out.error = db_.lastError().text();
        return false;
    }
    return true;
}

// Notes whose total has to be recalculated at commit(). Kind e is noted by code, while h, d and s
// are one flag each because their recalculation takes no code; other kinds are ignored.
void Scope::touch(const QString &noa, int codkol)
{
    // Persons' balances follow their kol rows by themselves (schema/company/739_stored_balances).
    if (noa == QLatin1String("e"))
        incomes_.insert(codkol);
    else if (noa == QLatin1String("h"))
        expenses_ = true;
    else if (noa == QLatin1String("d"))
        banks_ = true;
    else if (noa == QLatin1String("s"))
        cash_ = true;
}

// Takes a kind off the list so that commit() leaves its total alone. A later kol() call touching
// that kind puts it back, and income codes are not removed here.
void Scope::settled(const QString &noa)
{
    if (noa == QLatin1String("h"))
        expenses_ = false;
    else if (noa == QLatin1String("d"))
        banks_ = false;
    else if (noa == QLatin1String("s"))
        cash_ = false;
}

}

namespace Postings {

Outcome Scope::kol(const KolKey &key, const QList<KolRow> &rows)
{
    return writeKol(key, rows, false);
}

// Adds rows beside the stored ones. As those are not looked up, nothing is reused or deleted and a
// voucher number on them does not stop the call.
Outcome Scope::addKol(const KolKey &key, const QList<KolRow> &rows)
{
    return writeKol(key, rows, true);
}

// Key fields that are set select the stored rows and are written as constants into inserted ones;
// fields left open become columns filled from each row. Reused rows are not given the key values
// again, since they were found by them.
Outcome Scope::writeKol(const KolKey &key, const QList<KolRow> &rows, bool keepStored)
{
    Outcome out;
    if (!ready(out))
        return out;
    QString where = QStringLiteral("va = ?");
    QVariantList keyValues{key.va};
    QList<Column> keyColumns{{"va", "varchar"}};
    // Condition, value and column are added together because the values are bound by position,
    // both in the search and in the INSERT.
    const auto narrow = [&](const char *name, const char *type, const QString &test, const QVariant &value) {
        where += test;
        keyValues << value;
        keyColumns.append(Column{name, type});
    };
    if (key.n_sanad)
        narrow("n_sanad", "int", QStringLiteral(" AND n_sanad = ?"), *key.n_sanad);
    if (key.cod_n)
        narrow("cod_n", "int", QStringLiteral(" AND cod_n = ?"), *key.cod_n);
    if (!key.noa.isEmpty())
        narrow("noa", "varchar", QStringLiteral(" AND noa = ?"), key.noa);
    if (key.codkol)
        narrow("codkol", "int", QStringLiteral(" AND codkol = ?"), *key.codkol);
    // A key of 0 thus also finds rows whose tafcode is null.
    if (key.tafcode)
        narrow("tafcode", "int", QStringLiteral(" AND coalesce(tafcode, 0) = ?"), *key.tafcode);
    // Adds no key column: the noa column stays among the row columns and is filled with null
    // below. This relies on key.noa being empty.
    if (key.noKind)
        where += QStringLiteral(" AND COALESCE(noa, '') = ''");
    Stored old;
    if (!keepStored) {
        // The owners of the old rows are noted before anything changes, so one who loses a row is
        // recalculated as well. The row locks last until the transaction ends.
        if (!stored(db_, QStringLiteral("SELECT num_kol, numsanad, noa, codkol FROM kol WHERE %1 ORDER BY num_kol FOR UPDATE").arg(where),
                    keyValues, old, out, [this](const QSqlQuery &q) { touch(q.value(2).toString().trimmed(), q.value(3).toInt()); }))
            return fail(out);
        // One vouchered row freezes the whole document. This returns without fail(), so nothing
        // has been written and the Scope can still be used for other documents.
        if (old.voucher && key.vouchered == Vouchered::Refused) {
            out.result = Result::Frozen;
            out.voucher = old.voucher;
            return out;
        }
    }
    QList<Column> columns{{"date1", "varchar"}, {"sharh", "varchar"}, {"bed", "numeric"}, {"bes", "numeric"},
                          {"mah", "varchar"}, {"bedarz", "float8"}, {"besarz", "float8"}, {"codearz", "int"},
                          {"currencyprice", "varchar"}, {"ezafat", "int"}};
    // The optional columns from here on must keep the same order and the same conditions as the
    // add calls in the row loop below.
    if (!key.codkol)
        columns.append(Column{"codkol", "int"});
    if (!key.tafcode)
        columns.append(Column{"tafcode", "int"});
    if (!key.cod_n)
        columns.append(Column{"cod_n", "int"});
    if (key.noa.isEmpty())
        columns.append(Column{"noa", "varchar"});
    if (!key.n_sanad)
        columns.append(Column{"n_sanad", "int"});
    // In the other modes numsanad is not among the columns, so a reused row keeps the number it
    // has.
    if (key.vouchered == Vouchered::Rewritten)
        columns.append(Column{"numsanad", "int"});
    if (key.marks)
        columns.append(Column{"bag", "int"});
    const auto orNull = [](const std::optional<int> &v) { return v ? QString::number(*v) : QString(); };
    Columns data;
    for (const KolRow &r : rows) {
        data.next();
        data.addOrNull(r.date1);
        // An empty sharh is stored as empty text, so null needs its own mark; for fields such as
        // date1 and mah empty already means null.
        if (r.nulls & SharhNull)
            data.addOrNull({});
        else
            data.add(r.sharh);
        data.add(r.bed);
        data.add(r.bes);
        data.addOrNull(r.mah);
        data.addOrNull(r.bedarz);
        data.addOrNull(r.besarz);
        data.addOrNull(r.codearz);
        data.addOrNull(r.currencyprice);
        data.addOrNull(orNull(r.ezafat));
        if (!key.codkol)
            r.nulls & CodkolNull ? data.addOrNull({}) : data.add(r.codkol);
        if (!key.tafcode)
            r.nulls & TafcodeNull ? data.addOrNull({}) : data.add(r.tafcode);
        if (!key.cod_n)
            data.add(r.cod_n);
        if (key.noKind)
            data.addOrNull({});
        else if (key.noa.isEmpty())
            data.add(r.noa);
        if (!key.n_sanad)
            data.add(r.n_sanad);
        if (key.vouchered == Vouchered::Rewritten)
            data.addOrNull(orNull(r.numsanad));
        if (key.marks)
            data.addOrNull(orNull(r.bag));
        // The new owners are noted too, with a value fixed by the key taking precedence over the
        // one in the row.
        touch(key.noa.isEmpty() ? r.noa : key.noa, key.codkol.value_or(r.codkol));
    }
    // With keepStored the id list is empty, so every row is inserted.
    if (!rewrite(db_, QStringLiteral("kol"), QStringLiteral("num_kol"), old.ids, rows.size(), columns, data, keyColumns,
                 keyValues, out))
        return fail(out);
    return out;
}

Outcome Scope::stock(const StockKey &key, const QList<StockRow> &rows)
{
    Outcome out;
    if (!ready(out))
        return out;
    QString where = QStringLiteral("va = ? AND numfk = ?");
    QVariantList keyValues{key.va, key.numfk};
    QList<Column> keyColumns{{"va", "varchar"}, {"numfk", "int"}};
    // With codekala in the key the call replaces one goods item of the document and leaves its
    // other items untouched.
    if (key.codekala) {
        where += QStringLiteral(" AND codekala = ?");
        keyValues << *key.codekala;
        keyColumns.append(Column{"codekala", "int"});
    }
    // The stock-card lock of every goods item the document had or gets (StockValuation::lockCards).
    QStringList goods;
    for (const StockRow &r : rows)
        goods << QString::number(r.codekala);
    {
        QSqlQuery lock(db_);
        // The cards are locked before the document's rows are read and locked. The list joins the
        // goods stored now with those about to be written, so an item dropped from the document is
        // covered too.
        if (!SqlRun::exec(lock, QStringLiteral("SELECT lock_stock_cards(ARRAY(SELECT codekala FROM kardex_an WHERE %1) || ?::int[])").arg(where),
                          QVariantList(keyValues) << arrayLiteral(goods, {}), &out.error))
            return fail(out);
    }
    Stored old;
    // Stock rows have no voucher number here; the constant 0 fills the second column that stored()
    // reads.
    if (!stored(db_, QStringLiteral("SELECT num, 0 FROM kardex_an WHERE %1 ORDER BY num FOR UPDATE").arg(where), keyValues, old, out))
        return fail(out);
    // A fresh write gives every row a new id: the old rows are deleted here and the id list is
    // emptied, which leaves rewrite() nothing to reuse.
    if (key.fresh && !old.ids.isEmpty()) {
        QStringList ids;
        for (int id : old.ids)
            ids << QString::number(id);
        QSqlQuery q(db_);
        if (!run(q, QStringLiteral("DELETE FROM kardex_an WHERE num = ANY(?::int[])"), {arrayLiteral(ids)}, out))
            return fail(out);
        old.ids.clear();
    }
    QList<Column> columns{{"codanbar", "int"}, {"codename", "int"}, {"date1", "varchar"},
                          {"sharh", "varchar"}, {"megv", "float8"}, {"geyv", "numeric"}, {"mabv", "numeric"},
                          {"megs", "float8"}, {"geys", "numeric"}, {"mabs", "numeric"}};
    // Put in front because the row loop adds codekala before the other values.
    if (!key.codekala)
        columns.prepend(Column{"codekala", "int"});
    Columns data;
    for (const StockRow &r : rows) {
        data.next();
        if (!key.codekala)
            data.add(r.codekala);
        data.add(r.codanbar);
        data.add(r.codename);
        data.addOrNull(r.date1);
        data.add(r.sharh);
        data.add(r.megv);
        data.add(r.geyv);
        data.add(r.mabv);
        data.add(r.megs);
        data.add(r.geys);
        data.add(r.mabs);
    }
    if (!rewrite(db_, QStringLiteral("kardex_an"), QStringLiteral("num"), old.ids, rows.size(), columns, data, keyColumns,
                 keyValues, out))
        return fail(out);
    return out;
}

// Replaces the document's stock rows with the result of a caller's SELECT. That query must return
// twelve columns in the order of the INSERT list, from codekala to radifkardex, and `values` must
// follow its placeholders. `goods` has to name the items it will produce, because their cards are
// locked before it runs.
Outcome Scope::insertStock(const StockKey &key, const QStringList &goods, const QString &select, const QVariantList &values)
{
    Outcome out;
    if (!ready(out))
        return out;
    const QVariantList keyValues{key.va, key.numfk};
    QSqlQuery q(db_);
    // The old rows go before the INSERT, so a `select` that reads kardex_an does not see this
    // document's earlier rows.
    if (!run(q, QStringLiteral("SELECT lock_stock_cards(ARRAY(SELECT codekala FROM kardex_an WHERE va = ? AND numfk = ?) || ?::int[])"),
             {key.va, key.numfk, arrayLiteral(goods, {})}, out)
        || !run(q, QStringLiteral("DELETE FROM kardex_an WHERE va = ? AND numfk = ?"), keyValues, out))
        return fail(out);
    if (!run(q, QStringLiteral("INSERT INTO kardex_an (va, numfk, codekala, codanbar, codename, date1, sharh, megv, geyv, mabv, megs, geys, "
                               "mabs, radifkardex) SELECT ?, ?, s.* FROM (") + select + QStringLiteral(") s RETURNING num"),
             QVariantList(keyValues) + values, out))
        return fail(out);
    // The ids are in the order the server returns them, without the sorting that rewrite() does.
    while (q.next())
        out.ids << q.value(0).toInt();
    out.result = Result::Written;
    return out;
}

Outcome Scope::fail(Outcome out)
{
    // The unit is undone at once; later calls and the commit fail too.
    failed_ = true;
    // work_ is set here because callers reach this only after ready() has accepted the Scope.
    work_->rollback();
    return out;
}

bool Scope::commit(QString *error, Then then)
{
    // Nothing was written in a read-only year, so there is nothing to commit and this counts as
    // success.
    if (readOnly_)
        return true;
    if (!work_ || failed_ || !work_->commit()) {
        if (error)
            *error = db_.lastError().text();
        return false;
    }
    // The rows' own commit has succeeded. If the method still returns false, the error concerns
    // the recalculation of totals and not the writing of rows.
    committed_ = true;
    bool ok = true;
    QString failed;
    // Each owner's row is locked before its sum is read (Balances), in one order for every writer:
    // incomes by code, expenses, banks, the cash box; persons follow at the commit itself. One
    // statement per owner kind.
    if (!incomes_.isEmpty()) {
        QList<int> incomes(incomes_.cbegin(), incomes_.cend());
        // Code 0 is recalculated along with the touched codes whenever there is at least one.
        incomes << 0;
        // The call stands to the left of && so that it runs even when an earlier one failed; one
        // owner kind's error does not hold back the others.
        ok = Balances::incomes(db_, incomes, &failed) && ok;
    }
    if (expenses_)
        ok = Balances::expenses(db_, &failed, inside_) && ok;
    if (banks_)
        ok = Balances::banks(db_, &failed, inside_) && ok;
    if (cash_)
        ok = Balances::singleCashBox(db_, &failed, inside_) && ok;
    // Inside a caller's transaction the persons' changes are added now, last, so that what the
    // caller reads next holds them; a transaction of its own added them at its commit, as the
    // caller's commit does when it follows at once.
    if (ok && work_->nested() && then == Then::CallerGoesOn)
        ok = SqlRun::exec(db_, QStringLiteral("SELECT stored_person_balances_apply()"), {}, &failed);
    if (error)
        *error = failed;
    return ok;
}

void Scope::rollback()
{
    // A read-only Scope has no transaction to undo.
    if (work_)
        work_->rollback();
}

}
