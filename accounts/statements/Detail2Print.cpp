#include "accounts/statements/Detail2Print.h"

#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"

namespace detail2print {

report::Template design()
{
    using report::HAlign;
    constexpr double width = 190;
    report::Template t;
    t.name = kName;
    t.datasets = {{kRows,
                   {{QStringLiteral("codetaf2"), QStringLiteral("codetaf2")},
                    {QStringLiteral("sharh"), QStringLiteral("sharh")},
                    {QStringLiteral("cotaf2"), QStringLiteral("cotaf2")},
                    {QStringLiteral("va"), QStringLiteral("va")},
                    {QStringLiteral("codtaf"), QStringLiteral("codtaf")},
                    {QStringLiteral("sumcost"), QStringLiteral("SumCost")},
                    {QStringLiteral("mah_n"), QStringLiteral("Mah_n")}}}};
    const auto text = [](const QString &name, double x, double y, double w, double h, const QString &content, double size = 8,
                         bool bold = false, HAlign align = HAlign::Right) {
        return report::textItem(name, x, y, w, h, content, size, bold, align);
    };
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 24,
                              {text(QStringLiteral("memo21"), 45, 0, 100, 8, {}, 12, true, HAlign::Center),
                               text(QStringLiteral("Title"), 45, 8, 100, 8, kTitle, 12, true, HAlign::Center),
                               text(QStringLiteral("DateLabel"), 22, 0, 20, 6, QStringLiteral("تاريخ چاپ :")),
                               text(QStringLiteral("memo19"), 0, 0, 22, 6, {}),
                               text(QStringLiteral("time"), 0, 6, 42, 6, {}, 8, false, HAlign::Left),
                               text(QStringLiteral("PageNumber"), 0, 12, 42, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false,
                                    HAlign::Left)});
    report::addColumnBands(t, kRows,
                           {{QStringLiteral("کد"), QString(), 15, HAlign::Center, false},
                            {QStringLiteral("نام شخص"), QStringLiteral("sharh"), 0, HAlign::Right, false},
                            {QStringLiteral("مبلغ"), QStringLiteral("SumCost"), 40, HAlign::Left, true},
                            {QStringLiteral("ماهيت"), QStringLiteral("Mah_n"), 30, HAlign::Center, false}},
                           width);
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 8,
                              {text(QStringLiteral("CountLabel"), 160, 1, 30, 6, QStringLiteral("تعداد :"), 8, true),
                               text(QStringLiteral("RowCount"), 130, 1, 30, 6, QStringLiteral("[count(MasterData1)]"), 8, true)});
    t.bands << report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 12,
                              {text(QStringLiteral("memo25"), 110, 0, 80, 6, {}), text(QStringLiteral("memo24"), 0, 6, width, 6, {})});
    return t;
}

void fillMemos(report::Report &r, const Memos &m)
{
    r.setText(QStringLiteral("memo19"), m.today);
    r.setText(QStringLiteral("memo21"), m.company);
    r.setText(QStringLiteral("memo24"), m.address);
    r.setText(QStringLiteral("memo25"), m.phone);
    r.setText(QStringLiteral("time"), m.time);
}

void registerDesign()
{
    report::catalogue::addDesign(kType, {kName, kTitle, kSource});
    report::catalogue::registerBuiltInDesign(kSource, [] { return design(); });
}

}
