// The state vocabulary of received cheques of the class model: initial and current states, the
// receipt kinds with the state each gives, the states it is allowed from and how it posts, and
// the order of a cheque's receipts.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

enum class TInitailCheckque { FTAtTheCash = 0, FTAtTheBank, FTBounchedLastYear, FTSpendLastyear };

enum class TCheckqueStatus {
    FtAtTheCashCheckqueStatus = 0,
    FtAtTheBankCheckqueStatus,
    FTPasWithBankCheckqueStatus,
    FTPasWithCashCheckqueStatus,
    FTSpendedCheckqueStatus,
    FTBounchedCheckqueStatus,
    FTReturnedCheckqueStatus,
    FTSpendLastyearCheckqueStatus,
    FTGetCheckAgain,
    FtAtTheCashInFormalCheckqueStatus,
    FTReturnedInformalCheckqueStatus,
};
using TCheckqueStatus_set = QSet<TCheckqueStatus>;

enum class TResidCeckque_daryafti {
    Ft_AvalDoreh_SendToCashResid = 0,
    Ft_TeyDorehResid,
    Ft_SendToBankResid,
    Ft_PasWithCashResid,
    Ft_PasWithBankResid,
    Ft_BounchedResid,
    Ft_SpendResid,
    Ft_ReturnedResid,
    Ft_ReturedSpendedResid,
    ft_GetCheckAgainResid,
    Ft_SendResid,
    Ft_AvalDoreh_SendToBankResid,
    Ft_AvalDoreh_BounchedResid,
    Ft_AvalDoreh_SpendResid,
    Ft_SanadDaryaftResid,
    Ft_SanadPardakhtResid,
    Ft_FactorForoshResid,
    Ft_FactorkharidResid,
    Ft_InformalResid,
    Ft_ReturedInformalResid,
};

inline size_t qHash(TCheckqueStatus s, size_t seed = 0) noexcept { return ::qHash(int(s), seed); }

namespace ChequeKinds {

// How a receipt kind posts each of its cheques into kol (letter "س").
enum class Posting {
    None,          // no line; the action rows are what the automatic voucher reads
    PayerCredit,   // 1, 14, 16: the payer credited
    CashDebit,     // 3: the cash box debited
    BankDebit,     // 4: the bank of the receipt before it debited
    SpendDebit,    // 6, 15, 17: the person or the expense debited
    PayerDebit,    // 7: the payer debited (cheque given back)
    SpendCredit,   // 8: the person or expense of the spend before it credited
};

struct Kind {
    TResidCeckque_daryafti kind;
    const char *text;
    TCheckqueStatus stateAfter;
    QList<TCheckqueStatus> allowedFrom;   // empty: a first receipt, written once per cheque
    bool firstReceipt;                    // the state is not set through setCurrentState
    Posting posting;
};

const Kind &kind(TResidCeckque_daryafti k);
const QList<Kind> &kinds();

QString initialText(TInitailCheckque s);
QString statusText(TCheckqueStatus s);
QString kindText(TResidCeckque_daryafti k);
QList<QString> initialTexts();

// State of a cheque that has no receipt after its first one.
TCheckqueStatus stateFromInitial(TInitailCheckque initial, bool informal);

// A cheque's action rows (alias a) in the order of its history, oldest first; Desc latest first.
inline constexpr const char *kReceiptOrder = "a.dateinsert, a.timeinsert, a.idresid";
inline constexpr const char *kReceiptOrderDesc = "a.dateinsert DESC, a.timeinsert DESC, a.idresid DESC";

// The document letter of every kol line of a cheque receipt.
QString postingLetter();

}
