/*
 * Runs the list of payment vouchers and the editor that opens over it. FormShow builds the base
 * statement; FilterList narrows it with the values collected by filter() and loads the result into
 * rows, which is seen through sorted, and row is an index into sorted. The button handlers create
 * a Tpar_s, set it up and pass control to showEditor, which waits for it to close and then follows
 * any step to a neighbouring voucher. The editor reports back through the global pard. FilterList
 * does nothing until FormShow has set prepared_.
 */
#include "treasury/paid/vouchers/pard.h"

#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/WorkingTable.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/SolarCalendar.h"
#include "reports/Report.h"
#include "treasury/paid/vouchers/ParDelete.h"
#include "treasury/paid/vouchers/PaymentBalance.h"
#include "treasury/paid/vouchers/par_s.h"

#include <QSqlQuery>
#include <algorithm>

// A QPointer turns null by itself when the list is destroyed, so the editor can test it before
// each use.
QPointer<Tpard> pard;

using parlist::Column;

namespace pard_detail {

// FilterList assigns these by position, so they must follow the column order of the list statement
// and number at least kShownColumns.
const char *const kTitles[] = {"شماره سند", "تاريخ", "دريافت کننده", "بابت", "مبلغ سند", "مبلغ ارزي", "نام ارز",
                               "ش.سند", "کد مرکز هزينه", "شماره دوم", "نام کاربر"};

// The setting's stored text, read now; nothing when its row is missing.
std::optional<QString> storedSetting(int code)
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    // A failed read and a missing row both give nullopt, while a stored NULL gives empty text.
    // FormShow relies on the difference for the cost centre.
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(name, '') FROM setting WHERE code = ? LIMIT 1"), {code}) || !q.next())
        return std::nullopt;
    return q.value(0).toString().trimmed();
}

// A missing row, blank text and "0" mean off. Any other text, "2" for example, means on.
bool storedOn(int code)
{
    const auto v = storedSetting(code);
    return v && !v->isEmpty() && *v != QStringLiteral("0");
}

}

using namespace pard_detail;

// Two values that both read as numbers are compared as numbers, so 9 comes before 10. If either
// does not, as with a date written with slashes, both are compared as text.
bool parlist::SortProxy::keyLess(const QModelIndex &l, const QModelIndex &r) const
{
    const QVariant a = sourceModel()->data(l), b = sourceModel()->data(r);
    bool okA = false, okB = false;
    const double x = a.toString().toDouble(&okA), y = b.toString().toDouble(&okB);
    if (okA && okB)
        return x < y;
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

Tpard::Tpard(QObject *parent) : TDocumentController(parent)
{
    pard = this;
    setObjectName(QStringLiteral("pard"));
    // Row numbers used in this class are those of sorted, not of rows; the two differ as soon as
    // the list is sorted.
    sorted.setSourceModel(&rows);
    setUpPrints();
}

Tpard::~Tpard()
{
    // The editor goes first, while the list's members still exist, and is not left for the QObject
    // base to delete after they are gone.
    delete editor.data();
    // Cleared only if it still points here, since a list created later may have taken it over.
    if (pard == this)
        pard = nullptr;
}

QString Tpard::grouped(const QString &amount) { return TAmounts::vel1(TAmounts::ada2(amount)); }

void Tpard::showAgain()
{
    if (refreshView)
        refreshView();
}

void Tpard::FormShow()
{
    // Keeps CheckBox1Click below from running the query while the form is still being set up.
    showing_ = true;
    closed = false;
    is_first = true;
    Size = 788;
    // The list statement.
    BaseSql = parlist::base(Permissions::allowed(1339) ? CurrentUserCode : 0);
    // Opens the way for FilterList, now that BaseSql is there to work on.
    prepared_ = true;
    // Columns and choices.
    const bool second = storedOn(464);
    // The position of an item is its meaning: filter() casts the index to parlist::Search. The
    // optional second number therefore stays last, at index 5. The same holds for ComboBox2, where
    // it is index 3.
    ComboBox1Items = {QStringLiteral("دريافت كننده"), QStringLiteral("بابت"), QStringLiteral("شماره سند"), QStringLiteral("مبلغ"),
                      QStringLiteral("بابت+شماره +دریافت کننده ")};
    if (second)
        ComboBox1Items << QStringLiteral("شماره دوم");
    ComboBox2Items = {QStringLiteral("تاريخ"), QStringLiteral("مبلغ"), QStringLiteral("شماره سند")};
    if (second)
        ComboBox2Items << QStringLiteral("شماره دوم");
    ComboBox1 = 0;
    ComboBox2 = 0;
    // Buttons by permission.
    setEnabled(QStringLiteral("BitBtn1"), Permissions::allowed(29));
    // 30 opens a voucher for viewing, 31 for changing, and 33 allows deletion. Stepping in
    // showEditor calls the handlers directly and does not look at these two opening buttons again.
    setEnabled(QStringLiteral("BitBtn4"), Permissions::allowed(30));
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(31));
    setEnabled(QStringLiteral("BitBtn3"), Permissions::allowed(33));
    for (const char *b : {"BitBtn7", "BitBtn5", "SpeedButton1"})
        setEnabled(QString::fromLatin1(b), Permissions::allowed(32));
    d1 = solar::today();
    d2 = solar::today();
    CheckBox1Click();
    FilterList();
    setColumnShown(Column::ColNum, second);
    // Cost centres.
    const auto centres = storedSetting(301);
    // When the setting's row is missing, the column and the check box are left as they are. When
    // it is off, the check box is cleared as well, so that a hidden restriction does not narrow
    // the list.
    if (centres) {
        const bool on = *centres == QStringLiteral("1");
        setColumnShown(Column::ColCentre, on);
        if (!on)
            MarkazHazine_CHX = false;
        setShown(QStringLiteral("MarkazHazine_CHX"), on);
        MarkazHazine_CHXClick();
    }
    // Currency.
    const auto unit = storedSetting(308);
    // The currency columns need setting 308 at "1" and 646 off.
    const bool currency = unit && *unit == QStringLiteral("1") && !storedOn(646);
    setColumnShown(Column::ColArz, currency);
    setColumnShown(Column::ColNameArz, currency);
    amountColumns = currency ? QList<int>{} : QList<int>{Column::ColMab};
    focused = QStringLiteral("DBGrid1");
    // Index 4 is the combined search over payee, purpose and number. It is assigned directly, so
    // ComboBox1Change does not run and the list is not read again.
    ComboBox1 = 4;
    setCurrentRow(rowCount() - 1);
    showing_ = false;
    showAgain();
}

void Tpard::FormClose() { delete editor.data(); }

void Tpard::setColumnShown(int column, bool on)
{
    // Removing first keeps each column in the list at most once, however often it is hidden.
    hiddenColumns_.removeAll(column);
    if (!on)
        hiddenColumns_ << column;
}

parlist::Filter Tpard::filter() const
{
    parlist::Filter f;
    f.restricted = CheckBox1;
    // A box without a selection has index -1, which is read here as its first item.
    f.kind = parlist::Restriction(std::max(0, ComboBox2));
    f.fromDate = d1;
    f.toDate = d2;
    f.fromAmount = g1;
    f.toAmount = g2;
    f.fromNumber = numsanad;
    f.toNumber = numsanad2;
    f.search = parlist::Search(std::max(0, ComboBox1));
    f.text = Edit1;
    // The restriction counts only while its check box is both ticked and visible.
    f.centre = MarkazHazine_CHX && shown(QStringLiteral("MarkazHazine_CHX"));
    f.centreCode = MarkazHazineCode_EDT.trimmed();
    return f;
}

// Reads the list again with the current restrictions and ends on its last row, so a caller that
// wants another row has to move there afterwards. When the query fails, the rows already loaded
// stay on view.
void Tpard::FilterList()
{
    if (!prepared_)
        return;
    lastStatement = parlist::filtered(BaseSql, filter());
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, lastStatement.sql, lastStatement.values)) {
        tell(QStringLiteral("خطا در خواندن اسناد پرداختي"), 1);
        return;
    }
    rows.setQuery(std::move(q));
    // QSqlQueryModel may load its rows in batches. Fetching them all here lets rowCount, locate
    // and the footer's sums cover the whole result.
    while (rows.canFetchMore())
        rows.fetchMore();
    // The old index means nothing in the new result. With an empty list setCurrentRow below
    // ignores -1 and row stays -1, which means no voucher.
    row = -1;
    for (int c = 0; c < Tpard::kShownColumns && c < rows.columnCount(); ++c)
        rows.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kTitles[c]));
    // Columns past the titled ones are hidden but still loaded, so currentValue can read them.
    for (int c = Tpard::kShownColumns; c < rows.columnCount(); ++c)
        setColumnShown(c, false);
    refreshFooter();
    setCurrentRow(rowCount() - 1);
}

void Tpard::refreshFooter()
{
    Money sum, foreign;
    for (int r = 0; r < rows.rowCount(); ++r) {
        sum += SqlValues::moneyOrZero(rows.index(r, Column::ColMab).data());
        // A foreign amount that cannot be parsed adds nothing to the sum.
        foreign += Money::parse(rows.index(r, Column::ColArz).data().toString()).value_or(Money{});
    }
    footerCount = QString::number(rows.rowCount());
    footerSum = PaymentBalance::grouped(sum.toString());
    footerForeign = foreign.toString();
}

int Tpard::rowCount() const { return sorted.rowCount(); }

void Tpard::BitBtn3Click()
{
    pardelete::Row r;
    r.code = current();
    r.va = currentValue(Column::ColVa).toString();
    r.n_sanad = currentValue(Column::ColSource).toInt();
    r.numSanad = currentValue(Column::ColNumSanad).toInt();
    // The deletion gets its question and its messages as functions, so its rules stay apart from
    // this form. Only answer 1 counts as consent.
    const pardelete::Dialogs dialogs{
        .ask = [](const QString &text) { return FarsiMessageDlg(text, 0, 2, 2) == 1; },
        .tell = [](const QString &text, int kind) {
            if (kind == 3)
                PersianMessageDlg(text, QString(), QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok);
            else
                FarsiShowMessage(text, kind);
        }};
    // Remembered because FilterList jumps to the last row. Deleting row 4 of 10 selects row 4
    // again, now the voucher after it; deleting the last row, 9, gives min(9, 8) and selects 8.
    const int at = std::max(0, row);
    if (pardelete::deleteVoucher(r, dialogs, connection()) != pardelete::Outcome::Deleted)
        return;
    FilterList();
    if (rowCount() > 0)
        setCurrentRow(std::min(at, rowCount() - 1));
}

QVariant Tpard::currentValue(int column) const
{
    // Without a current row the result is an invalid value, which reads as 0 or empty text, so
    // callers need no check of their own.
    if (row < 0 || row >= rowCount())
        return {};
    return sorted.index(row, column).data();
}

// 0 means that no voucher is selected; the handlers test for it before they act.
int Tpard::current() const { return currentValue(Column::ColCode).toInt(); }

void Tpard::setCurrentRow(int r)
{
    // An index outside the list is ignored and the selection stays where it was.
    if (r < 0 || r >= rowCount())
        return;
    row = r;
}

// Searches the rows now loaded. A voucher that the restrictions leave out is not found, and the
// current row then does not move.
bool Tpard::locate(int code)
{
    for (int r = 0; r < rowCount(); ++r)
        if (sorted.index(r, Column::ColCode).data().toInt() == code) {
            setCurrentRow(r);
            return true;
        }
    return false;
}

void Tpard::DBGrid1TitleClick(int column)
{
    // The first click on a column sorts it upwards and a second click downwards; a third starts
    // over.
    const Qt::SortOrder order = sortColumn == column && !sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy({{column, order}});
}

void Tpard::sortBy(const QList<TSortKey> &keys)
{
    // row is a position, and after sorting another voucher may stand there. The code is kept so
    // that the same voucher stays selected.
    const int code = current();
    sorted.setKeys(keys);
    sortColumn = keys.isEmpty() ? -1 : keys.first().column;
    sortDescending = !keys.isEmpty() && keys.first().order == Qt::DescendingOrder;
    if (code)
        locate(code);
}

// ---- The search bar.

bool Tpard::searchAccepts(QChar ch) const
{
    // Fields 2, 3 and 5 are the numeric ones and take only the digits 0 to 9. Characters that are
    // not printable, such as backspace, pass in every field.
    const int field = ComboBox1;
    return !((field == 2 || field == 3 || field == 5) && ch.isPrint() && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')));
}

void Tpard::Edit1Change() { FilterList(); }

void Tpard::ComboBox1Change()
{
    Edit1.clear();
    FilterList();
}

// Shows the pair of bounds that fits the chosen restriction: 0 dates, 1 amounts, 2 and above the
// two number fields, which the second number shares.
void Tpard::restrictionPairs()
{
    const bool on = CheckBox1;
    const int kind = ComboBox2;
    for (const char *c : {"d1", "d2"})
        setShown(QString::fromLatin1(c), on && kind == 0);
    for (const char *c : {"g1", "g2"})
        setShown(QString::fromLatin1(c), on && kind == 1);
    for (const char *c : {"numsanad", "numsanad2"})
        setShown(QString::fromLatin1(c), on && kind >= 2);
}

void Tpard::CheckBox1Click()
{
    const bool on = CheckBox1;
    for (const char *c : {"fromLabel", "toLabel", "ComboBox2"})
        setShown(QString::fromLatin1(c), on);
    // Ticking the box starts from the date restriction; this must come before restrictionPairs,
    // which reads ComboBox2.
    if (on)
        ComboBox2 = 0;
    restrictionPairs();
    if (!showing_)
        FilterList();
}

void Tpard::ComboBox2Change()
{
    restrictionPairs();
    FilterList();
}

// The comma expression sets the focus and yields false. The list is not read here, because the
// range is complete only with d2.
bool Tpard::d1Exit() { return TDateChecks::test_date(d1, 1, true) || (focused = QStringLiteral("d1"), false); }

bool Tpard::d2Exit()
{
    if (!TDateChecks::test_date(d2, 1, true)) {
        focused = QStringLiteral("d2");
        return false;
    }
    if (!IsRangeWrong())
        FilterList();
    return true;
}

void Tpard::firstBoundExit()
{
    for (QString *e : {&g1, &numsanad})
        if (e->trimmed().isEmpty())
            *e = QStringLiteral("0");
    // No range check yet, since the upper bound may still be waiting to be typed; secondBoundExit
    // does the check.
    FilterList();
}

void Tpard::secondBoundExit()
{
    for (QString *e : {&g2, &numsanad2})
        if (e->trimmed().isEmpty())
            *e = QStringLiteral("0");
    if (!IsRangeWrong())
        FilterList();
}

// A wrong range is reported and true is returned, upon which the callers leave the list as it was.
bool Tpard::IsRangeWrong()
{
    if (!parlist::rangeWrong(filter()))
        return false;
    tell(QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد"), 1);
    switch (ComboBox2) {
    case 0:
        d1 = solar::today();
        d2 = solar::today();
        focused = QStringLiteral("d1");
        break;
    case 1:
        g1 = QStringLiteral("0");
        g2 = QStringLiteral("0");
        focused = QStringLiteral("g1");
        break;
    case 2:
        numsanad = QStringLiteral("0");
        numsanad2 = QStringLiteral("0");
        focused = QStringLiteral("numsanad");
        break;
    default: break;
    }
    return true;
}

void Tpard::MarkazHazine_CHXClick()
{
    for (const char *c : {"BitBtn14", "MarkazHazineCode_EDT", "NameMarkazH_LAB"})
        setShown(QString::fromLatin1(c), MarkazHazine_CHX);
    FilterList();
}

void Tpard::MarkazHazineCode_EDTExit()
{
    const QString code = MarkazHazineCode_EDT.trimmed();
    if (code.isEmpty() || code == QStringLiteral("0")) {
        NameMarkazH_LAB.clear();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT codemarkazhaz, sharh, code, mablagh FROM markazhazine WHERE codemarkazhaz = ? "
                                       "ORDER BY code LIMIT 1"),
                     {code})
        && q.next()) {
        NameMarkazH_LAB = q.value(1).toString().trimmed();
        codemarkazH = q.value(2).toInt();
        FilterList();
        return;
    }
    tell(QStringLiteral("مرکز هزينه اي با اين کد وجود ندارد"), 1);
    MarkazHazineCode_EDT.clear();
    NameMarkazH_LAB.clear();
    focused = QStringLiteral("MarkazHazineCode_EDT");
}

void Tpard::BitBtn14Click()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::CostCentre, .callerCode = 111});
    if (!picked.chosen)
        return;
    MarkazHazineCode_EDT = picked.code;
    // The picked code takes the same path as a typed one, so the name lookup and the filtering are
    // done in one place.
    MarkazHazineCode_EDTExit();
}

// ---- The editor.

Tpar_s *Tpard::newEditor()
{
    // One editor exists at a time. Any pointer to the former editor is invalid after this, while
    // the QPointer turns null by itself.
    delete editor.data();
    editor = new Tpar_s(this);
    return editor;
}

// Gives a cleared editor on an appended record. Mode, buttons and values are left to BitBtn1Click
// and GestP.
Tpar_s *Tpard::newVoucher()
{
    Tpar_s *e = newEditor();
    e->ParCallerKind = 0;
    e->va = true;
    e->SumCost2_LBL = QStringLiteral("0");
    e->sttaf.clear();
    e->stsh.clear();
    e->sttafp.clear();
    e->stshp.clear();
    e->par.Append();
    e->cls();
    return e;
}

void Tpard::Enable_Bitbtn_Frm_Pas_sa(bool En1)
{
    // Does nothing without an editor, so it has to be called after newEditor.
    if (!editor)
        return;
    for (const char *b : {"BitBtn1", "BitBtn4", "BitBtn6", "BitBtn5"})
        editor->setEnabled(QString::fromLatin1(b), En1);
}

// Shows the prepared editor, waits for it to close, then follows a recorded step. Each step opens
// the next voucher through its normal handler, which returns here, so the user can go on from
// voucher to voucher.
void Tpard::showEditor(bool forEdit)
{
    // The list waits, disabled, while its editor shows; the editor's view goes before a step to
    // the next voucher replaces the editor.
    Enabled = false;
    if (forEdit)
        setEnabled(QStringLiteral("Panel40"), false);
    showAgain();
    openSub(QStringLiteral("Tpar_s"), *editor);
    editorClosed();
    if (step_ == 0)
        return;
    // A save may have moved row through locate, so the step counts from where the voucher stands
    // now. Stepping back from row 0 gives max(0, -1) and opens the first voucher again.
    const int next = std::max(0, row + step_);
    // Cleared before the next editor opens; otherwise closing that one would repeat the step.
    step_ = 0;
    // Past the last voucher a new one is started, provided the button for it is enabled.
    if (next >= rowCount()) {
        if (enabled(QStringLiteral("BitBtn1")) && enabled(QStringLiteral("Panel40")))
            BitBtn1Click();
        return;
    }
    setCurrentRow(next);
    if (stepForEdit_)
        BitBtn2Click();
    else
        BitBtn4Click();
}

void Tpard::stepAfterEditor(int delta, bool forEdit)
{
    // Only recorded here. The editor calls this from its own click handler, and opening the next
    // voucher deletes that editor, so the move has to wait until it has closed.
    step_ = delta;
    stepForEdit_ = forEdit;
}

void Tpard::BitBtn1Click()
{
    if (session().FiscalYearReadOnly)
        return;
    Tpar_s *e = newVoucher();
    Enable_Bitbtn_Frm_Pas_sa(true);
    for (const char *b : {"BitBtn2", "BitBtn8", "BitBtn5"})
        e->setEnabled(QString::fromLatin1(b), true);
    e->ParCallerMode = 2;
    e->ParTYP_cmb = 0;
    e->ParTYP_cmbChange();
    // Stepping leads to other vouchers, so it needs the permission to view or to change them.
    e->setEnabled(QStringLiteral("SpinButton1"), Permissions::allowed(30) || Permissions::allowed(31));
    for (const char *c : {"cod_n", "etaf2", "cbdaryaft"})
        e->setEnabled(QString::fromLatin1(c), true);
    e->setShown(QStringLiteral("warning_lbl"), false);
    if (shown(QStringLiteral("MarkazHazineCode_EDT"))) {
        e->MarkazHazineCode_EDT.clear();
        e->NameMarkazH_LAB.clear();
    }
    showEditor(false);
}

void Tpard::BitBtn4Click()
{
    Tpar_s *e = newEditor();
    Enable_Bitbtn_Frm_Pas_sa(false);
    if (current() == 0) {
        tell(QStringLiteral("سندي ثبت نشده است"), 1);
        return;
    }
    e->Label1 = QString::number(current());
    // With BitBtn2 disabled F2 saves nothing and askToSave closes without a question, which makes
    // this a view only.
    for (const char *b : {"BitBtn2", "BitBtn8", "BitBtn5"})
        e->setEnabled(QString::fromLatin1(b), false);
    e->setShown(QStringLiteral("warning_lbl"), false);
    showEditor(false);
}

// Opens the current voucher for changing once all guards have passed. No editor is created before
// that, so a refusal leaves a former one untouched.
void Tpard::BitBtn2Click()
{
    if (session().FiscalYearReadOnly)
        return;
    const auto refuse = [this](const QString &text, int kind) {
        tell(text, kind);
        setEnabled(QStringLiteral("Panel40"), true);
    };
    // The guards, in order.
    if (current() == 0)
        return refuse(QStringLiteral("سندي ثبت نشده است"), 1);
    const QString va = currentValue(Column::ColVa).toString().trimmed();
    const qint64 source = currentValue(Column::ColSource).toLongLong();
    int kind = 0;
    // An empty text means the voucher may be changed; kind selects the style of the message.
    if (const QString refusal = parlist::editRefusal(va, source, &kind); !refusal.isEmpty())
        return refuse(refusal, kind);
    if (TLookupServices::CheckEditSanad(currentValue(Column::ColNumSanad).toString(), QStringLiteral("سند حسابداري"))) {
        setEnabled(QStringLiteral("Panel40"), true);
        return;
    }
    // Permission 1347 limits changes to vouchers dated today, so here holding the permission takes
    // a right away.
    if (Permissions::allowed(1347) && currentValue(Column::ColDate).toString().trimmed() != solar::today())
        return refuse(QStringLiteral("عدم دسترسی به اصلاح این پرداخت"), 0);

    const int code = current();
    Tpar_s *e = newEditor();
    setEnabled(QStringLiteral("Panel40"), false);
    Enable_Bitbtn_Frm_Pas_sa(true);
    e->ParCallerKind = 0;
    e->va = false;
    // A voucher made by another document stays tied to it.
    if (parlist::staysTied(va)) {
        // With -100 WriteVoucher sends the source number and kind back as they were. Without it
        // they would be saved as 0 and "a" and the tie would be lost.
        e->ParCallerKind = -100;
        e->ParSourceNumber = int(source);
        e->ParSourceKind = va;
    }
    e->ParCallerMode = 1;
    e->Label1 = QString::number(code);
    for (const char *b : {"BitBtn2", "BitBtn8", "BitBtn5"})
        e->setEnabled(QString::fromLatin1(b), true);
    e->CheckBox1 = !currentValue(Column::ColNameArz).toString().trimmed().isEmpty();
    // The payee of a voucher whose issued cheque came back stays as it is.
    QSqlDatabase db = connection();
    // Looks for a kol row of kind '9' with n_sanad 0 that shares its cod_n with a cheque row of
    // this voucher. One match is enough to lock the payee.
    const bool returned = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kol r WHERE r.n_sanad = 0 AND r.va = '9' AND r.cod_n IN "
                                                            "(SELECT k.cod_n FROM kol k WHERE k.va = 'v' AND k.n_sanad = ? AND k.noa = 'm') "
                                                            "LIMIT 1"),
                                         {code})
                              .isValid();
    for (const char *c : {"cod_n", "etaf2", "cbdaryaft"})
        e->setEnabled(QString::fromLatin1(c), !returned);
    e->setShown(QStringLiteral("warning_lbl"), returned);
    e->warning_lbl = returned ? QStringLiteral("کاربر گرامي اين سند داراي چک برگشتي مي باشد ، امکان اصلاح شخص وجود ندارد") : QString();
    showEditor(true);
}

void Tpard::editorSaved(int code)
{
    // During ResaveAll the list must not be read again, because that would move the rows its loop
    // is counting through.
    if (resaving_ || !prepared_)
        return;
    FilterList();
    // If the saved voucher no longer fits the restrictions, the last row chosen by FilterList
    // stays selected.
    locate(code);
    focused = QStringLiteral("DBGrid1");
    showAgain();
}

void Tpard::editorClosed()
{
    Enabled = true;
    setEnabled(QStringLiteral("Panel40"), true);
    focused = QStringLiteral("DBGrid1");
    showAgain();
}

// ---- Instalments and the re-save pass.

void Tpard::GestP(const QString &cod_p, const QString &taf2_p, const QString &sharhx, const QList<int> &Codes, const QString &Shakhs,
                  const QString &mabx)
{
    Tpar_s *e = newVoucher();
    // Called before the fields are filled, so that the instalment's values are the ones that
    // remain.
    e->showproc();
    Enable_Bitbtn_Frm_Pas_sa(true);
    for (const char *b : {"BitBtn2", "BitBtn8", "BitBtn5"})
        e->setEnabled(QString::fromLatin1(b), true);
    e->ParCallerMode = 2;
    e->ParTYP_cmb = 0;
    e->ParTYP_cmbChange();
    e->cod_n = cod_p;
    e->babat = sharhx;
    e->etaf2 = taf2_p;
    e->gestGroup = Codes;
    bool whole = false;
    const qint64 person = Shakhs.trimmed().toLongLong(&whole);
    // A whole number other than 0 names the account that pays, which gives ParTYP_cmb 1. Blank,
    // "0" or other text leaves the payment with the cash box.
    if (whole && person != 0) {
        e->ParTYP_cmb = 1;
        e->ParTYP_cmbChange();
        e->Edit1 = Shakhs.trimmed();
    } else {
        e->ParTYP_cmb = 0;
        e->ParTYP_cmbChange();
    }
    e->cod_nExit();
    if (e->ParTYP_cmb == 1)
        e->Edit1Exit();
    QString amount = mabx.trimmed();
    // An amount of "0" asks for the sum of the instalments themselves. Codes 3 and 7 become the
    // array text {3,7}, bound as a single value for ANY.
    if (amount == QStringLiteral("0")) {
        QStringList codes;
        for (int c : Codes)
            codes << QString::number(c);
        QSqlDatabase db = connection();
        const Money sum = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(mab), 0) FROM gestp "
                                                                                   "WHERE code = ANY(?::int[])"),
                                                                {QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}')}));
        amount = TAmounts::vel1(sum.toString());
    }
    e->mab = amount;
    e->IsGesp = true;
    openSub(QStringLiteral("Tpar_s"), *e);
    closed = true;
    showAgain();
}

// Prepares the current voucher in the editor as BitBtn2Click does, but without showing it. False
// means that this voucher is to be passed over.
bool Tpard::LoadForResave()
{
    if (session().FiscalYearReadOnly || current() == 0 || !editor)
        return false;
    const QString va = currentValue(Column::ColVa).toString().trimmed();
    if (storedSetting(590).value_or(QString()) == QStringLiteral("1") && (va == QStringLiteral("q") || va == QStringLiteral("m")))
        return false;
    if (va == QStringLiteral("ق") || va == QStringLiteral("v") || va == QStringLiteral(">"))
        return false;
    if (TLookupServices::CheckEditSanad(currentValue(Column::ColNumSanad).toString(), QStringLiteral("سند حسابداري")))
        return false;
    Tpar_s *e = editor;
    Enable_Bitbtn_Frm_Pas_sa(true);
    e->ParCallerKind = 0;
    e->va = false;
    // A voucher made by another document stays tied to it.
    if (parlist::staysTied(va)) {
        e->ParCallerKind = -100;
        e->ParSourceNumber = currentValue(Column::ColSource).toInt();
        e->ParSourceKind = va;
    }
    e->ParCallerMode = 1;
    // gotopar gives its own message when the voucher cannot be opened, so nothing is added here.
    if (!e->gotopar(current()))
        return false;
    // Set after gotopar, which clears the form on its way. WriteVoucher needs the flag to keep the
    // foreign amount, unit and rate.
    e->CheckBox1 = !currentValue(Column::ColNameArz).toString().trimmed().isEmpty();
    return true;
}

void Tpard::ResaveAll()
{
    // Holds back editorSaved for the whole pass, so that row numbers stay valid. The list is read
    // once, at the end.
    resaving_ = true;
    int last = 0;
    // Starts at the current row, not at the top, so vouchers above it are left alone.
    for (int r = std::max(0, row); r < rowCount(); ++r) {
        setCurrentRow(r);
        // Each voucher gets a fresh editor, so that nothing is carried over from the one before.
        newEditor();
        if (current() == 0) {
            tell(QStringLiteral("پرداختي ثبت نشده است"), 1);
            break;
        }
        last = current();
        if (!LoadForResave()) {
            delete editor.data();
            continue;
        }
        if (!editor->IsGesp)
            editor->showproc();
        // Called without the user flag, so the cash box check meant for interactive saves is not
        // asked for. The pass goes on to the next voucher whatever the outcome.
        editor->BitBtn2Click();
        delete editor.data();
    }
    resaving_ = false;
    FilterList();
    // last is the last voucher visited, including one that was passed over, and becomes the
    // current row again if the list still holds it.
    if (last)
        locate(last);
}
