/*
 * Prepares the accounts the tests start from and a replacement for the account chart. SetUp writes
 * the rows, then registers a picker that logs each request in `accountRequests` and answers from
 * `nextAccount`, read at the time of the request, so a test can change it between picks. TearDown
 * removes that picker, because it holds `this`.
 */
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"

namespace kdtest {

void AccountsTest::SetUp()
{
    StatementTest::SetUp();
    if (HasFatalFailure())
        return;
    session().FiscalYearReadOnly = false;
    ASSERT_TRUE(add(Ko{.code = 9001, .cod = 981, .name = "هزينه ها"}));
    ASSERT_TRUE(add(Ko{.code = 9002, .cod = 982, .name = "درآمدها"}));
    ASSERT_TRUE(add(Moe{.code = 9001, .coko = 9001, .como = 1, .sharh = "هزينه اداري"}));
    ASSERT_TRUE(add(Moe{.code = 9002, .coko = 9002, .como = 2, .sharh = "خدمات"}));
    // The links between groups and subsidiary accounts go before the groups they name.
    sql("DELETE FROM rtion_gtaf_moe");
    sql("DELETE FROM g_taf");
    const struct { int id; const char *name; int owner; } groups[] = {
        {1, "اشخاص", 1}, {2, "بانکها", 2}, {3, "هزينه ها", 3}, {4, "صندوق", 7}, {5, "درآمدها", 4}};
    for (const auto &g : groups)
        ASSERT_EQ(add(DetailGroup{.id_gtaf = g.id, .nam_gtaf = g.name, .va = g.owner}), g.id);
    Pickers::registerPicker(PickKind::Account, [this](const PickRequest &r) {
        accountRequests << r;
        if (nextAccount == 0)
            return PickedRow{};
        return PickedRow{.chosen = true, .code = QString::number(nextAccount),
                         .row = {{QStringLiteral("idmoein"), nextAccount}}};
    });
}

void AccountsTest::TearDown()
{
    Pickers::removePicker(PickKind::Account);
    StatementTest::TearDown();
}

QStringList AccountsTest::shown(const QStringList &messages)
{
    QStringList out;
    for (const QString &m : messages)
        out << MessageAnswers::asShown(m);
    return out;
}

void AccountsTest::voucherLine(int detailAccount)
{
    // A single line of 100 on the debit side does not balance, so a checked voucher would return 0
    // and write nothing.
    EXPECT_GT(voucher(QStringLiteral("1403/01/10"), {VoucherLine{.cod = detailAccount, .bed = "100", .sharh = QStringLiteral("سند")}},
                      QStringLiteral("a"), Balance::Unchecked),
              0);
}

}
