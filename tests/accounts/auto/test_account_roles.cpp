// Account roles: setcodingnew, the completeness check that Darg runs before every kind but the
// sales invoices, the card-reader and project preconditions, and the party account functions.
#include "AutoFixture.h"
#include "core/db/Connections.h"

using namespace kdtest;

namespace {

// Starts each test with no role rows, since the base SetUp() empties coding_bazagani; tests that
// need them call completeRoles().
class Roles : public AutoTest {
protected:
    // Index 1 gives the role's general account and index 2 its subsidiary; 0 means that nothing
    // was found.
    int role(int index, int type) { return scalar(QStringLiteral("SELECT setcodingnew(%1, %2)").arg(index).arg(type)).toInt(); }
    const QString incomplete = QStringLiteral("کاربر گرامي لطفا تعاريف کدينگ را کامل نماييد");
};

}

TEST_F(Roles, SetCodingNewReadsTheDefaultRow)
{
    EXPECT_EQ(role(1, 11), 0);   // no row
    EXPECT_EQ(role(2, 11), 0);
    // The moien of 999 makes a wrong match visible: if isdefault were ignored, index 2 would
    // return 999 instead of 0.
    ASSERT_TRUE(add(AccountRole{.type = 11, .isdefault = 0, .description = "other", .moien = 999}));
    EXPECT_EQ(role(2, 11), 0);   // a row that is not the default
    ASSERT_TRUE(add(AccountRole{.type = 11, .isdefault = 1, .description = "صندوق", .moien = subsidiary}));
    // The role row stores only the subsidiary; the general account is reached through it.
    EXPECT_EQ(role(1, 11), general);
    EXPECT_EQ(role(2, 11), subsidiary);
}

TEST_F(Roles, CompletenessNeedsEveryRoleWithASubsidiaryThatStillExists)
{
    // The complete set is checked first, so the failures below can come only from the change to
    // role 44.
    completeRoles();
    EXPECT_TRUE(scalar("SELECT coding_complete()").toBool());
    EXPECT_EQ(darg(10), "");
    // A role whose subsidiary was deleted keeps its stale code at index 2 but has no general account.
    const int gone = add(Moe{.coko = general, .como = 2, .sharh = "حذف"});
    // The role is pointed at the extra subsidiary before that is deleted, which leaves the role
    // row in place with a code that leads nowhere.
    exec(QStringLiteral("UPDATE coding_bazagani SET moien = %1 WHERE type = 44").arg(gone));
    exec(QStringLiteral("DELETE FROM moe WHERE code = %1").arg(gone));
    EXPECT_EQ(role(2, 44), gone);
    EXPECT_EQ(role(1, 44), 0);
    EXPECT_FALSE(scalar("SELECT coding_complete()").toBool());
    EXPECT_EQ(darg(10), incomplete);
    // A missing role row is reported with the same text as a stale one.
    exec("DELETE FROM coding_bazagani WHERE type = 44");
    EXPECT_EQ(darg(10), incomplete);
}

TEST_F(Roles, IncompleteRolesStillListTheSalesInvoicesThenStop)
{
    // The tables are emptied so the lists below can hold only the two documents written here. No
    // roles exist in this test.
    exec("DELETE FROM fact");
    exec("DELETE FROM list_kharid");
    ASSERT_TRUE(insertRow(mainConnection(), "fact", {{"numfact", 1}, {"date1", "1402/01/05"}, {"codename", 5}, {"mabkol", "10"}}));
    ASSERT_TRUE(insertRow(mainConnection(), "list_kharid", {{"numkh", 1}, {"date1", "1402/01/05"}, {"codename", 5}, {"mabkol", "10"}}));
    // Code 9 collects sales invoices without a limit and needs no roles, so it succeeds.
    EXPECT_EQ(darg(9), "");
    EXPECT_EQ(darg(10), incomplete);
    // The invoice is still listed after the failed call, while the purchase with the same number 1
    // was not added: the error does not undo what was already collected.
    EXPECT_EQ(listed("فاکتور فروش"), QList<int>{1});
    EXPECT_EQ(listed("فاکتور خريد"), QList<int>{});
}

TEST_F(Roles, CardReadersWithReceiptsNeedTheirAccounts)
{
    exec("DELETE FROM bank_kardkhan_report");
    exec("DELETE FROM bank_kardkhan");
    // Reader 1 has neither account and reader 2 has both, so only reader 1 can cause the message.
    ASSERT_TRUE(insertRow(mainConnection(), "bank_kardkhan", {{"id", 1}, {"code", 1}, {"name", "الف"}, {"codekol", 0}, {"codemoeen", 0}}));
    ASSERT_TRUE(insertRow(mainConnection(), "bank_kardkhan",
                          {{"id", 2}, {"code", 2}, {"name", "ب"}, {"codekol", general}, {"codemoeen", subsidiary}}));
    EXPECT_EQ(darg(9), "");   // no receipt yet
    // The receipt belongs to reader 1. From here on its missing accounts matter, even for the
    // sales invoices.
    ASSERT_TRUE(insertRow(mainConnection(), "bank_kardkhan_report",
                          {{"idbankkardkhan", 1}, {"date", "1402/01/05"}, {"time", "10:00"}, {"num_resid", "1"}, {"bed", 10}, {"bes", 0},
                           {"karmozd", 0}, {"sharh", ""}, {"sanadcode", 1}, {"typesanad", "f"}}));
    EXPECT_EQ(darg(9), "لطفا کدینگ بانک کارتخوان را مشخص نمایید.");
    // The same condition holds for the date-limited code, not just for the one without a limit.
    EXPECT_EQ(darg(0, "1402/01/01", "1402/12/29"), "لطفا کدینگ بانک کارتخوان را مشخص نمایید.");
    // Giving reader 1 its accounts is enough to clear the error; the receipt itself stays.
    exec(QStringLiteral("UPDATE bank_kardkhan SET codekol = %1, codemoeen = %2 WHERE id = 1").arg(general).arg(subsidiary));
    EXPECT_EQ(darg(9), "");
}

TEST_F(Roles, ProjectSalesNeedTheDiscountDetail)
{
    // With the roles complete, the role check passes and the project messages can appear.
    completeRoles();
    exec("DELETE FROM sellproject");
    exec("DELETE FROM project");
    // Both codes are 0 and nothing is sold yet, which leads to the message about open projects.
    ASSERT_TRUE(insertRow(mainConnection(), "project", {{"id", 1}, {"projectname", "باز"}, {"selltakhfiftafcode", 0}, {"daramadcode", 0}}));
    EXPECT_EQ(darg(132), "لطفا تفصیلی تخفیف فروش را در پروژه های باز مشخص کنید");
    // Setting daramadcode alone clears that message, although selltakhfiftafcode is still 0.
    exec("UPDATE project SET daramadcode = 4");
    EXPECT_EQ(darg(132), "");
    // With a sale recorded, the same project now needs selltakhfiftafcode and the message speaks
    // of closed projects, so the word in it is not taken from projectname.
    ASSERT_TRUE(insertRow(mainConnection(), "sellproject",
                          {{"num_sanad", 1}, {"projectcode", 1}, {"percode", 5}, {"contractcost", 10}, {"contractdate", "1402/01/01"}}));
    EXPECT_EQ(darg(132), "لطفا تفصیلی تخفیف فروش را در پروژه های بسته مشخص کنید");
    exec("UPDATE project SET selltakhfiftafcode = 3");
    EXPECT_EQ(darg(132), "");
    // The listed number is the sale's num_sanad.
    EXPECT_EQ(listed("فروش پروژه"), QList<int>{1});
}

TEST_F(Roles, PartiesResolveToTheirAccountsOrToNothing)
{
    exec("DELETE FROM name_mo WHERE code IN (61, 62)");
    exec("DELETE FROM gsh WHERE code = 61");
    // Person 61 gets the subsidiary through this group; person 62 has gcod 0 and therefore none.
    ASSERT_TRUE(add(PersonGroup{.code = 61, .name = "گروه", .moe = subsidiary}));
    ASSERT_TRUE(add(Person{.code = 61, .name = "الف", .gcod = 61, .more = {{"codetaf", 701}}}));
    ASSERT_TRUE(add(Person{.code = 62, .name = "ب", .gcod = 0, .more = {{"codetaf", 702}}}));
    // Joins the three codes into one text for a single comparison. No row gives 'none', and so
    // does a null in any part, since || with null yields null.
    const auto person = [&](int code, int moe) {
        return scalar(QStringLiteral("SELECT coalesce((SELECT codk || '/' || codm || '/' || cod FROM auto_acc_person(%1, %2)), 'none')")
                          .arg(code).arg(moe)).toString();
    };
    // Expected as general/subsidiary/detail, where 701 is the person's own codetaf.
    const QString own = QStringLiteral("%1/%2/701").arg(general).arg(subsidiary);
    EXPECT_EQ(person(61, 0), own);                      // the group's subsidiary
    // A nonzero second argument names the subsidiary directly instead of taking the group's.
    EXPECT_EQ(person(61, subsidiary), own);              // the document's
    EXPECT_EQ(person(62, 0), "none");                    // no group subsidiary: no line
    EXPECT_EQ(person(61, 987654), "none");               // a subsidiary that is gone
    exec("DELETE FROM taf WHERE code = 9301");
    // Guarantees at least one matching detail account.
    ASSERT_TRUE(add(Taf{.code = 9301, .cota = 1, .sharh = "صندوق", .como = 0, .codgtaf = 6, .va = 7}));
    // Compared with the lowest matching code rather than 9301, because the company may already
    // hold a coffer with a smaller code.
    EXPECT_EQ(scalar("SELECT coffer_taf()").toInt(), scalar("SELECT min(code) FROM taf WHERE va = 7 AND codgtaf = 6 AND cota = 1 AND como = 0").toInt());
}
