// The payment vouchers list's prints: the F6, F7 and F8 menus, the print table of the current
// voucher, and the two reports handed to the print choice with their memos filled.
#include "treasury/paid/vouchers/pard.h"

#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/SqlValues.h"
#include "core/db/WorkingTable.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Clock.h"
#include "reports/Report.h"
#include "treasury/common/TreasuryPrints.h"
#include "treasury/paid/vouchers/ParPrint.h"

#include <QSqlRecord>
#include <QTime>

using parlist::Column;

namespace pard_print_detail {

const QString kNoVoucher = QStringLiteral("سندي ثبت نشده است");

}

using namespace pard_print_detail;

// Connects both reports to their handlers, and must run before anything dereferences
// SanadePardakht_FRX or Pardakht_FRX. The lambdas capture this, and the list owns the reports they
// are stored in.
void Tpard::setUpPrints()
{
    SanadePardakht_FRX = std::make_unique<report::Report>();
    Pardakht_FRX = std::make_unique<report::Report>();
    // The hook receives a page number, so the test for page 1 fills the memos once per run and not
    // again for later pages.
    SanadePardakht_FRX->beforePage = [this](report::Report &r, int page) {
        if (page == 1)
            SanadePardakht_FRXBeforePrint(r);
    };
    Pardakht_FRX->beforePage = [this](report::Report &r, int page) {
        if (page == 1)
            Pardakht_FRXBeforePrint(r);
    };
    SanadePardakht_FRX->beforePreview = [this](report::Report &r) { SanadePardakht_FRXPreview(r); };
    Pardakht_FRX->beforePreview = [this](report::Report &r) { Pardakht_FRXPreview(r); };
}

// Only records the menu's name in droppedMenu; the view does the dropping. A current() of 0 means
// no voucher, and then the user is told and droppedMenu keeps its earlier value.
void Tpard::dropDown(const QString &menu)
{
    if (current() == 0) {
        tell(kNoVoucher, 1);
        return;
    }
    droppedMenu = menu;
}

void Tpard::SpeedButton1Click() { dropDown(QStringLiteral("Reporter")); }
void Tpard::BitBtn7Click() { dropDown(QStringLiteral("preview_pp")); }
void Tpard::BitBtn5Click() { dropDown(QStringLiteral("print_pp")); }

// Must return true before prepareVoucherReport runs, because that method dereferences printTable_
// without a check. Every failure has already been told to the user here, so callers just return.
bool Tpard::print()
{
    const int code = current();
    if (code == 0) {
        tell(kNoVoucher, 1);
        return false;
    }
    // The working table is created on the first print and reused by later ones; fill is given the
    // current voucher's code each time.
    if (!printTable_)
        printTable_ = std::make_unique<WorkingTable>(parprint::kPrintTable);
    QString error;
    if (!parprint::fill(*printTable_, code, &SumCost, &error)) {
        tell(QStringLiteral("آماده کردن چاپ سند پرداخت انجام نشد") + QLatin1Char('\n') + error, 1);
        return false;
    }
    return true;
}

// Finds the column's position by name in the query's record and reads it through currentValue, so
// it also reaches columns the grid hides. An unknown name gives an invalid QVariant, not an error.
QVariant Tpard::currentField(const QString &name) const
{
    const int column = rows.record().indexOf(name);
    return column < 0 ? QVariant() : currentValue(column);
}

void Tpard::prepareVoucherReport()
{
    report::Report &r = *SanadePardakht_FRX;
    r.setTemplate(parprint::voucherTemplate());
    parprint::setVoucherRows(r, *printTable_);
    // The list statement at the current voucher.
    parlist::Filter one;
    // Starts from BaseSql, not lastStatement, so the search bar's present text and bounds play no
    // part; the voucher is picked by its number alone.
    one.search = parlist::Search::Number;
    one.text = QString::number(current());
    const parlist::Statement s = parlist::filtered(BaseSql, one);
    r.setDatasetFromSql(parprint::kListRows, s.sql, s.values, parprint::listAliases());
}

// Builds the rows from the statement of the last refresh, so search bar entries made since then do
// not change what is printed. That statement knows nothing of the grid's local sort, which is why
// the rows are reordered afterwards.
void Tpard::prepareListReport()
{
    report::Report &list = *Pardakht_FRX;
    list.setTemplate(parprint::listTemplate());
    list.setDatasetFromSql(parprint::kListRows, lastStatement.sql, lastStatement.values, parprint::listAliases());
    // The rows in the grid's order, as its local sort shows them.
    report::Dataset *d = list.dataset(parprint::kListRows);
    // Without the dataset or its codesanad column the key is -1, and the rows stay in the
    // statement's order.
    const int key = d ? d->fieldIndex(QStringLiteral("codesanad")) : -1;
    if (key < 0)
        return;
    // Maps each voucher code to its grid position. If the grid shows 7, 3, 5, the places are 7→0,
    // 3→1 and 5→2, so dataset rows read as 3, 5, 7 come out as 7, 3, 5.
    QHash<int, int> place;
    for (int r = 0; r < rowCount(); ++r)
        place.insert(sorted.index(r, Column::ColCode).data().toInt(), r);
    // A code the grid does not hold gets INT_MAX and goes last; the stable sort keeps such rows in
    // the statement's order among themselves.
    std::stable_sort(d->rows.begin(), d->rows.end(), [&](const QVector<QVariant> &a, const QVector<QVariant> &b) {
        return place.value(a[key].toInt(), INT_MAX) < place.value(b[key].toInt(), INT_MAX);
    });
}

// Reads the voucher from the list's current row when page 1 starts, not from the report's data, so
// the current row must still be the one the report was prepared for.
void Tpard::SanadePardakht_FRXBeforePrint(report::Report &r)
{
    const QString date = currentValue(Column::ColDate).toString().trimmed();
    if (report::Dataset *d = r.dataset(parprint::kListRows)) {
        const int miladi = d->fieldIndex(QStringLiteral("miladidate"));
        // Each row's miladidate is overwritten with the conversion of the current voucher's date;
        // a dataset without that column is left as it is.
        for (QVector<QVariant> &line : d->rows)
            if (miladi >= 0)
                line[miladi] = TDates::ShamsiToMiladi(date);
    }
    parprint::VoucherMemos m;
    m.code = QString::number(current());
    m.payee = currentValue(Column::ColPayee).toString();
    m.babat = currentValue(Column::ColBabat).toString();
    m.date = date;
    m.words = TAmounts::farsi_ad(SqlValues::moneyOrZero(currentValue(Column::ColMab)).toString());
    m.time = Clock::time().toString(QStringLiteral("hh:mm:ss"));
    m.balance = parprint::balanceBroughtForward(currentField(QStringLiteral("man_f")), currentField(QStringLiteral("mah_f")),
                                                currentField(QStringLiteral("man_n")), currentField(QStringLiteral("mah_n")));
    m.today = solar::today();
    m.company = parprint::companyDetails();
    parprint::fillVoucherMemos(r, m);
}

void Tpard::Pardakht_FRXBeforePrint(report::Report &r)
{
    parprint::ListMemos m;
    m.restricted = CheckBox1;
    // value() gives an empty caption when ComboBox2 is outside the items, such as -1, where an
    // index operator would fail.
    m.caption = ComboBox2Items.value(ComboBox2);
    // The bounds come from the pair of fields that belongs to the restriction kind: 0 takes the
    // dates, 1 the amounts as grouped text, and any other index the voucher numbers. They are
    // filled even when CheckBox1 is off; m.restricted carries that state.
    switch (ComboBox2) {
    case 0:
        m.from = d1;
        m.to = d2;
        break;
    case 1:
        m.from = g1;
        m.to = g2;
        break;
    default:
        m.from = numsanad;
        m.to = numsanad2;
        break;
    }
    m.today = solar::today();
    m.company = parprint::companyDetails();
    parprint::fillListMemos(r, m);
}

void Tpard::SanadePardakht_FRXPreview(report::Report &r) { parprint::addPreviewCaption(r); }
void Tpard::Pardakht_FRXPreview(report::Report &r) { parprint::addPreviewCaption(r); }

void Tpard::showThroughChoice(report::Report &r, quint8 va, int type, const QString &name, const QString &title)
{
    treasuryprints::showThroughChoice(r, va, type, name, parprint::kFolder, title);
}

void Tpard::openTemplates(report::Report &r, int type) { treasuryprints::openTemplates(*this, r, type); }

// Calls print() although nothing is printed yet, because the template manager works on the report
// with the current voucher's rows in it.
void Tpard::N1Click()
{
    if (!print())
        return;
    prepareVoucherReport();
    openTemplates(*SanadePardakht_FRX, parprint::kVoucherType);
}

void Tpard::N2Click()
{
    if (rowCount() == 0)
        return;
    prepareListReport();
    openTemplates(*Pardakht_FRX, parprint::kListType);
}

void Tpard::N3Click() { voucherThroughChoice(0); }
void Tpard::N4Click() { listThroughChoice(0); }
void Tpard::N5Click() { voucherThroughChoice(1); }
void Tpard::N6Click() { listThroughChoice(1); }

// The order matters: print() fills the table, prepareVoucherReport binds it to the report, and
// only then is the report shown.
void Tpard::voucherThroughChoice(quint8 va)
{
    if (!print())
        return;
    prepareVoucherReport();
    showThroughChoice(*SanadePardakht_FRX, va, parprint::kVoucherType, parprint::kVoucherName, parprint::kVoucherTitle);
}

// Prepares the report anew on each call, since the list's statement or the grid's sort may have
// changed since the last one.
void Tpard::listThroughChoice(quint8 va)
{
    prepareListReport();
    showThroughChoice(*Pardakht_FRX, va, parprint::kListType, parprint::kListName, parprint::kListTitle);
}
