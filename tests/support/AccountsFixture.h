// A logged-in company with two subsidiary accounts and five detail-account groups, the chart
// window's subsidiary pick stood in for (it hands back the account set in `nextAccount` and
// records each request), and small statement helpers on the main connection.
#pragma once

#include "core/ui/Pickers.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace kdtest {

class AccountsTest : public CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Subsidiary accounts (moe.code): 9001 "(9811) هزينه ها - هزينه اداري", 9002 "(9822) درآمدها - خدمات".
    static constexpr int kExpenseAccount = 9001;
    static constexpr int kIncomeAccount = 9002;

    void sql(const QString &statement, const QVariantList &values = {});
    QVariant value(const QString &statement, const QVariantList &values = {});
    // Makes Permissions::allowed(n) give `on` for the logged-in user.
    void allow(int n, bool on = true);
    void setting(int code, const QString &value);
    // Messages as the message box's hook sees them (with their inserted line breaks).
    static QStringList shown(const QStringList &messages);
    // One voucher line (a mo row) on a detail account.
    void voucherLine(int detailAccount);

    int nextAccount = kExpenseAccount;   // 0: the pick is cancelled
    QList<PickRequest> accountRequests{};
};

}
