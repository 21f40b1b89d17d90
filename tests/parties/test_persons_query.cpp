// The persons list's statement on the database: searches as bound conditions, the group tree's
// condition and walk, the paged fetch and the footers.
#include "PartiesFixture.h"
#include "core/db/Connections.h"
#include "parties/PersonGroups.h"
#include "parties/PersonsModel.h"

#include <gtest/gtest.h>

using namespace kdtest;

// Runs conditions from PersonsQuery against five persons and compares the codes that come back.
// codes() gives each condition a fresh PersonsModel, reopens it and reads the rows in list order.
// Group 7 hangs under group 3 and has person 21 alone, which separates a search by one group from
// a search with its subgroups. The walk test and the paging test add their own groups and persons
// on top of these.
class PersonsQueryTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}, {3, "مشتريان"}, {5, "فروشندگان"}, {7, "عمده", 3}});
        addPersons({{1, 3, "احمدی", "علی", "پارس", "", "100"},
                    {2, 3, "احمدی رضایی", "Mohammad", "", "", "250"},
                    {12, 5, "O'Brien", "Mona", "", "", "0", 771},
                    {21, 7, "کریمی", "xena", "", "", "0", 772},
                    {30, 5, "رضایی", "Moein", "", "", "0"}});
        addPhone(2, "09121234567");
        addPhone(30, "02188776655");
    }

    QList<int> codes(const BoundCondition &condition)
    {
        PersonsModel m;
        m.setSource(PersonsQuery::rowsSource(false, {}));
        m.setCondition(condition);
        // EXPECT, because a gtest ASSERT can only be used in a function returning void; after a
        // failure the list is still read.
        EXPECT_TRUE(m.reopen()) << m.lastError().toStdString();
        QList<int> out;
        // Reads only the loaded rows, which is enough while the persons fit one block.
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.value(r, "code").toInt();
        return out;
    }
};

TEST_F(PersonsQueryTest, FilterSearchesTable)
{
    // A slash splits the text into words that must all match; رضایی//زز stops at the empty part,
    // so زز is not searched and 2 and 30 remain. With field 8, 12/Brien finds 12 in the code and
    // Brien in the surname.
    struct Case {
        const char *name;
        int field;
        QString text;
        QList<int> expected;
    } cases[] = {
        {"name contains", 0, "احمدی", {1, 2}},
        {"both slash words", 0, "احمدی/رضایی", {2}},
        {"words up to the first empty part", 0, "رضایی//زز", {2, 30}},
        {"code equals, not prefix", 2, "12", {12}},
        {"code that is not a number", 2, "1x", {}},
        {"code.name.company", 8, "پارس", {1}},
        {"code.name words", 8, "12/Brien", {12}},
        {"a quote is plain text", 0, "O'Br", {12}},
        {"case-insensitive", 1, "MO", {2, 12, 30}},
        {"second code", 15, "772", {21}},
        {"phone field filters nothing", 11, "0912", {1, 2, 12, 21, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codes(PersonsQuery::searchCondition(c.field, c.text)), c.expected);
    }
}

TEST_F(PersonsQueryTest, PhoneSearchAndGroupConditions)
{
    EXPECT_EQ(codes(PersonsQuery::phoneCondition("0912")), QList<int>{2});
    // A quote bound as a value matches no phone and does not break the statement.
    EXPECT_EQ(codes(PersonsQuery::phoneCondition("'")), QList<int>{});

    // The node of all persons: everybody, or the permitted groups.
    EXPECT_EQ(codes(PersonsQuery::groupCondition(true, 0, {}, {})), (QList<int>{1, 2, 12, 21, 30}));
    BoundCondition restricted = PersonsQuery::groupCondition(true, 0, {}, {3, 5});
    restricted.andWith(PersonsQuery::searchCondition(1, "e"));
    EXPECT_EQ(codes(restricted), QList<int>{30});  // xena's group 7 is not permitted
    EXPECT_EQ(codes(PersonsQuery::groupCondition(true, 3, {}, {})), (QList<int>{1, 2}));
    // Setting 662: the group with its subgroups.
    EXPECT_EQ(codes(PersonsQuery::groupCondition(true, 3, {3, 7}, {})), (QList<int>{1, 2, 21}));
    EXPECT_EQ(codes(PersonsQuery::groupCondition(false, 3, {}, {})), QList<int>{});
}

TEST_F(PersonsQueryTest, GroupWalkIsDepthFirstInCodeOrder)
{
    // Groups 9 and 10 name each other as parent, so no path from the top reaches them: the walk
    // must end and leave both out.
    addGroups({{4, "زیر ۳", 3}, {8, "زیر ۷", 7}, {9, "حلقه", 10}, {10, "حلقه", 9}});
    ASSERT_TRUE(PersonGroups::walk(mainConnection()));
    QList<int> order;
    for (const PersonGroupRow &g : PersonGroups::rows(mainConnection(), {}))
        order << g.code;
    EXPECT_EQ(order, (QList<int>{0, 3, 4, 7, 8, 5}));
    order.clear();
    // The permitted codes only filter; the order stays that of the walk, 7 before 5.
    for (const PersonGroupRow &g : PersonGroups::rows(mainConnection(), {5, 7}))
        order << g.code;
    EXPECT_EQ(order, (QList<int>{7, 5}));
}

TEST_F(PersonsQueryTest, RowsArriveInBlocksAndFootersCountAll)
{
    // 350 persons in one set-based statement (the blocks of rows are the point, not each row).
    db_.exec("INSERT INTO hesab1.name_mo (code, gcod, name, man_n) SELECT g, 5, 'p' || g, 1.5 FROM generate_series(100, 449) g");
    PersonsModel m;
    m.setSource(PersonsQuery::rowsSource(true, {}));
    ASSERT_TRUE(m.reopen());
    EXPECT_EQ(m.rowCount(), PersonsModel::kBlock);
    EXPECT_TRUE(m.canFetchMore());
    EXPECT_EQ(m.totalCount(), 355);
    // 350 from SetUp (100 + 250) and 525 from the new rows (350 times 1.5), whether loaded or not.
    EXPECT_EQ(m.totalBalance().toString(), "875");
    // The row of a late code brings the blocks up to it.
    const int row = m.rowOfCode(420);
    ASSERT_GE(row, 0);
    EXPECT_EQ(m.value(row, "code").toInt(), 420);
    EXPECT_EQ(m.value(0, "namecherk").toString(), "احمدی_پارس");
    // The code is right-aligned to ten characters, then come first name, surname and company.
    EXPECT_EQ(m.value(0, "codename").toString(), "         1 علی احمدی پارس");
    // Locate: the first by code whose first name starts with the text.
    EXPECT_EQ(m.value(m.locate(PersonsQuery::locateCondition(1, "Mo")), "code").toInt(), 2);
}
