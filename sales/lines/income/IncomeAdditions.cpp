// The per-line additions of an income line: the amount they apply to, their rows in
// tmp_TmpEzafat, the snapshot taken when an existing line opens and put back at cancel.
#include "core/db/Globals.h"
#include "core/values/Amounts.h"
#include "goods/PriceLevels.h"
#include "sales/additions/OneLineAdditions.h"
#include "sales/lines/income/factdara.h"

namespace {

// Snapshot, RestoreLineEzafat and DropSnapshot find the same table by this name.
const QString kIncomeAdditionsSnapshot = QStringLiteral("SavedTmpEzafat");

// An amount that vel1 throws on is shown as its plain text, so the exception does not leave the
// handler.
QString incomeAdditionsTotal(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

}

Money TFactDARA_frm::LineAmountForEzafat()
{
    // Quantity times unit price: 3 at 1000 gives 3000 before any share is taken off. The share
    // label is hidden and emptied next, so an earlier share does not linger when b.shared is
    // false.
    const Money amount = TAmounts::RoundCorrect(false, PriceLevels::times(amountOf(Edit4), amountOf(edit2)));
    setShown(QStringLiteral("lbl_takhfifKolToRow"), false);
    lbl_takhfifKolToRow.clear();
    const OneLineAdditions::Based b = OneLineAdditions::afterShare(
        {.net = amount, .finalDiscount = invoice.finalDiscount, .gross = invoice.gross, .guarantee = invoice.guarantee,
         .lineDiscounts = invoice.lineDiscounts,
         .storedNet = row_.value(QStringLiteral("id")).toInt() > 0 ? amountOf(row_.value(QStringLiteral("khales")).toString())
                                                                   : Money(),
         .guaranteeLine = shown(QStringLiteral("garanti")) && garanti});
    if (b.shared) {
        setShown(QStringLiteral("lbl_takhfifKolToRow"), true);
        lbl_takhfifKolToRow = OneLineAdditions::shareLabel(b.share);
    }
    return b.base;
}

// A hidden panel or a zero base clears the stored additions too, not just the displayed total, so
// no rows from an earlier amount remain.
void TFactDARA_frm::CalcLineEzafat()
{
    if (!shown(QStringLiteral("pnl_ezafat"))) {
        ClearLineEzafat();
        return;
    }
    const Money base = LineAmountForEzafat();
    if (base.isZero()) {
        ClearLineEzafat();
        return;
    }
    avarez = incomeAdditionsTotal(OneLineAdditions::compute(connection(), GetRadifId(), base, decimals()));
}

void TFactDARA_frm::ClearLineEzafat()
{
    OneLineAdditions::clear(connection(), GetRadifId());
    avarez = QStringLiteral("0");
}

// Has to run before the additions are edited, since RestoreLineEzafat puts back what was copied
// here.
void TFactDARA_frm::Snapshot()
{
    if (WorkingTable *t = workingTable(kIncomeAdditionsSnapshot, OneLineAdditions::snapshotTable()))
        t->insert(OneLineAdditions::snapshotSelect(), {GetRadifId()});
}

void TFactDARA_frm::RestoreLineEzafat()
{
    // Without a snapshot there is nothing to put back, and the current rows stay untouched.
    WorkingTable *saved = existingTable(kIncomeAdditionsSnapshot);
    if (!saved || !saved->exists())
        return;
    OneLineAdditions::restore(connection(), GetRadifId(), saved->table());
    avarez = QStringLiteral("0");
}

void TFactDARA_frm::DropSnapshot()
{
    if (WorkingTable *t = existingTable(kIncomeAdditionsSnapshot))
        t->drop();
}

void TFactDARA_frm::avarez_btnClick()
{
    focus(QStringLiteral("avarez"));
    // The editor is an optional callback; its returned total replaces avarez. Without one, only
    // the focus moves.
    if (!additionsEditor)
        return;
    avarez = incomeAdditionsTotal(additionsEditor(*this, GetRadifId(), LineAmountForEzafat()));
}
