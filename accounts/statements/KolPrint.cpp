/*
 * Builds the statement prints in code and feeds them. A template function lays out bands of named
 * items and declares a dataset; a row setter then loads the picked rows under that same dataset
 * name, and a memo filler writes the remaining texts into items by name. Item names, dataset names
 * and the Persian field names are therefore a contract between layout and data, so a change on one
 * side has to be repeated on the other. registerDesigns ties the template functions to the source
 * strings under which the catalogue knows them.
 */
#include "accounts/statements/KolPrint.h"

#include "core/db/SqlValues.h"
#include "core/values/Dates.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"

namespace kolprint {

namespace kolprint_detail {

using report::HAlign;

constexpr double kWidth = 190;   // A4 portrait inside 10 mm margins

// Positions and sizes are in millimetres, with x counted from the left, so in these right-to-left
// layouts a label has a larger x than the value it belongs to.
report::Item text(const QString &name, double x, double y, double w, double h, const QString &content, double size = 9,
                  bool bold = false, HAlign align = HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}

// The column lists and the sum expressions address fields by the Persian names here, so the
// spelling must match theirs letter for letter, including the Arabic forms of yeh and kaf. The
// same list goes to the template and to setDatasetRows, which keeps both sides in step. code and
// miladidate are offered to designs although the built-in layouts don't print them.
const QList<report::FieldAlias> &summaryAliases()
{
    static const QList<report::FieldAlias> a = {
        {QStringLiteral("code"), QStringLiteral("رديف")},          {QStringLiteral("date1"), QStringLiteral("تاريخ")},
        {QStringLiteral("sharh"), QStringLiteral("شرح")},          {QStringLiteral("bed"), QStringLiteral("بدهكار")},
        {QStringLiteral("bes"), QStringLiteral("بستانكار")},       {QStringLiteral("tashkhis"), QStringLiteral("وضعيت")},
        {QStringLiteral("mandeh"), QStringLiteral("باقيمانده")},   {QStringLiteral("miladidate"), QStringLiteral("تاريخ ميلادي")},
    };
    return a;
}

// Works as summaryAliases does, for the detailed rows. tol, arz, ghotr and miladidate have no
// column in detailTemplate; they are there for other designs to use.
const QList<report::FieldAlias> &detailAliases()
{
    static const QList<report::FieldAlias> a = {
        {QStringLiteral("radif"), QStringLiteral("رديف")},         {QStringLiteral("tarikh"), QStringLiteral("تاريخ")},
        {QStringLiteral("sharh"), QStringLiteral("شرح")},          {QStringLiteral("meghdar"), QStringLiteral("مقدار")},
        {QStringLiteral("vahed"), QStringLiteral("واحد")},         {QStringLiteral("gheymat"), QStringLiteral("قيمت")},
        {QStringLiteral("bed"), QStringLiteral("بدهكار")},         {QStringLiteral("bes"), QStringLiteral("بستانكار")},
        {QStringLiteral("tashkhis"), QStringLiteral("وضعيت")},     {QStringLiteral("mandeh"), QStringLiteral("باقيمانده")},
        {QStringLiteral("tol"), QStringLiteral("طول")},            {QStringLiteral("arz"), QStringLiteral("عرض")},
        {QStringLiteral("ghotr"), QStringLiteral("قطر")},          {QStringLiteral("miladidate"), QStringLiteral("تاريخ ميلادي")},
    };
    return a;
}

// The page header both statements share: company lines, title, account, date, time, print number.
report::Band pageHeader(const QString &title)
{
    // Items with empty content are placeholders that fillCommon fills by name, so renaming one
    // here leaves it blank in print. The lowest item ends at 36 mm, inside the band's height of
    // 37.
    QList<report::Item> items = {
        text(QStringLiteral("namecomp"), 45, 0, 100, 8, {}, 13, true, HAlign::Center),
        text(QStringLiteral("Title"), 45, 8, 100, 8, title, 12, true, HAlign::Center),
        text(QStringLiteral("DateLabel"), 22, 0, 20, 6, QStringLiteral("تاريخ :"), 8),
        text(QStringLiteral("tarikh"), 0, 0, 22, 6, {}, 8),
        text(QStringLiteral("TimeLabel"), 22, 6, 20, 6, QStringLiteral("ساعت :"), 8),
        text(QStringLiteral("time"), 0, 6, 22, 6, {}, 8),
        text(QStringLiteral("PageNumber"), 0, 12, 42, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false, HAlign::Left),
        text(QStringLiteral("numfactor1"), 170, 0, 20, 6, QStringLiteral("شماره چاپ :"), 8, true),
        text(QStringLiteral("numfactor"), 150, 0, 20, 6, {}, 8),
        text(QStringLiteral("AccountLabel"), 170, 17, 20, 7, QStringLiteral("نام حساب :"), 9, true),
        text(QStringLiteral("shakhs"), 0, 17, 170, 7, {}, 9, true),
        text(QStringLiteral("adresmoshtari"), 0, 24, kWidth, 6, {}, 8),
        text(QStringLiteral("tozihprint"), 0, 30, kWidth, 6, {}, 8),
    };
    return report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 37, items);
}

report::Band pageFooter()
{
    // The two labels have names of their own because fillCommon hides them together with their
    // values when the letterhead is off.
    return report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 12,
                          {text(QStringLiteral("TelLabel"), 170, 0, 20, 6, QStringLiteral("تلفن :"), 8, true),
                           text(QStringLiteral("tel"), 110, 0, 60, 6, {}, 8),
                           text(QStringLiteral("AddressLabel"), 170, 6, 20, 6, QStringLiteral("آدرس :"), 8, true),
                           text(QStringLiteral("addres"), 0, 6, 170, 6, {}, 8)});
}

// Sums under the debit and credit columns, the closing nature and balance, the amount in words.
report::Band summaryBand(const QString &dataset, double debitX, double creditX, double columnWidth, bool detail)
{
    // The total is an expression that the report evaluates over the rows of MasterData1, so it
    // follows the rows given to the dataset. debitX, creditX and columnWidth must repeat the place
    // of the amount columns above, or the sums stand under the wrong column.
    report::Item debit = report::boxedItem(text(QStringLiteral("SumBed"), debitX, 0, columnWidth, 7,
                                                QStringLiteral("[sum(%1.\"بدهكار\", MasterData1)]").arg(dataset), 8, true, HAlign::Left));
    debit.format = QStringLiteral("#,##0");
    report::Item credit = report::boxedItem(text(QStringLiteral("SumBes"), creditX, 0, columnWidth, 7,
                                                 QStringLiteral("[sum(%1.\"بستانكار\", MasterData1)]").arg(dataset), 8, true, HAlign::Left));
    credit.format = QStringLiteral("#,##0");
    // The label's box fills what is left to the right of the debit sum: with debitX 67 and
    // columnWidth 25 it starts at 92 and is 98 wide, ending at 190.
    QList<report::Item> items = {
        report::boxedItem(text(QStringLiteral("SumLabel"), debitX + columnWidth, 0, kWidth - debitX - columnWidth, 7,
                               QStringLiteral("جمع مقادير"), 9, true)),
        debit,
        credit,
        text(QStringLiteral("BalanceLabel"), 160, 9, 30, 7, QStringLiteral("مانده حساب :"), 9, true),
        text(QStringLiteral("man"), 110, 9, 50, 7, {}, 9, true),
        text(QStringLiteral("vaz"), 80, 9, 30, 7, {}, 9, true),
        text(QStringLiteral("WordsLabel"), 160, 16, 30, 7, QStringLiteral("به حروف :"), 9, true),
        text(QStringLiteral("gamhoroof"), 0, 16, 160, 7, {}, 9),
        text(QStringLiteral("memo22"), 0, 24, kWidth, 7, {}, 8),
    };
    // Flags the stored designs read: a debit or credit filter is on.
    report::Item memo240 = text(QStringLiteral("memo240"), 0, 0, 5, 5, {}, 6);
    report::Item memo12 = text(QStringLiteral("memo12"), 0, 0, 5, 5, {}, 6);
    // Hidden because their text is a signal and not something to print; fillSummaryMemos sets it,
    // while fillDetailMemos leaves it empty.
    memo240.visible = memo12.visible = false;
    items << memo240 << memo12;
    // The detailed statement has one more line, at 31 mm, for the texts that fillDetailMemos sets.
    if (detail) {
        items << text(QStringLiteral("Mande"), 110, 31, 50, 7, {}, 9, true) << text(QStringLiteral("Mah"), 80, 31, 30, 7, {}, 9, true)
              << text(QStringLiteral("Mande_FA"), 0, 31, 80, 7, {}, 8);
    }
    // The height follows the last line: 24 + 7 = 31 without the extra line, 31 + 7 = 38 with it.
    // The band may still grow, since the amount in words and the footnote vary in length.
    report::Band b = report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), detail ? 38 : 31, items);
    b.canGrow = true;
    return b;
}

// Sets the name alone and leaves the page settings at the Template's defaults, which have to agree
// with kWidth; receiptTemplate replaces them with its own.
report::Template page(const QString &name)
{
    report::Template t;
    t.name = name;
    return t;
}

QVariant amountValue(Money m) { return SqlValues::bind(m); }

}

using namespace kolprint_detail;

// Looks the type up in a fixed table. The table is static, so the returned reference stays valid
// after the call.
const Design &design(int type)
{
    static const Design designs[] = {
        {kSummaryType, QStringLiteral("Kholase"), QStringLiteral("خلاصه گردش حسابها"), QStringLiteral("Tkol.GardeshHeab_FRX")},
        {kDetailType, QStringLiteral("Tafzili"), QStringLiteral(" تفصيلي گردش حسابها"), QStringLiteral("Tkol.GardeshHesab2_FRX")},
        {kSelectedSummaryType, QStringLiteral("Kholase Entekhbi"), QStringLiteral("خلاصه انتخابي گردش حسابها"),
         QStringLiteral("Tkol.GardeshHeab_WhatsApp_FRX")},
        {kSelectedDetailType, QStringLiteral("Tafzili Entekhbi"), QStringLiteral("تفصيلي انتخابي گردش  حسابها"),
         QStringLiteral("Tkol.TafsiliHeab_WhatsApp_FRX")},
    };
    for (const Design &d : designs)
        if (d.type == type)
            return d;
    // An unknown type gets the summary design, so a caller can't tell from the result that its
    // type was not found; it would have to compare the type field.
    return designs[0];
}

// The order of the bands added here is page header, column bands, summary, page footer. The
// dataset name has to be the one setSummaryRows fills.
report::Template summaryTemplate(const QString &name)
{
    report::Template t = page(name);
    t.datasets = {{kSummaryRows, summaryAliases()}};
    t.bands << pageHeader(QStringLiteral("صورت حساب"));
    // The columns run from right to left. Those with a width take 10 + 20 + 25 + 25 + 17 + 25 =
    // 122 of the 190 mm, which leaves 68 for the description, given as 0. The row-number column
    // names no field, so this layout doesn't read code.
    report::addColumnBands(t, kSummaryRows,
               {{QStringLiteral("رديف"), QString(), 10, HAlign::Center, false},
                {QStringLiteral("تاريخ"), QStringLiteral("تاريخ"), 20, HAlign::Center, false},
                {QStringLiteral("شرح"), QStringLiteral("شرح"), 0, HAlign::Right, false},
                {QStringLiteral("بدهكار"), QStringLiteral("بدهكار"), 25, HAlign::Left, true},
                {QStringLiteral("بستانكار"), QStringLiteral("بستانكار"), 25, HAlign::Left, true},
                {QStringLiteral("وضعيت"), QStringLiteral("وضعيت"), 17, HAlign::Center, false},
                {QStringLiteral("باقيمانده"), QStringLiteral("باقيمانده"), 25, HAlign::Left, true}},
               kWidth);
    // Debit from 67 to 92 and credit from 42 to 67 (the columns' places from the right).
    t.bands << summaryBand(kSummaryRows, 67, 42, 25, false) << pageFooter();
    return t;
}

// The same build as summaryTemplate with quantity, unit and price columns added, reading the
// dataset that setDetailRows fills.
report::Template detailTemplate(const QString &name)
{
    report::Template t = page(name);
    t.datasets = {{kDetailRows, detailAliases()}};
    t.bands << pageHeader(QStringLiteral("صورت حساب تفصيلي"));
    // The given widths add up to 153, leaving 37 mm for the description. Widening another column
    // takes that space from it.
    report::addColumnBands(t, kDetailRows,
               {{QStringLiteral("رديف"), QString(), 9, HAlign::Center, false},
                {QStringLiteral("تاريخ"), QStringLiteral("تاريخ"), 18, HAlign::Center, false},
                {QStringLiteral("شرح"), QStringLiteral("شرح"), 0, HAlign::Right, false},
                {QStringLiteral("مقدار"), QStringLiteral("مقدار"), 13, HAlign::Center, false},
                {QStringLiteral("واحد"), QStringLiteral("واحد"), 12, HAlign::Center, false},
                {QStringLiteral("قيمت"), QStringLiteral("قيمت"), 20, HAlign::Left, true},
                {QStringLiteral("بدهكار"), QStringLiteral("بدهكار"), 22, HAlign::Left, true},
                {QStringLiteral("بستانكار"), QStringLiteral("بستانكار"), 22, HAlign::Left, true},
                {QStringLiteral("وضعيت"), QStringLiteral("وضعيت"), 15, HAlign::Center, false},
                {QStringLiteral("باقيمانده"), QStringLiteral("باقيمانده"), 22, HAlign::Left, true}},
               kWidth);
    // The places follow from the columns to the left: the balance (22) and the nature (15) put
    // credit at 37, and credit's own 22 puts debit at 59. Changing one of these widths means
    // changing these numbers too.
    t.bands << summaryBand(kDetailRows, 59, 37, 22, true) << pageFooter();
    return t;
}

// Reads the same dataset as the summary statement, so setSummaryRows feeds it as well. Its item
// names differ from those of the statements, which is why it has fillReceiptMemos and not
// fillCommon.
report::Template receiptTemplate()
{
    constexpr double w = 72;   // an 80 mm roll inside 4 mm margins
    report::Template t = page(QStringLiteral("print8cm"));
    t.page.width = 80;
    t.page.height = 200;
    t.page.roll = true;
    t.page.margins = {4, 4, 4, 4};
    t.datasets = {{kSummaryRows, summaryAliases()}};
    // Date and time are report expressions here, evaluated when the report runs, whereas the
    // statements print the texts passed in Memos.
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 20,
                              {text(QStringLiteral("arm"), 0, 0, w, 7, {}, 11, true, HAlign::Center),
                               text(QStringLiteral("name_hesab"), 0, 8, w, 6, {}, 9, true, HAlign::Center),
                               text(QStringLiteral("DateCaption"), 0, 14, w, 5, QStringLiteral("[DATE]  [TIME]"), 7, false, HAlign::Center)});
    // 15 + 14 + 14 = 43 of the 72 mm are given, leaving 29 for the description. There is no
    // balance column; the closing balance appears once, in the summary band.
    report::addColumnBands(t, kSummaryRows,
               {{QStringLiteral("تاريخ"), QStringLiteral("تاريخ"), 15, HAlign::Center, false},
                {QStringLiteral("شرح"), QStringLiteral("شرح"), 0, HAlign::Right, false},
                {QStringLiteral("بدهكار"), QStringLiteral("بدهكار"), 14, HAlign::Left, true},
                {QStringLiteral("بستانكار"), QStringLiteral("بستانكار"), 14, HAlign::Left, true}},
               w);
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 8,
                              {text(QStringLiteral("BalanceCaption"), 52, 1, 20, 6, QStringLiteral("مانده :"), 8, true),
                               text(QStringLiteral("mandeh_hesab"), 20, 1, 32, 6, {}, 8, true, HAlign::Center),
                               text(QStringLiteral("mah"), 0, 1, 20, 6, {}, 8, true)});
    return t;
}

// which holds indexes into rows, and its order is the printed order; an index given twice prints
// its row twice. The indexes are used unchecked, so they must lie within rows. An empty which
// gives a dataset without rows.
void setSummaryRows(report::Report &r, const QList<statement::SummaryRow> &rows, const QList<int> &which)
{
    const QStringList columns{"code", "date1", "sharh", "bed", "bes", "tashkhis", "mandeh", "miladidate"};
    QVector<QVector<QVariant>> data;
    for (int i : which) {
        const statement::SummaryRow &s = rows[i];
        // Values are matched to columns by position, so the two lists must keep the same order and
        // length. A row without a date gets an empty Gregorian date and is not passed to the
        // converter.
        data << QVector<QVariant>{s.code, s.date1, s.sharh, amountValue(s.bed), amountValue(s.bes), s.tashkhis, amountValue(s.mandeh),
                                  s.date1.isEmpty() ? QString() : TDates::ShamsiToMiladi(s.date1)};
    }
    r.setDatasetRows(kSummaryRows, columns, data, summaryAliases());
}

// Takes which by the same rules as setSummaryRows.
void setDetailRows(report::Report &r, const QList<statement::DetailRow> &rows, const QList<int> &which)
{
    const QStringList columns{"radif", "tarikh", "sharh", "meghdar", "vahed", "gheymat", "bed", "bes", "tashkhis", "mandeh",
                              "tol", "arz", "ghotr", "miladidate"};
    QVector<QVector<QVariant>> data;
    for (int i : which) {
        const statement::DetailRow &d = rows[i];
        // Quantity and price are optional: a row that has none passes an empty QVariant, which
        // keeps "no value" apart from a real zero. The 14 values follow the order of columns.
        data << QVector<QVariant>{d.radif,
                                  d.tarikh,
                                  d.sharh,
                                  d.meghdar ? QVariant(*d.meghdar) : QVariant(),
                                  d.vahed,
                                  d.gheymat ? amountValue(*d.gheymat) : QVariant(),
                                  amountValue(d.bed),
                                  amountValue(d.bes),
                                  d.tashkhis,
                                  amountValue(d.mandeh),
                                  d.tol,
                                  d.arz,
                                  d.ghotr,
                                  d.tarikh.isEmpty() ? QString() : TDates::ShamsiToMiladi(d.tarikh)};
    }
    r.setDatasetRows(kDetailRows, columns, data, detailAliases());
}

namespace {

// Fills the items that the summary and the detailed statement share. Some names, such as memo1,
// are absent from the built-in layouts, so this depends on Report accepting a name that the design
// lacks.
void fillCommon(report::Report &r, const Memos &m)
{
    r.setText(QStringLiteral("tarikh"), m.today);
    r.setText(QStringLiteral("time"), m.time);
    // Switching the letterhead off hides these items; their texts are still set below.
    for (const char *name : {"namecomp", "tel", "addres", "TelLabel", "AddressLabel"})
        r.setVisible(QString::fromLatin1(name), m.letterhead);
    r.setText(QStringLiteral("namecomp"), m.company);
    r.setText(QStringLiteral("tel"), m.phone);
    r.setText(QStringLiteral("addres"), m.address);
    r.setText(QStringLiteral("shakhs"), m.account);
    r.setText(QStringLiteral("vaz"), m.nature);
    r.setText(QStringLiteral("man"), m.balance);
    r.setVisible(QStringLiteral("adresmoshtari"), m.showAddress);
    // The line is put together even when it is hidden, so its visibility depends on showAddress
    // and not on whether there is an address.
    r.setText(QStringLiteral("adresmoshtari"), QStringLiteral("آدرس :") + m.address2 + QStringLiteral("     تلفن :") + m.phones);
    r.setText(QStringLiteral("gamhoroof"), m.words);
    r.setVisible(QStringLiteral("memo22"), !m.footnote.isEmpty());
    r.setText(QStringLiteral("memo22"), m.footnote);
    for (const char *name : {"numfactor", "numfactor1", "memo1"})
        r.setVisible(QString::fromLatin1(name), m.printNumberShown);
    r.setText(QStringLiteral("numfactor"), m.printNumber);
    r.setText(QStringLiteral("tozihprint"), m.description);
}

}

void fillSummaryMemos(report::Report &r, const Memos &m)
{
    fillCommon(r, m);
    // The two flags are not simple opposites: with a filter on, memo240 is "1" and memo12 is
    // empty; with none, memo240 is "0" and memo12 is "1".
    r.setText(QStringLiteral("memo240"), m.debitOrCredit ? QStringLiteral("1") : QStringLiteral("0"));
    r.setText(QStringLiteral("memo12"), m.debitOrCredit ? QString() : QStringLiteral("1"));
    // These belong to the detailed statement. The built-in summary has no such items, but another
    // design used for a summary may, and they would then show text that nothing here fills.
    for (const char *name : {"Mande", "Mah", "Mande_FA"})
        r.setVisible(QString::fromLatin1(name), false);
}

// Adds the three texts of the detailed statement's extra line and leaves the filter flags as the
// design has them.
void fillDetailMemos(report::Report &r, const Memos &m)
{
    fillCommon(r, m);
    r.setText(QStringLiteral("Mande"), m.mande);
    r.setText(QStringLiteral("Mah"), m.mah);
    r.setText(QStringLiteral("Mande_FA"), m.mandeWords);
}

void fillReceiptMemos(report::Report &r, const ReceiptMemos &m)
{
    r.setText(QStringLiteral("arm"), m.company);
    r.setText(QStringLiteral("name_hesab"), m.account);
    r.setText(QStringLiteral("mandeh_hesab"), m.balance);
    r.setText(QStringLiteral("mah"), m.nature);
}

// Types 101 and 102 get a catalogue entry and a built-in layout; for 43 and 44 only the layout is
// registered here.
void registerDesigns()
{
    for (int type : {kSelectedSummaryType, kSelectedDetailType}) {
        const Design &d = design(type);
        report::catalogue::addDesign(type, {d.name, d.title, d.source});
    }
    // One layout serves both types, and only the template name differs. The name is copied into
    // the lambda, so a template can be built long after this loop has ended.
    for (int type : {kSummaryType, kSelectedSummaryType}) {
        const Design &d = design(type);
        report::catalogue::registerBuiltInDesign(d.source, [name = d.name] { return summaryTemplate(name); });
    }
    for (int type : {kDetailType, kSelectedDetailType}) {
        const Design &d = design(type);
        report::catalogue::registerBuiltInDesign(d.source, [name = d.name] { return detailTemplate(name); });
    }
    // The receipt has no entry in the design table, so it is registered by its source alone and
    // names its template itself.
    report::catalogue::registerBuiltInDesign(kReceiptSource, [] { return receiptTemplate(); });
}

}
