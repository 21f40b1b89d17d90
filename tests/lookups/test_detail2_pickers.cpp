// The detail-2 and cash-box pickers of the main window, through the picker protocol's stand-in.
#include "LookupsFixture.h"
#include "support/Builders.h"
#include "core/db/AccountServices.h"
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/ModalHook.h"
#include "core/ui/PickerStandIn.h"
#include "support/MessageAnswers.h"

#include <QTableView>
#include <QTest>

using namespace kdtest;

// Runs the two pickers of TDetail2Pickers without a person at the screen. SetUp seeds a person's
// detail account and a cash-box account with their detail-2 rows, then installs a hook that
// answers a picker as it opens. The hook keeps the search text and row count in search and listed,
// and presses Return or Escape according to choose. A test therefore sets choose and the
// CurrentUser rights first, calls a picker, and then compares these fields with the values handed
// back.
class Detail2Pickers : public LookupsTest {
protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        ASSERT_TRUE(add(Taf{.code = 60, .sharh = "علي", .como = 1, .codgtaf = 5, .va = 1}));
        ASSERT_TRUE(add(Taf{.code = 61, .sharh = "صندوقها", .como = 0, .codgtaf = 6, .va = 7}));
        ASSERT_TRUE(add(Person{.code = 40, .name = "رضايي", .more = {{"codetaf", 60}}}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 101, .cotaf2 = 8, .sharh = "پروژه ب", .codtaf = 60}));
        // Without codtaf this row hangs under no detail account, so the list gains it when
        // Taf2float is on.
        ASSERT_TRUE(add(Taf2{.codetaf2 = 102, .cotaf2 = 9, .sharh = "آزاد"}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 103, .cotaf2 = 1, .sharh = "صندوق اصلي", .codtaf = 61}));
        ASSERT_TRUE(add(Taf2{.codetaf2 = 104, .cotaf2 = 2, .sharh = "صندوق فرعي", .codtaf = 61}));
        CurrentUser.Taf2Person = CurrentUser.Taf2coffer = true;
        setModalHook([this](QDialog &d) {
            auto *picker = qobject_cast<TPickerStandIn *>(&d);
            if (!picker)
                return int(QDialog::Rejected);
            search = picker->search->text();
            listed = picker->grid->model()->rowCount();
            // Makes the first row current so that Return chooses it; an empty list has no such
            // row.
            if (listed > 0)
                picker->grid->setCurrentIndex(picker->grid->model()->index(0, 0));
            QTest::keyClick(picker->grid, choose ? Qt::Key_Return : Qt::Key_Escape);
            return d.result();
        });
    }
    void TearDown() override
    {
        // The hook captures this, so it must be gone before the fixture it points to is destroyed.
        clearModalHook();
        LookupsTest::TearDown();
    }
    bool choose = true;
    // Stays -1 until a picker opens, which is how a refused call is told from an empty list.
    int listed = -1;
    QString search;
};

TEST_F(Detail2Pickers, ChosenOrCancelled)
{
    QString name, code;
    int id = -1;
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, " - ", true, "پروژه ب", code);
    EXPECT_EQ(std::tuple(listed, search, code, name, id), std::tuple(1, QString("پروژه ب"), QString("8"), QString(" - پروژه ب"), 101));
    // The person's detail account only; with floating detail-2 accounts, every one but the cash boxes.
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, "", true, "", code);
    EXPECT_EQ(std::tuple(listed, code, id), std::tuple(2, QString("7"), 100));
    CurrentUser.Taf2float = true;
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, "", true, "", code);
    EXPECT_EQ(listed, 3);
    choose = false;
    name = "old";
    id = 100;
    // The search "9" finds row 102. Cancelling puts the default code "5" into code and leaves name
    // and id as the caller had them.
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, "", true, "9", code);
    EXPECT_EQ(std::tuple(listed, code, name, id), std::tuple(1, QString("5"), QString("old"), 100));
}

TEST_F(Detail2Pickers, CashBoxesOfTheUser)
{
    QString name, code;
    int id = 0;
    TDetail2Pickers::CofferFormShow("", name, id, code);
    EXPECT_EQ(std::tuple(listed, code, name, id), std::tuple(2, QString("1"), QString("صندوق اصلي"), 103));
    // Narrows the list from two boxes to the user's own, matched by codetaf2 (104) and not by the
    // typed code 2.
    CurrentUser.DefCofferAccess = true;
    CurrentUser.DefCoffer = 104;
    TDetail2Pickers::CofferFormShow("", name, id, code);
    EXPECT_EQ(std::tuple(listed, code, id), std::tuple(1, QString("2"), 104));
}

TEST_F(Detail2Pickers, RefusedWithoutThePermissions)
{
    CurrentUser.Taf2Person = CurrentUser.Taf2coffer = false;
    QString name, code = "x";
    int id = 0;
    MessageAnswers answers({1, 1});
    TDetail2Pickers::Taf2FormShow("40", "5", name, id, "", true, "", code);
    EXPECT_EQ(code, "");
    // The default "3" must not reach code either: a refusal leaves it empty, unlike a cancelled
    // picker.
    TDetail2Pickers::CofferFormShow("3", name, id, code);
    EXPECT_EQ(code, "");
    EXPECT_EQ(listed, -1);
    EXPECT_EQ(answers.texts(), QStringList(2, MessageAnswers::asShown(TAccountServices::detail2Refusal())));
}
