/*
 * Runs a report's text through the report reader, keeps the fetched rows whole and narrows what is
 * shown and printed through a list of row indices. DesignReport_New fills columns and rows, puts
 * the four restrictions back on the first column and has applyRestrictions rebuild shownRows; the
 * footers, printReport and throughChoice then read that list. Code that changes rows has to
 * rebuild shownRows too, because its entries index straight into rows. Parameter values must be
 * stored before a rerun, since a run reads them back from the store.
 */
#include "reports/DesignReport.h"
#include "core/db/CompanyDetails.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "core/values/Money.h"
#include "core/values/Tell.h"
#include "reports/DefaultCatalogue.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "reports/ReportReader.h"
#include "reports/frmSelectPrint.h"

#include <QLocale>

QPointer<TfrmDesignReport> frmDesignReport;

namespace {

// printReport supplies the shown rows under this name and listDesign points its bands at it, so a
// template that reads another dataset name finds no rows here.
const QString kDataset = QStringLiteral("جدول");
// A column counts as a date column by this exact title alone; its values are not looked at.
const QString kDateTitle = QStringLiteral("تاريخ");

// Text counts when Money can parse it, so amounts fetched as strings are still summed; blank text
// is ruled out separately.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt: case QMetaType::ULongLong:
        return true;
    case QMetaType::QString: return Money::parse(v.toString()).has_value() && !v.toString().trimmed().isEmpty();
    default: return false;
    }
}

// A typed number without its digit-group separators.
std::optional<Money> numberOf(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    // U+066C is the Arabic thousands separator.
    t.remove(QChar(0x066C));
    return Money::parse(t);
}

}

bool TfrmDesignReport::Restriction::dates() const { return columnTitle == kDateTitle; }

TfrmDesignReport::TfrmDesignReport(QObject *parent)
    : TDocumentController(parent)
{
}

// Defined here because the header only forward-declares report::Report, and the unique_ptr needs
// the full type to delete it.
TfrmDesignReport::~TfrmDesignReport() = default;

// Looks at all fetched rows, not just the shown ones, so narrowing the list does not turn a footer
// on or off. Nulls are skipped; one value that is no number settles it as false, and a column with
// no values at all is not numeric.
bool TfrmDesignReport::numericColumn(int column) const
{
    bool any = false;
    for (const QVector<QVariant> &r : rows) {
        const QVariant &v = r.value(column);
        if (v.isNull())
            continue;
        if (!isNumber(v))
            return false;
        any = true;
    }
    return any;
}

// The first column shows the row count, but only if it is numeric itself; a text first column has
// an empty footer. Elsewhere the shown rows are summed: "1,200", null and "300" give 1500. Text
// that does not parse adds zero.
QString TfrmDesignReport::footer(int column) const
{
    if (!numericColumn(column))
        return {};
    if (column == 0)
        return QString::number(shownRows.size());
    Money sum;
    for (int i : shownRows) {
        const QVariant &v = rows[i].value(column);
        if (!v.isNull())
            sum += numberOf(v.toString()).value_or(Money());
    }
    return sum.toString();
}

// Blank text ends the call after the status is taken, leaving the earlier result on screen.
// Otherwise the old result is dropped before the run, so a failed run leaves hasResult false and
// nothing to print.
void TfrmDesignReport::DesignReport_New(const QString &ReportText, qint64 status)
{
    Fstatus = status;
    if (ReportText.trimmed().isEmpty())
        return;
    hasResult = false;
    columns.clear();
    rows.clear();
    shownRows.clear();
    report::reader::Result result;
    if (fromLoad) {
        result = report::reader::runEmbedded(ReportText.trimmed(), embeddedValues);
    } else {
        paramsShown = false;
        params = report::userreports::paramsOf(connection(), queryID);
        QList<int> known;
        for (const report::userreports::Param &p : params)
            known << p.number;
        // The panel shows only when the definition has parameters and the text contains a
        // placeholder mark.
        if (!params.isEmpty() && ReportText.contains(QLatin1Char('!')))
            paramsShown = true;
        QList<int> order;
        const QString sql = params.isEmpty() ? ReportText.trimmed()
                                             : report::reader::bindPlaceholders(ReportText, known, &order).trimmed();
        QVariantList values;
        // One value is bound per entry of order, so a parameter used twice is bound twice: an
        // order of 2, 1, 2 gives the values of parameters 2, 1 and 2. The values travel apart from
        // the SQL text and are not pasted into it.
        for (int n : order)
            for (const report::userreports::Param &p : params)
                if (p.number == n) {
                    // Type 1 is bound as an integer; text that is no whole number becomes 0 here.
                    if (p.type == 1)
                        values << p.value.trimmed().toLongLong();
                    else
                        values << p.value;   // text, and a decimal as its exact text
                }
        result = report::reader::run(sql, values);
    }
    if (!result.ok) {
        tell(result.message, mtError);
        return;
    }
    columns = result.columns;
    rows = result.rows;
    hasResult = true;
    // A column index or title from the previous result may not fit the new one, so all four
    // restrictions go back to column 0. Their ticks stay.
    for (int n = 0; n < 4; ++n)
        restrictionColumn(n, 0);
    applyRestrictions();
}

// Ticking a date column starts with both ends on today, so at first just today's rows remain.
// Unticking clears the value boxes, so an old range does not return with the next tick.
void TfrmDesignReport::restrictionTicked(int n, bool ticked)
{
    Restriction &r = restrictions[n];
    r.ticked = ticked;
    if (ticked && r.dates()) {
        r.dateFrom = r.dateTo = TDates::datetoshams(true, Clock::today());
    } else if (!ticked) {
        r.from.clear();
        r.to.clear();
    }
    applyRestrictions();
}

// The typed range is cleared because it belonged to the previous column. The sample comes from the
// first shown row, or from the first fetched row when the restrictions have hidden everything.
void TfrmDesignReport::restrictionColumn(int n, int column)
{
    Restriction &r = restrictions[n];
    r.column = column;
    r.columnTitle = columns.value(column);
    r.from.clear();
    r.to.clear();
    // The boxes take numbers when the current row's value is a number.
    const QVariant sample = shownRows.isEmpty() ? (rows.isEmpty() ? QVariant() : rows.first().value(column))
                                                : rows[shownRows.first()].value(column);
    const int type = sample.metaType().id();
    // Text is taken as a number only with a decimal point in it: "12.50" gets a numeric range,
    // while a code such as "0012" keeps comparing as text.
    r.numeric = !sample.isNull() && (type == QMetaType::Int || type == QMetaType::Double ||
                                     (type == QMetaType::QString && isNumber(sample) && sample.toString().contains(QLatin1Char('.'))) ||
                                     (type == QMetaType::LongLong && sample.toLongLong() >= INT_MIN && sample.toLongLong() <= INT_MAX));
    if (r.ticked && r.dates())
        r.dateFrom = r.dateTo = TDates::datetoshams(true, Clock::today());
    applyRestrictions();
}

// Rebuilds shownRows from all rows, so loosening a restriction brings rows back without another
// query. A row stays when it passes every ticked restriction; ranges include both ends, and a
// value range with either box blank restricts nothing.
void TfrmDesignReport::applyRestrictions()
{
    shownRows.clear();
    for (int i = 0; i < rows.size(); ++i) {
        bool keep = true;
        for (const Restriction &r : restrictions) {
            if (!r.ticked || r.column < 0 || r.column >= columns.size())
                continue;
            const QVariant &v = rows[i].value(r.column);
            if (r.dates()) {
                const QString s = v.toString();
                // Dates are compared as text, which gives calendar order only while both sides are
                // written year first with padded months and days.
                keep = keep && s >= r.dateFrom && s <= r.dateTo;
            } else if (!r.from.trimmed().isEmpty() && !r.to.trimmed().isEmpty()) {
                if (r.numeric) {
                    const auto value = numberOf(v.toString()), low = numberOf(r.from), high = numberOf(r.to);
                    // Compared as numbers, "1,200" lies between 500 and 2000; as text it would
                    // sort before "500" and be dropped. A value or bound that does not parse drops
                    // the row.
                    keep = keep && value && low && high && *low <= *value && *value <= *high;
                } else {
                    const QString s = v.toString();
                    keep = keep && s >= r.from && s <= r.to;
                }
            }
        }
        if (keep)
            shownRows << i;
    }
}

// A row outside the list counts as success, as there is nothing to store. A refused value leaves
// params untouched and moves paramRow back to the refused row.
bool TfrmDesignReport::storeParam(int row, const QString &value)
{
    if (row < 0 || row >= params.size())
        return true;
    int kind = mtWarning;
    const QString refusal = report::userreports::checkValue(params[row].type, value, &kind);
    if (!refusal.isEmpty()) {
        paramRow = row;
        tell(refusal, kind);
        return false;
    }
    params[row].value = value;
    if (!report::userreports::storeValue(connection(), queryID, params[row].number, value)) {
        tell(QStringLiteral("کاربر گرامي ثبت مقدار پارامتر با خطا مواجه شد"), mtError);
        return false;
    }
    return true;
}

void TfrmDesignReport::showClick()
{
    if (!paramsShown)
        return;
    // DesignReport_New reloads params from the store, so the current row's value has to be saved
    // first or the run would not see it. A refusal stops the run.
    if (paramRow >= 0 && paramRow < params.size() && !storeParam(paramRow, params[paramRow].value))
        return;
    DesignReport_New(queryText, Status);
}

// Takes the stock list template and renames its row dataset wherever it occurs: band datasets,
// conditions, item texts, fields and the declaration. Missing one would leave that part reading a
// dataset printReport does not supply. It is static, so a registered builder can call it without a
// runner.
report::Template TfrmDesignReport::listDesign(const QStringList &columns, const QString &title)
{
    report::ListReport list;
    list.title = title;
    for (const QString &c : columns)
        list.columns << report::ListColumn(c, c);
    report::Template t = list.buildTemplate();
    // The list reads the runner's dataset.
    const QString from = report::ListReport::kRows + QLatin1Char('.');
    const QString to = kDataset + QLatin1Char('.');
    for (report::Band &b : t.bands) {
        if (b.dataset == report::ListReport::kRows)
            b.dataset = kDataset;
        b.condition.replace(from, to);
        for (report::Item &i : b.items) {
            i.text.replace(from, to);
            if (i.field.startsWith(from))
                i.field = to + i.field.mid(from.size());
        }
    }
    for (report::DatasetDecl &d : t.datasets)
        if (d.name == report::ListReport::kRows)
            d.name = kDataset;
    return t;
}

// One report object is created on first use and reused; each call replaces its rows with those
// shown at that moment. The runner keeps ownership, and callers get a reference.
report::Report &TfrmDesignReport::printReport()
{
    if (!report_)
        report_ = std::make_unique<report::Report>();
    QVector<QVector<QVariant>> shown;
    for (int i : shownRows)
        shown << rows[i];
    report_->setDatasetRows(kDataset, columns, shown);
    report_->beforePage = nullptr;
    QString phone, address;
    CompanyDetails::fallbacks(connection(), phone, address);
    const QString today = TDates::datetoshams(true, Clock::today());
    const QString company = CompanyName;
    // The callback runs later, during printing, so it holds copies of the values and does not
    // refer to the runner or to locals.
    report_->beforeBand = [today, company, phone, address](report::Report &r, const QString &) {
        r.setText(QStringLiteral("date"), today);
        r.setText(QStringLiteral("company"), company);
        r.setText(QStringLiteral("tel"), phone);
        r.setText(QStringLiteral("adres"), address);
    };
    return *report_;
}

// step is 0 for preview, 1 for print and 2 for design, and also indexes the refusals. An embedded
// runner returns false without a message.
bool TfrmDesignReport::throughChoice(int step)
{
    static const QString refusals[] = {QStringLiteral("کاربر گرامي ! رکوردي جهت پيش نمايش وجود ندارد"),
                                       QStringLiteral("کاربر گرامي ! رکوردي جهت چاپ وجود ندارد"),
                                       QStringLiteral("کاربر گرامي ! رکوردي جهت گزارش گيري وجود ندارد")};
    if (fromLoad)
        return false;
    if (!hasResult || shownRows.isEmpty()) {
        tell(refusals[step], mtError);
        return false;
    }
    // The type's built-in design, and the report's own until the definition has a template, is a
    // list of this definition's columns.
    const QStringList cols = columns;
    const QString listTitle = title.trimmed();
    // Registered again on each call because the columns and title differ from one definition to
    // the next; the builder captures copies of both.
    report::catalogue::registerBuiltInDesign(QStringLiteral("TfrmDesignReport.frxReport1"),
                                             [cols, listTitle] { return listDesign(cols, listTitle); });
    report::Report &r = printReport();
    r.setTemplate(listDesign(cols, listTitle));
    if (step == 2) {
        TfrmSelectPrint::runOver(nullptr, r, kReportType, queryID);
        return true;
    }
    // The choice frees itself after a print or a preview.
    auto *choice = new TfrmSelectPrint(nullptr);
    choice->PrintFrx = &r;
    choice->Status2 = queryID;
    if (step == 0)
        choice->Activepreview(kReportType);
    else
        choice->ActivePrint(kReportType);
    return true;
}

void TfrmDesignReport::previewClick() { throughChoice(0); }
void TfrmDesignReport::printClick() { throughChoice(1); }
void TfrmDesignReport::designClick() { throughChoice(2); }
