/*
 * Drives an expense list and its entry editor without a window of its own. Loaded lines stay in
 * one list, and filtering or sorting rebuilds only a list of positions into it, which the model,
 * the footers and the current row read. Opening the window fills permissions, groups, codes and
 * lines in that order; later changes to the filter go through find(). The editor is opened by the
 * new, review or edit commands, its fields are resolved by their exit checks, and saving runs
 * those checks again before handing one entry to ExpenseEntry. After a save or delete the lines
 * are read again and the selection is restored.
 */
#include "treasury/expenses/hazeneh.h"

#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/Report.h"
#include "treasury/expenses/CodeDetail2.h"
#include "treasury/expenses/PayerFields.h"
#include "treasury/expenses/list_ha.h"

#include <QSqlQuery>

// A QPointer turns null by itself when the controller is destroyed, so test it before use.
QPointer<Thazen> hazen;

namespace hazeneh_detail {

// Doubles as a marker: BitBtn5Click compares numkol1 with this text to tell a new entry from a
// stored line.
const QString kNotStored = QStringLiteral("ثبت نشده");
const QString kAll = QStringLiteral("کليه گروه ها");

// A typed amount or quantity; nothing when it does not read.
std::optional<Money> amountOf(const QString &text)
{
    // Blank text gives nothing without reaching the parser, so callers can treat an empty field
    // and an unreadable one alike.
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : Money::parse(t);
}

}

using namespace hazeneh_detail;

Thazen::Thazen(QObject *parent) : TDocumentController(parent) {}

// Defined here rather than in the header because the unique_ptr members hold report::Report, which
// the header only forward declares; destroying them needs the full type from Report.h.
Thazen::~Thazen() = default;

// ---- the list

const ExpenseLine *Thazen::current() const
{
    // Two steps of indexing: row picks a place in shownLines, and that holds a position in lines.
    // Null means no current line, as with row -1. The pointer leads into lines, so do not keep it
    // across a reload.
    return row >= 0 && row < shownLines.size() ? &lines[shownLines[row]] : nullptr;
}

bool Thazen::locate(int num_kol)
{
    // Searches the shown lines only, so a line hidden by the filter is not found. On failure row
    // is left as it was, and the caller must choose a row itself.
    for (int i = 0; i < shownLines.size(); ++i)
        if (lines[shownLines[i]].num_kol == num_kol) {
            row = i;
            return true;
        }
    return false;
}

int Thazen::currentCode() const
{
    // 0 stands both for the row of code 0 and for no valid row; find() reads either one as no
    // restriction by code.
    return codeRow >= 0 && codeRow < shownCodes.size() ? allCodes[shownCodes[codeRow]].code : 0;
}

int Thazen::currentGroup() const { return groupRow >= 0 && groupRow < groups.size() ? groups[groupRow].code : 0; }

bool Thazen::shown(const QString &name) const
{
    // Names not listed here count as shown. The rules are also used outside the view: loadLine()
    // and BitBtn5Click() ask them whether a detail field applies.
    if (name == QLatin1String("Panel1"))
        return panelShown;
    if (name == QLatin1String("edit_date1") || name == QLatin1String("edit_date2"))
        return ch1;
    if (name == QLatin1String("taf2hazen_edt"))
        return CurrentUser.Taf2Person;
    if (name == QLatin1String("Coffer_edt") || name == QLatin1String("Coffer_btn") || name == QLatin1String("Coffer_lbl"))
        return payerKind == 0 && CurrentUser.Taf2coffer;
    if (name == QLatin1String("cod_n") || name == QLatin1String("l_n") || name == QLatin1String("n_dar"))
        return payerKind == 1;
    if (name == QLatin1String("Taf2_edt"))
        return payerKind == 1 && CurrentUser.Taf2Person;
    return true;
}

bool Thazen::enabled(const QString &name) const
{
    // The order of the tests matters. Save and the computed total are settled first, then the
    // editor's fields, which stay enabled while the panel is open; after that an open panel
    // disables everything else, and only then do the permissions count.
    static const QStringList editor{"Panel1", "edit_date3", "cod_h", "l_h", "taf2hazen_edt", "sharh", "Meg_edt", "mabhazeine",
                                    "rh1", "rh2", "Coffer_edt", "Coffer_btn", "cod_n", "l_n", "Taf2_edt", "BitBtn6"};
    if (name == QLatin1String("BitBtn5"))
        return panelShown && saveEnabled;
    if (name == QLatin1String("mab"))
        return false;
    if (editor.contains(name))
        return true;
    // While the editor shows, the list, the grids and the bars wait.
    if (panelShown)
        return false;
    if (name == QLatin1String("BitBtn7"))
        return canNew_;
    if (name == QLatin1String("SpeedButton6"))
        return canReview_;
    if (name == QLatin1String("BitBtn1"))
        return canEdit_;
    if (name == QLatin1String("BitBtn8"))
        return canDelete_;
    if (name == QLatin1String("BitBtn4") || name == QLatin1String("BitBtn10"))
        return canReports_;
    return true;
}

void Thazen::FormShow()
{
    // While this is set, find() returns at once and the row setters do not filter, so selection
    // changes during the filling cannot run a search on half-loaded data.
    opening_ = true;
    canNew_ = Permissions::allowed(kFlag45CostsNew);
    canDelete_ = Permissions::allowed(kFlag46CostsDelete);
    canReview_ = Permissions::allowed(kFlag571CostsReview);
    canEdit_ = Permissions::allowed(kFlag280CostsEdit);
    canReports_ = Permissions::allowed(kFlag218CostsReportCost);
    panelShown = false;
    edit_date1 = edit_date2 = solar::today();
    TAccountServices::hesab_kol_haz();
    QString error;
    allCodes = ExpenseStore::list(connection(), &error);
    fillGroups();
    // Must come before fillCodes(), which reads the current group to decide which codes to show.
    groupRow = 0;
    fillCodes(CheckBox1);
    if (!ExpenseLines::load(connection(), CheckBox1, lines, &error))
        tell(QStringLiteral("خواندن هزينه ها انجام نشد") + QLatin1Char('\n') + error, mtError);
    // The list opens unfiltered, on its last line.
    shownLines.clear();
    for (int i = 0; i < lines.size(); ++i)
        shownLines << i;
    // An empty list gives -1 here, which current() reads as no line.
    row = int(shownLines.size()) - 1;
    refreshFooter();
    model.reset();
    opening_ = false;
    focused = QStringLiteral("list_k");
}

bool Thazen::FormCloseQuery()
{
    if (!panelShown)
        return true;
    BitBtn6Click();
    return false;
}

void Thazen::FormClose()
{
    panelShown = false;
    droppedMenu.clear();
}

void Thazen::fillGroups()
{
    // The first entry has code 0, which currentGroup() passes on as no group restriction. If the
    // query fails, this entry is still there. The query adds just the groups used by at least one
    // positive expense code.
    groups = {Group{0, kAll, 0}};
    QSqlQuery q(connection());
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(m.como, 0), COALESCE(m.sharh, ''), m.code FROM moe m "
                                       "WHERE m.code IN (SELECT moe FROM hazen WHERE code > 0) ORDER BY m.como, m.code")))
        while (q.next())
            groups << Group{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
}

void Thazen::fillCodes(bool all)
{
    // A group shows its codes and code 0; every group, codes 0 and above (or every code).
    const int group = currentGroup();
    shownCodes.clear();
    for (int i = 0; i < allCodes.size(); ++i) {
        const ExpenseRow &c = allCodes[i];
        // With group 5 chosen, a code whose moe is 5 passes and so does code 0; a code whose moe
        // is 0 passes only when all is set. The next test then drops negative codes unless all is
        // set.
        const bool inGroup = group == 0 || c.code == 0 || c.moe == group || (all && c.moe == 0);
        if (inGroup && (all || c.code >= 0))
            shownCodes << i;
    }
    // Selects code 0 where it is shown, so a change of group starts with no restriction by code.
    // Otherwise the first row is taken; with no codes at all, currentCode() still gives 0.
    codeRow = 0;
    for (int i = 0; i < shownCodes.size(); ++i)
        if (allCodes[shownCodes[i]].code == 0)
            codeRow = i;
}

void Thazen::setGroupRow(int r)
{
    if (r == groupRow)
        return;
    // fillCodes() depends on the new groupRow and resets codeRow, so both are settled before the
    // single search below.
    groupRow = r;
    fillCodes(CheckBox1);
    if (!opening_)
        find();
}

void Thazen::setCodeRow(int r)
{
    if (r == codeRow)
        return;
    codeRow = r;
    if (!opening_)
        find();
}

void Thazen::find()
{
    if (opening_)
        return;
    // Remembered by number because row is only a position and means another line once shownLines
    // is rebuilt. 0 stands for no current line.
    const int keep = current() ? current()->num_kol : 0;
    ExpenseLines::Filter f;
    f.code = currentCode();
    // A chosen code is narrower than its group, so the group is applied only when the code is 0.
    f.group = f.code == 0 ? currentGroup() : 0;
    f.dateLimit = ch1;
    f.from = edit_date1;
    f.to = edit_date2;
    f.text = edtsearch;
    f.textField = cmbFilter;
    f.vouchers = cmb_Just_sanad_hesabdari;
    shownLines.clear();
    for (int i = 0; i < lines.size(); ++i)
        if (ExpenseLines::passes(lines[i], f))
            shownLines << i;
    // Sorting works on the filtered positions, so it has to follow the loop above. With no keys
    // the lines keep the order in which they were loaded.
    sortByEachKey(sortKeys, [this](int column, Qt::SortOrder order) { ExpenseLines::sort(lines, shownLines, column, order); });
    // If the former line no longer passes the filter, the first shown line becomes current, or
    // none when nothing is shown.
    if (!locate(keep))
        row = shownLines.isEmpty() ? -1 : 0;
    refreshFooter();
    model.reset();
}

void Thazen::refreshFooter()
{
    // Totals cover the shown lines, not all that were loaded. Money is summed as Money, while
    // quantities are summed as doubles and printed with 12 significant digits, so 0.1 + 0.2 reads
    // 0.3 rather than showing a binary rounding tail.
    Money sum;
    double quantity = 0;
    for (int i : shownLines) {
        sum += lines[i].mabHazenFooter;
        quantity += lines[i].percent;
    }
    footerCount = QString::number(shownLines.size());
    footerSum = TAmounts::vel1(sum.toString());
    footerPercent = QString::number(quantity, 'g', 12);
}

void Thazen::reload(int keepNumKol)
{
    // Taken before find(), which would otherwise move the selection to the first line.
    const int position = row;
    QString error;
    if (!ExpenseLines::load(connection(), CheckBox1, lines, &error))
        tell(QStringLiteral("خواندن هزينه ها انجام نشد") + QLatin1Char('\n') + error, mtError);
    // shownLines still holds positions in the previous list, which may lie past the end of the new
    // one. With row at -1, find() does not look a line up through them.
    row = -1;
    find();
    // Keeps the same place in the list. After deleting the last of 8 lines, position 7 is clamped
    // to 6, the new last line. A requested number then overrides this, provided that line passes
    // the filter.
    row = shownLines.isEmpty() ? -1 : std::clamp(position, 0, int(shownLines.size()) - 1);
    if (keepNumKol)
        locate(keepNumKol);
}

void Thazen::cmbFilterChange()
{
    // The typed text was meant for the field chosen before, so it is dropped before the list is
    // filtered by the new one.
    edtsearch.clear();
    find();
}

bool Thazen::edit_date1Exit()
{
    // The search runs only for an accepted date; after a refusal the list stays as it was filtered
    // before.
    if (!TDateChecks::test_date(edit_date1, 1, true)) {
        focused = QStringLiteral("edit_date1");
        return false;
    }
    find();
    return true;
}

bool Thazen::edit_date2Exit()
{
    // A wrong "to" date sends the focus back to the "from" date.
    if (!TDateChecks::test_date(edit_date2, 1, true)) {
        focused = QStringLiteral("edit_date1");
        return false;
    }
    find();
    return true;
}

void Thazen::CheckBox1Click()
{
    QString error;
    if (!ExpenseLines::load(connection(), CheckBox1, lines, &error))
        tell(QStringLiteral("خواندن هزينه ها انجام نشد") + QLatin1Char('\n') + error, mtError);
    fillCodes(CheckBox1);
    // As in reload(), the old positions must not be read against the new lines. The place is not
    // kept here, so the selection moves to the first shown line.
    row = -1;
    find();
}

void Thazen::list_kTitleClick(int column)
{
    if (!ExpenseLines::sorts(column))
        return;
    // Descending, ascending, then the query's own order; another column starts descending.
    if (column != sortColumn)
        sortOrder = Qt::DescendingOrder;
    else if (sortOrder == Qt::DescendingOrder)
        sortOrder = Qt::AscendingOrder;
    else if (sortOrder == Qt::AscendingOrder)
        sortOrder = std::nullopt;
    else
        sortOrder = Qt::DescendingOrder;
    // The column is remembered even when the order is now empty, so the next click on the same
    // title starts again at descending.
    sortColumn = column;
    // A title click replaces a sort by several keys with one key, or with none at the third step.
    sortKeys.clear();
    if (sortOrder)
        sortKeys << TSortKey{column, *sortOrder};
    find();
}

void Thazen::sortBy(const QList<TSortKey> &keys)
{
    // Keys on columns that cannot be sorted are skipped. The first key left also sets the title
    // state, so if it is descending, a click on that column's title goes on to ascending.
    sortKeys.clear();
    for (const TSortKey &k : keys)
        if (ExpenseLines::sorts(k.column))
            sortKeys << k;
    sortColumn = sortKeys.isEmpty() ? -1 : sortKeys.first().column;
    sortOrder = sortKeys.isEmpty() ? std::nullopt : std::optional(sortKeys.first().order);
    find();
}

// ---- the editor

void Thazen::presetCashBox()
{
    // CofferTaf2 holds the account's id, while Coffer_edt shows a separate code obtained from it.
    // When the lookup gives code 0, the field stays blank. Without the permission or a default
    // cash box, id, code and names are all cleared together.
    if (Permissions::allowed(549) && UserDefaultCoffer > 0) {
        QString name;
        CofferTaf2 = UserDefaultCoffer;
        const int shownCode = TAccountServices::CofferExchenge(UserDefaultCoffer, 0, name, false);
        Coffer_edt = shownCode ? QString::number(shownCode) : QString();
        Coffer_lbl = CofferTaf2Text = name;
    } else {
        CofferTaf2 = 0;
        Coffer_edt.clear();
        Coffer_lbl.clear();
        CofferTaf2Text.clear();
    }
}

void Thazen::rh1Click()
{
    payerKind = 0;
    if (CurrentUser.Taf2coffer)
        presetCashBox();
    else
        CofferTaf2 = 0;
}

void Thazen::rh2Click()
{
    payerKind = 1;
    // The cash box is cleared so that nothing of it stays behind a person's entry. This also
    // clears the person fields, so code that loads a person must call this first and fill them
    // afterwards.
    CofferTaf2 = 0;
    Coffer_edt.clear();
    Coffer_lbl.clear();
    cod_n.clear();
    n_dar.clear();
    stsh.clear();
    focused = QStringLiteral("cod_n");
}

void Thazen::openPanel()
{
    // Resets the fields common to all three ways of opening. The expense code, the quantity and
    // the payer are not touched here; the callers set them afterwards or, for the quantity of a
    // new entry, keep the last value.
    panelShown = true;
    edit_date3 = solar::today();
    sharh.clear();
    mabhazeine = QStringLiteral("0");
    taf2hazen_edt.clear();
    Taf2Hazen = 0;
    Taf2_edt.clear();
    taf2x = 0;
    sttaf.clear();
    focused = QStringLiteral("edit_date3");
}

void Thazen::closePanel()
{
    panelShown = false;
    focused = QStringLiteral("list_k");
}

void Thazen::BitBtn7Click()
{
    if (session().FiscalYearReadOnly || !canNew_ || panelShown)
        return;
    va = 1;
    openPanel();
    mabold = codname = QStringLiteral("0");
    const int code = currentCode();
    cod_h = code > 0 ? QString::number(code) : QString();
    // A positive code proves that codeRow is in range, because currentCode() gives 0 otherwise, so
    // the two lists can be indexed directly. Code 0 and negative codes leave the field blank to be
    // typed.
    h_dar = code > 0 ? allCodes[shownCodes[codeRow]].sharh : QString();
    numkol1 = numkol2 = kNotStored;
    saveEnabled = true;
    rh1Click();
    // The quantity keeps its last value.
    amountChange();
}

ExpenseEntry::GuardLine Thazen::guardLine(const ExpenseLine *l) const
{
    ExpenseEntry::GuardLine g;
    // No current line is still passed to the guard, marked as not existing. Review, edit and
    // delete dereference current() right after refuse(), so the guard must refuse such a line.
    if (!l) {
        g.exists = false;
        return g;
    }
    g.num_kol = l->num_kol;
    g.codkol = l->codkol;
    g.va = l->va;
    g.noa = l->noa;
    g.n_sanad = l->n_sanad;
    g.cod_n = l->cod_n;
    g.numsanad = l->numsanad;
    g.bed = l->bed;
    return g;
}

bool Thazen::refuse(ExpenseEntry::Command command)
{
    // True means the user has already been told why, and the caller should simply stop.
    if (auto r = ExpenseEntry::guard(command, guardLine(current()))) {
        tell(r->text, r->kind);
        return true;
    }
    return false;
}

void Thazen::SpeedButton6Click()
{
    // The fiscal year is not tested as it is for new, edit and delete, because a review cannot be
    // saved: saveEnabled is turned off below, and BitBtn5Click() tests it too.
    if (!canReview_ || panelShown || refuse(ExpenseEntry::Command::Review))
        return;
    va = 0;
    // A copy, so that filling the editor does not depend on the list the line came from.
    const ExpenseLine line = *current();
    loadLine(line, ExpenseEntry::madeHere(guardLine(&line)));
    saveEnabled = false;
}

void Thazen::BitBtn1Click()
{
    if (session().FiscalYearReadOnly || !canEdit_ || panelShown || refuse(ExpenseEntry::Command::Edit))
        return;
    va = 0;
    const ExpenseLine line = *current();
    loadLine(line, true);
    saveEnabled = true;
}

void Thazen::loadLine(const ExpenseLine &l, bool madeHere)
{
    // Has to come first, since it clears fields that are filled below.
    openPanel();
    edit_date3 = l.date1;
    cod_h = QString::number(l.codkol);
    h_dar = l.sharh_1;
    Taf2Hazen = l.tafcode;
    // The stored id is kept as it is when the detail field is not shown. When it is shown, the id
    // is turned into its display code and resolved again by the exit check, which also adds the
    // detail's name to h_dar.
    if (Taf2Hazen != 0 && shown(QStringLiteral("taf2hazen_edt"))) {
        taf2hazen_edt = CodeDetail2::displayCode(connection(), Taf2Hazen);
        taf2hazen_edtExit();
    }
    sharh = l.sharh;
    // A stored quantity of zero or less is shown as 1, which also keeps the division below from
    // dividing by zero.
    Meg_edt = l.percent > 0 ? QString::number(l.percent, 'g', 12) : QStringLiteral("1");
    const Money total = l.bed.roundHalfUp(0);
    const Money quantity = amountOf(Meg_edt).value_or(Money::fromWhole(1));
    // Only the total is stored, so the unit amount is worked back from it: a total of 1000 with
    // quantity 4 gives 250, and amountChange() then shows 1000 again. If the division gives no
    // result, the total itself serves as the unit amount.
    const auto unit = total.mulDiv(Money::fromWhole(1), quantity, Money::Rounding::HalfUp, 0);
    mabhazeine = TAmounts::vel1(unit.value_or(total).toString());
    amountChange();
    codname = QStringLiteral("0");
    mabold = l.bed.toString();
    // The payer line only of a line made here: another document's n_sanad is its own number.
    const std::optional<ExpenseEntry::PayerLine> payer =
        madeHere ? ExpenseEntry::payerLine(connection(), l.n_sanad) : std::nullopt;
    if (payer && payer->noa == QLatin1String("m")) {
        // Clears the person fields, so it must run before the code and detail are filled in.
        // cod_nExit() at the end resolves the names from them.
        rh2Click();
        codname = cod_n = QString::number(payer->codkol);
        mabold = QStringLiteral("0");
        taf2x = payer->tafcode;
        QString name;
        const int shownCode = taf2x ? TAccountServices::Taf2Exchenge(taf2x, 0, cod_n, name, QStringLiteral(" - "), false, false) : 0;
        Taf2_edt = shownCode ? QString::number(shownCode) : QString();
        cod_nExit();
    } else {
        // rh1Click() is not used here, because it would put the user's default cash box in place
        // of the one on the stored line. Without a payer line the cash box stays empty.
        payerKind = 0;
        CofferTaf2 = payer ? payer->tafcode : 0;
        QString name;
        const int shownCode = CofferTaf2 ? TAccountServices::CofferExchenge(CofferTaf2, 0, name, false) : 0;
        Coffer_edt = shownCode ? QString::number(shownCode) : QString();
        Coffer_lbl = CofferTaf2Text = name;
    }
    numkol1 = QString::number(l.num_kol);
    numkol2 = QString::number(l.n_sanad);
    // Set last, because rh2Click() and the exit checks above may have moved the focus.
    focused = QStringLiteral("edit_date3");
}

void Thazen::BitBtn6Click()
{
    closePanel();
    // A review turns saving off, so cancelling restores it.
    saveEnabled = true;
}

bool Thazen::edit_date3Exit()
{
    if (TDateChecks::test_date(edit_date3, 1, true))
        return true;
    focused = QStringLiteral("edit_date3");
    return false;
}

void Thazen::cod_hExit()
{
    // An empty code is not an error on leaving the field; BitBtn5Click() refuses it when saving.
    if (cod_h.trimmed().isEmpty()) {
        h_dar.clear();
        taf2hazen_edt.clear();
        Taf2Hazen = 0;
        return;
    }
    QSqlDatabase db = connection();
    // Text that is not a number is looked up as INT_MIN, so it ends in the same message as an
    // unknown code. COALESCE turns a null description into empty text, which keeps a code without
    // a description apart from a code that is not there.
    const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sharh, '') FROM hazen WHERE code = ? ORDER BY sharh LIMIT 1"),
                                         {numtext::parseInt32(cod_h).value_or(INT_MIN)});
    if (!name.isValid()) {
        tell(QStringLiteral("هزينه اي با اين کد وجود ندارد"), mtError);
        cod_h.clear();
        h_dar.clear();
        taf2hazen_edt.clear();
        Taf2Hazen = 0;
        focused = QStringLiteral("cod_h");
        // Tells BitBtn5Click() to stop; it resets this flag before running the checks.
        Error = true;
        return;
    }
    h_dar = name.toString();
    // The typed detail account may not belong to the new expense code, so it is checked again;
    // this also rebuilds h_dar.
    taf2hazen_edtExit();
}

void Thazen::taf2hazen_edtExit()
{
    const auto code = numtext::parseInt32(cod_h);
    if (!code)
        return;
    // Cleared before the lookup, so an empty or refused detail leaves no earlier id behind.
    Taf2Hazen = 0;
    QSqlDatabase db = connection();
    const QString description =
        SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sharh, '') FROM hazen WHERE code = ? ORDER BY sharh LIMIT 1"), {*code}).toString();
    h_dar = description;
    const QString text = taf2hazen_edt.trimmed();
    if (text.isEmpty())
        return;
    const auto found = CodeDetail2::byDisplayCode(connection(), CodeDetail2::Owner::Expense, *code,
                                                  numtext::parseInt32(text).value_or(INT_MIN), CurrentUser.Taf2float);
    if (!found) {
        tell(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), mtError);
        taf2hazen_edt.clear();
        focused = QStringLiteral("taf2hazen_edt");
        return;
    }
    Taf2Hazen = found->id;
    // Built from the description just read, not from the old h_dar, so leaving the field
    // repeatedly does not append the name again.
    h_dar = description + QStringLiteral(" - ") + found->name;
}

void Thazen::cod_nExit()
{
    if (Taf2_edt.trimmed().isEmpty())
        sttaf.clear();
    // A refusal comes back as the message to show. When the person is accepted, the detail account
    // is checked as well, since it is looked up for that person.
    if (const auto refused = PayerFields::person(connection(), cod_n, stsh)) {
        tell(*refused, mtError);
        focused = QStringLiteral("cod_n");
        Error = true;
    } else if (!cod_n.isEmpty()) {
        Taf2_edtExit();
    }
    // The label is always the person's part followed by the detail's part, so it is rebuilt
    // whenever either one may have changed.
    n_dar = stsh + sttaf;
}

void Thazen::Taf2_edtExit()
{
    if (const auto refused = PayerFields::personDetail2(Taf2_edt, cod_n, taf2x, sttaf)) {
        tell(*refused, mtError);
        focused = QStringLiteral("Taf2_edt");
    }
    n_dar = stsh + sttaf;
}

void Thazen::Coffer_edtExit()
{
    const auto refused = PayerFields::cashBox(Coffer_edt, CofferTaf2, CofferTaf2Text);
    // Copied before the refusal is handled, so the label follows whatever the check left in the
    // text.
    Coffer_lbl = CofferTaf2Text;
    if (refused) {
        tell(*refused, mtError);
        focused = QStringLiteral("Coffer_edt");
    }
}

void Thazen::amountChange()
{
    const auto unit = amountOf(mabhazeine), quantity = amountOf(Meg_edt);
    std::optional<Money> total;
    // Rounded half up to a whole amount: 333 times 2.5 is 832.5 and shows as 833. If either field
    // does not read, the total shows as zero.
    if (unit && quantity)
        total = unit->mulDiv(*quantity, Money::fromWhole(1), Money::Rounding::HalfUp, 0);
    mab = TAmounts::vel1(total.value_or(Money()).toString());
}

void Thazen::mabhazeineChange()
{
    QString digits = TAmounts::ada(mabhazeine);
    // Stops at one digit: 0050 becomes 50, while 000 becomes 0 rather than empty text.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    mabhazeine = TAmounts::vel(digits);
    amountChange();
}

void Thazen::refuseField(const QString &field, const QString &text, int kind)
{
    tell(text, kind);
    focused = field;
}

void Thazen::BitBtn5Click()
{
    if (!panelShown || !saveEnabled || session().FiscalYearReadOnly)
        return;
    // The date is checked again: a field never left is not checked on its exit.
    if (!edit_date3Exit())
        return;
    // The exit checks set this flag but do not clear it, so an earlier refusal would block the
    // save. They are run again because a shortcut or a click may save before the field is left.
    Error = false;
    cod_hExit();
    if (payerKind == 1)
        cod_nExit();
    if (Error)
        return;
    const QString code = cod_h.trimmed();
    if (code.isEmpty())
        return refuseField(QStringLiteral("cod_h"), QStringLiteral("نوع هزينه مشخص نشده است"));
    if (code == QLatin1String("-1") || code == QLatin1String("0") || code == QLatin1String("-3"))
        return refuseField(QStringLiteral("cod_h"), QStringLiteral("با اين كد نمي توانيد هزينه اي ثبت كنيد"));
    if (sharh.trimmed().isEmpty())
        return refuseField(QStringLiteral("sharh"), QStringLiteral("قسمت شرح وارد نشده است"));
    const auto unit = amountOf(mabhazeine);
    if (!unit || unit->isZero())
        return refuseField(QStringLiteral("mabhazeine"), QStringLiteral("مبلغ هزينه وارد نشده است"));
    const auto quantity = amountOf(Meg_edt);
    if (!quantity || quantity->isZero())
        return refuseField(QStringLiteral("Meg_edt"), QStringLiteral("مقدار وارد نشده است"));
    if (payerKind == 1 && cod_n.trimmed().isEmpty())
        return refuseField(QStringLiteral("cod_n"), QStringLiteral("نام حساب شخص مشخص نشده است"));
    amountChange();
    // The same multiplication and rounding as amountChange(), so the saved total agrees with the
    // one shown.
    const Money total = unit->mulDiv(*quantity, Money::fromWhole(1), Money::Rounding::HalfUp, 0).value_or(Money());
    // A zero total, which rounding can produce from small amounts, skips the cash box check.
    // Otherwise the typed box is resolved first, so that the test for a required box sees the
    // current id.
    if (Money() < total && payerKind == 0) {
        Coffer_edtExit();
        if (shown(QStringLiteral("Coffer_edt")) && CurrentUser.Taf2coffer && CurrentUser.Taf2cofferEjbar && CofferTaf2 == 0)
            return refuseField(QStringLiteral("Coffer_edt"), QStringLiteral("کد صندوق را وارد نکرده ايد"));
    }
    // shown() is true for this field only when a person pays, so a cash entry is never asked for
    // the person's detail account.
    if (CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar && shown(QStringLiteral("Taf2_edt")) && taf2x == 0)
        return refuseField(QStringLiteral("Taf2_edt"), QStringLiteral("کد تفصيلي را وارد نکرده ايد"));

    ExpenseEntry::Entry e;
    e.date1 = edit_date3;
    e.code = code.toInt();
    e.taf2Hazen = Taf2Hazen;
    e.sharh = sharh;
    e.quantity = numtext::parseReal(numtext::normalize(Meg_edt).trimmed()).value_or(1);
    e.total = total;
    // The payer is either a person or a cash box, and the fields of the other kind are sent as 0
    // whatever the editor still holds.
    e.person = payerKind == 1;
    e.personCode = e.person ? cod_n.trimmed().toInt() : 0;
    e.personTaf2 = e.person ? taf2x : 0;
    e.cashBox = e.person ? 0 : CofferTaf2;
    e.cashMayGoNegative = Permissions::allowed(kFlag731CostsSaveCashBoxWithNegativeStock);
    // The line numbers go along only when a stored line was loaded for editing; a new entry leaves
    // both at the defaults of Entry.
    if (va == 0 && numkol1 != kNotStored) {
        e.numkol1 = numkol1.toInt();
        e.numkol2 = numkol2.toInt();
    }
    const ExpenseEntry::SaveResult r = ExpenseEntry::save(connection(), e);
    // On a refusal or an error the panel stays open with what was typed, so the user can correct
    // it and save again.
    if (r.refused) {
        tell(r.refused->text, r.refused->kind);
        return;
    }
    if (!r.error.isEmpty()) {
        tell(ExpenseEntry::kFailed + QLatin1Char('\n') + r.error, mtError);
        return;
    }
    closePanel();
    allCodes = ExpenseStore::list(connection());
    // Passing the saved line's number makes it current if the filter lets it through; otherwise
    // the former place in the list is kept.
    reload(r.expenseLine);
}

void Thazen::BitBtn8Click()
{
    if (session().FiscalYearReadOnly || !canDelete_ || panelShown || refuse(ExpenseEntry::Command::Delete))
        return;
    // Asked after the guard, so nobody confirms a deletion that would be refused anyway. Any
    // answer other than 1 leaves the line alone.
    if (ask(ExpenseEntry::kDeleteQuestion, mtConfirmation, 2, 2) != 1)
        return;
    const ExpenseEntry::DeleteResult r = ExpenseEntry::remove(connection(), current()->num_kol);
    if (r.refused)
        tell(r.refused->text, r.refused->kind);
    else if (!r.error.isEmpty())
        tell(ExpenseEntry::kFailed + QLatin1Char('\n') + r.error, mtError);
    // The lists are read again even after a refusal or an error, so the window shows what the
    // database now holds.
    allCodes = ExpenseStore::list(connection());
    reload();
}

// ---- pickers

void Thazen::cod_hPick()
{
    Tlist_ha picker;
    picker.ExpensePickerMode = 2;
    picker.BitBtn4Enabled = true;
    PayerFields::pickCode(*this, QStringLiteral("Tlist_ha"), picker, cod_h, h_dar, [this] { cod_hExit(); });
    focused = QStringLiteral("cod_h");
}

void Thazen::cod_nPick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Person, .search = cod_n, .callerCode = 21});
    if (!r.chosen)
        return;
    cod_n = r.code;
    // The picked code takes the same path as a typed one, so the names and the detail account are
    // brought up to date with it.
    cod_nExit();
}

void Thazen::cod_nPicked() { cod_nExit(); }

void Thazen::Coffer_btnClick()
{
    if (PayerFields::pickCashBox(Coffer_edt, CofferTaf2))
        Coffer_edtExit();
}

void Thazen::Taf2_edtPick()
{
    PayerFields::pickPersonDetail2(cod_n, Taf2_edt, taf2x, sttaf);
    // The label is derived from both parts and does not follow the picker's change to sttaf by
    // itself.
    n_dar = stsh + sttaf;
}

void Thazen::taf2hazen_edtPick()
{
    // Two outcomes are kept apart: a refusal carries a text to show, while no picked value without
    // a text means nothing was chosen and the field stays as it is.
    QString refusal;
    const std::optional<QString> picked = PayerFields::pickCodeDetail2(cod_h, &refusal, QStringLiteral("expense"));
    if (!refusal.isEmpty())
        tell(refusal, mtWarning);
    if (!picked)
        return;
    // The chosen account passes the expense's own check, or is refused as a typed one would be.
    taf2hazen_edt = *picked;
    taf2hazen_edtExit();
    focused = QStringLiteral("taf2hazen_edt");
}
