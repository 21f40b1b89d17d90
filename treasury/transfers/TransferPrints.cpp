/*
 * Supplies the prints of transfers: two built-in designs, one for a single voucher and one for the
 * list, the rows they show, and the last changes to a loaded design before it is printed.
 * registerDesigns() files the designs in the catalogue; for a print, rows are set on a report
 * first and the fill functions then change its items. Those functions find items by name, such as
 * Cell8, Caption4 or memo350, so the names tie the designs to the code. setCurrencyRows() has to
 * run before currencyTableShown(), which counts the rows it loaded.
 */
#include "treasury/transfers/TransferPrints.h"

#include "core/db/Connections.h"
#include "reports/DefaultCatalogue.h"
#include "reports/Report.h"
#include "reports/ReportDataset.h"
#include "treasury/common/TreasuryPrints.h"

namespace transferprints {

using report::HAlign;
using treasuryprints::field;
using treasuryprints::kWidth;
using treasuryprints::text;

namespace {

// The currency table's items and bands, hidden together.
const QStringList kCurrencyParts{QStringLiteral("ColumnHeader1"), QStringLiteral("MasterData1"), QStringLiteral("ReportSummary1")};

}

// Values are matched to these names by position, while the designs bind to them by name. A new
// column therefore needs its value at the same place in the rows given to setListRows().
QStringList listColumns()
{
    return {QStringLiteral("code"),   QStringLiteral("date1"),    QStringLiteral("calcnamepar"), QStringLiteral("calcnamedar"),
            QStringLiteral("mab"),    QStringLiteral("arz"),      QStringLiteral("numsanad"),    QStringLiteral("nameuser"),
            QStringLiteral("sharh"),  QStringLiteral("arzmark")};
}

void setListRows(report::Report &r, const QVector<QVector<QVariant>> &rows)
{
    r.setDatasetRows(kListRows, listColumns(), rows);
}

bool setCurrencyRows(report::Report &r, int voucher, QString *error)
{
    // currencyprice is text, so the inner query casts it only when it is a plain decimal number
    // and otherwise takes the rate as 0. The outer query prints the inverse to ten places: a rate
    // of 50000 gives 0.0000200000, and a rate of 0 gives "0" without dividing. The grouping folds
    // lines that agree in currency, count, price and amount into one.
    const bool ok = r.setDatasetFromSql(
        kCurrencyRows,
        // The relative price of the voucher's own rate, as the editor shows it: the currency's
        // stored rate may have changed since.
        QStringLiteral("SELECT namearz, bedarz, currencyprice, CASE WHEN rate > 0 THEN to_char(round(1 / rate, 10), 'FM0.0000000000') "
                       "ELSE '0' END AS relative_price, bed FROM (SELECT d.namearz, k.bedarz, k.currencyprice, k.bed, "
                       "CASE WHEN trim(k.currencyprice) ~ '^[0-9]+(\\.[0-9]+){0,1}$' THEN trim(k.currencyprice)::numeric ELSE 0 END AS rate "
                       "FROM kol k JOIN definearz d ON d.id = k.codearz WHERE k.va = '8' AND k.n_sanad = ? AND COALESCE(k.bedarz, 0) <> 0 "
                       "GROUP BY d.namearz, k.bedarz, k.currencyprice, k.bed) l ORDER BY namearz, bed"),
        {voucher});
    if (!ok && error)
        *error = QStringLiteral("خطا در خواندن ارزهاي حواله");
    return ok;
}

// Counts the rows already in the report. A dataset that is absent or empty gives false, and so
// does currencyOn being false.
bool currencyTableShown(report::Report &r, bool currencyOn)
{
    const report::Dataset *d = r.dataset(kCurrencyRows);
    return currencyOn && d && d->rowCount() > 0;
}

report::Template voucherTemplate()
{
    report::Template t = treasuryprints::page(QStringLiteral("havaletak_frx"), {}, kListRows);
    // The page is bound to the list's rows, which hold the one voucher; the currency bands read
    // this second dataset.
    t.datasets << report::DatasetDecl{kCurrencyRows, {}};
    QList<report::Item> h = treasuryprints::header(kVoucherTitle);
    h << treasuryprints::rule(QStringLiteral("HeaderLine"), 20);
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 22, h);

    // The voucher: captions at the right of each half, fields of the current list row.
    const struct {
        // The x, y and width of a cell. The two halves are 95 wide, starting at 0 and 95, and the
        // description spans both with 190.
        const char *caption, *field;
        double x, y, w;
    } fields[] = {
        {"شماره سند :", "code", 95, 0, 95},           {"تاريخ حواله:", "date1", 0, 0, 95},
        {" : پرداخت کننده", "calcnamepar", 95, 7, 95}, {": دريافت کننده ", "calcnamedar", 0, 7, 95},
        {"مبلغ :", "mab", 95, 14, 95},                 {": نام کاربر", "user", 0, 14, 95},
        {" توضيحات:", "sharh", 0, 21, 190},
    };
    QList<report::Item> voucher;
    int n = 0;
    for (const auto &f : fields) {
        ++n;
        // The caption takes the rightmost 28 of a cell and the value the rest: for x 95 and width
        // 95 the caption starts at 162 and the value fills 95 to 162. Adding 10 to the number
        // keeps these names clear of Caption4 to Caption6, which fillVoucherMemos() rewrites.
        voucher << text(QStringLiteral("Caption%1").arg(n + 10), f.x + f.w - 28, f.y, 28, QString::fromUtf8(f.caption), 9, true);
        report::Item value = text(QStringLiteral("Value%1").arg(n), f.x, f.y, f.w - 28, {});
        // "user" is no column of the list's rows. Its item gets a fixed name instead of a field,
        // and fillVoucherMemos() writes the text.
        if (QLatin1String(f.field) == QLatin1String("user"))
            value.name = QStringLiteral("memoUser");
        else
            value.field = field(kListRows, QString::fromLatin1(f.field));
        if (QLatin1String(f.field) == QLatin1String("mab"))
            value.format = QStringLiteral("#,##0");
        // Only the description may wrap and grow. Its band must be able to grow as well, which is
        // set below.
        value.canGrow = QLatin1String(f.field) == QLatin1String("sharh");
        value.wrap = value.canGrow;
        voucher << value;
    }
    report::Band title = report::bandOf(report::BandKind::Title, QStringLiteral("Title1"), 31, voucher);
    title.canGrow = true;
    t.bands << title;

    // The currency lines; the three unit captions are set before printing.
    report::addColumnBands(t, kCurrencyRows,
                           {{QStringLiteral("رديف "), {}, 14, HAlign::Center, false},
                            {QStringLiteral("ارز"), QStringLiteral("namearz"), 0, HAlign::Right, false},
                            {QStringLiteral("تعداد"), QStringLiteral("bedarz"), 26, HAlign::Left, false},
                            {QStringLiteral("قيمت"), QStringLiteral("currencyprice"), 34, HAlign::Left, false},
                            {QStringLiteral("مبلغ"), QStringLiteral("relative_price"), 34, HAlign::Left, false},
                            {QStringLiteral("مبلغ"), QStringLiteral("bed"), 34, HAlign::Left, true}},
                           kWidth);
    // The summary cells share one top and one height, so their borders meet as a table row.
    const auto boxed = [](const QString &name, double x, double w, const QString &content, HAlign align = HAlign::Center) {
        return report::boxedItem(report::textItem(name, x, 0, w, 7, content, 9, true, align));
    };
    // Under the count and the amount columns (ارز ends at 128, تعداد 102, the rates 34).
    report::Item count = boxed(QStringLiteral("SumCount"), 102, 26, QStringLiteral("[sum(havaletak_db.\"bedarz\", MasterData1)]"), HAlign::Left);
    // The x values are sums of the column widths above, from the left: the amount takes 34, the
    // two rate columns bring it to 102, and the count's 26 to 128. A changed width there has to be
    // carried over here.
    report::Item sum = boxed(QStringLiteral("SumBed"), 0, 34, QStringLiteral("[sum(havaletak_db.\"bed\", MasterData1)]"), HAlign::Left);
    sum.format = QStringLiteral("#,##0");
    // The five cells cover the row without a gap: 0 to 34, 34 to 102, 102 to 128, 128 to kWidth -
    // 14, and the last 14 for the row count.
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 8,
                              {boxed(QStringLiteral("RowCount"), kWidth - 14, 14, QStringLiteral("[count(MasterData1)]")),
                               boxed(QStringLiteral("SumCountLabel"), 128, kWidth - 14 - 128, QStringLiteral("جمع تعداد")), count,
                               boxed(QStringLiteral("SumBedLabel"), 34, 68, QStringLiteral("جمع مبالغ")), sum});
    t.bands << treasuryprints::footer();
    return t;
}

report::Template listTemplate()
{
    // The position of a column decides the names fillListColumns() relies on: the description is
    // the sixth, the amount the seventh and the currency tick the eighth. Reordering them means
    // changing that function too.
    QList<report::PrintColumn> columns{{QStringLiteral("شماره"), {}, 12, HAlign::Center, false},
                                       {QStringLiteral("ش سند"), QStringLiteral("code"), 14, HAlign::Center, false},
                                       {QStringLiteral("تاريخ"), QStringLiteral("date1"), 20, HAlign::Center, false},
                                       {QStringLiteral("پرداخت کننده"), QStringLiteral("calcnamepar"), 38, HAlign::Right, false},
                                       {QStringLiteral("دريافت کننده"), QStringLiteral("calcnamedar"), 38, HAlign::Right, false},
                                       {QStringLiteral("شرح"), QStringLiteral("sharh"), 0, HAlign::Right, false},
                                       {QStringLiteral("مبلغ"), QStringLiteral("mab"), 30, HAlign::Left, true},
                                       {QStringLiteral("ارزي"), QStringLiteral("arzmark"), 9, HAlign::Center, false}};
    // The width of the currency tick column at the left edge, so that the sum starts under the
    // amount column beside it.
    const double sumX = 9;
    return treasuryprints::list({.name = QStringLiteral("HavaleHesabdar_FRX"), .title = QStringLiteral("حواله هاي حسابداري "),
                                 .dataset = kListRows, .columns = columns, .sumLabel = QStringLiteral("جمع :"),
                                 .sumExpression = QStringLiteral("[sum(Havale_List.\"mab\", MasterData1)]"), .sumX = sumX});
}

void fillListColumns(report::Report &r, bool withCurrency)
{
    // The tick cell's visibility also records whether the work is done: a second call finds it
    // hidden and returns, so nothing moves twice. A design without that cell is left alone.
    const report::Item *mark = r.templ().findItem(QStringLiteral("Cell8"));
    if (withCurrency || !mark || !mark->visible)
        return;
    const double freed = mark->width;
    r.setVisible(QStringLiteral("Caption8"), false);
    r.setVisible(QStringLiteral("Cell8"), false);
    // The amount and its sum move left by the freed width; the description and the sum's label widen.
    const struct {
        const char *name;
        bool widens;
    } moved[] = {{"Caption7", false}, {"Cell7", false}, {"SumMab", false}, {"Caption6", true}, {"Cell6", true}, {"SumLabel", true}};
    // With a freed width of 9, the amount goes from x 9 to 0. The description goes from 39 to 30
    // and grows by 9, so its right edge stays where it was. Items the loaded design lacks are
    // skipped.
    for (const auto &m : moved) {
        const QString name = QString::fromLatin1(m.name);
        const report::Item *it = r.templ().findItem(name);
        if (!it)
            continue;
        // All four numbers are taken from the old geometry before the item is changed.
        const double x = it->x - freed, y = it->y, w = it->width + freed, h = it->height;
        r.setPosition(name, x, y);
        if (m.widens)
            r.setSize(name, w, h);
    }
}

void fillVoucherMemos(report::Report &r, const VoucherMemos &m)
{
    r.setText(QStringLiteral("memoUser"), m.user);
    // These replace the neutral headings of the voucher design's rate, ratio and amount columns,
    // now that the unit is known.
    r.setText(QStringLiteral("Caption4"), QStringLiteral(" نرخ ارز به ") + m.unit);
    r.setText(QStringLiteral("Caption5"), QStringLiteral(" نسبت ") + m.unit + QStringLiteral(" به ارز"));
    r.setText(QStringLiteral("Caption6"), m.unit);
    // Heading, lines and sums go together; hiding only the lines would leave an empty frame on the
    // page.
    for (const QString &part : kCurrencyParts)
        r.setVisible(part, m.currencyTable);
}

void fillListLimit(report::Report &r, const ListLimit &l)
{
    for (const char *name : {"memo310", "memo320", "memo330", "memo340"})
        r.setVisible(QString::fromLatin1(name), false);
    // A person limit has a single value, the name, so the "to" word and the upper bound stay
    // hidden.
    const bool persons = l.kind >= 3;
    static const char *const captions[] = {"ار تاريخ :", "مبلغ از :", "شماره از :", "پرداخت کننده:", "دريافت کننده :"};
    r.setVisible(QStringLiteral("memo350"), l.on);
    r.setVisible(QStringLiteral("memo360"), l.on);
    r.setVisible(QStringLiteral("memo370"), l.on && !persons);
    r.setVisible(QStringLiteral("memo380"), l.on && !persons);
    if (!l.on)
        return;
    // A kind outside 0 to 4 takes the nearest caption instead of reading past the array.
    r.setText(QStringLiteral("memo350"), QString::fromUtf8(captions[std::clamp(l.kind, 0, 4)]));
    r.setText(QStringLiteral("memo360"), l.from);
    if (persons) {
        // A name needs more room than a date or a number. The box may reach from 80 to 165 because
        // the two items of the upper bound are hidden.
        r.setSize(QStringLiteral("memo360"), 85, 6);
        r.setPosition(QStringLiteral("memo360"), 80, 19);
    }
    r.setText(QStringLiteral("memo370"), QStringLiteral("تا"));
    r.setText(QStringLiteral("memo380"), l.to);
}

// The same key string links a catalogue entry to the function that builds its design, so both
// calls of a pair must carry it unchanged. The lambdas build a template when called, not at
// registration.
void registerDesigns()
{
    report::catalogue::addDesign(kVoucherType, {kVoucherName, kVoucherTitle, QStringLiteral("Thaval.havaletak_frx")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Thaval.havaletak_frx"), [] { return voucherTemplate(); });
    report::catalogue::addDesign(kListType, {kListName, kListTitle, QStringLiteral("Thaval.HavaleHesabdar_FRX")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Thaval.HavaleHesabdar_FRX"), [] { return listTemplate(); });
}

}
