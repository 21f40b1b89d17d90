/*
 * Builds two print layouts in code, a detail list and a persons balance list, and fills in the
 * texts known only at print time. In each namespace design() places named items in bands,
 * registerDesign() gives the catalogue a function that calls it, and a fill function writes into
 * the report by item name. The persons fill ends in the detail list's fillMemos, so both layouts
 * carry memo21, memo24, memo25 and time. Item names therefore tie a design to its fill function
 * and have to change on both sides together.
 */
#include "accounts/statements/Detail2Print.h"

#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"

namespace detail2print {

report::Template design()
{
    using report::HAlign;
    // Positions count from the left edge, so on this right-to-left page a label has a larger x
    // than its value: DateLabel starts at 22, where memo19 ends.
    constexpr double width = 190;
    report::Template t;
    t.name = kName;
    // Each pair is the field's key and the name the layout uses for it. The columns below refer to
    // the second one, so they say SumCost and Mah_n where the keys are sumcost and mah_n.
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
    // The left block ends at 42 and the centred titles run from 45 to 145, so they don't overlap
    // although they share the same height. Items with {} as content stay blank until fillMemos
    // writes them.
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 24,
                              {text(QStringLiteral("memo21"), 45, 0, 100, 8, {}, 12, true, HAlign::Center),
                               text(QStringLiteral("Title"), 45, 8, 100, 8, kTitle, 12, true, HAlign::Center),
                               text(QStringLiteral("DateLabel"), 22, 0, 20, 6, QStringLiteral("تاريخ چاپ :")),
                               text(QStringLiteral("memo19"), 0, 0, 22, 6, {}),
                               text(QStringLiteral("time"), 0, 6, 42, 6, {}, 8, false, HAlign::Left),
                               text(QStringLiteral("PageNumber"), 0, 12, 42, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false,
                                    HAlign::Left)});
    // The given widths 15, 40 and 30 add up to 85 of the 190; the name column, with 0, is the one
    // that has no width of its own.
    report::addColumnBands(t, kRows,
                           {{QStringLiteral("کد"), QString(), 15, HAlign::Center, false},
                            {QStringLiteral("نام شخص"), QStringLiteral("sharh"), 0, HAlign::Right, false},
                            {QStringLiteral("مبلغ"), QStringLiteral("SumCost"), 40, HAlign::Left, true},
                            {QStringLiteral("ماهيت"), QStringLiteral("Mah_n"), 30, HAlign::Center, false}},
                           width);
    // The count refers to the band MasterData1 by name, so it depends on the row band added just
    // before keeping that name.
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 8,
                              {text(QStringLiteral("CountLabel"), 160, 1, 30, 6, QStringLiteral("تعداد :"), 8, true),
                               text(QStringLiteral("RowCount"), 130, 1, 30, 6, QStringLiteral("[count(MasterData1)]"), 8, true)});
    t.bands << report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 12,
                              {text(QStringLiteral("memo25"), 110, 0, 80, 6, {}), text(QStringLiteral("memo24"), 0, 6, width, 6, {})});
    return t;
}

// Also called by personsprint::fillHeader, so a name changed here affects both layouts.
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
    // kSource links the two calls: the entry listed under kType carries it, and the built-in
    // design is registered under the same key.
    report::catalogue::addDesign(kType, {kName, kTitle, kSource});
    // A function is registered, not a finished template, so the layout is built when the catalogue
    // calls it.
    report::catalogue::registerBuiltInDesign(kSource, [] { return design(); });
}

}

namespace personsprint {

// The list is built on the first call and kept for the rest of the run, so the returned reference
// stays valid and later calls cost nothing.
const QList<report::FieldAlias> &aliases()
{
    static const QList<report::FieldAlias> list = [] {
        static const char *const named[][2] = {
            {"code", "کد"}, {"gcod", "گروه اشخاص"}, {"name", "نام خانوادگي"}, {"tel1", "تلفن1"}, {"tel2", "تلفن2"}, {"tel3", "تلفن3"},
            {"addres", "آدرس"}, {"man_f", "مبلغ مانده اوليه"}, {"mah_f", "ماهيت اول دوره"}, {"man_n", "مبلغ"}, {"mah_n", "ماهيت"},
            {"addres2", "آدرس منزل"}, {"zamin", "شرح"}, {"fname", "نام"}, {"mobile", "همراه"}, {"gozprint", "آخرين گزارش پرينت"},
            {"etebar", "سقف اعتبار"}, {"datebedehe", "آخرين تاريخ بدهي"}, {"mabbedehe", "آخرين مبلغ بدهي"},
            {"memo1", "يادداشت حساب"}, {"datestart", "تاريخ اعتبار"}, {"pic", "تصوير"}, {"sumbed", "گردش بدهکار"},
            {"sumbes", "گردش بستانکار"}, {"l_gey", "سطح قيمت فروش"}, {"ch_etebar_chek", "به احتساب چک ها"},
            {"codetaf", "کد تفصيلي"}, {"tartavalod", "تاريخ تولد"}, {"codeeghtesadi", "کد اقتصادي"}, {"miangin", "ميانگين"},
            {"web", "آدرس سايت"}, {"email", "آدري پست الکترونيکي"}, {"t_etebar_shkhs", "اعتبار شخص"},
            {"t_etebar_mosh", "اعتبار مشتري"}, {"t_keshvari", "کشور"}, {"t_city", "شهر"}, {"t_vizitor", "ويزيتور"},
            {"mandeh", "مانده"}, {"codeposti", "کد پستي"}, {"codemelli", "کد ملي"}, {"numbershenasname", "شماره شناسنامه"},
            {"mahalsodoor", "محل صدور"}, {"shoghl", "شغل"}, {"moaref", "معرف"}, {"numsanad", "مجموع سند"},
            {"shomareeghtesadi", "شماره اقتصادي"}, {"namepedar", "نام پدر"}, {"accountingnumber", "شماره حساب"},
            {"dateetmam", "تاريخ اتمام"}, {"mahtala", "ماهيت طلا"}, {"mantala", "مانده طلا"}, {"namekamel", "نام کامل"},
            {"calcbes", "مانده بستانکار"}, {"calcbed", "مانده بدهکار"}, {"groupname", "نام گروه اشخاص"}, {"cherk", "شرکت"},
            {"codename", "کد شخص"}, {"tells", "تلفن ها"}};
        // Fields the templates name by themselves.
        static const char *const own[] = {"VisitorPercent", "etebar2", "etebar3",  "seriNumber", "codetafvizitor",
                                          "VizitorTitle",   "CALCTELFON", "ostan", "Mary_date",  "ClubMember",
                                          "ClubFlag",       "clubIntroducer", "ClubScore", "secondCode"};
        QList<report::FieldAlias> out;
        // The keys are plain ASCII, but the titles are Persian text in UTF-8 and would come out
        // garbled through fromLatin1.
        for (const auto &n : named)
            out.append({QString::fromLatin1(n[0]), QString::fromUtf8(n[1])});
        // Here one string gives both halves: VisitorPercent becomes the key visitorpercent with
        // VisitorPercent as its name, the same pattern as sumcost and SumCost in the detail list.
        for (const char *n : own)
            out.append({QString::fromLatin1(n).toLower(), QString::fromLatin1(n)});
        return out;
    }();
    return list;
}

report::Template design()
{
    using report::HAlign;
    constexpr double width = 190;
    report::Template t;
    t.name = kName;
    // The columns below find their fields by the Persian names in aliases(), for example نام کامل
    // for namekamel and تلفن ها for tells. A title reworded there, even by one letter form such as
    // ي, has to be reworded in the columns too.
    t.datasets = {{kRows, aliases()}};
    const auto text = [](const QString &name, double x, double y, double w, double h, const QString &content, double size = 8,
                         bool bold = false, HAlign align = HAlign::Right) {
        return report::textItem(name, x, y, w, h, content, size, bold, align);
    };
    // Kept as a list because the loop below adds twelve more items, four for each range, before
    // the band is made.
    QList<report::Item> header{text(QStringLiteral("memo21"), 45, 0, 100, 7, {}, 11, true, HAlign::Center),
                               text(QStringLiteral("Title"), 45, 7, 100, 8, QStringLiteral("مانده حساب اشخاص"), 13, true, HAlign::Center),
                               text(QStringLiteral("NameTab"), 45, 15, 100, 6, {}, 10, true, HAlign::Center),
                               text(QStringLiteral("PageNumber"), 0, 0, 42, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false,
                                    HAlign::Left)};
    // The three ranges side by side, right to left: caption, from, "تا", to.
    const struct {
        const char *caption, *from, *to, *word, *label;
    } ranges[] = {{"DateBedehi", "DateBede1", "DateBede2", "Ta1", "تاريخ بدهي :"},
                  {"Mablagh", "Mablagh1", "Mablagh2", "Ta2", "مبلغ :"},
                  {"Code", "Code1", "Code2", "Ta3", "کد :"}};
    // Right edge of the current range. The first one starts at 190: caption 172 to 190, from 152
    // to 172, the word 147 to 152, to 127 to 147.
    double right = width;
    for (const auto &r : ranges) {
        header << text(QString::fromLatin1(r.caption), right - 18, 23, 18, 6, QString::fromUtf8(r.label), 8, true)
               << text(QString::fromLatin1(r.from), right - 38, 23, 20, 6, {}, 8, false, HAlign::Center)
               << text(QString::fromLatin1(r.word), right - 43, 23, 5, 6, QStringLiteral("تا"), 8, false, HAlign::Center)
               << text(QString::fromLatin1(r.to), right - 63, 23, 20, 6, {}, 8, false, HAlign::Center);
        // 18 + 20 + 5 + 20 = 63, so the edges are 190, 127 and 64, and the last range ends at x =
        // 1. A fourth would fall off the left side.
        right -= 63;
    }
    // The range row covers 23 to 29, below NameTab, which ends at 21, and inside the band's height
    // of 31.
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 31, header);
    report::addColumnBands(t, kRows,
                           {{QStringLiteral("کد"), QStringLiteral("کد"), 15, HAlign::Center, false},
                            {QStringLiteral("نام شخص"), QStringLiteral("نام کامل"), 0, HAlign::Right, false},
                            {QStringLiteral("آدرس"), QStringLiteral("آدرس"), 50, HAlign::Right, false},
                            {QStringLiteral("تلفن"), QStringLiteral("تلفن ها"), 32, HAlign::Right, false},
                            {QStringLiteral("مبلغ"), QStringLiteral("مبلغ"), 26, HAlign::Left, true},
                            {QStringLiteral("ماهيت"), QStringLiteral("ماهيت"), 16, HAlign::Center, false}},
                           width);
    // Every second line on grey.
    for (report::Item &cell : t.bands.last().items)
        cell.fillField = QStringLiteral("iif(round(Line# / 2) * 2 = Line#, '#EBEBEB', '')");
    // Added only after the grey loop; any earlier, t.bands.last() would be this summary and the
    // rows would stay white.
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 8,
                              {text(QStringLiteral("CountLabel"), 160, 1, 30, 6, QStringLiteral("تعداد :"), 8, true),
                               text(QStringLiteral("RowCount"), 130, 1, 30, 6, QStringLiteral("[count(MasterData1)]"), 8, true)});
    // Both footer rows read from the right, each label followed by its value on the left: 170 to
    // 190 is the date label, 148 to 170 the date. The date is an expression for the report to
    // resolve, while time is filled by fillMemos.
    t.bands << report::bandOf(
        report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 13,
        {text(QStringLiteral("Product"), 0, 0, 60, 6, QStringLiteral("نرم افزار حسابداری کاور دوسم"), 8, false, HAlign::Left),
         text(QStringLiteral("PrintDateLabel"), 170, 0, 20, 6, QStringLiteral(" تاریخ چاپ :")),
         text(QStringLiteral("PrintDate"), 148, 0, 22, 6, QStringLiteral("[مشخصات شرکت.\"تاریخ امروز شمسی\"]")),
         text(QStringLiteral("PrintTimeLabel"), 128, 0, 20, 6, QStringLiteral(" ساعت چاپ :")),
         text(QStringLiteral("time"), 108, 0, 20, 6, {}),
         text(QStringLiteral("TelLabel"), 178, 6, 12, 6, QStringLiteral("تلفن :")), text(QStringLiteral("memo25"), 130, 6, 48, 6, {}),
         text(QStringLiteral("AddressLabel"), 118, 6, 12, 6, QStringLiteral("آدرس :")), text(QStringLiteral("memo24"), 0, 6, 118, 6, {})});
    return t;
}

// Expects a report made from the persons design, since it addresses that layout's range items by
// name.
void fillHeader(report::Report &r, const Header &h)
{
    r.setText(QStringLiteral("NameTab"), h.tab);
    // Visibility is set in both directions, so a report filled a second time shows or hides each
    // range by the new limits and not by the previous ones. The names cover the caption and the
    // word between as well, so no lone label remains.
    const auto range = [&r](const std::optional<std::pair<QString, QString>> &limit, std::initializer_list<const char *> names,
                            const char *from, const char *to) {
        for (const char *n : names)
            r.setVisible(QString::fromLatin1(n), limit.has_value());
        // Without a limit the two values are left untouched, as their items are hidden. With codes
        // from 1 to 50, Code1 gets 1 and Code2 gets 50.
        if (limit) {
            r.setText(QString::fromLatin1(from), limit->first);
            r.setText(QString::fromLatin1(to), limit->second);
        }
    };
    // These names repeat the ranges table in design(); the last two arguments are the items that
    // receive the lower and upper value.
    range(h.debtDates, {"DateBedehi", "DateBede1", "Ta1", "DateBede2"}, "DateBede1", "DateBede2");
    range(h.amounts, {"Mablagh", "Mablagh1", "Ta2", "Mablagh2"}, "Mablagh1", "Mablagh2");
    range(h.codes, {"Code", "Code1", "Ta3", "Code2"}, "Code1", "Code2");
    detail2print::fillMemos(r, h.memos);
}

// Registers only the built-in layout under this namespace's own kSource; unlike the detail list's
// version, it adds no entry under a report type.
void registerDesign() { report::catalogue::registerBuiltInDesign(kSource, [] { return design(); }); }

}
