/*
 * Shows and prints one balance sheet whose figures come from balancesheet::compute. FormShow picks
 * the variant from teraz_mode, compute stores the figures and the flags for the optional lines,
 * and velgol turns the figures into the texts that both the window and the printed memos use. The
 * computed flag is the gate for everything after that: without it the print buttons are disabled
 * and print, preview and design return false. Printing goes through sheetReport, which sets the
 * template and lets frxReport1BeforePrint fill it at page time.
 */
#include "accounts/financial/teraz_f.h"

#include "accounts/financial/ChoicePrint.h"
#include "core/db/Session.h"
#include "core/values/AmountText.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

#include <QSqlQuery>

// A QPointer turns null by itself when the controller is destroyed, so users of this global can
// test it.
QPointer<Tteraz> teraz;

namespace {

namespace bs = balancesheet;

// The same type number is used for printing, for the designer and in registerDesigns, so designs
// registered under it are found under the same key.
constexpr int kSheetType = 246;
const QString kSheetName = QStringLiteral("Tarazname");
const QString kSheetTitle = QStringLiteral("گزارش ترازنامه");
const QString kSheetFolder = QStringLiteral("frxReport1");
const QString kSheetFailed = QStringLiteral("محاسبه ترازنامه انجام نشد؛ مبلغي نمايش داده نمي شود.");

report::Item sheetText(const QString &name, double x, double y, double w, double h, const QString &content, double size = 10, bool bold = false,
                  report::HAlign align = report::HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}

// The default design: the title, the fiscal year, the three sections with their captions beside the
// value memos, the print stamp.
report::Template sheetTemplate()
{
    // Item names are the contract here: frxReport1BeforePrint finds its memos by these names, so
    // renaming one leaves its amount unfilled. Items created with empty content, such as
    // CompanyName and Year, are filled there too.
    report::Template t;
    t.name = QStringLiteral("frxReport1");
    t.bands << report::bandOf(report::BandKind::Title, QStringLiteral("ReportTitle1"), 26,
                              {sheetText(QStringLiteral("Title"), 40, 0, 110, 9, QStringLiteral("ترازنامه اول دوره"), 15, true, report::HAlign::Center),
                               sheetText(QStringLiteral("CompanyName"), 40, 9, 110, 8, {}, 12, true, report::HAlign::Center),
                               sheetText(QStringLiteral("YearLabel"), 95, 17, 25, 7, QStringLiteral("سال مالی "), 10, true),
                               sheetText(QStringLiteral("Year"), 70, 17, 25, 7, {}, 10)});
    // Assets on the right half, liabilities and capital on the left.
    struct Row { const char *caption; const char *label; const char *memo; double x; double y; };
    // x picks the half of the page and y the height inside the band. A row with an empty memo is a
    // section heading without an amount; a row with a label gives its caption that name, so that
    // the caption can be hidden together with its amount.
    const Row rows[] = {
        {"دارایی ها", "", "", 100, 0},
        {"موجودی بانک کارتخوان", "memo_BankkartKhan_lbl", "memo_BankkartKhan_mab", 100, 9},
        {"موجودی بانک", "", "Memo10", 100, 18},
        {"موجودی کالا ها", "", "Memo11", 100, 27},
        {"موجودی رسیده نشده", "memo_Mogod_ResidNashode_lbl", "memo_MogodResidNashode_mab", 100, 36},
        {"مانده پروژه", "Memo35", "Memo36", 100, 45},
        {"موجودی صندوق", "", "Memo12", 100, 54},
        {"اسناد دریافتنی", "", "Memo13", 100, 63},
        {"بدهکاران", "", "Memo14", 100, 72},
        {"دارایی های ثابت", "", "memo15", 100, 81},
        {"جمع دارایی ها", "", "Memo9", 100, 95},
        {"بدهی ها", "", "", 0, 0},
        {"بستانکاران", "", "Memo27", 0, 9},
        {"اسناد پرداختی", "", "Memo31", 0, 18},
        {"مانده پروژه", "Memo37", "Memo38", 0, 27},
        {"موجودی حواله نشده", "memo_Mogod_havaeNashode_lbl", "memo_MogodHavaleNashode_mab", 0, 36},
        {"سرمایه", "", "", 0, 54},
        {"سرمایه", "", "Memo33", 0, 63},
        {"جمع بدهی ها و سرمایه", "", "Memo34", 0, 95},
    };
    QList<report::Item> items;
    int n = 0;
    for (const Row &r : rows) {
        ++n;
        const bool header = !*r.memo;
        // The counter runs over named rows as well, so the numbers have gaps: the second row uses
        // its own label and the third becomes Caption3.
        const QString name = *r.label ? QString::fromLatin1(r.label) : QStringLiteral("Caption%1").arg(n);
        // The caption sits to the right of its amount, touching it: with x = 100 the amount spans
        // 105 to 150 and the caption 150 to 190; with x = 0 they span 5 to 50 and 50 to 90.
        items << report::boxedItem(sheetText(name, r.x + 50, r.y, 40, 8, QString::fromUtf8(r.caption), 10, true));
        if (!header)
            items << report::boxedItem(sheetText(QString::fromLatin1(r.memo), r.x + 5, r.y, 45, 8, {}, 10, false, report::HAlign::Left));
    }
    // The lowest row starts at 95 and is 8 high, so it ends at 103, inside the band height of 106.
    t.bands << report::bandOf(report::BandKind::MasterData, QStringLiteral("Lines"), 106, items);
    t.bands << report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 14,
                              {sheetText(QStringLiteral("PrintDateLabel"), 165, 0, 25, 6, QStringLiteral(" تاریخ چاپ :"), 8),
                               sheetText(QStringLiteral("PrintDate"), 140, 0, 25, 6, QStringLiteral("[DATE]"), 8),
                               sheetText(QStringLiteral("PrintTimeLabel"), 115, 0, 25, 6, QStringLiteral(" ساعت چاپ :"), 8),
                               sheetText(QStringLiteral("PrintTime"), 90, 0, 25, 6, QStringLiteral("[TIME]"), 8),
                               sheetText(QStringLiteral("TelLabel"), 165, 6, 25, 6, QStringLiteral("تلفن:"), 8),
                               sheetText(QStringLiteral("memo25"), 110, 6, 55, 6, {}, 8),
                               sheetText(QStringLiteral("AddressLabel"), 95, 6, 15, 6, QStringLiteral("آدرس:"), 8),
                               sheetText(QStringLiteral("memo24"), 0, 6, 95, 6, {}, 8)});
    // The bs::lines band prints once: a dataset of one row.
    t.bands[1].dataset = QStringLiteral("one");
    t.datasets = {{QStringLiteral("one"), {}}};
    return t;
}

}

Tteraz::Tteraz(QObject *parent) : TDocumentController(parent) {}
// Defined here because the header only forward-declares report::Report, and destroying the
// unique_ptr needs the complete type.
Tteraz::~Tteraz() = default;

bool Tteraz::shown(const QString &control) const
{
    // A caption follows the control it belongs to: the suffix _caption is eight characters long,
    // so Edit12_caption is judged as Edit12.
    const QString base = control.endsWith(QLatin1String("_caption")) ? control.chopped(8) : control;
    if (base == QLatin1String("edt_mojodei_BankkartKhan"))
        return teraz_mode == 1;
    if (base == QLatin1String("Edit12"))
        return edit12Shown;
    if (base == QLatin1String("Edit13"))
        return edit13Shown;
    if (base == QLatin1String("edt_havale_nashode"))
        return isFactorBeHavale;
    if (base == QLatin1String("edt_Resid_nashode"))
        return isFactorBeResid;
    return true;
}

bool Tteraz::enabled(const QString &control) const
{
    static const QStringList prints = {"BitBtn1", "BitBtn2", "BitBtn4"};
    // Controls outside the print list stay enabled even when the computation failed.
    return computed || !prints.contains(control);
}

void Tteraz::FormShow()
{
    // Mode 1 is the period variant; whatever other value teraz_mode holds gives the opening one.
    // The caption set here is also printed as the sheet's title.
    if (teraz_mode == 1) {
        caption = QStringLiteral("ترازنامه ويژه دوره عملکرد");
        teraz_dore();
    } else {
        caption = QStringLiteral("ترازنامه اول دوره");
        teraz_aval();
    }
}

void Tteraz::teraz_aval() { compute(bs::Variant::Opening); }
void Tteraz::teraz_dore() { compute(bs::Variant::Period); }

void Tteraz::compute(bs::Variant variant)
{
    // The request carries the mode flags as they stand now, so they must be set before FormShow;
    // changing them later does not recompute the figures.
    bs::Request r;
    r.variant = variant;
    r.softwareType = session().SoftwareType;
    r.isKhodro = isKhodro;
    r.isFactorBeHavale = isFactorBeHavale;
    r.isFactorBeResid = isFactorBeResid;
    const bs::Outcome o = balancesheet::compute(connection(), r);
    figures = o.figures;
    computed = o.ok;
    edit12Shown = o.edit12Shown;
    edit13Shown = o.edit13Shown;
    edit12Caption = o.edit12Caption;
    // The texts are emptied before the result is tested, so a failed run leaves blank amounts
    // rather than those of an earlier run.
    texts = {};
    if (!o.ok) {
        tell(kSheetFailed + QLatin1Char('\n') + o.error, mtError);
        return;
    }
    velgol();
}

void Tteraz::velgol()
{
    // Rounding to whole units happens in the text alone, half away from zero: 1234.5 is shown as
    // 1235 and -1234.5 as -1235. figures keeps the unrounded values.
    for (const bs::LineInfo &i : bs::lines())
        texts[i.line] = amounttext::groupAmount(figures[i.line].roundHalfAwayFromZero(0).toString());
}

void Tteraz::frxReport1BeforePrint(report::Report &r)
{
    // Lines without a label are set unconditionally. Those with a label are optional and are left
    // to the groups below, which also decide whether they are visible.
    for (const bs::LineInfo &i : bs::lines())
        if (!QByteArray(i.label).size())
            r.setText(QString::fromLatin1(i.memo), text(i.line));
    // Each optional group stops at its first missing memo.
    const auto group = [&r](const QList<std::pair<QString, std::function<void()>>> &steps) {
        // The order of the steps matters: a missing name ends its group, so the steps after it are
        // skipped even if their own memos exist.
        for (const auto &[name, step] : steps) {
            if (!r.hasObject(name))
                return;
            step();
        }
    };
    // The default design has neither memo30 nor memo19, so this group ends at once there and the
    // [DATE] and [TIME] items serve instead. It matters for designs that do have these memos.
    group({{QStringLiteral("memo30"), [&] { r.setText(QStringLiteral("memo30"), Clock::time().toString(QStringLiteral("hh:mm:ss"))); }},
           {QStringLiteral("memo19"), [&] { r.setText(QStringLiteral("memo19"), solar::today()); }}});
    group({{QStringLiteral("Memo36"), [&] { r.setVisible(QStringLiteral("Memo36"), edit12Shown); r.setText(QStringLiteral("Memo36"), text(bs::Edit12)); }},
           {QStringLiteral("Memo35"), [&] {
                r.setVisible(QStringLiteral("Memo35"), edit12Shown);
                // Memo35 keeps the template's caption unless isKhodro is set; then the caption
                // delivered with the figures replaces it.
                if (isKhodro)
                    r.setText(QStringLiteral("Memo35"), edit12Caption);
            }},
           {QStringLiteral("Memo38"), [&] { r.setVisible(QStringLiteral("Memo38"), edit13Shown); r.setText(QStringLiteral("Memo38"), text(bs::Edit13)); }},
           {QStringLiteral("Memo37"), [&] { r.setVisible(QStringLiteral("Memo37"), edit13Shown); }}});
    const auto optional = [&](bs::Line line, bool on) {
        const bs::LineInfo &i = bs::info(line);
        const QString memo = QString::fromLatin1(i.memo), label = QString::fromLatin1(i.label);
        // Amount and label are switched together, so a line that is off leaves no lone caption.
        // The memo comes first: a design without it keeps its label untouched.
        group({{memo, [&] { r.setVisible(memo, on); r.setText(memo, text(line)); }}, {label, [&] { r.setVisible(label, on); }}});
    };
    optional(bs::KartKhan, teraz_mode == 1);
    optional(bs::HavaleNashode, isFactorBeHavale);
    optional(bs::ResidNashode, isFactorBeResid);
    const report::CompanyLines company = report::companyLines(connection());
    r.setText(QStringLiteral("CompanyName"), company.name);
    // The printed title follows the variant.
    r.setText(QStringLiteral("Title"), caption);
    r.setText(QStringLiteral("memo24"), company.address);
    r.setText(QStringLiteral("memo25"), company.phone);
    // Takes the lowest code among the rows whose act is 1; the cast to text makes the comparison
    // independent of the column's type. If the query fails or finds nothing, Year stays as the
    // template has it.
    QSqlQuery q(connection());
    if (q.exec(QStringLiteral("SELECT sal FROM hesab1.fo WHERE act::text = '1' ORDER BY code LIMIT 1")) && q.next())
        r.setText(QStringLiteral("Year"), q.value(0).toString().trimmed());
}

report::Report &Tteraz::sheetReport()
{
    if (!frxReport1) {
        frxReport1 = std::make_unique<report::Report>();
        frxReport1->beforePreview = [](report::Report &rep) { report::addPreviewCaption(rep, QStringLiteral("ReportTitle1")); };
    }
    // The report object and its preview hook are created once, but template, row and page hook are
    // set on each call. The single row is what makes the Lines band print, and print once.
    frxReport1->setTemplate(sheetTemplate());
    frxReport1->setDatasetRows(QStringLiteral("one"), {QStringLiteral("n")}, {{1}});
    frxReport1->beforePage = [this](report::Report &r, int) { frxReport1BeforePrint(r); };
    return *frxReport1;
}

bool Tteraz::print()
{
    if (!computed)
        return false;
    // print and preview differ in the flag passed here. The returned true means that the choice
    // was opened, not that paper came out.
    financial::printThroughChoice(sheetReport(), true, kSheetName, kSheetType, kSheetFolder, kSheetTitle);
    return true;
}

bool Tteraz::preview()
{
    if (!computed)
        return false;
    financial::printThroughChoice(sheetReport(), false, kSheetName, kSheetType, kSheetFolder, kSheetTitle);
    return true;
}

bool Tteraz::design()
{
    if (!computed)
        return false;
    TfrmSelectPrint::runOver(nullptr, sheetReport(), kSheetType);
    return true;
}

void Tteraz::registerDesigns()
{
    // The design key must be the same text in both calls, since it ties the catalogue entry to the
    // function that builds the template.
    report::catalogue::addDesign(kSheetType, {kSheetName, kSheetTitle, QStringLiteral("Tteraz.frxReport1")});
    report::catalogue::registerBuiltInDesign(QStringLiteral("Tteraz.frxReport1"), [] { return sheetTemplate(); });
}
