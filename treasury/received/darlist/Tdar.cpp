/*
 * Runs the receipt voucher list without a window. The filter becomes one statement with bound
 * values, its rows land in sql1, and row marks the current voucher that review, edit and delete
 * read by column name. A filter handler changes the filter and then reloads through ApplyFilter,
 * which picks the current row anew. New, review, edit and the instalment receipt prepare the one
 * shared editor, dar_s, and hand it to the hooks that a view sets.
 */
#include "treasury/received/darlist/Tdar.h"

#include "core/db/DateChecks.h"
#include "core/values/Dates.h"
#include "core/db/LookupServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/SolarCalendar.h"
#include "core/db/SettingCodes.h"
#include "core/db/FlagCodes.h"
#include "treasury/received/darlist/DarDelete.h"
#include "treasury/received/vouchers/ReceiptBalance.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// A QPointer turns null by itself when the list is destroyed, so code that reaches the list
// through it can test it first.
QPointer<Tdar> dar;

namespace dar_list_detail {

// The editor's line buttons the list enables and disables together.
const char *const kLineButtons[] = {"BitBtn2", "BitBtn12", "BitBtn4", "BitBtn3", "BitBtn8", "SabteHavaleDaryafti", "NFromBankKartKhan"};

void lineButtons(Tdar_s &e, bool on)
{
    for (const char *b : kLineButtons)
        e.setEnabled(QString::fromLatin1(b), on);
}

QString noVoucher() { return QStringLiteral("سندي ثبت نشده است"); }

}

using namespace dar_list_detail;

// An editor that already exists is used as it is. One created here gets this list as its parent,
// and the destructor goes by that parent to know whether it may free it.
Tdar::Tdar(QObject *parent) : TDocumentController(parent)
{
    ::dar = this;
    takeSettings({kSetting308Currency, kSetting468ReceiptSecondNumber, kSetting645NoCurrencyInReceipts});
    // Each pair starts with equal bounds, today to today and 0 to 0, so the range is valid before
    // the user types anything.
    filter.fromDate = filter.toDate = solar::today();
    filter.fromAmount = filter.toAmount = filter.fromNumber = filter.toNumber = QStringLiteral("0");
    if (!dar_s)
        dar_s = new Tdar_s(this);
}

Tdar::~Tdar()
{
    // An editor with another parent is left alone. Deleting ours here, and not leaving it to
    // QObject's clearing of children, means it goes while this list's own members still exist.
    if (dar_s && dar_s->parent() == this) {
        dar_s->IsGes = false;
        delete dar_s.data();
    }
}

// The view casts the position of the chosen title to darlist::Restriction, so the order here must
// follow that enum. The second number comes last, so leaving it out moves no other title.
QStringList Tdar::restrictionItems(bool secondNumber)
{
    QStringList items{QStringLiteral("تاريخ"), QStringLiteral("مبلغ"), QStringLiteral("شماره سند")};
    if (secondNumber)
        items << QStringLiteral("شماره دوم");
    return items;
}

// Positions must equal the values of darlist::Search: 0 payer, 1 babat, 2 number, 3 amount, 4
// combined, 5 second number. A title put in the middle would make the view search by the wrong
// field.
QStringList Tdar::searchItems(bool secondNumber)
{
    QStringList items{QStringLiteral("پرداخت کننده"), QStringLiteral("بابت"), QStringLiteral("شماره سند"), QStringLiteral("مبلغ"),
                      QStringLiteral("بابت-شماره -پرداخت کننده")};
    if (secondNumber)
        items << QStringLiteral("شماره دوم");
    return items;
}

bool Tdar::currencyColumnsShown() const { return setting(kSetting308Currency) == QStringLiteral("1") && !settingOn(kSetting645NoCurrencyInReceipts); }

// The first of each pair must match a column name of the list statement, since the view looks the
// column up by it; the order of the pairs is the order on screen.
const QList<QPair<QString, QString>> &Tdar::gridColumns()
{
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("codesanad"), QStringLiteral("شماره سند")},   {QStringLiteral("date1"), QStringLiteral("تاريخ")},
        {QStringLiteral("namekamel"), QStringLiteral("پرداخت كننده")}, {QStringLiteral("babat1"), QStringLiteral("بابت")},
        {QStringLiteral("mab"), QStringLiteral("مبلغ سند")},           {QStringLiteral("arz"), QStringLiteral("مبلغ ارزي")},
        {QStringLiteral("namearz"), QStringLiteral("نام ارز")},        {QStringLiteral("darnumsanad"), QStringLiteral("ش.سند")},
        {QStringLiteral("vizitortitle"), QStringLiteral("ويزيتور")},   {QStringLiteral("num"), QStringLiteral("شماره دوم")},
        {QStringLiteral("nameuser"), QStringLiteral("نام کاربر")},
    };
    return columns;
}

void Tdar::FormShow()
{
    setEnabled(QStringLiteral("BitBtn1"), Permissions::allowed(kFlag35ReceiptsNew));
    setEnabled(QStringLiteral("BitBtn4"), Permissions::allowed(kFlag36ReceiptsReview));
    setEnabled(QStringLiteral("BitBtn2"), Permissions::allowed(kFlag37ReceiptsEdit));
    setEnabled(QStringLiteral("BitBtn3"), Permissions::allowed(kFlag39ReceiptsDelete));
    // The prints, list print and report designer come with their own work.
    for (const char *b : {"BitBtn7", "BitBtn5", "BitBtn8", "Gozareshsaze2"})
        setEnabled(QString::fromLatin1(b), false);
    // The dates are set again because the list may be shown on a later day than it was
    // constructed.
    filter.fromDate = filter.toDate = solar::today();
    filter.search = darlist::Search::Combined;
    ApplyFilter();
    // With IsPish set on the editor, the focus request is left as it was.
    if (!(dar_s && dar_s->IsPish))
        focused = QStringLiteral("DBGrid1");
}

// Ticking the box starts from the date kind again. Unticking must reload too, so that the rows the
// restriction held back return.
void Tdar::CheckBox1Click()
{
    if (filter.restricted)
        filter.kind = darlist::Restriction::Date;
    ApplyFilter();
}

void Tdar::ComboBox1Change() { ApplyFilter(); }

void Tdar::searchTextChange() { ApplyFilter(); }

void Tdar::searchKindChange()
{
    // Text typed for a payer may hold letters that searchAccepts refuses for a number or an
    // amount, so it does not carry over to the new kind.
    filter.text.clear();
    ApplyFilter();
}

bool Tdar::searchAccepts(QChar ch) const
{
    if (filter.search != darlist::Search::Number && filter.search != darlist::Search::Amount)
        return true;
    // isDigit takes the decimal digits of other scripts as well, so Persian digits pass.
    return ch.isDigit() || ch == QChar(u'\b');
}

// The lower amount and number are not checked against the upper one, which the user may still have
// to type: 500 to 0 is accepted on leaving the first field and judged on leaving the second. Dates
// are checked on leaving either field.
bool Tdar::boundExit(Bound bound)
{
    const auto blankIsZero = [](QString &t) {
        if (t.trimmed().isEmpty())
            t = QStringLiteral("0");
    };
    switch (bound) {
    case Bound::FromDate:
    case Bound::ToDate: {
        const QString &date = bound == Bound::FromDate ? filter.fromDate : filter.toDate;
        if (!TDateChecks::test_date(date, 1, true)) {
            focused = bound == Bound::FromDate ? QStringLiteral("MaskEdit1") : QStringLiteral("MaskEdit2");
            return false;
        }
        // True lets the focus leave, since CheckRange has already put bounds back and told the
        // user.
        if (!CheckRange())
            return true;
        if (bound == Bound::FromDate)
            focused = QStringLiteral("MaskEdit2");
        break;
    }
    case Bound::FromAmount:
        blankIsZero(filter.fromAmount);
        break;
    case Bound::ToAmount:
        blankIsZero(filter.toAmount);
        if (!CheckRange())
            return true;
        break;
    case Bound::FromNumber:
        blankIsZero(filter.fromNumber);
        break;
    case Bound::ToNumber:
        blankIsZero(filter.toNumber);
        if (!CheckRange())
            return true;
        break;
    }
    ApplyFilter();
    return true;
}

// This changes the filter itself on a wrong range, so a caller must read the bounds again
// afterwards. It does not reload the list.
bool Tdar::CheckRange()
{
    if (darlist::rangeValid(filter))
        return true;
    tell(QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد"), 1);
    darlist::resetRange(filter, solar::today());
    return false;
}

void Tdar::ApplyFilter(int keepCode)
{
    // Work on a copy, so that the user limit never stays in the filter shared with the view; the
    // permission is asked again at each reload.
    darlist::Filter f = filter;
    f.onlyUser = Permissions::allowed(kFlag1341ReceiptsNoShowReceivedUsersOther) ? CurrentUser.Code : 0;
    // A user under flag 1341 without a code of his own sees nothing.
    const darlist::Statement s = darlist::listStatement(f);
    QString sql = s.sql;
    // A code of 0 means every user to listStatement, so this case needs its own condition.
    // Wrapping the statement keeps its columns and its bound values in place, and the grid gets
    // its headings with no rows.
    if (f.onlyUser == 0 && Permissions::allowed(kFlag1341ReceiptsNoShowReceivedUsersOther))
        sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") s WHERE false");
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    QString error;
    // On failure sql1 and row are not touched, so the earlier list stays usable.
    if (!SqlRun::exec(q, sql, s.values, &error)) {
        tell(QStringLiteral("خطا در خواندن اسناد دریافتی") + QStringLiteral("\n") + error, 1);
        return;
    }
    sql1.setQuery(std::move(q));
    // The model may fetch in portions and rowCount counts just the fetched rows. The footer sum,
    // the search for keepCode and Next all need the full set.
    while (sql1.canFetchMore())
        sql1.fetchMore();
    // The last row is the default: 3 rows give 2, and an empty list gives -1, meaning no current
    // voucher. A keepCode that is no longer listed leaves this default.
    int at = sql1.rowCount() - 1;
    if (keepCode > 0)
        for (int r = 0; r < sql1.rowCount(); ++r)
            if (sql1.record(r).value(QStringLiteral("codesanad")).toInt() == keepCode)
                at = r;
    row = at;
}

// A row out of range is ignored and the old one kept, so the -1 a grid reports when it has no
// current index does not lose the voucher.
void Tdar::setCurrentRow(int r) { row = (r >= 0 && r < sql1.rowCount()) ? r : row; }

// Without a current row the result is an invalid QVariant, which converts to 0 or to empty text.
// That is how currentCode gives 0 for no voucher.
QVariant Tdar::currentValue(const QString &column) const
{
    if (row < 0 || row >= sql1.rowCount())
        return {};
    return sql1.record(row).value(column);
}

int Tdar::currentCode() const { return currentValue(QStringLiteral("codesanad")).toInt(); }

Money Tdar::columnSum(const QString &column) const
{
    Money sum;
    for (int r = 0; r < sql1.rowCount(); ++r)
        sum += SqlValues::moneyOrZero(sql1.record(r).value(column));
    return sum;
}

// Prepares the shared editor for a new voucher; whatever an earlier opening left in it has to be
// cleared here. Mode 2 and va true go with a new voucher, mode 1 and va false with a stored one.
void Tdar::BitBtn1Click()
{
    if (!dar_s)
        return;
    Tdar_s &e = *dar_s;
    // A voucher opened after a linked one drops the link.
    e.dar_link = 1;
    e.dar_link_number = 0;
    e.dar_link_kind.clear();
    e.dar_link_person = e.dar_link_taf2 = 0;
    e.dar_link_babat.clear();
    e.isfact = false;
    e.ShowProc();
    e.IsPrint = false;
    // Stays false until the view learns that the editor has closed and sets it back.
    Enabled = false;
    e.va = true;
    lineButtons(e, true);
    e.sttaf.clear();
    e.stsh.clear();
    e.dar.Append();
    e.cls();
    e.dar_mode = 2;
    e.setEnabled(QStringLiteral("UpDown1"), Permissions::allowed(kFlag36ReceiptsReview) || Permissions::allowed(kFlag37ReceiptsEdit));
    e.setEnabled(QStringLiteral("cod_n"), true);
    e.setEnabled(QStringLiteral("edit_date1"), Permissions::allowed(kFlag261ReceiptsCanChangeDate));
    e.setEnabled(QStringLiteral("etaf2"), e.shown(QStringLiteral("etaf2")));
    if (showEditor)
        showEditor();
}

// Call it only after gotodar has succeeded and while the voucher's row is still current: the
// currency mark and code are taken from the list row, not from the editor. A review switches the
// line buttons off only if the editor is already visible.
void Tdar::afterLoad(bool editing)
{
    Tdar_s &e = *dar_s;
    if (editing || e.Visible)
        lineButtons(e, editing);
    e.CheckBox1 = !currentValue(QStringLiteral("namearz")).toString().trimmed().isEmpty();
    e.listCurrency = currentValue(QStringLiteral("codearz")).toInt();
    e.test_save = true;
    if (e.Visible && showEditor)
        showEditor();
}

void Tdar::BitBtn4Click()
{
    if (!dar_s)
        return;
    Tdar_s &e = *dar_s;
    e.IsPrint = false;
    e.dar_mode = 1;
    e.va = false;
    const int code = currentCode();
    if (code == 0) {
        tell(noVoucher(), 1);
        return;
    }
    if (!e.gotodar(code))
        return;
    afterLoad(false);
}

// The refusals run in order: no voucher, made by another document, CheckEditSanad, then the
// same-day rule. The first that applies ends the edit before the voucher is loaded.
void Tdar::BitBtn2Click()
{
    if (!dar_s)
        return;
    Tdar_s &e = *dar_s;
    e.IsPrint = false;
    e.dar_mode = 1;
    const int code = currentCode();
    if (code == 0) {
        tell(noVoucher(), 1);
        return;
    }
    const QString va = currentValue(QStringLiteral("va")).toString().trimmed();
    const int number = currentValue(QStringLiteral("n_sanad")).toInt();
    int kind = 0;
    if (const QString refusal = darlist::editRefusal(va, number, &kind); !refusal.isEmpty()) {
        tell(refusal, kind);
        return;
    }
    // True means refused. An empty darnumsanad goes through toInt and is passed as "0".
    if (TLookupServices::CheckEditSanad(QString::number(currentValue(QStringLiteral("darnumsanad")).toInt()), QStringLiteral("سند")))
        return;
    // The test is for inequality, so under this flag a voucher dated later than today is refused
    // like an older one.
    if (Permissions::allowed(kFlag1348ReceiptsEditOnlyInSameDay) && currentValue(QStringLiteral("date1")).toString().trimmed() != solar::today()) {
        tell(QStringLiteral("عدم دسترسی به اصلاح این دریافت"), 0);
        return;
    }
    e.va = false;
    // Vouchers of these two sources that passed editRefusal carry their source number and letter
    // into the editor, and this must be set before gotodar loads them.
    if (va == QStringLiteral("s") || va == QStringLiteral("$")) {
        e.dar_link = -100;
        e.dar_link_number = number;
        e.dar_link_kind = va;
    }
    if (!e.gotodar(code))
        return;
    afterLoad(true);
}

// The row's values are copied first, so the questions and the delete work on one fixed voucher.
// The list reloads only after a real deletion, and then its last row becomes current.
void Tdar::BitBtn3Click()
{
    dardelete::Row r;
    r.code = currentCode();
    r.va = currentValue(QStringLiteral("va")).toString();
    r.n_sanad = currentValue(QStringLiteral("n_sanad")).toInt();
    r.darNumSanad = currentValue(QStringLiteral("darnumsanad")).toInt();
    r.codName = currentValue(QStringLiteral("cod_name")).toInt();
    const dardelete::Dialogs dialogs{.ask = [this](const QString &text) { return ask(text, 0, 2, 2) == 1; },
                                     .tell = [this](const QString &text, int kind) { tell(text, kind); }};
    if (dardelete::deleteVoucher(r, dialogs, connection()) == dardelete::Outcome::Deleted)
        ApplyFilter();
}

// Fills a new voucher as if the user had typed it: each value is set first and then its exit or
// change handler is called, because the handlers work on the value already in place. The unnamed
// int is not used.
void Tdar::GestD(const QString &personCode, const QString &taf2, bool isGroup, const QString &amount, int, const QString &condition,
                 const QString &description)
{
    if (!dar_s)
        return;
    Tdar_s &e = *dar_s;
    e.IsPrint = false;
    Enabled = false;
    e.va = true;
    e.setEnabled(QStringLiteral("BitBtn12"), true);
    setEnabled(QStringLiteral("BitBtn4"), true);
    e.stsh.clear();
    e.sttaf.clear();
    e.ShowProc();
    e.dar.Append();
    e.cls();
    e.dar_mode = 2;
    lineButtons(e, true);
    e.cod_n = personCode;
    e.babat = description;
    e.etaf2 = taf2;
    e.gestGroup = condition;
    e.cod_nExit();
    QString shown = amount.trimmed();
    // Only an amount of exactly "0" is replaced by the sum of the instalments. For "(code = 12 )
    // or(code = 15 )" the codes are 12 and 15, and mab of 1000 and 2500 gives 3500. The codes are
    // bound as an array, so the condition text never enters the statement; no codes give 0.
    if (shown == QStringLiteral("0")) {
        const QList<int> codes = darlist::instalmentCodes(condition);
        QStringList t;
        for (int c : codes)
            t << QString::number(c);
        QSqlDatabase db = connection();
        const Money sum = SqlValues::moneyOrZero(
            SqlRun::scalar(db, QStringLiteral("SELECT coalesce(sum(mab), 0) FROM gest WHERE code = ANY(?::int[])"), {Postings::arrayLiteral(t)}));
        shown = ReceiptBalance::grouped(sum.toString());
    }
    e.mab = shown;
    e.mabChange();
    e.mabExit();
    e.IsGes = true;
    e.IsGroupGes = isGroup;
    // The modal hook returns when the editor has closed, and the list then closes too, as it
    // served only to open this voucher.
    if (showEditorModal)
        showEditorModal();
    closed = true;
    if (closeList)
        closeList();
}

// On the first row nothing happens, so a voucher open in the editor is not loaded again.
void Tdar::Prior()
{
    if (row > 0) {
        --row;
        reopen();
    }
}

void Tdar::Next()
{
    // With 5 rows the last index is 4, and 4 + 1 < 5 fails, so the last row is the end.
    if (row + 1 < sql1.rowCount()) {
        ++row;
        reopen();
    }
}

void Tdar::reopen()
{
    if (!dar_s)
        return;
    // The editor's own BitBtn2 tells whether it was editing or reviewing, so moving to another
    // voucher keeps that mode.
    if (dar_s->enabled(QStringLiteral("BitBtn2")))
        BitBtn2Click();
    else
        BitBtn4Click();
}

// A key of a disabled button still returns true: it counts as used and must not reach another
// handler.
bool Tdar::FormKeyDown(int key)
{
    const auto when = [this](const char *button, void (Tdar::*handler)()) {
        if (enabled(QString::fromLatin1(button)))
            (this->*handler)();
        return true;
    };
    switch (key) {
    case Qt::Key_F2: return when("BitBtn1", &Tdar::BitBtn1Click);
    case Qt::Key_F3: return when("BitBtn4", &Tdar::BitBtn4Click);
    case Qt::Key_F4: return when("BitBtn2", &Tdar::BitBtn2Click);
    case Qt::Key_F5: return when("BitBtn3", &Tdar::BitBtn3Click);
    case Qt::Key_F6: return when("BitBtn7", &Tdar::BitBtn7Click);
    case Qt::Key_F7: return when("BitBtn5", &Tdar::BitBtn5Click);
    case Qt::Key_F8: return when("BitBtn8", &Tdar::BitBtn8Click);
    case Qt::Key_F11:
        focused = QStringLiteral("ComboBox2");
        return true;
    case Qt::Key_F12:
        focused = QStringLiteral("Edit5");
        return true;
    case Qt::Key_Escape:
        // Set before the hook, so the state is right even when no view is attached.
        closed = true;
        if (closeList)
            closeList();
        return true;
    default: return false;
    }
}

void Tdar::FormClose()
{
    sql1.clear();
    if (dar_s)
        dar_s->IsGes = false;
}
