/*
 * Builds the printed daily follow-up list and fills it with data. The design starts as a generic
 * list report, has its dataset renamed and gains a page header with named memos; registerDesign
 * hands its builder to the report catalogue. On a report that uses this design, setRows supplies
 * the dataset and fillMemos sets the header memos. The parts meet only through strings: the
 * dataset name, the column names and the memo names must match between the design and the code
 * that fills it.
 */
#include "messaging/followup/FollowUpPrint.h"

#include "messaging/followup/peykheru.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/ListReport.h"
#include "reports/Report.h"

namespace followupprint {

namespace {

// The dataset's column order. setRows appends its values by position, so a column added, dropped
// or moved here needs the same change there. The design prints seven of these thirteen.
const QStringList kColumns{QStringLiteral("codePeygiri"), QStringLiteral("namesh"),   QStringLiteral("sabt_date"),
                           QStringLiteral("sabt_time"),   QStringLiteral("NameKamel"), QStringLiteral("sharh"),
                           QStringLiteral("calcva"),      QStringLiteral("tel"),       QStringLiteral("GroupName"),
                           QStringLiteral("erja_date"),   QStringLiteral("erja_time"), QStringLiteral("nameuser1"),
                           QStringLiteral("nameuser2")};

// The list frame reads "rows": the design names its dataset as the book's report does.
void renameRows(report::Template &t)
{
    // The dot belongs to the search text, so only qualified references change and a caption that
    // merely contains the dataset's name stays as it is. With "rows" as the old name, "rows.sharh"
    // becomes "peygiri_DB.sharh".
    const QString from = report::ListReport::kRows + QLatin1Char('.');
    for (report::DatasetDecl &d : t.datasets)
        if (d.name == report::ListReport::kRows)
            d.name = kRows;
    // A band names its dataset directly, while an item can refer to it from four strings: its
    // text, its field and its two colour fields. One left under the old name would no longer match
    // the renamed dataset.
    for (report::Band &b : t.bands) {
        if (b.dataset == report::ListReport::kRows)
            b.dataset = kRows;
        for (report::Item &it : b.items)
            for (QString *ref : {&it.text, &it.field, &it.colorField, &it.fillField})
                ref->replace(from, kRows + QLatin1Char('.'));
    }
}

}

report::Template peygiryTemplate()
{
    // Each column pairs a caption with a field name that has to occur in kColumns. The
    // description, sharh, is given no width, so it takes the default of ListReport's column type.
    report::ListReport list;
    list.title = QStringLiteral("(پيگيري روزانه)");
    list.columns = {{QStringLiteral("کد"), QStringLiteral("codePeygiri"), {}, 14, report::HAlign::Center},
                    {QStringLiteral("نام شخص"), QStringLiteral("namesh"), {}, 32},
                    {QStringLiteral("تاريخ"), QStringLiteral("sabt_date"), {}, 20, report::HAlign::Center},
                    {QStringLiteral("ساعت"), QStringLiteral("sabt_time"), {}, 16, report::HAlign::Center},
                    {QStringLiteral("نام حساب"), QStringLiteral("NameKamel"), {}, 34},
                    {QStringLiteral("توضيحات"), QStringLiteral("sharh")},
                    {QStringLiteral("وضعيت"), QStringLiteral("calcva"), {}, 20, report::HAlign::Center}};
    report::Template t = list.buildTemplate();
    t.name = QStringLiteral("Peygiry_FRX");
    // Has to follow buildTemplate, which creates the bands and references that are renamed. The
    // header added below has no dataset references, so it needs no renaming.
    renameRows(t);
    // The range, person and group memos under the title.
    const QList<report::Item> memos{
        report::textItem(QStringLiteral("memo4"), 170, 1, 18, 6, QStringLiteral("تاريخ :"), 9, true),
        report::textItem(QStringLiteral("memo7"), 145, 1, 25, 6, {}, 9, false, report::HAlign::Center),
        report::textItem(QStringLiteral("memo11"), 135, 1, 10, 6, QStringLiteral("تا"), 9, true),
        report::textItem(QStringLiteral("memo17"), 110, 1, 25, 6, {}, 9, false, report::HAlign::Center),
        report::textItem(QStringLiteral("memo1102"), 60, 1, 45, 6, {}, 9, true),
        report::textItem(QStringLiteral("memo29"), 60, 1, 45, 6, QStringLiteral("کليه"), 9, true),
        report::textItem(QStringLiteral("memo28"), 0, 1, 58, 6, {}, 9),
        report::textItem(QStringLiteral("memo19"), 0, 8, 58, 6, {}, 9),
        report::textItem(QStringLiteral("time"), 60, 8, 30, 6, {}, 9),
    };
    // Finds the place just behind the title band: with ReportTitle1 at index 0 the header goes in
    // at 1. Without such a band `after` stays 0 and the header becomes the first band.
    int after = 0;
    for (int i = 0; i < t.bands.size(); ++i)
        if (t.bands.at(i).name == QLatin1String("ReportTitle1"))
            after = i + 1;
    t.bands.insert(after, report::bandOf(report::BandKind::PageHeader, QStringLiteral("pageheader1"), 30, memos));
    return t;
}

// Turns each book row into one line of values in the order of kColumns. The eighth value, tel, is
// a single blank for each row. An empty list still sets the dataset, with no rows.
void setRows(report::Report &r, const QList<BookRow> &rows)
{
    QVector<QVector<QVariant>> data;
    data.reserve(rows.size());
    for (const BookRow &b : rows)
        data.append({b.codePeygiri, b.namesh, b.sabt_date, b.sabt_time, b.NameKamel, b.sharh, b.calcva, QStringLiteral(" "), b.GroupName,
                     b.erja_date, b.erja_time, b.nameuser1, b.nameuser2});
    r.setDatasetRows(kRows, kColumns, data);
}

void fillMemos(report::Report &r, const Memos &m)
{
    // All four range memos switch together, since memo4 and memo11 are fixed captions that make no
    // sense without the two dates in memo7 and memo17.
    for (const char *name : {"memo4", "memo7", "memo11", "memo17"})
        r.setVisible(QString::fromLatin1(name), m.range);
    if (m.range) {
        r.setText(QStringLiteral("memo7"), m.from);
        r.setText(QStringLiteral("memo17"), m.to);
    }
    r.setVisible(QStringLiteral("memo28"), m.person);
    if (m.person)
        r.setText(QStringLiteral("memo28"), m.personName);
    // The print date and the time have no condition, unlike the memos around them.
    r.setText(QStringLiteral("memo19"), QStringLiteral("تاريخ چاپ : ") + m.today);
    r.setText(QStringLiteral("time"), m.time);
    // memo1102 and memo29 occupy the same place in the header, so exactly one of them is shown:
    // the group's name, or the fixed caption for all groups.
    r.setVisible(QStringLiteral("memo1102"), m.group);
    r.setVisible(QStringLiteral("memo29"), !m.group);
    if (m.group)
        r.setText(QStringLiteral("memo1102"), m.groupName);
}

// Changes the template in place and leaves it alone when it has no band called pageheader1. Each
// call appends another caption, so call it once per template.
void addVerticalCaption(report::Template &t)
{
    report::Band *header = t.findBand(QStringLiteral("pageheader1"));
    if (!header)
        return;
    // Just outside the right-to-left page's edge, reading upwards along the header.
    report::Item caption = report::textItem(QStringLiteral("VerticalCaption"), -4, 0, 4, 30, QStringLiteral("نرم افزار کاور دوسم"), 7);
    caption.rotation = 90;
    caption.font.family = QStringLiteral("B Badr");
    header->items.append(caption);
}

// kSource links the two calls: the design entry names it and the builder is registered under it.
// The function itself is passed, not a finished template.
void registerDesign()
{
    report::catalogue::addDesign(kType, {kName, kTitle, kSource});
    report::catalogue::registerBuiltInDesign(kSource, peygiryTemplate);
}

}
