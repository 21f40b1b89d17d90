// The transfer voucher list's prints: the F6, F7 and F8 menus, one voucher with its currency
// lines (108) and the list as filtered (107), each handed to the print choice with its memos.
#include "treasury/transfers/haval.h"

#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/values/Tell.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "treasury/common/TreasuryPrints.h"
#include "treasury/transfers/TransferPrints.h"

#include <QSqlQuery>

namespace haval_prints {

const QString kNothingToPrint = QStringLiteral("سندي براي چاپ وجود ندارد");

}
using namespace haval_prints;

// Serves as both the test and the message: with no current row it tells the user and answers true,
// so a caller has nothing left to do but return. setRow() leaves row at -1 when the query gave no
// rows.
bool Thaval::listEmpty()
{
    if (rows.rowCount() > 0 && row >= 0)
        return false;
    tell(kNothingToPrint, mtError);
    return true;
}

void Thaval::BitBtn4Click()
{
    if (!listEmpty())
        droppedMenu = QStringLiteral("preview_pp");
}

void Thaval::BitBtn5Click()
{
    if (!listEmpty())
        droppedMenu = QStringLiteral("print_pp");
}

// Drops its menu without the listEmpty() test of the two menus above, because the list's template
// can be opened with no rows. templatesVoucher() still needs a current row and asks for it through
// prepareVoucher().
void Thaval::BitBtn8Click() { droppedMenu = QStringLiteral("Reporter"); }

namespace {

// Builds one report row by position: the nine cells ColCode to ColSharh in the order of the enum,
// then the currency flag once more as a tick at index 9. A column inserted between them in the
// enum shifts the positions after it.
QVector<QVariant> printRow(const QSqlQueryModel &rows, int r)
{
    QVector<QVariant> out;
    for (int c = Thaval::ColCode; c <= Thaval::ColSharh; ++c)
        out << rows.index(r, c).data();
    out << (rows.index(r, Thaval::ColArz).data().toInt() ? QStringLiteral("√") : QString());
    return out;
}

}

bool Thaval::prepareVoucher()
{
    if (listEmpty())
        return false;
    // The report object is made at first use and kept. Template, rows and callbacks are set again
    // on each call, so a later print shows the row that is current by then.
    if (!havaletak_frx)
        havaletak_frx = std::make_unique<report::Report>();
    report::Report &r = *havaletak_frx;
    r.setTemplate(transferprints::voucherTemplate());
    transferprints::setListRows(r, {printRow(rows, row)});
    QString error;
    if (!transferprints::setCurrencyRows(r, currentCode(), &error)) {
        tell(error, mtError);
        return false;
    }
    transferprints::VoucherMemos m;
    m.user = CurrentUserName;
    m.unit = setting(418).trimmed();
    if (m.unit.isEmpty() || m.unit == QLatin1String("0"))
        m.unit = QStringLiteral("ريال");
    m.currencyTable = transferprints::currencyTableShown(r, settingOn(308) && !settingOn(647));
    const treasuryprints::Stamp stamp = treasuryprints::stampNow();
    // The callback is stored in the report and outlives this method, so it captures the stamp and
    // the memos by value; references to these locals would dangle. The page test fills them once,
    // on the first page.
    r.beforePage = [stamp, m](report::Report &rep, int page) {
        if (page != 1)
            return;
        treasuryprints::fillStamp(rep, stamp);
        transferprints::fillVoucherMemos(rep, m);
    };
    r.beforePreview = [](report::Report &rep) { report::addPreviewCaption(rep, QStringLiteral("PageHeader1")); };
    return true;
}

void Thaval::prepareList()
{
    if (!HavaleHesabdar_FRX)
        HavaleHesabdar_FRX = std::make_unique<report::Report>();
    report::Report &r = *HavaleHesabdar_FRX;
    r.setTemplate(transferprints::listTemplate());
    const bool withCurrency = settingOn(308) && !settingOn(647);
    QVector<QVector<QVariant>> shown;
    for (int i = 0; i < rows.rowCount(); ++i)
        shown << printRow(rows, i);
    transferprints::setListRows(r, shown);
    transferprints::ListLimit limit;
    limit.on = CheckBox1;
    limit.kind = ComboBox2;
    // The two ends of the limit depend on its kind: 0 takes the dates, 1 and 2 take the trimmed
    // amount or number, and the remaining kinds take one person's name, which goes into from while
    // to stays empty.
    switch (ComboBox2) {
    case 0:
        limit.from = edit_date2, limit.to = edit_date3;
        break;
    case 1:
    case 2:
        limit.from = from.trimmed(), limit.to = to.trimmed();
        break;
    default: {
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        // COALESCE on both parts keeps the name when one of them is null, since joining a null
        // gives null in SQL.
        SqlRun::exec(q, QStringLiteral("SELECT COALESCE(fname, '') || ' ' || COALESCE(name, '') FROM name_mo WHERE code = ?"),
                     {personCode.trimmed().toInt()});
        limit.from = q.next() ? q.value(0).toString().trimmed() : QString();
    }
    }
    const treasuryprints::Stamp stamp = treasuryprints::stampNow();
    r.beforePage = [stamp, limit, withCurrency](report::Report &rep, int page) {
        if (page != 1)
            return;
        treasuryprints::fillStamp(rep, stamp);
        transferprints::fillListLimit(rep, limit);
        transferprints::fillListColumns(rep, withCurrency);
    };
    r.beforePreview = [](report::Report &rep) { report::addPreviewCaption(rep, QStringLiteral("PageHeader1")); };
}

void Thaval::voucherOut(quint8 va)
{
    if (prepareVoucher())
        treasuryprints::showThroughChoice(*havaletak_frx, va, transferprints::kVoucherType, transferprints::kVoucherName,
                                          transferprints::kFolder, transferprints::kVoucherTitle);
}

void Thaval::listOut(quint8 va)
{
    if (listEmpty())
        return;
    prepareList();
    treasuryprints::showThroughChoice(*HavaleHesabdar_FRX, va, transferprints::kListType, transferprints::kListName,
                                      transferprints::kFolder, transferprints::kListTitle);
}

// In these four calls 1 stands for printing and 0 for the preview.
void Thaval::printVoucher() { voucherOut(1); }
void Thaval::printList() { listOut(1); }
void Thaval::previewVoucher() { voucherOut(0); }
void Thaval::previewList() { listOut(0); }

void Thaval::templatesVoucher()
{
    if (prepareVoucher())
        treasuryprints::openTemplates(*this, *havaletak_frx, transferprints::kVoucherType);
}

void Thaval::templatesList()
{
    prepareList();
    treasuryprints::openTemplates(*this, *HavaleHesabdar_FRX, transferprints::kListType);
}
