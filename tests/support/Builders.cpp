/*
 * Writes test rows straight into the tables, one `add` overload per row type. Each overload turns
 * its struct into a column map and passes it, directly or through `addMaster` or `addKeyed`, to
 * `runInsert`, which builds and runs the statement. `document` and `voucher` write several rows in
 * one transaction, so a failure leaves none of them behind. A failed insert is reported to gtest
 * and also returned as false or 0, so callers can stop.
 */
#include "support/Builders.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace kdtest {

// Text that does not parse marks the test as failed and leaves the amount at zero; the test itself
// goes on.
Amount::Amount(const char *text)
{
    const auto parsed = Money::parse(QString::fromUtf8(text));
    if (!parsed)
        ADD_FAILURE() << "not an amount: " << text;
    value = parsed.value_or(Money());
}

namespace {

QVariant amount(const Amount &a) { return SqlValues::bind(a.value); }

// Moves an identity past the codes a test wrote itself, as the program's own inserts expect.
void moveIdentity(QSqlDatabase &db, const QString &table, const QString &column)
{
    // Uses the highest code in the table, not the one just written, so adding 5 and then 2 leaves
    // the identity at 5 and the next generated code is 6.
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), (SELECT max(%2) FROM %1))")
               .arg(table, column));
}

bool addMaster(QSqlDatabase db, const QString &table, int code, More columns, bool identity)
{
    // Zero means "let the table number it" only where there is an identity. Without one, 0 is
    // written as the code itself.
    if (code != 0 || !identity)
        columns.insert(QStringLiteral("code"), code);
    if (!insertRow(db, table, columns))
        return false;
    // Needed only after an explicit code: a generated one has already advanced the sequence.
    if (identity && code != 0)
        moveIdentity(db, table, QStringLiteral("code"));
    return true;
}

More withMore(More columns, const More &more)
{
    // Inserting an existing key replaces its value, so `more` wins over the struct's own fields.
    for (auto it = more.begin(); it != more.end(); ++it)
        columns.insert(it.key(), it.value());
    return columns;
}

// A row keyed by `key`, written when non-zero, else left to the identity (which is not moved:
// the program's own inserts in these tables come from it, as the tests that read them expect).
int addKeyed(QSqlDatabase db, const QString &table, const QString &key, int code, More columns)
{
    if (code != 0)
        columns.insert(key, code);
    // Gives the key whether it was passed in or generated, and 0 if the insert failed.
    return insertRowReturning(db, table, columns, key);
}

// Columns whose value is given: a null field leaves its column to the table's default.
More given(More columns, const More &more)
{
    // `erase` returns the next position, which is why the loop header has no increment. Nulls are
    // dropped before `more` is merged, so a test can still force a NULL into a column by naming it
    // there.
    for (auto it = columns.begin(); it != columns.end();)
        it = it.value().isNull() ? columns.erase(it) : std::next(it);
    return withMore(columns, more);
}

More kolColumns(const Kol &r)
{
    // These columns do not go through `given`, so a null field is written as NULL and the table's
    // default does not apply.
    return withMore({{"noa", r.noa}, {"codkol", r.codkol}, {"bed", amount(r.bed)}, {"bes", amount(r.bes)},
                     {"sharh", r.sharh}, {"cod_n", r.cod_n}, {"tafcode", r.tafcode}, {"va", r.va},
                     {"n_sanad", r.n_sanad}, {"date1", r.date1}},
                    r.more);
}

More stockColumns(const Stock &r)
{
    return withMore({{"va", r.va}, {"codekala", r.codekala}, {"codanbar", r.codanbar}, {"megv", r.megv},
                     {"megs", r.megs}, {"geyv", amount(r.geyv)}, {"mabv", amount(r.mabv)},
                     {"geys", amount(r.geys)}, {"mabs", amount(r.mabs)}, {"codename", r.codename},
                     {"numfk", r.numfk}, {"date1", r.date1}, {"sharh", r.sharh}},
                    r.more);
}

}

namespace {

// INSERT of the named columns, every value bound; with a key, RETURNING it.
bool runInsert(QSqlQuery &q, const QString &table, const More &columns, const QString &key)
{
    // Names and marks are collected in map order, and the values are bound below by walking the
    // same map, so each value meets its own column.
    QStringList names, marks;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        // Names cannot be bound as parameters and go into the text as they are, so anything that
        // is not a plain identifier is refused first.
        if (!SchemaName::isIdentifier(it.key())) {
            ADD_FAILURE() << "not a column name: " << it.key().toStdString();
            return false;
        }
        names << it.key();
        marks << QStringLiteral("?");
    }
    if (!SchemaName::isIdentifier(table) || (!key.isEmpty() && !SchemaName::isIdentifier(key))) {
        ADD_FAILURE() << "not a table or column name: " << table.toStdString() << " " << key.toStdString();
        return false;
    }
    // An empty column list is not valid SQL, hence the separate form for a row made of defaults
    // only.
    QString statement = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                         : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(", "), marks.join(", "));
    if (!key.isEmpty())
        statement += QStringLiteral(" RETURNING ") + key;
    q.prepare(statement);
    for (const QVariant &v : columns)
        q.addBindValue(v);
    // With a key, the query must also step onto the returned row, because the caller reads the key
    // from it.
    if (!q.exec() || (!key.isEmpty() && !q.next())) {
        ADD_FAILURE() << "INSERT INTO " << table.toStdString() << ": " << q.lastError().text().toStdString();
        return false;
    }
    return true;
}

}

bool insertRow(QSqlDatabase db, const QString &table, const More &columns)
{
    QSqlQuery q(db);
    // The empty key leaves out RETURNING, so success means only that the statement ran.
    return runInsert(q, table, columns, {});
}

int insertRowReturning(QSqlDatabase db, const QString &table, const More &columns, const QString &key)
{
    QSqlQuery q(db);
    return runInsert(q, table, columns, key) ? q.value(0).toInt() : 0;
}

bool add(const Kol &row, QSqlDatabase db) { return insertRow(db, QStringLiteral("kol"), kolColumns(row)); }
bool add(const Stock &row, QSqlDatabase db) { return insertRow(db, QStringLiteral("kardex_an"), stockColumns(row)); }

// Writes the lines of one document, all or none. Only `Kol` lines count towards the balance; stock
// lines are ignored there. A checked document whose sides differ returns false before anything is
// written and without marking the test as failed, so the caller has to look at the result.
bool document(const QString &va, int number, const QString &date, std::initializer_list<Line> lines,
              Balance balance, QSqlDatabase db)
{
    Money bed, bes;
    for (const Line &line : lines)
        if (const Kol *k = std::get_if<Kol>(&line)) {
            bed += k->bed.value;
            bes += k->bes.value;
        }
    if (balance == Balance::Checked && bed != bes)
        return false;
    Transaction work(db);
    if (!work.began())
        return false;
    for (const Line &line : lines) {
        bool ok = false;
        if (const Kol *k = std::get_if<Kol>(&line)) {
            // Works on a copy, as the lines of an initializer list are const. Only empty or zero
            // fields take the document's values, so a line can carry its own number or date.
            Kol row = *k;
            if (row.va.isEmpty())
                row.va = va;
            if (row.n_sanad == 0)
                row.n_sanad = number;
            if (row.date1.isEmpty())
                row.date1 = date;
            ok = add(row, db);
        } else {
            Stock row = std::get<Stock>(line);
            if (row.va.isEmpty())
                row.va = va;
            if (row.numfk == 0)
                row.numfk = number;
            if (row.date1.isEmpty())
                row.date1 = date;
            ok = add(row, db);
        }
        if (!ok)
            return false;   // the guard rolls the document back
    }
    return work.commit();
}

// Writes a voucher head in `sa` and its lines in `mo`, and returns the voucher number, or 0 if
// nothing was kept. As with `document`, a checked voucher that does not balance is turned away
// quietly: a lone debit of 100 gives 100 against 0 and returns 0.
int voucher(const QString &date, std::initializer_list<VoucherLine> lines, const QString &va, Balance balance,
            QSqlDatabase db)
{
    Money bed, bes;
    for (const VoucherLine &l : lines) {
        bed += l.bed.value;
        bes += l.bes.value;
    }
    if (balance == Balance::Checked && bed != bes)
        return 0;
    Transaction work(db);
    if (!work.began())
        return 0;
    QSqlQuery q(db);
    // The head comes first because its generated code is the number each line needs. Its `mab` is
    // the credit total.
    q.prepare(QStringLiteral("INSERT INTO sa (date1, barg, sharh, mab, va, num, stepsabt) VALUES (?, '0', '', ?, ?, 0, 0) "
                             "RETURNING code"));
    q.addBindValue(date);
    q.addBindValue(SqlValues::bind(bes));
    q.addBindValue(va);
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << q.lastError().text().toStdString();
        return 0;
    }
    const int number = q.value(0).toInt();
    // Leaving the loop early skips the commit, so the head and the lines already written are
    // rolled back too.
    for (const VoucherLine &l : lines)
        if (!insertRow(db, QStringLiteral("mo"),
                       {{"num", number}, {"date1", date}, {"codk", l.codk}, {"codm", l.codm}, {"cod", l.cod},
                        {"taf2", l.taf2}, {"bed", amount(l.bed)}, {"bes", amount(l.bes)}, {"sharh", l.sharh},
                        {"excepted_id", l.excepted}}))
            return 0;
    return work.commit() ? number : 0;
}

bool add(const Person &r, QSqlDatabase db)
{
    // Has no identity to fall back on, so the code is always written and a test must choose a free
    // one.
    return addMaster(db, QStringLiteral("name_mo"), r.code,
                     withMore({{"name", r.name}, {"fname", r.fname}, {"gcod", r.gcod}, {"cherk", r.cherk}}, r.more),
                     false);
}

bool add(const Goods &r, QSqlDatabase db)
{
    return addMaster(db, QStringLiteral("kala"), r.code, withMore({{"name", r.name}, {"gcod", r.gcod}}, r.more),
                     false);
}

bool add(const Warehouse &r, QSqlDatabase db)
{
    // An explicit code also moves the identity: after 1, 2 and 3 the next generated code would be
    // 4.
    return addMaster(db, QStringLiteral("anbar"), r.code, withMore({{"name", r.name}}, r.more), true);
}

bool add(const Bank &r, QSqlDatabase db)
{
    return addMaster(db, QStringLiteral("bank"), r.code,
                     withMore({{"name", r.name}, {"sharh", r.sharh}, {"closeaccount", r.closeaccount}}, r.more), true);
}

bool add(const CashBox &r, QSqlDatabase db)
{
    return addMaster(db, QStringLiteral("sandogh"), r.code,
                     withMore({{"cod", r.cod}, {"sharh", r.sharh}, {"tafcode", r.tafcode}}, r.more), true);
}

int add(const Ko &r, QSqlDatabase db)
{
    // Null fields are left to the table's defaults, and the row's code is returned so that a
    // subsidiary account can point to it through `coko`.
    return addKeyed(db, QStringLiteral("ko"), QStringLiteral("code"), r.code, given({{"cod", r.cod}, {"name", r.name}, {"gko", r.gko}, {"noa", r.noa}, {"mah", r.mah}}, r.more));
}

int add(const Moe &r, QSqlDatabase db)
{
    return addKeyed(db, QStringLiteral("moe"), QStringLiteral("code"), r.code,
                    given({{"coko", r.coko}, {"como", r.como}, {"sharh", r.sharh}}, r.more));
}

int add(const Taf &r, QSqlDatabase db)
{
    return addKeyed(db, QStringLiteral("taf"), QStringLiteral("code"), r.code,
                    given({{"cota", r.cota}, {"sharh", r.sharh}, {"codgtaf", r.codgtaf}, {"va", r.va}, {"como", r.como}},
                          r.more));
}

int add(const Taf2 &r, QSqlDatabase db)
{
    return addKeyed(db, QStringLiteral("taf2"), QStringLiteral("codetaf2"), r.codetaf2,
                    given({{"cotaf2", r.cotaf2}, {"sharh", r.sharh}, {"codtaf", r.codtaf}, {"va", r.va}}, r.more));
}

int add(const PersonGroup &r, QSqlDatabase db)
{
    // The code is an ordinary column here, so it is left out only when null. A zero would be
    // written, unlike in `addKeyed`.
    return insertRowReturning(db, QStringLiteral("gsh"),
                              given({{"code", r.code}, {"name", r.name}, {"moe", r.moe}, {"codegtaf", r.codegtaf}, {"parent", r.parent}},
                                    r.more),
                              QStringLiteral("code"));
}

bool add(const GoodsGroup &r, QSqlDatabase db)
{
    return addMaster(db, QStringLiteral("gkala"), r.code, given({{"name", r.name}, {"g_kala", r.g_kala}, {"moe", r.moe}}, r.more),
                     false);
}

bool add(const Unit &r, QSqlDatabase db)
{
    return addMaster(db, QStringLiteral("vahed"), r.code, given({{"name", r.name}, {"type", r.type}}, r.more), true);
}

int add(const DetailGroup &r, QSqlDatabase db)
{
    return addKeyed(db, QStringLiteral("g_taf"), QStringLiteral("id_gtaf"), r.id_gtaf,
                    given({{"nam_gtaf", r.nam_gtaf}, {"va", r.va}}, r.more));
}

bool add(const IdentifierKind &r, QSqlDatabase db)
{
    // The returned key is converted to bool, so any key other than 0 counts as success.
    return addKeyed(db, QStringLiteral("shenasekala_define"), QStringLiteral("id"), r.id,
                    {{"name", r.name}, {"typeshenase", r.typeshenase}});
}

bool add(const IdentifierSetting &r, QSqlDatabase db)
{
    return insertRow(db, QStringLiteral("shenasekala_setting"),
                     {{"idshenase", r.idshenase}, {"namsesetting", r.namsesetting}, {"valuesetting", r.valuesetting}});
}

bool allowDetailGroup(int subsidiary, int group, QSqlDatabase db)
{
    // Allows one pairing of a subsidiary account with a detail group; call it once per group.
    return insertRow(db, QStringLiteral("rtion_gtaf_moe"), {{"id_moin", subsidiary}, {"id_gtaf", group}});
}

bool add(const AccountRole &r, QSqlDatabase db)
{
    return insertRow(db, QStringLiteral("coding_bazagani"),
                     given({{"type", r.type}, {"isdefault", r.isdefault}, {"description", r.description}, {"moien", r.moien},
                            {"taf1", r.taf1}, {"taf2", r.taf2}},
                           r.more));
}

int add(const ListEntry &r, QSqlDatabase db)
{
    return addKeyed(db, QStringLiteral("tabaghehbandi"), QStringLiteral("code"), r.code,
                    given({{"va", r.va}, {"sharh", r.sharh}, {"parent", r.parent}}, {}));
}

bool add(const PersonDetail &r, QSqlDatabase db)
{
    return insertRow(db, QStringLiteral("detailtbl"),
                     given({{"idmaster", r.idmaster}, {"va", r.va}, {"tabaghehbandiid", r.tabaghehbandiid}, {"comment", r.comment},
                            {"darfn", r.darfn}, {"darfm", r.darfm}},
                           {}));
}

bool add(const UserRight &r, QSqlDatabase db)
{
    // All four columns are written every time, so `status` comes from the struct and never from
    // the table's default.
    return insertRow(db, QStringLiteral("permission"), {{"usercode", r.usercode}, {"operationtype", r.operationtype},
                                                        {"operationcode", r.operationcode}, {"status", r.status}});
}

}
