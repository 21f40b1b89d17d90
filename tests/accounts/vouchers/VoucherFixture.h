// A company with one account of every owner kind the voucher writer posts to: a person, a bank,
// an expense code, an income kind, a cash box, and a plain detail account.
#pragma once

#include "accounts/vouchers/VoucherWriter.h"
#include "support/CompanyFixture.h"

#include <QSqlQuery>
#include <QVariant>

namespace kdtest {

class VoucherTest : public CompanyTest {
protected:
    void SetUp() override;
    void exec(const QString &sql);
    QVariant scalar(const QString &sql);
    int count(const QString &table) { return scalar("SELECT count(*) FROM " + table).toInt(); }
    void setting504(bool on);

    // A line on a detail account (0: the general account alone), debit or credit.
    vouchers::VoucherLine line(int detail, int bed, int bes, const QString &sharh = {}) const;
    // Stages the lines and writes a voucher under `code` (below 0: new).
    vouchers::WriteOutcome write(const QList<vouchers::VoucherLine> &lines, int code = -1, int temp = 0,
                                 const QString &sharh = QStringLiteral("شرح"));

public:
    // Detail accounts (taf.code) by owner.
    int general = 0, subsidiary = 0;
    int personTaf = 0, bankTaf = 0, expenseTaf = 0, incomeTaf = 0, cashTaf = 0, plainTaf = 0;
    int cashBox = 0;   // the cash box's detail-2 id
    static constexpr int kPerson = 5, kBank = 3, kExpense = 21, kIncome = 31, kIncome2 = 32;
};

}
