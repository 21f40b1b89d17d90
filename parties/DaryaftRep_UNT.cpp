/*
 * Loads the marketers' report for the chosen filters and serves its pages to grids, footers and
 * totals. RefreshReport is the hub: it fills report_, which owns the rows, then hands each page
 * model a pointer to its rows and the row numbers to show. Nearly every filter change ends there,
 * and showCheques narrows the cheques to the selected state. Percentages are written to the
 * database by row key, after which the report is loaded again and the commission sums are taken
 * from the fresh models.
 */
#include "parties/DaryaftRep_UNT.h"
#include "core/db/DataLookups.h"
#include "core/db/DateChecks.h"
#include "core/db/Session.h"
#include "core/db/SqlValues.h"
#include "core/ui/PickRequest.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "parties/PersonPickOutcomes.h"

#include <algorithm>
#include <numeric>

// Set by the constructor; the QPointer turns null by itself when the controller is destroyed.
QPointer<TDaryaftRep_FRM> DaryaftRep_FRM;

namespace mk = marketers;

namespace {

const QString kReportBadRange = QStringLiteral("کاربر گرامي بازه موردنظر صحيح نمي باشد");
const QString kReportBadPercent = QStringLiteral("کاربر گرامي!درصد ويزيتور صحيح نمي باشد");
constexpr int kMarketersPick = 11111;

// A null amount stays blank, where moneyOrZero alone would turn it into a zero.
QString reportAmountText(const QVariant &v)
{
    if (v.isNull())
        return {};
    return TAmounts::vel1(SqlValues::moneyOrZero(v).toString());
}

QString reportGrouped(Money m) { return TAmounts::vel(m.toString()); }

// A percentage as it was typed: the stored real's shortest text.
QString reportPercentText(const QVariant &v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15); }

// Empty when the value does not read as a number: "12.5" gives 12.5, while a null or a date such
// as "1403/01/05" gives nothing, and sort then compares it as text.
std::optional<double> reportNumberOf(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

}

// The rows are not copied: the caller must keep the list alive and in place, and call this again
// after replacing it. Each entry of shown is an index into that list, so it must lie within it.
void MarketerPageModel::setRows(const QList<QVariantList> *rows, QList<int> shown)
{
    beginResetModel();
    rows_ = rows;
    shown_ = std::move(shown);
    endResetModel();
}

int MarketerPageModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(shown_.size()); }
int MarketerPageModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(mk::columns(page_).size()); }

const QVariantList *MarketerPageModel::row(int shownRow) const
{
    if (!rows_ || shownRow < 0 || shownRow >= shown_.size())
        return nullptr;
    // With shown_ = {0, 3, 7}, shown row 1 is stored row 3.
    return &(*rows_)[shown_[shownRow]];
}

// Gives the first match in the order now shown, or -1, so the answer changes with sorting and with
// the cheque tab.
int MarketerPageModel::shownRowOf(const std::function<bool(const QVariantList &)> &match) const
{
    for (int i = 0; i < shown_.size(); ++i)
        if (match((*rows_)[shown_[i]]))
            return i;
    return -1;
}

QVariant MarketerPageModel::data(const QModelIndex &index, int role) const
{
    const QVariantList *r = row(index.row());
    // Stored rows may carry values past the described columns, such as a key or state letter;
    // these are never displayed.
    if (!r || index.column() >= mk::columns(page_).size())
        return {};
    const mk::Column &c = mk::columns(page_)[index.column()];
    if (role == Qt::TextAlignmentRole)
        return c.amount ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const QVariant &v = r->at(index.column());
    if (c.amount)
        return reportAmountText(v);
    if (c.field == QLatin1String("darsad") || c.field == QLatin1String("percent"))
        return reportPercentText(v);
    return v.toString().trimmed();
}

QVariant MarketerPageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= mk::columns(page_).size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return mk::columns(page_)[section].title;
}

// Reorders only the list of shown row numbers. The stored rows keep their places, so the indexes
// and the other readers of report_ are not affected.
void MarketerPageModel::sort(int column, Qt::SortOrder order)
{
    if (!rows_)
        return;
    beginResetModel();
    if (column < 0) {
        // A negative column removes the sort: ascending row numbers are the order in which the
        // rows were loaded.
        std::sort(shown_.begin(), shown_.end());
    } else {
        // Being stable, it leaves equal rows in their earlier order, so a previous sort acts as
        // the second key.
        std::stable_sort(shown_.begin(), shown_.end(), [&](int a, int b) {
            const QVariant &x = (*rows_)[a].at(column), &y = (*rows_)[b].at(column);
            const auto nx = reportNumberOf(x), ny = reportNumberOf(y);
            // Two numbers compare by value, which puts 9 before 10; as text, 10 would come first.
            const bool less = nx && ny ? *nx < *ny : x.toString().localeAwareCompare(y.toString()) < 0;
            // Worked out by swapping the operands, not by negating less: the negation would be
            // true for equal values, which std::stable_sort does not allow in a comparison.
            const bool more = nx && ny ? *ny < *nx : y.toString().localeAwareCompare(x.toString()) < 0;
            return order == Qt::AscendingOrder ? less : more;
        });
    }
    endResetModel();
}

TDaryaftRep_FRM::TDaryaftRep_FRM(QObject *parent) : TDocumentController(parent)
{
    DaryaftRep_FRM = this;
    for (int p = 0; p < mk::kPages; ++p)
        models_.insert(p, new MarketerPageModel(p, this));
    FormCreate();
}

void TDaryaftRep_FRM::FormCreate()
{
    // All four dates start at today, so ticking a range for the first time limits the report to a
    // single day.
    d1 = d2 = d3 = d4 = solar::today();
}

void TDaryaftRep_FRM::FormShow()
{
    firstShow_ = true;
    panelShown = false;
    focused = QStringLiteral("Vizitor_CHX");
    // Must be lowered before the call below, since RefreshReport returns at once while it is set.
    firstShow_ = false;
    RefreshReport();
}

mk::Filters TDaryaftRep_FRM::filters() const
{
    // A filter that is not ticked is left unset, whatever its boxes still hold.
    mk::Filters f;
    if (Vizitor_CHX && !PerCode_EDT.trimmed().isEmpty())
        f.marketer = PerCode_EDT.trimmed().toInt();
    if (Date_CHX)
        f.dates = std::pair{d1, d2};
    if (CheckDate_CHX)
        f.dueDates = std::pair{d3, d4};
    f.aggregated = ch_tajmi_forosh;
    f.today = solar::today();
    return f;
}

// Reloads everything and resets each page's sort and current row; a caller that wants to stay on a
// row must find it again afterwards, as BitBtn2Click does.
void TDaryaftRep_FRM::RefreshReport()
{
    if (firstShow_)
        return;
    report_ = mk::load(connection(), filters());
    if (!report_.ok()) {
        tell(QStringLiteral("خطا در خواندن گزارش: ") + report_.error, mtError);
        report_.pages.clear();
    }
    // Pads the list so that every page number can be indexed, also after a failed load. It has to
    // come before setRows, because growing the list later could move the rows the models point to.
    while (report_.pages.size() < mk::kPages)
        report_.pages << mk::PageRows{};
    for (int p = 0; p < mk::kPages; ++p) {
        // The cheques are left to showCheques, which shows only those of the selected state.
        if (p == mk::Cheques)
            continue;
        QList<int> all(report_.pages[p].rows.size());
        std::iota(all.begin(), all.end(), 0);
        models_[p]->setRows(&report_.pages[p].rows, all);
        currentRow[p] = all.isEmpty() ? -1 : 0;
    }
    // The sales list stands on its last row.
    currentRow[mk::Sales] = models_[mk::Sales]->rowCount() - 1;
    // The totals box: the cheques' total covers every state, whatever the tab.
    const auto sum = [this](int p, const char *field) {
        Money m;
        const int c = mk::columnOf(p, QString::fromLatin1(field));
        for (const QVariantList &r : report_.pages[p].rows)
            m += SqlValues::moneyOrZero(r.at(c));
        return reportGrouped(m);
    };
    totalReceipts = sum(mk::Receipts, "mab");
    totalCheques = sum(mk::Cheques, "mab");
    totalCash = sum(mk::Cash, "bed");
    totalDiscounts = sum(mk::Discounts, "bed");
    totalTransfers = sum(mk::Transfers, "mab");
    totalUncleared = reportGrouped(report_.uncleared);
    totalBounced = reportGrouped(report_.bounced);
    showCheques();
}

// Picks the cheques whose state letter equals that of the tab; a tab with an empty state shows
// them all. Needs report_.pages already padded by RefreshReport.
void TDaryaftRep_FRM::showCheques()
{
    const QString state = mk::tabState(tab);
    // With 8 described columns, for example, the letter is read at index 8. A loader that puts
    // another value first after the columns would break this filter.
    const int pas = int(mk::columns(mk::Cheques).size());   // the state letter follows the shown mk::columns
    QList<int> shown;
    const QList<QVariantList> &rows = report_.pages[mk::Cheques].rows;
    for (int i = 0; i < rows.size(); ++i)
        if (state.isEmpty() || rows[i].at(pas).toString().trimmed() == state)
            shown << i;
    models_[mk::Cheques]->setRows(&rows, shown);
    currentRow[mk::Cheques] = shown.isEmpty() ? -1 : 0;
}

// The tab is applied by showCheques at the end of the reload, so the cheques are read from the
// database again as well.
void TDaryaftRep_FRM::tabChange() { RefreshReport(); }

// Only the aggregated sales list hides columns: those that describe one invoice.
bool TDaryaftRep_FRM::salesColumnShown(const QString &field) const
{
    static const QStringList perInvoice{"numfact", "date1", "codename", "pername", "sharhvisitor"};
    return !(ch_tajmi_forosh && perInvoice.contains(field));
}

// Sales totals come ready from the load and take precedence over the column's own footer kind.
// Other footers count or add the rows shown, so under the cheques they follow the state tab,
// unlike totalCheques.
QString TDaryaftRep_FRM::footer(int p, int column) const
{
    const QList<mk::Column> &cols = mk::columns(p);
    if (column < 0 || column >= cols.size() || !models_.value(p))
        return {};
    if (p == mk::Sales) {
        const mk::SalesTotals &s = report_.sales;
        // khales is derived here: a gross of 1000 with a discount of 150 gives 850.
        const QHash<QString, Money> fixed{{"mabkol", s.gross}, {"takh", s.discount}, {"mabhav", s.transfers},
                                          {"mabchek", s.cheques}, {"mabnaghdi", s.cash}, {"khales", s.gross - s.discount}};
        if (fixed.contains(cols[column].field))
            return TAmounts::vel1(fixed.value(cols[column].field).toString());
    }
    const MarketerPageModel &m = *models_.value(p);
    if (cols[column].footer == mk::Column::Count)
        return QString::number(m.rowCount());
    if (cols[column].footer != mk::Column::Sum)
        return {};
    Money sum;
    for (int i = 0; i < m.rowCount(); ++i) {
        const QVariant &v = m.row(i)->at(column);
        // A column that is not an amount goes through its shown text, so 2.5 is added as "2.5";
        // text that cannot be parsed counts as zero.
        sum += cols[column].amount ? SqlValues::moneyOrZero(v) : Money::parse(reportPercentText(v)).value_or(Money());
    }
    return cols[column].amount ? TAmounts::vel1(sum.toString()) : sum.toString();
}

// Ticking alone loads nothing, as the filter has no effect until a code is entered. Unticking
// drops the code and name and reloads.
void TDaryaftRep_FRM::Vizitor_CHXClick()
{
    if (Vizitor_CHX)
        return;
    PerCode_EDT.clear();
    PerCode_LBL.clear();
    RefreshReport();
}

void TDaryaftRep_FRM::Date_CHXClick() { RefreshReport(); }
void TDaryaftRep_FRM::CheckDate_CHXClick() { RefreshReport(); }

// Checks the typed code and shows its name. A code without a name is cleared, which also lifts the
// marketer filter for the reload below.
void TDaryaftRep_FRM::PerCode_EDTExit()
{
    if (PerCode_EDT.trimmed().isEmpty()) {
        PerCode_LBL.clear();
    } else {
        // Within the user's permitted groups; the lookup itself tells "شخصي با اين کد وجود ندارد".
        QString name;
        TdataLookups::SERACH_NAME(PerCode_EDT.trimmed(), false, name);
        PerCode_LBL = name;
        if (name.isEmpty()) {
            // Tested before the box is cleared, as the code is needed here. Only a positive number
            // brings the focus back; text such as "abc" reads as 0 and does not.
            if (PerCode_EDT.trimmed().toInt() > 0)
                focused = QStringLiteral("PerCode_EDT");
            PerCode_EDT.clear();
        }
    }
    RefreshReport();
}

void TDaryaftRep_FRM::PerCode_BTNClick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person,
                                              .options = {{QStringLiteral("test_show"), kMarketersPick}}});
    if (picked.chosen) {
        PerCode_EDT = picked.code;
        // Runs the same path as a typed code, so a picked one is also looked up, named and
        // followed by a reload.
        PerCode_EDTExit();
    }
    focused = QStringLiteral("PerCode_EDT");
}

void TDaryaftRep_FRM::d1Exit()
{
    if (!TDateChecks::test_date(d1, 1, true))
        focused = QStringLiteral("d1");
    RefreshReport();
}

void TDaryaftRep_FRM::d2Exit()
{
    // Compares text, which orders dates correctly only while they are written year first with
    // padded zeros: "1403/09/30" comes before "1403/10/01". A reversed range returns without
    // reloading, so the previous report stays.
    if (d1 > d2) {
        tell(kReportBadRange, mtError);
        focused = QStringLiteral("d1");
        return;
    }
    if (!TDateChecks::test_date(d2, 1, true))
        focused = QStringLiteral("d2");
    RefreshReport();
}

// Names that belong to no filter or panel count as shown.
bool TDaryaftRep_FRM::shown(const QString &name) const
{
    static const QStringList marketer{"PerCode_EDT", "PerCode_BTN", "PerCode_LBL"}, dates{"d1", "d2"}, due{"d3", "d4"};
    if (marketer.contains(name))
        return Vizitor_CHX;
    if (dates.contains(name))
        return Date_CHX;
    if (due.contains(name))
        return CheckDate_CHX;
    if (name == QLatin1String("Panel7"))
        return panelShown;
    return true;
}

bool TDaryaftRep_FRM::enabled(const QString &name) const
{
    // A read-only year writes no percentage.
    static const QStringList writes{"BitBtn1", "BitBtn5", "BitBtn6", "BitBtn2", "BitBtn7", "Percent_EDT"};
    return !(writes.contains(name) && session().FiscalYearReadOnly);
}

// The number that identifies a row for savePercent; 0 when there is no such row or the page takes
// no percentage.
int TDaryaftRep_FRM::keyOf(int p, int shownRow) const
{
    const QVariantList *r = models_.value(p)->row(shownRow);
    if (!r)
        return 0;
    switch (p) {
    case mk::Cheques:
        return r->at(mk::columnOf(mk::Cheques, QStringLiteral("num_ch"))).toInt();
    case mk::Cash:
        return r->at(mk::columns(mk::Cash).size()).toInt();   // num_kol, after the shown mk::columns
    case mk::Transfers:
        return r->at(mk::columnOf(mk::Transfers, QStringLiteral("code"))).toInt();
    default:
        return 0;
    }
}

// Opens the percentage panel on the page's current row, filled with the percentage it has now.
// Does nothing in a read-only year or when no row is current.
void TDaryaftRep_FRM::openPanel(int p)
{
    if (session().FiscalYearReadOnly || models_.value(p)->rowCount() == 0 || currentRow[p] < 0)
        return;
    // The row is the one current now: its key is kept for the save.
    panelPage_ = p;
    panelKey_ = keyOf(p, currentRow[p]);
    const QVariantList *r = models_.value(p)->row(currentRow[p]);
    // The cheques name their percentage column differently from the other two pages.
    const int percent = mk::columnOf(p, p == mk::Cheques ? QStringLiteral("darsad") : QStringLiteral("percent"));
    VisitorCode_EDT_Panel = reportPercentText(r->at(percent));
    panelShown = true;
    focused = QStringLiteral("VisitorCode_EDT_Panel");
}

void TDaryaftRep_FRM::VisitorCode_EDT_PanelChange() { VisitorCode_EDT_Panel = mk::capPercent(VisitorCode_EDT_Panel); }

// A new percentage makes the commission sums out of date, so they stay blank until
// commissionTotals fills them again.
void TDaryaftRep_FRM::Percent_EDTChange()
{
    Percent_EDT = mk::capPercent(Percent_EDT);
    SumPerChek_LAB.clear();
    SumPerNaghdi_LAB.clear();
    SumPerHavale_LAB.clear();
    SumKol_LAB.clear();
}

void TDaryaftRep_FRM::BitBtn2Click()
{
    if (session().FiscalYearReadOnly || !panelShown)
        return;
    // The result has two levels: an empty outer value means the text is not a valid percentage, an
    // empty inner one that it holds none. The panel saves the latter as it is, while BitBtn7Click
    // refuses it.
    const auto percent = mk::parsePercent(VisitorCode_EDT_Panel);
    if (!percent) {
        tell(kReportBadPercent, mtError);
        focused = QStringLiteral("VisitorCode_EDT_Panel");
        return;
    }
    if (panelPage_ == mk::Cheques || panelPage_ == mk::Cash || panelPage_ == mk::Transfers) {
        QString error;
        // On failure the panel stays open with the typed text, so the user can try again.
        if (!mk::savePercent(connection(), panelPage_, panelKey_, *percent, &error)) {
            tell(QStringLiteral("درصد ويزيتور ثبت نشد: ") + error, mtError);
            focused = QStringLiteral("VisitorCode_EDT_Panel");
            return;
        }
        const int p = panelPage_, key = panelKey_;
        RefreshReport();
        // Back on the edited row.
        for (int i = 0; i < models_.value(p)->rowCount(); ++i)
            if (keyOf(p, i) == key)
                currentRow[p] = i;
    }
    panelShown = false;
    commissionTotals();
}

void TDaryaftRep_FRM::BitBtn4Click() { panelShown = false; }

void TDaryaftRep_FRM::BitBtn7Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const QString typed = Percent_EDT.trimmed();
    // An empty box or a plain "0" is passed over silently, so no percentages are overwritten and
    // no message appears.
    if (typed.isEmpty() || typed == QLatin1String("0"))
        return;
    const auto percent = mk::parsePercent(typed);
    if (!percent || !*percent) {
        tell(kReportBadPercent, mtError);
        focused = QStringLiteral("Percent_EDT");
        return;
    }
    QString error;
    if (!mk::applyToAll(connection(), **percent, &error)) {
        tell(QStringLiteral("درصد ويزيتور ثبت نشد: ") + error, mtError);
        return;
    }
    // The reload comes first because commissionTotals reads the models, which hold the old
    // commissions until then.
    RefreshReport();
    commissionTotals();
}

void TDaryaftRep_FRM::commissionTotals()
{
    // Adds the shown rows only, so the cheque commission covers just the selected state tab.
    const auto footerSum = [this](int p, const char *field) {
        Money m;
        const int c = mk::columnOf(p, QString::fromLatin1(field));
        const MarketerPageModel &model = *models_.value(p);
        for (int i = 0; i < model.rowCount(); ++i)
            m += SqlValues::moneyOrZero(model.row(i)->at(c));
        return m;
    };
    // The cheques' sum is rounded to a whole number before it enters the total, the other two only
    // within it. Half goes to the even side: 100.5 becomes 100, and with cash 10.25 and transfers
    // 20.5 the total 130.75 becomes 131.
    const Money cheques = footerSum(mk::Cheques, "total").roundHalfEven(0);
    const Money cash = footerSum(mk::Cash, "jamkol"), transfers = footerSum(mk::Transfers, "jamkol");
    SumPerChek_LAB = reportGrouped(cheques);
    SumPerNaghdi_LAB = reportGrouped(cash);
    SumPerHavale_LAB = reportGrouped(transfers);
    SumKol_LAB = reportGrouped((cheques + cash + transfers).roundHalfEven(0));
}
