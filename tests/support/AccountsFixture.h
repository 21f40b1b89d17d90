// A logged-in company with two subsidiary accounts and five detail-account groups, the chart
// window's subsidiary pick stood in for (it hands back the account set in `nextAccount` and
// records each request), over the statement helpers of StatementTest.
#pragma once

#include "core/ui/Pickers.h"
#include "support/MessageAnswers.h"
#include "support/StatementFixture.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace kdtest {

class AccountsTest : public StatementTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Subsidiary accounts (moe.code): 9001 "(9811) هزينه ها - هزينه اداري", 9002 "(9822) درآمدها - خدمات".
    static constexpr int kExpenseAccount = 9001;
    static constexpr int kIncomeAccount = 9002;

    // Messages as the message box's hook sees them (with their inserted line breaks).
    static QStringList shown(const QStringList &messages);
    // One voucher line (a mo row) on a detail account.
    void voucherLine(int detailAccount);

    int nextAccount = kExpenseAccount;   // 0: the pick is cancelled
    QList<PickRequest> accountRequests{};
};

}
