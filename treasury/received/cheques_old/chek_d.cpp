/*
 * Lists the cheques whose state is "m" and hands the chosen ones to a payment voucher as lines.
 * BitBtn5Click takes each chosen row through Can_do_before_change, which compares the stored state
 * with the listed one, and then savepar_s, which marks the cheque, reads its state again and gives
 * the voucher the line. rows, current and selected belong together: the last two are indexes into
 * rows, so cheksql resets them whenever it reads the list again. FormClose tells the voucher that
 * the list is gone.
 */
#include "treasury/received/cheques_old/chek_d.h"

#include "core/values/Amounts.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SoftLocks.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/DocumentLocks.h"
#include "treasury/paid/vouchers/par_s.h"

#include <QSqlQuery>
#include <algorithm>

// The list created last; it turns null by itself when that object is destroyed.
QPointer<Tchek_d> chek_d;

namespace received_cheque_list_detail {

// ChekListMode starts at 0, so the opener must set this value: without it BitBtn5Click hands
// nothing over and FormClose does not notify the voucher.
constexpr quint8 kVoucherMode = 3;

}

namespace rcl = received_cheque_list_detail;

Tchek_d::Tchek_d(QObject *parent) : TDocumentController(parent) { chek_d = this; }

Tchek_d::~Tchek_d() = default;

Tpar_s *Tchek_d::payingVoucher() const { return voucher ? voucher.data() : par_s.data(); }

void Tchek_d::FormShow()
{
    closed = false;
    cheksql();
}

void Tchek_d::cheksql()
{
    // The position is remembered by cheque number, not by index, since rows may have come or gone.
    // If cheque 12 was current at index 3 and an earlier cheque has left, it is found again at
    // index 2. If it is gone itself, the first row becomes current.
    const int kept = current >= 0 && current < rows.size() ? rows.at(current).num_ch : 0;
    rows.clear();
    selected.clear();
    current = -1;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Keeps the amounts from passing through a floating-point number on their way to Money.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The in-hand cheques only: the voucher spends nothing else.
    if (SqlRun::exec(q, QStringLiteral("SELECT c.num_ch, COALESCE(c.datch, ''), COALESCE(c.num_chek, ''), COALESCE(c.num_he, ''), "
                                       "COALESCE(c.bank_n, ''), COALESCE(c.shobe, ''), COALESCE(c.pas, ''), "
                                       "trim(COALESCE(n.fname, '') || '  ' || COALESCE(n.name, '')), COALESCE(c.mab, 0) "
                                       "FROM chek c LEFT JOIN name_mo n ON n.code = c.code_p WHERE c.pas = 'm' ORDER BY c.num_ch")))
        while (q.next()) {
            Row r;
            r.num_ch = q.value(0).toInt();
            r.datch = q.value(1).toString().trimmed();
            r.num_chek = q.value(2).toString().trimmed();
            r.num_he = q.value(3).toString().trimmed();
            r.bank_n = q.value(4).toString().trimmed();
            r.shobe = q.value(5).toString().trimmed();
            r.pas = q.value(6).toString().trimmed();
            r.payer = q.value(7).toString().trimmed();
            r.mab = SqlValues::moneyOrZero(q.value(8));
            if (r.num_ch == kept)
                current = int(rows.size());
            rows << r;
        }
    if (current < 0 && !rows.isEmpty())
        current = 0;
    emit rowsChanged();
}

bool Tchek_d::Can_do_before_change(int row)
{
    if (row < 0 || row >= rows.size())
        return false;
    QSqlDatabase db = connection();
    // COALESCE turns a null state into an empty text, so an invalid value can be read as a missing
    // cheque.
    const QVariant pas = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(pas, '') FROM chek WHERE num_ch = ?"), {rows.at(row).num_ch});
    if (pas.isValid() && pas.toString().trimmed() == rows.at(row).pas)
        return true;
    tell(pas.isValid() ? QStringLiteral("ماهیت چک تغییر داده شده است لطفا دوباره تلاش کنید") : QStringLiteral("چک یافت نشد."), 1);
    // This clears selected and renumbers the rows, so indexes held by a caller no longer count
    // after a false return.
    cheksql();
    return false;
}

bool Tchek_d::savepar_s(int row)
{
    Tpar_s *v = payingVoucher();
    if (!v || row < 0 || row >= rows.size())
        return false;
    const Row r = rows.at(row);
    // Tested before the mark is taken, so refusing a cheque that is already on the voucher leaves
    // its existing mark alone.
    if (v->numCheckIsRepeat(ParLineKind::SpentOld, QString::number(r.num_ch), false)) {
        tell(QStringLiteral("چك انتخاب شده قبلا ثبت شده است"), 1);
        return false;
    }
    // The mark stays with the cheque while it is on the voucher; the voucher frees it. The state
    // is read once the mark is held: no other user can deposit or edit the cheque after that, and
    // the voucher's save tests it again under the row's lock.
    if (!AcquireDocumentLock(r.num_ch, SoftLocks::kReceivedCheque, QStringLiteral("kharj_check_sanad_pardakht"), CurrentUser.Code))
        return false;
    QSqlDatabase db = connection();
    const QVariant pas = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(pas, '') FROM chek WHERE num_ch = ?"), {r.num_ch});
    if (!pas.isValid() || pas.toString().trimmed() != QStringLiteral("m")) {
        // From here on, each refusal must give back the mark just taken, or the cheque would stay
        // held without being on the voucher.
        ReleaseDocumentLock(r.num_ch, SoftLocks::kReceivedCheque);
        tell(pas.isValid() ? QStringLiteral("فقط چک های موجود را می توان خرج کرد.") : QStringLiteral("چک یافت نشد."), 1);
        return false;
    }
    ParLine line;
    line.noeSanad = ParLineKind::SpentOld;
    line.CodeSanad = QString::number(r.num_ch);
    line.date1 = r.datch;
    line.CodeChOrHav = r.num_chek;
    line.CodeHesab = r.num_he;
    line.FbankName = r.bank_n;
    line.LbankName = r.shobe;
    line.price = TAmounts::vel1(r.mab.toString());
    line.modat = v->daysFromVoucher(r.datch);
    line.CodeRadif = -1;
    // Only a positive result counts as a stored line, and only then is the mark kept.
    if (v->SaveFromchekVaredeh(line) > 0)
        return true;
    ReleaseDocumentLock(r.num_ch, SoftLocks::kReceivedCheque);
    return false;
}

void Tchek_d::BitBtn5Click()
{
    if (current < 0 || current >= rows.size() || rows.at(current).datch.isEmpty()) {
        tell(QStringLiteral("چكي انتخاب نشده است"), 1);
        return;
    }
    if (ChekListMode != rcl::kVoucherMode)
        return;
    // With two or more rows selected the selection decides; otherwise the current row does.
    if (selected.size() > 1) {
        // A sorted copy: rows picked as 5, 2, 3 go as 2, 3, 5, which is also cheque number order.
        // The copy is needed because a refused row makes cheksql clear selected during the walk.
        // Cheques handed over before a refusal stay on the voucher.
        QList<int> order = selected;
        std::sort(order.begin(), order.end());
        // The walk stops at the first refusal and the list stays open.
        for (int row : std::as_const(order))
            if (!Can_do_before_change(row) || !savepar_s(row))
                return;
    } else if (Can_do_before_change(current)) {
        savepar_s(current);
    }
    FormClose();
}

void Tchek_d::FormClose()
{
    if (closed)
        return;
    // Set before the voucher is called, so that a second close, such as the one from the window's
    // closeEvent, does not notify it again.
    closed = true;
    if (ChekListMode == rcl::kVoucherMode)
        if (Tpar_s *v = payingVoucher())
            v->lineFormOpen(false);
}

bool Tchek_d::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BitBtn5Click();
        return true;
    case Qt::Key_Escape:
        FormClose();
        return true;
    default:
        return false;
    }
}
