// The trial balance tree's prints (types 301 to 304 and 308): per-level print sets over the
// tree's lines (the nodes of one level, the description without its number), printed as the
// general nodes, each followed by its subsidiary nodes, with the column set's figures.
#include "accounts/turnover/GOZHESAB.h"
#include "core/db/Session.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"

#include <QLocale>

using namespace turnover;

namespace {

using report::HAlign;

// Indexed by the column set, 0 to 4, in step with kTreeLayouts: set 3 gives 304 and set 4 gives
// 308. The last step is not consecutive, so the type can't be computed as 301 plus the set.
const int kTreeTypes[] = {301, 302, 303, 304, 308};
const char *const kTreeLayouts[] = {"2ColTarazAzmayshiTree", "4ColTarazAzmayshiTree", "6ColTarazAzmayshiTree", "8ColTarazAzmayshiTree",
                                    "tenColTarazAzmayshiTree"};
// Indexed by level, general first. The SQL in treeReport selects typehesab = index + 1, so the
// order here decides which nodes each set holds.
const char *const kLevelSets[] = {"TreeViewHesab_kol_DB", "TreeViewHesab_moeen_DB", "TreeViewHesab__taf_DB", "TreeViewHesab_taf2_DB"};

// The amount columns of a column set as the tree prints them: the tree's own, but the ten-column
// total is the gross one.
QList<std::pair<QString, QString>> treeColumns(int item, QStringList *titles)
{
    // The pairs are (debit field, credit field). They use the subsidiary level's names at every
    // level, because the tree's statement returns its figures under those names.
    QList<std::pair<QString, QString>> out;
    for (const ShownGroup &g : shownGroups(Subsidiary, true, item)) {
        // Only the field names are swapped; the titles stay the group's own. Aliases, cells and
        // sums all take their fields from this list, so the swap reaches all three.
        const bool grossTotal = item == 4 && g.group == FigureGroup::Total;
        out.append({grossTotal ? QStringLiteral("sum_gardesh_bed") : g.debit, grossTotal ? QStringLiteral("sum_gardesh_bes") : g.credit});
        if (titles)
            *titles << g.debitTitle << g.creditTitle;
    }
    return out;
}

// Builds the whole layout for one column set. `item` indexes the layout names and the captions
// without a check, so it must be 0 to 4: treeReport clamps it and registerTreeDesigns counts
// within it.
report::Template treeTemplate(int item)
{
    constexpr double width = 277;
    report::Template t;
    t.name = QString::fromLatin1(kTreeLayouts[item]);
    t.page.landscape = true;
    QStringList titles;
    const QList<std::pair<QString, QString>> columns = treeColumns(item, &titles);
    // Each figure the bands name must also be an alias here and a column of the SQL in treeReport.
    // All four level sets share the one list, although the bands below read only the general and
    // subsidiary sets.
    QList<report::FieldAlias> aliases{{"rownumber", "rownumber"}, {"codekol", "codekol"}, {"codehesab", "codehesab"}, {"printname", "printname"}};
    for (const auto &[debit, credit] : columns)
        aliases << report::FieldAlias{debit, debit} << report::FieldAlias{credit, credit};
    for (const char *set : kLevelSets)
        t.datasets.append({QString::fromLatin1(set), aliases});
    const auto text = [](const QString &n, double x, double y, double w, double h, const QString &content, double size = 9, bool bold = false,
                         HAlign align = HAlign::Right) { return report::textItem(n, x, y, w, h, content, size, bold, align); };
    // The items with empty content get their text from the beforePage handler in treeReport, which
    // finds them by name, so a renamed item must be renamed there too. The two limit rows run
    // right to left: label at 255, value at 233, second label at 211, second value at 189.
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 30,
                              {text(QStringLiteral("namecomp"), 80, 0, 117, 7, {}, 11, true, HAlign::Center),
                               text(QStringLiteral("MemoTitle"), 80, 7, 117, 7,
                                    QStringLiteral("تراز آزمایشی ") + columnSetCaptions()[item] + QStringLiteral(" در سطوح کل - معین"), 12, true,
                                    HAlign::Center),
                               text(QStringLiteral("memo7"), 255, 15, 22, 6, QStringLiteral("از تاريخ :")), text(QStringLiteral("memo12"), 233, 15, 22, 6, {}),
                               text(QStringLiteral("memo9"), 211, 15, 22, 6, QStringLiteral("تا تاريخ :")), text(QStringLiteral("memo16"), 189, 15, 22, 6, {}),
                               text(QStringLiteral("memo8"), 255, 21, 22, 6, QStringLiteral("از شماره :")), text(QStringLiteral("memo15"), 233, 21, 22, 6, {}),
                               text(QStringLiteral("memo10"), 211, 21, 22, 6, QStringLiteral("تا شماره :")), text(QStringLiteral("memo17"), 189, 21, 22, 6, {}),
                               text(QStringLiteral("tarikh"), 0, 0, 40, 6, {}, 8, false, HAlign::Left),
                               text(QStringLiteral("Time"), 0, 6, 40, 6, {}, 8, false, HAlign::Left),
                               text(QStringLiteral("PageNumber"), 0, 12, 60, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false, HAlign::Left)});
    // The amounts share what is left after 90 for the code and description, up to 26 each. Five
    // pairs give 187 / 10 = 18.7; one pair would give 93.5 and is cut to 26.
    const double amountWidth = std::min(26.0, (width - 90) / std::max<qsizetype>(1, 2 * columns.size()));
    // Captions, the general rows and under each its subsidiary rows, right to left.
    report::Band captions = report::bandOf(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 7, {});
    report::Band general = report::bandOf(report::BandKind::MasterData, QStringLiteral("MasterData1"), 6, {});
    general.dataset = QString::fromLatin1(kLevelSets[0]);
    report::Band subsidiary = report::bandOf(report::BandKind::DetailData, QStringLiteral("DetailData1"), 6, {});
    subsidiary.dataset = QString::fromLatin1(kLevelSets[1]);
    subsidiary.master = QStringLiteral("MasterData1");
    // A subsidiary row prints under the general row with the same codekol, so both sets must
    // return that column.
    subsidiary.masterKey = subsidiary.detailKey = QStringLiteral("codekol");
    // The description takes all the remaining width, so the columns always add up to 277: 70 wide
    // with five pairs, 205 with one.
    const double nameWidth = width - 20 - amountWidth * 2 * columns.size();
    struct Column {
        QString caption, field;
        double width;
        bool amount;
    };
    QList<Column> laid{{QStringLiteral("كد حساب"), QStringLiteral("codehesab"), 20, false}, {QStringLiteral("شرح"), QStringLiteral("printname"), nameWidth, false}};
    for (int i = 0; i < columns.size(); ++i) {
        // treeColumns adds two titles per pair, debit first, so pair i has its titles at 2i and 2i
        // + 1.
        laid << Column{titles.value(2 * i), columns[i].first, amountWidth, true} << Column{titles.value(2 * i + 1), columns[i].second, amountWidth, true};
    }
    // Placed at the left edge and width of the description column, so the label stands under it.
    QList<report::Item> sums{text(QStringLiteral("SumLabel"), width - 20 - nameWidth, 1, nameWidth, 6, QStringLiteral("جمـــــــع مقـــــــادیر"), 9, true,
                                  HAlign::Center)};
    // `right` starts at the page's right edge and each column's width is taken off before it is
    // drawn, so it then holds that column's left edge: 257 for the code. `n` numbers the caption,
    // both cells and the sum of a column alike; the first sum is therefore Sum3.
    double right = width;
    int n = 0;
    for (const Column &c : laid) {
        right -= c.width;
        ++n;
        report::Item caption = report::boxedItem(text(QStringLiteral("Caption%1").arg(n), right, 0, c.width, 7, c.caption, 8, true, HAlign::Center));
        caption.fill = QColor(0xE8, 0xE8, 0xE8);
        captions.items << caption;
        for (report::Band *band : {&general, &subsidiary}) {
            const bool isGeneral = band == &general;
            // The field reference is built from the band's dataset, so both datasets must be set
            // before this loop.
            report::Item cell = report::boxedItem(text(QStringLiteral("%1Cell%2").arg(isGeneral ? "Kol" : "Moeen").arg(n), right, 0, c.width, 6,
                                                       QStringLiteral("[%1.%2]").arg(band->dataset, c.field), isGeneral ? 8 : 7.5, isGeneral,
                                                       c.amount ? HAlign::Left : HAlign::Right));
            if (c.field == QLatin1String("printname") && !isGeneral)
                cell.text = QStringLiteral("    ") + cell.text;
            if (c.amount)
                cell.format = QStringLiteral("#,##0");
            if (isGeneral)
                cell.fill = QColor(0xF0, 0xF0, 0xF0);
            band->items << cell;
        }
        if (c.amount) {
            // Summed over the general band only. A general node already includes its subsidiary
            // nodes, and adding their rows would count the same amounts twice.
            report::Item sum = text(QStringLiteral("Sum%1").arg(n), right, 1, c.width, 6,
                                    QStringLiteral("[sum(%1.%2, MasterData1)]").arg(general.dataset, c.field), 8, true, HAlign::Left);
            sum.format = QStringLiteral("#,##0");
            sums << sum;
        }
    }
    t.bands << captions << general << subsidiary;
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 8, sums);
    return t;
}

}

int TGOZHESAB::treePrintType() const { return kTreeTypes[qBound(0, rd_showColumn_tarazAmayeshi, 4)]; }

// Refills one report object that the form owns and returns a reference to it. A later call
// replaces the template, data and handler behind a reference handed out earlier.
report::Report &TGOZHESAB::treeReport()
{
    if (!treeFrx_)
        treeFrx_ = std::make_unique<report::Report>();
    const int item = qBound(0, rd_showColumn_tarazAmayeshi, 4);
    treeFrx_->setTemplate(treeTemplate(item));
    // Each level's nodes from the last build's lines, numbered from 1 at the general level and
    // from 0 below it.
    const LevelQuery tree = treeQuery();
    // Runs the tree's statement once per level and keeps that level's nodes. The statement goes in
    // before the level number, so its text must hold no %1 to %3 marker, or a later arg would fill
    // that one instead.
    for (int level = 0; level < 4; ++level)
        treeFrx_->setDatasetFromSql(QString::fromLatin1(kLevelSets[level]),
                                    QStringLiteral("SELECT row_number() OVER (ORDER BY t.codehesab, t.codekol, t.codemoeem) - %1 AS rownumber, "
                                                   "-1 AS parentcode, t.namehesab AS printname, t.* FROM (%2) t WHERE t.typehesab = %3 "
                                                   "ORDER BY t.codehesab, t.codekol, t.codemoeem")
                                        .arg(level == 0 ? 0 : 1)
                                        .arg(tree.sql)
                                        .arg(level + 1),
                                    tree.values, {}, connection());
    setRestrictionDatasets(*treeFrx_);
    // Copied to locals so that the handler captures the values as they are now; a limit changed on
    // the form afterwards does not alter the pages of this report.
    const bool dates = rb1, numbers = rb2;
    const QString from = date1, to = date2, fromNumber = Edit2, toNumber = Edit3;
    treeFrx_->beforePage = [=](report::Report &r, int) {
        r.setText(QStringLiteral("namecomp"), report::companyLines().name);
        r.setText(QStringLiteral("Time"), QLocale().toString(Clock::time(), QLocale::ShortFormat));
        r.setText(QStringLiteral("tarikh"), TDates::datetoshams(false, Clock::today()));
        // Without a date limit the first pair reads as "up to" the fiscal year's end date, and the
        // second pair is hidden.
        r.setText(QStringLiteral("memo7"), dates ? QStringLiteral("از تاريخ :") : QStringLiteral("منتهي به "));
        r.setText(QStringLiteral("memo12"), dates ? from : session().FiscalEndDate);
        for (const char *n : {"memo9", "memo16"})
            r.setVisible(QString::fromLatin1(n), dates);
        r.setText(QStringLiteral("memo16"), to);
        for (const char *n : {"memo8", "memo15", "memo10", "memo17"})
            r.setVisible(QString::fromLatin1(n), numbers);
        r.setText(QStringLiteral("memo15"), fromNumber);
        r.setText(QStringLiteral("memo17"), toNumber);
    };
    return *treeFrx_;
}

void TGOZHESAB::registerTreeDesigns()
{
    // The loop variable is captured by value, so each design keeps its own column set whenever its
    // template is asked for. The first key is "TGOZHESAB.2ColTarazAzmayshiTree_frx".
    for (int i = 0; i < 5; ++i)
        report::catalogue::registerBuiltInDesign(QStringLiteral("TGOZHESAB.%1_frx").arg(QString::fromLatin1(kTreeLayouts[i])),
                                                 [i] { return treeTemplate(i); });
}
