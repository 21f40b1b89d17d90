#include "accounts/vouchers/VoucherWriter.h"
#include "accounts/vouchers/VoucherModel.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/WorkingTable.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vouchers {

VoucherWriter::VoucherWriter(QSqlDatabase db) : db_(std::move(db)) {}

VoucherWriter::~VoucherWriter() = default;

namespace {

QString ints(const QList<VoucherLine> &lines, int VoucherLine::*field, bool zeroIsNull)
{
    QStringList items;
    QList<bool> nulls;
    for (const VoucherLine &l : lines) {
        items << QString::number(l.*field);
        nulls << (zeroIsNull && l.*field == 0);
    }
    return Postings::arrayLiteral(items, nulls);
}

}

namespace {

// The staging table's columns as the catalogue has them (empty when there is no table), and its size.
std::pair<QString, qint64> stagingShape(QSqlQuery &q)
{
    if (!q.exec(QStringLiteral(
            "SELECT string_agg(attname || ' ' || format_type(atttypid, atttypmod), ',' ORDER BY attnum), "
            "max(pg_relation_size(attrelid)) FROM pg_attribute "
            "WHERE attrelid = to_regclass('pg_temp.tmp_tempsanad') AND attnum > 0 AND NOT attisdropped"))
        || !q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toLongLong()};
}

// A table of the staging shape is emptied and reused, its identity from 1 again: making it anew
// costs more than staging fifty lines, and the writer's plans over it would be made again. A
// table of another shape (the editor's wider one) is made anew; so is a grown one (temporary
// tables are never vacuumed).
bool emptyStaging(QSqlQuery &q)
{
    static QString stagedShape;
    constexpr qint64 kGrown = 1 << 20;
    const auto [shape, size] = stagingShape(q);
    if (!shape.isEmpty() && shape == stagedShape && size <= kGrown)
        return q.exec(QStringLiteral("WITH gone AS (DELETE FROM pg_temp.tmp_tempsanad RETURNING 1) "
                                     "SELECT setval(pg_get_serial_sequence('pg_temp.tmp_tempsanad', 'code'), 1, false), "
                                     "(SELECT count(*) FROM gone)"));
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_tempsanad"))
        || !q.exec(QStringLiteral("CREATE TEMP TABLE tmp_tempsanad (%1)").arg(tempSanadColumns(LineWidth::New))))
        return false;
    stagedShape = stagingShape(q).first;
    return true;
}

}

bool VoucherWriter::stage(const QList<VoucherLine> &lines)
{
    error_.clear();
    QSqlQuery q(db_);
    // The table outlives this writer: the procedure and an editor read it on the same connection.
    if (!emptyStaging(q)) {
        error_ = q.lastError().text();
        return false;
    }
    if (lines.isEmpty())
        return true;
    QStringList bed, bes, sharh, number;
    for (const VoucherLine &l : lines) {
        bed << l.bed.toString();
        bes << l.bes.toString();
        sharh << l.sharh;
        number << l.number;
    }
    if (!SqlRun::exec(q, QStringLiteral(
        "INSERT INTO pg_temp.tmp_tempsanad (codekol, codemoe, codekol_, codemoen_, codetafzele_, codetafzele2_, bed, bes, "
        "sharh, number, numberatf, excepted_id, codradif) "
        "SELECT u.codekol, u.codemoe, u.g, u.s, u.d, u.d2, u.bed, u.bes, u.sharh, u.number, u.atf, u.ex, 100000 + u.n "
        "FROM unnest(?::int[], ?::int[], ?::int[], ?::int[], ?::int[], ?::int[], ?::numeric[], ?::numeric[], ?::varchar[], "
        "?::varchar[], ?::int[], ?::int[]) WITH ORDINALITY AS u(codekol, codemoe, g, s, d, d2, bed, bes, sharh, number, atf, ex, n) "
        "ORDER BY u.n"),
                      {ints(lines, &VoucherLine::codekol, true), ints(lines, &VoucherLine::codemoe, true),
                       ints(lines, &VoucherLine::generalId, false), ints(lines, &VoucherLine::subsidiaryId, false),
                       ints(lines, &VoucherLine::detailId, false), ints(lines, &VoucherLine::detail2Id, false),
                       Postings::arrayLiteral(bed), Postings::arrayLiteral(bes), Postings::arrayLiteral(sharh),
                       Postings::arrayLiteral(number), ints(lines, &VoucherLine::numberAtf, false),
                       ints(lines, &VoucherLine::excepted, false)},
                      &error_))
        return false;
    return true;
}

namespace {

// The owners of the voucher's ledger rows, for the balances recomputed after the commit.
bool touchOwners(QSqlDatabase &db, int voucher, Postings::Scope &scope, QString &error)
{
    QSqlQuery q(db);
    // A number, written into the text: one round trip where a prepared statement takes three.
    if (!q.exec(QStringLiteral("SELECT DISTINCT noa, codkol FROM kol WHERE va = 'S' AND n_sanad = %1").arg(voucher))) {
        error = q.lastError().text();
        return false;
    }
    while (q.next())
        scope.touch(q.value(0).toString().trimmed(), q.value(1).toInt());
    return true;
}

}

WriteOutcome VoucherWriter::write(const VoucherHeader &h)
{
    WriteOutcome out;
    Postings::Scope work(db_);
    if (work.readOnly()) {
        out.result = WriteOutcome::ReadOnly;
        return out;
    }
    if (h.code > 0 && !touchOwners(db_, h.code, work, out.error))
        return out;
    QSqlQuery q(db_);
    if (!SqlRun::exec(q, QStringLiteral("SELECT code_main, error, result FROM sabt_sanad_hesabdari(?, ?, ?, ?, ?::numeric, ?, ?)"),
                      {h.code, h.date1, h.barg, h.sharh, h.mab.toString(), h.temp, h.stepSabt})
        || !q.next()) {
        out.error = q.lastError().text();
        return out;
    }
    out.code = q.value(0).toInt();
    if (q.value(2).toInt() != 0) {
        // Refused lines write nothing: the unit is undone.
        out.result = WriteOutcome::Refused;
        out.error = q.value(1).toString();
        work.rollback();
        return out;
    }
    if (!touchOwners(db_, out.code, work, out.error))
        return out;
    QString balanceError;
    if (!work.commit(&balanceError)) {
        out.error = balanceError;
        // A failed balance after the commit leaves the voucher written.
        out.result = work.committed() ? WriteOutcome::Written : WriteOutcome::Failed;
        return out;
    }
    out.result = WriteOutcome::Written;
    return out;
}

}
