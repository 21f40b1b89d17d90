/*
 * Builds the built-in layout of the official sales invoice, registers it with the report
 * catalogue, and puts the figures of one invoice into a report before preview. Layout and filling
 * meet only through object names and dataset aliases: officialTemplate creates many blank items,
 * and fill later finds them by name to set text, width or visibility. fill first sets what is
 * common to all requests, then takes the remaining values either from the open invoice (fillLive)
 * or from the database (fillStored). The invoice and buyer come from the shared print_numfact and
 * print_codename, so these must be set before fill runs. Amounts pass through grouped for digits
 * and words for spelled-out text.
 */
#include "sales/print/FactorRasmi.h"

#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/data.h"
#include "core/db/dataAudit.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/ConvertError.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Money.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/TemplateStore.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"
#include "sales/print/print_facto.h"

#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
#include <QTime>

namespace printfacto {

namespace {

using report::FieldAlias;

// The key that ties the catalogue entry to the function building its template; registerDesigns
// uses it for both, so they must stay equal.
const QString kOfficialSource = QStringLiteral("Tprint_facto.FactorRasmi_FRX");
const QString kMotorSource = QStringLiteral("Tprint_facto.fact_frx_motor");
const QString kOfficialName = QStringLiteral("Factor Rasmi");
const QString kOfficialTitle = QStringLiteral("فاکتور رسمي");
// Part of each field expression in the official layout, for example FactorRasmi_DB."Tel1". The
// rows must be supplied under this same name.
const QString kRowsDataset = QStringLiteral("FactorRasmi_DB");

// Keeps the order of the list. The literals are decoded as UTF-8 because many aliases are Persian.
QList<FieldAlias> pairs(std::initializer_list<std::pair<const char *, const char *>> list)
{
    QList<FieldAlias> out;
    for (const auto &[field, alias] : list)
        out.append({QString::fromUtf8(field), QString::fromUtf8(alias)});
    return out;
}

// An amount as typed or stored; zero for anything else.
Money amount(const QString &text) { return Money::parse(QString(text).remove(QLatin1Char(',')).trimmed()).value_or(Money()); }

// Grouped whole amount ("1,500,000"); the text itself when it is not a number.
QString grouped(Money m)
{
    // Rounding comes before grouping: 1499999.5 becomes 1500000 and then "1,500,000", while -2.5
    // becomes -3.
    try {
        return TAmounts::vel(m.roundHalfAwayFromZero(0).toString());
    } catch (const EConvertError &) {
        return m.toString();
    }
}

// Spells the whole part of an amount in Persian. The fraction is cut, not rounded, so 1999.9 is
// spelled as 1999. An amount that farsi_ad cannot convert gives an empty text instead of stopping
// the print.
QString words(Money m)
{
    try {
        return TAmounts::farsi_ad(m.truncate(0).toString());
    } catch (const EConvertError &) {
        return QString();
    }
}

// True only for the single character 0, with or without blanks around it. An empty text and "0.00"
// are not zero here, so callers that treat blank like zero test for it separately.
bool zeroText(const QString &text) { return text.trimmed() == QLatin1String("0"); }

report::Item text(const QString &name, double x, double y, double w, double h, const QString &content, double size = 9,
                  bool bold = false, report::HAlign align = report::HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}



// The table of the official invoice: caption, field, width (mm), whether an amount.
struct Column {
    // Base of the item names: the caption gets "_h" and the cell "_d", apart from the renamed ones
    // that fill looks up.
    const char *name;
    const char *caption;
    // Alias of the field to print. An empty text marks a cell that officialTemplate composes from
    // two fields.
    const char *expression;
    // Zero means the column takes whatever width the others leave; only one column may use it,
    // since each such column would get the full remainder.
    double width;
    // Also selects thousands grouping and left alignment; the other cells are centred.
    bool amount;
};

constexpr double kWidth = 277;   // landscape A4 inside 10 mm margins
// Works out at about 96.57 mm.
constexpr double kWideDescriptionMm = 365 * 25.4 / 96;

}

// Takes thirteen positional values, to be bound in the order of the function's parameters. WITH
// ORDINALITY numbers the rows as the function returns them; sorting by that number keeps this
// order, and the alias row lets a layout print it. The casts give the untyped placeholders the
// types of the call.
QString printRowsSql()
{
    return QStringLiteral("SELECT p.*, p.ordinality AS row FROM sp_printfacto(?, ?, ?::smallint, ?::smallint, ?::smallint, "
                          "?::smallint, ?::smallint, ?, ?::smallint, ?::smallint, ?, ?::double precision, ?::smallint) "
                          "WITH ORDINALITY p ORDER BY p.ordinality");
}

// Names under which layouts address the invoice rows. officialTemplate quotes several of them,
// such as "Codekala", "Tozih", "Mabkhales" and "نام کامل", so an alias changed here must be
// changed there too. The "_1" fields are second occurrences of a name: sharh_1 is the invoice
// remark printed in memo44, beside the row's own sharh.
QList<FieldAlias> rowAliases()
{
    return pairs({{"num", "Num"}, {"numfact", "Numfact"}, {"radif", "Radif"}, {"codekala", "Codekala"}, {"meg", "Meg"},
                  {"zarf", "Zarf"}, {"mab", "Mab"}, {"tedad", "Tedad"}, {"sharh", "Sharh"}, {"codanbar", "Codanbar"},
                  {"carid", "CarID"}, {"barnameid", "BarnameID"}, {"vizitorpercent", "VizitorPercent"}, {"dolar", "Dolar"},
                  {"numfact_1", "Numfact_1"}, {"codename", "Codename"}, {"date1", "Date1"}, {"mabkol", "Mabkol"},
                  {"hagholamal", "Hagholamal"}, {"takh", "Takh"}, {"par", "Par"}, {"sharh_1", "Sharh_1"}, {"tava", "Tava"},
                  {"code", "Code"}, {"gcod", "کدگروه کالا"}, {"name", "Name"}, {"tel1", "Tel1"}, {"man_f", "Man_f"},
                  {"mah_f", "Mah_f"}, {"man_n", "Man_n"}, {"tel2", "Tel2"}, {"tel3", "Tel3"}, {"addres", "Addres"},
                  {"mah_n", "Mah_n"}, {"addres2", "Addres2"}, {"cherk", "Cherk"}, {"codemelli", "codemelli"},
                  {"shomareeghtesadi", "ShomareEghtesadi"}, {"name_1", "Name_1"}, {"ekh", "Ekh"}, {"v1", "کدواحد1"},
                  {"v2", "کد واحد 2"}, {"vahe2", "vahe2"}, {"joz", "joz"}, {"tozih", "Tozih"}, {"fullweigh", "وزن پر"},
                  {"emptyweigh", "وزن خالي"}, {"namekamel", "نام کامل"}, {"takhfifcalc", "Takhfifcalc"},
                  {"mabkhales", "Mabkhales"}, {"gey", "Gey"}, {"megkol", "تعداد"}, {"nameanbar", "نام انبار"},
                  {"takhfifcost", "تخفيف مبلغي"}, {"timesabt", "ساعت ثبت فاکتور"}});
}

// Persian captions for much the same fields. Captions repeat: numfact and numfact_1 share one, as
// do tol and takh, and codename and code. A caption therefore cannot be turned back into a single
// field.
QList<FieldAlias> captionAliases()
{
    return pairs({{"num", "شماره"}, {"numfact", "شماره فاکتور"}, {"radif", "رديف"}, {"codekala", "کد کالا"}, {"meg", "مقدار"},
                  {"zarf", "مدت تحويل"}, {"mab", "مبلغ"}, {"tedad", "تعداد"}, {"sharh", "شرح"}, {"codanbar", "کد انبار"},
                  {"tol", "تخفيف"}, {"arz", "ارز"}, {"carid", "شماره ماشين"}, {"barnameid", "شماره بارنامه"},
                  {"vizitorpercent", "درصد ويزيتور"}, {"dolar", "قيمت ارزي"}, {"numfact_1", "شماره فاکتور"},
                  {"codename", "کد مشتري"}, {"date1", "تاريخ"}, {"mabkol", "مبلغ کل"}, {"hagholamal", "حق العمکاري"},
                  {"takh", "تخفيف"}, {"par", "پرداختي"}, {"sharh_1", "توضيحات"}, {"tava", "توسط"}, {"miyangin", "ميانگين"},
                  {"code", "کد مشتري"}, {"gcod", "کد گروه"}, {"name", "نام"}, {"tel1", "تلفن 1"}, {"man_f", "مانده اول دوره"},
                  {"mah_f", "ماهيت اول دوره"}, {"man_n", "مانده فعلي"}, {"tel2", "تلفن 2"}, {"tel3", "تلفن 3"},
                  {"addres", "آدرس"}, {"mah_n", "ماهيت فعلي"}, {"addres2", "آدرس 2"}, {"cherk", "نام موسسه"},
                  {"fname", "اسم مشتري"}, {"mobile", "موبايل"}, {"codeposti", "کد پستي"}, {"codemelli", "کد ملي"},
                  {"shomareeghtesadi", "شماره اقتصادي"}, {"name_1", "نام کالا"}, {"v1", "واحد کالا"}, {"v2", "واحد کالا2"},
                  {"ekh", "نام اختصاري"}, {"vahe", "واحد"}, {"tozih", "شرح کالا"}, {"fullweigh", "وزن پر"},
                  {"emptyweigh", "وزن خالي"}, {"namekamel", "نام کامل"}, {"row", "سطر"}, {"takhfifcalc", "تخفيف محاسبه شده"},
                  {"mabkhales", "مبلغ خالص"}, {"gey", "قيمت"}, {"nameanbar", "نام انبار"}, {"maliat", "Maliat"},
                  {"timesabt", "ساعت ثبت فاکتور"}});
}

// These captions spell date with ی, while captionAliases uses ي. The two look alike but are
// different strings, so copy an alias and do not retype it.
QList<FieldAlias> chequeAliases()
{
    return pairs({{"num_ch", "شماره"}, {"datch", "تاریخ چک"}, {"bank_n", "بانک"}, {"shobe", "شعبه"}, {"num_chek", "شماره چک"},
                  {"mab", "مبلغ"}, {"num_he", "شماره حساب"}, {"date_d", "تاریخ دریافت"}, {"sharh", "شرح چک"}});
}

QList<FieldAlias> transferAliases()
{
    return pairs({{"code", "شماره"}, {"date1", "تاریخ"}, {"mab", "مبلغ"}, {"sharh", "شرح حواله"}, {"name_bank", "نام بانک"},
                  {"shobe_bank", "شعبه بانک"}, {"num", "شماره حواله"}, {"cod_b", "کد بانک"}});
}

// Several captions begin or end with a blank, as in " مبلغ ". The blanks are part of the name;
// trimming one here yields a different alias.
QList<FieldAlias> receivedAliases()
{
    return pairs({{"num_check_hav", "شماره چک / حواله "}, {"number_hesab", "نوع / شماره حساب"}, {"bank", "بانک"},
                  {"shobe", " شعبه "}, {"mablagh", " مبلغ "}, {"number_sanad", "شماره سند"}, {"period", " مدت "},
                  {"datesabt", "تاریخ"}});
}

// Covers the goods a buyer handed in or took back. entervalue, exitvalue, percode and price are
// also the columns fill totals from oldobject for its summary line.
QList<FieldAlias> oldGoodsAliases()
{
    return pairs({{"id", "شماره"}, {"date", "تاريخ"}, {"comment", "توضيحات"}, {"entervalue", "مقدار وارده"},
                  {"exitvalue", "مقدار صادره"}, {"numsanad", "شماره سند"}, {"typesanad", "نوع سند"}, {"status", "وضعيت"},
                  {"percode", "کد شخص"}, {"price", "قيمت"}, {"pertitle", "نام شخص"}, {"totalcost", "مبلغ"},
                  {"man_n", "مانده شخص"}, {"mah_n", "ماهيت شخص"}});
}

// Aliases for the motor contract. The template in registerDesigns quotes four of them: full name,
// motor number, body number and price.
QList<FieldAlias> motorAliases()
{
    return pairs({{"code", "شماره فاکتور"}, {"date1", "تاريخ"}, {"mab", "مبلغ کل"}, {"sharh", "توضيحات"}, {"code_1", "کد موتور"},
                  {"model", "سال ساخت"}, {"s_mo", "شماره موتور"}, {"s_ba", "شماره بدنه"}, {"geyf", "قيمت"}, {"va", "Va"},
                  {"s_pe", "کد پلاک"}, {"sh_pe", "شماره پلاک"}, {"name", "شرح"}, {"tel1", "تلفن1"}, {"tel2", "تلفن2"},
                  {"tel3", "تلفن3"}, {"addres", "آدرس1"}, {"addres2", "آدرس2"}, {"mobile", "موبايل"}, {"namekamel", "نام کامل"},
                  {"vazeiat", "vazeiat"}, {"namerang", "رنگ"}});
}

// Builds the landscape layout from five bands: title, page header, column header, one data row per
// invoice line, and summary. Positions are millimetres, with x counted from the left although the
// page reads from the right, so a label stands at a larger x than its value. Items made with {}
// stay blank until fill writes to them by name.
report::Template officialTemplate()
{
    report::Template t;
    t.name = QStringLiteral("FactorRasmi_FRX");
    t.page.landscape = true;
    t.datasets = {{kRowsDataset, rowAliases()}};
    const QString ds = kRowsDataset + QLatin1Char('.');
    // Wraps an alias as a printable expression: f("Tel1") gives [FactorRasmi_DB."Tel1"]. Cells
    // that set field instead use ds without the brackets.
    const auto f = [&](const char *alias) { return QStringLiteral("[") + ds + QStringLiteral("\"") + QString::fromUtf8(alias) + QStringLiteral("\"]"); };

    // Only the frame is placed here; fill supplies the image through the name picture1.
    report::Item logo;
    logo.kind = report::ItemKind::Picture;
    logo.name = QStringLiteral("picture1");
    logo.x = 0, logo.y = 0, logo.width = 20, logo.height = 12;
    t.bands << report::bandOf(report::BandKind::Title, QStringLiteral("ReportTitle1"), 12,
                    {text(QStringLiteral("memo59"), 80, 0, 117, 10, QStringLiteral("فاکتور فروش کالا"), 14, true, report::HAlign::Center),
                     logo});

    QList<report::Item> header = {
        report::boxedItem(text(QStringLiteral("SellerCaption"), 0, 0, kWidth, 6, QStringLiteral("مشخصات فروشنده"), 9, true, report::HAlign::Center)),
        text(QStringLiteral("SellerNameLabel"), 247, 6, 30, 6, QStringLiteral("نام :"), 9, true),
        text(QStringLiteral("forooshandeh_d"), 150, 6, 97, 6, {}),
        text(QStringLiteral("SellerPhoneLabel"), 120, 6, 30, 6, QStringLiteral("تلفن :"), 9, true),
        text(QStringLiteral("tel_d"), 60, 6, 60, 6, {}),
        text(QStringLiteral("SellerAddressLabel"), 247, 12, 30, 6, QStringLiteral("آدرس :"), 9, true),
        text(QStringLiteral("adres_f_d"), 0, 12, 247, 6, {}),
        report::boxedItem(text(QStringLiteral("BuyerCaption"), 0, 19, kWidth, 6, QStringLiteral("مشخصات خريدار"), 9, true, report::HAlign::Center)),
        text(QStringLiteral("BuyerNameLabel"), 247, 25, 30, 6, QStringLiteral("نام :"), 9, true),
        text(QStringLiteral("name_hesab_d"), 150, 25, 97, 6, f("نام کامل")),
        text(QStringLiteral("BuyerCodeLabel"), 120, 25, 30, 6, QStringLiteral("کد :"), 9, true),
        text(QStringLiteral("BuyerCode"), 60, 25, 60, 6, f("Codename")),
        text(QStringLiteral("BuyerPhoneLabel"), 247, 31, 30, 6, QStringLiteral("تلفن :"), 9, true),
        text(QStringLiteral("memo28"), 150, 31, 97, 6, f("Tel1")),
        text(QStringLiteral("BuyerAddressLabel"), 120, 31, 30, 6, QStringLiteral("آدرس :"), 9, true),
        text(QStringLiteral("memo21"), 0, 31, 120, 6, f("Addres")),
        text(QStringLiteral("NumberLabel"), 40, 38, 25, 6, QStringLiteral("شماره فاکتور :"), 9, true),
        text(QStringLiteral("memo3"), 15, 38, 25, 6, f("Numfact")),
        text(QStringLiteral("seri"), 15, 38, 25, 6, {}),
        text(QStringLiteral("serinumber"), 15, 38, 25, 6, {}),
        text(QStringLiteral("DateLabel"), 120, 38, 25, 6, QStringLiteral("تاريخ :"), 9, true),
        text(QStringLiteral("memo27"), 95, 38, 25, 6, f("Date1")),
        text(QStringLiteral("PageLabel"), 247, 38, 30, 6, QStringLiteral("شماره صفحه :"), 9, true),
        text(QStringLiteral("PageNumber"), 200, 38, 47, 6, QStringLiteral("[Page#] از [TotalPages#]")),
    };
    // Positions 18 and 19 are seri and serinumber, which occupy the same rectangle as memo3. They
    // start hidden, and the filling code hides memo3 when it shows one of them. The positions are
    // counted by hand, so inserting an item before them means changing both numbers.
    header[18].visible = header[19].visible = false;
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 45, header);

    // Listed from the right edge of the page to the left. The leading numbers in the captions are
    // the ones the formulas in other captions refer to.
    const QList<Column> columns = {
        {"Radif", "1\nرديف", "Radif", 10, false},
        {"kodekala", "2\nکد کالا", "Codekala", 20, false},
        {"sharh2", "3\nشرح کالا", "Tozih", 0, false},
        {"Meg", "4\nمقدار", "Meg", 14, false},
        {"vahed", "5\nواحد", "vahe", 14, false},
        {"Gey", "6\nمبلغ واحد", "Gey", 20, true},
        {"Mab", "7\nمبلغ کل (6*4)", "Mab", 22, true},
        {"Takhfif", "8\nتخفيف", "Takhfifcalc", 17, true},
        {"Khales", "9\nمبلغ پس از تخفيف (7-8)", "Mabkhales", 24, true},
        {"Maliat", "10\nماليات وعوارض (9*3%)", "maliat", 18, true},
        {"Jam", "11\nجمع (9+11+(-)10)", "", 22, true},
        {"Vazn", "12\nوزن پر / خالي", "", 16, false},
    };
    // Comes to 197 mm, which leaves 277 - 197 = 80 mm for the description column.
    double fixed = 0;
    for (const Column &c : columns)
        fixed += c.width;
    report::Band columnHeader = report::bandOf(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeader1"), 10, {});
    report::Band data = report::bandOf(report::BandKind::MasterData, QStringLiteral("MasterData1"), 6, {});
    data.dataset = kRowsDataset;
    data.canGrow = true;
    // Right edge of the next column, moving left: the row number starts at 267, the goods code at
    // 247, the description at 167, and the last column ends exactly at 0. A wider column therefore
    // narrows the description, not the table.
    double right = kWidth;
    for (const Column &c : columns) {
        const double w = c.width > 0 ? c.width : kWidth - fixed;
        right -= w;
        const QString name = QString::fromLatin1(c.name);
        report::Item caption = report::boxedItem(text(name + QStringLiteral("_h"), right, 0, w, 10, QString::fromUtf8(c.caption), 8, true,
                                          report::HAlign::Center));
        caption.wrap = true;
        caption.fill = QColor(0xE8, 0xE8, 0xE8);
        columnHeader.items << caption;
        // The description cell is called sharh_d2, not sharh2_d, because fill widens it under that
        // name.
        report::Item cell = report::boxedItem(text(name == QLatin1String("sharh2") ? QStringLiteral("sharh_d2")
                                       : name == QLatin1String("kodekala") ? QStringLiteral("kodekala_d")
                                       : name == QLatin1String("vahed") ? QStringLiteral("vahed_d") : name + QStringLiteral("_d"),
                                       right, 0, w, 6, {}, 8, false, c.amount ? report::HAlign::Left : report::HAlign::Center));
        // Tests the first character, so an empty expression goes on to the composed cells: Jam
        // adds the net amount and the tax, and anything else prints full and empty weight. A new
        // column without an expression needs a branch of its own before the last one.
        if (*c.expression)
            cell.field = ds + QStringLiteral("\"") + QString::fromUtf8(c.expression) + QStringLiteral("\"");
        else if (name == QLatin1String("Jam"))
            cell.text = QStringLiteral("[") + ds + QStringLiteral("\"Mabkhales\" + ") + ds + QStringLiteral("\"maliat\"]");
        else
            cell.text = f("وزن پر") + QStringLiteral(" / ") + f("وزن خالي");
        if (c.amount)
            cell.format = QStringLiteral("#,##0");
        // Long text reads better from the right, so this overrides the centring given to columns
        // that are not amounts.
        if (name == QLatin1String("sharh2"))
            cell.align = report::HAlign::Right;
        // Works together with canGrow on the band, so a long description makes the whole row
        // taller than 6 mm.
        cell.canGrow = true;
        data.items << cell;
        // fill hides this caption and widens the description's under names without "_h". The
        // rename goes to the last item of the band because the band holds its own copy of caption.
        if (name == QLatin1String("kodekala"))
            columnHeader.items.last().name = QStringLiteral("kodekala");
        if (name == QLatin1String("sharh2"))
            columnHeader.items.last().name = QStringLiteral("sharh2");
    }
    t.bands << columnHeader << data;

    // The second argument names the data band to add up, so it must stay equal to the name given
    // to that band above.
    const QString sumMab = QStringLiteral("[sum(") + ds + QStringLiteral("\"Mabkhales\", MasterData1)]");
    // Labels and values are separate items that fill shows or hides together, for example memo33
    // with memo39, or memo25 with memo26, ranande_lbl and ranande. Rename one only together with
    // its uses in the filling code.
    QList<report::Item> summary = {
        report::boxedItem(text(QStringLiteral("SumLabel"), 150, 0, 127, 7, QStringLiteral("جمع کل"), 9, true)),
        report::boxedItem(text(QStringLiteral("SumKhales"), 0, 0, 150, 7, sumMab, 9, true, report::HAlign::Left)),
        text(QStringLiteral("GrossLabel"), 227, 8, 50, 6, QStringLiteral("مبلغ کل فاکتور :"), 9, true),
        text(QStringLiteral("memo43"), 167, 8, 60, 6, {}),
        text(QStringLiteral("memo33"), 137, 8, 30, 6, QStringLiteral("تخفيف :"), 9, true),
        text(QStringLiteral("memo39"), 87, 8, 50, 6, {}),
        text(QStringLiteral("takhmab"), 57, 8, 30, 6, QStringLiteral("تخفيف مبلغي :"), 9, true),
        text(QStringLiteral("takhmab1"), 0, 8, 57, 6, f("تخفيف مبلغي")),
        text(QStringLiteral("memo37"), 227, 14, 50, 6, QStringLiteral("اضافات :"), 9, true),
        text(QStringLiteral("memo40"), 167, 14, 60, 6, {}),
        text(QStringLiteral("PayableLabel"), 137, 14, 30, 6, QStringLiteral("قابل پرداخت :"), 9, true),
        text(QStringLiteral("memo41"), 87, 14, 50, 6, {}),
        text(QStringLiteral("AvarezLabel"), 57, 14, 30, 6, QStringLiteral("ماليات و عوارض :"), 9, true),
        text(QStringLiteral("avarez_d"), 0, 14, 57, 6, {}),
        text(QStringLiteral("WordsLabel"), 227, 20, 50, 6, QStringLiteral("مبلغ به حروف :"), 9, true),
        text(QStringLiteral("Farsimab"), 0, 20, 227, 6, {}),
        text(QStringLiteral("memo24"), 0, 26, 227, 6, {}),
        text(QStringLiteral("memo25"), 227, 32, 50, 6, QStringLiteral("حمل :"), 9, true),
        text(QStringLiteral("memo26"), 167, 32, 60, 6, {}),
        text(QStringLiteral("ranande_lbl"), 137, 32, 30, 6, QStringLiteral("راننده :"), 9, true),
        text(QStringLiteral("ranande"), 87, 32, 50, 6, {}),
        text(QStringLiteral("memo4"), 227, 38, 50, 6, QStringLiteral("توضيحات :"), 9, true),
        text(QStringLiteral("memo44"), 0, 38, 227, 6, f("Sharh_1")),
        text(QStringLiteral("memo47"), 227, 44, 50, 6, QStringLiteral("نحوه پرداخت :"), 9, true),
        text(QStringLiteral("memo49"), 0, 44, 227, 6, {}),
        text(QStringLiteral("memo48"), 0, 50, kWidth, 6, {}),
        text(QStringLiteral("memo18"), 227, 56, 50, 6, {}),
        text(QStringLiteral("memo11"), 167, 56, 60, 6, {}),
        text(QStringLiteral("memo46"), 87, 56, 80, 6, {}),
        text(QStringLiteral("MandehLabel"), 57, 56, 30, 6, QStringLiteral("مانده :"), 9, true),
        text(QStringLiteral("mandeh"), 0, 56, 57, 6, {}),
        text(QStringLiteral("SellerSign"), 150, 64, 127, 8, QStringLiteral(": مهر و امضاء فروشنده"), 9, true, report::HAlign::Center),
        text(QStringLiteral("BuyerSign"), 0, 64, 127, 8, QStringLiteral("مهر و امضاء خريدار"), 9, true, report::HAlign::Center),
        text(QStringLiteral("emza"), 0, 72, kWidth, 6, {}),
    };
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 80, summary);
    return t;
}

// Stores the built-in layout under 17, the same catalogue number registerDesigns uses, and in the
// folder the catalogue gives for it. Returns whether the store reported success.
bool registerOfficialLayout(QSqlDatabase db)
{
    report::Report design;
    design.setTemplate(officialTemplate());
    return report::store::registerDesign(db, design, 17, kOfficialName, report::catalogue::folderOf(17), kOfficialTitle, true)
        .outcome.ok;
}

// Fallback for a report whose template is empty; a layout that has content is left as it is.
void useOfficialWhenEmpty(report::Report &report)
{
    if (report.templ().isEmpty())
        report.setTemplate(officialTemplate());
}

// Makes the built-in designs known. The catalogue entry carries only a key; the function
// registered under that key builds a new template on each call, so a changed copy does not affect
// the next one.
void registerDesigns()
{
    report::catalogue::addDesign(17, {kOfficialName, kOfficialTitle, kOfficialSource});
    report::catalogue::registerBuiltInDesign(kOfficialSource, [] { return officialTemplate(); });
    report::catalogue::registerBuiltInDesign(kMotorSource, [] {
        report::Template t;
        t.name = QStringLiteral("fact_frx_motor");
        t.datasets = {{QStringLiteral("fact_db"), motorAliases()}};
        // Opens the bracket and the quote; each item below closes them after its alias, giving for
        // example [fact_db."قيمت"].
        const QString d = QStringLiteral("[fact_db.\"");
        t.bands << report::bandOf(report::BandKind::Title, QStringLiteral("ReportTitle1"), 60,
                        {text(QStringLiteral("Title"), 40, 0, 110, 10, QStringLiteral("قولنامه موتور"), 14, true, report::HAlign::Center),
                         text(QStringLiteral("Buyer"), 0, 14, 190, 6, QStringLiteral("خريدار : ") + d + QStringLiteral("نام کامل\"]")),
                         text(QStringLiteral("Motor"), 0, 20, 190, 6, QStringLiteral("شماره موتور : ") + d + QStringLiteral("شماره موتور\"]")),
                         text(QStringLiteral("Body"), 0, 26, 190, 6, QStringLiteral("شماره بدنه : ") + d + QStringLiteral("شماره بدنه\"]")),
                         text(QStringLiteral("Price"), 0, 32, 190, 6, QStringLiteral("قيمت : ") + d + QStringLiteral("قيمت\"]"))});
        return t;
    });
}

// Composes the payment line from texts as the invoice form shows them. Cash appears unless blank
// or "0". The cheques text decides whether rows are looked at at all, for transfers too. With one
// transfer of 200,000 and cheques of 1,000,000 and 500,000, the line gets 1 transfer with 200,000,
// then 2 cheques with 1,500,000. The received total closes the line even when nothing was paid.
QString settlementText(const QString &cash, const QString &cheques, const QList<QStringList> &rows, const QString &received,
                       const QString &unit)
{
    QString out;
    if (!zeroText(cash) && !cash.trimmed().isEmpty())
        out += QStringLiteral("پرداخت نقدي ") + cash + QLatin1Char(' ') + unit;
    if (!cheques.trimmed().isEmpty() && !zeroText(cheques)) {
        // Compared letter by letter with the kind in column 2, including the stretching
        // characters. A row of any other kind, or one too short to have a kind, counts as a
        // cheque.
        const QString transferKind = QStringLiteral("حوالــــه بانكـــي");
        // Two passes over the same rows, so transfers are printed before cheques whatever their
        // order in the list.
        for (const bool transfers : {true, false}) {
            Money sum;
            int count = 0;
            for (const QStringList &row : rows) {
                if ((row.value(2) == transferKind) != transfers)
                    continue;
                // A text that is not a number adds zero but is still counted below.
                sum += amount(row.value(5));
                ++count;
            }
            // A group that adds up to zero is left out, even if it has rows.
            if (!sum.isZero())
                out += QStringLiteral("   ") + QString::number(count) + (transfers ? QStringLiteral(" فقره حواله  ") : QStringLiteral(" فقره چك "))
                       + grouped(sum) + QLatin1Char(' ') + unit;
        }
    }
    return out + QStringLiteral(" جمع پرداختي : ") + received;
}

// Takes 1.5 percent of the payable amount, rounded to a whole number: 1,000,000 gives 15,000, and
// 1,234,567 gives 18,518.505 and so 18,519. The input may contain grouping commas, since amount
// removes them. Text that is not a number, or a failed calculation, counts as zero.
QString avarez(const QString &payable)
{
    const auto p = amount(payable).percent(Money::parse(u"1.5").value(), Money::Rounding::HalfAwayFromZero, 0);
    return grouped(p.value_or(Money()));
}

namespace {

// The invoice's own figures read from the stored rows.
struct Stored {
    Money mabkol, takh;
    // Printed by fill as a number of days.
    double miyangin = 0;
    // tava replaces the buyer's name when option ch12 is on; nametaf is appended to the name when
    // it is not.
    QString tava, nametaf, buyerName;
    int buyer = 0;
    bool clubMember = false;
};

// Reads the header of invoice print_numfact. If the query fails or the invoice does not exist, the
// defaults remain: zero amounts and empty names. The left join keeps an invoice whose buyer has no
// name_mo record.
Stored stored(QSqlDatabase db)
{
    Stored s;
    QSqlQuery q(db);
    // Lets the driver hand over numeric columns as text, so large amounts do not lose digits by
    // passing through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (SqlRun::exec(q, QStringLiteral("SELECT f.mabkol, f.takh, f.miyangin, f.tava, f.codename, "
                                       "COALESCE(n.fname, '') || ' ' || COALESCE(n.name, ''), COALESCE(n.clubmember, 0) = 1, "
                                       "(SELECT t.sharh FROM taf2 t WHERE t.codetaf2 = f.codetaf2 AND f.codetaf2 > 0) "
                                       "FROM fact f LEFT JOIN name_mo n ON n.code = f.codename WHERE f.numfact = ?"),
                     {print_numfact})
        && q.next()) {
        // Read by position, so the order of the columns in the SELECT must match these indexes.
        s.mabkol = SqlValues::moneyOrZero(q.value(0));
        s.takh = SqlValues::moneyOrZero(q.value(1));
        s.miyangin = q.value(2).toDouble();
        s.tava = q.value(3).toString();
        s.buyer = q.value(4).toInt();
        s.buyerName = q.value(5).toString();
        s.clubMember = q.value(6).toBool();
        s.nametaf = q.value(7).toString();
    }
    return s;
}

// Returns the first column of the first row as an amount, and zero when the query fails, finds no
// row or yields null. It is also used for single amounts, not just totals.
Money sumOf(QSqlDatabase db, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (SqlRun::exec(q, sql, binds) && q.next())
        return SqlValues::moneyOrZero(q.value(0));
    return {};
}

// Shared by both ways of filling memo48, so the wording of the balance line stays the same.
const QString kBalanceSentence = QStringLiteral("مانده فعلي شما با احتساب مانده از قبل مبلغ   ");

// The serial operations form's request: every value from the stored invoice.
void fillStored(report::Report &r, QSqlDatabase db, const Tprint_facto &form, const QString &unit)
{
    const int n = print_numfact;
    const QString number = QString::number(n);
    // Takes "column|condition" and splits it at the first bar: "bes|cod_n = -1001 AND noa = 'm'"
    // selects bes under that condition. The earliest matching ledger row by num_kol counts;
    // without one the result is zero. Both parts become SQL text, so pass only fixed strings and
    // bind values separately.
    const auto row = [&](const QString &where) {
        return sumOf(db, QStringLiteral("SELECT %1 FROM kol WHERE n_sanad = ? AND va = 'f' AND %2 ORDER BY num_kol LIMIT 1")
                             .arg(where.section(QLatin1Char('|'), 0, 0), where.section(QLatin1Char('|'), 1)),
                     {n});
    };
    // Needed beside row, which gives zero both for a missing entry and for an entry of zero.
    const auto exists = [&](const QString &where) {
        return SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM kol WHERE n_sanad = ? AND va = 'f' AND %1").arg(where), {n}).toInt() > 0;
    };
    // The invoice number can be printed in two parts: its first three digits here and the rest
    // under setting 473. Number 1230045 gives "123" and "45".
    if (form.settingOn(476)) {
        r.setVisible(QStringLiteral("seri"), true);
        r.setVisible(QStringLiteral("memo3"), false);
        r.setText(QStringLiteral("seri"), number.left(3));
    }
    if (form.settingOn(473)) {
        r.setVisible(QStringLiteral("serinumber"), true);
        r.setVisible(QStringLiteral("memo3"), false);
        // Converting to a number drops leading zeros, so "0045" becomes "45". An invoice number of
        // three digits or fewer leaves nothing after the cut and prints 0.
        r.setText(QStringLiteral("serinumber"), QString::number(number.mid(3).toLongLong()));
    }
    Money freight;
    if (exists(QStringLiteral("cod_n = -1001 AND noa = 'm'"))) {
        freight = row(QStringLiteral("bes|cod_n = -1001 AND noa = 'm'"));
        r.setText(QStringLiteral("memo26"), grouped(freight));
        r.setText(QStringLiteral("ranande"),
                  SqlRun::scalar(db, QStringLiteral("SELECT n.name FROM kol k JOIN name_mo n ON n.code = k.codkol WHERE k.n_sanad = ? "
                                                    "AND k.va = 'f' AND k.cod_n = -1001 AND k.noa = 'm' ORDER BY k.num_kol LIMIT 1"),
                                 {n})
                      .toString());
    }
    // Starts from the freight, which is zero without a freight entry, and adds the buyer's debit
    // entry. Without a debit entry memo41, memo24 and avarez_d are not written, but payable is
    // still used for the remainder below.
    Money payable = freight;
    if (exists(QStringLiteral("cod_n > 0 AND bed > 0 AND noa = 'm'"))) {
        payable += row(QStringLiteral("bed|cod_n > 0 AND bed > 0 AND noa = 'm'"));
        r.setText(QStringLiteral("memo41"), grouped(payable));
        r.setText(QStringLiteral("memo24"), words(payable));
        r.setText(QStringLiteral("avarez_d"), avarez(payable.toString()));
    }
    const Stored s = stored(db);
    r.setText(QStringLiteral("memo39"), grouped(s.takh));
    r.setText(QStringLiteral("memo43"), grouped(s.mabkol));
    if (exists(QStringLiteral("cod_n = -1003 AND noa = 'm'")))
        r.setText(QStringLiteral("ezaf"), grouped(row(QStringLiteral("bes|cod_n = -1003 AND noa = 'm'"))));
    else {
        r.setVisible(QStringLiteral("memo37"), false);
        r.setVisible(QStringLiteral("memo40"), false);
    }
    r.setText(QStringLiteral("memo46"),
              SqlRun::scalar(db, QStringLiteral("SELECT m.name FROM kol k JOIN name_mo m ON m.code = k.cod_n WHERE k.n_sanad = ? "
                                                "AND k.va = 'f' AND k.codkol = -4 AND k.noa = 'h' ORDER BY k.num_kol LIMIT 1"),
                             {n})
                  .toString());
    const Money cash = row(QStringLiteral("bed|codkol = -1 AND noa = 's'"));
    r.setText(QStringLiteral("dar_n"), grouped(cash));
    // Cheques and transfers are tied to the invoice by its number together with the mark 'f',
    // because the same number can belong to another kind of document.
    const Money cheques = sumOf(db, QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM chek WHERE n_sa = ? AND noa_sa = 'f'"), {n});
    const Money transfers = sumOf(db, QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM hav_d WHERE n_sanad = ? AND noa = 'f'"), {n});
    QString text;
    if (Money() < cash)
        text += QStringLiteral("پرداخت نقدي  ") + cash.truncate(0).toString() + QLatin1Char(' ') + unit;
    // Inside this test each kind is checked on its own, so an invoice paid by cheque alone prints
    // no transfer part.
    if (Money() < cheques + transfers) {
        const int transferCount = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM hav_d WHERE n_sanad = ? AND noa = 'f'"), {n}).toInt();
        const int chequeCount = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM chek WHERE n_sa = ? AND noa_sa = 'f'"), {n}).toInt();
        if (!transfers.isZero())
            text += QStringLiteral("   ") + QString::number(transferCount) + QStringLiteral(" فقره حواله  ") + grouped(transfers) + QLatin1Char(' ') + unit;
        if (!cheques.isZero())
            text += QStringLiteral("   ") + QString::number(chequeCount) + QStringLiteral(" فقره چك ") + grouped(cheques) + QLatin1Char(' ') + unit;
    }
    // With 1,000,000 payable, 300,000 in cash and 500,000 in cheques, received is 800,000 and
    // mandeh shows 200,000.
    const Money received = cash + cheques + transfers;
    text += QStringLiteral("  جمع پرداختي :  ") + received.truncate(0).toString();
    r.setText(QStringLiteral("memo49"), text);
    r.setText(QStringLiteral("mandeh"), grouped(payable - received));
    // The buyer's other balance: this invoice's own rows ("f", "c", "ب") and its "w" rows left out.
    const Money other = sumOf(db,
                              QStringLiteral("SELECT COALESCE(sum(bes), 0) - COALESCE(sum(bed), 0) FROM kol WHERE noa = 'm' "
                                             "AND codkol::text = ? AND NOT (n_sanad = ? AND va IN ('f', 'c', 'ب')) "
                                             "AND NOT (va = 'w' AND cod_n = ?)"),
                              {print_codename.trimmed(), n, n});
    // The balance is credits minus debits. Credits of 300 against debits of 500 give -200: the
    // buyer is a debtor and memo11 shows 200 without a sign. Zero gives the third wording, no
    // account.
    const QString side = other.isNegative() ? QStringLiteral("بدهكار") : Money() < other ? QStringLiteral("بستانكار") : QStringLiteral("بي حساب");
    const Money balance = other.abs();
    r.setText(QStringLiteral("memo18"), side);
    r.setText(QStringLiteral("memo11"), grouped(balance));
    // When nothing else is open with the buyer, the current balance is just the unpaid part of
    // this invoice; otherwise the balance kept in name_mo is used.
    const Money current = balance.isZero() ? payable - received
                                           : sumOf(db, QStringLiteral("SELECT COALESCE(man_n, 0) FROM name_mo WHERE code::text = ?"),
                                                   {print_codename.trimmed()});
    r.setText(QStringLiteral("memo48"), kBalanceSentence + grouped(current) + QLatin1Char(' ') + unit + QLatin1Char(' ') + side
                                            + QStringLiteral(" مي باشد ."));
    r.setVisible(QStringLiteral("memo950"), true);
    r.setVisible(QStringLiteral("memo1000"), true);
}

// The sales invoice's request: the values as the open invoice shows them.
void fillLive(report::Report &r, QSqlDatabase db, const Tfactor &f, const Tprint_facto &form, const QString &unit)
{
    r.setText(QStringLiteral("memo1020"), f.modat_edt);
    // Spelled from the numeric payable amount, while memo41 below shows the form's own text for
    // it.
    r.setText(QStringLiteral("memo24"), words(f.gabelpardakhtreal));
    // Counted from the stored invoice rows, not from the form, and only over rows with a positive
    // goods code.
    r.setText(QStringLiteral("meghdar_kala"),
              SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(meg), 0) FROM facto WHERE numfact = ? AND codekala > 0"), {print_numfact})
                  .toString());
    // Blank and "0" both mean no freight; the labels and values of freight and driver then
    // disappear together.
    const bool freight = !zeroText(f.edtkeraye) && !f.edtkeraye.trimmed().isEmpty();
    r.setText(QStringLiteral("memo26"), f.edtkeraye);
    r.setText(QStringLiteral("ranande"), f.lblnameranandeh);
    for (const char *name : {"memo25", "ranande_lbl", "memo26", "ranande"})
        r.setVisible(QString::fromLatin1(name), freight);
    r.setText(QStringLiteral("memo18"), f.mah);
    r.setText(QStringLiteral("memo11"), f.man);
    r.setText(QStringLiteral("memo43"), f.mabkol);
    r.setText(QStringLiteral("memo39"), f.takhfif);
    // Only the text "0" hides the discount; the label follows its value.
    r.setVisible(QStringLiteral("memo33"), !zeroText(f.takhfif));
    r.setVisible(QStringLiteral("memo39"), !zeroText(f.takhfif));
    if (zeroText(f.avarez)) {
        r.setVisible(QStringLiteral("memo37"), false);
        r.setVisible(QStringLiteral("memo40"), false);
    } else
        r.setText(QStringLiteral("memo40"), f.avarez);
    // The built-in layout takes the value of takhmab1 from the row dataset, so only its visibility
    // is decided here.
    const bool amountDiscount = !zeroText(f.TakhfifCost_edt) && !f.TakhfifCost_edt.trimmed().isEmpty();
    r.setVisible(QStringLiteral("takhmab"), amountDiscount);
    r.setVisible(QStringLiteral("takhmab1"), amountDiscount);
    r.setText(QStringLiteral("memo41"), f.gabelpardakht);
    r.setVisible(QStringLiteral("memo48"), f.CH1);
    if (f.CH1)
        r.setText(QStringLiteral("memo48"), kBalanceSentence + f.mand + QLatin1Char(' ') + unit + QLatin1Char(' ') + f.manh
                                                + QStringLiteral(" مي باشد ."));
    r.setText(QStringLiteral("mandefeli"), f.mand + QLatin1Char(' ') + f.manh);
    r.setText(QStringLiteral("mandeh_d"), f.mand);
    r.setText(QStringLiteral("mandeh_d2"), f.manh);
    r.setText(QStringLiteral("avarez_d"), avarez(f.gabelpardakht));
    r.setText(QStringLiteral("memo46"), f.Label1);
    // There may be no settlement window for this invoice; an empty list of rows then stands in,
    // and the payment line has no transfer or cheque part.
    const Tpar *par = f.settlement();
    r.setText(QStringLiteral("memo49"), form.checked("ch5") ? settlementText(f.dar_n, f.m_chek, par ? par->edit_p.rows() : QList<QStringList>{},
                                                                             f.g_d, unit)
                                                            : QString());
    // date1 is compared as text with the solar date of today, so this counts the invoices dated
    // today, first for this buyer and then for all.
    if (form.cnt_tedad_ch) {
        const QString today = solar::today();
        r.setText(QStringLiteral("cnt_fact"),
                  SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM fact WHERE codename::text = ? AND date1 = ?"), {f.cod_n.trimmed(), today})
                      .toString());
        r.setText(QStringLiteral("cnt_fact_all"), SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM fact WHERE date1 = ?"), {today}).toString());
    }
    r.setText(QStringLiteral("m_chek"), f.m_chek);
    r.setText(QStringLiteral("dar_n"), f.dar_n);
    // A serial field counts only while the form shows it. It takes the place of the plain invoice
    // number, so memo3 is hidden.
    if (f.shown(QStringLiteral("Shseri_edt"))) {
        r.setVisible(QStringLiteral("seri"), true);
        r.setVisible(QStringLiteral("memo3"), false);
        r.setText(QStringLiteral("seri"), f.Shseri_edt);
    }
    if (f.shown(QStringLiteral("seri_edt"))) {
        r.setVisible(QStringLiteral("serinumber"), true);
        r.setVisible(QStringLiteral("memo3"), false);
        r.setText(QStringLiteral("serinumber"), f.seri_edt);
    }
    const bool exit = f.shown(QStringLiteral("KalaExit_edt"));
    r.setVisible(QStringLiteral("memo950"), exit);
    r.setVisible(QStringLiteral("memo1000"), exit);
    r.setText(QStringLiteral("mandeh"), f.This_edt);
    if (session().SoftwareType == 9) {
        r.setText(QStringLiteral("mabgaranti"), f.garanti_edt);
        r.setText(QStringLiteral("ezafatgaranti"), f.ezafgaranti_edt);
    }
}

}

// Fills a report whose template is already loaded. The general values come first, then those of
// the request, so whatever fillLive or fillStored writes to the same object wins. Pictures,
// serials and the old goods line do not depend on the kind of request.
void fill(report::Report &r, const Tprint_facto &form)
{
    QSqlDatabase db = form.connection();
    // data can be null; the preview is then shown without recording the event.
    if (data)
        data->FactorEvent(12, print_numfact, QStringLiteral("پیش نمایش فاکتور"));
    const Stored s = stored(db);
    const QString unit = TAmounts::vahed_pool();
    // These objects are only ever switched on here, so a layout should hold them hidden for buyers
    // outside the club.
    if (form.settingOn(86) && s.clubMember)
        for (const char *name : {"NowScore", "AllScore", "NowScoreLB", "AllScoreLB"})
            r.setVisible(QString::fromLatin1(name), true);

    // Each print option controls a group of objects by name. Option ch5, for example, shows or
    // hides the payment label and text together, and c21 the goods code caption with its cells.
    // Add an object to its option's row so that it does not stay behind when the rest is hidden.
    static const struct {
        const char *option;
        std::initializer_list<const char *> objects;
    } shownBy[] = {
        {"ch1", {"memo21", "memo23", "memo36"}}, {"Ch2", {"memo28", "memo29", "memo6", "memo9", "memo15"}},
        {"Ch3", {"memo51"}},                     {"Ch4", {"memo52"}},
        {"ch5", {"memo47", "memo49"}},           {"ch6", {"memo4", "memo44"}},
        {"ch8", {"memo16", "memo5"}},            {"ch9", {"sarbarg"}},
        {"ch10", {"pavaraghi"}},                 {"ch11", {"memo53"}},
        {"c13", {"memo46", "visitor"}},          {"c14", {"memo22", "memo7"}},
        {"c16", {"memo54"}},                     {"c17", {"memo55"}},
        {"c18", {"memo27", "memo20"}},           {"c19", {"memo59"}},
        {"c21", {"kodekala", "kodekala_d"}},
    };
    for (const auto &rule : shownBy)
        for (const char *object : rule.objects)
            r.setVisible(QString::fromLatin1(object), form.checked(rule.option));
    // Without the short-code column the description takes its place: 365 layout pixels (at 96
    // per inch, the unit stored layouts measure in).
    if (!form.checked("c21")) {
        // In the built-in layout the description has 80 mm and the hidden code column 20 mm, so
        // 96.57 mm fits in the 100 mm they share. Caption and cell must get the same width to stay
        // aligned.
        r.setWidth(QStringLiteral("sharh2"), kWideDescriptionMm);
        r.setWidth(QStringLiteral("sharh_d2"), kWideDescriptionMm);
    }
    // Stays a null image when option c15 is off or the file named in the active company record is
    // missing; setPicture is called in each case.
    QImage logo;
    if (form.checked("c15")) {
        const QString file = SqlRun::scalar(db, QStringLiteral("SELECT arm FROM hesab1.fo WHERE act = 1 LIMIT 1")).toString().trimmed();
        if (!file.isEmpty() && QFileInfo::exists(file))
            logo.load(file);
    }
    r.setPicture(QStringLiteral("picture1"), logo);

    const report::CompanyLines company = report::companyLines(db);
    r.setText(QStringLiteral("memo9"), Clock::time().toString(QStringLiteral("HH:mm:ss")));
    r.setText(QStringLiteral("memo965"), unit);
    r.setText(QStringLiteral("memo51"), form.NAMEFORSH);
    r.setText(QStringLiteral("forooshandeh_d"), form.NAMEFORSH);
    r.setText(QStringLiteral("memo52"), company.address + QLatin1Char(' ') + company.phone);
    r.setText(QStringLiteral("tel_d"), company.phone);
    r.setText(QStringLiteral("adres_f_d"), company.address);
    // Spells the invoice's stored gross amount, while memo19 shows it after the discount.
    r.setText(QStringLiteral("Farsimab"), words(s.mabkol));
    r.setText(QStringLiteral("memo19"), grouped(s.mabkol - s.takh));
    r.setText(QStringLiteral("memo53"), QStringLiteral("تاريخ چاپ:") + solar::today());
    r.setText(QStringLiteral("memo7"), QString::number(s.miyangin) + QStringLiteral(" روز"));
    r.setText(QStringLiteral("memo54"), Clock::time().toString(QStringLiteral("HH:mm")));
    r.setText(QStringLiteral("memo55"), CurrentUserName);
    r.setText(QStringLiteral("Sarbarg"), form.Memo1);
    r.setText(QStringLiteral("emza"), form.Memo3);
    r.setText(QStringLiteral("pavaraghi"), form.Memo2);
    // With ch12 on, the name stored in tava is printed alone. Otherwise the buyer's name is used,
    // followed by nametaf if there is one: "A B" and "C" give "A B - C" in memo57 and "A B-C" in
    // name_hesab_d.
    const bool agent = form.checked("ch12");
    const QString buyer = agent ? s.tava : s.buyerName;
    const bool taf = !agent && !s.nametaf.trimmed().isEmpty();
    r.setText(QStringLiteral("memo57"), taf ? buyer + QStringLiteral(" - ") + s.nametaf : buyer);
    r.setText(QStringLiteral("name_hesab_d"), taf ? buyer + QStringLiteral("-") + s.nametaf : buyer);
    r.setText(QStringLiteral("vahed"), form.vahe_rd ? QStringLiteral("واحد") : QString());
    // Both options must be on before the serials are fetched. The dataset below gets its single
    // row either way, with an empty text when there are none.
    const QString serials = form.checked("chserial") && form.checked("rb1")
                                ? SqlRun::scalar(db, QStringLiteral("SELECT fn_serial(?, 'f')"), {print_numfact}).toString()
                                : QString();
    r.setDatasetRows(QStringLiteral("ليست سريال فروش"), {QStringLiteral("strserial")}, {{serials}},
                     {{QStringLiteral("strserial"), QStringLiteral("سريال")}});

    // An open invoice takes precedence over stored values. With no open invoice and print_noe
    // other than 3, neither function runs and their objects keep what the layout holds.
    if (const Tfactor *f = form.liveInvoice())
        fillLive(r, db, *f, form, unit);
    else if (print_noe == 3)
        fillStored(r, db, form, unit);

    // Old goods of the buyer: the totals and the running remainder of the last row.
    QSqlQuery q(db);
    // Sums without grouping always return one row, so a buyer with no old goods prints zeros. A
    // row with no entered quantity subtracts its price, and a row with no issued quantity adds it.
    // For 60 entered at 100 and 20 issued at 30, the figures are 40, 70 and their product 2800.
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sum(entervalue), 0) - COALESCE(sum(exitvalue), 0), "
                                       "COALESCE(sum(CASE WHEN COALESCE(entervalue, 0) = 0 THEN -price "
                                       "WHEN COALESCE(exitvalue, 0) = 0 THEN price ELSE 0 END), 0) "
                                       "FROM oldobject WHERE percode::text = ?"),
                     {print_codename.trimmed()})
        && q.next()) {
        const double amper = q.value(0).toDouble(), price = q.value(1).toDouble();
        r.setText(QStringLiteral("memAmperValue"), QStringLiteral("جمع آمپر: ") + QString::number(amper) + QStringLiteral("| جمع مبلغ: ")
                                                       + QString::number(price, 'f', 0) + QStringLiteral("| مجموع: ")
                                                       + QString::number(amper * price, 'f', 0));
    }
    // The row with the highest id carries the latest running remainder. A buyer code that is not a
    // number is passed as 0, and no row prints "0".
    const QVariant remain = SqlRun::scalar(db,
                                           QStringLiteral("SELECT remain FROM spoldobject('', '', 0::smallint, ?, 1::smallint, '', "
                                                          "0::smallint, 1::smallint) ORDER BY id DESC LIMIT 1"),
                                           {print_codename.trimmed().toLongLong()});
    r.setText(QStringLiteral("daghi"), remain.isValid() ? QString::number(remain.toDouble()) : QStringLiteral("0"));
    // Comes last and names the title band, so a layout needs a band called ReportTitle1 for the
    // caption; the built-in ones have it.
    report::addPreviewCaption(r, QStringLiteral("ReportTitle1"));
}

}
