// The second-level account picker: the lists its requests give, the search by number and by name
// (a quote found as itself), the pick's modal result and targets, and its window by keys.
#include "TreeFixture.h"
#include "accounts/tree/Registration.h"
#include "accounts/tree/Taf.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace kdtest;

namespace {

// Seeds three second-level accounts that tell the scopes apart: 1 under a cash box account, 12
// under the account of person 900, and 7 under no account. The members keep the database ids that
// add returns, not these numbers, so a test compares cotaf2 with literals and ids with the
// members.
class SecondLevelPicker : public TreeTest {
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this check the
        // seeding would run on a half-prepared database.
        if (HasFatalFailure())
            return;
        // Person 900 is inserted below, and a row already holding that code would clash with it or
        // double it.
        sql("DELETE FROM name_mo WHERE code = 900");
        cash = add(kdtest::Taf{.cota = 1, .sharh = "صندوق", .como = 0, .codgtaf = 6, .va = 7});
        person = add(kdtest::Taf{.cota = 900, .sharh = "علي", .como = 0, .codgtaf = 1, .va = 1});
        sql("INSERT INTO name_mo (code, name, codetaf) VALUES (900, 'علي', ?)", {person});
        box = add(Taf2{.cotaf2 = 1, .sharh = "صندوق مرکزي", .codtaf = cash});
        // The name holds both double quotes and a single quote, so the name search has to match
        // each of them literally.
        mine = add(Taf2{.cotaf2 = 12, .sharh = "پروژه \"الف\" ' ها", .codtaf = person});
        // With codtaf left out the account belongs to nobody, which is what taf2float adds to a
        // person's own list.
        free = add(Taf2{.cotaf2 = 7, .sharh = "پروژه آزاد"});
    }
    // Keeps the order of the rows, so a comparison with a literal list checks the order as well as
    // the content.
    static QStringList numbers(const TTaf &t)
    {
        QStringList out;
        for (const TTaf::Row &r : t.rows)
            out << QString::number(r.cotaf2);
        return out;
    }
    int cash = 0, person = 0, box = 0, mine = 0, free = 0;
};

TEST_F(SecondLevelPicker, RequestsListTheirOwnAccounts)
{
    using R = TTaf::Request;
    struct Case {
        const char *what;
        R request;
        QStringList numbers;
    };
    // The expected order is that of insertion in SetUp, hence 12 before 7. In the last case the id
    // given as only is no cash box, so the list is empty: only narrows the scope and does not
    // replace it.
    const Case cases[] = {
        {"every account, the cash boxes' too", {.scope = R::All}, {"1", "12", "7"}},
        {"the person's", {.scope = R::Persons, .person = 900}, {"12"}},
        {"free to the user", {.scope = R::Persons, .person = 900, .taf2float = true}, {"12", "7"}},
        {"no person", {.scope = R::Persons, .person = 0}, {}},
        {"the cash boxes", {.scope = R::Coffers}, {"1"}},
        {"one cash box", {.scope = R::Coffers, .only = free}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TTaf t;
        // The request has to be in place before FormShow, after which the rows are read.
        t.sql1 = c.request;
        t.FormShow();
        EXPECT_EQ(numbers(t), c.numbers);
    }
}

// The income and expense lines ask for their item's own accounts through the same picker.
TEST_F(SecondLevelPicker, IncomeAndExpenseItemsListTheirOwnAccounts)
{
    const int expense = add(kdtest::Taf{.cota = 31, .sharh = "حمل", .como = 0, .codgtaf = 4, .va = 3});
    // The item reaches its second-level accounts through codtaf, which holds the id of the account
    // just added. Item 99 below has no such row, so its list is empty.
    sql("INSERT INTO hazen (code, sharh, codtaf) VALUES (31, 'حمل', ?)", {expense});
    add(Taf2{.cotaf2 = 5, .sharh = "حمل شهري", .codtaf = expense});
    const int income = add(kdtest::Taf{.cota = 41, .sharh = "نصب", .como = 0, .codgtaf = 5, .va = 4});
    sql("INSERT INTO l_dar (code, sharh, codtaf) VALUES (41, 'نصب', ?)", {income});
    add(Taf2{.cotaf2 = 6, .sharh = "نصب در محل", .codtaf = income});
    struct Case {
        const char *what;
        QVariantMap options;
        QStringList numbers;
    };
    const Case cases[] = {
        {"an expense item's", {{"expense", 31}}, {"5"}},
        {"an income item's", {{"income", 41}}, {"6"}},
        {"an income item's, free to the user", {{"income", 41}, {"float", true}}, {"12", "7", "5", "6"}},
        {"an item without an account", {{"expense", 99}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList seen;
        // The rows are read while the dialog is up, because the global Taf is null again once
        // choose has returned.
        setModalHook([&](QDialog &dialog) {
            dialog.show();
            if (::Taf)
                seen = numbers(*::Taf);
            dialog.hide();
            return 0;
        });
        Pickers::choose({.kind = PickKind::Detail2, .options = c.options});
        // The hook refers to seen, which ends with this pass of the loop.
        setModalHook({});
        EXPECT_EQ(seen, c.numbers);
    }
}

TEST_F(SecondLevelPicker, SearchByNumberAndByNameAQuoteFoundAsItself)
{
    TTaf t;
    t.FormShow();
    struct Case {
        int kind;
        QString typed;
        QStringList numbers;
        int current;   // cotaf2 of the current row
    };
    // A number search keeps all three rows and only moves the current one, while a name search
    // filters. "ab1" comes after 7 was current, so landing on 1 proves a move. "%" is taken as a
    // plain character that no name contains, not as a wildcard, and leaves no current row.
    const Case cases[] = {
        {0, "12", {"1", "12", "7"}, 12},
        {0, "۷", {"1", "12", "7"}, 7},
        {0, "ab1", {"1", "12", "7"}, 1},
        {1, "\"الف\" '", {"12"}, 12},
        {1, "%", {}, -1},
        {1, "پروژه", {"12", "7"}, 12},
        // Arabic yeh and kaf find the Persian letters.
        {1, "مرك", {"1"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // One picker serves all the cases, and kindChange resets the list, so it is called only
        // when the kind really differs.
        if (t.kind != c.kind) {
            t.kind = c.kind;
            t.kindChange();
        }
        t.edit11 = c.typed;
        t.edit11Change();
        EXPECT_EQ(numbers(t), c.numbers);
        EXPECT_EQ(t.current() ? t.current()->cotaf2 : -1, c.current);
    }
    // Switching the kind clears the text and shows every row again.
    t.kind = 0;
    t.kindChange();
    EXPECT_EQ(t.edit11, "");
    EXPECT_EQ(numbers(t), (QStringList{"1", "12", "7"}));
    // Repeated sorting on one column goes through three states: descending (12, 7, 1), ascending
    // (1, 7, 12), then the list's own order (1, 12, 7).
    t.sortBy(0);
    EXPECT_EQ(numbers(t), (QStringList{"12", "7", "1"}));
    t.sortBy(0);
    EXPECT_EQ(numbers(t), (QStringList{"1", "7", "12"}));
    t.sortBy(0);
    EXPECT_EQ(numbers(t), (QStringList{"1", "12", "7"}));
}

TEST_F(SecondLevelPicker, APickReturnsTenOrGoesIntoTheCallersTarget)
{
    // 1 and 7 are the ends of the range that delivers to a target, 5 lies inside it, and 0 and 9
    // lie outside.
    for (quint8 showTest : {quint8(0), quint8(1), quint8(5), quint8(7), quint8(9)}) {
        SCOPED_TRACE(int(showTest));
        QObject owner;
        PickedRow got;
        // Registered for 0 and 9 too, so that an untouched got shows the pick went out by the
        // modal result alone.
        Pickers::registerTarget(tafTarget(showTest), {.onRow = [&](const PickedRow &r) { got = r; }}, &owner);
        TTaf t;
        t.show_test = showTest;
        t.FormShow();
        t.edit11 = QStringLiteral("12");
        t.edit11Change();
        t.DBGrid1DblClick();
        EXPECT_TRUE(t.closed);
        const bool toTarget = showTest >= 1 && showTest <= 7;
        EXPECT_EQ(t.modalResult, toTarget ? 1 : 10);
        EXPECT_EQ(got.chosen, toTarget);
        if (toTarget) {
            // tafcode carries the account's number and taf2 its database id.
            EXPECT_EQ(got.row.value("tafcode").toInt(), 12);
            EXPECT_EQ(got.row.value("taf2").toInt(), mine);
        }
        // The callback writes to got, which is gone after this pass.
        Pickers::removeTarget(tafTarget(showTest));
    }
}

TEST_F(SecondLevelPicker, TheWindowByKeysAnswersThePickerProtocol)
{
    // The window as a caller meets it: typed into, Enter, Enter.
    setModalHook([&](QDialog &dialog) {
        auto *view = qobject_cast<TTafForm *>(&dialog);
        EXPECT_TRUE(view);
        // EXPECT_TRUE does not stop the hook, and ASSERT_TRUE cannot be used in a lambda that
        // returns an int, so the null case leaves by hand.
        if (!view)
            return 0;
        view->show();
        activate(*view);
        EXPECT_EQ(focused()->objectName(), "edit11");
        EXPECT_EQ(view->layoutDirection(), Qt::RightToLeft);
        // Letters do not go into the number search.
        typeLetters(focused(), QStringLiteral("پروژه"));
        EXPECT_EQ(qobject_cast<QLineEdit *>(focused())->text(), "");
        // F11 to the kind, the name search, back with Enter, a name typed.
        press(Qt::Key_F11);
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        EXPECT_EQ(focused()->objectName(), "edit11");
        typeLetters(focused(), QStringLiteral("آزاد"));
        // Person 900 with float gives 12 and 7, and only the name of 7 contains the typed word.
        EXPECT_EQ(view->DBGrid1->rowCount(), 1);
        grab(*view, "second_level_picker");
        // The first Enter only moves from the search to the grid; the second one, on the grid,
        // makes the pick.
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), view->DBGrid1);
        press(Qt::Key_Return);
        return view->result();
    });
    const PickedRow row = Pickers::choose({.kind = PickKind::Detail2, .options = {{"person", 900}, {"float", true}}});
    clearModalHook();
    EXPECT_TRUE(row.chosen);
    // code is the account's number as text, while codetaf2 in the row is its id.
    EXPECT_EQ(row.code, "7");
    EXPECT_EQ(row.row.value("codetaf2").toInt(), free);
    EXPECT_EQ(::Taf, nullptr);
}

}
