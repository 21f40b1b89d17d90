// The persons list's turnover: F6 and the detail-2 statement in the statement window, the stored
// balance made good after it, and the detail-2 panel beside the grid.
#include "PartiesFixture.h"
#include "accounts/statements/kol.h"
#include "core/db/CurrentUser.h"
#include "core/ui/ModalHook.h"
#include "parties/PersonsModel.h"
#include "parties/list_name.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Drives the persons list with three persons whose postings carry detail-2 accounts, and checks
// what the side panel and the statement window get. A person leads through his codetaf to the
// accounts under it, and postings name those accounts by tafcode. The current user's settings are
// globals that the list reads, so TearDown puts them back.
class PersonTurnoverTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}, {3, "مشتريان"}});
        addPersons({{12, 3, "امیری", "Ava"}, {30, 3, "کریمی", "بابک"}, {40, 3, "نوری", "سارا"}});
        ASSERT_GT(add(Taf{.code = 60, .sharh = "امیری", .como = 1, .va = 1}), 0);
        ASSERT_GT(add(Taf{.code = 61, .sharh = "کریمی", .como = 1, .va = 1}), 0);
        ASSERT_GT(add(Taf2{.codetaf2 = 100, .cotaf2 = 7, .sharh = "پروژه الف", .codtaf = 60}), 0);
        ASSERT_GT(add(Taf2{.codetaf2 = 101, .cotaf2 = 8, .sharh = "پروژه ب", .codtaf = 60}), 0);
        ASSERT_GT(add(Taf2{.codetaf2 = 102, .cotaf2 = 9, .sharh = "پروژه ج", .codtaf = 61}), 0);
        run("UPDATE name_mo SET codetaf = 60 WHERE code = 12");
        // Person 40 gets no codetaf, which makes him the case of an empty panel.
        run("UPDATE name_mo SET codetaf = 61 WHERE code = 30");
        // Person 12: 900 debit on 100, 900 credit on 101 (a zero sum); 250 debit on 102 for 30.
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 12, .bed = 900, .tafcode = 100, .va = "f", .n_sanad = 1, .date1 = "1402/01/05"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 12, .bes = 900, .tafcode = 101, .va = "n", .n_sanad = 2, .date1 = "1402/01/06"}));
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 30, .bed = 250, .tafcode = 102, .va = "f", .n_sanad = 3, .date1 = "1402/01/07"}));
        onlyFlags({111, 189, 190, 191, 192, 626});
        CurrentUser.Taf2Person = true;
        CurrentUser.Taf2float = false;
    }
    void TearDown() override
    {
        clearModalHook();
        CurrentUser.Taf2Person = false;
        CurrentUser.Taf2float = false;
        if (list_name)
            list_name->hide();
        PartiesTest::TearDown();
    }
    Tlist_name &list() { return *list_name; }
    // Gives one text per panel row: account code, amount and nature, as in 7:900:بدهکار.
    QStringList panel()
    {
        QStringList out;
        for (int r = 0; r < list().DBGridEh1->rowCount(); ++r)
            out << list().DBGridEh1->item(r, 0)->text() + ":" + list().DBGridEh1->item(r, 2)->text() + ":" +
                       list().DBGridEh1->item(r, 3)->text();
        return out;
    }
};

TEST_F(PersonTurnoverTest, PanelFollowsThePersonAndTheUsersFloat)
{
    struct Case {
        const char *name;
        // False lists only the accounts under the person's own detail account. True adds the
        // others, so account 9, which belongs to person 30, appears for person 12 with amount 0.
        bool taf2float;
        int person;
        QStringList rows;
        QString total, nature;
    } cases[] = {
        {"his accounts only", false, 12, {"7:900:بدهکار", "8:900:بستانکار"}, "0", "بي حساب"},
        {"float: every account", true, 12, {"7:900:بدهکار", "8:900:بستانکار", "9:0:بي حساب"}, "0", "بي حساب"},
        {"another person", false, 30, {"9:250:بدهکار"}, "250", "بدهکار"},
        {"no detail account: empty", true, 40, {}, "0", "بي حساب"},
    };
    list().test_show = 100;
    list().show();
    ASSERT_TRUE(list().detail2Panel->isVisible());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUser.Taf2float = c.taf2float;
        // Passing over two other persons makes the last move a real change of row, so the panel is
        // filled again under the setting just made.
        list().moveToCode(30);
        list().moveToCode(40);
        list().moveToCode(c.person);
        EXPECT_EQ(panel(), c.rows);
        // Person 40 has no detail account, so his total and nature are not compared.
        if (c.person != 40) {
            EXPECT_EQ(list().detail2Total->text(), c.total);
            EXPECT_EQ(list().detail2Nature->text(), c.nature);
        }
    }
    list().hide();
    // Without flag 626 the panel is hidden.
    onlyFlags({111, 189});
    // The flags are applied when the list is shown, so it was hidden before they changed.
    list().show();
    EXPECT_FALSE(list().detail2Panel->isVisible());
}

TEST_F(PersonTurnoverTest, StatementsOfThePersonAndOfOneAccount)
{
    // The list shows a stale balance; the statement recomputes it.
    run("UPDATE name_mo SET man_n = 5, mah_n = 'بدهكار' WHERE code = 12");
    run("INSERT INTO gest (codp, va, mab) VALUES (12, '1', 70)");
    run("INSERT INTO gestp (codp, va, mab) VALUES (12, '1', 30)");
    QStringList titles, lines;
    // The hook is called for the list and again, nested, for each statement the list opens. The
    // statement branch notes its texts and returns without showing the window.
    setModalHook([&](QDialog &d) {
        if (d.objectName() == QLatin1String("kol")) {
            titles << kol->NAME1;
            lines << kol->AGHSAT;
            return 0;
        }
        d.show();
        list().moveToCode(12);
        QTest::keyClick(list().DBGrid1, Qt::Key_F6);
        EXPECT_EQ(list().current("code").toInt(), 12);
        // 5 was stored by hand, but the postings are 900 debit and 900 credit, so the balance
        // after the statement is zero.
        EXPECT_EQ(Money::parse(list().current("man_n").toString()), std::optional<Money>(Money()));
        // The detail-2 statement of the panel's second row, then of every account.
        list().DBGridEh1->setCurrentCell(1, 0);
        list().btnTafzili->click();
        // With the panel hidden, the same button opens the statement over all accounts, which is
        // why the third title names none.
        list().detail2Panel->hide();
        list().btnTafzili->click();
        d.hide();
        return 0;
    });
    list().test_show = 1;
    runModal(list());
    clearModalHook();
    // Three openings are expected: F6, the second panel row and the hidden panel. The ASSERT
    // protects the indexing below.
    ASSERT_EQ(titles.size(), 3);
    EXPECT_FALSE(titles[0].contains("نام تفصيلي 2"));
    EXPECT_TRUE(titles[1].contains("   نام تفصيلي 2:  پروژه ب")) << titles[1].toStdString();
    EXPECT_FALSE(titles[2].contains("نام تفصيلي 2"));
    // Receivable instalments before payable ones.
    const int receivable = lines[0].indexOf("اقساط دريافتي"), payable = lines[0].indexOf("اقساط پرداختي");
    // indexOf gives -1 for a missing text, so this check and the next also prove that both
    // headings are there.
    EXPECT_GE(receivable, 0);
    EXPECT_GT(payable, receivable);
}
