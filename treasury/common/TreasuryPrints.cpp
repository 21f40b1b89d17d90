/*
 * Assembles the treasury windows' report templates from shared pieces and takes a finished report
 * to print or preview. The header and footer leave named memos empty, and fillStamp later fills
 * them by those same names, so a renamed memo must change in both places. Both layouts start from
 * page and append their bands in order: page header, data, summary, footer. Positions are in
 * millimetres within kWidth, with captions to the right of their values for right-to-left reading.
 */
#include "treasury/common/TreasuryPrints.h"

#include "core/FmainReports.h"
#include "core/ui/DocumentController.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

#include <QTime>

namespace treasuryprints {

using report::HAlign;

// Fixes the height at 6, which is why lines of text in the layouts are spaced at least that far
// apart.
report::Item text(const QString &name, double x, double y, double w, const QString &content, double size, bool bold, HAlign align)
{
    return report::textItem(name, x, y, w, 6, content, size, bold, align);
}

report::Item rule(const QString &name, double y) { return report::ruleItem(name, y, kWidth); }

// The report's field notation: dataset Q and alias Amount give Q."Amount".
QString field(const QString &dataset, const QString &alias) { return dataset + QStringLiteral(".\"") + alias + QLatin1Char('"'); }

QList<report::Item> header(const QString &title)
{
    return {report::textItem(QStringLiteral("memo1"), 45, 0, 100, 7, {}, 12, true, HAlign::Center),
            report::textItem(QStringLiteral("Title"), 45, 7, 100, 9, title, 14, true, HAlign::Center),
            text(QStringLiteral("PrintDateLabel"), 22, 0, 20, QStringLiteral("تاريخ چاپ :"), 8),
            text(QStringLiteral("memo2"), 0, 0, 22, {}, 8),
            text(QStringLiteral("time"), 0, 6, 42, {}, 8, false, HAlign::Left),
            text(QStringLiteral("PageNumber"), 0, 12, 42, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false, HAlign::Left)};
}

report::Band footer()
{
    return report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 14,
                          {rule(QStringLiteral("FooterLine"), 0.5), text(QStringLiteral("TelLabel"), 170, 1.5, 20, QStringLiteral("تلفن :"), 8, true),
                           text(QStringLiteral("memo23"), 110, 1.5, 60, {}, 8),
                           text(QStringLiteral("AddressLabel"), 170, 7.5, 20, QStringLiteral("آدرس :"), 8, true),
                           text(QStringLiteral("memo22"), 0, 7.5, 170, {}, 8)});
}

// The boxes span 110 to 180 and 10 to 80 across the page and are 18 high, so the band that holds
// them must be at least y + 18 high.
QList<report::Item> signatures(double y, const QString &right, const QString &left)
{
    QList<report::Item> out;
    const auto box = [&](const QString &name, double x, const QString &caption) {
        report::Item frame;
        frame.kind = report::ItemKind::Rect;
        frame.name = name + QStringLiteral("Box");
        frame.x = x;
        frame.y = y;
        frame.width = 70;
        frame.height = 18;
        frame.lineWidth = 0.2;
        out << frame << report::textItem(name, x, y, 70, 6, caption, 9, true, HAlign::Center);
    };
    box(QStringLiteral("SignRight"), 110, right);
    box(QStringLiteral("SignLeft"), 10, left);
    return out;
}

// Gives only the name and the dataset; the caller adds the bands.
report::Template page(const QString &name, const QList<report::FieldAlias> &aliases, const QString &dataset)
{
    report::Template t;
    t.name = name;
    t.datasets = {{dataset, aliases}};
    return t;
}

report::Template oneRecord(const QString &name, const QString &title, const QString &dataset, const QList<report::FieldAlias> &aliases,
                           const QList<std::pair<QString, QString>> &captionsAndFields)
{
    report::Template t = page(name, aliases, dataset);
    QList<report::Item> h = header(title);
    h << rule(QStringLiteral("HeaderLine"), 20);
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 22, h);
    QList<report::Item> items;
    int n = 0;
    for (const auto &[caption, f] : captionsAndFields) {
        // The increment comes after the position is taken, so the first line lies at 0 but is
        // named Value1 and Caption1, the second at 7 with number 2.
        const double y = 7.0 * n++;
        report::Item value = text(QStringLiteral("Value%1").arg(n), 0, y, 160, {});
        value.field = field(dataset, f);
        // A long value may need more than its line; the band carries the same flag below so that
        // it can grow with it.
        value.canGrow = true;
        items << text(QStringLiteral("Caption%1").arg(n), 160, y, 30, caption, 9, true) << value;
    }
    // Three fields give a band of 7 * 3 + 2 = 23.
    report::Band data = report::bandOf(report::BandKind::MasterData, QStringLiteral("MasterData1"), 7.0 * n + 2, items);
    data.dataset = dataset;
    data.canGrow = true;
    t.bands << data;
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 22,
                              signatures(2, QStringLiteral("امضا دريافت کننده"), QStringLiteral("امضا حسابداري")));
    t.bands << footer();
    return t;
}

report::Template list(const ListDesign &d)
{
    report::Template t = page(d.name, d.aliases, d.dataset);
    QList<report::Item> h = header(d.title);
    const double second = d.rangesSideBySide ? 80 : 0;
    h << text(QStringLiteral("memo310"), 165, 19, 25, QStringLiteral("از تاريخ :"), 9, true)
      << text(QStringLiteral("memo320"), 135, 19, 30, {}, 9, false, HAlign::Center)
      << text(QStringLiteral("memo330"), 110, 19, 25, QStringLiteral("تا تاريخ :"), 9, true)
      << text(QStringLiteral("memo340"), 80, 19, 30, {}, 9, false, HAlign::Center);
    // Side by side, the second pair fills 0 to 80, left of the first at 80 to 190. Otherwise both
    // pairs have the same coordinates, so texts set in both would overlap.
    if (d.rangesSideBySide)
        h << text(QStringLiteral("memo350"), 58, 19, 22, {}, 9, true) << text(QStringLiteral("memo360"), 40, 19, 18, {}, 9, false, HAlign::Center)
          << text(QStringLiteral("memo370"), 18, 19, 22, {}, 9, true) << text(QStringLiteral("memo380"), 0, 19, 18, {}, 9, false, HAlign::Center);
    else
        h << text(QStringLiteral("memo350"), 165 - second, 19, 25, {}, 9, true)
          << text(QStringLiteral("memo360"), 135 - second, 19, 30, {}, 9, false, HAlign::Center)
          << text(QStringLiteral("memo370"), 110 - second, 19, 25, {}, 9, true)
          << text(QStringLiteral("memo380"), 80 - second, 19, 30, {}, 9, false, HAlign::Center);
    h << rule(QStringLiteral("HeaderLine"), 26);
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 28, h);
    report::addColumnBands(t, d.dataset, d.columns, kWidth);
    // The summary boxes adjoin: the sum takes 30 from sumX, the label follows, and the row count
    // takes the last 12. With sumX 20 the label starts at 50 and is 190 - 20 - 30 - 12 = 128 wide,
    // ending at 178 where the count begins.
    report::Item sum = report::boxedItem(report::textItem(QStringLiteral("SumMab"), d.sumX, 0, 30, 7, d.sumExpression, 9, true, HAlign::Left));
    sum.format = QStringLiteral("#,##0");
    QList<report::Item> summary{report::boxedItem(report::textItem(QStringLiteral("SumLabel"), d.sumX + 30, 0, kWidth - d.sumX - 30 - 12, 7,
                                                                   d.sumLabel, 9, true)),
                                report::boxedItem(report::textItem(QStringLiteral("RowCount"), kWidth - 12, 0, 12, 7,
                                                                   QStringLiteral("[count(MasterData1)]"), 9, true, HAlign::Center)),
                                sum};
    if (d.signatures)
        summary << signatures(10, QStringLiteral("امضا دريافت کننده"), QStringLiteral("امضا حسابداري"));
    // The signatures start at 10 and end at 28, hence 30; without them 8 holds the row of boxes,
    // which is 7 high.
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), d.signatures ? 30 : 8, summary);
    t.bands << footer();
    return t;
}

Stamp stampNow()
{
    const report::CompanyLines c = report::companyLines();
    // The values follow the order of Stamp's members. All are strings, so a swapped pair would
    // still compile and print in the wrong memo.
    return {c.name, c.phone, c.address, Clock::time().toString(QStringLiteral("hh:mm:ss")), solar::today()};
}

void fillStamp(report::Report &r, const Stamp &s)
{
    r.setText(QStringLiteral("memo1"), s.company);
    r.setText(QStringLiteral("memo2"), s.today);
    r.setText(QStringLiteral("memo22"), s.address);
    r.setText(QStringLiteral("memo23"), s.phone);
    r.setText(QStringLiteral("time"), s.time);
}

// show_report is asked first, and when it returns true nothing more is done. Otherwise the print
// choice dialog takes the report.
void showThroughChoice(report::Report &r, quint8 va, int type, const QString &name, const QString &folder, const QString &title)
{
    // The new object is not assigned here; the code relies on its construction setting the global
    // frmSelectPrint.
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    if (TFmainReports::show_report(va, name, &r, type, folder, title))
        return;
    // Tested again because the pointer is dereferenced below and show_report has run in between.
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    // The dialog gets the report's address, not a copy, so it must be set before either activation
    // and the report must outlive its use there.
    frmSelectPrint->PrintFrx = &r;
    if (va)
        frmSelectPrint->ActivePrint(type);
    else
        frmSelectPrint->Activepreview(type);
}

void openTemplates(TDocumentController &asker, report::Report &r, int type)
{
    // Here too only the report's address is passed, so the report must stay alive while the
    // sub-document uses it.
    TPrintTemplates templates;
    templates.type = type, templates.shown = &r;
    asker.openSub(QStringLiteral("TfrmSelectPrint"), templates);
}

}
