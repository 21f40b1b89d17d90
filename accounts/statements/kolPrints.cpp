// The statement window's prints: F6 and F7 over the visible view (the debit or credit rows only
// when asked), F8 and the selected print over the picked rows, the design menu and the receipt.
#include "accounts/statements/KolPrint.h"
#include "accounts/statements/kol.h"

#include "core/FmainReports.h"
#include "core/db/SqlRun.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"
#include "reports/frmSelectPrint.h"

#include <QTime>
#include <algorithm>

namespace kol_prints_detail {

// An amount that cannot be converted gives an empty text instead of an exception, so the print
// goes on with its words left blank.
QString words(const QString &amount)
{
    try {
        return TAmounts::farsi_ad(TAmounts::ada2(amount));
    } catch (...) {
        return {};
    }
}

// When vel1 throws, the plain digits of the amount are returned, so a figure is shown either way.
QString grouped(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

// A positive amount counts as debit and a negative one as credit: -500 gives "بستانکار", 500 gives
// "بدهکار", and zero has a text of its own.
QString natureBySign(Money m)
{
    if (m.isZero())
        return QStringLiteral("بي حساب");
    return m.isNegative() ? QStringLiteral("بستانکار") : QStringLiteral("بدهکار");
}

}


// The number is only read here, not advanced. max() over an empty table is NULL, and then 1 is
// used.
int Tkol::printNumber() const
{
    QSqlDatabase db = connection();
    const QVariant n = SqlRun::scalar(db, QStringLiteral("SELECT max(code) FROM numprint"));
    return n.isNull() ? 1 : n.toInt();
}

// Returns indices into the list of the visible view, sql3 or sql1, not ledger numbers. A selected
// print with nothing picked falls back to the whole statement. Picked indices are used as they
// are, so they must belong to the rows now loaded.
QList<int> Tkol::printRows(bool selected)
{
    const bool detail = SelectDBGrid == 2;
    const int count = detail ? int(sql3.size()) : int(sql1.size());
    QList<int> rows;
    QList<int> picked = (detail ? detailSelection : summarySelection).values();
    // QSet keeps no order, so the sort is what makes the print follow the order of the statement.
    std::sort(picked.begin(), picked.end());
    if (selected && !picked.isEmpty())
        rows = picked;
    else
        for (int i = 0; i < count; ++i)
            rows << i;
    // The debit or credit rows only; the statement itself keeps every row.
    const auto keep = [&](int i) {
        const Money bed = detail ? sql3[i].bed : sql1[i].bed;
        const Money bes = detail ? sql3[i].bes : sql1[i].bes;
        // Debit is tested first: with both boxes ticked only the debit rows are kept.
        if (ch_print_bed)
            return !bed.isZero();
        if (ch_print_bes)
            return !bes.isZero();
        return true;
    };
    // The filter comes last and so applies to picked rows too. With rows 4, 1 and 3 picked, the
    // sort gives 1, 3, 4; if row 3 has no debit, ch_print_bed leaves 1 and 4.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int i) { return !keep(i); }), rows.end());
    return rows;
}

void Tkol::fillSummaryReport(report::Report &r, const QList<int> &rows)
{
    kolprint::setSummaryRows(r, sql1, rows);
}

void Tkol::fillDetailReport(report::Report &r, const QList<int> &rows) { kolprint::setDetailRows(r, sql3, rows); }

// The one path behind F6, F7, F8 and the selected print: it chooses the rows, gathers the memo
// texts, builds the report of the visible view and hands it to the print choice or straight to
// runOver.
void Tkol::printThrough(bool printing, bool selected)
{
    const bool detail = SelectDBGrid == 2;
    // The rows must be read before printRows, which indexes sql3.
    if (detail && !openDetail())
        return;
    printedRows = printRows(selected);
    selectedprint = selected;
    Money mande = SelectedMandeh;
    // Each pass overwrites the one before, so the balance and nature that remain are those of the
    // last printed row. For printed balances 100, 250 and 180 the result is 180. If the filter
    // left no rows, they stay zero and empty.
    if (selected) {
        SelectedMandeh = Money();
        SelectedMaheyat.clear();
        for (int i : printedRows) {
            const Money balance = detail ? sql3[i].mandeh : sql1[i].mandeh;
            SelectedMandeh = TAmounts::RoundCorrect(false, balance.abs());
            SelectedMaheyat = (detail ? sql3[i].tashkhis : sql1[i].tashkhis).trimmed();
        }
        mande = SelectedMandeh;
    }

    const report::CompanyLines company = report::companyLines();
    // The page callback below takes a copy of m, so everything a page shows must be set before
    // that callback is created.
    kolprint::Memos m;
    m.today = solar::today();
    m.time = Clock::time().toString(QStringLiteral("hh:mm:ss"));
    m.company = company.name;
    m.phone = company.phone;
    m.address = company.address;
    m.account = NAME1;
    m.nature = selected ? SelectedMaheyat : natureFooter;
    m.balance = selected ? kol_prints_detail::grouped(SelectedMandeh) : balanceFooter;
    m.showAddress = CHTEADRESMOSHTARI && GardeshCaller == kPerson;
    m.address2 = Label6;
    m.phones = Label8;
    m.debitOrCredit = ch_print_bed || ch_print_bes;
    // In the summary a debit or credit print spells out the total of the printed rows, with debit
    // first as in printRows. The detailed view and an unfiltered summary spell out the closing
    // balance Edit1.
    if (!detail && ch_print_bed)
        m.words = kol_prints_detail::words(sumOfRows(printedRows, true).toString());
    else if (!detail && ch_print_bes)
        m.words = kol_prints_detail::words(sumOfRows(printedRows, false).toString());
    else
        m.words = kol_prints_detail::words(Edit1);
    m.mande = kol_prints_detail::grouped(mande.abs());
    m.mah = kol_prints_detail::natureBySign(mande);
    m.mandeWords = kol_prints_detail::words(mande.abs().toString());
    // Read from the database at each print, so the text stored last is the one used.
    if (CheckBox1) {
        QSqlDatabase db = connection();
        m.footnote = SqlRun::scalar(db, QStringLiteral("SELECT memo1 FROM memo1 WHERE code = 11")).toString();
    }
    m.printNumberShown = NumFact_CHX;
    m.printNumber = QString::number(printNumber());
    m.description = tozihprint;
    m.letterhead = chsarbargh;

    const int type = detail ? (selected ? kolprint::kSelectedDetailType : kolprint::kDetailType)
                            : (selected ? kolprint::kSelectedSummaryType : kolprint::kSummaryType);
    const kolprint::Design &d = kolprint::design(type);
    // A reference to the member, so the assignment drops the previous report and the window owns
    // the new one after this method returns. PrintFrx below receives only a bare pointer to it.
    std::unique_ptr<report::Report> &r = detail ? detailReport : summaryReport;
    r = std::make_unique<report::Report>();
    r->setTemplate(detail ? kolprint::detailTemplate(d.name) : kolprint::summaryTemplate(d.name));
    if (detail)
        fillDetailReport(*r, printedRows);
    else
        fillSummaryReport(*r, printedRows);
    // Whichever design the print choice loads, its memos are set as its first page is laid out.
    r->beforePage = [m, detail](report::Report &rep, int page) {
        if (page != 1)
            return;
        if (detail)
            kolprint::fillDetailMemos(rep, m);
        else
            kolprint::fillSummaryMemos(rep, m);
    };
    r->beforePreview = [](report::Report &rep) { report::addPreviewCaption(rep); };

    // Only a selected print sent to paper skips the choice; a selected preview still goes through
    // it.
    const bool throughChoice = !(selected && printing);
    if (throughChoice) {
        if (!frmSelectPrint)
            new TfrmSelectPrint(nullptr);
        // When show_report returns false, the choice window is given the report and started
        // directly. The pointer is checked again because the window may have gone during the call.
        if (!TFmainReports::show_report(printing ? 1 : 0, d.name, r.get(), type, kolprint::kFolder, d.title)) {
            if (!frmSelectPrint)
                new TfrmSelectPrint(nullptr);
            frmSelectPrint->PrintFrx = r.get();
            if (printing)
                frmSelectPrint->ActivePrint(type);
            else
                frmSelectPrint->Activepreview(type);
        }
    } else {
        TfrmSelectPrint::runOver(nullptr, *r, type);
    }
    // Only a person's whole statement is recorded, and only with chsave on. The printing flag is
    // not tested, so previews count as well.
    if (GardeshCaller == kPerson && !selected && chsave)
        sabttarikhgardesh();
    selectedprint = false;
}

// The rows must be indices of the view now visible, as printRows returns them.
Money Tkol::sumOfRows(const QList<int> &rows, bool debit) const
{
    Money s;
    const bool detail = SelectDBGrid == 2;
    for (int i : rows)
        s += detail ? (debit ? sql3[i].bed : sql3[i].bes) : (debit ? sql1[i].bed : sql1[i].bes);
    return s;
}

void Tkol::sabttarikhgardesh()
{
    // The print history is kept by its own unit; without it nothing is written.
    if (printRecorder)
        printRecorder(*this);
}

void Tkol::BitBtn1Click() { printThrough(true, false); }

void Tkol::BitBtn4Click() { printThrough(false, false); }

void Tkol::BitBtn7Click() { printThrough(false, true); }

void Tkol::SelectedPrint_btnClick() { printThrough(true, true); }

// Works only while the summary is visible and gives the designer the rows without the memo
// callback. It replaces both summaryReport and printedRows.
void Tkol::designSummary()
{
    if (SelectDBGrid != 1)
        return;
    printedRows = printRows(false);
    summaryReport = std::make_unique<report::Report>();
    summaryReport->setTemplate(kolprint::summaryTemplate(kolprint::design(kolprint::kSummaryType).name));
    fillSummaryReport(*summaryReport, printedRows);
    TfrmSelectPrint::runOver(nullptr, *summaryReport, kolprint::kSummaryType);
}

void Tkol::designDetail()
{
    // The view is tested first, so detailed rows are not read from the database while the summary
    // is shown.
    if (SelectDBGrid != 2 || !openDetail())
        return;
    printedRows = printRows(false);
    detailReport = std::make_unique<report::Report>();
    detailReport->setTemplate(kolprint::detailTemplate(kolprint::design(kolprint::kDetailType).name));
    fillDetailReport(*detailReport, printedRows);
    TfrmSelectPrint::runOver(nullptr, *detailReport, kolprint::kDetailType);
}

// The receipt takes every summary row, whichever view is visible, and ignores the selection and
// the debit and credit boxes.
void Tkol::BitBtn12Click()
{
    if (sql1.isEmpty())
        return;
    QList<int> all;
    for (int i = 0; i < sql1.size(); ++i)
        all << i;
    receiptReport = std::make_unique<report::Report>();
    receiptReport->setTemplate(kolprint::receiptTemplate());
    kolprint::setSummaryRows(*receiptReport, sql1, all);
    kolprint::ReceiptMemos m{report::companyLines().name, NAME1, Edit1, mah_f};
    receiptReport->beforePage = [m](report::Report &rep, int page) {
        if (page == 1)
            kolprint::fillReceiptMemos(rep, m);
    };
    report::store::printDirect(*receiptReport, QString());
}

void Tkol::afterExcel()
{
    if (SelectDBGrid == 2) {
        // openDetail reads only when the rows count as unread, so clearing the flag forces a fresh
        // read.
        sql3Open = false;
        openDetail();
        return;
    }
    // Kept before reopen() loads the rows again, so the cursor can be put back afterwards.
    const int row = currentSummary;
    if (!reopen())
        return;
    RestoreTickedRows({});
    restoreSummary(row);
}
