// The guards of a saved invoice: the save rule on opening, stored lines under flag 1549, the tax
// system's state and whether a sent invoice changed.
#include "sales/invoice/FactorGuards.h"
#include "core/db/Globals.h"
#include "core/db/PartyPostings.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/values/Money.h"
#include "sales/invoice/Companions.h"
#include "sales/invoice/factor.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QSqlQuery>

// Every condition must hold. Editing a saved invoice needs its own right, and a dispatch note or a
// printed invoice needs a further one. No right overrides inVoucher. For example, a printed
// invoice without mayChangePrinted is refused even if it is dated today.
bool saveAllowedOnOpen(const SaveButtonInputs &in)
{
    return in.mayEditSaved && (!in.fromDispatchNote || in.mayChangeDispatchNote) && !in.inVoucher
           && (!in.printed || in.mayChangePrinted) && (!in.sameDayOnly || in.datedToday);
}

// Works out the label, colour and locks for an invoice from its newest tax header. It touches no
// controls; ShowTaxSystemState applies the result. With no header, or a failed query, found keeps
// its default.
TaxSystemState taxSystemState(QSqlDatabase db, qint64 number)
{
    TaxSystemState out;
    QSqlQuery q(db);
    // IS DISTINCT FROM keeps rows whose status is NULL, which a plain <> would drop. They are then
    // read as status 0, the queued state.
    if (!SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(ins, 0), COALESCE(status, 0), COALESCE(irtaxid, '-12') "
                                        "FROM tax_invoiceheader WHERE id_factor = ? AND status IS DISTINCT FROM 2 "
                                        "ORDER BY id DESC LIMIT 1"),
                      {number})
        || !q.next())
        return out;
    out.found = true;
    int id = q.value(0).toInt(), ins = q.value(1).toInt(), status = q.value(2).toInt();
    if (ins == 3 && status == 1) {
        // A sent cancellation gives way to the latest earlier sent submission still in force.
        const QString cancelled = q.value(3).toString();
        QSqlQuery e(db);
        // Skips submissions that a sent correction or cancellation refers to through irtaxid. The
        // '-12' stands in for NULL, because one NULL inside NOT IN would reject each row.
        SqlRun::exec(e,
                     QStringLiteral("SELECT t.id, COALESCE(t.ins, 0), t.status FROM tax_invoiceheader t "
                                    "WHERE t.id_factor = ? AND t.status = 1 AND COALESCE(t.ins, 0) <> 3 "
                                    "AND COALESCE(t.taxid, '-12') <> ? AND COALESCE(t.irtaxid, '-12') <> ? AND t.id < ? "
                                    "AND COALESCE(t.taxid, '-12') NOT IN (SELECT COALESCE(c.irtaxid, '-12') "
                                    "  FROM tax_invoiceheader c WHERE c.id_factor = ? AND c.status = 1 AND c.ins IN (2, 3)) "
                                    "ORDER BY t.id DESC LIMIT 1"),
                     {number, cancelled, cancelled, id, number});
        // If nothing earlier is still in force, the cancellation itself remains the state. That is
        // the case when the invoice was sent once, as taxid A, and then cancelled with irtaxid A.
        if (e.next()) {
            id = e.value(0).toInt();
            ins = e.value(1).toInt();
            status = e.value(2).toInt();
        }
    }
    // Indexed by ins, so the order of the texts matters. Entry 0 is a filler: an ins outside 1 to
    // 4 gives an empty text.
    static const char *sent[] = {"", "ارسال شده (اصلی)", "ارسال شده (اصلاحی)", "ارسال شده (ابطالی)", "ارسال شده (برگشتی)"};
    const QString byKind = ins >= 1 && ins <= 4 ? QString::fromUtf8(sent[ins]) : QString();
    if (status == 1 || status == 3)
        out.text = byKind;
    else if (status == 0)
        out.text = QStringLiteral("در صف ارسال مودیان");
    const bool cancellation = ins == 3;
    out.color = cancellation || status == 0 ? 255 : 0x8000;
    // A cancellation in force locks nothing. Otherwise status 1 locks the buyer and number but
    // leaves the date and deletion free, while 0 and 3 lock both groups.
    if (!cancellation) {
        out.lockBuyerAndNumber = status == 0 || status == 1 || status == 3;
        out.lockDateAndDelete = status == 0 || status == 3;
    }
    out.pending = status == 3;
    return out;
}

bool Tfactor::CanUserDeleteOrUpdateRow(bool showmsg) { return lineChangeable(currentLine, showmsg); }

// True when the form differs from the stored invoice in payable amount, money received or total
// quantity, tested in that order. An invoice whose statemoadian is not 1, or that cannot be read,
// gives false.
bool Tfactor::CheckUpdatedMoadian()
{
    QSqlDatabase db = connection();
    const qint64 n = numfactor.trimmed().toLongLong();
    QSqlQuery q(db);
    // What g_d counts, as stored: cash into the box, cheques (either model), transfers, card
    // receipts and coupons.
    if (!SqlRun::exec(q,
                      QStringLiteral(
                          "SELECT f.statemoadian, f.par, "
                          "  COALESCE((SELECT sum(bed) FROM kol WHERE %1 AND codkol = %2 AND %3 AND n_sanad = f.numfact), 0) "
                          "+ COALESCE((SELECT sum(mab) FROM chek WHERE noa_sa = 'f' AND n_sa = f.numfact), 0) "
                          "+ COALESCE((SELECT sum(mab) FROM hav_d WHERE noa = 'f' AND n_sanad = f.numfact), 0) "
                          "+ COALESCE((SELECT sum(bed) FROM bank_kardkhan_report WHERE left(typesanad, 1) = 'f' "
                          "    AND sanadcode = f.numfact), 0) "
                          "+ COALESCE((SELECT sum(cost) FROM bondetail WHERE sanadtype = 'f' AND status = f.numfact), 0), "
                          "  COALESCE((SELECT sum(meg) FROM facto WHERE numfact = f.numfact), 0) "
                          "FROM fact f WHERE f.numfact = ?")
                          .arg(PartyPostings::exactly(QStringLiteral("noa"), PartyPostings::noa::Cash))
                          .arg(PartyPostings::code::SalesCash)
                          .arg(PartyPostings::exactly(QStringLiteral("va"), PartyPostings::va::SalesInvoice)),
                      {n})
        || !q.next() || q.value(0).toInt() != 1)
        return false;
    Money received = Money::parse(q.value(2).toString()).value_or(Money());
    // Cheques of the new model are not in the query's sums, so their amounts are added one by one.
    if (session().UseNewChequeModel) {
        auto receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(n, TResidCeckque_daryafti::Ft_FactorForoshResid, db);
        if (receipt && receipt->idResid > 0 && receipt->ListOfCheckques)
            for (const auto &c : *receipt->ListOfCheckques)
                received += c->mabCheck;
    }
    // Box texts carry thousands separators: "1,250,000" is read as 1250000. Both sides are rounded
    // to whole units before comparing, so 1000.4 and 1000 count as equal.
    const auto whole = [](const QString &text) {
        return Money::parse(QString(text).remove(QLatin1Char(','))).value_or(Money()).roundHalfAwayFromZero(0);
    };
    if (whole(gabelpardakht) != Money::parse(q.value(1).toString()).value_or(Money()).roundHalfAwayFromZero(0))
        return true;
    if (whole(g_d) != received.roundHalfAwayFromZero(0))
        return true;
    const double shown = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(meg), 0) FROM tmp_factordtl")).toDouble();
    // qFuzzyCompare works relative to its arguments and is unreliable when one is 0, so 1 is added
    // to both sides. Two empty sums then compare as 1.0 and 1.0.
    return !qFuzzyCompare(1.0 + shown, 1.0 + q.value(3).toDouble());
}

// Applies taxSystemState to the form. Locks are only switched on here, never released, so the
// controls must already be in their normal state when it is called.
void Tfactor::ShowTaxSystemState()
{
    lbl_moadian_desc.clear();
    setShown(QStringLiteral("lbl_moadian_desc"), true);
    const TaxSystemState s = taxSystemState(connection(), numfactor.trimmed().toLongLong());
    // The label was cleared above, so an invoice without a tax header shows an empty text and
    // keeps its controls as they were.
    if (!s.found)
        return;
    lbl_moadian_desc = s.text;
    lbl_moadian_color = s.color;
    for (const char *control : {"l_n", "cod_n", "Taf2_edt", "numfactor"})
        if (s.lockBuyerAndNumber)
            setEnabled(QString::fromLatin1(control), false);
    if (s.lockDateAndDelete) {
        setEnabled(QStringLiteral("edit_date"), false);
        setEnabled(QStringLiteral("Button1"), false);
    }
    setShown(QStringLiteral("lbl_moadianPending"), s.pending);
    // A pending submission also disables BitBtn2, in addition to the locks above.
    if (s.pending)
        setEnabled(QStringLiteral("BitBtn2"), false);
}
