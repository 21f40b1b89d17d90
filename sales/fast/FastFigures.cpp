/*
 * Reads the amount boxes' text into Money, writes it back grouped, and works out the invoice's
 * totals from an Inputs value without touching the form or the database. The state words go both
 * ways through text and side, and a text that side does not know counts as settled. totals uses
 * sideOf twice with opposite meanings of the sign: a negative payable makes the buyer creditor, a
 * negative remainder makes him debtor.
 */
#include "sales/fast/FastFigures.h"
#include "core/db/Balances.h"
#include "core/values/Amounts.h"

namespace FastFigures {

Money amount(const QString &text)
{
    return Money::parse(TAmounts::ChangeNumberFarsiToEnglishStore(TAmounts::ada(text))).value_or(Money());
}

QString grouped(Money m)
{
    return TAmounts::vel(m.roundHalfAwayFromZero().toString(0));
}

QString text(Side s)
{
    switch (s) {
    case Side::Debtor:
        return Balances::debtorText();
    case Side::Creditor:
        return Balances::creditorText();
    case Side::Settled:
        break;
    }
    return Balances::settledText();
}

Side side(const QString &t)
{
    if (t.trimmed() == Balances::debtorText())
        return Side::Debtor;
    if (t.trimmed() == Balances::creditorText())
        return Side::Creditor;
    return Side::Settled;
}

Side sideOf(Money v, Side negativeIs)
{
    if (v.isZero())
        return Side::Settled;
    const Side other = negativeIs == Side::Debtor ? Side::Creditor : Side::Debtor;
    return v.isNegative() ? negativeIs : other;
}

Outcome totals(const Inputs &in)
{
    Outcome out;
    // Example: mabkol 1000, freight 50, discounts 100 and avarez 90 ask 1040. An earlier debtor
    // balance of 200 makes the payable 1240, debtor; 500 received leaves -740, so mand is 740,
    // debtor. khales is 990.
    const Money freight = in.chhazenekeraye ? Money() : in.edtkeraye;
    const Money discounts = in.takhfif_dar + in.takhfif;
    out.asked = in.mabkol + freight - discounts + in.avarez;
    Money t = out.asked;
    if (in.mah == Side::Debtor)
        t = in.man + out.asked;
    else if (in.mah == Side::Creditor)
        t = out.asked - in.man;
    // A payable below 0 is owed to the buyer.
    out.mah_g = sideOf(t, Side::Creditor);
    out.gabelpardakht = t.abs();
    out.g_d = in.m_chek + in.dar_n;
    Money r = out.g_d;
    if (out.mah_g == Side::Debtor)
        r = out.g_d - out.gabelpardakht;
    else if (out.mah_g == Side::Creditor)
        r = out.g_d + out.gabelpardakht;
    // A remainder below 0 is what the buyer still owes.
    out.manh = sideOf(r, Side::Debtor);
    out.mand = r.abs();
    out.khales = in.mabkol - discounts + in.avarez;
    return out;
}

}
