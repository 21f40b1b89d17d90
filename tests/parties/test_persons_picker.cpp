// The persons picker with addresses: opened by the shared lookups (kind 11) over the run's persons
// list, searching one field within the current group.
#include "PartiesFixture.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "parties/PersonsModel.h"
#include "parties/list_name.h"
#include "parties/list_name4.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Works the picker dialog through a modal hook: lookup() installs the hook, opens the picker, and
// the test's drive callback types, presses keys and clicks while it is on screen. A chosen row
// ends up in code_ and name_, and lookup() returns whether one was written. The picker is gone
// once lookup() returns, so what a test checks later is copied into locals inside the callback.
class PersonsPickerTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}, {1, "مشتريان"}, {5, "فروشندگان"}});
        // Each surname contains ی, so that text alone drops nobody. Persons 2 and 12 share the
        // balance 250, which gives the balance search a first and a later match.
        addPersons({{1, 1, "احمدی", "علی", "پارس"},
                    {2, 1, "رضایی", "Mina", "", "", "250"},
                    {12, 5, "امیری", "Ava", "", "", "250"},
                    {30, 5, "کریمی", "بابک"}});
        run("UPDATE name_mo SET addres = 'خیابان آزادی', addres2 = 'کوچه یاس' WHERE code = 2");
        onlyFlags({1, 2, 3, 4, 189, 190, 191, 192});
    }
    void TearDown() override
    {
        // The hook holds lookup()'s drive by reference, so it must not outlive a lookup left by an
        // exception.
        clearModalHook();
        PartiesTest::TearDown();
    }
    static QList<int> listed(const Tlist_name &l)
    {
        QList<int> out;
        for (int r = 0; r < l.sql1->rowCount(); ++r)
            out << l.sql1->value(r, "code").toInt();
        return out;
    }
    // The lookup of kind 11 with a typed key; `drive` acts on the shown picker.
    bool lookup(const QString &key, const std::function<void(TFrm_list_name4 &)> &drive)
    {
        setModalHook([&](QDialog &d) {
            // Shown here so that visibility can later tell whether drive closed the picker; the
            // focus checks also need it as the active window.
            d.show();
            QApplication::setActiveWindow(&d);
            auto *picker = qobject_cast<TFrm_list_name4 *>(&d);
            EXPECT_TRUE(picker);
            EXPECT_EQ(Frm_list_name4.data(), picker);
            if (picker)
                drive(*picker);
            // Still visible means drive left the picker open, with no result yet: 2 differs from
            // Qt's Accepted (1) and Rejected (0).
            const int r = d.isVisible() ? 2 : d.result();
            d.hide();
            return r;
        });
        // A typed key goes through the code field's lookup; the buttons ask the picker itself.
        bool written = false;
        if (!key.isEmpty()) {
            written = PickCodeWithLabel(PickKind::PersonWithAddress, &code_, &name_, key);
        } else if (const PickedRow row = Pickers::choose({.kind = PickKind::PersonWithAddress}); row.chosen) {
            Pickers::write(row, &code_, &name_);
            written = true;
        }
        clearModalHook();
        return written;
    }
    QLineEdit code_;
    QLabel name_;
};

TEST_F(PersonsPickerTest, TypedLetterOpensOnCodeNameAndChooses)
{
    Tlist_name *runList = list_name;
    ASSERT_TRUE(runList);
    ASSERT_TRUE(runList->isHidden());
    // A marker row: a picker that emptied or rebuilt the working table would change the count of 1
    // checked at the end.
    run("INSERT INTO pg_temp.tmp_tblx (codetaf2) VALUES (1)");
    int field = -1;
    QString text;
    QList<int> shown;
    EXPECT_TRUE(lookup("A", [&](TFrm_list_name4 &p) {
        field = p.nserach->currentIndex();
        text = p.listbox->text();
        // Person 2 matches A through the last letter of Mina, case ignored.
        shown = listed(p);
        EXPECT_FALSE(p.Panel9->isVisible());
        EXPECT_FALSE(p.BitBtn8->isEnabled());
        // With the cursor behind the letter and nothing selected, the next key extends A instead
        // of replacing it.
        EXPECT_EQ(p.listbox->cursorPosition(), 1);
        EXPECT_FALSE(p.listbox->hasSelectedText());
        // The first Return moves from the search box to the grid; the second, in the grid, takes
        // the row.
        QTest::keyClick(p.listbox, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), p.DBGrid1);
        QTest::keyClick(p.DBGrid1, Qt::Key_Return);
    }));
    EXPECT_EQ(field, 8);
    EXPECT_EQ(text, "A");
    // Within group 1, where the picker stands: Ava is in group 5.
    EXPECT_EQ(shown, QList<int>{2});
    EXPECT_EQ(code_.text(), "2");
    // The run's list keeps the global and its working tables.
    EXPECT_EQ(list_name.data(), runList);
    EXPECT_FALSE(Frm_list_name4);
    EXPECT_EQ(rows("SELECT count(*) FROM pg_temp.tmp_tblx"), 1);
}

TEST_F(PersonsPickerTest, SearchWithinTheGroup)
{
    // Fields 2 and 3 leave the list whole and move the current row, so their cases also give
    // current; 0 there means the position is not checked.
    struct Case {
        const char *name;
        int group;
        int field;
        QString text;
        QList<int> listed;
        int current = 0;
    } cases[] = {
        {"group 1, no text", 1, 0, "", {1, 2}},
        {"group 0 drops the group", 0, 0, "ی", {1, 2, 12, 30}},
        {"name within group 5", 5, 0, "ی", {12, 30}},
        {"first name contains", 0, 1, "با", {30}},
        {"address", 0, 4, "آزادی", {2}},
        {"code.name.company", 0, 8, "پارس", {1}},
        {"a percent sign is plain text", 0, 0, "%", {}},
        {"code moves to the person", 0, 2, "12", {1, 2, 12, 30}, 12},
        {"balance moves to the first equal", 0, 3, "250", {1, 2, 12, 30}, 2},
        {"a non-number under code moves nowhere", 0, 2, "x1", {1, 2, 12, 30}, 1},
        {"second code by the list's own search", 0, 15, "9", {}},
    };
    EXPECT_FALSE(lookup("", [&](TFrm_list_name4 &p) {
        EXPECT_TRUE(p.listbox->text().isEmpty());
        EXPECT_EQ(listed(p), (QList<int>{1, 2}));
        // All cases share one open picker, so each sets group, field and text anew. The third
        // differs from the second only in its group, so the move to group 5 alone must cut four
        // rows to two.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            p.moveToGroup(c.group);
            p.nserach->setCurrentIndex(c.field);
            p.listbox->setText(c.text);
            EXPECT_EQ(listed(p), c.listed);
            if (c.current)
                EXPECT_EQ(p.current("code").toInt(), c.current);
        }
        QTest::keyClick(p.DBGrid1, Qt::Key_Escape);
    }));
    EXPECT_TRUE(code_.text().isEmpty());
}

TEST_F(PersonsPickerTest, AddressPanelsByFlag194AndTheChosenName)
{
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        onlyFlags(flag ? QList<int>{189, 194} : QList<int>{189});
        // Starts as the opposite of the expected value, so a callback that never ran would fail
        // the check.
        bool addressShown = !flag;
        QString address;
        EXPECT_TRUE(lookup("", [&](TFrm_list_name4 &p) {
            EXPECT_TRUE(p.moveToCode(2)) << listed(p).size();
            addressShown = p.lblAddres->isVisible() && p.lblAddres2->isVisible();
            address = p.lblAddres->text();
            p.BitBtn5->click();
        }));
        EXPECT_EQ(addressShown, flag);
        EXPECT_EQ(code_.text(), "2");
        EXPECT_EQ(name_.text(), "Mina رضایی");
        if (flag)
            EXPECT_TRUE(address.contains("خیابان آزادی"));
    }
    // An empty list: the choice is refused and the picker stays open.
    MessageAnswers answers({1});
    code_.clear();
    EXPECT_FALSE(lookup("", [&](TFrm_list_name4 &p) {
        p.listbox->setText("نیست");
        p.BitBtn5->click();
        EXPECT_TRUE(p.isVisible());
        p.close();
    }));
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"شخصي ثبت نشده است"}));
}
