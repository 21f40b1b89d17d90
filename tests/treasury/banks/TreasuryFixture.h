// A logged-in company with what banks and cash boxes need: a subsidiary account, the banks'
// detail group, currencies, the user's flags and settings, and bank entries in a line each.
#pragma once

#include "support/CompanyFixture.h"
#include "treasury/banks/BankStore.h"

#include <QList>
#include <QString>

namespace kdtest {

class TreasuryTest : public CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Flags as the current user has them: every operation refused except these.
    static void onlyFlags(const QList<int> &allowed);
    void setSetting(int code, const QString &value) const;
    // A statement on the program's connection (its triggers name the company's tables unqualified).
    void run(const QString &sql) const;
    int count(const QString &sql) const { return db_.scalar(sql).toInt(); }
    QString text(const QString &sql) const { return db_.scalar(sql).toString(); }
    int events(int code) const;

    // A bank entry that passes every check (subsidiary 7001 "بانک ملت", detail group 3).
    BankEntry bankEntry(const QString &number = QStringLiteral("1001")) const;
    // Saves it; the bank's code.
    int saveBank(const BankEntry &e, Money loaded = {}) const;

    static constexpr int kMoe = 71;
};

}
