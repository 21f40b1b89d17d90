// The figures behind the account turnover and the trial balance: which voucher kinds count, the
// four working tables of the counted lines, and one statement per level of the chart that turns
// them into one row per account with its opening, before-period, period and closing figures.
// Amounts are debit-positive (balance = debit - credit) and exact.
//
// The working tables hold the counted lines summed per account key (general, subsidiary, detail,
// second-level detail): the levels read only those four codes and the two amounts, so every
// figure is the same as over the single lines, and a refresh over millions of lines writes a few
// thousand rows. The lines are read once for all four (tmp_mosums).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace turnover {

enum Level { General = 0, Subsidiary = 1, Detail = 2, SecondDetail = 3 };

// The kind letters (sa.va, as the voucher model names them) that count: R the regular set, O the
// opening set. `state` 0 all, 1 final, 2 not final; `origin` 0 all, 1 manual, 2 automatic;
// `beforeClosing` leaves the closing vouchers out.
struct KindSets {
    QString regular;
    QString opening;
};
KindSets kindSets(int state, int origin, bool beforeClosing);
// The stored letters of a set as an array literal for a bound value: the automatic not-final
// kind is stored as "B".
QString storedLetters(const QString &letters);

// Conditions joined by AND with their bound values, in order.
struct Condition {
    QStringList parts;
    QVariantList values;
    void add(const QString &part, const QVariantList &v = {})
    {
        parts << part;
        values << v;
    }
    QString where() const { return parts.isEmpty() ? QStringLiteral("TRUE") : parts.join(QStringLiteral(" AND ")); }
};

// What the refresh counts.
struct LineFilter {
    int state = 0;
    int origin = 0;
    bool beforeClosing = false;
    bool dateLimit = false;
    QString fromDate{}, toDate{};
    bool numberLimit = false;
    int fromNumber = 0, toNumber = 0;
    // The account restriction: which of tmp_ko, tmp_moe, tmp_taf, tmp_taf2 hold a chosen row.
    bool restrictGeneral = false, restrictSubsidiary = false, restrictDetail = false, restrictSecond = false;
};

// The working tables' names and shape.
const QStringList &workingTableNames();   // moteydoreh, moavaldoreh, mobeforedoreh, moteydorehall
QString workingTableColumns();
// The counted lines read once, from which the four (and the tree's lines) are filled.
QString countedLinesTable();   // mosums
QString countedLinesColumns();

// Empties and fills the four working tables on `db` (they must exist) for the filter, in one
// transaction. False with the server's error.
bool fillWorkingTables(QSqlDatabase db, const LineFilter &filter, QString *error = nullptr);

// What one level's statement shows.
struct LevelOptions {
    bool withTurnover = false;        // tab 8: only accounts with period or opening figures
    int tab = 8;                      // 0 .. 8, the page's row filter
    QString search{};
    bool trialBalance = false;        // the account list of the ticked groups (tmp_g_hesab)
    bool restricted = false;          // the level's restriction table holds a chosen row
    // Subsidiary: "نمايش کليه", and the general account of the general page's row (-100 none).
    bool showAll = false;
    int general = -100;
    // Detail: "متصل به معين", "تجمیع", and the subsidiary page's row (-100 none).
    bool linkSubsidiary = true;
    bool aggregateDetail = true;
    int subsidiary = -100;
    // Second-level detail: "متصل به تفصيلي", "تجمیع", and the detail page's row and its subsidiary.
    bool linkDetail = true;
    bool aggregateSecond = true;
    int detail = -100;
    int detailSubsidiary = -100;
};

struct LevelQuery {
    QString sql;
    QVariantList values;
};
// The statement of a level: one row per account (per key), its figures, calcradif from 1.
LevelQuery levelQuery(Level level, const LevelOptions &options);

// The trial balance's tree: its lines (tmp_treetempmo, summed per account key and kind: 0 period,
// 1 opening, 2 before, 3 all-period) selected by the voucher header's date and number and by the
// ticked account groups; the closing vouchers count whatever the origin. Then one statement gives
// every node: typehesab 1 to 4 with its codes, codehesab, sharhhesab and the figures under the
// subsidiary level's names, general nodes first, each level in number order.
KindSets treeKindSets(int state, int origin, bool beforeClosing);
QString treeLinesColumns();
bool fillTreeLines(QSqlDatabase db, const LineFilter &filter, QString *error = nullptr);
LevelQuery treeQuery();

// The level-specific names of the three paired figures.
struct PairNames {
    QString openingDebit, openingCredit;         // man_f / man_bedaval
    QString openingTurnoverDebit, openingTurnoverCredit;   // calcmanbed / sumbed_avalmande
    QString closingDebit, closingCredit;         // mande_bed / calcmanbed
};
PairNames pairNames(Level level);

// The nine tabs' captions of a level's page.
QStringList tabCaptions(Level level);

}
