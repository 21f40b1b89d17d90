/*
 * Holds the rule table of the receipt kinds and the Persian texts of kinds and states, and answers
 * lookups on them. A receipt kind leads through kind() to the state it gives, the states it may
 * follow and its posting rule, which the posting code switches on. The tables are constant and are
 * indexed by the numeric value of the enums, so the order of the enums and of the tables must
 * change together.
 */
#include "treasury/received/cheques/ChequeKinds.h"

namespace ChequeKinds {

namespace {

using S = TCheckqueStatus;
using R = TResidCeckque_daryafti;
using P = Posting;

// Row n must describe the enumerator with value n, because kind() indexes by position and does not
// compare the first field. For example, value 8 finds Ft_ReturedSpendedResid: it is allowed from
// the two spent states, puts the cheque back at the cash box and credits the account of the
// earlier spend. A new kind goes at the end of both the enum and this list.
const QList<Kind> kKinds = {
    {R::Ft_AvalDoreh_SendToCashResid, "سیستمی اول دوره نزد صندوق", S::FtAtTheCashCheckqueStatus, {}, true, P::None},
    {R::Ft_TeyDorehResid, "سیستمی طی دوره", S::FtAtTheCashCheckqueStatus, {}, true, P::PayerCredit},
    {R::Ft_SendToBankResid, "واگذاری به بانک", S::FtAtTheBankCheckqueStatus,
     {S::FtAtTheCashCheckqueStatus, S::FTBounchedCheckqueStatus}, false, P::None},
    {R::Ft_PasWithCashResid, "وصول شده نقدی ", S::FTPasWithCashCheckqueStatus,
     {S::FtAtTheCashCheckqueStatus, S::FTBounchedCheckqueStatus}, false, P::CashDebit},
    {R::Ft_PasWithBankResid, "وصول شده بانکی", S::FTPasWithBankCheckqueStatus, {S::FtAtTheBankCheckqueStatus}, false,
     P::BankDebit},
    {R::Ft_BounchedResid, "برگشتی", S::FTBounchedCheckqueStatus,
     {S::FtAtTheCashCheckqueStatus, S::FtAtTheBankCheckqueStatus}, false, P::None},
    {R::Ft_SpendResid, "خرج چک", S::FTSpendedCheckqueStatus,
     {S::FtAtTheCashCheckqueStatus, S::FTBounchedCheckqueStatus}, false, P::SpendDebit},
    {R::Ft_ReturnedResid, "عودت", S::FTReturnedCheckqueStatus,
     {S::FtAtTheCashCheckqueStatus, S::FtAtTheBankCheckqueStatus}, false, P::PayerDebit},
    {R::Ft_ReturedSpendedResid, "استرداد", S::FtAtTheCashCheckqueStatus,
     {S::FTSpendedCheckqueStatus, S::FTSpendLastyearCheckqueStatus}, false, P::SpendCredit},
    {R::ft_GetCheckAgainResid, "دریافت مجدد چک", S::FTGetCheckAgain, {S::FTReturnedCheckqueStatus}, false, P::None},
    {R::Ft_SendResid, "انتقال چک", S::FtAtTheCashCheckqueStatus,
     {S::FtAtTheBankCheckqueStatus, S::FTBounchedCheckqueStatus}, false, P::None},
    {R::Ft_AvalDoreh_SendToBankResid, "سیستمی اول دوره واگذاری به بانک", S::FtAtTheBankCheckqueStatus, {}, true, P::None},
    {R::Ft_AvalDoreh_BounchedResid, "سیستمی اول دوره برگشتی", S::FTBounchedCheckqueStatus, {}, true, P::None},
    {R::Ft_AvalDoreh_SpendResid, "سیستمی اول دوره خرج شده", S::FTSpendLastyearCheckqueStatus, {}, true, P::None},
    {R::Ft_SanadDaryaftResid, "سند دریافت", S::FtAtTheCashCheckqueStatus, {}, true, P::PayerCredit},
    {R::Ft_SanadPardakhtResid, "سند پرداخت", S::FTSpendedCheckqueStatus,
     {S::FtAtTheCashCheckqueStatus, S::FTBounchedCheckqueStatus}, false, P::SpendDebit},
    {R::Ft_FactorForoshResid, "فاکتور فروش", S::FtAtTheCashCheckqueStatus, {}, true, P::PayerCredit},
    {R::Ft_FactorkharidResid, "فاکتور خرید", S::FTSpendedCheckqueStatus,
     {S::FtAtTheCashCheckqueStatus, S::FTBounchedCheckqueStatus}, false, P::SpendDebit},
    // The first receipt of a guarantee cheque is saved like a later one: its state goes through
    // setCurrentState and its action rows are always written.
    {R::Ft_InformalResid, "دریافت انتظامی", S::FtAtTheCashInFormalCheckqueStatus, {}, false, P::None},
    {R::Ft_ReturedInformalResid, "عودت انتظامی", S::FTReturnedInformalCheckqueStatus,
     {S::FtAtTheCashInFormalCheckqueStatus}, false, P::None},
};

// In the order of TInitailCheckque; initialText repeats the length 4 as its upper bound, so a new
// text needs both changed.
const char *const kInitialTexts[] = {"نزد صندوق", "نزد بانک", "چک برگشتی سال قبل", "خرج شده سال قبل"};

// In the order of TCheckqueStatus, 0 to 10; the bound 11 in statusText must follow the length of
// this array.
const char *const kStatusTexts[] = {
    "نزد صندوق",      "نزد بانک",        "وصول شده بانکی", "وصول شده نقدی",     "خرج شده ",         "برگشتی",
    "عودت شده",       "خرج شده سال قبل", "دریافت مجدد چک", "نزد صندوق انتظامی", "عودت شده انتظامی",
};

}

const QList<Kind> &kinds() { return kKinds; }

const Kind &kind(TResidCeckque_daryafti k)
{
    const int i = int(k);
    // A number outside the table, such as one read from stored data, falls back to row 0 instead
    // of failing the bounds check of at(). Callers therefore get a usable rule and no sign that
    // the kind was unknown.
    return kKinds.at(i >= 0 && i < kKinds.size() ? i : 0);
}

QString initialText(TInitailCheckque s)
{
    const int i = int(s);
    // An unknown state gives an empty text, unlike kind(), which falls back to its first row.
    return i >= 0 && i < 4 ? QString::fromUtf8(kInitialTexts[i]) : QString();
}

QString statusText(TCheckqueStatus s)
{
    const int i = int(s);
    return i >= 0 && i < 11 ? QString::fromUtf8(kStatusTexts[i]) : QString();
}

QString kindText(TResidCeckque_daryafti k) { return QString::fromUtf8(kind(k).text); }

QList<QString> initialTexts()
{
    QList<QString> out;
    for (const char *t : kInitialTexts)
        out << QString::fromUtf8(t);
    return out;
}

TCheckqueStatus stateFromInitial(TInitailCheckque initial, bool informal)
{
    // The guarantee flag wins over the initial state, whatever that is.
    if (informal)
        return S::FtAtTheCashInFormalCheckqueStatus;
    // The two enums number their states differently, so a cast would be wrong: initial state 2 is
    // a cheque bounced last year, while current state 2 is one collected through the bank. Here 2
    // becomes FTBounchedCheckqueStatus, which is 5. An unlisted value counts as at the cash box.
    switch (initial) {
    case TInitailCheckque::FTAtTheBank: return S::FtAtTheBankCheckqueStatus;
    case TInitailCheckque::FTBounchedLastYear: return S::FTBounchedCheckqueStatus;
    case TInitailCheckque::FTSpendLastyear: return S::FTSpendLastyearCheckqueStatus;
    default: return S::FtAtTheCashCheckqueStatus;
    }
}

QString postingLetter() { return QStringLiteral("س"); }

}
