/*
 * Turns the chosen account, voucher kinds and dates into SQL over one line source, and loads the
 * results into Qt models for the grid and the split box. mohasebeh is the centre: it stores the
 * account, clears the last result, checks the source and dates, has openList build the list, then
 * opens the split that fits the account. It reads the visibility flags set by FormShow, so that
 * method has to run first for them to match the account. The footers come afterwards, from the
 * last row in takeLastRow or from column sums in reportClick. Row numbers held in the controller
 * count in `sorted`, not in the query model. The list's balance is credit minus debit, while the
 * split sets use debit minus credit.
 */
#include "accounts/statements/gozareshtaf.h"
#include "accounts/turnover/TurnoverQueries.h"
#include "accounts/vouchers/Tsan.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "reports/Report.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QPointer<Tgozareshtaf> gozareshtaf;

namespace {

// The list's nature of a running balance (credit minus debit), in the letters the list shows.
const char *const kListNature =
    "CASE WHEN t.bag > 0 THEN 'بستانكار' WHEN t.bag < 0 THEN 'بدهكار' ELSE 'بي حساب' END";

// The split sets' nature of a debit-minus-credit balance.
QString splitNature(const QString &balance)
{
    // The balance text is pasted in twice, so it must be a column or a bracketed expression. The
    // sign is the reverse of kListNature: debit 500 and credit 300 give 200 here and -200 in the
    // list, and both read as debtor. The two sets of words use different Persian letter forms and
    // do not compare equal as strings.
    return QStringLiteral("CASE WHEN %1 > 0 THEN 'بدهکار' WHEN %1 < 0 THEN 'بستانکار' ELSE 'بی حساب' END").arg(balance);
}

using turnover::Condition;

// The voucher kinds a choice of finality and origin counts: the regular and the opening sets,
// closing vouchers among the manual ones; temporary and deleted vouchers never.
QString countedLetters(int state, int origin)
{
    // The result is a PostgreSQL array literal such as {a,b}, bound as one text value and cast
    // with ?::text[]. Letters are lowered because the query compares them with lower(va). Empty
    // sets give {}, which matches no voucher.
    const turnover::KindSets sets = turnover::kindSets(state, origin, false);
    QStringList letters;
    for (const QChar c : sets.regular + sets.opening)
        letters << QString(c.toLower());
    return QLatin1Char('{') + letters.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The SELECT in openSplitByMoein supplies its values in exactly this order, with NULL for mande
// and maheyat until the UPDATE fills them. A column added or moved here needs the same change
// there.
const char *const kDetailsColumns =
    "code integer, num integer, date1 varchar(10), codk integer, codm integer, cod integer, sharh varchar(500), "
    "bed numeric, bes numeric, name_taf varchar(200), code_taf integer, name_moein varchar(200), code_moein integer, "
    "name_kol varchar(200), code_kol integer, rownumber bigint, mande numeric, maheyat varchar(20)";

// The SELECT in filterTaf2tafkiki follows this order. The balance column is called mandeh here but
// mande in kDetailsColumns, so the statements for the two tables are not interchangeable.
const char *const kLocationColumns =
    "code integer, num integer, date1 varchar(10), codk integer, codm integer, cod integer, sharh varchar(500), "
    "bed numeric, bes numeric, name_taf2 varchar(200), code_taf2 integer, name_taf varchar(200), code_taf integer, "
    "name_moein varchar(200), code_moein integer, name_kol varchar(200), code_kol integer, codm_cod varchar(30), "
    "rownumber bigint, mandeh numeric, maheyat varchar(20)";

void open(QSqlQueryModel &model, QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    // High precision makes the driver hand numerics over as text, so large amounts are not rounded
    // through a double. It has to be set before the query runs.
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    SqlRun::exec(q, sql, values);
    model.setQuery(std::move(q));
    // QSqlQueryModel may load a long result in batches, and rowCount then counts only the rows
    // fetched so far. Fetching to the end makes the count complete.
    while (model.canFetchMore())
        model.fetchMore();
}

}

Tgozareshtaf::Tgozareshtaf(QObject *parent) : TDocumentController(parent)
{
    // `sorted` is a proxy over the list, so a row of one must be mapped before it is used in the
    // other. Both dates start at the same day, so switching tarikh_ch on without editing them
    // gives a one-day period.
    sorted.setSourceModel(&QRYMOHASEBE);
    edit_date1 = edit_date2 = TDates::datetoshams(false, Clock::today());
}

Tgozareshtaf::~Tgozareshtaf()
{
    // The reports go first: they may hold rows of the working tables.
    kol_frx.reset();
    split_frx.reset();
}

// BaseTable is pasted into SQL text, so only one plain identifier with an optional alias mo
// passes. " mo " and "tmp_x mo" are accepted. "tmp_x" alone fits the pattern but is refused,
// because the statements name their columns as mo.something. "a b" does not fit at all.
bool Tgozareshtaf::validBaseTable() const
{
    static const QRegularExpression shape(QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)(\\s+mo)?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(BaseTable);
    return m.hasMatch() && (m.captured(1).compare(QLatin1String("mo"), Qt::CaseInsensitive) == 0 || !m.captured(2).isEmpty());
}

// Gives the lower-case FROM item, relying on the shape validBaseTable accepts: " MO " becomes
// "mo", and "Tmp_X  mo" becomes "tmp_x mo".
QString Tgozareshtaf::source() const
{
    const QStringList words = BaseTable.simplified().toLower().split(QLatin1Char(' '));
    return words.size() == 1 ? words.first() : words.first() + QStringLiteral(" mo");
}

// The split box needs the plain mo source and a restricted taf or taf2; the endToMeen filter needs
// both unrestricted. With taf = 12 and taf2 = kAny on mo, the split shows and the filter is
// hidden. These flags also steer the computation: mohasebeh opens a split only if splitVisible is
// set, and openList ignores ch_filter_endToMeen while its box is hidden. Before the first call
// both flags are true.
void Tgozareshtaf::FormShow()
{
    const bool lines = BaseTable.simplified().compare(QLatin1String("mo"), Qt::CaseInsensitive) == 0;
    splitVisible = lines && (taf != kAny || taf2 != kAny);
    endToMeenVisible = taf == kAny && taf2 == kAny;
    if (refreshView)
        refreshView();
}

// A name not listed here counts as shown, so a new control needs an entry only when it can be
// hidden.
bool Tgozareshtaf::shown(const QString &name) const
{
    if (name == QLatin1String("gbox_tafkik_taf"))
        return splitVisible;
    if (name == QLatin1String("ch_filter_endToMeen"))
        return endToMeenVisible;
    if (name == QLatin1String("showVoucher"))
        return BaseTable.simplified().compare(QLatin1String("mo"), Qt::CaseInsensitive) == 0;
    return true;
}

bool Tgozareshtaf::enabled(const QString &name) const
{
    if (name == QLatin1String("showVoucher"))
        return showVoucherEnabled();
    if (name == QLatin1String("tarikh_ch"))
        return tarikhEnabled;
    return true;
}

bool Tgozareshtaf::prepare(const QMap<QString, QString> &s)
{
    // An absent key leaves the level unrestricted, but a key whose text is not a number becomes 0
    // and restricts the level to code 0.
    const auto level = [&s](const char *key) { return s.contains(QString::fromLatin1(key)) ? s.value(QString::fromLatin1(key)).toInt() : kAny; };
    show_test = s.value(QStringLiteral("show_test")).toInt();
    cmb_Certain = qBound(0, s.value(QStringLiteral("cmb_Certain")).toInt(), 2);
    cmb_automat = qBound(0, s.value(QStringLiteral("cmb_automat")).toInt(), 2);
    // On failure the heading and footers keep their earlier values. The footers are taken only
    // after the list has rows.
    if (!mohasebeh(level("kol"), level("moen"), level("taf"), level("taf2")))
        return false;
    pnlnamehesab = s.value(QStringLiteral("title"));
    takeLastRow();
    return true;
}

bool Tgozareshtaf::mohasebeh(int kol_, int moen_, int taf_, int taf2_)
{
    // The account is stored and the old result cleared before any check, so a refused call leaves
    // an empty list with found false and row -1, and reportClick can still repeat the same
    // account.
    kol = kol_, moen = moen_, taf = taf_, taf2 = taf2_;
    found = false;
    splitOpen = false;
    QRYMOHASEBE.clear();
    sorted.keep(QStringLiteral("code"), {});
    row = -1;
    if (!validBaseTable()) {
        tell(QStringLiteral("منبع سطرهاي گردش حساب معتبر نيست"), 2);
        return false;
    }
    // The dates are compared as text, here and in the SQL, so they must be year first and
    // zero-padded: "1402/9/1" would sort after "1402/10/01". Equal dates pass and mean a single
    // day.
    if (tarikh_ch && edit_date1 > edit_date2) {
        tell(QStringLiteral("بازه تاريخ داده شده اشتباه است"), 2);
        focused = QStringLiteral("edit_date1");
        return false;
    }
    QString error;
    // A balance brought forward needs a start date to lie before, so ShowMandehBeforeDate has no
    // effect while tarikh_ch is off.
    if (!openList(ShowMandehBeforeDate && tarikh_ch, &error)) {
        tell(QStringLiteral("کاربر گرامي گردش حساب تهيه نشد: ") + error, 2);
        return false;
    }
    // The brought-forward row counts too: an account with earlier lines but none in the period
    // still has a statement.
    if (QRYMOHASEBE.rowCount() == 0) {
        QRYMOHASEBE.clear();
        tell(QStringLiteral("حساب كاركردي نداشته است"), 1);
        return false;
    }
    row = rowCount() - 1;
    found = true;
    // A taf2 selects the second-level split whether or not taf is given; taf alone selects the
    // split by subsidiary account. If that split fails, the message is shown but the call still
    // succeeds, because the list itself is complete.
    if (splitVisible && taf != kAny && taf2 == kAny) {
        splitCaption = QStringLiteral("تفکیک تفصیلی ");
        if (!openSplitByMoein(&error))
            tell(QStringLiteral("کاربر گرامي گردش حساب تهيه نشد: ") + error, 2);
    } else if (splitVisible && taf2 != kAny) {
        splitCaption = QStringLiteral("تفکیک تفصیلی 2");
        filterTaf2tafkiki(moen, taf, taf2);
    }
    if (refreshView)
        refreshView();
    return true;
}

// Works in two stages. The working table first receives only keys and amounts in statement order,
// and a window sum writes the running balance into bag. The rows are then joined back to the
// source by code to pick up the remaining columns. With `forward`, a row with code -1 stands first
// and carries the balance from before edit_date1.
bool Tgozareshtaf::openList(bool forward, QString *error)
{
    QSqlDatabase db = connection();
    const QString src = source();
    Condition base;
    base.add(QStringLiteral("mo.num IN (SELECT code FROM sa WHERE lower(va) = ANY(?::text[]))"), {countedLetters(cmb_Certain, cmb_automat)});
    QStringList grouped;
    const std::pair<const char *, int> levels[] = {{"codk", kol}, {"codm", moen}, {"cod", taf}, {"taf2", taf2}};
    // Column names come from this fixed table and only the codes are bound. Each restricted level
    // is also noted in `grouped`, for the brought-forward query.
    for (const auto &[column, code] : levels)
        if (code != kAny) {
            base.add(QStringLiteral("mo.%1 = ?").arg(QString::fromLatin1(column)), {code});
            grouped << QStringLiteral("mo.") + QString::fromLatin1(column);
        }
    // Null and 0 both mean that a line has no detail account.
    if (endToMeenVisible && ch_filter_endToMeen)
        base.add(QStringLiteral("COALESCE(mo.cod, 0) = 0 AND COALESCE(mo.taf2, 0) = 0"));
    // `period` is a copy, so `base` stays free of dates and can be reused for the lines before the
    // period.
    Condition period = base;
    if (tarikh_ch) {
        period.add(QStringLiteral("mo.date1 >= ?"), {edit_date1});
        period.add(QStringLiteral("mo.date1 <= ?"), {edit_date2});
    }
    // The SQL below calls this table tmp_tmp_mo: the name passed here appears there with tmp_ in
    // front.
    WorkingTable *t = workingTable(QStringLiteral("tmp_mo"), QStringLiteral("id bigint NOT NULL, code integer NOT NULL, bes numeric, bed numeric, bag numeric"));
    if (!t) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // The inserts and the balance update belong to one transaction, and commit is reached only
    // when all of them succeeded.
    Transaction work(db);
    if (!work.began()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (forward) {
        Condition before = base;
        // Strictly before the start date, so no line is counted both here and in the period. Each
        // restricted level is pinned to one value, so the grouping yields at most one row. With no
        // level restricted there is no GROUP BY, and the aggregate returns one row even over no
        // lines.
        before.add(QStringLiteral("mo.date1 < ?"), {edit_date1});
        // Grouped by the restricted levels: no row when the account has no earlier line.
        if (!t->insert(QStringLiteral("SELECT 1, -1, sum(mo.bes), sum(mo.bed), sum(mo.bes) - sum(mo.bed) FROM %1 WHERE %2%3")
                           .arg(src, before.where(),
                                grouped.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + grouped.join(QStringLiteral(", "))),
                       before.values)) {
            if (error)
                *error = t->lastError();
            return false;
        }
    }
    // The count is 1 when a brought-forward row is present and 0 otherwise, so lines are numbered
    // from 2 or from 1. Ordering by code last settles ties within a voucher. The update then sums
    // credit minus debit in id order: credit 500 and debit 200 brought forward give 300, and a
    // following debit of 400 gives -100, a debtor balance.
    if (!t->insert(QStringLiteral("SELECT (SELECT count(*) FROM tmp_tmp_mo) + row_number() OVER (ORDER BY mo.date1, mo.num, mo.code), "
                                  "mo.code, mo.bes, mo.bed, NULL FROM %1 WHERE %2")
                       .arg(src, period.where()),
                   period.values) ||
        !SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmp_mo t SET bag = s.bag FROM (SELECT id, sum(COALESCE(bes, 0) - COALESCE(bed, 0)) "
                                         "OVER (ORDER BY id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS bag FROM tmp_tmp_mo) s "
                                         "WHERE s.id = t.id"),
                      {}, error))
        return false;
    if (!work.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // Every column of the line source; the brought-forward row shaped as a line of its own.
    QSqlQuery shape(db);
    // LIMIT 0 returns the column names without rows, so a working copy with other columns than mo
    // is listed with its own.
    if (!SqlRun::exec(shape, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(src), {}, error))
        return false;
    const QSqlRecord columns = shape.record();
    QStringList select;
    for (int i = 0; i < columns.count(); ++i) {
        const QString c = columns.fieldName(i).toLower();
        // Left empty, this makes the column null in the brought-forward row, which joins to no
        // source line. The -1 given to num is what later stops showVoucherClick from opening a
        // voucher for that row.
        QString forwardValue;
        if (c == QLatin1String("code"))
            forwardValue = QStringLiteral("t.code");
        else if (c == QLatin1String("num") || c == QLatin1String("cod") || c == QLatin1String("codk") || c == QLatin1String("codm") ||
                 c == QLatin1String("taf2"))
            forwardValue = QStringLiteral("-1");
        else if (c == QLatin1String("sharh"))
            forwardValue = QStringLiteral("'مانده از قبل'");
        else if (c == QLatin1String("bes") || c == QLatin1String("bed") || c == QLatin1String("bag"))
            forwardValue = QStringLiteral("t.") + c;
        // The alias keeps the original column name on the CASE, since value() finds columns by
        // name.
        select << (forwardValue.isEmpty() ? QStringLiteral("mo.%1").arg(c)
                                          : QStringLiteral("CASE WHEN t.code < 0 THEN %1 ELSE mo.%2 END AS %2").arg(forwardValue, c));
    }
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The test t.code >= 0 belongs in the join condition; in a WHERE it would drop the
    // brought-forward row. mandeh keeps its sign, while calcbag is its absolute value and calcmah
    // puts the sign into words.
    if (!SqlRun::exec(q, QStringLiteral("SELECT t.id AS rownumber, %1, COALESCE(t.bag, 0) AS mandeh, t.id AS calcradif, "
                                        "abs(COALESCE(t.bag, 0)) AS calcbag, %2 AS calcmah "
                                        "FROM tmp_tmp_mo t LEFT JOIN %3 ON t.code >= 0 AND mo.code = t.code ORDER BY t.id")
                             .arg(select.join(QStringLiteral(", ")), QString::fromUtf8(kListNature), src),
                      {}, error))
        return false;
    QRYMOHASEBE.setQuery(std::move(q));
    while (QRYMOHASEBE.canFetchMore())
        QRYMOHASEBE.fetchMore();
    return true;
}

namespace {

// The totals and the per-subsidiary sets of a split, over the lines `where` keeps.
void openSplitTotals(QSqlDatabase db, const QString &src, const Condition &c, QSqlQueryModel &total, QSqlQueryModel &moein)
{
    // The outer brackets matter because the text is placed straight after abs and inside
    // comparisons. COALESCE turns a sum over no lines into 0, so the totals query still gives one
    // row of zeros.
    const QString diff = QStringLiteral("(COALESCE(sum(mo.bed), 0) - COALESCE(sum(mo.bes), 0))");
    open(total, db,
         QStringLiteral("SELECT COALESCE(sum(mo.bed), 0) AS sumbed, COALESCE(sum(mo.bes), 0) AS sumbes, COALESCE(sum(mo.bed), 0) AS maned_bed, "
                        "COALESCE(sum(mo.bes), 0) AS mandeh_bes, abs%1 AS mande, %2 AS maheyat FROM %3 WHERE %4")
             .arg(diff, splitNature(diff), src, c.where()),
         c.values);
    // The joined names are wrapped in min() because they are not in the GROUP BY. The left joins
    // keep lines whose account has no entry in moe or ko, with empty names.
    open(moein, db,
         QStringLiteral("SELECT COALESCE(sum(mo.bed), 0) AS sumbed_moein, COALESCE(sum(mo.bes), 0) AS sumbes_moein, mo.codm, "
                        "min(m.sharh) AS name_moein, min(m.como) AS code_moein, min(k.name) AS name_kol, min(k.cod) AS code_kol, "
                        "abs%1 AS mande, %2 AS maheyat FROM %3 LEFT JOIN moe m ON m.code = mo.codm LEFT JOIN ko k ON k.code = mo.codk "
                        "WHERE %4 GROUP BY mo.codm, mo.codk ORDER BY min(k.cod), min(m.como), mo.codm")
             .arg(diff, splitNature(diff), src, c.where()),
         c.values);
}

}

bool Tgozareshtaf::openSplitByMoein(QString *error)
{
    QSqlDatabase db = connection();
    const QString src = source();
    // Only the detail account and the dates limit this split. The voucher kinds, kol and moen are
    // not applied, so its totals can differ from the list's.
    Condition c;
    c.add(QStringLiteral("mo.cod = ?"), {taf});
    if (tarikh_ch) {
        c.add(QStringLiteral("mo.date1 >= ?"), {edit_date1});
        c.add(QStringLiteral("mo.date1 <= ?"), {edit_date2});
    }
    openSplitTotals(db, src, c, ado_total_tafkik_taf, ado_moein_tafkik_taf);
    // Lines are numbered by date across all subsidiary accounts, then balanced within each codm.
    // Debit 100 on codm 5, credit 40 on codm 7 and credit 30 on codm 5 give balances of 100, -40
    // and 70.
    WorkingTable *t = workingTable(QStringLiteral("tempmoeindetails"), QString::fromLatin1(kDetailsColumns));
    if (!t || !t->insert(QStringLiteral("SELECT mo.code, mo.num, mo.date1, mo.codk, mo.codm, mo.cod, mo.sharh, mo.bed, mo.bes, d.sharh, d.cota, "
                                        "m.sharh, m.como, k.name, k.cod, row_number() OVER (ORDER BY mo.date1, mo.num, mo.code), NULL, NULL "
                                        "FROM %1 LEFT JOIN taf d ON d.code = mo.cod LEFT JOIN moe m ON m.code = mo.codm "
                                        "LEFT JOIN ko k ON k.code = mo.codk WHERE %2")
                                 .arg(src, c.where()),
                         c.values)) {
        if (error)
            *error = t ? t->lastError() : db.lastError().text();
        return false;
    }
    // The running balance of each subsidiary account, debit minus credit.
    if (!SqlRun::exec(db, QStringLiteral("UPDATE tmp_tempmoeindetails t SET mande = s.mande, maheyat = %1 FROM (SELECT rownumber, "
                                         "sum(COALESCE(bed, 0) - COALESCE(bes, 0)) OVER (PARTITION BY codm ORDER BY rownumber) AS mande "
                                         "FROM tmp_tempmoeindetails) s WHERE s.rownumber = t.rownumber")
                                  .arg(splitNature(QStringLiteral("s.mande"))),
                      {}, error))
        return false;
    open(ado_details_tafkik_taf, db, QStringLiteral("SELECT *, abs(mande) AS mande_abs, codm || '-' || cod AS codm_cod FROM tmp_tempmoeindetails ORDER BY rownumber"), {});
    // Set only once the details are loaded, so a split that failed earlier leaves splitOpen false.
    splitOpen = true;
    splitSecond = false;
    return true;
}

bool Tgozareshtaf::filterTaf2tafkiki(int moen_, int taf_, int taf2_, const QString &filter)
{
    // The split of a second-level account over all dates and kinds; a further limit, when a caller
    // gives one, is a date range "from|to".
    QSqlDatabase db = connection();
    const QString src = source();
    Condition c;
    c.add(QStringLiteral("mo.taf2 = ?"), {taf2_});
    if (moen_ != kAny)
        c.add(QStringLiteral("mo.codm = ?"), {moen_});
    if (taf_ != kAny)
        c.add(QStringLiteral("mo.cod = ?"), {taf_});
    // Splitting an empty filter gives one part, so no date limit is added. "1402/01/01|1402/06/31"
    // gives two parts and limits both ends, inclusive. Any other number of parts is ignored.
    if (const QStringList range = filter.split(QLatin1Char('|')); range.size() == 2) {
        c.add(QStringLiteral("mo.date1 >= ?"), {range[0]});
        c.add(QStringLiteral("mo.date1 <= ?"), {range[1]});
    }
    openSplitTotals(db, src, c, ado_total_tafkik_taf, ado_moein_tafkik_taf);
    const QString diff = QStringLiteral("(COALESCE(sum(mo.bed), 0) - COALESCE(sum(mo.bes), 0))");
    // One row for each pair of subsidiary and detail account. num, date1 and sharh are constant
    // fillers that give the row the columns of a voucher line.
    open(ado_taf_tafkik_taf2, db,
         QStringLiteral("SELECT 0 AS num, ''::text AS date1, mo.codm, mo.cod, mo.codm || '-' || mo.cod AS codm_cod, ''::text AS sharh, "
                        "COALESCE(sum(mo.bed), 0) AS bed, COALESCE(sum(mo.bes), 0) AS bes, min(d.sharh) AS name_taf, min(d.cota) AS code_taf, "
                        "min(m.sharh) AS name_moein, min(m.como) AS code_moein, abs%1 AS mande, %2 AS maheyat "
                        "FROM %3 LEFT JOIN taf d ON d.code = mo.cod LEFT JOIN moe m ON m.code = mo.codm WHERE %4 "
                        "GROUP BY mo.codm, mo.cod ORDER BY min(m.como), min(d.cota), mo.cod")
             .arg(diff, splitNature(diff), src, c.where()),
         c.values);
    // The balance is partitioned by cod alone, so lines of one detail account under different
    // subsidiary accounts share a single running balance.
    WorkingTable *t = workingTable(QStringLiteral("templocation"), QString::fromLatin1(kLocationColumns));
    if (!t || !t->insert(QStringLiteral("SELECT mo.code, mo.num, mo.date1, mo.codk, mo.codm, mo.cod, mo.sharh, mo.bed, mo.bes, x.sharh, x.cotaf2, "
                                        "d.sharh, d.cota, m.sharh, m.como, k.name, k.cod, mo.codm || '-' || mo.cod, "
                                        "row_number() OVER (ORDER BY mo.date1, mo.num, mo.code), NULL, NULL "
                                        "FROM %1 LEFT JOIN taf2 x ON x.codetaf2 = mo.taf2 LEFT JOIN taf d ON d.code = mo.cod "
                                        "LEFT JOIN moe m ON m.code = mo.codm LEFT JOIN ko k ON k.code = mo.codk WHERE %2")
                                 .arg(src, c.where()),
                         c.values))
        return false;
    // The running balance of each detail account, debit minus credit.
    if (!SqlRun::exec(db, QStringLiteral("UPDATE tmp_templocation t SET mandeh = s.mandeh, maheyat = %1 FROM (SELECT rownumber, "
                                         "sum(COALESCE(bed, 0) - COALESCE(bes, 0)) OVER (PARTITION BY cod ORDER BY rownumber) AS mandeh "
                                         "FROM tmp_templocation) s WHERE s.rownumber = t.rownumber")
                                  .arg(splitNature(QStringLiteral("s.mandeh")))))
        return false;
    // This order must match the one used for rownumber, or the running balances would appear out
    // of sequence.
    open(ADO_details_tafkik_taf2, db, QStringLiteral("SELECT *, abs(mandeh) AS mande_abs FROM tmp_templocation ORDER BY date1, num, code"), {});
    splitOpen = true;
    splitSecond = true;
    return true;
}

void Tgozareshtaf::reportClick()
{
    // The result is not needed here: after a refusal the list is empty, both sums are zero and the
    // footers show a nil balance.
    mohasebeh(kol, moen, taf, taf2);
    const Money bed = sum(QStringLiteral("bed")), bes = sum(QStringLiteral("bes"));
    // The brought-forward row is part of the sums, so its amounts count too. Debits of 1200 and
    // credits of 1500 show 300 and creditor. Half-even rounding takes 2.5 to 2 and 3.5 to 4.
    edit1 = (bed - bes).abs().roundHalfEven(0).toString();
    l2 = bed > bes ? QStringLiteral("بدهکار") : bed == bes ? QStringLiteral("بی حساب") : QStringLiteral("بستانکار");
    // mohasebeh refreshes the view before the footers are known, so a second refresh is needed to
    // show them.
    if (refreshView)
        refreshView();
}

void Tgozareshtaf::takeLastRow()
{
    // The last row is taken in query order, where the running balance is final, and not in grid
    // order, which may be sorted differently. An empty list leaves the footers as they were.
    const int last = QRYMOHASEBE.rowCount() - 1;
    if (last < 0)
        return;
    row = sorted.mapFromSource(QRYMOHASEBE.index(last, 0)).row();
    const QSqlRecord rec = QRYMOHASEBE.record(last);
    edit1 = SqlValues::moneyOrZero(rec.value(QStringLiteral("calcbag"))).roundHalfEven(0).toString();
    l2 = rec.value(QStringLiteral("calcmah")).toString();
}

// r is a grid row and is mapped to the query row first. A row out of range or an unknown column
// gives an invalid QVariant, so callers can pass row = -1.
QVariant Tgozareshtaf::value(int r, const QString &column) const
{
    if (r < 0 || r >= sorted.rowCount())
        return {};
    const QModelIndex source = sorted.mapToSource(sorted.index(r, 0));
    const QSqlRecord rec = QRYMOHASEBE.record(source.row());
    const int i = rec.indexOf(column.toLower());
    return i < 0 ? QVariant() : rec.value(i);
}

Money Tgozareshtaf::sum(const QString &column) const
{
    Money total;
    for (int r = 0; r < rowCount(); ++r)
        total += SqlValues::moneyOrZero(value(r, column));
    return total;
}

bool Tgozareshtaf::sortable(const QString &column)
{
    // The comparison is case-sensitive, so names must come in lower case. mandeh is not excluded
    // here.
    return column != QLatin1String("calcradif") && column != QLatin1String("calcmah") && column != QLatin1String("calcbag");
}

bool Tgozareshtaf::showVoucherEnabled() const { return Permissions::allowed(625); }

void Tgozareshtaf::showVoucherClick()
{
    if (!showVoucherEnabled() || rowCount() == 0)
        return;
    if (show_test == 1) {
        // Opened from the voucher editor: back to it.
        closed = true;
        return;
    }
    // The brought-forward row has num -1, and an unset row reads as 0; neither opens a voucher.
    const int number = value(row, QStringLiteral("num")).toInt();
    if (number <= 0)
        return;
    vouchers::Tsan voucher;
    if (!voucher.review(number))
        return;
    // The editor opens on the statement's line (its codradif is the line's mo code).
    voucher.setProperty("Codedetsan", value(row, QStringLiteral("code")).toInt());
    voucher.setProperty("showstatus", 100);
    openSub(QStringLiteral("Tsan"), voucher);
}
