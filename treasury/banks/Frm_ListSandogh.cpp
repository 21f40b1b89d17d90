/*
 * Runs the cash box list: it loads the boxes into a query model, sums the footer and keeps the
 * current row, and each command works on that row. Rights, the fiscal year's read-only state and
 * voucher checks are tested here before the editor opens or the store deletes. The editor is
 * filled, shown and read back within one method, after which the list is reloaded near its old
 * position. Column numbers and names used here have to match the store's list query.
 */
#include "treasury/banks/Frm_ListSandogh.h"

#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/SqlValues.h"
#include "core/values/Tell.h"
#include "treasury/banks/CashBoxStore.h"
#include "treasury/banks/Frm_SabtSandogh.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

// A QPointer, so it turns null by itself when the controller is destroyed.
QPointer<TFrm_ListSandogh> Frm_ListSandogh;

namespace {
const QString kNotAllowed = QStringLiteral("کاربر گرامي شما مجاز به استفاده از اين امکان نمي باشيد");
// The value of test_show that makes the list a picker.
constexpr int kPicker = 11111;
// The list's titles; the untitled columns are not shown.
const QStringList kTitles{QStringLiteral("نام صندوق"), {}, QStringLiteral("کد صندوق"), {}, QStringLiteral("موجودي اول دوره"), {},
                          QStringLiteral("موجودي فعلي")};
// Flag 521: the user reaches his default cash box alone (its detail code, as the login set it).
bool restricted()
{
    return Permissions::flag(521);
}
}

// The controller created last is the one the global pointer refers to.
TFrm_ListSandogh::TFrm_ListSandogh(QObject *parent) : TDocumentController(parent)
{
    Frm_ListSandogh = this;
    setObjectName(QStringLiteral("Frm_ListSandogh"));
}

// closed is reset because pick sets it, so the same controller can be shown again.
void TFrm_ListSandogh::FormShow()
{
    closed = false;
    setEnabled(QStringLiteral("btnNew"), Permissions::allowed(600));
    setEnabled(QStringLiteral("btnEdit"), Permissions::allowed(601));
    setEnabled(QStringLiteral("btnReview"), Permissions::allowed(602));
    setEnabled(QStringLiteral("btnDelete"), Permissions::allowed(603));
    setEnabled(QStringLiteral("btnPrint"), Permissions::allowed(604));
    reload();
}

// keepRow is the row to return to, as a position and not as a box number; use moveTo to find a
// box.
void TFrm_ListSandogh::reload(int keepRow)
{
    QSqlQuery q(connection());
    // Balances come as text and not as double, so the footer sums stay exact.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(CashBoxStore::listQuery(restricted()));
    // The restricted query has two placeholders, and both take the default box's detail code. The
    // plain query gets no values.
    if (restricted()) {
        q.addBindValue(UserDefaultCoffer);
        q.addBindValue(UserDefaultCoffer);
    }
    q.exec();
    rows.setQuery(std::move(q));
    for (int i = 0; i < kTitles.size(); ++i)
        rows.setHeaderData(i, Qt::Horizontal, kTitles.at(i));
    Money opening, current;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Columns 4 and 6 are the opening and the current balance, at the same positions as their
        // titles in kTitles.
        opening += SqlValues::moneyOrZero(rows.record(r).value(4));
        current += SqlValues::moneyOrZero(rows.record(r).value(6));
    }
    footer = QStringLiteral("%1    %2    %3").arg(rows.rowCount()).arg(TLookupServices::delv(opening.toString()),
                                                                       TLookupServices::delv(current.toString()));
    // Deleting the last of five boxes passes keepRow 4 with four rows left, so row becomes 3. An
    // empty list gives -1.
    row = rows.rowCount() > 0 ? std::min(keepRow, rows.rowCount() - 1) : -1;
    if (refreshView)
        refreshView();
}

// A column beyond the end of kTitles counts as shown.
bool TFrm_ListSandogh::columnShown(int column) { return column >= kTitles.size() || !kTitles.at(column).isEmpty(); }

int TFrm_ListSandogh::rowCount() const
{
    return rows.rowCount();
}

// Without a current row the result is an invalid QVariant, whose toInt() is 0, the same as the
// default box's code. The commands therefore test rowCount() before they trust a code.
QVariant TFrm_ListSandogh::field(const QString &column) const
{
    return row >= 0 && row < rows.rowCount() ? rows.record(row).value(column) : QVariant();
}

// When no row has the number, the current row stays where it was.
bool TFrm_ListSandogh::moveTo(int cod)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.record(r).value(QStringLiteral("cod")).toInt() == cod) {
            row = r;
            if (refreshView)
                refreshView();
            return true;
        }
    return false;
}

// After a pick test_show is 10, so a second call does nothing.
void TFrm_ListSandogh::pick()
{
    if (test_show != kPicker || rowCount() == 0)
        return;
    Adoq_Sandoghcod = field(QStringLiteral("cod")).toInt();
    test_show = 10;
    closed = true;
}

// One path for new, edit and review. The fields must be set before FormShow, which computes the
// opening balances from them.
void TFrm_ListSandogh::openEditor(bool isNew, bool review)
{
    // Taken before the editor runs; -1 becomes 0 so that a first box added to an empty list is
    // selected.
    const int at = std::max(0, row);
    TFrm_SabtSandogh editor;
    if (isNew) {
        editor.FormState = QStringLiteral("New");
        editor.FormCode = 0;
        editor.cod = QString::number(CashBoxStore::nextNumber(connection()));
        editor.name.clear();
    } else {
        editor.FormState = QStringLiteral("Edit");
        editor.FormCode = field(QStringLiteral("code")).toInt();
        editor.tafcode = field(QStringLiteral("tafcode")).toInt();
        editor.cod = field(QStringLiteral("cod")).toString();
        editor.name = field(QStringLiteral("sharh")).toString();
        // The whole opening balance, rials and currencies together; the editor subtracts the
        // currency part itself.
        editor.mog_f_avaldoreh_update = SqlValues::moneyOrZero(field(QStringLiteral("mog_f")));
        // The default box keeps its number and name.
        editor.fixedNames = editor.FormCode == 0;
    }
    // Review is an ordinary edit with saving switched off; the editor's save tests this state too.
    editor.setEnabled(QStringLiteral("btnSave"), !review);
    editor.FormShow();
    openSub(QStringLiteral("TFrm_SabtSandogh"), editor);
    if (editor.savedCode() != 0) {
        TAccountServices::hesab_sandog();
        reload(at);
    }
}

void TFrm_ListSandogh::newBox()
{
    if (session().FiscalYearReadOnly)
        return;
    if (!CurrentUser.Taf2coffer) {
        tell(kNotAllowed, mtError);
        return;
    }
    openEditor(true, false);
}

void TFrm_ListSandogh::editBox()
{
    if (session().FiscalYearReadOnly)
        return;
    // Without the Taf2coffer right a user may still edit the default box, code 0, but no other.
    if (!CurrentUser.Taf2coffer && rowCount() > 0 && field(QStringLiteral("code")).toInt() != 0) {
        tell(kNotAllowed, mtError);
        return;
    }
    if (rowCount() == 0)
        return;
    // An opening balance already in a voucher must not change afterwards, so the editor does not
    // open at all.
    if (CashBoxStore::openingInVoucher(connection(), field(QStringLiteral("tafcode")).toInt())) {
        tell(QStringLiteral("براي اين صندوق سند اول دوره ثبت شده، امکان اصلاح موجودي اول دوره وجود ندارد."), mtWarning);
        return;
    }
    openEditor(false, false);
}

// Needs neither the right nor the voucher test, since nothing can be saved from a review.
void TFrm_ListSandogh::reviewBox()
{
    if (rowCount() > 0)
        openEditor(false, true);
}

void TFrm_ListSandogh::deleteBox()
{
    if (session().FiscalYearReadOnly || rowCount() == 0)
        return;
    const int code = field(QStringLiteral("code")).toInt();
    // The default box is refused before rights are looked at, so nobody can delete it.
    if (code == 0) {
        tell(QStringLiteral("کاربر گرامي امکان حذف صندوق پيش فرض وجود ندارد"), mtWarning);
        return;
    }
    if (!CurrentUser.Taf2coffer) {
        tell(kNotAllowed, mtWarning);
        return;
    }
    if (ask(QStringLiteral("آيا رديف انتخاب شده حذف شود؟"), mtWarning, 2, 2) != 1)
        return;
    QSqlDatabase db = connection();
    // The position is kept, so after a delete the selection falls on the box that followed, or on
    // the new last one.
    const int at = row;
    QString error, refusal;
    if (!CashBoxStore::remove(db, code, &error, &refusal)) {
        // A refusal changed nothing and leaves the list as it is; after any other failure the list
        // is read again.
        if (!refusal.isEmpty()) {
            tell(refusal, mtWarning);
            return;
        }
        tell(error.isEmpty() ? QStringLiteral("حذف اطلاعات انجام نشد") : error, mtError);
    }
    reload(at);
}
