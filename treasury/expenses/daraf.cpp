/*
 * Runs the income list and its entry panel as plain state that a view reads back: what shows, what
 * is enabled, where the focus goes. Loaded entries sit in lines; find() turns them into
 * shownLines, a list of indexes in filter and sort order, and row is a position in that list. The
 * toolbar opens the panel, whose exit steps check typed text and resolve codes to ids.
 * BitBtn5Click runs those steps again, builds an IncomeEntry::Entry, saves it and reloads. Prints
 * take their rows from the same filtered state.
 */
#include "treasury/expenses/daraf.h"

#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/FlagCodes.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Pickers.h"
#include "core/ui/WaitingForms.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/Report.h"
#include "treasury/expenses/CodeDetail2.h"
#include "treasury/expenses/EntryPrints.h"
#include "treasury/expenses/PayerFields.h"
#include "treasury/expenses/list_da.h"

#include <QColor>

// A QPointer turns null by itself once the controller is destroyed, so callers can test it instead
// of keeping a dangling pointer.
QPointer<Tdara1> dara1;

Tdara1::Tdara1(QObject *parent) : TDocumentController(parent) {}

// Defined here and not in the header because the unique_ptr members need the full report::Report
// type to delete it, and the header has just a forward declaration.
Tdara1::~Tdara1() = default;

// Gives null when row is outside the shown list. The pointer leads into lines, so it must not be
// kept across a reload.
const IncomeLine *Tdara1::current() const { return row >= 0 && row < shownLines.size() ? &lines[shownLines[row]] : nullptr; }

// Sets row to a position in shownLines, not in lines. With shownLines {2, 5, 9} and number 31 held
// by lines[5], row becomes 1. A number that isn't shown leaves row as it was.
bool Tdara1::locate(int number)
{
    for (int i = 0; i < shownLines.size(); ++i)
        if (lines[shownLines[i]].codedara == number) {
            row = i;
            return true;
        }
    return false;
}

// 0 is the answer both for the all-incomes row and for a row out of range, so an empty codes list
// reads as no narrowing by code.
int Tdara1::currentCode() const { return codeRow >= 0 && codeRow < codes.size() ? codes[codeRow].code : 0; }

void Tdara1::setCodeRow(int r)
{
    // Selecting the same code again skips the filtering, which would otherwise sort the list and
    // reset the model for nothing.
    if (r == codeRow)
        return;
    codeRow = r;
    find();
}

// Visibility by field name. A name that isn't listed counts as visible, so a misspelt name shows
// its field instead of raising an error.
bool Tdara1::shown(const QString &name) const
{
    if (name == QLatin1String("Panel5"))
        return panelShown;
    if (name == QLatin1String("ComboBox1"))
        return CheckBox1;
    // The three pairs of range fields share the limit box and differ in ComboBox1, so at most one
    // pair shows at a time.
    if (name == QLatin1String("edit_date2") || name == QLatin1String("edit_date3"))
        return CheckBox1 && ComboBox1 == 0;
    if (name == QLatin1String("numsanad") || name == QLatin1String("numsanad2"))
        return CheckBox1 && ComboBox1 == 1;
    if (name == QLatin1String("g1") || name == QLatin1String("g2"))
        return CheckBox1 && ComboBox1 == 2;
    if (name == QLatin1String("taf2dara_edt"))
        return CurrentUser.Taf2Person;
    if (name == QLatin1String("Coffer_edt") || name == QLatin1String("Coffer_btn") || name == QLatin1String("Coffer_lbl"))
        return payerKind == 0 && CurrentUser.Taf2coffer;
    if (name == QLatin1String("cod_n") || name == QLatin1String("l_n") || name == QLatin1String("n_dar"))
        return payerKind == 1;
    if (name == QLatin1String("etaf2"))
        return payerKind == 1 && CurrentUser.Taf2Person;
    return true;
}

// The order of the tests matters: the save button first, then the panel's own fields, then the
// rule that an open panel blocks the rest, and last the permissions.
bool Tdara1::enabled(const QString &name) const
{
    static const QStringList panel{"Panel5", "edit_date1", "cod_h", "l_h", "taf2dara_edt", "mab", "ch1", "ch2", "Coffer_edt",
                                   "Coffer_btn", "cod_n", "l_n", "etaf2", "sharh", "BitBtn6"};
    // Stays off during a review, because SpeedButton1Click opens the panel with saveEnabled false.
    if (name == QLatin1String("BitBtn5"))
        return panelShown && saveEnabled;
    if (panel.contains(name))
        return true;
    if (panelShown)
        return false;
    if (name == QLatin1String("BitBtn1"))
        return canNew_;
    if (name == QLatin1String("SpeedButton1"))
        return canReview_;
    if (name == QLatin1String("BitBtn2"))
        return canEdit_;
    if (name == QLatin1String("BitBtn3"))
        return canDelete_;
    if (name == QLatin1String("aggregated") || name == QLatin1String("invoices") || name == QLatin1String("subsidiary"))
        return canReports_;
    return true;
}

void Tdara1::FormShow()
{
    // Permissions are read once per showing and kept, so a change made while the window is open
    // takes effect at the next FormShow.
    canNew_ = Permissions::allowed(kFlag41OtherIncomesNew);
    canEdit_ = Permissions::allowed(kFlag42OtherIncomesEdit);
    canDelete_ = Permissions::allowed(kFlag43OtherIncomesDelete);
    canReview_ = Permissions::allowed(kFlag569OtherIncomesReview);
    canReports_ = Permissions::allowed(kFlag217OtherIncomesReportIncome);
    panelShown = false;
    edit_date2 = edit_date3 = solar::today();
    TAccountServices::hesab_kol_dar(0);
    codes = IncomeStore::list(connection());
    // codeRow is set directly and not through setCodeRow, since that would run find() before the
    // entries are loaded. Row 0 is the fallback when code 0 isn't in the list.
    codeRow = 0;
    for (int i = 0; i < codes.size(); ++i)
        if (codes[i].code == 0)
            codeRow = i;
    reload();
    // Selects the last shown entry in place of the one find() chose; an empty list gives 0 - 1 =
    // -1, which current() treats as no entry.
    row = int(shownLines.size()) - 1;
    focused = QStringLiteral("DBGrid1");
}

// With the panel open, a request to close cancels the panel and keeps the window; a second request
// then closes it.
bool Tdara1::FormCloseQuery()
{
    if (!panelShown)
        return true;
    BitBtn6Click();
    return false;
}

IncomeLines::Filter Tdara1::filter() const
{
    IncomeLines::Filter f;
    f.field = ComboBox2;
    f.text = Edit1;
    f.code = currentCode();
    f.limit = CheckBox1;
    f.rangeKind = ComboBox1;
    // The bounds are picked by range kind: with ComboBox1 at 1, numsanad "10" and numsanad2 "20"
    // give from "10" and to "20". They are filled even with the limit off, so the limit flag has
    // to travel with them.
    f.from = ComboBox1 == 0 ? edit_date2 : ComboBox1 == 1 ? numsanad : g1;
    f.to = ComboBox1 == 0 ? edit_date3 : ComboBox1 == 1 ? numsanad2 : g2;
    f.vouchers = cmb_Just_sanad_hesabdari;
    return f;
}

// Rebuilds shownLines from lines, then sorts, selects, sums and resets the model. Steps that
// change the filter or the sort end here.
void Tdara1::find()
{
    // The selection is remembered by entry number, because its position can change with the filter
    // or the sort.
    const int keep = current() ? current()->codedara : 0;
    const IncomeLines::Filter f = filter();
    shownLines.clear();
    Money sum;
    for (int i = 0; i < lines.size(); ++i)
        if (IncomeLines::passes(lines[i], f)) {
            shownLines << i;
            sum += lines[i].mabd;
        }
    // Sorting comes before locate(), since row must be a position in the final order.
    sortByEachKey(sort.keys(), [this](int column, Qt::SortOrder order) { IncomeLines::sort(lines, shownLines, column, order); });
    // If the remembered entry was filtered out, the first shown row is taken, or -1 when nothing
    // is left.
    if (!locate(keep))
        row = shownLines.isEmpty() ? -1 : 0;
    footerCount = QString::number(shownLines.size());
    footerSum = TAmounts::vel1(sum.toString());
    model.reset();
}

void Tdara1::reload(int keepNumber)
{
    QString err;
    // A failed load is reported but doesn't stop the method; the list is then built from whatever
    // lines holds.
    if (!IncomeLines::load(connection(), lines, &err))
        tell(QStringLiteral("خواندن درآمدها انجام نشد") + QLatin1Char('\n') + err, mtError);
    // shownLines still has indexes into the previous lines. Clearing row makes current() return
    // null, so find() doesn't read an entry through a stale index.
    row = -1;
    find();
    // Runs after find(), which has no selection to keep here. If the filter hides this number, the
    // first row stays selected.
    if (keepNumber)
        locate(keepNumber);
}

void Tdara1::Edit1Change()
{
    // In number mode the typed number positions the list and filters nothing.
    if (ComboBox2 == 0 && !Edit1.isEmpty()) {
        // Text that isn't a number, or a number not in the list, leaves the selection alone.
        if (const auto n = numtext::parseInt32(Edit1))
            locate(*n);
        return;
    }
    find();
}

void Tdara1::ComboBox2Change()
{
    // Switching the search field drops the old text, which belonged to another kind of value; a
    // date search starts from today.
    Edit1 = ComboBox2 == 1 ? solar::today() : QString();
    find();
}

// Returns false with the focus on the bad date and without filtering, so the list keeps its last
// valid range.
bool Tdara1::rangeExit()
{
    // An emptied number or amount bound becomes "0" before the filter reads it.
    for (QString *bound : {&numsanad, &numsanad2, &g1, &g2})
        if (bound->trimmed().isEmpty())
            *bound = QStringLiteral("0");
    for (const auto &[field, name] : {std::pair{&edit_date2, "edit_date2"}, std::pair{&edit_date3, "edit_date3"}})
        if (CheckBox1 && ComboBox1 == 0 && !TDateChecks::test_date(*field, 1, true)) {
            focused = QString::fromLatin1(name);
            return false;
        }
    find();
    return true;
}

// ---- the panel

void Tdara1::presetCashBox()
{
    // The old box is cleared first, so a user without a default, or without the permission, starts
    // with no box rather than the previous entry's.
    CofferTaf2 = 0;
    Coffer_edt.clear();
    Coffer_lbl.clear();
    if (CurrentUser.Taf2coffer && Permissions::allowed(549) && UserDefaultCoffer > 0) {
        QString name;
        CofferTaf2 = UserDefaultCoffer;
        // CofferTaf2 keeps the id, while the field shows the code this call returns; a result of 0
        // leaves the field empty.
        const int shownCode = TAccountServices::CofferExchenge(UserDefaultCoffer, 0, name, false);
        Coffer_edt = shownCode ? QString::number(shownCode) : QString();
        Coffer_lbl = name;
    }
}

// The person fields keep their text here. That doesn't reach a cash entry, because BitBtn5Click
// stores 0 for the person when payerKind is 0.
void Tdara1::ch1Click()
{
    payerKind = 0;
    presetCashBox();
}

// Clears the cash box along with the old person, so that the two kinds of payer don't mix in the
// panel.
void Tdara1::ch2Click()
{
    payerKind = 1;
    CofferTaf2 = 0;
    Coffer_edt.clear();
    Coffer_lbl.clear();
    cod_n.clear();
    n_dar.clear();
    stsh.clear();
    focused = QStringLiteral("cod_n");
}

// Resets what a new entry and a loaded one have in common. It leaves payerKind and saveEnabled
// alone, so callers must set both afterwards.
void Tdara1::openPanel()
{
    panelShown = true;
    edit_date1 = solar::today();
    sharh.clear();
    etaf2.clear();
    sttaf.clear();
    taf2dara_edt.clear();
    Taf2Dara = objTaf2 = 0;
    mab = QStringLiteral("0");
    editedNumber = 0;
    focused = QStringLiteral("edit_date1");
}

void Tdara1::closePanel()
{
    panelShown = false;
    // Restores saving after a review, which had switched it off.
    saveEnabled = true;
    focused = QStringLiteral("DBGrid1");
}

void Tdara1::BitBtn1Click()
{
    if (!canNew_ || panelShown)
        return;
    va = 1;
    openPanel();
    const int code = currentCode();
    // The all-incomes row has code 0 and can't take an entry, so the field starts empty there; a
    // real code such as 12 is filled in with its name.
    cod_h = code > 0 ? QString::number(code) : QString();
    h_dar = code > 0 ? codes[codeRow].sharh : QString();
    ch1Click();
    saveEnabled = true;
}

// Builds a description of the current entry and lets the guard decide. Returns true when the
// command must stop, after telling why.
bool Tdara1::refuse(IncomeEntry::Command command)
{
    IncomeEntry::Source s;
    if (const IncomeLine *l = current()) {
        s.code = l->codedara;
        s.va = l->va;
        s.type = l->type;
        s.numsanad = l->numsanad;
    } else {
        // Without a current entry the guard gets exists = false. Callers dereference current()
        // right after this check, so they rely on the guard refusing such a source.
        s.exists = false;
    }
    if (auto r = IncomeEntry::guard(command, s)) {
        tell(r->text, r->kind);
        return true;
    }
    return false;
}

void Tdara1::SpeedButton1Click()
{
    if (!canReview_ || panelShown || refuse(IncomeEntry::Command::Review))
        return;
    loadEntry(*current(), true);
    // Set after loadEntry, so the entry can be read in the panel but not saved.
    saveEnabled = false;
}

void Tdara1::BitBtn2Click()
{
    if (!canEdit_ || panelShown || refuse(IncomeEntry::Command::Edit))
        return;
    loadEntry(*current(), false);
    saveEnabled = true;
}

// Fills the panel from a stored entry. The ids are read from the database, turned into display
// codes, and passed through the same exit steps as typed text.
void Tdara1::loadEntry(const IncomeLine &l, bool review)
{
    va = 0;
    openPanel();
    // Must follow openPanel(), which sets this number to 0. The save uses it to tell an edit from
    // a new entry.
    editedNumber = l.codedara;
    edit_date1 = l.date1;
    sharh = l.sharh;
    cod_h = QString::number(l.hasel);
    h_dar = l.sharh_b;
    mab = TAmounts::vel1(l.mabd.toString());
    QSqlDatabase db = connection();
    Taf2Dara = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(taf2dara, 0) FROM dara WHERE code = ?"), {l.codedara}).toInt();
    if (Taf2Dara && shown(QStringLiteral("taf2dara_edt"))) {
        taf2dara_edt = CodeDetail2::displayCode(db, Taf2Dara);
        // Needs cod_h, set above, because the detail code is looked up under that income.
        taf2dara_edtExit();
    }
    // A voucher's entry names its person on the voucher's own lines.
    const IncomeEntry::Source source{.code = l.codedara, .va = l.va, .type = l.type};
    const bool voucher = review && IncomeEntry::fromVoucher(source);
    // The line is found by the negated va: a va of -57 looks for voucher 57. If several lines
    // match, the one with the lowest num_kol is taken.
    const QVariant person = voucher ? SqlRun::scalar(db, QStringLiteral("SELECT codkol FROM kol WHERE va = 'S' AND noa = 'm' AND n_sanad = ? "
                                                                        "ORDER BY num_kol LIMIT 1"),
                                                     {-l.va})
                                    : QVariant(IncomeEntry::personOf(db, l.codedara));
    if (person.toInt() != 0) {
        // ch2Click empties the person fields, so it has to run before cod_n is filled.
        ch2Click();
        cod_n = QString::number(person.toInt());
        cod_nExit();
        // Read after cod_nExit, since that step can hand objTaf2 to etaf2Exit while etaf2 is still
        // empty.
        objTaf2 = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(taf2, 0) FROM dara WHERE code = ?"), {l.codedara}).toInt();
        if (objTaf2 && shown(QStringLiteral("etaf2"))) {
            QString name;
            const int shownCode = TAccountServices::Taf2Exchenge(objTaf2, 0, cod_n, name, QStringLiteral(" - "), false, false);
            etaf2 = shownCode ? QString::number(shownCode) : QString();
            etaf2Exit();
        }
    } else {
        payerKind = 0;
        // No person means cash, so the box comes from the entry's own line in kol. COALESCE turns
        // a missing box into 0, which leaves both fields empty.
        CofferTaf2 = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(tafcode, 0) FROM kol WHERE codkol = -8 AND noa = 's' AND va = 'e' "
                                                       "AND n_sanad = ? ORDER BY num_kol LIMIT 1"),
                                    {l.codedara})
                         .toInt();
        QString name;
        const int shownCode = CofferTaf2 ? TAccountServices::CofferExchenge(CofferTaf2, 0, name, false) : 0;
        Coffer_edt = shownCode ? QString::number(shownCode) : QString();
        Coffer_lbl = name;
    }
    focused = QStringLiteral("edit_date1");
}

void Tdara1::BitBtn6Click() { closePanel(); }

bool Tdara1::edit_date1Exit()
{
    if (TDateChecks::test_date(edit_date1, 1, true))
        return true;
    focused = QStringLiteral("edit_date1");
    return false;
}

// An empty code clears the dependent fields and isn't an error, so the save has to test for
// emptiness itself. An unknown code, or text that isn't a number, sets error to stop the save.
void Tdara1::cod_hExit()
{
    if (cod_h.trimmed().isEmpty()) {
        cod_h.clear();
        h_dar.clear();
        taf2dara_edt.clear();
        Taf2Dara = 0;
        return;
    }
    const auto code = numtext::parseInt32(cod_h);
    for (const IncomeRow &c : codes)
        if (code && c.code == *code) {
            h_dar = c.sharh;
            taf2dara_edtExit();
            return;
        }
    tell(QStringLiteral("درآمدي با اين وجود ندارد"), mtError);
    cod_h.clear();
    h_dar.clear();
    taf2dara_edt.clear();
    Taf2Dara = 0;
    focused = QStringLiteral("cod_h");
    error = true;
}

void Tdara1::taf2dara_edtExit()
{
    const auto code = numtext::parseInt32(cod_h);
    if (!code)
        return;
    // Cleared before the lookup, so a failed or empty detail code can't leave the previous id
    // behind.
    Taf2Dara = 0;
    QString description;
    for (const IncomeRow &c : codes)
        if (c.code == *code)
            description = c.sharh;
    // Taken afresh from codes each time, so running this step twice doesn't append the detail name
    // twice.
    h_dar = description;
    const QString text = taf2dara_edt.trimmed();
    if (text.isEmpty())
        return;
    // Text that isn't a number is looked up as INT_MIN, which lets it share the message for a code
    // that wasn't found.
    const auto found = CodeDetail2::byDisplayCode(connection(), CodeDetail2::Owner::Income, *code, numtext::parseInt32(text).value_or(INT_MIN),
                                                  CurrentUser.Taf2float);
    if (!found) {
        tell(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), mtError);
        taf2dara_edt.clear();
        focused = QStringLiteral("taf2dara_edt");
        return;
    }
    Taf2Dara = found->id;
    h_dar = description + QStringLiteral(" - ") + found->name;
}

// Checks the person first, then the detail account that depends on it. The shown name is the
// person's part followed by the detail's part.
void Tdara1::cod_nExit()
{
    // Without a detail code its old name must go, or it would stay attached to the new person's
    // name.
    if (etaf2.trimmed().isEmpty())
        sttaf.clear();
    if (const auto refused = PayerFields::person(connection(), cod_n, stsh)) {
        tell(*refused, mtError);
        error = true;
    } else if (!cod_n.isEmpty()) {
        etaf2Exit();
    }
    n_dar = stsh + sttaf;
}

void Tdara1::etaf2Exit()
{
    if (const auto refused = PayerFields::personDetail2(etaf2, cod_n, objTaf2, sttaf)) {
        tell(*refused, mtError);
        focused = QStringLiteral("etaf2");
    }
    n_dar = stsh + sttaf;
}

void Tdara1::Coffer_edtExit()
{
    if (const auto refused = PayerFields::cashBox(Coffer_edt, CofferTaf2, Coffer_lbl)) {
        tell(*refused, mtError);
        focused = QStringLiteral("Coffer_edt");
    }
}

void Tdara1::mabChange()
{
    QString digits = TAmounts::ada(mab);
    // Strips leading zeros but leaves one digit: "00750" becomes "750" and "000" becomes "0".
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    mab = TAmounts::vel(digits);
}

// ---- pickers

void Tdara1::cod_hPick()
{
    Tlist_da picker;
    picker.show_test = 2;
    // The exit step is passed as a callback, so a picked code gets the same check as a typed one.
    PayerFields::pickCode(*this, QStringLiteral("Tlist_da"), picker, cod_h, h_dar, [this] { cod_hExit(); });
    focused = QStringLiteral("cod_h");
}

void Tdara1::taf2dara_edtPick()
{
    QString refusal;
    const std::optional<QString> picked = PayerFields::pickCodeDetail2(cod_h, &refusal, QStringLiteral("income"));
    if (!refusal.isEmpty())
        tell(refusal, mtWarning);
    // No value means nothing was picked, and the typed text stays.
    if (!picked)
        return;
    // The chosen account passes the income's own check, or is refused as a typed one would be.
    taf2dara_edt = *picked;
    taf2dara_edtExit();
    focused = QStringLiteral("taf2dara_edt");
}

void Tdara1::cod_nPick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Person, .search = cod_n});
    if (!r.chosen)
        return;
    cod_n = r.code;
    cod_nExit();
    if (!error)
        focused = CurrentUser.Taf2Person ? QStringLiteral("etaf2") : QStringLiteral("sharh");
}

void Tdara1::cod_nPicked() { cod_nExit(); }

void Tdara1::etaf2Pick()
{
    PayerFields::pickPersonDetail2(cod_n, etaf2, objTaf2, sttaf);
    // The joined name is rebuilt here because this picker doesn't go through etaf2Exit.
    n_dar = stsh + sttaf;
}

void Tdara1::Coffer_btnClick()
{
    if (PayerFields::pickCashBox(Coffer_edt, CofferTaf2))
        Coffer_edtExit();
}

// ---- the list's sort

void Tdara1::DBGrid1TitleClick(int column)
{
    if (column < 0 || column >= IncomeLines::ColumnCount)
        return;
    sort.click(column);
    find();
}

// Keys whose column is outside the grid are dropped, so a restored layout can't sort by a column
// that doesn't exist.
void Tdara1::sortBy(const QList<TSortKey> &keys)
{
    QList<TSortKey> kept;
    for (const TSortKey &k : keys)
        if (k.column >= 0 && k.column < IncomeLines::ColumnCount)
            kept << k;
    sort.setKeys(kept);
    find();
}

// Returns void so that the save can report, move the focus and leave in a single return statement.
void Tdara1::refuseField(const QString &field, const QString &text, int kind)
{
    tell(text, kind);
    focused = field;
}

// Saves the panel. The field checks run again because text may have changed without its exit step;
// a failure returns with the panel still open and the typed values kept.
void Tdara1::BitBtn5Click()
{
    // The exit steps set this flag and don't clear it, so an earlier failure would block the save
    // if it weren't reset.
    error = false;
    if (!panelShown || !saveEnabled || session().FiscalYearReadOnly)
        return;
    if (!edit_date1Exit())
        return;
    cod_hExit();
    if (error)
        return;
    const QString code = cod_h.trimmed();
    if (code.isEmpty())
        return refuseField(QStringLiteral("cod_h"), QStringLiteral("نوع درآمد مشخص نشده است"), mtWarning);
    // Code 0 can pass cod_hExit because it is a row of codes, but it stands for the total of all
    // incomes, so it is refused here.
    if (code == QLatin1String("0"))
        return refuseField(QStringLiteral("cod_h"), QStringLiteral("در كد ( كليه درآمدها ) نميتوان درآمدي ثبت كرد"), mtError);
    if (payerKind == 1) {
        if (cod_n.trimmed().isEmpty())
            return refuseField(QStringLiteral("cod_n"), QStringLiteral("نام حساب كل مشخص نشده است"), mtWarning);
        cod_nExit();
        if (error) {
            focused = QStringLiteral("cod_n");
            return;
        }
    }
    const QString digits = TAmounts::ada(mab);
    // Empty digits skip the parser; both an empty and a zero amount end in the same refusal.
    const auto amount = digits.isEmpty() ? std::nullopt : Money::parse(digits);
    if (!amount || amount->isZero())
        return refuseField(QStringLiteral("mab"), QStringLiteral("مبلغ مشخص نشده است"), mtWarning);
    // The mandatory cash box applies to amounts above zero. The exit step runs first so that
    // CofferTaf2 matches the text in the field.
    if (Money() < *amount && payerKind == 0) {
        Coffer_edtExit();
        if (shown(QStringLiteral("Coffer_edt")) && CurrentUser.Taf2cofferEjbar && CofferTaf2 == 0)
            return refuseField(QStringLiteral("Coffer_edt"), QStringLiteral("کد صندوق را وارد نکرده ايد"), mtWarning);
    }
    // The person's mandatory detail-2 account is checked before anything is written.
    if (payerKind == 1 && CurrentUser.Taf2Person && CurrentUser.Taf2PersonEjbar && etaf2.trimmed().isEmpty())
        return refuseField(QStringLiteral("etaf2"), QStringLiteral("کد تفصيلي را وارد نکرده ايد"), mtWarning);
    // Checks the person's credit against the amount. The entry's own number goes along, 0 for a
    // new one, and a false result ends the save with no further message from here.
    if (payerKind == 1
        && !TAccountServices::chekEtebar(cod_n.trimmed(), QString::number(editedNumber), Money(), *amount, QString::number(objTaf2), Money(), 0))
        return;
    IncomeEntry::Entry e;
    e.date1 = edit_date1;
    e.income = code.toInt();
    e.taf2Dara = Taf2Dara;
    e.sharh = sharh;
    e.amount = *amount;
    e.person = payerKind == 1;
    // The payer is either a person or a cash box, and the other side is stored as 0 whatever its
    // fields still hold.
    e.personCode = e.person ? cod_n.trimmed().toInt() : 0;
    e.personTaf2 = e.person ? objTaf2 : 0;
    e.cashBox = e.person ? 0 : CofferTaf2;
    // The number is set just for an edit; a new entry leaves it at its default.
    if (va == 0 && editedNumber)
        e.number = editedNumber;
    // The request for the credit check travels with the entry, in addition to the check already
    // made above.
    if (e.person)
        e.credit = CreditCheck::Request{.person = cod_n.trimmed(), .document = QString::number(editedNumber), .cheque = Money(),
                                        .cash = *amount, .detail2 = QString::number(objTaf2), .total = Money(),
                                        .nature = 0, .today = TDates::datetoshams(true, Clock::today())};
    const IncomeEntry::SaveResult r = IncomeEntry::save(connection(), e);
    if (r.refused) {
        tell(r.refused->text, r.refused->kind);
        return;
    }
    if (!r.error.isEmpty()) {
        tell(IncomeEntry::kFailed + QLatin1Char('\n') + r.error, mtError);
        return;
    }
    closePanel();
    codes = IncomeStore::list(connection());
    // Selects the saved entry by its number; if the current filter hides it, the first row is
    // selected instead.
    reload(r.number);
}

void Tdara1::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || !canDelete_ || panelShown || refuse(IncomeEntry::Command::Delete))
        return;
    // A copy, because the reload below replaces lines and would leave a reference dangling.
    const IncomeLine line = *current();
    // Any answer other than 1 cancels the delete.
    if (IncomeEntry::asksBeforeDelete(IncomeEntry::Source{.code = line.codedara, .va = line.va, .type = line.type})
        && ask(IncomeEntry::kDeleteQuestion, mtWarning, 2, 2) != 1)
        return;
    const int position = row;
    const IncomeEntry::DeleteResult r = IncomeEntry::remove(connection(), line.codedara);
    if (r.refused)
        tell(r.refused->text, r.refused->kind);
    else if (!r.error.isEmpty())
        tell(IncomeEntry::kFailed + QLatin1Char('\n') + r.error, mtError);
    // The lists are read again even after a refusal or an error, so they show what the database
    // holds.
    codes = IncomeStore::list(connection());
    reload();
    // Stays near the deleted row: removing position 4 of five leaves four rows, and min(4, 3)
    // selects position 3. Position 0 needs nothing, as the reload already selects the first row.
    if (position > 0 && !shownLines.isEmpty())
        row = std::min(position, int(shownLines.size()) - 1);
}

// ---- prints and reports

bool Tdara1::noEntry() const
{
    if (current())
        return false;
    tell(IncomeEntry::kNone, mtError);
    return true;
}

// Needs a current entry, since its pointer goes straight into the print rows; callers test
// noEntry() first.
void Tdara1::prepareVoucher()
{
    if (!sanad_darmad)
        sanad_darmad = std::make_unique<report::Report>();
    sanad_darmad->setTemplate(entryprints::incomeVoucherTemplate());
    entryprints::setIncomeRows(*sanad_darmad, IncomeLines::printRows({current()}));
    const entryprints::Stamp stamp = entryprints::stampNow();
    // The stamp is captured by value because the report calls this after the method has returned.
    sanad_darmad->beforePage = [stamp](report::Report &r, int page) {
        if (page == 1)
            entryprints::fillStamp(r, stamp);
    };
}

void Tdara1::prepareList()
{
    if (!daramd_frx)
        daramd_frx = std::make_unique<report::Report>();
    daramd_frx->setTemplate(entryprints::incomeListTemplate());
    QList<const IncomeLine *> shown;
    // Follows shownLines, so the print has the rows and the order of the grid.
    for (int i : shownLines)
        shown << &lines[i];
    entryprints::setIncomeRows(*daramd_frx, IncomeLines::printRows(shown));
    const entryprints::Stamp stamp = entryprints::stampNow();
    // The filter is copied now, so the printed range is the one that selected these rows.
    const IncomeLines::Filter f = filter();
    daramd_frx->beforePage = [stamp, f](report::Report &r, int page) {
        if (page != 1)
            return;
        entryprints::fillStamp(r, stamp);
        entryprints::fillIncomeRange(r, f.limit, f.rangeKind, f.from, f.to);
    };
}

namespace {

void previewThroughChoice(report::Report &r, const QString &name, int type)
{
    treasuryprints::showThroughChoice(r, 0, type, name, entryprints::kIncomeFolder, entryprints::kIncomeTitle);
}

}

void Tdara1::previewVoucher()
{
    if (noEntry())
        return;
    prepareVoucher();
    previewThroughChoice(*sanad_darmad, entryprints::kIncomeVoucherName, entryprints::kIncomeVoucher);
}

void Tdara1::previewList()
{
    if (noEntry())
        return;
    prepareList();
    previewThroughChoice(*daramd_frx, entryprints::kIncomeListName, entryprints::kIncomeList);
}

void Tdara1::BitBtn4Click()
{
    // The panel is tested first, so an open panel ends this quietly without the message about a
    // missing entry.
    if (!panelShown && !noEntry())
        droppedMenu = QStringLiteral("preview_pp");
}

void Tdara1::BitBtn8Click()
{
    if (!panelShown && !noEntry())
        droppedMenu = QStringLiteral("Reporter");
}

void Tdara1::openTemplates(report::Report &r, int type) { treasuryprints::openTemplates(*this, r, type); }

void Tdara1::templatesVoucher()
{
    if (noEntry())
        return;
    // The report is filled before the template manager opens, so the manager gets a report that
    // already has its rows.
    prepareVoucher();
    openTemplates(*sanad_darmad, entryprints::kIncomeVoucher);
}

void Tdara1::templatesList()
{
    if (noEntry())
        return;
    prepareList();
    openTemplates(*daramd_frx, entryprints::kIncomeList);
}

void Tdara1::reportClick(const QString &form)
{
    if (panelShown || !canReports_)
        return;
    if (noEntry())
        return;
    // A report whose form isn't registered gets a hint in place of an attempt to open it.
    if (!FormRegistry::isRegistered(form)) {
        tell(WaitingForms::hint(), mtInformation);
        return;
    }
    FormRegistry::openModal(form, {});
}

void Tdara1::statementClick()
{
    if (panelShown)
        return;
    // The dates are compared as text, which is right as long as both are zero-padded with the year
    // first.
    if (edit_date3 < edit_date2) {
        tell(QStringLiteral("بازه تاريخ داده شده اشتباه است"), mtError);
        focused = QStringLiteral("edit_date3");
        return;
    }
    const int code = currentCode();
    const bool dated = CheckBox1 && ComboBox1 == 0;
    // The statement gets its settings by name. Code 0 is sent as -1111 while a code such as 12
    // goes as "12", and the dates stay empty unless the date limit is on.
    FormRegistry::openModal(QStringLiteral("Tkol"), {{QStringLiteral("account"), QStringLiteral("e")},
                                                     {QStringLiteral("code"), QString::number(code == 0 ? -1111 : code)},
                                                     {QStringLiteral("from"), dated ? edit_date2 : QString()},
                                                     {QStringLiteral("to"), dated ? edit_date3 : QString()},
                                                     {QStringLiteral("title"), QStringLiteral("گردش حساب ساير درآمدها  ") + codes.value(codeRow).sharh},
                                                     {QStringLiteral("nature"), QStringLiteral("بستانكار")},
                                                     {QStringLiteral("emptyText"), QStringLiteral("درآمد كاركردي نداشته است")}});
}

// ---- the grid

QVariant Tdara1::Model::data(const QModelIndex &index, int role) const
{
    // The row check matters while find() has cleared shownLines but not yet reset the model.
    if (!index.isValid() || index.row() >= w_.shownLines.size())
        return {};
    const IncomeLine &l = w_.lines[w_.shownLines[index.row()]];
    // Colours just the amount column, red for a negative entry.
    if (role == Qt::ForegroundRole && index.column() == IncomeLines::ColMabShow)
        return QColor(l.negative() ? Qt::red : Qt::black);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case IncomeLines::ColCodedara: return l.codedara;
    case IncomeLines::ColDate1: return l.date1;
    case IncomeLines::ColSharhd: return l.sharhd;
    case IncomeLines::ColSharhB: return l.sharh_b;
    case IncomeLines::ColMabShow: return l.mabShow;
    case IncomeLines::ColNumsanad: return l.numsanad;
    default: return {};
    }
}

QVariant Tdara1::Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The titles must stay in the order of the IncomeLines columns, and the 6 below must match
    // their number, or headings and cells drift apart.
    static const char *const titles[] = {"شماره", "تاريخ", "شرح", "نوع درآمد", "مبلغ", "ش سند"};
    return section >= 0 && section < 6 ? QString::fromUtf8(titles[section]) : QVariant();
}
