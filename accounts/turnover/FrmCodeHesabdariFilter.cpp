/*
 * Runs the account filter over four linked lists, from the general level down to the second
 * detail. Each upper list's current row supplies the parent code that narrows the list below, so
 * lists are reopened from the top downwards. Ticks go straight into the `has` column of the
 * working tables, and the affected lists are then read again from there, which keeps the main and
 * chosen lists in step. The window is told through refreshView only after the models and rows are
 * settled, and everything works when that callback is empty.
 */
#include "accounts/turnover/FrmCodeHesabdariFilter.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"

#include <QSqlQuery>
#include <QSqlRecord>

QPointer<TFrmCodeHesabdariFilter> FrmCodeHesabdariFilter;


TFrmCodeHesabdariFilter::TFrmCodeHesabdariFilter(QObject *parent) : TDocumentController(parent) {}

QString TFrmCodeHesabdariFilter::table(int level)
{
    // Indexed by Level, so the order must follow the enum. The bound turns a level outside 0 to 3
    // into the nearest end instead of reading past the array.
    static const QString names[] = {QStringLiteral("tmp_ko"), QStringLiteral("tmp_moe"), QStringLiteral("tmp_taf"), QStringLiteral("tmp_taf2")};
    return names[qBound(0, level, 3)];
}

QString TFrmCodeHesabdariFilter::parentColumn(int level)
{
    static const QString names[] = {QString(), QStringLiteral("codekol"), QStringLiteral("codemoe"), QStringLiteral("codetaf")};
    return names[qBound(0, level, 3)];
}

QVariant TFrmCodeHesabdariFilter::value(const QSqlQueryModel &m, int r, const QString &column) const
{
    // A row of -1 (an empty list) gives an invalid QVariant, which callers see as null.
    // parentCode() and tick() rely on that.
    if (r < 0 || r >= m.rowCount())
        return {};
    const QSqlRecord rec = m.record(r);
    return rec.value(rec.indexOf(column));
}

void TFrmCodeHesabdariFilter::FormShow()
{
    takeSettings({333});
    freeSecondLevel = settingOn(333);
    // Ascending order matters: openMain() of a level reads the current row that the level above
    // has just been given.
    for (int l = Kol; l <= Taf2; ++l) {
        openMain(l);
        openSelected(l);
    }
    if (refreshView)
        refreshView();
}

int TFrmCodeHesabdariFilter::parentCode(int level) const
{
    // Second-level accounts that stand alone, or that have no detail row above them, are looked up
    // under parent 0.
    const int above = level - 1;
    if (level == Taf2 && (freeSecondLevel || row[Taf] < 0))
        return 0;
    const QVariant code = value(main[above], row[above], QStringLiteral("code"));
    // With no current row above, -100 stands in as the parent code, so the list below is filtered
    // on that value rather than left unfiltered.
    return code.isNull() ? -100 : code.toInt();
}

void TFrmCodeHesabdariFilter::openMain(int level)
{
    QString sql = QStringLiteral("SELECT has, codeshow, name, code%1 FROM %2 WHERE TRUE")
                      .arg(level == Kol ? QString() : QStringLiteral(", ") + parentColumn(level), table(level));
    // The values are bound by position: the parent code first, then the search text, in the order
    // the conditions are appended.
    QVariantList values;
    if (level != Kol) {
        sql += QStringLiteral(" AND %1 = ?").arg(parentColumn(level));
        values << parentCode(level);
    }
    // Only the name search narrows the rows. The number search leaves the list whole and moves the
    // current row further down.
    if (byName[level] && !search[level].isEmpty()) {
        sql += QStringLiteral(" AND name ILIKE ('%' || ? || '%')");
        values << search[level];
    }
    sql += QStringLiteral(" ORDER BY codeshow, code");
    QSqlQuery q(connection());
    SqlRun::exec(q, sql, values);
    main[level].setQuery(std::move(q));
    // The model loads rows in batches; fetching them all makes rowCount() and the row search below
    // cover the whole list.
    while (main[level].canFetchMore())
        main[level].fetchMore();
    const int n = main[level].rowCount();
    // The number search moves to the first row whose number matches.
    if (!byName[level] && !search[level].isEmpty()) {
        row[level] = -1;
        for (int r = 0; r < n && row[level] < 0; ++r)
            if (value(main[level], r, QStringLiteral("codeshow")).toString().startsWith(search[level]))
                row[level] = r;
        // No number starts with the text: fall back to the first row, or to -1 in an empty list.
        // Searching "12" stops at 12, 120 or 1205, whichever comes first.
        if (row[level] < 0)
            row[level] = n > 0 ? 0 : -1;
    } else if (row[level] >= n || row[level] < 0) {
        row[level] = n > 0 ? 0 : -1;
    }
}

// Not narrowed by the parent or the search: the chosen list shows every ticked row of the level's
// table.
void TFrmCodeHesabdariFilter::openSelected(int level)
{
    QSqlQuery q(connection());
    SqlRun::exec(q, QStringLiteral("SELECT has, codeshow, name, code%1 FROM %2 WHERE has = 1 ORDER BY codeshow, code")
                      .arg(level == Kol ? QString() : QStringLiteral(", ") + parentColumn(level), table(level)));
    selected[level].setQuery(std::move(q));
    while (selected[level].canFetchMore())
        selected[level].fetchMore();
}

// Takes the row before reopening the lists, since the level below reads it through parentCode().
// The level itself is not reopened, so the caller's row stays.
void TFrmCodeHesabdariFilter::rowChanged(int level, int r)
{
    row[level] = r;
    for (int l = level + 1; l <= Taf2; ++l)
        openMain(l);
    if (refreshView)
        refreshView();
}

void TFrmCodeHesabdariFilter::searchChanged(int level)
{
    for (int l = level; l <= Taf2; ++l)
        openMain(l);
    if (refreshView)
        refreshView();
}

// Drops the search text, because a text typed for one mode would otherwise be applied as the other
// kind of search.
void TFrmCodeHesabdariFilter::modeChanged(int level, bool name)
{
    byName[level] = name;
    search[level].clear();
    openMain(level);
    if (refreshView)
        refreshView();
}

void TFrmCodeHesabdariFilter::tick(int level, bool inSelected, int r)
{
    const QSqlQueryModel &list = inSelected ? selected[level] : main[level];
    // The code, and below it codemoe, must be read before the lists are reopened, because `list`
    // refers to a model that is then replaced.
    const QVariant code = value(list, r, QStringLiteral("code"));
    if (code.isNull())
        return;
    // A detail account is a row per subsidiary it is linked to: the tick is that row's alone.
    QString sql = QStringLiteral("UPDATE %1 SET has = 1 - COALESCE(has, 0) WHERE code = ?").arg(table(level));
    QVariantList values{code};
    if (level == Taf) {
        sql += QStringLiteral(" AND codemoe = ?");
        values << value(list, r, QStringLiteral("codemoe"));
    }
    QSqlQuery q(connection());
    SqlRun::exec(q, sql, values);
    // openMain() may move the row to the number search's first match, so the row the user stood on
    // is put back if it still exists.
    const int keep = row[level];
    openMain(level);
    if (keep >= 0 && keep < main[level].rowCount())
        row[level] = keep;
    openSelected(level);
    if (refreshView)
        refreshView();
}

void TFrmCodeHesabdariFilter::tickAll(int level, bool on)
{
    allTicked[level] = on;
    QSqlQuery q(connection());
    if (level == Kol) {
        SqlRun::exec(q, QStringLiteral("UPDATE tmp_ko SET has = ?"), {on ? 1 : 0});
    } else {
        // The rows the main list shows, by their codes.
        QStringList codes;
        for (int r = 0; r < main[level].rowCount(); ++r)
            codes << value(main[level], r, QStringLiteral("code")).toString();
        // The codes travel as one array literal, for example {11,12}. An empty list gives {} and
        // updates nothing. The parent condition keeps a detail account's rows under other
        // subsidiaries untouched.
        SqlRun::exec(q, QStringLiteral("UPDATE %1 SET has = ? WHERE code = ANY(?::int[]) AND %2 = ?").arg(table(level), parentColumn(level)),
                   {on ? 1 : 0, QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}'), parentCode(level)});
    }
    openMain(level);
    openSelected(level);
    if (refreshView)
        refreshView();
}

void TFrmCodeHesabdariFilter::clearSelected(int level)
{
    QSqlQuery q(connection());
    SqlRun::exec(q, QStringLiteral("UPDATE %1 SET has = 0").arg(table(level)));
    // The box under the main list must not stay ticked once no row of the level is chosen.
    allTicked[level] = false;
    openMain(level);
    openSelected(level);
    if (refreshView)
        refreshView();
}
