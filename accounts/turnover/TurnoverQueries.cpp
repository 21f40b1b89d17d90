/*
 * Turns the window's filter and page options into SQL over the ledger lines. A fill picks kind
 * letters from the filter's state and origin, sums the matching mo lines once in countLines and
 * keeps the result in tmp_mosums. fillWorkingTables then deals those sums into four working
 * tables, while fillTreeLines deals them into tmp_treetempmo under a kind number. levelQuery and
 * treeQuery only compose text over the dealt tables, so the matching fill must have run before
 * their statement is executed. Both fills overwrite tmp_mosums, which is harmless to the other's
 * result because the queries read the dealt tables instead.
 */
#include "accounts/turnover/TurnoverQueries.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace turnover {

namespace {

// The parentheses are part of the text, so it can stand directly after IN. Generals are chosen
// through their group: gko must be an id ticked in tmp_g_hesab.
const char *const kTickedGenerals = "(SELECT code FROM ko WHERE gko IN (SELECT id_ghesab FROM tmp_g_hesab WHERE has = 1))";

// The result keeps the order of a. With no shared letter it is empty, and storedLetters then gives
// an array that matches no kind.
QString intersect(const QString &a, const QString &b)
{
    QString out;
    for (const QChar c : a)
        if (b.contains(c))
            out += c;
    return out;
}

}

// Example: state 1 with origin 2 keeps "ch" and "bh", so regular is "h"; opening keeps "gi" and
// "if", so it is "i". No letter stands in both a regular or closing list and an opening list,
// which lets countLines tell the two apart by one boolean.
KindSets kindSets(int state, int origin, bool beforeClosing)
{
    // Each choice names the letters it keeps; a set is what both keep.
    static const QString regularByState[] = {QStringLiteral("abch"), QStringLiteral("ch"), QStringLiteral("ab")};
    static const QString regularByOrigin[] = {QStringLiteral("abch"), QStringLiteral("ac"), QStringLiteral("bh")};
    static const QString openingByState[] = {QStringLiteral("gief"), QStringLiteral("gi"), QStringLiteral("ef")};
    static const QString openingByOrigin[] = {QStringLiteral("gief"), QStringLiteral("ge"), QStringLiteral("if")};
    static const QString closingByState[] = {QStringLiteral("sp"), QStringLiteral("p"), QStringLiteral("s")};
    // Both values index three-element arrays below, so out-of-range input is pulled to the nearest
    // end: -1 acts as 0 and 5 as 2.
    state = qBound(0, state, 2);
    origin = qBound(0, origin, 2);
    KindSets sets;
    sets.regular = intersect(regularByState[state], regularByOrigin[origin]);
    // Closing letters join the regular set, so their amounts count as ordinary turnover. With
    // state 0, origin 0 and beforeClosing off, regular becomes "abchsp". Origin 2 gets none here;
    // treeKindSets adds them for the tree.
    if (origin != 2 && !beforeClosing)
        sets.regular += closingByState[state];
    sets.opening = intersect(openingByState[state], openingByOrigin[origin]);
    return sets;
}

// Gives the text of an array literal for a bound value. "ab" becomes "{a,b,B}", since kind b is
// matched in either case while the other letters are matched as written.
QString storedLetters(const QString &letters)
{
    QStringList out;
    for (const QChar c : letters) {
        out << QString(c);
        if (c == QLatin1Char('b'))
            out << QStringLiteral("B");
    }
    return QLatin1Char('{') + out.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The position is the kind number: fillWorkingTables pairs entry i with kKindRows[i], so the two
// lists must be reordered together. The names lack the tmp_ prefix, which each statement adds.
const QStringList &workingTableNames()
{
    static const QStringList names = {QStringLiteral("moteydoreh"), QStringLiteral("moavaldoreh"),
                                      QStringLiteral("mobeforedoreh"), QStringLiteral("moteydorehall")};
    return names;
}

QString countedLinesTable() { return QStringLiteral("mosums"); }

// The first seven columns are the grouping key of countLines, so one account key can hold several
// rows that differ only in their flags. The types have to accept the array casts in storeCounted.
QString countedLinesColumns()
{
    return QStringLiteral("codk integer, codm integer, cod integer, taf2 integer, regular boolean, inperiod boolean, before boolean, "
                          "bed numeric, bes numeric");
}

QString workingTableColumns()
{
    return QStringLiteral("codk integer, codm integer, cod integer, taf2 integer, bed numeric, bes numeric");
}

namespace {

// The codes a query over the working tables names, as an array literal for a bound value: the
// lines' statement then reads no working table, which the server's parallel workers cannot see.
QString codesOf(QSqlDatabase db, const QString &select)
{
    // array_agg over no rows gives null, so the COALESCE supplies '{}'. A restriction that is on
    // with nothing chosen therefore matches no line, rather than comparing with null. Chosen codes
    // 3 and 7 come back as "{3,7}".
    return SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(array_agg(code), '{}')::text FROM (%1) c").arg(select)).toString();
}

// The account condition over mo: the chosen accounts of each restriction table that holds one.
Condition accountCondition(QSqlDatabase db, const LineFilter &f)
{
    Condition a;
    const std::pair<bool, const char *> levels[] = {
        {f.restrictGeneral, "codk ko"}, {f.restrictSubsidiary, "codm moe"}, {f.restrictDetail, "cod taf"}, {f.restrictSecond, "taf2 taf2"}};
    for (const auto &[on, names] : levels) {
        if (!on)
            continue;
        // Each pair holds the column of mo and the suffix of the restriction table: "cod taf"
        // tests m.cod against the codes marked in tmp_taf.
        const QStringList n = QString::fromLatin1(names).split(QLatin1Char(' '));
        a.add(QStringLiteral("m.%1 = ANY(?::int[])").arg(n[0]), {codesOf(db, QStringLiteral("SELECT code FROM tmp_%1 WHERE has = 1").arg(n[1]))});
    }
    return a;
}

// The date and number limits over the given columns (the line's own, or the header's in the tree).
Condition limits(const LineFilter &f, const QString &date, const QString &number)
{
    Condition p;
    // Both ends are included, and the two limits are independent. The values are added in the
    // order of their placeholders, which countLines relies on when it joins the lists.
    if (f.dateLimit) {
        p.add(date + QStringLiteral(" >= ?"), {f.fromDate});
        p.add(date + QStringLiteral(" <= ?"), {f.toDate});
    }
    if (f.numberLimit) {
        p.add(number + QStringLiteral(" >= ?"), {f.fromNumber});
        p.add(number + QStringLiteral(" <= ?"), {f.toNumber});
    }
    return p;
}

// Before the period: dated before it or numbered below it, whichever limit is on; nothing when
// neither is.
Condition beforeLimits(const LineFilter &f, const QString &date, const QString &number)
{
    Condition before;
    QStringList sides;
    QVariantList values;
    if (f.dateLimit)
        sides << date + QStringLiteral(" < ?"), values << f.fromDate;
    if (f.numberLimit)
        sides << number + QStringLiteral(" < ?"), values << f.fromNumber;
    // FALSE keeps the expression valid as a selected column when no limit is on. Otherwise the
    // parentheses hold the OR together wherever the text is placed.
    before.add(sides.isEmpty() ? QStringLiteral("FALSE") : QLatin1Char('(') + sides.join(QStringLiteral(" OR ")) + QLatin1Char(')'), values);
    return before;
}

// The counted lines in one pass over mo: per account key whether the kind is regular or opening,
// whether the line falls in the period and before it, and the sums, as array texts of the rows.
// `lineCondition` narrows mo before the join to the headers. A plain query, so the server reads
// the lines with its parallel workers (a statement that writes reads them alone). The letters are
// compared as sa.va's own type: through a text cast the planner has no figures for the kinds and
// takes the join for a twentieth of its rows, then sorts the lines instead of hashing the groups.
struct CountedLines {
    // Entry i of all nine lists together forms one row, so the lists must stay equally long.
    QList<QStringList> columns;   // nine: codk, codm, cod, taf2, regular, inperiod, before, bed, bes
};
std::optional<CountedLines> countLines(QSqlDatabase db, const LineFilter &f, const KindSets &kinds, const QString &date,
                                       const QString &number, const Condition &lineCondition, QString *error)
{
    const Condition period = limits(f, date, number), before = beforeLimits(f, date, number);
    // Placeholders are positional, so this list must follow the statement: regular letters,
    // period, before, line condition, then all the letters. Moving a part of the SQL means moving
    // its values too.
    QVariantList values{storedLetters(kinds.regular)};
    values << period.values << before.values << lineCondition.values << storedLetters(kinds.regular + kinds.opening);
    // The inner select reuses the alias m, so "m.date1" reads the same outside it. The period and
    // before expressions sit outside, where the header s is joined, and may name either table; the
    // line condition sits inside and may name only mo. The WHERE lets in only regular and opening
    // kinds, so a false first flag means opening.
    const QString sql = QStringLiteral(
                            "SELECT m.codk, m.codm, m.cod, m.taf2, s.va = ANY(?::bpchar[]), %1, %2, sum(m.bed), sum(m.bes) "
                            "FROM (SELECT m.num, m.date1, m.codk, m.codm, m.cod, m.taf2, m.bed, m.bes FROM mo m WHERE %3) m "
                            "JOIN sa s ON s.code = m.num WHERE s.va = ANY(?::bpchar[]) GROUP BY 1, 2, 3, 4, 5, 6, 7")
                            .arg(period.where(), before.where(), lineCondition.where());
    QSqlQuery q(db);
    // Numeric sums arrive as text instead of doubles, so large amounts keep all their digits on
    // the way to the arrays.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q, sql, values, error))
        return std::nullopt;
    CountedLines out;
    // Sized before reading, so a result with no rows still yields nine empty arrays for the nine
    // placeholders of storeCounted.
    out.columns.resize(9);
    while (q.next())
        for (int c = 0; c < 9; ++c) {
            const QVariant v = q.value(c);
            // Elements go unquoted into an array literal, which works because they are numbers, t
            // or f, and a bare NULL is read as a null. A null flag, as from a line without a date
            // under a date limit, is not true, so kKindRows does not select on it.
            out.columns[c] << (v.isNull() ? QStringLiteral("NULL") : c >= 4 && c <= 6 ? (v.toBool() ? QStringLiteral("t") : QStringLiteral("f"))
                                                                                       : v.toString());
        }
    return out;
}

// The counted lines into tmp_mosums, one statement over the arrays.
bool storeCounted(QSqlDatabase db, const CountedLines &lines, QString *error)
{
    // unnest pairs the arrays by position, so they must be bound in the column order of the
    // INSERT. Two rows with codk 1 and 2 travel as "{1,2}" in the first array.
    QVariantList arrays;
    for (const QStringList &c : lines.columns)
        arrays << QLatin1Char('{') + c.join(QLatin1Char(',')) + QLatin1Char('}');
    return SqlRun::exec(db, QStringLiteral("TRUNCATE tmp_%1").arg(countedLinesTable()), {}, error) &&
           SqlRun::exec(db,
                        QStringLiteral("INSERT INTO tmp_%1 (codk, codm, cod, taf2, regular, inperiod, before, bed, bes) "
                                       "SELECT * FROM unnest(?::int[], ?::int[], ?::int[], ?::int[], ?::boolean[], ?::boolean[], "
                                       "?::boolean[], ?::numeric[], ?::numeric[])")
                            .arg(countedLinesTable()),
                        arrays, error);
}

// Which counted lines make each kind: 0 period, 1 opening, 2 before, 3 all-period.
const char *const kKindRows[] = {"regular AND inperiod", "NOT regular", "regular AND before", "inperiod"};




}

// Replaces the contents of the four working tables. The counting runs before the transaction, so a
// failed count returns with the tables untouched; the emptying and refilling then take effect
// together at the commit. Callers may pass a null error, as the checks below show.
bool fillWorkingTables(QSqlDatabase db, const LineFilter &f, QString *error)
{
    const auto lines = countLines(db, f, kindSets(f.state, f.origin, f.beforeClosing), QStringLiteral("m.date1"), QStringLiteral("m.num"),
                                  accountCondition(db, f), error);
    if (!lines)
        return false;
    Transaction work(db);
    if (!work.began()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    for (const QString &name : workingTableNames())
        if (!SqlRun::exec(db, QStringLiteral("TRUNCATE tmp_%1").arg(name), {}, error))
            return false;
    if (!storeCounted(db, *lines, error))
        return false;
    // The kinds overlap on purpose. A regular line in the period goes to tables 0 and 3, and an
    // opening line goes to table 1 whatever its date and also to 3 when it is in the period.
    // Summing again merges rows of one account key that differed only in their flags.
    for (int kind = 0; kind < 4; ++kind)
        if (!SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_%1 (codk, codm, cod, taf2, bed, bes) "
                                             "SELECT codk, codm, cod, taf2, sum(bed), sum(bes) FROM tmp_%2 WHERE %3 "
                                             "GROUP BY codk, codm, cod, taf2")
                                  .arg(workingTableNames()[kind], countedLinesTable(), QString::fromLatin1(kKindRows[kind])),
                          {}, error))
            return false;
    if (!work.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

// The column names depend on the level, and calcmanbed and calcmanbes appear in both lists at
// different positions. The same name therefore carries a different figure on the general page than
// elsewhere, so code reading a column must know the level.
PairNames pairNames(Level level)
{
    if (level == General)
        return {QStringLiteral("man_f"), QStringLiteral("man_fbes"), QStringLiteral("calcmanbed"),
                QStringLiteral("calcmanbes"), QStringLiteral("mande_bed"), QStringLiteral("mande_bes")};
    return {QStringLiteral("man_bedaval"), QStringLiteral("man_besaval"), QStringLiteral("sumbed_avalmande"),
            QStringLiteral("sumbes_avalmande"), QStringLiteral("calcmanbed"), QStringLiteral("calcmanbes")};
}

// The index is the tab number that tabFilter switches on, so captions and cases must keep the same
// order.
QStringList tabCaptions(Level level)
{
    // The subsidiary page spells its last two captions without the space, so a lookup by caption
    // text has to allow for the level.
    const bool sub = level == Subsidiary;
    return {QStringLiteral("كليه حسابها"), QStringLiteral("بدهكار"), QStringLiteral("بستانكار"), QStringLiteral("بي حساب"),
            QStringLiteral("بدون گردش"), QStringLiteral("بدون گردش بدهكار"), QStringLiteral("بدون گردش بستانكار"),
            sub ? QStringLiteral("بامانده") : QStringLiteral("با مانده"),
            sub ? QStringLiteral("باگردش") : QStringLiteral("با گردش")};
}

namespace {

// The counted lines of the four working tables as one set, each line's amounts in its own slots.
QString unitedLines(const QString &lineCondition = QStringLiteral("TRUE"))
{
    // The condition is inserted into all four branches. One holding a placeholder needs its value
    // bound four times, as levelQuery does for the general code. A row of tmp_moavaldoreh with bed
    // 500 becomes a_bed 500 and zeros elsewhere. UNION ALL is needed because equal rows are
    // separate amounts that a plain UNION would drop.
    return QStringLiteral(
               "SELECT codk, codm, cod, taf2, bed AS p_bed, bes AS p_bes, 0 AS a_bed, 0 AS a_bes, 0 AS b_bed, 0 AS b_bes, 0 AS l_bed, 0 AS l_bes FROM tmp_moteydoreh WHERE %1 "
               "UNION ALL SELECT codk, codm, cod, taf2, 0, 0, bed, bes, 0, 0, 0, 0 FROM tmp_moavaldoreh WHERE %1 "
               "UNION ALL SELECT codk, codm, cod, taf2, 0, 0, 0, 0, bed, bes, 0, 0 FROM tmp_mobeforedoreh WHERE %1 "
               "UNION ALL SELECT codk, codm, cod, taf2, 0, 0, 0, 0, 0, 0, bed, bes FROM tmp_moteydorehall WHERE %1")
        .arg(lineCondition);
}

// Each united row fills only its own kind's slots, so a single GROUP BY gives all eight sums.
// Joining the four tables instead would multiply rows wherever a key repeats.
QString sums()
{
    return QStringLiteral("sum(p_bed) AS bed, sum(p_bes) AS bes, sum(a_bed) AS sum_bedaval, sum(a_bes) AS sum_besaval, "
                          "sum(b_bed) AS sum_bedbefore, sum(b_bes) AS sum_besbefore, sum(l_bed) AS sum_bedalldoreh, "
                          "sum(l_bes) AS sum_besalldoreh");
}

// An account without counted lines finds nothing in the LEFT JOIN. Turning those nulls into 0
// keeps the figures computable and lets the "= 0" tabs find such accounts.
QString coalescedSums(const QString &alias)
{
    QStringList out;
    for (const char *c : {"bed", "bes", "sum_bedaval", "sum_besaval", "sum_bedbefore", "sum_besbefore", "sum_bedalldoreh",
                          "sum_besalldoreh"})
        out << QStringLiteral("COALESCE(%1.%2, 0) AS %2").arg(alias, QString::fromLatin1(c));
    return out.join(QStringLiteral(", "));
}

// The computed figures over the eight sums of a row.
QString figures(Level level)
{
    // Opening figures come from the net opening balance, while the sum_gardesh columns use the
    // gross sums. With opening 50 debit and 20 credit and bed 100, the opening turnover debit is
    // 30 + 100 = 130, but sum_gardesh_bed is 50 + 100 = 150 (nothing before the period). The
    // column bag is the full balance on the detail level and only the period's bed - bes on the
    // others.
    const PairNames n = pairNames(level);
    // The closing balance, positive for debit: bed 100, bes 30, opening 50 debit and 10 credit
    // before the period give 70 + 50 - 10 = 110. The all-period sums stay out because they repeat
    // amounts already counted. The outer parentheses are needed where the text is negated as -%1.
    const QString b = QStringLiteral("(bed - bes + sum_bedaval - sum_besaval + sum_bedbefore - sum_besbefore)");
    const QString openDebit = QStringLiteral("GREATEST(sum_bedaval - sum_besaval, 0)");
    const QString openCredit = QStringLiteral("GREATEST(sum_besaval - sum_bedaval, 0)");
    QStringList f;
    // tabFilter searches calcmah for these words, so the spelling must match there letter for
    // letter. The tab captions write the kaf with a different character and cannot be used for the
    // comparison.
    f << QStringLiteral("CASE WHEN %1 > 0 THEN 'بدهکار' WHEN %1 < 0 THEN 'بستانکار' ELSE 'بي حساب' END AS calcmah").arg(b)
      << QStringLiteral("abs(%1) AS calcbag").arg(b)
      << QStringLiteral("%1 AS %2").arg(openDebit, n.openingDebit) << QStringLiteral("%1 AS %2").arg(openCredit, n.openingCredit)
      << QStringLiteral("%1 + bed + sum_bedbefore AS %2").arg(openDebit, n.openingTurnoverDebit)
      << QStringLiteral("%1 + bes + sum_besbefore AS %2").arg(openCredit, n.openingTurnoverCredit)
      << QStringLiteral("GREATEST(%1, 0) AS %2").arg(b, n.closingDebit)
      << QStringLiteral("GREATEST(-%1, 0) AS %2").arg(b, n.closingCredit)
      << QStringLiteral("sum_bedaval + sum_bedbefore + bed AS sum_gardesh_bed")
      << QStringLiteral("sum_besaval + sum_besbefore + bes AS sum_gardesh_bes")
      << QStringLiteral("sum_bedaval + sum_bedbefore AS gardesh_before_withaval_bed")
      << QStringLiteral("sum_besaval + sum_besbefore AS gardesh_before_withaval_bes")
      << QStringLiteral("GREATEST(sum_bedalldoreh - sum_besalldoreh, 0) AS maneh_bedalldoreh")
      << QStringLiteral("GREATEST(sum_besalldoreh - sum_bedalldoreh, 0) AS maneh_besalldoreh")
      << (level == Detail ? QStringLiteral("%1 AS bag").arg(b) : QStringLiteral("bed - bes AS bag"));
    return f.join(QStringLiteral(", "));
}

// The conditions name the alias r, the layer of levelQuery in which the computed columns already
// exist.
QString tabFilter(Level level, int tab)
{
    switch (tab) {
    case 1: return QStringLiteral("r.calcmah LIKE '%بدهکار%'");
    case 2: return QStringLiteral("r.calcmah LIKE '%بستانکار%'");
    case 3: return QStringLiteral("r.calcbag = 0");
    case 4:
        // The general page also requires both opening sums to be zero, while the other levels look
        // at the period alone. Amounts from before the period are not tested on any level, so such
        // an account can still show a balance on this tab.
        return level == General ? QStringLiteral("r.bed = 0 AND r.bes = 0 AND r.sum_bedaval = 0 AND r.sum_besaval = 0")
                                : QStringLiteral("r.bed = 0 AND r.bes = 0");
    case 5: return QStringLiteral("r.bed = 0");
    case 6: return QStringLiteral("r.bes = 0");
    case 7: return QStringLiteral("r.calcbag <> 0");
    // Tab 0 and numbers above 7 add no condition here; dropping rows without turnover is the work
    // of the withTurnover option in levelQuery.
    default: return QStringLiteral("TRUE");
    }
}


}

// Builds the statement from the inside out: accounts joined to their sums, then f with those
// columns, r with the computed figures, and an outer select with the tab, the links and the row
// number. Every level's keyed text must expose codk and its own order column, because the shared
// frame sorts by them. Values are appended in placeholder order.
LevelQuery levelQuery(Level level, const LevelOptions &o)
{
    LevelQuery q;
    QString keyed;        // the sums joined to the level's accounts: key columns and the eight sums
    QString accounts;     // the account list condition
    QString rowKept = QStringLiteral("TRUE");
    QString order;
    QString searchText;
    QStringList links;
    const QString ticked = QString::fromLatin1(kTickedGenerals);
    // The general and detail pages search for the text as typed, outer spaces included; the other
    // two trim it first. Text of spaces alone counts as no search on any page.
    const QString search = (level == Subsidiary || level == SecondDetail) ? o.search.trimmed() : o.search;
    const bool searching = !o.search.trimmed().isEmpty();

    switch (level) {
    case General:
        // Starting from ko keeps accounts without lines in the list. Lines with no positive codk
        // are left out, as they belong to no general account.
        keyed = QStringLiteral("SELECT k.code AS codk, k.cod, k.code, k.name, %1 FROM ko k "
                               "LEFT JOIN (SELECT codk, %2 FROM (%3) l WHERE codk > 0 GROUP BY codk) s ON s.codk = k.code")
                    .arg(coalescedSums(QStringLiteral("s")), sums(), unitedLines());
        // The trial balance choice wins over the restriction, so when both are set the marks in
        // tmp_ko are ignored. The other levels follow the same order.
        accounts = o.trialBalance ? QStringLiteral("k.gko IN (SELECT id_ghesab FROM tmp_g_hesab WHERE has = 1)")
                   : o.restricted ? QStringLiteral("k.code IN (SELECT code FROM tmp_ko WHERE has = 1)")
                                  : QStringLiteral("TRUE");
        // Code and name are joined without a separator, so a search can match either one or run
        // across their border: "2b" finds code 12 named "bank". COALESCE is needed because one
        // null part would make the whole text null.
        searchText = QStringLiteral("COALESCE(k.cod::text, '') || COALESCE(k.name, '')");
        order = QStringLiteral("cod");
        break;
    case Subsidiary: {
        // One row per general code the account's lines carry; without "نمايش کليه" only the lines
        // of the general page's account count.
        const QString lines = o.showAll ? unitedLines() : unitedLines(QStringLiteral("codk = ?"));
        // unitedLines repeats the condition in its four branches, hence four copies of the value.
        // They must go in before the search text, whose placeholder comes later in the statement.
        if (!o.showAll)
            for (int i = 0; i < 4; ++i)
                q.values << o.general;
        // codk comes from the lines and coko from the account itself, so an account used under two
        // generals gives two rows with showAll. An account without lines gives one row with codk
        // 0.
        keyed = QStringLiteral("SELECT s.codm, COALESCE(s.codk, 0) AS codk, m.como, m.code, m.coko, m.sharh AS name, %1, %2 FROM moe m "
                               "LEFT JOIN (SELECT codm, codk, %3 FROM (%4) l GROUP BY codm, codk) s ON s.codm = m.code "
                               "LEFT JOIN ko k ON k.code = m.coko")
                    .arg(o.showAll ? QStringLiteral("COALESCE(k.name, '') AS namekol, COALESCE(k.cod, 0) AS codekol")
                                   : QStringLiteral("''::text AS namekol, 0 AS codekol"),
                         coalescedSums(QStringLiteral("s")), sums(), lines);
        accounts = o.trialBalance ? QStringLiteral("m.coko IN %1").arg(ticked)
                   : o.restricted ? QStringLiteral("m.code IN (SELECT code FROM tmp_moe WHERE has = 1)")
                                  : QStringLiteral("TRUE");
        rowKept = QStringLiteral("m.como > 0");
        searchText = QStringLiteral("COALESCE(m.como::text, '') || COALESCE(m.sharh, '')");
        order = QStringLiteral("como");
        // Tests the account's own general, not the one on its lines, so accounts of that general
        // stay listed even with no counted line.
        if (!o.showAll)
            links << QStringLiteral("r.coko = %1").arg(o.general);
        break;
    }
    case Detail: {
        // Aggregation gives way to a link: the link filters on srl_m, which exists only while rows
        // are kept apart by subsidiary. With oneRow, codm and codk are constant zeros in the
        // grouped select, so the same GROUP BY 1, 2, 3 yields a single row per detail account.
        const bool oneRow = !o.linkSubsidiary && o.aggregateDetail;
        const bool upper = !oneRow;
        keyed = QStringLiteral("SELECT COALESCE(s.codk, 0) AS codk, COALESCE(s.codm, 0) AS codm, t.code, t.cota, t.sharh, "
                               "COALESCE(mm.code, 0) AS srl_m, COALESCE(mm.como, 0) AS c_m, %1, %2 FROM taf t "
                               "LEFT JOIN (SELECT %3, %4 FROM (%5) l GROUP BY 1, 2, 3) s ON s.cod = t.code "
                               "LEFT JOIN moe mm ON mm.code = s.codm LEFT JOIN ko kk ON kk.code = s.codk")
                    .arg(upper ? QStringLiteral("COALESCE(kk.name, '') || '-' || COALESCE(mm.sharh, '') AS namekolmoeen, "
                                                "COALESCE(kk.cod, 0)::text || '-' || COALESCE(mm.como, 0)::text AS codekolmoeen")
                               : QStringLiteral("''::text AS namekolmoeen, ''::text AS codekolmoeen"),
                         coalescedSums(QStringLiteral("s")),
                         oneRow ? QStringLiteral("0 AS codm, 0 AS codk, cod") : QStringLiteral("codm, codk, cod"), sums(),
                         unitedLines());
        // The trial balance lists a detail account if any mo line places it under a ticked
        // general, whatever the filter's dates, or if its group is tied to a subsidiary of such a
        // general. Thus accounts without turnover appear too. The outer parentheses matter, since
        // more conditions are added with AND.
        accounts = o.trialBalance ? QStringLiteral("(EXISTS (SELECT 1 FROM mo WHERE mo.cod = t.code AND mo.codk IN %1) "
                                                   "OR t.codgtaf IN (SELECT r.id_gtaf FROM rtion_gtaf_moe r JOIN moe ON moe.code = r.id_moin "
                                                   "WHERE moe.coko IN %1))")
                                        .arg(ticked)
                   : o.restricted ? QStringLiteral("t.code IN (SELECT code FROM tmp_taf WHERE has = 1)")
                                  : QStringLiteral("(t.codgtaf > 0 OR EXISTS (SELECT 1 FROM mo WHERE mo.cod = t.code))");
        searchText = QStringLiteral("COALESCE(t.cota::text, '') || COALESCE(t.sharh, '')");
        order = QStringLiteral("cota");
        // An account with no counted line has srl_m 0, so linking to a real subsidiary leaves only
        // the accounts used under it.
        if (o.linkSubsidiary)
            links << QStringLiteral("r.srl_m = %1").arg(o.subsidiary);
        break;
    }
    case SecondDetail: {
        // As on the detail level, a link overrules aggregation, because r.codtaf and r.codm are
        // zero in aggregated rows. The first three grouped columns then become constants and taf2
        // alone separates the rows.
        const bool oneRow = o.aggregateSecond && !o.linkDetail;
        keyed = QStringLiteral(
                    "SELECT COALESCE(s.cod, 0) AS codtaf, COALESCE(s.cod, 0) AS cod, COALESCE(s.codm, 0) AS codm, "
                    "COALESCE(s.codk, 0) AS codk, t2.cotaf2, t2.codetaf2, t2.sharh AS name, "
                    "COALESCE(kk.name, '') AS namekol, COALESCE(mm.sharh, '') AS namemoeen, COALESCE(tt.sharh, '') AS nametaf, "
                    "COALESCE(kk.cod, 0) AS codekol, COALESCE(mm.como, 0) AS codemoeen, COALESCE(tt.cota, 0) AS codetaf, %1, %2 "
                    "FROM taf2 t2 "
                    "LEFT JOIN (SELECT %3, %4 FROM (%5) l GROUP BY 1, 2, 3, 4) s ON s.taf2 = t2.codetaf2 "
                    "LEFT JOIN ko kk ON kk.code = s.codk LEFT JOIN moe mm ON mm.code = s.codm LEFT JOIN taf tt ON tt.code = s.cod")
                    .arg(oneRow ? QStringLiteral("''::text AS namekolmoeentaf, ''::text AS codekolmoeentaf")
                                : QStringLiteral("COALESCE(kk.name, '') || '-' || COALESCE(mm.sharh, '') || '-' || COALESCE(tt.sharh, '') AS namekolmoeentaf, "
                                                 "COALESCE(kk.cod, 0)::text || '-' || COALESCE(mm.como, 0)::text || '-' || COALESCE(tt.cota, 0)::text AS codekolmoeentaf"),
                         coalescedSums(QStringLiteral("s")),
                         oneRow ? QStringLiteral("0 AS cod, 0 AS codm, 0 AS codk, COALESCE(taf2, 0) AS taf2")
                                : QStringLiteral("cod, codm, codk, COALESCE(taf2, 0) AS taf2"),
                         sums(), unitedLines());
        accounts = o.trialBalance ? QStringLiteral("EXISTS (SELECT 1 FROM mo WHERE mo.taf2 = t2.codetaf2 AND mo.codk IN %1)").arg(ticked)
                   : o.restricted ? QStringLiteral("t2.codetaf2 IN (SELECT code FROM tmp_taf2 WHERE has = 1)")
                                  : QStringLiteral("TRUE");
        rowKept = QStringLiteral("t2.cotaf2 > 0");
        searchText = QStringLiteral("COALESCE(t2.cotaf2::text, '') || COALESCE(t2.sharh, '')");
        order = QStringLiteral("cotaf2");
        if (o.linkDetail) {
            links << QStringLiteral("r.codtaf = %1").arg(o.detail);
            // The subsidiary link counts only together with the detail link, and it takes
            // detailSubsidiary rather than the subsidiary used on the detail page.
            if (o.linkSubsidiary)
                links << QStringLiteral("r.codm = %1").arg(o.detailSubsidiary);
        }
        break;
    }
    }

    // Joined with AND, so an account list containing OR must bring its own parentheses.
    QString where = accounts + QStringLiteral(" AND ") + rowKept;
    if (searching) {
        where += QStringLiteral(" AND %1 ILIKE ('%' || ? || '%')").arg(searchText);
        q.values << search;
    }
    QString kept = QStringLiteral("TRUE");
    // Turnover here means a nonzero period or opening sum. An account with amounts only before the
    // period is dropped even if its balance is not zero.
    if (o.withTurnover)
        kept = QStringLiteral("(f.bed <> 0 OR f.bes <> 0 OR f.sum_bedaval <> 0 OR f.sum_besaval <> 0)");
    // The tab's condition is at least TRUE, so the joined list is never empty and the outer WHERE
    // stays valid without links.
    links.prepend(tabFilter(level, o.tab));
    // row_number runs after the outer WHERE and uses the same sort as the result, so the visible
    // rows are numbered from 1 without gaps whatever tab or link is active. All pieces go in
    // through one arg call, so percent signs inside them, such as those of the LIKE patterns, are
    // not taken for markers.
    q.sql = QStringLiteral("SELECT row_number() OVER (ORDER BY r.%1, r.codk) AS calcradif, r.* FROM ("
                           "SELECT f.*, %2 FROM (%3 WHERE %4) f WHERE %5) r WHERE %6 ORDER BY r.%1, r.codk")
                .arg(order, figures(level), keyed, where, kept, links.join(QStringLiteral(" AND ")));
    return q;
}

// The tree also takes closing entries for origin 2: with state 0, regular is "bh" plus "sp". The
// other origins already got them from kindSets, so the test on origin keeps the letters from being
// added twice.
KindSets treeKindSets(int state, int origin, bool beforeClosing)
{
    KindSets sets = kindSets(state, origin, beforeClosing);
    static const QString closingByState[] = {QStringLiteral("sp"), QStringLiteral("p"), QStringLiteral("s")};
    if (origin == 2 && !beforeClosing)
        sets.regular += closingByState[qBound(0, state, 2)];
    return sets;
}

QString treeLinesColumns()
{
    return QStringLiteral("kind integer, codk integer, codm integer, cod integer, taf2 integer, bed numeric, bes numeric");
}

// Works like fillWorkingTables, but keeps the four kinds in one table. The date and number
// expressions can name the header because countLines evaluates them after the join. With no group
// ticked the code array is empty, and the tree comes out empty as well.
bool fillTreeLines(QSqlDatabase db, const LineFilter &f, QString *error)
{
    // The header's date and number, not the line's; the lines of the ticked groups' accounts.
    Condition ticked;
    ticked.add(QStringLiteral("m.codk = ANY(?::int[])"), {codesOf(db, QStringLiteral("SELECT code FROM ko WHERE gko IN (SELECT id_ghesab FROM tmp_g_hesab WHERE has = 1)"))});
    const auto lines = countLines(db, f, treeKindSets(f.state, f.origin, f.beforeClosing), QStringLiteral("s.date1"),
                                  QStringLiteral("s.code"), ticked, error);
    if (!lines)
        return false;
    QStringList kinds;
    // The loop number is stored as the row's kind, and treeQuery sorts amounts into slots by it,
    // so its CASE numbers must follow the order of kKindRows.
    for (int kind = 0; kind < 4; ++kind)
        kinds << QStringLiteral("SELECT %1, codk, codm, cod, taf2, sum(bed), sum(bes) FROM tmp_%2 WHERE %3 GROUP BY codk, codm, cod, taf2")
                     .arg(kind)
                     .arg(countedLinesTable(), QString::fromLatin1(kKindRows[kind]));
    Transaction work(db);
    if (!work.began()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // storeCounted has to come before the INSERT, which reads tmp_mosums. The || chain stops at
    // the first failure, leaving that step's error text in place and the transaction uncommitted.
    if (!SqlRun::exec(db, QStringLiteral("TRUNCATE tmp_treetempmo"), {}, error) || !storeCounted(db, *lines, error) ||
        !SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_treetempmo (kind, codk, codm, cod, taf2, bed, bes) ") +
                              kinds.join(QStringLiteral(" UNION ALL ")),
                      {}, error))
        return false;
    if (!work.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

// Produces the whole tree as a flat list of nodes, with typehesab 1 to 4 for the depth and zeros
// in the keys below a node's own level. A node's parent is found from its remaining keys: type 3
// with codk 1, codm 5, cod 9 hangs under type 2 with codk 1, codm 5.
LevelQuery treeQuery()
{
    // The lines in the working tables' eight slots, then a node per level's key.
    const QString slotted = QStringLiteral(
        "SELECT COALESCE(codk, 0) AS codk, COALESCE(codm, 0) AS codm, COALESCE(cod, 0) AS cod, COALESCE(taf2, 0) AS taf2, "
        "CASE kind WHEN 0 THEN bed ELSE 0 END AS p_bed, CASE kind WHEN 0 THEN bes ELSE 0 END AS p_bes, "
        "CASE kind WHEN 1 THEN bed ELSE 0 END AS a_bed, CASE kind WHEN 1 THEN bes ELSE 0 END AS a_bes, "
        "CASE kind WHEN 2 THEN bed ELSE 0 END AS b_bed, CASE kind WHEN 2 THEN bes ELSE 0 END AS b_bes, "
        "CASE kind WHEN 3 THEN bed ELSE 0 END AS l_bed, CASE kind WHEN 3 THEN bes ELSE 0 END AS l_bes FROM tmp_treetempmo");
    // Every level is summed from the lines themselves, not from its children. Lines without a
    // detail account make no type 3 node, so a subsidiary with 100 in all, 70 of it on detail
    // accounts, shows 100 above children that add up to 70.
    const QString nodes = QStringLiteral(
                              "SELECT 1 AS typehesab, codk, 0 AS codm, 0 AS cod, 0 AS taf2, %1 FROM t GROUP BY codk "
                              "UNION ALL SELECT 2, codk, codm, 0, 0, %1 FROM t GROUP BY codk, codm "
                              "UNION ALL SELECT 3, codk, codm, cod, 0, %1 FROM t WHERE cod > 0 GROUP BY codk, codm, cod "
                              "UNION ALL SELECT 4, codk, codm, cod, taf2, %1 FROM t WHERE cod > 0 AND taf2 > 0 GROUP BY codk, codm, cod, taf2")
                              .arg(sums());
    LevelQuery q;
    // Sorting by typehesab first places each parent ahead of its children, so a reader can attach
    // nodes in a single pass. The figures use the subsidiary column names for all four depths.
    // Names missing from the account tables become empty text and missing codes 0, so the node
    // still appears.
    q.sql = QStringLiteral(
                "WITH t AS (%1), n AS (%2) "
                "SELECT n.typehesab, n.codk AS codekol, n.codm AS codemoeem, n.cod AS codetaf, n.taf2 AS codetaf2, "
                "COALESCE(CASE n.typehesab WHEN 1 THEN k.cod WHEN 2 THEN m.como WHEN 3 THEN d.cota ELSE d2.cotaf2 END, 0) AS codehesab, "
                "COALESCE(CASE n.typehesab WHEN 1 THEN k.cod WHEN 2 THEN m.como WHEN 3 THEN d.cota ELSE d2.cotaf2 END, 0)::text || ' - ' || "
                "COALESCE(CASE n.typehesab WHEN 1 THEN k.name WHEN 2 THEN m.sharh WHEN 3 THEN d.sharh ELSE d2.sharh END, '') AS sharhhesab, "
                "COALESCE(CASE n.typehesab WHEN 1 THEN k.name WHEN 2 THEN m.sharh WHEN 3 THEN d.sharh ELSE d2.sharh END, '') AS namehesab, "
                "n.bed, n.bes, n.sum_bedaval, n.sum_besaval, n.sum_bedbefore, n.sum_besbefore, n.sum_bedalldoreh, n.sum_besalldoreh, %3 "
                "FROM n LEFT JOIN ko k ON k.code = n.codk LEFT JOIN moe m ON m.code = n.codm LEFT JOIN taf d ON d.code = n.cod "
                "LEFT JOIN taf2 d2 ON d2.codetaf2 = n.taf2 ORDER BY n.typehesab, codehesab, n.codk, n.codm, n.cod, n.taf2")
                .arg(slotted, nodes, figures(Subsidiary));
    return q;
}

}

