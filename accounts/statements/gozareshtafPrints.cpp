// The account statement's prints: the statement of the voucher lines (type 128) or of another line
// source (321), and the two split ledgers (254 by subsidiary account, 263 of a second-level
// account), each through the print choice, with the dates and the company filled before layout.
#include "accounts/statements/gozareshtaf.h"
#include "accounts/financial/ChoicePrint.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "reports/DefaultCatalogue.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"

#include <QLocale>
#include <QSqlRecord>
#include <QTime>

namespace {

using report::HAlign;

const QString kFolder = QStringLiteral("(54)gozareshGardeshHesab");
// These dataset names are also written out inside the expression texts of the designs, as in
// [sum(kol_db.bed, MasterData1)] or [frx_moein_tafkik_taf.code_kol]. Renaming one here without
// changing those texts would leave the expressions pointing at a dataset that the template does
// not declare.
const QString kListDataset = QStringLiteral("kol_db");
const QString kTotals = QStringLiteral("frx_total_tafkik_taf");
const QString kMoein = QStringLiteral("frx_moein_tafkik_taf");
const QString kDetails = QStringLiteral("frx_details_tafkik_taf");
const QString kTaf = QStringLiteral("frx_taf_tafkik_taf2");
const QString kDetails2 = QStringLiteral("frx_details_tafkik_taf2");

report::Item text(const QString &name, double x, double y, double w, double h, const QString &content, double size = 9, bool bold = false,
                  HAlign align = HAlign::Right)
{
    return report::textItem(name, x, y, w, h, content, size, bold, align);
}

// Gives each column an alias equal to its own name, so the expressions in a design use the names
// under which the rows are supplied.
QList<report::FieldAlias> same(const QStringList &columns)
{
    QList<report::FieldAlias> out;
    for (const QString &c : columns)
        out.append({c, c});
    return out;
}

// One column of a split ledger, used for both the caption and the data cell. A width of 0 stands
// for whatever the other columns leave free, and amount adds the thousands format to data cells
// but not to captions.
struct Cell {
    QString caption, expression;
    double width;
    HAlign align;
    bool amount;
};

// Framed cells of a band laid from the right edge, and their captions as a band of their own.
void addCells(report::Band &band, const QList<Cell> &cells, double width, const QString &prefix, bool captions)
{
    // Adds up the given widths; a cell of width 0 adds nothing here and later takes the rest. Just
    // one such cell fits in a list, since two would each take the whole remainder and run past the
    // left edge.
    double fixed = 0;
    for (const Cell &c : cells)
        fixed += c.width;
    // Cells are placed from the right edge leftwards, so the first cell in the list is the
    // rightmost one. With the split ledger's widths the given ones add up to 152, which leaves 38
    // for the description: the left edges come out at 176, 156, 120, 82, 60, 38, 16 and 0.
    double right = width;
    int n = 0;
    for (const Cell &c : cells) {
        const double w = c.width > 0 ? c.width : width - fixed;
        right -= w;
        ++n;
        // Items are numbered from 1 behind the prefix, so two bands filled from the same list need
        // different prefixes to keep their item names apart.
        report::Item item = report::boxedItem(text(prefix + QString::number(n), right, 0, w, band.height,
                                                   captions ? c.caption : c.expression, 8, captions, captions ? HAlign::Center : c.align));
        if (captions)
            item.fill = QColor(0xE8, 0xE8, 0xE8);
        else if (c.amount)
            item.format = QStringLiteral("#,##0");
        band.items << item;
    }
}

// Both statement prints share one layout and differ just in the template name and in the names of
// the four date items. Those names have to agree with the ones printReport hands to fillDates,
// including the spellings tatarik_lbl and taztarik_date.
report::Template statementDesign(const QString &name, bool tree)
{
    constexpr double width = 190;
    report::Template t;
    t.name = name;
    t.datasets = {{kListDataset, same({"calcradif", "num", "date1", "sharh", "bed", "bes", "calcmah", "calcbag", "code"})}};
    const QString fromLabel = tree ? QStringLiteral("aztarik_lbl") : QStringLiteral("memo7");
    const QString fromValue = tree ? QStringLiteral("aztarik_date") : QStringLiteral("memo12");
    const QString toLabel = tree ? QStringLiteral("tatarik_lbl") : QStringLiteral("memo9");
    const QString toValue = tree ? QStringLiteral("taztarik_date") : QStringLiteral("memo16");
    // The items with empty content are placeholders. The beforePage callback set in printReport
    // finds them by name and puts in the company, dates, year, user, time and heading, so a
    // renamed item would stay blank.
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 34,
                              {text(QStringLiteral("namecomp"), 45, 0, 100, 7, {}, 12, true, HAlign::Center),
                               text(QStringLiteral("Title"), 45, 7, 100, 7, QStringLiteral("گـــــــردش حســـــــاب"), 12, true, HAlign::Center),
                               text(QStringLiteral("memo80"), 20, 14, 150, 6, {}, 10, true, HAlign::Center),
                               text(fromLabel, 170, 21, 20, 6, QStringLiteral("از تاريخ :")), text(fromValue, 148, 21, 22, 6, {}),
                               text(toLabel, 128, 21, 20, 6, QStringLiteral("تا تاريخ :")), text(toValue, 106, 21, 22, 6, {}),
                               text(QStringLiteral("memo45Label"), 170, 27, 20, 6, QStringLiteral("سال مالي :")),
                               text(QStringLiteral("memo45"), 148, 27, 22, 6, {}),
                               text(QStringLiteral("tarikhLabel"), 22, 0, 20, 6, QStringLiteral("تاريخ چاپ :")),
                               text(QStringLiteral("tarikh"), 0, 0, 22, 6, {}),
                               text(QStringLiteral("Time"), 0, 6, 42, 6, {}, 8, false, HAlign::Left),
                               text(QStringLiteral("memo40"), 0, 12, 42, 6, {}, 8, false, HAlign::Left),
                               text(QStringLiteral("PageNumber"), 0, 21, 42, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false,
                                    HAlign::Left)});
    // The given widths add up to 134, so the description column, with width 0, has 56 of the 190
    // left.
    report::addColumnBands(t, kListDataset,
                           {{QStringLiteral("ردیف"), QStringLiteral("calcradif"), 12, HAlign::Center, false},
                            {QStringLiteral("ش سند"), QStringLiteral("num"), 14, HAlign::Center, false},
                            {QStringLiteral("تاریخ"), QStringLiteral("date1"), 20, HAlign::Center, false},
                            {QStringLiteral("شرح"), QStringLiteral("sharh"), 0, HAlign::Right, false},
                            {QStringLiteral("بدهکار"), QStringLiteral("bed"), 24, HAlign::Left, true},
                            {QStringLiteral("بستانکار"), QStringLiteral("bes"), 24, HAlign::Left, true},
                            {QStringLiteral("ماهيت"), QStringLiteral("calcmah"), 16, HAlign::Center, false},
                            {QStringLiteral("باقیمانده"), QStringLiteral("calcbag"), 24, HAlign::Left, true}},
                           width);
    // The sums sit under their columns: counted from the right edge, 190 - 12 - 14 - 20 - 56 - 24
    // = 64 is the left edge of the debit column, and 24 less, 40, that of the credit column. A
    // change to a column width above means moving these items too.
    report::Item sumBed = text(QStringLiteral("SumBed"), 64, 1, 24, 6, QStringLiteral("[sum(kol_db.bed, MasterData1)]"), 8, true, HAlign::Left);
    report::Item sumBes = text(QStringLiteral("SumBes"), 40, 1, 24, 6, QStringLiteral("[sum(kol_db.bes, MasterData1)]"), 8, true, HAlign::Left);
    sumBed.format = sumBes.format = QStringLiteral("#,##0");
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 8,
                              {text(QStringLiteral("SumLabel"), 88, 1, 60, 6, QStringLiteral("جــمـع مـقـاديــر"), 9, true, HAlign::Center), sumBed,
                               sumBes});
    // memo28 receives the company's address and memo29 its phone, both from the callback in
    // printReport.
    t.bands << report::bandOf(report::BandKind::PageFooter, QStringLiteral("PageFooter1"), 12,
                              {text(QStringLiteral("memo28"), 60, 0, 130, 6, {}), text(QStringLiteral("memo29"), 0, 0, 60, 6, {})});
    return t;
}

// A split ledger: a band per subsidiary account, its lines (under each detail account for the
// second level), the account's sums, and the grand total.
report::Template splitDesign(const QString &name, bool second)
{
    constexpr double width = 190;
    report::Template t;
    t.name = name;
    // Both ledgers declare the same line columns, the first-level and the second-level names
    // alike; which of them is printed is decided by the account column further down.
    const QStringList lineColumns{"num", "date1", "codm", "cod", "codm_cod", "sharh", "bed", "bes", "mande_abs", "maheyat",
                                  "name_taf2", "code_taf2", "name_taf", "code_taf"};
    // Totals, subsidiary accounts and lines are declared for both ledgers, and splitReport
    // supplies rows under these same names. The lines come from a different dataset for the second
    // level.
    t.datasets = {{kTotals, same({"sumbed", "sumbes", "mande", "maheyat"})},
                  {kMoein, same({"codm", "sumbed_moein", "sumbes_moein", "name_moein", "code_moein", "name_kol", "code_kol", "mande", "maheyat"})},
                  {second ? kDetails2 : kDetails, same(lineColumns)}};
    // The detail account dataset belongs to the second-level ledger alone; splitReport fills it
    // under the same condition.
    if (second)
        t.datasets.append({kTaf, same({"codm", "cod", "codm_cod", "bed", "bes", "name_taf", "code_taf", "mande", "maheyat"})});
    t.bands << report::bandOf(report::BandKind::PageHeader, QStringLiteral("PageHeader1"), 28,
                              {text(QStringLiteral("namecomp"), 45, 0, 100, 7, {}, 12, true, HAlign::Center),
                               text(QStringLiteral("Title"), 45, 7, 100, 7, QStringLiteral("گردش حساب"), 12, true, HAlign::Center),
                               text(QStringLiteral("Title2"), 45, 14, 100, 6, QStringLiteral("تفکیکی"), 10, true, HAlign::Center),
                               text(QStringLiteral("mem_from_date_lbl"), 170, 21, 20, 6, QStringLiteral("از تاريخ :")),
                               text(QStringLiteral("mem_from_date_txt"), 148, 21, 22, 6, {}),
                               text(QStringLiteral("mem_to_date_lbl"), 128, 21, 20, 6, QStringLiteral("تا تاريخ :")),
                               text(QStringLiteral("mem_to_date_txt"), 106, 21, 22, 6, {}),
                               text(QStringLiteral("tarikh"), 0, 0, 30, 6, {}),
                               text(QStringLiteral("PageNumber"), 0, 21, 42, 6, QStringLiteral("صفحه [Page#] از [TotalPages#]"), 8, false,
                                    HAlign::Left)});
    // The master band runs once for each row of the subsidiary accounts and prints the general and
    // subsidiary account as a heading. The bands below hang on it through codm.
    report::Band moein = report::bandOf(report::BandKind::MasterData, QStringLiteral("MasterData1"), 7,
                                        {text(QStringLiteral("MoeinHead"), 0, 0, width, 7,
                                              QStringLiteral("کل : [frx_moein_tafkik_taf.code_kol] - [frx_moein_tafkik_taf.name_kol]     "
                                                             "معین : [frx_moein_tafkik_taf.code_moein] - [frx_moein_tafkik_taf.name_moein]"),
                                              9, true)});
    moein.dataset = kMoein;
    moein.items.first().fill = QColor(0xD9, 0xE0, 0xFF);
    t.bands << moein;
    const QString lines = second ? kDetails2 : kDetails;
    const auto field = [](const QString &dataset, const char *column) { return QStringLiteral("[%1.%2]").arg(dataset, QString::fromLatin1(column)); };
    // The captions are a detail band over the same dataset as their master, joined on codm. As
    // long as codm is unique there, exactly one row matches, which repeats the column captions
    // once under each account heading. The sums band further down works the same way.
    report::Band captions = report::bandOf(report::BandKind::DetailData, QStringLiteral("Captions"), 6, {});
    captions.dataset = kMoein;
    captions.master = QStringLiteral("MasterData1");
    captions.masterKey = captions.detailKey = QStringLiteral("codm");
    // One list feeds both the captions and the data rows, so the columns cannot drift apart. The
    // account column shows the second-level code and name in the second ledger and the detail
    // account's code and name in the first.
    QList<Cell> cells{{QStringLiteral("ش سند"), field(lines, "num"), 14, HAlign::Center, false},
                      {QStringLiteral("تاریخ"), field(lines, "date1"), 20, HAlign::Center, false},
                      {second ? QStringLiteral("تفصیلی 2") : QStringLiteral("تفصیلی"),
                       second ? field(lines, "code_taf2") + QStringLiteral(" ") + field(lines, "name_taf2")
                              : field(lines, "code_taf") + QStringLiteral(" ") + field(lines, "name_taf"),
                       36, HAlign::Right, false},
                      {QStringLiteral("شرح"), field(lines, "sharh"), 0, HAlign::Right, false},
                      {QStringLiteral("بدهکار"), field(lines, "bed"), 22, HAlign::Left, true},
                      {QStringLiteral("بستانکار"), field(lines, "bes"), 22, HAlign::Left, true},
                      {QStringLiteral("مانده"), field(lines, "mande_abs"), 22, HAlign::Left, true},
                      {QStringLiteral("ماهيت"), field(lines, "maheyat"), 16, HAlign::Center, false}};
    addCells(captions, cells, width, QStringLiteral("Caption"), true);
    t.bands << captions;
    // The data rows are built here, but their master is chosen below, because it depends on the
    // ledger. canGrow lets a row become taller than 6 when a text such as the description needs
    // more room.
    report::Band detailRows = report::bandOf(report::BandKind::DetailData, QStringLiteral("DetailData1"), 6, {});
    detailRows.dataset = lines;
    detailRows.canGrow = true;
    addCells(detailRows, cells, width, QStringLiteral("Cell"), false);
    if (second) {
        // Each detail account of the subsidiary, its second-level lines under it.
        report::Band taf = report::bandOf(report::BandKind::DetailData, QStringLiteral("TafData"), 6,
                                          {text(QStringLiteral("TafHead"), 0, 0, width, 6,
                                                QStringLiteral("تفصیلی : [frx_taf_tafkik_taf2.code_taf] - [frx_taf_tafkik_taf2.name_taf]"), 9, true)});
        taf.dataset = kTaf;
        taf.master = QStringLiteral("MasterData1");
        taf.masterKey = taf.detailKey = QStringLiteral("codm");
        t.bands << taf;
        // In the second ledger the lines hang on the detail account through codm_cod. Joining them
        // on codm alone would repeat all lines of the subsidiary account under each of its detail
        // accounts.
        detailRows.master = QStringLiteral("TafData");
        detailRows.masterKey = detailRows.detailKey = QStringLiteral("codm_cod");
    } else {
        // Without a detail account band the lines hang directly on the subsidiary account, so codm
        // is enough.
        detailRows.master = QStringLiteral("MasterData1");
        detailRows.masterKey = detailRows.detailKey = QStringLiteral("codm");
    }
    t.bands << detailRows;
    // The subsidiary account's sums under its lines.
    report::Band moeinSums = report::bandOf(report::BandKind::DetailData, QStringLiteral("MoeinSums"), 7, {});
    // The account's sums are read ready-made from the subsidiary dataset and not added up from the
    // printed lines, so they are as right as the query that filled that dataset.
    moeinSums.dataset = kMoein;
    moeinSums.master = QStringLiteral("MasterData1");
    moeinSums.masterKey = moeinSums.detailKey = QStringLiteral("codm");
    // The left edges 60, 38, 16 and 0 repeat the places addCells works out for debit, credit,
    // balance and nature. They are written by hand and have to follow any change to the cell
    // widths.
    report::Item bed = text(QStringLiteral("MoeinBed"), 60, 0, 22, 7, QStringLiteral("[frx_moein_tafkik_taf.sumbed_moein]"), 8, true, HAlign::Left);
    report::Item bes = text(QStringLiteral("MoeinBes"), 38, 0, 22, 7, QStringLiteral("[frx_moein_tafkik_taf.sumbes_moein]"), 8, true, HAlign::Left);
    report::Item mande = text(QStringLiteral("MoeinMande"), 16, 0, 22, 7, QStringLiteral("[frx_moein_tafkik_taf.mande]"), 8, true, HAlign::Left);
    bed.format = bes.format = mande.format = QStringLiteral("#,##0");
    moeinSums.items << text(QStringLiteral("MoeinSumLabel"), 82, 0, 60, 7, QStringLiteral("جمع"), 9, true, HAlign::Center) << bed << bes << mande
                    << text(QStringLiteral("MoeinNature"), 0, 0, 16, 7, QStringLiteral("[frx_moein_tafkik_taf.maheyat]"), 8, true, HAlign::Center);
    t.bands << moeinSums;
    // The grand total also comes from its own dataset, with the same left edges as the account
    // sums so that the figures stand in one line.
    report::Item totalBed = text(QStringLiteral("TotalBed"), 60, 1, 22, 7, QStringLiteral("[frx_total_tafkik_taf.sumbed]"), 9, true, HAlign::Left);
    report::Item totalBes = text(QStringLiteral("TotalBes"), 38, 1, 22, 7, QStringLiteral("[frx_total_tafkik_taf.sumbes]"), 9, true, HAlign::Left);
    report::Item totalMande = text(QStringLiteral("TotalMande"), 16, 1, 22, 7, QStringLiteral("[frx_total_tafkik_taf.mande]"), 9, true, HAlign::Left);
    totalBed.format = totalBes.format = totalMande.format = QStringLiteral("#,##0");
    t.bands << report::bandOf(report::BandKind::Summary, QStringLiteral("ReportSummary1"), 9,
                              {text(QStringLiteral("TotalLabel"), 82, 1, 60, 7, QStringLiteral("جمــــــــــع کــــــــــل"), 10, true, HAlign::Center),
                               totalBed, totalBes, totalMande,
                               text(QStringLiteral("TotalNature"), 0, 1, 16, 7, QStringLiteral("[frx_total_tafkik_taf.maheyat]"), 9, true,
                                    HAlign::Center)});
    return t;
}

// Ties a print's type number to its name, title and template name. The title holds Persian text
// and is read with fromUtf8, while the name and design are plain ASCII and go through fromLatin1.
// registerDesigns compares the addresses of these constants, so they must stay single objects.
struct PrintKind {
    int type;
    const char *name, *title, *design;
};
const PrintKind kStatement{128, "NamayeshGardeshHesab", "گردش حساب", "kol_frx"};
const PrintKind kTreeStatement{321, "NamayeshGardeshHesab_derakhtai", "گردش حساب از درختی", "kol_frx_2"};
const PrintKind kSplit{254, "GozareshDaftarTafzili", "گزارش دفاتر تفصیلی", "frx_tafkik_taf"};
const PrintKind kSplit2{263, "GozareshDaftarTafzili2", "گزارش دفاتر تفصیلی 2", "frx_tafkik_taf2"};

// Reads the year from the row marked active in the hesab1 schema, named outright so that the
// search path plays no part. LIMIT 1 takes a single row even if several are marked.
QString activeYear()
{
    QSqlDatabase db = mainConnection();
    return SqlRun::scalar(db, QStringLiteral("SELECT sal FROM hesab1.fo WHERE act = '1' LIMIT 1")).toString().trimmed();
}

}

// Chooses the statement by its line source: "mo" in any letter case and with blanks around it,
// such as " MO ", gives 128, and any other text, the empty one included, gives 321. The design and
// the print name both follow from this result.
int Tgozareshtaf::printType() const
{
    return BaseTable.simplified().compare(QLatin1String("mo"), Qt::CaseInsensitive) == 0 ? kStatement.type : kTreeStatement.type;
}

int Tgozareshtaf::splitType() const { return splitSecond ? kSplit2.type : kSplit.type; }

// Sets the date line for either form of statement. With a date range both pairs of items are
// shown; without one, the first pair is reworded to mean "up to" with today's date and the second
// pair is hidden. Visibility is set in both cases, so nothing remains from an earlier print of the
// same report object.
void Tgozareshtaf::fillDates(report::Report &r, const QString &fromLabel, const QString &fromValue, const QString &toLabel,
                             const QString &toValue) const
{
    r.setVisible(fromLabel, true);
    r.setVisible(fromValue, true);
    r.setVisible(toLabel, tarikh_ch);
    r.setVisible(toValue, tarikh_ch);
    if (tarikh_ch) {
        r.setText(fromLabel, QStringLiteral("از تاريخ :"));
        r.setText(fromValue, edit_date1);
        r.setText(toValue, edit_date2);
    } else {
        r.setText(fromLabel, QStringLiteral("منتهي به "));
        r.setText(fromValue, TDates::datetoshams(false, Clock::today()));
    }
}

// Prepares the statement for print and preview alike. The report object is made once and kept by
// the form, while its template, rows and callback are replaced at each call, so the returned
// reference shows the state of the latest call.
report::Report &Tgozareshtaf::printReport()
{
    if (!kol_frx)
        kol_frx = std::make_unique<report::Report>();
    const bool tree = printType() == kTreeStatement.type;
    kol_frx->setTemplate(statementDesign(QString::fromLatin1(tree ? kTreeStatement.design : kStatement.design), tree));
    // The rows as the grid shows them: its order and its selection filter.
    QStringList columns{"calcradif", "num", "date1", "sharh", "bed", "bes", "calcmah", "calcbag", "code"};
    // The column names must match those declared in statementDesign, since the expressions there
    // look them up by name.
    QVector<QVector<QVariant>> rows;
    for (int r = 0; r < rowCount(); ++r) {
        QVector<QVariant> cells;
        for (const QString &c : columns)
            cells << value(r, c);
        rows << cells;
    }
    kol_frx->setDatasetRows(kListDataset, columns, rows);
    // These values are read once and copied into the callback, which runs later, after this method
    // has returned. All pages of one print therefore carry the same time, user and year, and the
    // database is not asked again for each page.
    const report::CompanyLines company = report::companyLines();
    const QString heading = pnlnamehesab, user = CurrentUserName, year = activeYear();
    const QString time = QLocale().toString(Clock::time(), QLocale::ShortFormat);
    kol_frx->beforePage = [this, tree, company, heading, user, year, time](report::Report &r, int) {
        if (tree)
            fillDates(r, QStringLiteral("aztarik_lbl"), QStringLiteral("aztarik_date"), QStringLiteral("tatarik_lbl"), QStringLiteral("taztarik_date"));
        else
            fillDates(r, QStringLiteral("memo7"), QStringLiteral("memo12"), QStringLiteral("memo9"), QStringLiteral("memo16"));
        r.setText(QStringLiteral("namecomp"), company.name);
        r.setText(QStringLiteral("memo28"), company.address);
        r.setText(QStringLiteral("memo29"), company.phone);
        r.setText(QStringLiteral("Time"), time);
        r.setText(QStringLiteral("memo40"), user);
        r.setText(QStringLiteral("memo45"), year);
        r.setText(QStringLiteral("tarikh"), TDates::datetoshams(false, Clock::today()));
        r.setText(QStringLiteral("memo80"), heading);
    };
    return *kol_frx;
}

// Builds the split ledger from query models that must already be open; splitPrint and splitPreview
// check splitOpen before they call it.
report::Report &Tgozareshtaf::splitReport()
{
    if (!split_frx)
        split_frx = std::make_unique<report::Report>();
    split_frx->setTemplate(splitDesign(QString::fromLatin1(splitSecond ? kSplit2.design : kSplit.design), splitSecond));
    // The split sets as they were opened.
    const auto rowsOf = [this](const QString &name, const QSqlQueryModel &m) {
        // Copies a model row by row into the report. The column names come from the query itself,
        // so a renamed field in the SQL would no longer meet the columns declared in splitDesign.
        QStringList columns;
        const QSqlRecord shape = m.record();
        for (int c = 0; c < shape.count(); ++c)
            columns << shape.fieldName(c);
        QVector<QVector<QVariant>> rows;
        for (int r = 0; r < m.rowCount(); ++r) {
            const QSqlRecord rec = m.record(r);
            QVector<QVariant> cells;
            for (int c = 0; c < rec.count(); ++c)
                cells << rec.value(c);
            rows << cells;
        }
        split_frx->setDatasetRows(name, columns, rows);
    };
    rowsOf(kTotals, ado_total_tafkik_taf);
    rowsOf(kMoein, ado_moein_tafkik_taf);
    // The same flag picks the dataset name and the model, and it also chose the template above;
    // all three have to agree or the line band stays without rows.
    rowsOf(splitSecond ? kDetails2 : kDetails, splitSecond ? ADO_details_tafkik_taf2 : ado_details_tafkik_taf);
    if (splitSecond)
        rowsOf(kTaf, ado_taf_tafkik_taf2);
    const QString company = report::companyLines().name;
    split_frx->beforePage = [this, company](report::Report &r, int) {
        r.setText(QStringLiteral("namecomp"), company);
        r.setText(QStringLiteral("tarikh"), TDates::datetoshams(false, Clock::today()));
        // The date items are filled if the template has the first of them, which stands for all
        // four.
        if (r.hasObject(QStringLiteral("mem_from_date_lbl")))
            fillDates(r, QStringLiteral("mem_from_date_lbl"), QStringLiteral("mem_from_date_txt"), QStringLiteral("mem_to_date_lbl"),
                      QStringLiteral("mem_to_date_txt"));
    };
    return *split_frx;
}

// Hands the finished report to the print choice and returns true in any case: the result says that
// there was something to print, not that the user went through with it.
bool Tgozareshtaf::printed(report::Report &report, bool printing, int type, const QString &name, const QString &title)
{
    financial::printThroughChoice(report, printing, name, type, kFolder, title);
    return true;
}

// Returns false for an empty grid without building a report. selectionPrint also comes through
// here after it has narrowed the rows.
bool Tgozareshtaf::print()
{
    if (rowCount() == 0)
        return false;
    const PrintKind &k = printType() == kStatement.type ? kStatement : kTreeStatement;
    return printed(printReport(), true, k.type, QString::fromLatin1(k.name), QString::fromUtf8(k.title));
}

// Takes the same path as print, with the printing flag off.
bool Tgozareshtaf::preview()
{
    if (rowCount() == 0)
        return false;
    const PrintKind &k = printType() == kStatement.type ? kStatement : kTreeStatement;
    return printed(printReport(), false, k.type, QString::fromLatin1(k.name), QString::fromUtf8(k.title));
}

// Prints the marked rows by narrowing the grid for a moment: printReport reads whatever rows are
// visible, so no separate report is needed.
bool Tgozareshtaf::selectionPrint()
{
    // The codes are collected before the filter is set, because selectedRows holds positions in
    // the present view and these shift once rows drop out.
    QList<QVariant> codes;
    for (const int r : selectedRows)
        codes << value(r, QStringLiteral("code"));
    // An empty list must not reach keep, where it lifts the filter, as the call after the print
    // shows; the whole statement would be printed.
    if (codes.isEmpty())
        return false;
    sorted.keep(QStringLiteral("code"), codes);
    const bool done = print();
    // The filter is lifted whatever print returned, and the view is refreshed so that the grid
    // shows all rows again.
    sorted.keep(QStringLiteral("code"), {});
    if (refreshView)
        refreshView();
    return done;
}

// Needs both an opened split and a statement with rows; the row count tested here is that of the
// statement grid, not of the split models.
bool Tgozareshtaf::splitPrint()
{
    if (!splitOpen || rowCount() == 0)
        return false;
    const PrintKind &k = splitSecond ? kSplit2 : kSplit;
    return printed(splitReport(), true, k.type, QString::fromLatin1(k.name), QString::fromUtf8(k.title));
}

bool Tgozareshtaf::splitPreview()
{
    if (!splitOpen || rowCount() == 0)
        return false;
    const PrintKind &k = splitSecond ? kSplit2 : kSplit;
    return printed(splitReport(), false, k.type, QString::fromLatin1(k.name), QString::fromUtf8(k.title));
}

// Registers a builder for each of the four designs under a key such as Tgozareshtaf.kol_frx. The
// lambdas keep a pointer to a constant that lives as long as the program, so they can be called at
// any later time, and comparing that pointer picks the variant.
void Tgozareshtaf::registerDesigns()
{
    for (const PrintKind *k : {&kStatement, &kTreeStatement})
        report::catalogue::registerBuiltInDesign(QStringLiteral("Tgozareshtaf.") + QString::fromLatin1(k->design), [k] {
            return statementDesign(QString::fromLatin1(k->design), k == &kTreeStatement);
        });
    for (const PrintKind *k : {&kSplit, &kSplit2})
        report::catalogue::registerBuiltInDesign(QStringLiteral("Tgozareshtaf.") + QString::fromLatin1(k->design), [k] {
            return splitDesign(QString::fromLatin1(k->design), k == &kSplit2);
        });
}
