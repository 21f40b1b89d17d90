/*
 * Builds the goods list's print layouts in code and fills their named fields before a preview.
 * registerDesigns hands each layout to the report catalogue with a callback that calls design,
 * which puts the template together from a shared header, column bands and a footer. Templates and
 * data meet through kColumns, whose aliases the columns name, and through item names such as memo1
 * and picture1, which the fill functions look up. A separate pair of functions lays goods out
 * three to a row in a temporary table and reads them back.
 */
#include "goods/GoodsPrints.h"

#include "core/db/SqlRun.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"

#include <QImage>

namespace goodsprints {

namespace {

constexpr double kWidth = 190;   // A4 portrait inside 10 mm margins

using report::HAlign;

// `field` is the plain name in the data, `alias` the Persian name that the designs use. A column
// whose alias is missing here has no field behind it.
struct Column {
    const char *field;
    const char *alias;
};
// The list's fields the prints read and their aliases.
const Column kColumns[] = {
    {"code", "کد"},           {"ekh", "کد کوتاه"},       {"name", "نام کالا"},     {"mogod", "موجودي"},
    {"namevahed", "واحد"},    {"gey", "ف جزئي"},         {"geycf", "ف کلي"},       {"gey3", "فروش3"},
    {"gey4", "فروش4"},        {"gey5", "فروش5"},         {"geyk", "خ جزئي"},       {"geyck", "خ کلي"},
    {"mojodikol", "موجودي2"}, {"v2name", "واحد2"},       {"gcod", "کد گروه"},      {"groupname", "نام گروه"},
    {"rowfill", "رنگ رديف"},
};

report::Item text(const QString &name, double x, double y, double w, double h, const QString &content, double size = 9,
                  bool bold = false, HAlign align = HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}

// Company, title, print date, time and group: the named fields the preview fills.
report::Band header(const QString &title, bool group, bool picture)
{
    QList<report::Item> items{
        text(QStringLiteral("memo1"), 45, 0, 100, 8, {}, 12, true, HAlign::Center),
        text(QStringLiteral("Title"), 45, 8, 100, 10, title, 14, true, HAlign::Center),
        text(QStringLiteral("PrintDateLabel"), 22, 0, 20, 6, QStringLiteral("تاريخ چاپ :"), 8),
        text(QStringLiteral("memo2"), 0, 0, 22, 6, {}, 8),
        text(QStringLiteral("TimeLabel"), 22, 6, 20, 6, QStringLiteral("ساعت :"), 8),
        text(QStringLiteral("time"), 0, 6, 22, 6, {}, 8),
        text(QStringLiteral("PageNumber"), 0, 12, 42, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false, HAlign::Left),
    };
    // The label and value end at the right edge: 165 + 25 = 190 and 110 + 55 = 165. Where the
    // group is left out, memo41 does not exist in the design.
    if (group)
        items << text(QStringLiteral("GroupLabel"), 165, 12, 25, 6, QStringLiteral("گروه کالا :"), 9, true)
              << text(QStringLiteral("memo41"), 110, 12, 55, 6, {}, 9);
    if (picture) {
        // Only the frame is placed here; fillPicture puts the image in by the name picture1.
        report::Item p;
        p.kind = report::ItemKind::Picture;
        p.name = QStringLiteral("picture1");
        p.x = 165;
        p.y = 0;
        p.width = 25;
        p.height = 12;
        items << p;
    }
    // The rule at 19.5 lies below the lowest text, which ends at 18, and inside the band height of
    // 21.
    items << report::ruleItem(QStringLiteral("HeaderLine"), 19.5, kWidth);
    return report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 21, items);
}

// memo22 and memo23 start empty and take the address and phone in fillPreview, so their names must
// stay the same in both places.
report::Band footer()
{
    return report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 14,
                          {report::ruleItem(QStringLiteral("FooterLine"), 0.5, kWidth),
                           text(QStringLiteral("TelLabel"), 170, 1.5, 20, 6, QStringLiteral("تلفن :"), 8, true),
                           text(QStringLiteral("memo23"), 110, 1.5, 60, 6, {}, 8),
                           text(QStringLiteral("AddressLabel"), 170, 7.5, 20, 6, QStringLiteral("آدرس :"), 8, true),
                           text(QStringLiteral("memo22"), 0, 7.5, 170, 6, {}, 8)});
}

// A width of 0 marks the column that takes what the fixed widths leave over. The captions are
// UTF-8 literals, hence fromUtf8.
report::PrintColumn col(const char *caption, const char *alias, double width, HAlign align = HAlign::Right, bool amount = false)
{
    return {QString::fromUtf8(caption), QString::fromUtf8(alias), width, align, amount};
}

// The sum runs over the band named MasterData1, so the name must match the data band that
// addColumnBands makes.
QString sumOf(const char *alias) { return QStringLiteral("[sum(%1.\"%2\", MasterData1)]").arg(kDataset, QString::fromUtf8(alias)); }

report::Item total(const QString &name, double x, double w, const char *alias)
{
    // The height of 7 equals that of the summary band, so the box fills it. The format below
    // groups thousands and shows no decimals.
    report::Item it = report::boxedItem(text(name, x, 0, w, 7, sumOf(alias), 9, true, HAlign::Left));
    it.format = QStringLiteral("#,##0");
    return it;
}

// The page header goes in first; callers then append their column bands and, last, the footer.
report::Template base(const QString &name, const QString &title, bool group)
{
    report::Template t;
    t.name = name;
    t.datasets = {{kDataset, aliases()}};
    t.bands << header(title, group, true);
    return t;
}

// The row number column has an empty alias, as it comes from no field of the dataset.
report::Template goodsInformation()
{
    report::Template t = base(QStringLiteral("Etelatekala_FRX"), QStringLiteral("اطلاعات کالا"), true);
    report::addColumnBands(t, kDataset,
                           {col("رديف", "", 10, HAlign::Center), col("کد", "کد", 16, HAlign::Center),
                            col("کد کوتاه", "کد کوتاه", 18, HAlign::Center), col("نام کالا", "نام کالا", 0),
                            col("موجودي", "موجودي", 16, HAlign::Left, true), col("واحد", "واحد", 14, HAlign::Center),
                            col("ف جزئي", "ف جزئي", 22, HAlign::Left, true), col("خ جزئي", "خ جزئي", 22, HAlign::Left, true),
                            col("موجودي2", "موجودي2", 14, HAlign::Left, true), col("واحد2", "واحد2", 12, HAlign::Center)},
                           kWidth);
    // Totals under the stock and price columns (the columns from the right: 10, 16, 18, rest, ...).
    const double rest = kWidth - (10 + 16 + 18 + 16 + 14 + 22 + 22 + 14 + 12);
    // Positions count from the left while columns run from the right. The fixed widths add up to
    // 144, so the name column gets 46 and the stock column starts at 190 - 106 = 84. Sale then
    // starts at 84 - 14 - 22 = 48 and purchase at 26. A changed column width must be changed in
    // these sums too, or the totals no longer stand under their columns.
    const double stockX = kWidth - (10 + 16 + 18 + rest + 16);
    const double saleX = stockX - 14 - 22;
    const double buyX = saleX - 22;
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 7,
                              {report::boxedItem(text(QStringLiteral("SumLabel"), stockX + 16, 0, kWidth - stockX - 16, 7,
                                                      QStringLiteral("جمع :"), 9, true)),
                               total(QStringLiteral("SumStock"), stockX, 16, "موجودي"), total(QStringLiteral("SumSale"), saleX, 22, "ف جزئي"),
                               total(QStringLiteral("SumBuy"), buyX, 22, "خ جزئي")});
    t.bands << footer();
    return t;
}

// Seven price columns of 19 with 9 and 14 take 156 of the 190, leaving 34 for the name.
report::Template levels()
{
    report::Template t = base(QStringLiteral("frx_chap1"), QStringLiteral("اطلاعات کالا"), true);
    report::addColumnBands(t, kDataset,
                           {col("رديف", "", 9, HAlign::Center), col("کد", "کد", 14, HAlign::Center), col("نام کالا", "نام کالا", 0),
                            col("ف جزئي", "ف جزئي", 19, HAlign::Left, true), col("ف کلي", "ف کلي", 19, HAlign::Left, true),
                            col("فروش3", "فروش3", 19, HAlign::Left, true), col("فروش4", "فروش4", 19, HAlign::Left, true),
                            col("فروش5", "فروش5", 19, HAlign::Left, true), col("خ جزئي", "خ جزئي", 19, HAlign::Left, true),
                            col("خ کلي", "خ کلي", 19, HAlign::Left, true)},
                           kWidth);
    t.bands << footer();
    return t;
}

// The fixed columns take 92, so the name has 98.
report::Template shortPriceList()
{
    report::Template t = base(QStringLiteral("frx_chap2"), QStringLiteral("لیست قیمت"), true);
    report::addColumnBands(t, kDataset,
                           {col("رديف", "", 10, HAlign::Center), col("کد", "کد", 18, HAlign::Center), col("نام کالا", "نام کالا", 0),
                            col("ف جزئي", "ف جزئي", 32, HAlign::Left, true), col("ف کلي", "ف کلي", 32, HAlign::Left, true)},
                           kWidth);
    t.bands << footer();
    return t;
}

report::Template groupedPriceList()
{
    // The page header carries no group here, because each group gets its own heading below.
    report::Template t = base(QStringLiteral("frx_list_ghaymat"), QStringLiteral("ليست قيمت"), false);
    report::addColumnBands(t, kDataset,
                           {col("کد", "کد", 16, HAlign::Center), col("نام کالا", "نام کالا", 0),
                            col("ف جزئي", "ف جزئي", 22, HAlign::Left, true), col("ف کلي", "ف کلي", 22, HAlign::Left, true),
                            col("فروش3", "فروش3", 22, HAlign::Left, true), col("فروش4", "فروش4", 22, HAlign::Left, true),
                            col("فروش5", "فروش5", 22, HAlign::Left, true)},
                           kWidth);
    // Each goods group under its name; the rows alternate their colour.
    for (report::Band &b : t.bands)
        if (b.kind == report::BandKind::MasterData)
            for (report::Item &it : b.items)
                it.fillField = kDataset + QStringLiteral(".\"رنگ رديف\"");
    // Printed above the rows of a group, with the name taken from the data.
    report::Band group = report::bandOf(report::BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 8,
                                        {text(QStringLiteral("GroupName"), 0, 1, kWidth, 7,
                                              QStringLiteral("[%1.\"نام گروه\"]").arg(kDataset), 10, true)});
    // The break is on the group's code, not its name, so two groups with the same name stay apart.
    // The rows should arrive ordered by group, or a group's heading is printed again each time its
    // code comes back.
    group.condition = kDataset + QStringLiteral(".\"کد گروه\"");
    group.dataBand = QStringLiteral("MasterData1");
    // The heading has to stand just before the data band.
    for (qsizetype i = 0; i < t.bands.size(); ++i)
        if (t.bands[i].kind == report::BandKind::MasterData) {
            t.bands.insert(i, group);
            // Leaving the loop is essential: the insert moves the data band to i + 1, where the
            // next turn would find it and insert again without end.
            break;
        }
    t.bands << footer();
    return t;
}

}

const QList<Layout> &layouts()
{
    // The list lives for the whole run, so the pointers that layout returns stay valid.
    static const QList<Layout> list{
        {QStringLiteral("Etelatekala_FRX"), 3, QStringLiteral("Etelatekala"), QStringLiteral("اطلاعات کالا")},
        {QStringLiteral("frx_chap1"), 259, QStringLiteral("Etelatekala Sath"), QStringLiteral("اطلاعات کالا با سطوح قيمت")},
        {QStringLiteral("frx_chap2"), 260, QStringLiteral("List Gheymat"), QStringLiteral("لیست قیمت")},
        {QStringLiteral("frx_list_ghaymat"), 258, QStringLiteral("List Gheymat Goruhi"), QStringLiteral("ليست قيمت گروهي")},
    };
    return list;
}

// The match is exact, including case; an unknown component gives null.
const Layout *layout(const QString &component)
{
    for (const Layout &l : layouts())
        if (l.component == component)
            return &l;
    return nullptr;
}

report::Template design(const QString &component)
{
    if (component == QLatin1String("frx_chap1"))
        return levels();
    if (component == QLatin1String("frx_chap2"))
        return shortPriceList();
    if (component == QLatin1String("frx_list_ghaymat"))
        return groupedPriceList();
    // Etelatekala_FRX and any unknown name end here, so a mistyped component prints the goods
    // information instead of failing.
    return goodsInformation();
}

// Aliases and datasetColumns walk the same array, so their orders agree; add a field in kColumns
// and both follow.
QList<report::FieldAlias> aliases()
{
    QList<report::FieldAlias> out;
    for (const Column &c : kColumns)
        out.append({QString::fromLatin1(c.field), QString::fromUtf8(c.alias)});
    return out;
}

QStringList datasetColumns()
{
    QStringList out;
    for (const Column &c : kColumns)
        out << QString::fromLatin1(c.field);
    return out;
}

void fillPreview(report::Report &r, const Memos &m)
{
    report::addPreviewCaption(r, QStringLiteral("PageHeader1"));
    // Each field on its own: a design without it keeps the others.
    r.setText(QStringLiteral("memo2"), m.date);
    r.setText(QStringLiteral("memo1"), m.company);
    r.setText(QStringLiteral("memo22"), m.address);
    r.setText(QStringLiteral("memo23"), m.phone);
    r.setText(QStringLiteral("time"), m.time);
    // Without a group the field is left as the design has it, not emptied.
    if (m.groupShown)
        r.setText(QStringLiteral("memo41"), m.group);
}

void fillPicture(report::Report &r, bool picturesOn, const QString &file)
{
    if (!r.hasObject(QStringLiteral("picture1")))
        return;
    // Pictures switched off, a blank path and a file that cannot be loaded all give a null image.
    // It is still set, so no earlier picture stays in the report.
    const QImage picture = picturesOn && !file.trimmed().isEmpty() ? QImage(file.trimmed()) : QImage();
    r.setPicture(QStringLiteral("picture1"), picture);
}

void registerDesigns()
{
    for (const Layout &l : layouts()) {
        const QString source = QStringLiteral("TForm3.") + l.component;
        // Type 3 gets no catalogue entry here, but its built-in design is registered below like
        // the others.
        if (l.type != 3)
            report::catalogue::addDesign(l.type, {l.templateName, l.title, source});
        // The callback holds its own copy of the name and builds the template when called, not at
        // registration.
        const QString component = l.component;
        report::catalogue::registerBuiltInDesign(source, [component] { return design(component); });
    }
}

// Each row holds nine values, code, name and ekh for three goods. An empty list gives no rows.
QVector<QVector<QVariant>> threePerRow(const QList<std::tuple<int, QString, QString>> &goods)
{
    QVector<QVector<QVariant>> out;
    for (qsizetype i = 0; i < goods.size(); i += 3) {
        QVector<QVariant> row;
        for (qsizetype j = i; j < i + 3; ++j) {
            // A short last row repeats the last item: four goods give rows 1, 2, 3 and 4, 4, 4.
            // The temporary table needs this, as its three code columns refuse null.
            const auto &[code, name, ekh] = goods[std::min(j, goods.size() - 1)];
            row << code << name << ekh;
        }
        out << row;
    }
    return out;
}

bool fillTempKala(QSqlDatabase db, const QList<std::tuple<int, QString, QString>> &goods, QString *error)
{
    // The pg_temp prefix limits the drop to this session's table, so a permanent one of the same
    // name is not touched. A table left from an earlier print is replaced, not added to.
    if (!SqlRun::exec(db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.tmp_tempkala"), {}, error)
        || !SqlRun::exec(db,
                         QStringLiteral("CREATE TEMP TABLE tmp_tempkala (code1 integer NOT NULL, name1 varchar(200), ekh1 varchar(100), "
                                        "code2 integer NOT NULL, name2 varchar(200), ekh2 varchar(100), code3 integer NOT NULL, "
                                        "name3 varchar(200), ekh3 varchar(100), rowno integer GENERATED ALWAYS AS IDENTITY)"),
                         {}, error))
        return false;
    // rowno is not in the INSERT; the database numbers the rows as they arrive, which keeps the
    // order of the goods. A failed row stops the work with false and leaves the text in `error`.
    for (const QVector<QVariant> &row : threePerRow(goods)) {
        QVariantList binds;
        for (const QVariant &v : row)
            binds << v;
        if (!SqlRun::exec(db,
                          QStringLiteral("INSERT INTO pg_temp.tmp_tempkala (code1, name1, ekh1, code2, name2, ekh2, code3, name3, ekh3) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          binds, error))
            return false;
    }
    return true;
}

// Run it on the connection that fillTempKala used, since a temporary table is seen only by its own
// session. The sort on rowno gives the rows back in the order they were inserted.
QString fourLevelSql()
{
    return QStringLiteral("SELECT code1, name1, ekh1, code2, name2, ekh2, code3, name3, ekh3 FROM pg_temp.tmp_tempkala ORDER BY rowno");
}

}
