// A company with what received cheques need: two payers, a bank, an expense, a cash box with its
// detail-2 account, and cheques and receipts in a line each.
#pragma once

#include "treasury/banks/TreasuryFixture.h"
#include "treasury/received/cheques/Checkque_daryafti.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace kdtest {

struct ChequeEntry {
    QString number = QStringLiteral("100");
    QString series = QStringLiteral("A");
    QString sayad{};
    const char *amount = "1000";
    bool informal = false;
    TInitailCheckque initial = TInitailCheckque::FTAtTheCash;
    bool opening = false;
    qint64 getAgain = 0;
};

struct ReceiptEntry {
    TResidCeckque_daryafti kind;
    QList<qint64> cheques;
    int bank = 0, cash = 0, person = 0, expense = 0;
    const char *fee = nullptr;   // one fee on the first cheque
    QString date = QStringLiteral("1403/03/01");
};

class ReceivedChequeTest : public TreasuryTest {
protected:
    void SetUp() override;

    // A cheque of payer 40, filled from the entry (not saved).
    std::unique_ptr<TCheckque_daryafti> chequeOf(const ChequeEntry &s, QSqlDatabase db = mainConnection()) const;
    // Saved; its id (0 when refused, with the message in *error).
    qint64 addCheque(const ChequeEntry &s, QString *error = nullptr) const;
    // A receipt built from the entry with the cheques loaded on `db`.
    std::unique_ptr<TCheckque_daryafti_Resid> receiptOf(const ReceiptEntry &s, QSqlDatabase db = mainConnection()) const;
    // Saved; its id (0 when refused, with the message in *error).
    qint64 addReceipt(const ReceiptEntry &s, QString *error = nullptr) const;

    // Statements on the program's connection, whose search path names the company.
    int count(const QString &sql) const { return value(sql).toInt(); }
    QString text(const QString &sql) const { return value(sql).toString(); }
    QVariant value(const QString &sql) const;

    // The kind-14 receipt of receipt voucher `voucher` holding the cheque; its id.
    qint64 addVoucherReceipt(int voucher, std::unique_ptr<TCheckque_daryafti> cheque) const;

    // General account 1 and the payers' detail account 950, its group linked to subsidiary 71
    // (moe.cod 7001), as a receipt voucher's payer needs them.
    void payersOnTheirAccount() const;

    int state(qint64 cheque) const;
    // "noa codkol bed/bes tafcode" of the receipt's kol lines, in order.
    QStringList lines(qint64 receipt) const;
    int actions(qint64 cheque) const;

    static constexpr int kPayer = 40, kOther = 41, kBank = 5, kBank2 = 6, kExpense = 7, kCash = 3, kCashTaf2 = 901;
};

}
