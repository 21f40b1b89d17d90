/*
 * Builds the printable pages of the profit and loss statement, in a goods form and a car-dealer
 * form, and computes no amounts itself. The statement templates hold expressions that name a
 * dataset and an alias, while the layout templates hold empty items that are to be filled by name.
 * Both kinds are made by walking a list of rows, each a label and a Line, and profitloss::info
 * supplies the column or alias that ties a row to its figure. registerDesigns hands the four
 * designs to the report catalogue together with the functions that build them.
 */
#include "accounts/financial/ProfitLossPrint.h"

#include "accounts/financial/ProfitLoss.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"

namespace profitlossprint {

namespace {

using profitloss::Line;

// Splits the one table of lines into the two datasets by its car flag, so each line belongs to
// exactly one of them. The goods dataset also carries the two range dates, today's date and the
// user name. The car statement prints its dates from there too.
QList<report::FieldAlias> aliasesOf(bool car)
{
    QList<report::FieldAlias> out;
    for (const profitloss::LineInfo &i : profitloss::lines())
        if (i.car == car)
            out.append({QString::fromLatin1(i.column), QString::fromUtf8(i.alias)});
    if (!car)
        out << report::FieldAlias{QStringLiteral("azTarikh"), QStringLiteral("از_تاریخ")}
            << report::FieldAlias{QStringLiteral("TaTarikh"), QStringLiteral("تا_تاریخ")}
            << report::FieldAlias{QStringLiteral("Tarikh_roz"), QStringLiteral("تاریخ_روز")}
            << report::FieldAlias{QStringLiteral("Name_user"), QStringLiteral("نام_کاربر")};
    return out;
}

// Text is aligned right unless told otherwise, which suits the Persian labels. The amounts pass
// Left explicitly.
report::Item lineText(const QString &name, double x, double y, double w, double h, const QString &content, double size = 10, bool bold = false,
                  report::HAlign align = report::HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}

// Holds only a pointer to the label, so the label must be a string literal or other text that
// outlives the row.
struct Row {
    const char *label;
    Line line;
};

// One A4 page: the title, the range, a row per line (label and value), the print stamp.
report::Template statementTemplate(const QString &name, const QList<Row> &rows)
{
    report::Template t;
    t.name = name;
    // Both datasets are declared in both statements, because the car page mixes goods lines with
    // car lines and takes its dates from the goods dataset.
    t.datasets = {{kGoodsRows, goodsAliases()}, {kCarRows, carAliases()}};
    // Writes the expression that the value box prints: the dataset, a dot and the quoted alias.
    // The dataset follows the line's car flag, just as aliasesOf assigns it, so an alias is always
    // looked up where it is declared.
    const auto field = [](Line l) {
        const profitloss::LineInfo &i = profitloss::info(l);
        return QStringLiteral("[%1.\"%2\"]").arg(i.car ? kCarRows : kGoodsRows, QString::fromUtf8(i.alias));
    };
    // CompanyName has no content here, only its place and style. The lowest row of the header ends
    // at 19 + 6 = 25, inside the band's height of 28.
    QList<report::Item> header = {
        lineText(QStringLiteral("CompanyName"), 30, 0, 130, 8, {}, 12, true, report::HAlign::Center),
        lineText(QStringLiteral("Title"), 30, 8, 130, 9, QStringLiteral("گزارش عملکرد سود و زیان"), 14, true, report::HAlign::Center),
        lineText(QStringLiteral("FromLabel"), 165, 19, 25, 6, QStringLiteral("از تاریخ :"), 10, true),
        lineText(QStringLiteral("FromDate"), 135, 19, 30, 6, QStringLiteral("[%1.\"از_تاریخ\"]").arg(kGoodsRows)),
        lineText(QStringLiteral("ToLabel"), 110, 19, 25, 6, QStringLiteral("تا تاریخ :"), 10, true),
        lineText(QStringLiteral("ToDate"), 80, 19, 30, 6, QStringLiteral("[%1.\"تا_تاریخ\"]").arg(kGoodsRows)),
        lineText(QStringLiteral("TodayLabel"), 45, 19, 35, 6, QStringLiteral("منتهی به تاریخ :"), 10, true),
        lineText(QStringLiteral("Today"), 15, 19, 30, 6, QStringLiteral("[%1.\"تاریخ_روز\"]").arg(kGoodsRows)),
    };
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("pageheader1"), 28, header);
    QList<report::Item> body;
    double y = 0;
    int n = 0;
    // The boxes are numbered by position, Label1 and Value1 for the first row, so a row inserted
    // in the middle renumbers all that follow. The label takes 95 to 190 and the value 40 to 95,
    // which makes them touch without overlapping.
    for (const Row &r : rows) {
        ++n;
        body << report::boxedItem(lineText(QStringLiteral("Label%1").arg(n), 95, y, 95, 8, QString::fromUtf8(r.label), 10, true));
        body << report::boxedItem(lineText(QStringLiteral("Value%1").arg(n), 40, y, 55, 8, field(r.line), 10, false, report::HAlign::Left));
        y += 8;
    }
    // The band grows with the list: 18 goods rows of 8 make 144, plus 2 gives 146, and the 30 car
    // rows give 242. Adding a row therefore needs no other change here, but the page has to have
    // room for it.
    t.bands << report::bandOf(report::BandKind::Title, QStringLiteral("Lines"), y + 2, body);
    // memo25 and memo24 are the empty places beside the telephone and address labels. The date and
    // the time are expressions for the report engine.
    t.bands << report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 14,
                              {lineText(QStringLiteral("PrintDateLabel"), 165, 0, 25, 6, QStringLiteral(" تاریخ چاپ :"), 8),
                               lineText(QStringLiteral("PrintDate"), 140, 0, 25, 6, QStringLiteral("[DATE]"), 8),
                               lineText(QStringLiteral("PrintTimeLabel"), 115, 0, 25, 6, QStringLiteral(" ساعت چاپ :"), 8),
                               lineText(QStringLiteral("PrintTime"), 90, 0, 25, 6, QStringLiteral("[TIME]"), 8),
                               lineText(QStringLiteral("TelLabel"), 165, 6, 25, 6, QStringLiteral("تلفن:"), 8),
                               lineText(QStringLiteral("memo25"), 110, 6, 55, 6, {}, 8),
                               lineText(QStringLiteral("AddressLabel"), 95, 6, 15, 6, QStringLiteral("آدرس:"), 8),
                               lineText(QStringLiteral("memo24"), 0, 6, 95, 6, {}, 8)});
    return t;
}

// The order of the list is the order on paper. The labels are written out here and are not the
// captions of the line table, so a new wording has to be entered in both places.
const QList<Row> &goodsRows()
{
    static const QList<Row> rows = {
        {"+   فروش ناخالص کالا", profitloss::ForoshNakhales}, {"-   تخفیفات فروش", profitloss::TakhfifForosh},
        {"-   برگشت از فروش", profitloss::BargashtAzForosh}, {"=    فروش خالص کالا", profitloss::ForoshKhales},
        {"+   موجودی کالا در اول دوره", profitloss::MojodiAval}, {"+   خرید کالا در طی دوره", profitloss::Kharid},
        {"-   تخفیفات خرید", profitloss::TakhfifKharid}, {"-   برگشت از خرید", profitloss::BargashtAzKharid},
        {"+   هزینه های تولید", profitloss::Tolid}, {"+   (کرایه حمل / اضافات) فاکتور خرید", profitloss::KerayeEzafat},
        {"=    موجودی اول دوره +  خرید خالص کالا", profitloss::AvalVaKharid}, {"موجودی کالای پایان دوره", profitloss::MojodiPayan},
        {"=  سود ناویژه", profitloss::SoodNavije}, {"+   سایر درآمدها", profitloss::SayerDaramadha},
        {"-   سایر هزینه ها", profitloss::SayerHazineha}, {"=  سود ویژه", profitloss::SoodVejeh},
        {"-   برداشت سهام داران", profitloss::Bardashti}, {"=  سود خالص", profitloss::SoodMinBardashti}};
    return rows;
}

// Holds the goods lines as well as the car lines, since a car dealer's subtotals include both.
// ForoshKhales and AvalVaKharid are the same figures as on the goods page, but their labels here
// also name the cars.
const QList<Row> &carRows()
{
    static const QList<Row> rows = {
        {"+   فروش خودرو", profitloss::ForoshKhodro}, {"+   فروش ناخالص کالا", profitloss::ForoshNakhales},
        {"-   تخفیفات فروش", profitloss::TakhfifForosh}, {"-   برگشت از فروش", profitloss::BargashtAzForosh},
        {"=   فروش خالص خودرو + فروش خالص کالا", profitloss::ForoshKhales}, {"+   خودروهای اول دوره", profitloss::KhodroAvalDoreh},
        {"+   خرید خودرو طی دوره", profitloss::KharidKhodro}, {"+   اضافات خرید خودرو طی دوره", profitloss::EzafatKharidKhodro},
        {"+   کارشناس خودرو (خرید + فروش)", profitloss::KarshenasiKhodro}, {"+   موجودی کالا در اول دوره", profitloss::MojodiAval},
        {"+   خرید کالا در طی دوره", profitloss::Kharid}, {"-   تخفیفات خرید", profitloss::TakhfifKharid},
        {"-   برگشت از خرید", profitloss::BargashtAzKharid}, {"+   هزینه های تولید", profitloss::Tolid},
        {"+   (کرایه حمل / اضافات) فاکتور خرید", profitloss::KerayeEzafat},
        {"=   خودروهای اول دوره + موجودی اول دوره + خرید خالص خودرو + خرید خالص کالا", profitloss::AvalVaKharid},
        {"   خودروهای موجود + اضافات خودرو + کارشناس خودرو", profitloss::KhodroMojod},
        {"موجودی کالای پایان دوره", profitloss::MojodiPayan}, {"=  سود ناویژه", profitloss::SoodNavije},
        {"+   کمیسیون خرید خودرو", profitloss::ComysionKharid}, {"+   کمیسیون فروش خودرو", profitloss::ComysionForosh},
        {"+   کمیسیون قولنامه خودرو", profitloss::ComysionGholname}, {"+   سایر درآمدها", profitloss::SayerDaramadha},
        {"-   سایر هزینه ها", profitloss::SayerHazineha}, {"-   کارشناس خرید خودرو", profitloss::KarshenasiKharid},
        {"-   کارشناس فروش خودرو", profitloss::KarshenasiForosh}, {"-   کارشناس قولنامه خودرو", profitloss::KarshenasiGholname},
        {"=  سود ویژه", profitloss::SoodVejeh}, {"-   برداشت سهام داران", profitloss::Bardashti},
        {"=  سود خالص", profitloss::SoodMinBardashti}};
    return rows;
}

}

QList<report::FieldAlias> goodsAliases() { return aliasesOf(false); }
QList<report::FieldAlias> carAliases() { return aliasesOf(true); }

report::Template goodsTemplate() { return statementTemplate(QStringLiteral("frxSood_zian"), goodsRows()); }
report::Template carTemplate() { return statementTemplate(QStringLiteral("frxSood_zian_khodro"), carRows()); }

namespace {

// The layouts' rows: goods only, or with the car rows and their two captions of the sums.
QList<Row> layoutRows(bool car)
{
    // Built anew on each call because the content depends on car. The goods form has 17 rows and
    // the car form 25: one more for car sales, three for opening cars, purchases and add-ons, one
    // for the cars in stock and three for commissions. layoutLines and layoutTemplate both read
    // this list, so the items on the page and the lines reported for it stay the same.
    QList<Row> rows;
    if (car)
        rows << Row{"فروش خودرو :", profitloss::ForoshKhodro};
    rows << Row{"فروش ناخالص :", profitloss::ForoshNakhales} << Row{"تخفيفات در فروش :", profitloss::TakhfifForosh}
         << Row{"برگشت از فروش :", profitloss::BargashtAzForosh}
         << Row{car ? "فروش خالص خودرو + فروش خالص کالا:" : "فروش خالص :", profitloss::ForoshKhales};
    if (car)
        rows << Row{" خودروهای اول دوره :", profitloss::KhodroAvalDoreh} << Row{" خريد خودرو در طي دوره :", profitloss::KharidKhodro}
             << Row{"اضافات خرید خودرو :", profitloss::EzafatKharidKhodro};
    rows << Row{"موجودي كالا در اول دوره :", profitloss::MojodiAval} << Row{"خريد كالادر طي دوره :", profitloss::Kharid}
         << Row{"تخفيفات در خريد :", profitloss::TakhfifKharid} << Row{"برگشت از خريد :", profitloss::BargashtAzKharid}
         << Row{"هزينه هاي توليد :", profitloss::Tolid} << Row{"کرايه حمل فاکتور خريد +اضافات:", profitloss::KerayeEzafat}
         << Row{car ? "خودروهای اول دوره + موجودی اول دوره + خرید خالص خودرو + خرید خالص کالا :" : "موجودي اول دوره+خريد :",
                profitloss::AvalVaKharid};
    if (car)
        rows << Row{" خودروهای موجود + اضافات خرید خودرو :", profitloss::KhodroMojod};
    rows << Row{"موجودي كالا درپايان دوره :", profitloss::MojodiPayan} << Row{"سود ناويژه :", profitloss::SoodNavije};
    if (car)
        rows << Row{"کمیسیون خرید خودرو :", profitloss::ComysionKharid} << Row{"کیمیسون فروش خوردو :", profitloss::ComysionForosh}
             << Row{"کمیسیون قولنامه خودرو :", profitloss::ComysionGholname};
    // Expenses come before incomes here, the other way round from the statement templates, and the
    // list ends with the shareholders' drawings.
    rows << Row{"ساير هزينه ها :", profitloss::SayerHazineha} << Row{"ساير درآمدها :", profitloss::SayerDaramadha}
         << Row{"سود ويژه :", profitloss::SoodVejeh} << Row{"برداشتي سهام داران :", profitloss::Bardashti};
    return rows;
}

}

// The name that links a figure to its place on the layout: SoodVejeh gives "ValueSood_Vejeh".
// layoutTemplate names its items through this function, so code that fills them should use it too
// and not build the name itself. A number that is no line falls back to the first line's name.
QString layoutValue(int line) { return QStringLiteral("Value") + QString::fromLatin1(profitloss::info(Line(line)).column); }

// Gives the lines that have a value item on the layout, top to bottom. Together with layoutValue
// this is enough to fill the page without knowing its rows. Lines that are not in the list have no
// item there.
QList<int> layoutLines(bool car)
{
    QList<int> out;
    for (const Row &r : layoutRows(car))
        out << r.line;
    return out;
}

// Unlike the statement templates this one declares no dataset. The range, the user, the fiscal
// year, the time, the date and every amount are empty items with fixed names, so renaming one here
// breaks whatever fills it by that name.
report::Template layoutTemplate(bool car)
{
    report::Template t;
    t.name = car ? QStringLiteral("QuickRep1") : QStringLiteral("QuickRep7");
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 26,
                              {lineText(QStringLiteral("CompanyName"), 30, 0, 130, 8, {}, 12, true, report::HAlign::Center),
                               lineText(QStringLiteral("Title"), 30, 8, 130, 8, QStringLiteral("( حساب عملكرد سود وزيان )"), 13, true,
                                        report::HAlign::Center),
                               lineText(QStringLiteral("RangeCaption"), 170, 18, 20, 6, QStringLiteral("تاريخ :"), 10, true),
                               lineText(QStringLiteral("RangeLabel"), 60, 18, 110, 6, {}, 10)});
    QList<report::Item> body;
    double y = 0;
    for (const Row &r : layoutRows(car)) {
        // Caption and value names come from the line's column, not from its position, so adding or
        // moving a row leaves the other names as they are.
        body << lineText(QStringLiteral("Caption") + QString::fromLatin1(profitloss::info(r.line).column), 62, y, 128, 7,
                         QString::fromUtf8(r.label), 10, true);
        body << lineText(layoutValue(r.line), 10, y, 52, 7, {}, 10, false, report::HAlign::Left);
        // The list size serves as a unique number. Two items are already in for the first row,
        // which gives Rule2, and as each row adds three items the next are Rule5 and Rule8.
        body << report::ruleItem(QStringLiteral("Rule%1").arg(int(body.size())), y + 7, 190);
        // Each row is 7 high with the rule at its lower edge, and the extra 0.5 keeps the next
        // row's text off the rule. 17 goods rows make 127.5, so the band below is 129.5 high.
        y += 7.5;
    }
    t.bands << report::bandOf(report::BandKind::Title, QStringLiteral("Lines"), y + 2, body);
    t.bands << report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 8,
                              {lineText(QStringLiteral("UserLabel"), 170, 0, 20, 6, QStringLiteral("نام کاربر :"), 8),
                               lineText(QStringLiteral("UserName"), 135, 0, 35, 6, {}, 8),
                               lineText(QStringLiteral("YearLabel"), 115, 0, 20, 6, QStringLiteral("سالي مالي :"), 8),
                               lineText(QStringLiteral("FiscalYear"), 95, 0, 20, 6, {}, 8),
                               lineText(QStringLiteral("TimeLabel"), 75, 0, 20, 6, QStringLiteral("ساعت چاپ :"), 8),
                               lineText(QStringLiteral("PrintTime"), 55, 0, 20, 6, {}, 8),
                               lineText(QStringLiteral("DateLabel"), 35, 0, 20, 6, QStringLiteral("تاريخ چاپ:"), 8),
                               lineText(QStringLiteral("Today"), 12, 0, 23, 6, {}, 8)});
    return t;
}

void registerDesigns()
{
    // The key text, here "Tsood.frxSood_zian", appears once in the design entry and once with its
    // builder. Both must be spelled the same, as it is what joins the two calls.
    report::catalogue::addDesign(kGoodsType, {kGoodsName, kGoodsTitle, QStringLiteral("Tsood.frxSood_zian")});
    // The catalogue receives a function and not a finished template, so the page is built only
    // when that function is called, and each call makes a fresh one.
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tsood.frxSood_zian"), [] { return goodsTemplate(); });
    report::catalogue::addDesign(kCarType, {kCarName, kCarTitle, QStringLiteral("Tsood.frxSood_zian_khodro")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tsood.frxSood_zian_khodro"), [] { return carTemplate(); });
    // The layout form's two layouts, each a further design of its statement's type: the print
    // choice and the template manager offer them beside the statement's own.
    report::catalogue::addDesign(kGoodsType, {QStringLiteral("QuickRep7"), kLayoutTitle, QStringLiteral("Trepchek.QuickRep7")});
    // The argument has to agree with the type the design was added under: false builds the goods
    // layout for kGoodsType, and true below builds the car layout for kCarType.
    report::catalogue::registerBuiltInDesign(QStringLiteral("Trepchek.QuickRep7"), [] { return layoutTemplate(false); });
    report::catalogue::addDesign(kCarType, {QStringLiteral("QuickRep1"), kLayoutTitle, QStringLiteral("Trepchek.QuickRep1")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Trepchek.QuickRep1"), [] { return layoutTemplate(true); });
}

}
