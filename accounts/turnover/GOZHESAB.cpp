/*
 * Computes account turnover or, with isTarazAmayeshi set, a trial balance, at four account levels
 * or as a tree. The filter fields become a LineFilter that fills the working tables; each level
 * then has its own query over them, whose rows go into a model with a remembered current row.
 * Lower levels are limited by the current rows of the upper ones, so levels are refreshed from the
 * top downwards. Printing copies the page's query into a print table under common column names,
 * and a generated layout reads it from there.
 */
#include "accounts/turnover/GOZHESAB.h"
#include "accounts/turnover/FrmCodeHesabdariFilter.h"
#include "core/db/DateChecks.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "accounts/financial/ChoicePrint.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace turnover;

QPointer<TGOZHESAB> GOZHESAB;

namespace {

// Top level first. Loops that rebuild queries follow this order because options() reads the upper
// levels' current rows.
const Level kTurnoverLevels[] = {General, Subsidiary, Detail, SecondDetail};


}

TGOZHESAB::TGOZHESAB(QObject *parent) : TDocumentController(parent) {}

TGOZHESAB::~TGOZHESAB()
{
    // The report goes first: it may hold rows of the working tables.
    frxReport1.reset();
    treeFrx_.reset();
    formClose();
}

QString TGOZHESAB::restrictionTable(Level level)
{
    static const QString names[] = {QStringLiteral("ko"), QStringLiteral("moe"), QStringLiteral("taf"), QStringLiteral("taf2")};
    return names[level];
}

// A level counts as restricted only when the filter is on, its table exists and at least one row
// is ticked. Ticking nothing at a level therefore leaves that level open, and so does a failed
// query.
bool TGOZHESAB::restricted(Level level) const
{
    if (!chFilterKol || !existingTable(restrictionTable(level)))
        return false;
    QSqlQuery q(connection());
    return SqlRun::exec(q, QStringLiteral("SELECT EXISTS (SELECT 1 FROM tmp_%1 WHERE has = 1)").arg(restrictionTable(level))) && q.next() &&
           q.value(0).toBool();
}

void TGOZHESAB::FormShow()
{
    // Holds back RefreshTurnover() while the fields are being set, so the figures are computed
    // once, by the call at the end.
    inLoadForm = true;
    caption = isTarazAmayeshi ? QStringLiteral("       تراز آزمایشی حسابداری") : QStringLiteral("       گزارش گردش حساب کدهاي حسابداري");
    // The account groups belong to the trial balance alone. Their table has to exist before the
    // first computation at the end of this method.
    if (isTarazAmayeshi) {
        buildGroups();
        openGroups();
    }
    date1 = date2 = TDates::datetoshams(false, Clock::today());
    page = General;
    createWorkingTables();
    for (const Level l : kTurnoverLevels)
        BuildLevelQuery(l, false);
    // With permission 1479 the state filter is fixed at item 2 and its control is disabled. This
    // comes before the first refresh, so the very first figures already obey it.
    if (Permissions::allowed(1479)) {
        cmb_Certain = 2;
        certainEnabled = false;
    }
    inLoadForm = false;
    RefreshTurnover();
}

bool TGOZHESAB::createWorkingTables()
{
    bool ok = true;
    // The call stands before `&& ok` on purpose: swapped round, the first failure would stop the
    // remaining tables from being created.
    for (const QString &name : workingTableNames())
        ok = workingTable(name, workingTableColumns()) && ok;
    ok = workingTable(countedLinesTable(), countedLinesColumns()) && ok;
    return ok;
}

void TGOZHESAB::buildGroups()
{
    WorkingTable *t = workingTable(QStringLiteral("g_hesab"), QStringLiteral("id_ghesab integer NOT NULL, code_ghesab integer NOT NULL, "
                                                                             "nam_ghesab varchar(100), va_ghesab integer, type smallint, has smallint"));
    // Every group starts ticked (the constant 1 goes into `has`), so the first trial balance
    // covers all groups. The select list must keep the order of the columns declared above.
    if (t)
        t->insert(QStringLiteral("SELECT id_ghesab, COALESCE(code_ghesab, 0), nam_ghesab, va_ghesab, type, 1 FROM g_hesab"));
}

void TGOZHESAB::openGroups()
{
    // The mark is made in SQL because the model shows the text as it is. The order by id, which
    // ticking does not change, keeps a group on the same row when the list is reopened after a
    // tick.
    QSqlQuery q(connection());
    SqlRun::exec(q, QStringLiteral("SELECT CASE WHEN has = 1 THEN '✓' ELSE '' END AS has, nam_ghesab, id_ghesab "
                                   "FROM tmp_g_hesab ORDER BY id_ghesab"));
    Ghesab_qry.setQuery(std::move(q));
}

// Gathers the fields as they stand now. The dates and document numbers are copied even when their
// limit is off; dateLimit and numberLimit carry whether they were asked for. Each restricted()
// call runs a query of its own.
LineFilter TGOZHESAB::lineFilter() const
{
    LineFilter f;
    f.state = cmb_Certain;
    f.origin = cmb_automat;
    f.beforeClosing = isTarazAmayeshi && chFilterExceprEkhtetamieh;
    f.dateLimit = rb1;
    f.fromDate = date1;
    f.toDate = date2;
    f.numberLimit = rb2;
    // Text that is not a number becomes 0 here. RefreshTurnover() has only checked that the two
    // fields are not blank.
    f.fromNumber = Edit2.toInt();
    f.toNumber = Edit3.toInt();
    f.restrictGeneral = restricted(General);
    f.restrictSubsidiary = restricted(Subsidiary);
    f.restrictDetail = restricted(Detail);
    f.restrictSecond = restricted(SecondDetail);
    return f;
}

// Checks the input, recomputes the working tables and reopens what is on screen. The first bad
// field gets the focus and ends the call, leaving the earlier figures in place.
void TGOZHESAB::RefreshTurnover()
{
    if (inLoadForm)
        return;
    if (rb1) {
        if (!TDateChecks::test_date(date1, 1, true)) {
            focused = QStringLiteral("date1");
            return;
        }
        if (!TDateChecks::test_date(date2, 1, true)) {
            focused = QStringLiteral("date2");
            return;
        }
    }
    if (rb2) {
        if (Edit2.trimmed().isEmpty()) {
            focused = QStringLiteral("Edit2");
            return;
        }
        if (Edit3.trimmed().isEmpty()) {
            focused = QStringLiteral("Edit3");
            return;
        }
    }
    // The tree has its own working table and query, so the level tables are not refilled while it
    // is shown.
    if (treeShown) {
        BuildTree();
        return;
    }
    QString error;
    if (!fillWorkingTables(connection(), lineFilter(), &error)) {
        tell(QStringLiteral("کاربر گرامي محاسبه گردش حسابها انجام نشد: ") + error, 2);
        return;
    }
    // Only the visible page is reopened here; the lower levels are reopened when the page changes
    // or on a drill-down.
    refreshLevel(Level(page));
}

// Describes one level's query from its tab, its search, the link and aggregation checks and the
// current rows above it. A missing row or a null code is passed on as -100.
LevelOptions TGOZHESAB::options(Level level) const
{
    LevelOptions o;
    o.tab = tab[level];
    // Tab 8 is the one that asks for the turnover condition. BuildLevelQuery() overrides this
    // field with its own argument.
    o.withTurnover = tab[level] == 8;
    o.search = search[level];
    o.trialBalance = isTarazAmayeshi;
    // Set for the turnover report only; in the trial balance it stays false whatever is ticked.
    o.restricted = !isTarazAmayeshi && restricted(level);
    o.showAll = chShowAll;
    const QVariant general = rowCount(General) > 0 ? current(General, QStringLiteral("code")) : QVariant();
    o.general = general.isNull() ? -100 : general.toInt();
    o.linkSubsidiary = chLinkMoeen;
    o.aggregateDetail = chTajmiTaf;
    const QVariant subsidiary = rowCount(Subsidiary) > 0 ? current(Subsidiary, QStringLiteral("code")) : QVariant();
    o.subsidiary = subsidiary.isNull() ? -100 : subsidiary.toInt();
    o.linkDetail = chLinkTaf;
    o.aggregateSecond = chTajmiTaf2;
    const QVariant detail = rowCount(Detail) > 0 ? current(Detail, QStringLiteral("code")) : QVariant();
    o.detail = detail.isNull() ? -100 : detail.toInt();
    // A detail account can appear once per subsidiary, so its code alone does not identify the
    // row; the row's own subsidiary goes with it.
    const QVariant detailSubsidiary = rowCount(Detail) > 0 ? current(Detail, QStringLiteral("srl_m")) : QVariant();
    o.detailSubsidiary = detailSubsidiary.isNull() ? -100 : detailSubsidiary.toInt();
    return o;
}

// Only prepares the SQL and its values in queries_; nothing is run. refreshLevel() and
// FillPrintReport() both call it first, so they use the options of the moment.
void TGOZHESAB::BuildLevelQuery(Level level, bool withTurnover)
{
    LevelOptions o = options(level);
    o.withTurnover = withTurnover;
    queries_[level] = turnover::levelQuery(level, o);
}

void TGOZHESAB::refreshLevel(Level level)
{
    // Remembered before the model is replaced, so that reposition() can return to the same place.
    const int previous = row[level];
    BuildLevelQuery(level, tab[level] == 8);
    QSqlQuery q(connection());
    // Has the driver hand numeric amounts over as text rather than as doubles, which would round
    // long amounts. It must be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q, queries_[level].sql, queries_[level].values)) {
        tell(QStringLiteral("کاربر گرامي گزارش اين سطح باز نشد: ") + q.lastError().text(), 2);
        return;
    }
    levels[level].setQuery(std::move(q));
    // Loads the remaining batches so that rowCount(), findRow() and the row numbers used by
    // printing cover the full result.
    while (levels[level].canFetchMore())
        levels[level].fetchMore();
    reposition(level, previous);
    if (refreshView)
        refreshView();
}

// Returns the first matching row, or -1. A null cell reads as 0, so callers look for codes above 0
// only.
int TGOZHESAB::findRow(Level level, const QString &column, int code) const
{
    for (int r = 0; r < rowCount(level); ++r)
        if (value(level, r, column).toInt() == code)
            return r;
    return -1;
}

void TGOZHESAB::reposition(Level level, int previous)
{
    const int n = rowCount(level);
    // The lowest level has no page below it to follow, and it starts at its first row after each
    // refresh.
    if (level == SecondDetail) {
        row[level] = n > 0 ? 0 : -1;
        return;
    }
    // Keeps the row number, not the account. If row 7 was current and only 5 rows come back, the
    // first row is taken; an empty result gives -1.
    row[level] = previous >= 0 && previous < n ? previous : (n > 0 ? 0 : -1);
    // An upper page follows the account the page below names, where the link leaves it free.
    int target = -1;
    // The codes must be above 0, because a null or missing column also reads as 0 and names no
    // account.
    if (level == General && !chShowAll && rowCount(Subsidiary) > 0 && current(Subsidiary, QStringLiteral("coko")).toInt() > 0)
        target = findRow(General, QStringLiteral("code"), current(Subsidiary, QStringLiteral("coko")).toInt());
    else if (level == Subsidiary && !chLinkMoeen && rowCount(Detail) > 0 && current(Detail, QStringLiteral("srl_m")).toInt() > 0)
        target = findRow(Subsidiary, QStringLiteral("code"), current(Detail, QStringLiteral("srl_m")).toInt());
    else if (level == Detail && !chLinkTaf && rowCount(SecondDetail) > 0 && current(SecondDetail, QStringLiteral("codtaf")).toInt() > 0)
        target = findRow(Detail, QStringLiteral("code"), current(SecondDetail, QStringLiteral("codtaf")).toInt());
    // The named account may be absent from the rows shown. findRow() then gives -1 and the row
    // chosen above stands.
    if (target >= 0)
        row[level] = target;
}

QVariant TGOZHESAB::value(Level level, int r, const QString &column) const
{
    if (r < 0 || r >= levels[level].rowCount())
        return {};
    const QSqlRecord rec = levels[level].record(r);
    // Result columns come back in lower case, while callers may write the name in any case. An
    // unknown column gives an invalid QVariant, the same answer as a row out of range.
    const int i = rec.indexOf(column.toLower());
    return i < 0 ? QVariant() : rec.value(i);
}

QList<ShownGroup> TGOZHESAB::shownGroups(Level level) const
{
    return turnover::shownGroups(level, isTarazAmayeshi, rd_showColumn_tarazAmayeshi);
}

void TGOZHESAB::BuildTree()
{
    // The table is created on the first use and reused afterwards; if it can't be created, the
    // tree keeps the rows it had.
    if (!existingTable(QStringLiteral("treetempmo")) && !workingTable(QStringLiteral("treetempmo"), treeLinesColumns()))
        return;
    QString error;
    if (!fillTreeLines(connection(), lineFilter(), &error)) {
        tell(QStringLiteral("کاربر گرامي محاسبه گردش حسابها انجام نشد: ") + error, 2);
        return;
    }
    QSqlQuery q(connection());
    // As for the levels, amounts must arrive as text to keep all their digits, and this has to
    // precede the execution.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q, treeQuery().sql, {}, &error)) {
        tell(QStringLiteral("کاربر گرامي محاسبه گردش حسابها انجام نشد: ") + error, 2);
        return;
    }
    treeRows.setQuery(std::move(q));
    while (treeRows.canFetchMore())
        treeRows.fetchMore();
    if (refreshView)
        refreshView();
}

// Expects treeShown to be already changed by the caller. RefreshTurnover() then picks the tree or
// the page from it.
void TGOZHESAB::treeClick()
{
    if (!isTarazAmayeshi)
        return;
    // Leaving the tree clears the depth checks, so the next time it opens at the general level.
    if (!treeShown)
        chTreeMoeen = chTreeTaf = chTreeTaf2 = false;
    RefreshTurnover();
}

void TGOZHESAB::treeDepthClick(int check)
{
    // Each check is offered while the one before it is ticked, and unticked when that one changes.
    if (check <= 1)
        chTreeTaf = false;
    if (check <= 2)
        chTreeTaf2 = false;
    // A repaint is enough: BuildTree() does not read the depth checks, so the loaded rows are the
    // same at every depth.
    if (refreshView)
        refreshView();
}

// Gives the number of levels to show, 1 to 4. The first unticked check ends the count, whatever
// the later ones say: the first two ticked and the last not gives 3.
int TGOZHESAB::treeDepth() const
{
    if (!chTreeMoeen)
        return 1;
    if (!chTreeTaf)
        return 2;
    return chTreeTaf2 ? 4 : 3;
}

void TGOZHESAB::cmb_CertainChange() { RefreshTurnover(); }
void TGOZHESAB::cmb_automatChange() { RefreshTurnover(); }
void TGOZHESAB::chFilterExceprEkhtetamiehClick() { RefreshTurnover(); }

// Recomputes only when the date limit is switched off. When it is switched on the dates are still
// to be entered, and leaving the second date starts the computation.
void TGOZHESAB::rb1Click()
{
    if (!rb1)
        RefreshTurnover();
}

// False means the date is not accepted and the focus belongs back on it. A valid first date does
// not recompute, since the second one usually follows.
bool TGOZHESAB::date1Exit()
{
    if (!rb1)
        return true;
    if (TDateChecks::test_date(date1, 1, true))
        return true;
    focused = QStringLiteral("date1");
    return false;
}

bool TGOZHESAB::date2Exit()
{
    if (!rb1)
        return true;
    if (!TDateChecks::test_date(date2, 1, true)) {
        focused = QStringLiteral("date2");
        return false;
    }
    // The end date completes the range, so leaving it is the moment to compute. RefreshTurnover()
    // tests both dates again.
    RefreshTurnover();
    return true;
}

// Works like rb1Click(): switching the limit on waits for the numbers, and leaving Edit3 does the
// computing.
void TGOZHESAB::rb2Click()
{
    if (!rb2)
        RefreshTurnover();
}

void TGOZHESAB::Edit3Exit() { RefreshTurnover(); }

void TGOZHESAB::createRestrictionTables()
{
    struct Made {
        const char *name;
        const char *columns;
        const char *select;
    };
    // Each select must give its values in the order of the columns beside it. The last value is 0,
    // so a new table has nothing ticked and restricts nothing. The joins in "taf" give an account
    // one row per subsidiary its group is linked to, two links making two rows, while an unlinked
    // account keeps one row with codemoe 0.
    static const Made made[] = {
        {"ko", "code integer NOT NULL, codeshow integer NOT NULL, name varchar(100), has smallint",
         "SELECT code, COALESCE(cod, 0), name, 0 FROM ko"},
        {"moe", "code integer NOT NULL, codeshow integer NOT NULL, codekol integer NOT NULL, name varchar(100), has smallint",
         "SELECT code, COALESCE(como, 0), COALESCE(coko, 0), sharh, 0 FROM moe"},
        {"taf", "code integer NOT NULL, codeshow integer NOT NULL, codemoe integer NOT NULL, name varchar(200), has smallint",
         "SELECT t.code, COALESCE(t.cota, 0), COALESCE(r.id_moin, 0), t.sharh, 0 FROM taf t "
         "LEFT JOIN g_taf g ON g.id_gtaf = t.codgtaf LEFT JOIN rtion_gtaf_moe r ON r.id_gtaf = g.id_gtaf"},
        {"taf2", "code integer NOT NULL, codeshow integer NOT NULL, codetaf integer NOT NULL, name varchar(100), has smallint",
         "SELECT codetaf2, COALESCE(cotaf2, 0), COALESCE(codtaf, 0), sharh, 0 FROM taf2"},
    };
    for (const Made &m : made) {
        const QString name = QString::fromLatin1(m.name);
        // An existing table is left alone, because it holds the ticks made earlier; filling it
        // again would lose or double them.
        if (existingTable(name))
            continue;
        if (WorkingTable *t = workingTable(name, QString::fromLatin1(m.columns)))
            t->insert(QString::fromLatin1(m.select));
    }
}

// The ticks live in these tables only, so dropping them forgets the whole selection.
void TGOZHESAB::dropRestrictionTables()
{
    for (const Level l : kTurnoverLevels)
        if (WorkingTable *t = existingTable(restrictionTable(l)))
            t->drop();
}

void TGOZHESAB::chFilterKolClick()
{
    // Switching the filter on needs no new figures, since the fresh tables have no ticks yet. The
    // figures change after the dialog is accepted.
    if (chFilterKol) {
        createRestrictionTables();
        return;
    }
    dropRestrictionTables();
    // The stored queries may have been built with the restriction, whose tables are now gone, so
    // all four are built again before the refresh.
    for (const Level l : kTurnoverLevels)
        BuildLevelQuery(l, false);
    RefreshTurnover();
}

void TGOZHESAB::btnKolCodeClick()
{
    if (!chFilterKol)
        return;
    // Makes sure the tables are there before the dialog opens, since its lists read them directly.
    createRestrictionTables();
    TFrmCodeHesabdariFilter filter;
    openSub(QStringLiteral("TFrmCodeHesabdariFilter"), filter);
    // The dialog writes each tick to the tables at once, so `accepted` carries no data; it only
    // decides whether the figures are computed now.
    if (filter.accepted)
        RefreshTurnover();
}

void TGOZHESAB::pageChanged()
{
    // The filters have not changed, so the working tables are not refilled. The order is fixed:
    // each level's query takes the current row of the level reopened just before it.
    for (const Level l : {Subsidiary, Detail, SecondDetail})
        refreshLevel(l);
    focused = QStringLiteral("grid%1").arg(page);
}

// These handlers reopen a level without refilling the working tables, because tabs, searches and
// link checks change only the query over them. Each check refreshes the level whose rows it
// governs.
void TGOZHESAB::tabChanged(Level level) { refreshLevel(level); }
void TGOZHESAB::searchChanged(Level level) { refreshLevel(level); }
void TGOZHESAB::chShowAllClick() { refreshLevel(Subsidiary); }
void TGOZHESAB::chLinkMoeenClick() { refreshLevel(Detail); }
void TGOZHESAB::chTajmiTafClick() { refreshLevel(Detail); }
void TGOZHESAB::chLinkTafClick() { refreshLevel(SecondDetail); }

void TGOZHESAB::rd_showColumn_tarazAmayeshiClick()
{
    // The figures stay; only the columns shown change.
    if (refreshView)
        refreshView();
}

// Opens the page below, limited to the current account. Turning on the link (or turning chShowAll
// off) before the refresh is what limits it; the levels further down are reopened after it because
// their parent row may have moved.
void TGOZHESAB::drillDown(Level level)
{
    switch (level) {
    case General:
        page = Subsidiary;
        chShowAll = false;
        for (const Level l : {Subsidiary, Detail, SecondDetail})
            refreshLevel(l);
        break;
    case Subsidiary:
        page = Detail;
        chLinkMoeen = true;
        refreshLevel(Detail);
        refreshLevel(SecondDetail);
        break;
    case Detail:
        page = SecondDetail;
        chLinkTaf = true;
        refreshLevel(SecondDetail);
        break;
    case SecondDetail:
        return;
    }
    focused = QStringLiteral("grid%1").arg(page);
    if (refreshView)
        refreshView();
}

void TGOZHESAB::nextPage(int direction)
{
    // Right arrow on the last page and Left arrow on the general page change nothing.
    if (direction < 0 && page == General)
        return;
    // Pages run from 0 to 3. From page 3, a direction of 1 gives 4, which lies past SecondDetail
    // and is refused.
    const int to = page + direction;
    if (to < General || to > SecondDetail)
        return;
    page = to;
    pageChanged();
}

void TGOZHESAB::tickGroup(int groupIndex)
{
    if (groupIndex < 0 || groupIndex >= Ghesab_qry.rowCount())
        return;
    // The id is read before the update and the reopening, while the row number still refers to the
    // list the user clicked.
    const int id = Ghesab_qry.record(groupIndex).value(QStringLiteral("id_ghesab")).toInt();
    QSqlQuery q(connection());
    SqlRun::exec(q, QStringLiteral("UPDATE tmp_g_hesab SET has = 1 - COALESCE(has, 0) WHERE id_ghesab = ?"), {id});
    openGroups();
    // Reopening the model loses the view's current row, so it is set again. If the list came back
    // shorter the last row is taken, or -1 when it is empty.
    groupRow = groupIndex < Ghesab_qry.rowCount() ? groupIndex : Ghesab_qry.rowCount() - 1;
    RefreshTurnover();
}

void TGOZHESAB::ch_AllGHesabClick()
{
    QSqlQuery q(connection());
    SqlRun::exec(q, QStringLiteral("UPDATE tmp_g_hesab SET has = ?"), {ch_AllGHesab ? 1 : 0});
    openGroups();
    RefreshTurnover();
}

// Collects what an account statement needs for the current row: the code at each level, the two
// document filters and a title. Levels that should not limit the statement stay at -100. The trial
// balance and the tree offer no statement and give no value.
std::optional<QMap<QString, QString>> TGOZHESAB::statementRequest()
{
    if (isTarazAmayeshi || treeShown)
        return std::nullopt;
    const Level level = Level(page);
    const auto number = [this](Level l, const QString &column) { return current(l, column).toInt(); };
    const auto part = [this](Level l, const char *code, const char *name) {
        return QStringLiteral("%1:%2").arg(current(l, QString::fromLatin1(code)).toString(), current(l, QString::fromLatin1(name)).toString());
    };
    constexpr int any = -100;
    int kol = any, moen = any, taf = any, taf2 = any;
    QStringList heading;
    const bool hasRow = rowCount(level) > 0 && row[level] >= 0;
    const char *const missing[] = {"حساب كل مشخص نشده است", "حساب معين مشخص نشده است", "حساب تفصيلي مشخص نشده است",
                                   "حساب تفصيلي مشخص نشده است"};
    // The second detail level names its code column differently from the other three.
    const QString key = level == SecondDetail ? QStringLiteral("codetaf2") : QStringLiteral("code");
    // A row with a null code reads as 0 and is treated like no row at all: the user is told which
    // level is missing and nothing is returned.
    if (!hasRow || number(level, key) == 0) {
        tell(QString::fromUtf8(missing[level]), 2);
        return std::nullopt;
    }
    switch (level) {
    case General:
        kol = number(General, QStringLiteral("codk"));
        heading << part(General, "cod", "name");
        break;
    case Subsidiary:
        // With all subsidiaries shown, the general page's current row has nothing to do with the
        // chosen subsidiary, so it neither limits the statement nor enters the title.
        if (!chShowAll && rowCount(General) > 0) {
            kol = number(General, QStringLiteral("codk"));
            heading << part(General, "cod", "name");
        }
        moen = number(Subsidiary, QStringLiteral("code"));
        heading << part(Subsidiary, "como", "name");
        break;
    case Detail:
        // With the link on, the detail rows were limited by the upper pages, so the upper codes
        // are taken from those pages' current rows.
        if (chLinkMoeen) {
            kol = rowCount(General) > 0 ? number(General, QStringLiteral("codk")) : any;
            moen = rowCount(Subsidiary) > 0 ? number(Subsidiary, QStringLiteral("code")) : any;
            if (rowCount(Subsidiary) > 0)
                heading << part(Subsidiary, "como", "name");
        } else if (!chTajmiTaf) {
            // Unlinked and not aggregated, each detail row carries its own general and subsidiary
            // codes. When aggregated, a row sums over several of them, so both stay at -100.
            kol = number(Detail, QStringLiteral("codk"));
            moen = number(Detail, QStringLiteral("codm"));
            if (!chShowAll)
                heading << part(Detail, "codekolmoeen", "namekolmoeen");
        }
        taf = number(Detail, QStringLiteral("code"));
        heading << part(Detail, "cota", "sharh");
        break;
    case SecondDetail:
        // The same reasoning one level lower: only an unlinked, aggregated row has no single
        // parent account, and then just the second detail code limits the statement.
        if (chLinkTaf || !chTajmiTaf2) {
            kol = number(SecondDetail, QStringLiteral("codk"));
            moen = number(SecondDetail, QStringLiteral("codm"));
            taf = number(SecondDetail, QStringLiteral("cod"));
            heading << part(SecondDetail, "codekolmoeentaf", "namekolmoeentaf");
        }
        taf2 = number(SecondDetail, QStringLiteral("codetaf2"));
        heading << part(SecondDetail, "cotaf2", "name");
        break;
    }
    return QMap<QString, QString>{{QStringLiteral("kol"), QString::number(kol)},
                                  {QStringLiteral("moen"), QString::number(moen)},
                                  {QStringLiteral("taf"), QString::number(taf)},
                                  {QStringLiteral("taf2"), QString::number(taf2)},
                                  {QStringLiteral("cmb_Certain"), QString::number(cmb_Certain)},
                                  {QStringLiteral("cmb_automat"), QString::number(cmb_automat)},
                                  {QStringLiteral("title"), QStringLiteral("صورتحساب :  كد  ") + heading.join(QStringLiteral(" / "))}};
}

// Drops the tables that hold the user's choices: the ticked accounts and the ticked groups. The
// destructor calls it after the reports are released.
void TGOZHESAB::formClose()
{
    dropRestrictionTables();
    if (WorkingTable *t = existingTable(QStringLiteral("g_hesab")))
        t->drop();
}

// Printing.

namespace {

// These arrays are indexed by Level, so their order must match the enum.
const char *const kPageDatasets[] = {"kol_db", "moein_db", "tafzili_db", "tafzili2_db"};
const char *const kPageLayouts[] = {"kol", "moein", "tafzili", "tafzili2"};
const char *const kPageTitles[] = {"کل", "معين", "تفصيلي", "تفصيلي2"};
// The layouts of 287 to 290: the page with the account restriction on.
const char *const kRestrictedLayouts[] = {"kolMahdood", "moeinMahdood", "tafziliMahdood", "tafzili2Mahdood"};
// The heading of the chosen upper-level accounts: item names and captions, general first.
const char *const kChosenItems[] = {"nameKol", "nameMoeen", "nameTaf"};
const char *const kChosenCaptions[] = {"سرفصل کل :", "سرفصل معین :", "سرفصل تفصیلی :"};
// Indexed by the column set. The numbers do not form a run (297 is followed by 309), so they are
// listed rather than calculated.
const int kTrialTypes[] = {300, 299, 298, 297, 309};
const char *const kTrialLayouts[] = {"2ColTarazAzmayshi", "4ColTarazAzmayshi", "6ColTarazAzmayshi", "8ColTarazAzmayshi", "10ColTarazAzmayshi"};
const QString kTrialDataset = QStringLiteral("Rep_kolMoeenTafTaf2");
const QString kPrintFolder = QStringLiteral("(54)gozareshGardeshHesab");

// A result column of a level under its printed name.
QString printedName(Level level, const QString &column)
{
    // The opening and closing pairs have different names at each level, while the layouts use one
    // set. Translating here lets one printed name, such as mandeh_bed, serve all four levels.
    const PairNames n = pairNames(level);
    const QList<std::pair<QString, QString>> names = {
        {n.openingDebit, "mandeh_avaldoreh_bed"}, {n.openingCredit, "mandeh_avaldoreh_bes"},
        {n.openingTurnoverDebit, "gardesh_doreh_bed_withaval"}, {n.openingTurnoverCredit, "gardesh_doreh_bes_withaval"},
        {n.closingDebit, "mandeh_bed"}, {n.closingCredit, "mandeh_bes"},
        {"bed", "gardesh_doreh_bed"}, {"bes", "gardesh_doreh_bes"},
        {"maneh_bedalldoreh", "mandeh_bedalldoreh"}, {"maneh_besalldoreh", "mandeh_besalldoreh"},
        {"calcbag", "mandeh_hesb"}, {"calcmah", "mahiyat"}};
    for (const auto &[from, to] : names)
        if (from == column)
            return to;
    return column;   // sum_gardesh_*, sum_*before, gardesh_before_withaval_*, sum_*alldoreh
}

const QStringList &printColumns()
{
    // This order defines the amount columns of the print table, and FillPrintReport() selects its
    // values by walking the same list. Both sides must go on using it, since the insert matches
    // columns by position.
    static const QStringList columns = {"mandeh_avaldoreh_bed", "mandeh_avaldoreh_bes", "gardesh_doreh_bed", "gardesh_doreh_bes",
                                        "gardesh_doreh_bed_withaval", "gardesh_doreh_bes_withaval", "sum_gardesh_bed", "sum_gardesh_bes",
                                        "mandeh_hesb", "sum_bedbefore", "sum_besbefore", "gardesh_before_withaval_bed",
                                        "gardesh_before_withaval_bes", "sum_bedalldoreh", "sum_besalldoreh", "mandeh_bedalldoreh",
                                        "mandeh_besalldoreh", "mandeh_bed", "mandeh_bes"};
    return columns;
}

// A layout of the page's or the column set's columns: number, name, the shown pairs; `heads`
// upper levels' chosen accounts under the title (the restriction layouts).
report::Template printTemplate(const QString &name, const QString &dataset, const QList<ShownGroup> &groups, Level level, bool nature,
                               int heads = 0)
{
    using report::HAlign;
    constexpr double width = 277;
    report::Template t;
    t.name = name;
    t.page.landscape = true;
    QList<report::FieldAlias> aliases{{"codehesab", "CodeHesab"}, {"sharhhesab", "sharhHesab"}, {"mahiyat", "mahiyat"}};
    // Every amount column is offered to the layout, not just those of the shown groups, so a
    // design can use the others too.
    for (const QString &c : printColumns())
        aliases.append({c, c});
    t.datasets = {{dataset, aliases}};
    const auto text = [](const QString &n, double x, double y, double w, double h, const QString &content, double size = 9,
                         bool bold = false, HAlign align = HAlign::Right) { return report::textItem(n, x, y, w, h, content, size, bold, align); };
    QList<report::Item> header{text("memo21", 80, 0, 117, 7, {}, 11, true, HAlign::Center),
                               text("Title", 80, 7, 117, 7, {}, 12, true, HAlign::Center),
                               text("Dates", 80, 14, 117, 6, {}, 9, false, HAlign::Center),
                               text("Description", 200, 14, 77, 6, {}),
                               text("PageNumber", 0, 0, 60, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false, HAlign::Left)};
    // Each upper level takes a 6 mm line below the 22 mm title area. Three of them make the header
    // 22 + 18 = 40 mm high, as the band below allows for.
    for (int i = 0; i < heads; ++i) {
        header << text(QStringLiteral("Caption_") + QString::fromLatin1(kChosenItems[i]), 250, 22 + 6.0 * i, 27, 6,
                       QString::fromUtf8(kChosenCaptions[i]), 9, true);
        header << text(QString::fromLatin1(kChosenItems[i]), 0, 22 + 6.0 * i, 248, 6, {}, 9);
    }
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 22 + 6.0 * heads, header);
    // The name column's width of 0 means it takes the space the others leave.
    QList<report::PrintColumn> columns{{QStringLiteral("رديف"), QString(), 10, HAlign::Center, false},
                                       {QStringLiteral("كد حساب"), QStringLiteral("CodeHesab"), 18, HAlign::Center, false},
                                       {QStringLiteral("شرح حساب"), QStringLiteral("sharhHesab"), 0, HAlign::Right, false}};
    // The amounts share what the number columns and a name of 60 mm leave, at most 24 mm each.
    const int amounts = int(2 * groups.size()) + (nature ? 2 : 0);
    // 28 mm are the number and code columns. Ten amounts get 189 / 10 = 18.9 mm each; two would
    // get 94.5 mm and are held at 24. The max() prevents a division by zero when there are no
    // amounts.
    const double amountWidth = std::min(24.0, (width - 28 - 60) / std::max(1, amounts));
    for (const ShownGroup &g : groups) {
        columns.append({g.debitTitle, printedName(level, g.debit), amountWidth, HAlign::Left, true});
        columns.append({g.creditTitle, printedName(level, g.credit), amountWidth, HAlign::Left, true});
    }
    if (nature) {
        columns.append({QStringLiteral("ماهيت"), QStringLiteral("mahiyat"), amountWidth, HAlign::Center, false});
        columns.append({QStringLiteral("مانده حساب"), QStringLiteral("mandeh_hesb"), amountWidth, HAlign::Left, true});
    }
    report::addColumnBands(t, dataset, columns, width);
    // Each amount's sum under its column: the columns are laid from the right edge, the name
    // taking what the others leave.
    QList<report::Item> sums;
    double fixed = 0;
    for (const report::PrintColumn &c : columns)
        fixed += c.width;
    // `right` is the distance from the right edge to the left side of the last column placed. With
    // ten amounts of 18.9 mm, `fixed` is 217, the name gets 60 and `right` starts at 88, so the
    // label begins at 277 - 88 = 189 mm.
    double right = 10 + 18 + (width - fixed);
    sums << text("SumLabel", width - right, 1, right, 6, QStringLiteral("جمع"), 9, true, HAlign::Center);
    // The first three columns lie under the label, so the sums start at the fourth.
    for (const report::PrintColumn &c : columns.mid(3)) {
        // The width is added before the test below, so a column without a sum still pushes the
        // later sums into their proper place.
        right += c.width;
        if (!c.amount)
            continue;
        report::Item sum = text(QStringLiteral("Sum_") + c.alias, width - right, 1, c.width, 6,
                                QStringLiteral("[sum(%1.%2, MasterData1)]").arg(dataset, c.alias), 8, true, HAlign::Left);
        sum.format = QStringLiteral("#,##0");
        sums << sum;
    }
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 8, sums);
    return t;
}

}

// The number under which the print is chosen and registered. The trial balance has one per column
// set, shared by all pages. The turnover has one per page: page 2 is 90, or 289 with the
// restriction.
int TGOZHESAB::printType() const
{
    if (isTarazAmayeshi)
        return kTrialTypes[qBound(0, rd_showColumn_tarazAmayeshi, 4)];
    return (restrictedPrint() ? 287 : 88) + page;
}

QString TGOZHESAB::chosenAccounts(Level level) const
{
    if (!existingTable(restrictionTable(level)))
        return {};
    QSqlQuery q(connection());
    // Codes and names are joined in code order, each followed by a comma, as in "11 Cash, 12 Bank,
    // ". With nothing ticked the aggregate is null and the result an empty string.
    if (!SqlRun::exec(q, QStringLiteral("SELECT string_agg(COALESCE(codeshow::text, '0') || ' ' || COALESCE(name, 'N/A') || ', ', '' "
                                        "ORDER BY codeshow) FROM tmp_%1 WHERE has = 1")
                             .arg(restrictionTable(level)))
        || !q.next())
        return {};
    return q.value(0).toString();
}

// Gives the report one dataset of ticked accounts per level and one single-row dataset with the
// four joined headings. All five are set on every print, so a design can refer to them with or
// without a restriction.
void TGOZHESAB::setRestrictionDatasets(report::Report &report) const
{
    static const char *const sets[] = {"FilterKol", "FilterMoe", "FilterTaf", "FilterTaf2"};
    const QList<report::FieldAlias> aliases{{"code", "code"}, {"codeshow", "codeShow"}, {"name", "name"}};
    QVariantList headings;
    for (int l = General; l <= SecondDetail; ++l) {
        const QString table = restrictionTable(Level(l));
        // Without a table, a select that returns no rows supplies the same columns, so the dataset
        // exists but is empty.
        const QString sql = existingTable(table)
                                ? QStringLiteral("SELECT code, codeshow, name FROM tmp_%1 WHERE has = 1 ORDER BY codeshow, code").arg(table)
                                : QStringLiteral("SELECT NULL::integer AS code, NULL::integer AS codeshow, NULL::varchar(100) AS name WHERE false");
        report.setDatasetFromSql(QString::fromLatin1(sets[l]), sql, {}, aliases, connection());
        // Appended in level order, which is the order of the four placeholders in the query below.
        headings << chosenAccounts(Level(l));
    }
    report.setDatasetFromSql(QStringLiteral("FilterAllHesab"),
                             QStringLiteral("SELECT CAST(? AS text) AS namekol, CAST(? AS text) AS namemoeen, CAST(? AS text) AS nametaf, "
                                            "CAST(? AS text) AS nametaf2"),
                             headings, {{"namekol", "nameKol"}, {"namemoeen", "nameMoeen"}, {"nametaf", "nameTaf"}, {"nametaf2", "nameTaf2"}},
                             connection());
}

bool TGOZHESAB::FillPrintReport()
{
    // The join puts " numeric, " between the names, and the last one gets its type from the text
    // added at the end.
    WorkingTable *t = workingTable(QStringLiteral("printreport"),
                                   QStringLiteral("codehesab integer, sharhhesab varchar(500), mahiyat varchar(50), ") +
                                       printColumns().join(QStringLiteral(" numeric, ")) + QStringLiteral(" numeric"));
    if (!t)
        return false;
    const Level level = Level(page);
    static const char *const codes[] = {"cod", "como", "cota", "cotaf2"};
    static const char *const names[] = {"name", "name", "sharh", "name"};
    // The level's figures under their printed names, in the page's rows and order.
    QStringList select;
    for (const QString &c : printColumns()) {
        // A column that no candidate below maps to has the same name in the level's result and is
        // selected as it is.
        QString from = c;
        // Runs printedName() backwards: the candidate whose printed name is `c` is the source
        // column. For gardesh_doreh_bed that is "bed".
        for (const QString &candidate : {pairNames(level).openingDebit, pairNames(level).openingCredit, pairNames(level).openingTurnoverDebit,
                                          pairNames(level).openingTurnoverCredit, pairNames(level).closingDebit, pairNames(level).closingCredit,
                                          QStringLiteral("bed"), QStringLiteral("bes"), QStringLiteral("maneh_bedalldoreh"),
                                          QStringLiteral("maneh_besalldoreh"), QStringLiteral("calcbag")})
            if (printedName(level, candidate) == c)
                from = candidate;
        select << QStringLiteral("r.") + from;
    }
    // Built again so that the printed rows follow the page's current tab, search and links, even
    // if the stored query is older.
    BuildLevelQuery(level, tab[level] == 8);
    const LevelQuery &q = queries_[level];
    // The number, the name and the nature come first, then the amounts in printColumns() order,
    // matching the table's definition. Sorting by calcradif inserts the rows in the page's order.
    return t->insert(QStringLiteral("SELECT r.%1, r.%2, r.calcmah, %3 FROM (%4) r ORDER BY r.calcradif")
                         .arg(QString::fromLatin1(codes[level]), QString::fromLatin1(names[level]), select.join(QStringLiteral(", ")), q.sql),
                     q.values);
}

report::Report &TGOZHESAB::printReport() { return pageReport(restrictedPrint()); }

// Prepares the one report object that printing and designing share. FillPrintReport() must have
// run first, since the dataset reads tmp_printreport. The template is set before the datasets and
// texts that belong to it.
report::Report &TGOZHESAB::pageReport(bool restrictedLayout)
{
    if (!frxReport1)
        frxReport1 = std::make_unique<report::Report>();
    const Level level = Level(page);
    const QString dataset = isTarazAmayeshi ? kTrialDataset : QString::fromLatin1(kPageDatasets[level]);
    const QString name = isTarazAmayeshi      ? QString::fromLatin1(kTrialLayouts[rd_showColumn_tarazAmayeshi])
                         : restrictedLayout ? QString::fromLatin1(kRestrictedLayouts[level])
                                            : QString::fromLatin1(kPageLayouts[level]);
    // The level's number doubles as the count of upper levels to head the page: none for the
    // general page, three for the second detail.
    frxReport1->setTemplate(restrictedLayout
                                ? printTemplate(name, dataset, turnover::restrictedPrintGroups(level), level, true, int(level))
                                : printTemplate(name, dataset, shownGroups(level), level, natureShown(isTarazAmayeshi)));
    frxReport1->setDatasetFromSql(dataset, QStringLiteral("SELECT * FROM tmp_printreport"));
    setRestrictionDatasets(*frxReport1);
    const QString title = caption.trimmed() + (isTarazAmayeshi ? QString() : QStringLiteral(" - ") + QString::fromUtf8(kPageTitles[level]));
    // When both limits are on, the heading names the dates only.
    const QString dates = rb1 ? QStringLiteral("از تاريخ %1 تا تاريخ %2").arg(date1, date2)
                          : rb2 ? QStringLiteral("از سند %1 تا سند %2").arg(Edit2, Edit3)
                                : QString();
    const QString description = this->description[level];
    QStringList chosen;
    // One text per level above the page, in the same number as the heading lines given to the
    // template.
    if (restrictedLayout)
        for (int l = General; l < level; ++l)
            chosen << chosenAccounts(Level(l));
    // Everything is captured by value because the callback runs while pages are produced, after
    // this method has returned. The texts are set for each page.
    frxReport1->beforePage = [title, dates, description, chosen](report::Report &r, int) {
        r.setText(QStringLiteral("memo21"), report::companyLines().name);
        r.setText(QStringLiteral("Title"), title);
        r.setText(QStringLiteral("Dates"), dates);
        r.setText(QStringLiteral("Description"), description);
        for (int i = 0; i < chosen.size(); ++i)
            r.setText(QString::fromLatin1(kChosenItems[i]), chosen[i]);
    };
    return *frxReport1;
}

// Shared by print, preview and selection print. False means there was nothing to print or the
// print table could not be filled. A null selection prints the whole page; otherwise it holds row
// numbers of the current level.
bool TGOZHESAB::printed(bool printing, const QList<int> *selection)
{
    if (treeShown) {
        if (treeRows.rowCount() == 0)
            return false;
        const int item = qBound(0, rd_showColumn_tarazAmayeshi, 4);
        // Each column set adds one debit and credit pair, so item 0 has 2 columns and item 4 has
        // 10.
        const int columns = 2 * (item + 1);
        financial::printThroughChoice(treeReport(), printing, treeReport().templ().name, treePrintType(), kPrintFolder,
                                      QStringLiteral("ترازآزامایش %1 ستونی درختی").arg(columns));
        return true;
    }
    if (!FillPrintReport())
        return false;
    const Level level = Level(page);
    const QString name = isTarazAmayeshi ? QString::fromLatin1(kTrialLayouts[rd_showColumn_tarazAmayeshi]) : QString::fromLatin1(kPageLayouts[level]);
    const QString title = isTarazAmayeshi ? QStringLiteral("ترازآزامایش %1 ستونی").arg(2 * (rd_showColumn_tarazAmayeshi + 1))
                                          : QString::fromUtf8(kPageTitles[level]);
    // The selection print keeps the page's own layout, restriction or not.
    const bool restrictedLayout = restrictedPrint() && !selection;
    report::Report &r = pageReport(restrictedLayout);
    if (restrictedLayout) {
        // The first use registers the page's own layout (88 to 91); the print itself goes through
        // the restriction type, whose design the default catalogue gives.
        report::Report own;
        own.setTemplate(printTemplate(name, QString::fromLatin1(kPageDatasets[level]), shownGroups(level), level, true));
        financial::printRegisteringOwn(r, printing, printType(), own, name, 88 + page, kPrintFolder, title);
        return true;
    }
    if (selection && !selection->isEmpty()) {
        // Only the chosen accounts, by the number the page shows.
        static const char *const codes[] = {"cod", "como", "cota", "cotaf2"};
        // The print table keeps no row numbers, so the chosen rows are turned into the account
        // numbers it stores as codehesab.
        QStringList numbers;
        for (const int row : *selection)
            numbers << QString::number(value(level, row, QString::fromLatin1(codes[level])).toInt());
        const QString dataset = isTarazAmayeshi ? kTrialDataset : QString::fromLatin1(kPageDatasets[level]);
        // This has to follow pageReport(), which sets the same dataset to all the rows. The
        // numbers are bound as one array literal, such as {11,12}.
        r.setDatasetFromSql(dataset, QStringLiteral("SELECT * FROM tmp_printreport WHERE codehesab = ANY(?::int[])"),
                            {QLatin1Char('{') + numbers.join(QLatin1Char(',')) + QLatin1Char('}')});
    }
    // Uses 88 + page rather than printType(), which would give the restriction's number for a
    // selection print that uses the page's own layout.
    financial::printThroughChoice(r, printing, name, isTarazAmayeshi ? printType() : 88 + page, kPrintFolder, title);
    return true;
}

bool TGOZHESAB::print() { return printed(true); }
bool TGOZHESAB::preview() { return printed(false); }

// Previews the chosen rows of a turnover page. The trial balance, the tree and an empty page are
// refused; an empty list of rows previews the whole page.
bool TGOZHESAB::selectionPrint(const QList<int> &rows)
{
    if (isTarazAmayeshi || treeShown || rowCount(Level(page)) == 0)
        return false;
    return printed(false, &rows);
}

// Fills the data and sets up the report without printing, so that a design can be opened on real
// rows. False means there is nothing to design with.
bool TGOZHESAB::prepareDesign()
{
    if (treeShown) {
        if (treeRows.rowCount() == 0)
            return false;
        treeReport();
        return true;
    }
    if (!FillPrintReport())
        return false;
    printReport();
    return true;
}

// Offers the built-in layouts to the catalogue under names of the form TGOZHESAB.kol_frx. Each
// callback captures only an index and builds its template when called, so no open form is needed.
void TGOZHESAB::registerDesigns()
{
    for (int l = General; l <= SecondDetail; ++l)
        report::catalogue::registerBuiltInDesign(QStringLiteral("TGOZHESAB.%1_frx").arg(QString::fromLatin1(kPageLayouts[l])), [l] {
            return printTemplate(QString::fromLatin1(kPageLayouts[l]), QString::fromLatin1(kPageDatasets[l]), turnover::shownGroups(Level(l), false, 0),
                                 Level(l), true);
        });
    for (int l = General; l <= SecondDetail; ++l)
        report::catalogue::registerBuiltInDesign(QStringLiteral("TGOZHESAB.%1_frx").arg(QString::fromLatin1(kRestrictedLayouts[l])), [l] {
            // The last argument gives the same number of heading lines as pageReport() does for
            // that level, so the built-in design and the printed one agree.
            return printTemplate(QString::fromLatin1(kRestrictedLayouts[l]), QString::fromLatin1(kPageDatasets[l]),
                                 turnover::restrictedPrintGroups(Level(l)), Level(l), true, l);
        });
    for (int i = 0; i < 5; ++i)
        report::catalogue::registerBuiltInDesign(QStringLiteral("TGOZHESAB.%1_frx").arg(QString::fromLatin1(kTrialLayouts[i])), [i] {
            // One layout per column set serves all the pages. General can stand for every level
            // here because the template holds printed names, which printedName() makes common to
            // them.
            return printTemplate(QString::fromLatin1(kTrialLayouts[i]), kTrialDataset, turnover::shownGroups(General, true, i), General, false);
        });
}
