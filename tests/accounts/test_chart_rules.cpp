// The chart of accounts' rules on a real company schema: proposed numbers, uniqueness (also as
// the keys and routines keep it), removal and change guards with their messages, the lookups.
#include "accounts/chart/ChartOfAccounts.h"
#include "core/db/Connections.h"
#include "support/Builders.h"
#include "support/SettingsAndFlags.h"
#include "core/db/Settings.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace chart;
using namespace kdtest;

namespace {

// The fixture gives the tests a company database whose account tables are emptied while the seeded
// account groups stay. Its helpers write rows directly, without the chart's checks, and return
// their keys; a test then calls the chart's functions on the same connection, main_, and compares
// the numbers, texts or rows that come back. Rows that a guard should notice must therefore be
// written before the guard is called.
class ChartRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = db.connect(kMainConnection);
        // The chart's functions are handed only this connection, so table names written without a
        // schema resolve to hesab1 first and then to public. The setting belongs to this one
        // session.
        QSqlQuery(main_).exec("SET search_path TO hesab1, public");
        // g_hesab is not in the list: the tests count on its nine seeded groups and on their names
        // and numbers.
        for (const char *t : {"mo", "moe", "ko", "taf", "taf2", "rtion_gtaf_moe", "gsh", "sandogh", "coding_bazagani", "fact",
                              "list_kharid", "l_bargf", "l_bargkh"})
            db.exec(QStringLiteral("DELETE FROM hesab1.%1").arg(t));
        // Detail groups with keys up to 20 stay, so a group added by a test stands beside them.
        db.exec("DELETE FROM hesab1.g_taf WHERE id_gtaf >= 21");
        // With "0" second-level accounts are numbered under their detail account; ProposedNumbers
        // switches to "1" itself.
        setSetting(333, QStringLiteral("0"));
    }
    // Settings are cached in the process, outside the fixture, so a value changed by one test
    // would otherwise be read by the next.
    void TearDown() override { TSettings::resetSettingsCache(); }
    // The key and the account number are given apart: ko(20, 105) is the account with key 20 and
    // number 105. Both go into group 1.
    int ko(int code, int cod) const
    {
        return add(Ko{.code = code, .cod = cod, .name = QStringLiteral("کل %1").arg(cod), .gko = 1, .noa = "0", .mah = 0}, main_);
    }
    // The first argument is the general account's key, not its number. The subsidiary's own key is
    // not chosen here, so the returned value is the way to reach the row.
    int moe(int ko, int como) const
    {
        return add(Moe{.coko = ko, .como = como, .sharh = "معين"}, main_);
    }
    int group(const QString &name) const
    {
        return add(DetailGroup{.nam_gtaf = name, .va = 0}, main_);
    }
    // va null unless given.
    int taf(int group, int cota, const QVariant &va = {}) const
    {
        return add(Taf{.cota = cota, .sharh = "تفصيلي", .como = 0, .codgtaf = group, .va = va}, main_);
    }
    // A parent of 0 makes a second-level account that hangs under no detail account, as the cash
    // box cases need.
    int taf2(int parent, int cotaf2, const QVariant &va = {}) const
    {
        return add(Taf2{.cotaf2 = cotaf2, .sharh = "دوم", .codtaf = parent, .va = va}, main_);
    }
    void link(int moe, int group) const { EXPECT_TRUE(allowDetailGroup(moe, group, main_)); }
    // A voucher line naming these accounts (its voucher does not matter to the guards).
    void line(int codk, int codm, int cod, int taf2) const
    {
        // Zero stands for a level the line does not name, so line(used, 0, 0, 0) touches the
        // general account alone.
        EXPECT_TRUE(insertRow(main_, "mo", {{"codk", codk}, {"codm", codm}, {"cod", cod}, {"taf2", taf2}}));
    }
    // value(0) gives a default notice when the list is empty, so a refusal without a text comes
    // out as an empty string and still differs from "ok".
    static QString message(const ServiceOutcome &o) { return o.ok ? QStringLiteral("ok") : o.notices.value(0).text; }
    // Counts by stepping through to the end, which uses up the query; callers pass a fresh result
    // that they do not read again.
    static int rows(QSqlQuery q)
    {
        int n = 0;
        while (q.next())
            ++n;
        return n;
    }

    // Declared before main_, and so destroyed after it: the connection handle is let go while the
    // database object still exists.
    TestDatabase db{Contents::Company};
    QSqlDatabase main_;
};

}

TEST_F(ChartRules, ProposedNumbers)
{
    EXPECT_EQ(proposeGeneralNumber(main_), 1);
    EXPECT_EQ(getMaxNum_Ghesab(main_), 10);   // the nine seeded groups
    // The proposal is the highest number plus one: 105 gives 106, though account 9 is added later
    // and has the larger key.
    const int k = ko(20, 105);
    ko(21, 9);
    EXPECT_EQ(proposeGeneralNumber(main_), 106);
    EXPECT_EQ(proposeSubsidiaryNumber(main_, k), 1);
    moe(k, 3);
    moe(k, 7);
    // This subsidiary 40 sits under general account 21; the next number under k must stay 7 + 1 =
    // 8.
    moe(21, 40);
    EXPECT_EQ(proposeSubsidiaryNumber(main_, k), 8);
    // A general account whose only subsidiary number is -2 gets no proposal at all, while a detail
    // group holding only -5 below still gets 1.
    const int negative = ko(22, 300);
    moe(negative, -2);
    EXPECT_FALSE(proposeSubsidiaryNumber(main_, negative).has_value());

    const int g = group("مشتريان");
    EXPECT_EQ(proposeDetailNumber(main_, g), 1);
    taf(g, -5);
    EXPECT_EQ(proposeDetailNumber(main_, g), 1);
    const int t = taf(g, 12);
    // Its number 13 raises the group's next number to 14, and its second-level account 30 later
    // shows whether numbering looks beyond one parent.
    const int other = taf(g, 13);
    EXPECT_EQ(proposeDetailNumber(main_, g), 14);

    taf2(t, 4);
    taf2(other, 30);
    // Only t's own 4 counts here, giving 5; the 30 under the other account is ignored.
    EXPECT_EQ(proposeSecondLevelNumber(main_, t, false), 5);
    EXPECT_EQ(proposeSecondLevelNumber(main_, 999, false), 1);
    EXPECT_FALSE(secondLevelStandsFree());
    // The update goes past the settings code, so the cached "0" must be dropped before the new
    // value can be seen.
    db.exec("UPDATE hesab1.setting SET name = '1' WHERE code = 333");
    TSettings::resetSettingsCache();
    ASSERT_TRUE(secondLevelStandsFree());
    // Standing free, second-level numbers form one series over all parents: the highest is 30,
    // under the other account, so 31 comes next.
    EXPECT_EQ(proposeSecondLevelNumber(main_, t, true), 31);
    // The same number 30 is taken in the common series but free under t alone, so the flag and not
    // the parent decides.
    EXPECT_TRUE(secondLevelNumberTaken(main_, t, 30, true, 0));
    EXPECT_FALSE(secondLevelNumberTaken(main_, t, 30, false, 0));
    EXPECT_EQ(rows(secondLevelAccounts(main_, t, true)), 2);
    EXPECT_EQ(rows(secondLevelAccounts(main_, t, false)), 1);
}

TEST_F(ChartRules, NumbersRepeatOnlyWhereAllowed)
{
    // The three trailing arguments of the subsidiary check are the row's own key, its old general
    // account and its old number; zeros mean a new row. They let an unchanged row keep its number,
    // while a row arriving from k2 is refused 5 under k1.
    const int k1 = ko(20, 1);
    const int k2 = ko(21, 2);
    const int m = moe(k1, 5);
    struct Case { const char *what; ServiceOutcome outcome; QString message; };
    const Case cases[] = {
        {"same subsidiary number under another general account", checkSubsidiaryUnique(main_, k2, 5, 0, 0, 0), "ok"},
        {"same number under the same general account", checkSubsidiaryUnique(main_, k1, 5, 0, 0, 0), kDuplicateCode},
        {"an unchanged subsidiary", checkSubsidiaryUnique(main_, k1, 5, m, k1, 5), "ok"},
        {"a subsidiary moved onto a taken number", checkSubsidiaryUnique(main_, k1, 5, 999, k2, 5), kDuplicateCode},
        {"general number taken", checkGeneralUnique(main_, 2, 0, 0), kDuplicateCode},
        {"general number unchanged in an edit", checkGeneralUnique(main_, 2, k2, 2), "ok"},
        {"group number taken", checkGroupUnique(main_, {3, "تازه", 0, std::nullopt}, 0), "شماره گروه حساب تکراري است"},
        {"group name taken", checkGroupUnique(main_, {30, "درآمدها", 0, std::nullopt}, 0), "نام گروه حساب وارده تكراري ميباشد "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(message(c.outcome), c.message) << c.what;

    // Gives seeded group 6 a type, so the next check, with number 30 and a new name both free, can
    // only fail on the type.
    db.exec("UPDATE hesab1.g_hesab SET type = 6 WHERE code_ghesab = 6");
    EXPECT_EQ(message(checkGroupUnique(main_, {30, "تازه", 1, 6}, 0)), "کاربر گرامي امکان ثبت نوع حساب تکراري وجود ندارد");
    EXPECT_EQ(message(checkGroupUnique(main_, {30, "تازه", 2, 6}, 0)), "ok");   // control groups are not tested
    // With the group's own key passed, its stored number, name and type are not held against it.
    const int six = db.scalar("SELECT id_ghesab FROM hesab1.g_hesab WHERE code_ghesab = 6").toInt();
    EXPECT_EQ(message(checkGroupUnique(main_, {6, "درآمدها", 1, 6}, six)), "ok");

    // The saves, and the routines with the keys behind them.
    EXPECT_EQ(message(saveSubsidiary(main_, 0, k2, 5, "معين دوم", true, 0, 0)), "ok");
    // Repeats the save just made: the first stored number 5 under k2, so the second is a duplicate
    // even though its name differs.
    EXPECT_EQ(message(saveSubsidiary(main_, 0, k2, 5, "باز", true, 0, 0)), chart::kDuplicateCode);
    EXPECT_EQ(message(saveGeneral(main_, {0, 2, "تکراري", 1, "0", 0}, true, 0)), chart::kDuplicateCode);
    EXPECT_EQ(message(saveGeneral(main_, {0, 3, "سوم", 1, "1", 2}, true, 0)), "ok");
    // Reads the two last values back in order, so a save that swapped them would give 2:1 instead
    // of 1:2.
    EXPECT_EQ(db.scalar("SELECT name || ':' || noa || ':' || mah FROM hesab1.ko WHERE cod = 3").toString(), "سوم:1:2");
}

// PostgreSQL refuses further statements in a transaction after an error until it is rolled back,
// at least to a savepoint. The cases therefore mix failures with successes in one transaction: a
// routine that left its error standing would make the following cases fail too. The last argument
// picks the action: 1 inserts, 2 updates, 3 removes.
TEST_F(ChartRules, RoutinesUndoTheirOwnFailureInsideTheCallersTransaction)
{
    const int k1 = ko(20, 1);
    ko(21, 2);
    ASSERT_TRUE(main_.transaction());
    const int m = moe(k1, 1);
    // The calls are kept as functions and run in the loop, because they write and their order
    // matters: the rename must come before the refused removal.
    struct Case { const char *what; std::function<int()> call; int result; };
    db.exec("CREATE FUNCTION hesab1.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'no'; END $$");
    const Case cases[] = {
        {"insert of a taken number", [&] { return UpdateKoFromG_HesabRelationShip(main_, {0, 2, "x", 1, "0", 0}, 1); }, -10},
        {"update onto a taken number", [&] { return UpdateKoFromG_HesabRelationShip(main_, {k1, 2, "x", 1, "0", 0}, 2); }, -33},
        {"subsidiary insert of a taken number", [&] { return UpdateMoeFromKoRelationShip(main_, 0, k1, 1, "x", 1); }, -10},
        {"subsidiary rename", [&] { return UpdateMoeFromKoRelationShip(main_, m, k1, 1, "نو", 2); }, 0},
        {"new general account", [&] { return UpdateKoFromG_HesabRelationShip(main_, {0, 7, "هفت", 1, "0", 0}, 1); }, 0},
        {"refused removal", [&] {
             // Placed just before the removal so that the delete itself raises an error. Being
             // made inside the transaction, the trigger disappears with the rollback.
             QSqlQuery(main_).exec("CREATE TRIGGER no_delete BEFORE DELETE ON moe FOR EACH ROW EXECUTE FUNCTION hesab1.refuse()");
             return UpdateMoeFromKoRelationShip(main_, m, 0, 0, "", 3);
         }, -35},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.call(), c.result) << c.what;
    // The transaction goes on after each failure and keeps the work that succeeded.
    QSqlQuery q(main_);
    // Asked on main_, since uncommitted rows are invisible to other connections. The new name also
    // shows that the refused removal left the row standing.
    ASSERT_TRUE(q.exec("SELECT (SELECT sharh FROM moe WHERE code = " + QString::number(m) + "), (SELECT count(*) FROM ko WHERE cod = 7)"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "نو");
    EXPECT_EQ(q.value(1).toInt(), 1);
    // The routines must not have committed anything themselves; if one had, the sum of the two
    // counts below would not be zero.
    main_.rollback();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM hesab1.moe").toInt() + db.scalar("SELECT count(*) FROM hesab1.ko WHERE cod = 7").toInt(), 0);
}

TEST_F(ChartRules, RemovalAndChangeGuardsInOrder)
{
    // Key 11 is refused although the account has no subsidiaries and no voucher lines; the other
    // general accounts start at 20 to stay clear of that rule.
    const int low = ko(11, 11);
    const int k = ko(20, 1);
    const int bare = ko(21, 2);
    const int used = ko(22, 3);
    line(used, 0, 0, 0);
    const int m = moe(k, 1);
    const int withDetail = moe(k, 2);
    const int inGroup = moe(k, 3);
    const int onInvoice = moe(k, 4);
    const int g = group("اشخاص ويژه");
    link(withDetail, g);
    const int plain = taf(g, 1);
    const int person = taf(g, 2, 1);
    const int parent = taf(g, 3, 0);
    const int second = taf2(parent, 1);
    // Two ways to belong to a cash box: this account is marked by its own kind, the next has no
    // kind but is named by a sandogh row. Both must be refused with the same text.
    const int cash = taf2(0, 2, 7);
    const int cashByRow = taf2(0, 3);
    ASSERT_TRUE(insertRow(main_, "sandogh", {{"tafcode", cashByRow}}));
    ASSERT_TRUE(add(PersonGroup{.code = 1, .name = "گروه", .moe = inGroup, .parent = 0}, main_));
    ASSERT_TRUE(insertRow(main_, "list_kharid", {{"codemoein", onInvoice}, {"codetaf1", 0}, {"codetaf2", 0}}));
    ASSERT_TRUE(add(AccountRole{.type = 1, .isdefault = 0, .moien = 0, .taf1 = plain, .taf2 = 0}, main_));
    const int lined = taf(g, 4);
    // One line serves two cases, as it names a detail account and a second-level account together.
    line(0, 0, lined, second);

    struct Case { const char *what; ServiceOutcome outcome; QString message; };
    // The outcomes are worked out while this array is built, after the rows above and before the
    // line added below it.
    const Case cases[] = {
        {"general key 11", canRemoveGeneral(main_, low), "اين حسابها را نمي توان حذف كنيد"},
        {"general with subsidiaries", canRemoveGeneral(main_, k), "در اين حساب كل سرفصلهاي معين وجود دارد ابتدا حسابهاي مربوط را پاك كنيد"},
        {"general with lines", canRemoveGeneral(main_, used), kTurnoverMessage},
        {"bare general", canRemoveGeneral(main_, bare), "ok"},
        {"subsidiary listing details", canRemoveSubsidiary(main_, withDetail), "در اين حساب معين سرفصلهاي تفصيلي وجود دارد ابتدا حسابهاي مربوط را پاك كنيد"},
        {"subsidiary of a persons' group", canRemoveSubsidiary(main_, inGroup), "در تعریف گروه اشخاص از این حساب معین استفاده شده است ، شما نمی توانید آن را حذف کنید."},
        {"subsidiary on a purchase", canRemoveSubsidiary(main_, onInvoice), "این حساب در فاکتور خرید مورد استفاده قرار گرفته است."},
        {"free subsidiary", canRemoveSubsidiary(main_, m), "ok"},
        {"person's detail account", canRemoveDetail(main_, person), " شما نيتوانيد حساب تفصيلي که جاي ديگري ايجاد کرده ايد حذف کنيد "},
        {"detail with a second level", canRemoveDetail(main_, parent), " اين حساب داراي حساب تفصيلي دوم است و آنرا نمي توان حذف کرد"},
        {"detail with lines", canRemoveDetail(main_, lined), kTurnoverMessage},
        {"detail in the coding", canRemoveDetail(main_, plain), "این حساب در کدینگ بازرگانی مورد استفاده قرار گرفته است."},
        {"cash box's second level by kind", canRemoveSecondLevel(main_, cash), "حساب تفصیلی 2 از بخش صندوق ها ایجاد شده است و قابل حذف نیست."},
        {"cash box's second level by row", canRemoveSecondLevel(main_, cashByRow), "حساب تفصیلی 2 از بخش صندوق ها ایجاد شده است و قابل حذف نیست."},
        {"second level with lines", canRemoveSecondLevel(main_, second), kTurnoverMessage},
        {"change person's account", canChangeDetail(main_, person), " شما نميتوانيد حساب تفصيلي که جاي ديگري ايجاد کرده ايد ويرايش کنيد "},
        {"change own account", canChangeDetail(main_, parent), "ok"},
        {"change cash box's second level", canChangeSecondLevel(main_, cashByRow), "حساب تفصیلی 2 از بخش صندوق ها ایجاد شده است و قابل ویرایش نیست."},
        {"move a subsidiary", canMoveSubsidiary(main_, m, k, bare), "ok"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(message(c.outcome), c.message) << c.what;
    // The same move passed in the table; this voucher line is the only thing that changes before
    // it is refused.
    line(k, m, 0, 0);
    EXPECT_EQ(message(canMoveSubsidiary(main_, m, k, bare)), "کد معین دارای سند حسابداری میباشد مجاز به تغییر حساب کل آن نمی باشید");
    // Keeping the general account is no move, so the voucher line does not matter.
    EXPECT_EQ(message(canMoveSubsidiary(main_, m, k, k)), "ok");

    // Every owner kind keeps its account; accounts made in the chart may go.
    for (int va = 1; va <= 7; ++va)
        EXPECT_FALSE(canChangeDetail(main_, taf(g, 100 + va, va)).ok) << va;
    // A kind of 0 and a null kind both count as made in the chart. The numbers from 101 up keep
    // clear of 1 to 4, already used in this group.
    EXPECT_TRUE(canRemoveDetail(main_, taf(g, 200, 0)).ok);
    EXPECT_TRUE(canRemoveDetail(main_, taf(g, 201)).ok);
}

// The level decides which column is looked at. The three cases use different levels with the same
// key 77, so a row left by one case cannot answer for the next.
TEST_F(ChartRules, AccountInUseNamesTheFirstTable)
{
    const struct { const char *table; const char *column; Level level; const char *message; } cases[] = {
        {"fact", "codemoein", Level::Subsidiary, "این حساب در فاکتور فروش مورد استفاده قرار گرفته است."},
        {"l_bargf", "codetaf1", Level::Detail, "این حساب در فاکتور برگشت از فروش مورد استفاده قرار گرفته است."},
        {"l_bargkh", "codetaf2", Level::SecondLevel, "این حساب در فاکتور برگشت از خرید مورد استفاده قرار گرفته است."},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(insertRow(main_, c.table, {{c.column, 77}}));
        EXPECT_EQ(AccountInUse(main_, c.level, 77), QString::fromUtf8(c.message)) << c.table;
        // A key that no row names gives an empty text, not an error.
        EXPECT_EQ(AccountInUse(main_, c.level, 78), "") << c.table;
    }
    // fact before coding
    ASSERT_TRUE(add(AccountRole{.type = 1, .isdefault = 0, .moien = 77}, main_));
    // Account 77 now stands in the sales invoice and in the coding, and the text of the invoice
    // wins.
    EXPECT_EQ(AccountInUse(main_, Level::Subsidiary, 77), "این حساب در فاکتور فروش مورد استفاده قرار گرفته است.");
}

// A detail account has no link of its own to a subsidiary account; it is reached through its
// group. Links are added and removed here to see the lists follow them.
TEST_F(ChartRules, DetailAccountsFollowTheLinksOfTheirGroup)
{
    const int k = ko(20, 1);
    const int m1 = moe(k, 1);
    const int m2 = moe(k, 2);
    const int g = group("بانکهاي ويژه");
    const int t = taf(g, 9);
    link(m1, g);
    link(m2, g);
    link(m2, g);   // a pair stored twice
    // Returns the keys as the query gives them, repeats included, so that doubled links show up in
    // the result.
    auto listedUnder = [&](int moe) {
        QSqlQuery q = detailAccountsUnder(main_, moe);
        QList<int> keys;
        while (q.next())
            keys << q.value("code").toInt();
        return keys;
    };
    EXPECT_EQ(listedUnder(m1), QList<int>{t});
    EXPECT_EQ(listedUnder(m2), (QList<int>{t, t}));
    // The doubled pair lists the account twice, yet the group itself comes out once.
    EXPECT_EQ(rows(detailGroupsOf(main_, m2)), 1);
    EXPECT_TRUE(hasLinkedDetailGroup(main_, k));
    // Removing one subsidiary's link must leave the other's list, with its two entries, as it was.
    db.exec(QStringLiteral("DELETE FROM hesab1.rtion_gtaf_moe WHERE id_moin = %1").arg(m1));
    EXPECT_TRUE(listedUnder(m1).isEmpty());
    EXPECT_EQ(listedUnder(m2).size(), 2);

    // The first row is not a stored group but the choice of all accounts, with key 0; the nine
    // seeded groups follow, ten rows in total.
    QSqlQuery groups = groupsForChoosing(main_);
    ASSERT_TRUE(groups.next());
    EXPECT_EQ(groups.value("nam_ghesab").toString(), "کليه حسابها");
    EXPECT_EQ(groups.value("id_ghesab").toInt(), 0);
    int n = 0;
    while (groups.next())
        ++n;
    EXPECT_EQ(n, 9);
}
