/*
 * Turns account codes typed or picked by the user into ids and names, and writes them into rows of
 * the temporary lines table. Lookups run from the general level downwards, and each level below it
 * is searched under its parent's id, except a second level that stands free. VoucherLineTarget
 * joins the pieces: a picked row is only remembered, and when the picker exits, the parents are
 * read from the line, the code is looked up under them, the line is updated and the result is
 * reported. Insertion and renumbering work on the same table through its sort key codradif.
 */
#include "accounts/vouchers/VoucherLines.h"
#include "core/db/SqlRun.h"
#include "accounts/chart/ChartOfAccounts.h"
#include "core/GridWorkbook.h"
#include "core/ui/Pickers.h"

#include <QFileInfo>

#include <QSqlQuery>

namespace vouchers {

namespace {

// Every query passed here must select id, name and owner kind in that order. A failed query and an
// unknown code both come back as the default FoundAccount, with found false.
FoundAccount found(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    FoundAccount out;
    if (SqlRun::exec(q, sql, values) && q.next())
        out = {true, q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
    return out;
}

struct LevelColumns {
    const char *id, *code, *name;
};

LevelColumns columnsOf(Level level)
{
    switch (level) {
    case Level::General: return {"maincodekol", "codekol", "namekol"};
    case Level::Subsidiary: return {"maincodemoin", "codemoe", "namemoin"};
    case Level::Detail: return {"maincodetafzele", "codetafzele", "nametafzele"};
    case Level::Detail2: break;
    }
    // Detail2 breaks out of the switch to reach this return, so the function ends with a value on
    // every path.
    return {"maincodetafzele2", "codetafzele2", "nametafzele2"};
}

}

FoundAccount LookupGeneralAccount(QSqlDatabase db, int code)
{
    // If a code is used twice, the account with the lowest id wins, so the answer does not vary
    // between runs.
    return found(db, QStringLiteral("SELECT code, name, 0 FROM ko WHERE cod = ? ORDER BY code LIMIT 1"), {code});
}

FoundAccount LookupSubsidiaryAccount(QSqlDatabase db, int generalId, int code)
{
    return found(db, QStringLiteral("SELECT code, sharh, 0 FROM moe WHERE coko = ? AND como = ? ORDER BY code LIMIT 1"),
                 {generalId, code});
}

FoundAccount LookupDetailAccount(QSqlDatabase db, int subsidiaryId, int code)
{
    // Detail accounts hang on groups and not on a subsidiary, so the match goes through the link
    // table: one account can answer under several subsidiaries.
    return found(db,
                 QStringLiteral("SELECT t.code, t.sharh, coalesce(t.va, 0) FROM taf t JOIN g_taf g ON t.codgtaf = g.id_gtaf "
                                "JOIN rtion_gtaf_moe r ON r.id_gtaf = g.id_gtaf WHERE r.id_moin = ? AND t.cota = ? "
                                "ORDER BY t.code LIMIT 1"),
                 {subsidiaryId, code});
}

FoundAccount LookupDetail2Account(QSqlDatabase db, int detailId, int code, bool freeStanding)
{
    // When second levels stand free, detailId plays no part in the search.
    if (freeStanding)
        return found(db, QStringLiteral("SELECT codetaf2, sharh, 0 FROM taf2 WHERE cotaf2 = ? ORDER BY codetaf2 LIMIT 1"), {code});
    return found(db, QStringLiteral("SELECT codetaf2, sharh, 0 FROM taf2 WHERE codtaf = ? AND cotaf2 = ? ORDER BY codetaf2 LIMIT 1"),
                 {detailId, code});
}

bool setLineAccount(QSqlDatabase db, int line, Level level, int code, const FoundAccount &account)
{
    const LevelColumns c = columnsOf(level);
    QSqlQuery q(db);
    // Column names cannot be bound as values, so they are put into the text from the fixed table
    // above. The binds below must follow the placeholders: id, code, name, then va for a detail
    // account only, then the line.
    q.prepare(QStringLiteral("UPDATE pg_temp.tmp_tempsanad SET %1 = ?, %2 = ?, %3 = ?%4 WHERE code = ?")
                  .arg(QLatin1String(c.id), QLatin1String(c.code), QLatin1String(c.name),
                       level == Level::Detail ? QStringLiteral(", va = ?") : QString()));
    q.addBindValue(account.id);
    q.addBindValue(code);
    q.addBindValue(account.name);
    if (level == Level::Detail)
        q.addBindValue(account.ownerKind);
    q.addBindValue(line);
    // An update that matches no line still executes, so the row count is what tells that the line
    // exists.
    return q.exec() && q.numRowsAffected() == 1;
}

int insertAbove(QSqlDatabase db, int line)
{
    QSqlQuery q(db);
    // Above a line with key 3 the new key is 2.99, which sorts after 2. If the line is absent the
    // SELECT yields no row, nothing is inserted and 0 is returned.
    q.prepare(QStringLiteral("INSERT INTO pg_temp.tmp_tempsanad (codradif) "
                             "SELECT codradif - 0.01 FROM pg_temp.tmp_tempsanad WHERE code = ? RETURNING code"));
    q.addBindValue(line);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

bool resort(QSqlDatabase db)
{
    QSqlQuery q(db);
    // Rows are matched by ctid because code is the very value being rewritten. Keys 1, 2, 1.99
    // under codes 1, 2, 3 become codes 1, 3, 2, so line codes held from before a re-sort may name
    // other lines.
    if (!q.exec(QStringLiteral("UPDATE pg_temp.tmp_tempsanad t SET code = r.n FROM "
                               "(SELECT ctid AS row_id, row_number() OVER (ORDER BY codradif, code) AS n FROM pg_temp.tmp_tempsanad) r "
                               "WHERE t.ctid = r.row_id"))
        || !q.exec(QStringLiteral("SELECT count(*) + 1 FROM pg_temp.tmp_tempsanad")) || !q.next())
        return false;
    // The next new line follows the last one.
    const int next = q.value(0).toInt();
    return q.exec(QStringLiteral("ALTER TABLE pg_temp.tmp_tempsanad ALTER COLUMN code RESTART WITH %1").arg(next));
}

QString exportName(const QString &chosen)
{
    const QFileInfo file(chosen.isEmpty() ? QStringLiteral("file1") : chosen);
    if (file.suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        return file.filePath();
    // Only the part after the last dot is replaced, and the extra 1 removes the dot itself:
    // "a.b.csv" gives "a.b.xlsx", "a" gives "a.xlsx", and an empty choice gives "file1.xlsx".
    const QString base = file.suffix().isEmpty() ? file.filePath() : file.filePath().chopped(file.suffix().size() + 1);
    return base + QStringLiteral(".xlsx");
}

ServiceOutcome exportLines(const QTableView &grid, const QString &chosen)
{
    if (GridWorkbook::write(grid, exportName(chosen)))
        return {};
    return ServiceOutcome::failed(QStringLiteral("خطا در نوع انتخاب ! لطفا انتخاب خود را اصلاح كنيد"));
}

VoucherLineTarget::VoucherLineTarget(std::function<int()> line, std::function<Level()> level, QObject *owner,
                                     QSqlDatabase db)
    : QObject(owner), line_(std::move(line)), level_(std::move(level)), db_(std::move(db))
{
    // onRow just stores the pick. The table is written when onExit runs picked(), which reads the
    // stored code.
    Pickers::registerTarget(kCallerCode,
                            {.onExit = [this] { picked(); },
                             .onRow = [this](const PickedRow &row) { code_ = row.code, name_ = row.name; }},
                            this);
}

VoucherLineTarget::~VoucherLineTarget() = default;

void VoucherLineTarget::picked()
{
    const int line = line_ ? line_() : 0;
    const Level level = level_ ? level_() : Level::General;
    // Text that is not a number becomes 0 and is looked up as code 0.
    const int code = code_.trimmed().toInt();
    // The parents come from the line itself: a pick below the general level resolves under them.
    QSqlQuery q(db_);
    q.prepare(QStringLiteral("SELECT coalesce(maincodekol, 0), coalesce(maincodemoin, 0), coalesce(maincodetafzele, 0) "
                             "FROM pg_temp.tmp_tempsanad WHERE code = ?"));
    q.addBindValue(line);
    // Without the line there are no parents to search under, so the pick is reported as not found
    // and nothing is written.
    if (!q.exec() || !q.next()) {
        if (lineFilled)
            lineFilled(line, false);
        return;
    }
    FoundAccount account;
    switch (level) {
    case Level::General: account = LookupGeneralAccount(db_, code); break;
    case Level::Subsidiary: account = LookupSubsidiaryAccount(db_, q.value(0).toInt(), code); break;
    case Level::Detail: account = LookupDetailAccount(db_, q.value(1).toInt(), code); break;
    case Level::Detail2:
        account = LookupDetail2Account(db_, q.value(2).toInt(), code, chart::secondLevelStandsFree());
        break;
    }
    // An unknown code stops before the update, so the line keeps the account it had.
    const bool ok = account.found && setLineAccount(db_, line, level, code, account);
    if (lineFilled)
        lineFilled(line, ok);
}

}
