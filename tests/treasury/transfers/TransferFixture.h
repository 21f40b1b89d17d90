// A company with what transfer vouchers move money between: three persons, two banks, two
// cash boxes besides the default one, an income and an expense code, two currencies.
#pragma once

#include "../banks/TreasuryFixture.h"
#include "treasury/transfers/TransferStore.h"

#include <QString>

namespace kdtest {

class TransferTest : public TreasuryTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Read on the program's connection, which names the company's tables unqualified.
    int count(const QString &sql) const;
    QString text(const QString &sql) const;

    // The voucher's kol lines of kind "8" as "noa codkol cod_n tafcode bed/bes bedarz/besarz | sharh".
    QStringList lines(int voucher) const;
    // The voucher's record: "codp codd taf2p taf2d mab dolar arztorial codearz".
    QString record(int voucher) const;
    // The fee row and its lines: "mab codbank va | codkol noa bed/bes bag cod_n ...", empty when none.
    QString fee(int voucher) const;
    QString personBalance(int person) const;
    // Fills tmp_arzlist: one row per currency with its count and rate.
    void currencies(const QList<std::pair<QString, QString>> &countAndRate) const;

    TransferStore::Side person(int code) const { return {.kind = TransferStore::Person, .code = code}; }
    TransferStore::Side bank(int code) const { return {.kind = TransferStore::Bank, .code = code}; }
    TransferStore::Side cash(int detail) const { return {.kind = TransferStore::CashBox, .detail = detail}; }
    TransferStore::Side account(int code) const { return {.kind = TransferStore::Account, .code = code}; }
    TransferStore::SaveResult save(const TransferStore::Transfer &t) const;

    int bank3 = 0, bank5 = 0;
    bool defCofferAccess_ = false;
    static constexpr int kBox2 = 301, kBox3 = 302, kIncome = 3, kExpense = 4;
};

}
