// The chart window's banded reports: each general account of the general list as shown, with
// its subsidiary accounts, the detail accounts of the groups linked to each, and their
// second-level accounts. One statement per level; the bands nest by key.
#include "accounts/chart/tar.h"
#include "core/db/SqlRun.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"

#include <QSqlQuery>

namespace {

using report::Band;
using report::BandKind;
using report::HAlign;
using report::Item;

// The right edge that the items keep to: a caption at x 172 with width 18 ends exactly at 190.
constexpr double kChartWidth = 190;

// These names tie three things together: the dataset a band reads, the prefix of each field and
// the name given to the loaded rows. The heading keys further down spell them out as literals such
// as "moein.coko", so a renamed dataset must be changed there too.
const QString kKol = QStringLiteral("kol"), kMoein = QStringLiteral("moein"), kTaf = QStringLiteral("taf"),
              kTaf2 = QStringLiteral("taf2");

// The fixed top of 0.5 and height of 6 end at 6.5, inside the default band height of 7.
Item chartText(const QString &name, double x, double w, const QString &content, bool bold = false, double size = 9,
               HAlign align = HAlign::Right)
{
    return report::textItem(name, x, 0.5, w, 6, content, size, bold, align);
}

Item chartField(const QString &name, double x, double w, const QString &dataset, const QString &field, bool bold = false,
                HAlign align = HAlign::Right)
{
    Item i = chartText(name, x, w, {}, bold, 9, align);
    // The item is created without text and bound to a column instead: "kol" and "cod" give
    // "kol.cod".
    i.field = dataset + QLatin1Char('.') + field;
    return i;
}

Band chartBand(BandKind kind, const QString &name, const QList<Item> &items, double height = 7)
{
    Band b = report::bandOf(kind, name, height, items);
    return b;
}

// Nests one data band under another. `master` is the name of a band, not of a dataset; masterKey
// is a column of that band's dataset and detailKey a column of this one. MoeinBand under KolBand
// with "code" and "coko" prints, below a general account with code 12, the subsidiary rows whose
// coko is 12.
Band detailOf(const QString &name, const QString &dataset, const QString &master, const QString &masterKey,
              const QString &detailKey, const QList<Item> &items)
{
    Band b = chartBand(BandKind::DetailData, name, items);
    b.dataset = dataset;
    b.master = master;
    b.masterKey = masterKey;
    b.detailKey = detailKey;
    return b;
}

// A heading printed once before the rows of one run of a data band.
Band headingOf(const QString &name, const QString &dataBand, const QString &keyField, const QList<Item> &items)
{
    Band b = chartBand(BandKind::GroupHeader, name, items);
    b.dataBand = dataBand;
    // The key field becomes a bracketed expression, for example "[moein.coko]", and a new value of
    // it starts a new heading.
    b.condition = QLatin1Char('[') + keyField + QLatin1Char(']');
    return b;
}

// Builds a bracketed reference to one company field, with the alias in quotes because it can
// contain spaces. chartReport sets no dataset of this name; it supplies only the account levels.
QString company(const QString &alias) { return QStringLiteral("[مشخصات شرکت.\"") + alias + QStringLiteral("\"]"); }

// The whole chart on screen: items 4 (four levels), 6 (three) and 7 (four), or 5 (general and
// subsidiary accounts as a code book).
report::Template previewTemplate(int item)
{
    // The page header is common to all four items. The bands after it depend on the item and must
    // ask only for datasets that chartReport loads for that same item.
    report::Template t;
    t.name = QStringLiteral("Ttar_chart%1").arg(item);
    // The title stays empty except for item 5. The rule at 16 closes the header just inside its
    // height of 17.
    t.bands << chartBand(BandKind::PageHeader, QStringLiteral("PageHeader1"),
                         {report::textItem(QStringLiteral("Company"), 45, 0, 100, 8, company(QStringLiteral("نام شرکت")), 12, true,
                                           HAlign::Center),
                          report::textItem(QStringLiteral("Title"), 45, 8, 100, 7,
                                           item == 5 ? QStringLiteral(" کد نامه حساب هاي معين") : QString(), 12, true, HAlign::Center),
                          report::textItem(QStringLiteral("PageCaption"), 20, 0, 15, 6, QStringLiteral("صفحه :"), 8, true),
                          report::textItem(QStringLiteral("PageNumber"), 0, 0, 20, 6, QStringLiteral("[Page#]"), 8, false, HAlign::Left),
                          report::ruleItem(QStringLiteral("HeaderLine"), 16, kChartWidth)},
                         17);
    // The code book stops at the subsidiary level and returns early, which matches chartReport
    // leaving out the two detail datasets for item 5.
    if (item == 5) {
        Band kol = chartBand(BandKind::MasterData, QStringLiteral("KolBand"),
                             {chartText(QStringLiteral("KolCaption"), 172, 18, QStringLiteral("حساب :"), true),
                              chartField(QStringLiteral("KolCod"), 147, 25, kKol, QStringLiteral("cod"), true),
                              chartField(QStringLiteral("KolName"), 0, 147, kKol, QStringLiteral("name"), true)},
                             8);
        kol.dataset = kKol;
        // The heading is grouped on coko, the same column that links the rows to KolBand, so the
        // boxed captions appear once per general account and only where it has subsidiary rows.
        t.bands << kol
                << headingOf(QStringLiteral("MoeinHeading"), QStringLiteral("MoeinBand"), QStringLiteral("moein.coko"),
                             {report::boxedItem(chartText(QStringLiteral("MoeinCodeCaption"), 155, 25, QStringLiteral("کد معين"), true,
                                                          9, HAlign::Center)),
                              report::boxedItem(chartText(QStringLiteral("MoeinTitleCaption"), 20, 135, QStringLiteral("عنوان"), true, 9,
                                                          HAlign::Center))})
                << detailOf(QStringLiteral("MoeinBand"), kMoein, QStringLiteral("KolBand"), QStringLiteral("code"), QStringLiteral("coko"),
                            {report::boxedItem(chartField(QStringLiteral("MoeinComo"), 155, 25, kMoein, QStringLiteral("como"), false,
                                                          HAlign::Center)),
                             report::boxedItem(chartField(QStringLiteral("MoeinSharh"), 20, 135, kMoein, QStringLiteral("sharh")))});
        return t;
    }
    // Items 4, 6 and 7 share this layout, with captions beside the values instead of boxed
    // columns.
    Band kol = chartBand(BandKind::MasterData, QStringLiteral("KolBand"),
                         {chartText(QStringLiteral("KolCaption"), 180, 10, QStringLiteral("کل"), true),
                          chartField(QStringLiteral("KolName"), 45, 135, kKol, QStringLiteral("name"), true),
                          chartText(QStringLiteral("KolCodCaption"), 35, 10, QStringLiteral("کد"), true),
                          chartField(QStringLiteral("KolCod"), 0, 35, kKol, QStringLiteral("cod"), true)},
                         8);
    kol.dataset = kKol;
    // Each level is linked by the internal key of the one above, not by the number printed:
    // moein.coko to kol.code, then taf.moe to moein.code. The numbers cod, como and cota are only
    // shown.
    t.bands << kol
            << detailOf(QStringLiteral("MoeinBand"), kMoein, QStringLiteral("KolBand"), QStringLiteral("code"), QStringLiteral("coko"),
                        {chartText(QStringLiteral("MoeinCaption"), 170, 12, QStringLiteral("معين"), true),
                         chartField(QStringLiteral("MoeinSharh"), 45, 125, kMoein, QStringLiteral("sharh")),
                         chartText(QStringLiteral("MoeinCodCaption"), 35, 10, QStringLiteral("کد"), true),
                         chartField(QStringLiteral("MoeinComo"), 0, 35, kMoein, QStringLiteral("como"))})
            << headingOf(QStringLiteral("TafHeading"), QStringLiteral("TafBand"), QStringLiteral("taf.moe"),
                         {chartText(QStringLiteral("TafCaption"), 60, 100, QStringLiteral("شرح حسابهاي تفصيلي 1"), true, 8)})
            << detailOf(QStringLiteral("TafBand"), kTaf, QStringLiteral("MoeinBand"), QStringLiteral("code"), QStringLiteral("moe"),
                        {chartField(QStringLiteral("TafCota"), 140, 20, kTaf, QStringLiteral("cota"), false, HAlign::Center),
                         chartField(QStringLiteral("TafSharh"), 30, 110, kTaf, QStringLiteral("sharh"))});
    // Item 5 has already returned, so this adds the second level for items 4 and 7. chartReport
    // loads taf2 under the matching test, and the two conditions must change together.
    if (item != 6)
        t.bands << headingOf(QStringLiteral("Taf2Heading"), QStringLiteral("Taf2Band"), QStringLiteral("taf2.codtaf"),
                             {chartText(QStringLiteral("Taf2Caption"), 40, 100, QStringLiteral("شرح حسابهاي تفصيلي 2"), true, 8)})
                << detailOf(QStringLiteral("Taf2Band"), kTaf2, QStringLiteral("TafBand"), QStringLiteral("code"), QStringLiteral("codtaf"),
                            {chartField(QStringLiteral("Taf2Cotaf2"), 120, 20, kTaf2, QStringLiteral("cotaf2"), false, HAlign::Center),
                             chartField(QStringLiteral("Taf2Sharh"), 20, 100, kTaf2, QStringLiteral("sharh"))});
    return t;
}

// The whole chart printed (item 4 with F7): date and company over it, the general accounts by
// name and internal key, phone, address and page under each page.
report::Template printTemplate()
{
    // This layout has the same four datasets and linking keys as the preview of item 4, so
    // chartReport can swap the templates without loading anything else.
    report::Template t;
    t.name = QStringLiteral("Ttar_chartPrint");
    // A Title band in place of the preview's PageHeader; the page number moves to the footer.
    t.bands << chartBand(BandKind::Title, QStringLiteral("ReportTitle1"),
                         {report::textItem(QStringLiteral("DateCaption"), 25, 0, 15, 6, QStringLiteral("تاريخ :"), 8, true),
                          report::textItem(QStringLiteral("Date"), 0, 0, 25, 6, company(QStringLiteral("تاریخ امروز شمسی")), 8),
                          report::textItem(QStringLiteral("Company"), 45, 0, 100, 8, company(QStringLiteral("نام شرکت")), 12, true,
                                           HAlign::Center)},
                         10);
    Band kol = chartBand(BandKind::MasterData, QStringLiteral("KolBand"),
                         {report::boxedItem(chartText(QStringLiteral("KolCaption"), 155, 35, QStringLiteral("شرح حسابهاي کل "), true)),
                          report::boxedItem(chartField(QStringLiteral("KolName"), 40, 115, kKol, QStringLiteral("name"), true)),
                          report::boxedItem(chartText(QStringLiteral("KolCodeCaption"), 25, 15, QStringLiteral("کد"), true)),
                          report::boxedItem(chartField(QStringLiteral("KolCode"), 0, 25, kKol, QStringLiteral("code"), true, HAlign::Center))},
                         8);
    kol.dataset = kKol;
    // The bands nest as in the preview, but the second-level rows follow their detail account
    // directly, with no heading between them.
    t.bands << kol
            << headingOf(QStringLiteral("MoeinHeading"), QStringLiteral("MoeinBand"), QStringLiteral("moein.coko"),
                         {chartText(QStringLiteral("MoeinCaption"), 130, 50, QStringLiteral("شرح حسابهاي معين"), true, 8)})
            << detailOf(QStringLiteral("MoeinBand"), kMoein, QStringLiteral("KolBand"), QStringLiteral("code"), QStringLiteral("coko"),
                        {chartField(QStringLiteral("MoeinComo"), 150, 25, kMoein, QStringLiteral("como"), false, HAlign::Center),
                         chartField(QStringLiteral("MoeinSharh"), 40, 110, kMoein, QStringLiteral("sharh"))})
            << headingOf(QStringLiteral("TafHeading"), QStringLiteral("TafBand"), QStringLiteral("taf.moe"),
                         {chartText(QStringLiteral("TafCaption"), 110, 40, QStringLiteral("تفصيلي"), true, 8)})
            << detailOf(QStringLiteral("TafBand"), kTaf, QStringLiteral("MoeinBand"), QStringLiteral("code"), QStringLiteral("moe"),
                        {chartField(QStringLiteral("TafCota"), 130, 20, kTaf, QStringLiteral("cota"), false, HAlign::Center),
                         chartField(QStringLiteral("TafSharh"), 30, 100, kTaf, QStringLiteral("sharh"))})
            << detailOf(QStringLiteral("Taf2Band"), kTaf2, QStringLiteral("TafBand"), QStringLiteral("code"), QStringLiteral("codtaf"),
                        {chartField(QStringLiteral("Taf2Cotaf2"), 110, 20, kTaf2, QStringLiteral("cotaf2"), false, HAlign::Center),
                         chartField(QStringLiteral("Taf2Sharh"), 20, 90, kTaf2, QStringLiteral("sharh"))});
    // Two text rows fit in the height of 14: the first starts at 1.5, the second at 7.5 and ends
    // at 13.5.
    t.bands << chartBand(BandKind::PageFooter, QStringLiteral("PageFooter1"),
                         {report::ruleItem(QStringLiteral("FooterLine"), 0.5, kChartWidth),
                          report::textItem(QStringLiteral("TelCaption"), 175, 1.5, 15, 6, QStringLiteral("تلفن :"), 8, true),
                          report::textItem(QStringLiteral("Tel"), 110, 1.5, 65, 6, company(QStringLiteral("تلفن")), 8),
                          report::textItem(QStringLiteral("PageNumber"), 0, 1.5, 30, 6, QStringLiteral("صفحه : [Page#]"), 8, false,
                                           HAlign::Left),
                          report::textItem(QStringLiteral("AddressCaption"), 175, 7.5, 15, 6, QStringLiteral("آدرس :"), 8, true),
                          report::textItem(QStringLiteral("Address"), 0, 7.5, 175, 6, company(QStringLiteral("آدرس")), 8)},
                         14);
    return t;
}

// Keys under which the designs are put in the catalogue, such as "Ttar.frxChart4". They differ
// from the template names, which begin with "Ttar_chart".
const QString kChartSource = QStringLiteral("Ttar.frxChart%1");
const QString kChartPrintSource = QStringLiteral("Ttar.frxChartPrint");

// Runs one statement and copies its result into a dataset. If the statement fails, the dataset
// still has its name and columns but no rows, so the bands that use it find an empty level instead
// of a missing one.
report::Dataset levelRows(QSqlDatabase db, const QString &name, const QStringList &columns, const QString &sql)
{
    report::Dataset d;
    d.name = name;
    d.columns = columns;
    // Each column is its own alias, so the fields in the templates use the plain column names.
    for (const QString &c : columns)
        d.aliases.append({c, c});
    QSqlQuery q(db);
    // The rows are read once from first to last, so the driver need not keep earlier ones for
    // going back.
    q.setForwardOnly(true);
    if (SqlRun::exec(q, sql))
        while (q.next()) {
            QVector<QVariant> row;
            row.reserve(columns.size());
            // Values are taken by position, not by name, so the SELECT list must have the order
            // and length of `columns`. This lets r.id_moin fill the column "moe" and a coalesce
            // expression fill "sharh".
            for (int i = 0; i < columns.size(); ++i)
                row.append(q.value(i));
            d.rows.append(std::move(row));
        }
    return d;
}

}

void Ttar::registerChartReports()
{
    // The item is captured by value because the catalogue keeps the function beyond this loop; a
    // reference would outlive the loop variable.
    for (int item = 4; item <= 7; ++item)
        report::catalogue::registerBuiltInDesign(kChartSource.arg(item), [item] { return previewTemplate(item); });
    report::catalogue::registerBuiltInDesign(kChartPrintSource, [] { return printTemplate(); });
}

// Fills `out` with a template and one dataset per level. It returns false, leaving `out`
// untouched, when the item is not built or the general list is empty.
bool Ttar::chartReport(int item, bool printed, report::Report &out) const
{
    if (!chartReportBuilt(item))
        return false;
    // The top level comes from the list in memory, so it has the rows and order the user sees. The
    // lower levels are queried whole and narrowed by the band keys: subsidiaries of a general
    // account that is not listed find no master row and are not printed.
    const QList<QVariantMap> &generals = rows(General);
    if (generals.isEmpty())
        return false;
    // `printed` matters for item 4 alone; item 6 printed still uses previewTemplate(6).
    const report::Template t = printed && item == 4 ? printTemplate() : previewTemplate(item);
    out.setTemplate(t);
    report::Dataset kol;
    kol.name = kKol;
    kol.columns = {QStringLiteral("code"), QStringLiteral("cod"), QStringLiteral("name")};
    for (const QString &c : kol.columns)
        kol.aliases.append({c, c});
    // The values must be appended in the order of kol.columns: code, cod, name.
    for (const QVariantMap &g : generals)
        kol.rows.append({g.value(QStringLiteral("code")), g.value(QStringLiteral("cod")), g.value(QStringLiteral("name"))});
    out.setDataset(std::move(kol));
    QSqlDatabase db = connection();
    // Sorting by coko first keeps the subsidiaries of one general account together, then como puts
    // them in number order and code settles ties. A null sharh becomes empty text.
    out.setDataset(levelRows(db, kMoein, {QStringLiteral("coko"), QStringLiteral("code"), QStringLiteral("como"), QStringLiteral("sharh")},
                             QStringLiteral("SELECT coko, code, como, coalesce(sharh, '') FROM moe ORDER BY coko, como, code")));
    // Accounts are linked to subsidiaries through their group. If group 3 is linked to
    // subsidiaries 31 and 32, a detail account of that group yields two rows, one with moe 31 and
    // one with moe 32. DISTINCT drops the repeats that a doubled link row would cause.
    if (item != 5)
        // A detail account under every subsidiary account its group is linked to, once each.
        out.setDataset(levelRows(db, kTaf, {QStringLiteral("moe"), QStringLiteral("code"), QStringLiteral("cota"), QStringLiteral("sharh")},
                                 QStringLiteral("SELECT DISTINCT r.id_moin, t.code, t.cota, coalesce(t.sharh, '') FROM rtion_gtaf_moe r "
                                                "JOIN taf t ON t.codgtaf = r.id_gtaf ORDER BY r.id_moin, t.cota, t.code")));
    // Second-level rows hang on the detail account alone, so they repeat under every subsidiary
    // where that account is printed. Rows with a null codtaf are left out because they belong to
    // no detail account.
    if (item == 4 || item == 7)
        out.setDataset(levelRows(db, kTaf2, {QStringLiteral("codtaf"), QStringLiteral("codetaf2"), QStringLiteral("cotaf2"), QStringLiteral("sharh")},
                                 QStringLiteral("SELECT codtaf, codetaf2, cotaf2, coalesce(sharh, '') FROM taf2 WHERE codtaf IS NOT NULL "
                                                "ORDER BY codtaf, cotaf2, codetaf2")));
    // Empty lower levels still count as a report; only an empty general list prevents one.
    return true;
}
