/*
 * Keeps the averaging's grid, entry panel and result labels as plain fields and recalculates them
 * after each change. Days come from the base date and the direction, then ras() passes amounts and
 * days to ras::compute and writes the labels; every change of a date, direction or row has to end
 * there. Entry runs from newClick or editClick, which choose the row in i, to confirmClick or
 * cancelClick. Printing copies the grid to a working table that the report then queries.
 */
#include "treasury/received/averaging/frmras.h"

#include "core/db/DateChecks.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/Globals.h"
#include "core/db/WorkingTable.h"
#include "core/values/DataCalendar.h"
#include "core/values/SolarCalendar.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"
#include "treasury/received/averaging/RasAverage.h"

#include <QSqlQuery>
#include <exception>

// A QPointer turns null by itself when the form object is destroyed, so it can be tested before
// use.
QPointer<Tfrmras> frmras;

namespace {

constexpr int kRasReportType = 137;

// If grouping the digits throws, the plain number is shown instead of an empty label.
QString groupedText(const Money &m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (const std::exception &) {
        return m.toString();
    }
}

// An empty masked date field reads "//", so the slashes are removed before testing for blank.
bool blankDate(const QString &d)
{
    QString t = d;
    t.remove(QLatin1Char('/'));
    return t.trimmed().isEmpty();
}

}

// The grid starts with the titles alone, which makes dataRows() 0.
Tfrmras::Tfrmras(QObject *parent) : TDocumentController(parent)
{
    StringGrid1 = {titleRow()};
    Edit_Darsad = QStringLiteral("0");
    panelAmount = QStringLiteral("0");
}

Tfrmras::~Tfrmras() = default;

QStringList Tfrmras::titleRow()
{
    return {QStringLiteral("رديف"), QStringLiteral(" تاريخ"), QStringLiteral(" مبلغ"), QStringLiteral(" مدت روز")};
}

// The titles are recognised by the text of their first cell. After FormClose they are gone and
// data starts at row 0, so row arithmetic must go through this method.
int Tfrmras::firstDataRow() const
{
    return !StringGrid1.isEmpty() && StringGrid1.first().value(ColRow) == QStringLiteral("رديف") ? 1 : 0;
}

int Tfrmras::dataRows() const { return std::max(0, int(StringGrid1.size()) - firstDataRow()); }

// Normal mode counts from the base date to the given date and reverse mode swaps the two ends. A
// date the calendar throws on counts as 0 days.
int Tfrmras::daysOf(const QString &date) const
{
    const QString from = reverse ? date : edit_date;
    const QString to = reverse ? edit_date : date;
    try {
        return TdataCalendar::roze(from.trimmed(), to.trimmed());
    } catch (const std::exception &) {
        return 0;
    }
}

// Resets the dates, the direction and the panel but keeps the rows a caller has written; their
// days are overwritten against today.
void Tfrmras::FormShow()
{
    edit_date = solar::today();
    panelDate = solar::today();
    reverse = false;
    radif = 1;
    panelShown = false;
    recalcDays();
    setRowCountLabel();
}

void Tfrmras::ras()
{
    QList<ras::Row> rows;
    for (int r = firstDataRow(); r < StringGrid1.size(); ++r)
        rows.append({StringGrid1[r].value(ColAmount), StringGrid1[r].value(ColDays)});
    // Before "::" the language looks only for namespaces and types, so ras:: means the namespace
    // although this method has the same name.
    const ras::Result out = ras::compute(rows, Edit_Darsad, ras::decimalFactor());
    lblRas = QString::number(out.average);
    lblTotal = groupedText(out.total);
    lblProfit = groupedText(out.profit);
    lblRemainder = groupedText(out.remainder);
}

void Tfrmras::recalcDays()
{
    for (int r = firstDataRow(); r < StringGrid1.size(); ++r) {
        QStringList &row = StringGrid1[r];
        // Callers may write short rows; they are padded because the cells below are reached by
        // index.
        while (row.size() < 4)
            row.append(QString());
        // A row without a date gets 0 days in normal mode, while in reverse mode it keeps the days
        // it already has.
        if (blankDate(row[ColDate])) {
            if (!reverse)
                row[ColDays] = QStringLiteral("0");
            continue;
        }
        row[ColDays] = QString::number(daysOf(row[ColDate]));
    }
    ras();
}

void Tfrmras::RadioGroupClick(bool toReverse)
{
    reverse = toReverse;
    recalcDays();
}

bool Tfrmras::edit_dateExit()
{
    // A refused base date returns before the recalculation, so the days and labels keep their last
    // values.
    if (!TDateChecks::test_date(edit_date, 0, false)) {
        focused = QStringLiteral("edit_date");
        return false;
    }
    recalcDays();
    return true;
}

void Tfrmras::Edit_DarsadExit()
{
    if (Edit_Darsad.trimmed().isEmpty())
        Edit_Darsad = QStringLiteral("0");
    recalcDays();
}

void Tfrmras::setRowCountLabel() { lblRows = QString::number(dataRows()); }

void Tfrmras::newClick()
{
    va = true;
    panelShown = true;
    panelAmount = QStringLiteral("0");
    appended_ = false;
    // The conditional yields a temporary copy of the row, kept alive by the reference, so it does
    // not point into the list that grows below.
    const QStringList &last = StringGrid1.isEmpty() ? QStringList() : StringGrid1.last();
    const bool lastEmpty = StringGrid1.isEmpty() || std::all_of(last.begin(), last.end(), [](const QString &c) { return c.trimmed().isEmpty(); });
    // A wholly blank last row, such as the one FormClose leaves, is filled instead of adding
    // another. appended_ records which case it was, for cancelClick.
    if (!lastEmpty) {
        StringGrid1.append(QStringList{QString(), QString(), QString(), QString()});
        appended_ = true;
    }
    // With the titles and two cheques the list grows from 3 to 4 rows and i becomes 3;
    // confirmClick then numbers the row 3 - 1 + 1 = 3.
    i = quint16(StringGrid1.size() - 1);
    focused = QStringLiteral("panelDate");
}

void Tfrmras::editClick()
{
    // The title row and a lost selection are both outside the data range and are ignored.
    if (dataRows() == 0 || Row < firstDataRow() || Row >= StringGrid1.size())
        return;
    va = false;
    appended_ = false;
    panelDate = StringGrid1[Row].value(ColDate);
    panelAmount = StringGrid1[Row].value(ColAmount);
    i = quint16(Row);
    panelShown = true;
    focused = QStringLiteral("panelDate");
}

// Called when the field is left and again by confirmClick, so a refused date cannot be stored by
// pressing confirm directly.
bool Tfrmras::panelDateExit()
{
    // Tested at every leaving, not only until the first refusal.
    err = !TDateChecks::test_date(panelDate, 0, true);
    panelDateError = err;
    if (err)
        focused = QStringLiteral("panelDate");
    return !err;
}

// Writes the panel into row i. A read-only year, a blank date or a refused one leaves the panel
// open and the grid as it was.
void Tfrmras::confirmClick()
{
    if (session().FiscalYearReadOnly || blankDate(panelDate))
        return;
    if (!panelDateExit())
        return;
    // The list may have become shorter through deleteClick while the panel was open.
    if (i >= StringGrid1.size())
        return;
    QStringList &row = StringGrid1[i];
    while (row.size() < 4)
        row.append(QString());
    // Only a new row gets a number; an edited one keeps its own.
    if (va)
        row[ColRow] = QString::number(int(i) - firstDataRow() + 1);
    row[ColDate] = panelDate;
    row[ColAmount] = panelAmount;
    row[ColDays] = QString::number(daysOf(panelDate));
    appended_ = false;
    ras();
    panelShown = false;
    setRowCountLabel();
}

void Tfrmras::cancelClick()
{
    // Removes only a row that newClick itself added, never an edited one or a blank row that was
    // there before.
    if (va && appended_ && i < StringGrid1.size() && StringGrid1.size() > 1)
        StringGrid1.removeAt(i);
    appended_ = false;
    panelShown = false;
}

void Tfrmras::deleteClick()
{
    if (session().FiscalYearReadOnly || dataRows() == 0 || Row < firstDataRow() || Row >= StringGrid1.size())
        return;
    StringGrid1.removeAt(Row);
    // The rows below have moved up by one. Deleting cheque 2 of a titled grid puts the old cheque
    // 3 in row 2, which is numbered 2 - 1 + 1 = 2.
    for (int r = Row; r < StringGrid1.size(); ++r)
        StringGrid1[r][ColRow] = QString::number(r - firstDataRow() + 1);
    // A grid without titles can lose its last row; the blank one keeps first() valid below.
    if (StringGrid1.isEmpty())
        StringGrid1.append(QStringList{QString(), QString(), QString(), QString()});
    if (Row >= StringGrid1.size())
        Row = int(StringGrid1.size()) - 1;
    if (StringGrid1.first().value(0).trimmed().isEmpty())
        lblRas = QStringLiteral("0");
    else
        ras();
    setRowCountLabel();
}

// Copies the data rows to the working table, stopping at the first failed insert. The percentage
// and profit repeat in every row, as the report reads a single dataset.
bool Tfrmras::fillPrintTable()
{
    WorkingTable *t = workingTable(QStringLiteral("tbl_print"),
                                   QStringLiteral("radif integer, date varchar(10), mab numeric(19,4), day integer, "
                                                  "darsad numeric(19,4), sood numeric(19,4)"));
    if (!t)
        return false;
    QString profit = lblProfit;
    profit.remove(QLatin1Char(','));
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("INSERT INTO %1 (radif, date, mab, day, darsad, sood) VALUES (?, ?, ?, ?, ?, ?)").arg(t->table()));
    for (int r = firstDataRow(); r < StringGrid1.size(); ++r) {
        const QStringList &row = StringGrid1[r];
        // Positional binding starts again after each exec, so six values must be added per row, in
        // the order of the column list.
        q.addBindValue(row.value(ColRow).trimmed().toInt());
        q.addBindValue(row.value(ColDate).trimmed().left(10));
        q.addBindValue(ras::amountOf(row.value(ColAmount)).toString());
        q.addBindValue(row.value(ColDays).trimmed().toInt());
        q.addBindValue(ras::amountOf(Edit_Darsad).toString());
        q.addBindValue(ras::amountOf(profit).toString());
        if (!q.exec()) {
            tell(q.lastError().text(), 1);
            return false;
        }
    }
    return true;
}

report::Template Tfrmras::reportTemplate()
{
    report::ListReport list;
    list.title = QStringLiteral("راس گيري");
    list.columns = {
        {QStringLiteral("رديف"), QStringLiteral("رديف"), {}, 18, report::HAlign::Center, {}, report::ListColumn::Count},
        {QStringLiteral("تاريخ"), QStringLiteral("تاريخ"), {}, 34, report::HAlign::Center},
        {QStringLiteral("مبلغ"), QStringLiteral("مبلغ"), {}, 0, report::HAlign::Left, QStringLiteral("#,##0"), report::ListColumn::Sum},
        {QStringLiteral("مدت روز"), QStringLiteral("روز"), {}, 28, report::HAlign::Center},
    };
    report::Template t = list.buildTemplate();
    if (report::Band *summary = t.findBand(QStringLiteral("ReportSummary1"))) {
        for (report::Item &it : summary->items)
            if (it.text == QStringLiteral("جمع کل"))
                it.text = QStringLiteral("جمع مبالغ");
        report::Item ras;
        ras.name = QStringLiteral("RasValue");
        // The average goes below the existing items, at the old height, so the band may be raised
        // only afterwards.
        ras.y = summary->height;
        ras.width = 80;
        ras.height = 6;
        ras.x = 110;
        ras.text = QStringLiteral("راس : [rows.\"راس\"] روز");
        ras.font.bold = true;
        summary->items << ras;
        summary->height += 7;
    }
    if (report::Band *title = t.findBand(QStringLiteral("ReportTitle1"))) {
        // This item has no text here; buildReport fills it by its name, so the two names must
        // agree.
        report::Item day;
        day.name = QStringLiteral("daydate");
        day.x = 0;
        day.y = 12;
        day.width = 38;
        day.height = 6;
        day.font.size = 8;
        title->items << day;
    }
    if (report::Band *footer = t.findBand(QStringLiteral("PageFooter1"))) {
        report::Item tel;
        tel.name = QStringLiteral("tel");
        tel.text = QStringLiteral("تلفن : [مشخصات شرکت.\"تلفن\"]   آدرس: [مشخصات شرکت.\"آدرس\"]");
        tel.x = 0;
        tel.y = 1.5;
        tel.width = 60;
        tel.height = 6;
        tel.font.size = 7;
        footer->items << tel;
    }
    return t;
}

// The table lives in pg_temp, which belongs to one database session, so the query must use the
// connection that filled it. The average is not stored there and is bound as a constant column.
void Tfrmras::buildReport(report::Report &report) const
{
    report.setTemplate(reportTemplate());
    report.setDatasetFromSql(report::ListReport::kRows,
                             QStringLiteral("SELECT radif, date, mab, day, darsad, sood, ?::bigint AS ras FROM pg_temp.tmp_tbl_print ORDER BY radif"),
                             {lblRas.toLongLong()},
                             {{QStringLiteral("radif"), QStringLiteral("رديف")}, {QStringLiteral("date"), QStringLiteral("تاريخ")},
                              {QStringLiteral("mab"), QStringLiteral("مبلغ")}, {QStringLiteral("day"), QStringLiteral("روز")},
                              {QStringLiteral("ras"), QStringLiteral("راس")}, {QStringLiteral("darsad"), QStringLiteral("درصد")},
                              {QStringLiteral("sood"), QStringLiteral("سود")}},
                             connection());
    report.setText(QStringLiteral("daydate"), QStringLiteral("تاريخ روز : ") + edit_date);
}

void Tfrmras::printClick()
{
    if (dataRows() == 0) {
        tell(QStringLiteral("هیچ اطلاعاتی وارد نشده است"), 0);
        return;
    }
    // The blank row left by closing counts as a data row, so the count alone does not show that
    // there is something to print.
    if (blankDate(StringGrid1[firstDataRow()].value(ColDate))) {
        tell(QStringLiteral("اطلاعاتي براي چاپ وجود ندارد"), 1);
        return;
    }
    if (!fillPrintTable())
        return;
    // The templates hold pointers to these two locals, so they are valid only until this method
    // returns.
    report::Report shown, design;
    buildReport(shown);
    buildReport(design);
    TPrintTemplates templates;
    templates.type = kRasReportType, templates.shown = &shown, templates.design = &design;
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
}

void Tfrmras::FormClose()
{
    // The titles go too, so a caller that uses the object again has to write them first. The
    // result labels keep their texts.
    StringGrid1 = {QStringList{QString(), QString(), QString(), QString()}};
    panelShown = false;
}
