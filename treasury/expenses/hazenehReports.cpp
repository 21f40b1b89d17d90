// The expense window's prints and reports: the preview and template menus of one expense (175)
// and of the list (174), the aggregated report (F8), the report by subsidiary account (F9), the
// statement of the chosen code (F10).
#include "treasury/expenses/hazeneh.h"

#include "core/db/DateChecks.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/WaitingForms.h"
#include "core/values/Tell.h"
#include "reports/Report.h"
#include "treasury/expenses/EntryPrints.h"

namespace hazeneh_reports {

const QString kNothing = QStringLiteral("اطلاعاتي ثبت نشده است");
// The forms of the reports these buttons open, by their registered names.
const QString kAggregated = QStringLiteral("Trephazen");
const QString kBySubsidiary = QStringLiteral("TFrm_Hazeynehha");
const QString kStatement = QStringLiteral("Tkol");

}

using namespace hazeneh_reports;

bool Thazen::listEmpty(const QString &text)
{
    // True means the message has been shown and the caller should stop. The caller supplies the
    // text, because the prints and the reports word it differently.
    if (!shownLines.isEmpty())
        return false;
    tell(text, mtError);
    return true;
}

bool Thazen::dateRangeWrong()
{
    // Equal dates are a valid range, and the dates are ignored while the date limit is off. They
    // are compared as text, which gives the right order only for zero-padded dates with the year
    // first, such as 1402/12/01 before 1403/01/01.
    if (!ch1 || edit_date1 <= edit_date2)
        return false;
    tell(QStringLiteral("بازه تاريخ داده شده اشتباه است"), mtError);
    focused = QStringLiteral("edit_date1");
    return true;
}

void Thazen::BitBtn9Click()
{
    // Only names the menu to drop; the printing starts from the menu's own commands. FormClose()
    // clears the name.
    if (!listEmpty(kNothing))
        droppedMenu = QStringLiteral("preview_pp");
}

void Thazen::gozareshsazBTNClick() { droppedMenu = QStringLiteral("Reporter"); }

void Thazen::prepareOne()
{
    // The report object is created on first use and kept; template, rows and callback are set anew
    // each time.
    if (!hazine_frx)
        hazine_frx = std::make_unique<report::Report>();
    hazine_frx->setTemplate(entryprints::oneExpenseTemplate());
    // current() must not be null here; previewOne() and templatesOne() test it before calling.
    entryprints::setExpenseRows(*hazine_frx, {current()});
    // Taken once and copied into the callback, so the printed stamp is that of the preparation,
    // however late the first page is built.
    const entryprints::Stamp stamp = entryprints::stampNow();
    hazine_frx->beforePage = [stamp](report::Report &r, int page) {
        if (page == 1)
            entryprints::fillStamp(r, stamp);
    };
}

void Thazen::prepareList()
{
    if (!listhazne_frx)
        listhazne_frx = std::make_unique<report::Report>();
    listhazne_frx->setTemplate(entryprints::expenseListTemplate());
    QList<const ExpenseLine *> shown;
    // Follows shownLines, so the print has the filter and the order seen on screen. The pointers
    // lead into lines and hold only until it is loaded again.
    for (int i : shownLines)
        shown << &lines[i];
    entryprints::setExpenseRows(*listhazne_frx, shown);
    const entryprints::Stamp stamp = entryprints::stampNow();
    // Copied for the callback, so changing the search bar afterwards does not alter the range
    // printed on a report already prepared.
    const bool limited = ch1;
    const QString from = edit_date1, to = edit_date2;
    listhazne_frx->beforePage = [stamp, limited, from, to](report::Report &r, int page) {
        if (page != 1)
            return;
        entryprints::fillStamp(r, stamp);
        entryprints::fillExpenseRange(r, limited, from, to);
    };
}

void Thazen::showThroughChoice(report::Report &r, int type, const QString &name)
{
    treasuryprints::showThroughChoice(r, 0, type, name, entryprints::kExpenseFolder, entryprints::kExpenseTitle);
}

void Thazen::openTemplates(report::Report &r, int type) { treasuryprints::openTemplates(*this, r, type); }

void Thazen::previewOne()
{
    // Tests the current line rather than the list, since a list with lines may still have no valid
    // row.
    if (!current()) {
        tell(kNothing, mtError);
        return;
    }
    prepareOne();
    showThroughChoice(*hazine_frx, entryprints::kOneExpense, entryprints::kOneExpenseName);
}

void Thazen::previewList()
{
    if (listEmpty(kNothing))
        return;
    prepareList();
    showThroughChoice(*listhazne_frx, entryprints::kExpenseList, entryprints::kExpenseListName);
}

void Thazen::templatesOne()
{
    if (!current()) {
        tell(kNothing, mtError);
        return;
    }
    prepareOne();
    openTemplates(*hazine_frx, entryprints::kOneExpense);
}

void Thazen::templatesList()
{
    // There is no test for an empty list here, unlike the preview: the template can be opened with
    // no rows to show.
    prepareList();
    openTemplates(*listhazne_frx, entryprints::kExpenseList);
}

void Thazen::BitBtn4Click()
{
    // The conditions are tested in order and stop at the first that fails, so the empty-list
    // message appears only to a user who may run the report.
    if (panelShown || !canReports_ || listEmpty(ExpenseEntry::kNone))
        return;
    if (!FormRegistry::isRegistered(kAggregated)) {
        tell(WaitingForms::hint(), mtInformation);
        return;
    }
    // The query sums the debit of all expense lines by code and takes nothing from the window's
    // filters, so its totals can differ from the footer. Comparing ascii values looks at the first
    // character of noa alone and tells upper case from lower.
    FormRegistry::openModal(kAggregated,
                            {{QStringLiteral("qryrep"), QStringLiteral("select sum(kol.bed),hazen.code,hazen.sharh\nfrom kol,hazen\n"
                                                                       "where (kol.codkol=hazen.code)and(ascii(kol.noa)=ascii('h'))\n"
                                                                       "group by hazen.code,hazen.sharh")},
                             {QStringLiteral("Caption"), QStringLiteral("گزارش تجمیعی هزینه ها")},
                             {QStringLiteral("r1"), QStringLiteral("1")},
                             {QStringLiteral("r2"), QStringLiteral("0")},
                             {QStringLiteral("r2Enabled"), QStringLiteral("0")},
                             {QStringLiteral("m1Visible"), QStringLiteral("1")}});
}

void Thazen::BitBtn10Click()
{
    if (panelShown || !canReports_ || listEmpty(ExpenseEntry::kNone))
        return;
    if (!FormRegistry::isRegistered(kBySubsidiary)) {
        tell(WaitingForms::hint(), mtInformation);
        return;
    }
    // No parameters are passed, so the group, code and dates chosen here do not carry over.
    FormRegistry::openModal(kBySubsidiary, {});
}

void Thazen::BitBtn2Click()
{
    // Does not ask for the reports permission that F8 and F9 need, and enabled() does not tie this
    // button to it either. The date range is tested last, so a wrong range is reported only when
    // there are lines to show.
    if (panelShown || listEmpty(ExpenseEntry::kNone) || dateRangeWrong())
        return;
    // Both the title and the code parameter come from this one value, so the two agree. If the
    // code is not in allCodes, the title is left without a name.
    const int code = currentCode();
    QString name;
    for (const ExpenseRow &c : allCodes)
        if (c.code == code)
            name = c.sharh;
    QString title = QStringLiteral(" گردش حــساب هزينه ") + name;
    // The dates enter the title under the same condition that passes them as limits below; with
    // the limit off, both limits go out as empty text.
    if (ch1)
        title += QStringLiteral("             از تاريخ :") + edit_date1 + QStringLiteral(" تا تاريخ : ") + edit_date2;
    // Code 0 ("کليه هزينه ها") is every expense code.
    FormRegistry::openModal(kStatement, {{QStringLiteral("account"), QStringLiteral("h")},
                                         {QStringLiteral("code"), QString::number(code == 0 ? -1111 : code)},
                                         {QStringLiteral("from"), ch1 ? edit_date1 : QString()},
                                         {QStringLiteral("to"), ch1 ? edit_date2 : QString()},
                                         {QStringLiteral("title"), title},
                                         {QStringLiteral("nature"), QStringLiteral("بدهكار")}});
}
