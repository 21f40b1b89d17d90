// The shared lookups of the code fields: names behind codes, their refusals, the warehouse rules,
// the bound search condition and the digit runs.
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/SearchCondition.h"
#include "core/ui/Lookups.h"
#include "core/ui/QExEdit.h"
#include "core/ui/RuntimeControls.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

using namespace kdtest;

namespace {
// The rights and flags a test sets up decide which codes the lookups accept, so each test adds the
// rows it needs before its first check.
class Lookups : public CompanyTest {};

// Flags are numbered from one and the string from zero, so flag 1297 is character 1296. The string
// outlives the call: a flag turned on for one check has to be turned off again, or it changes the
// checks after it.
void setUserFlag(int n, bool on) { CurrentUserFlags[n - 1] = on ? '1' : '0'; }
}

TEST_F(Lookups, ATypedCodeShowsItsNameOrIsRefusedAndCleared)
{
    ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي", .fname = "علي", .cherk = "مهندس"}));
    ASSERT_TRUE(add(Goods{.code = 7, .name = "دوغ"}));
    ASSERT_TRUE(add(Warehouse{.code = 3, .name = "مرکزي"}));
    struct Case {
        // Which lookup answers: 1 finds the person, 2 the goods and 4 the warehouse added above.
        // No rows are added for 3 and 5, so only their refusals are covered.
        int kind;
        const char *typed;
        // Adds the person's cherk after two spaces, as in the second case.
        bool full;
        bool ok;
        const char *label;     // the name shown
        const char *message;   // told, empty for none
        // A refused code is wiped from the edit. An empty edit and "0" count as no code: both are
        // accepted without a message, and "0" stays.
        const char *left;      // the edit afterwards
    } cases[] = {
        {1, "5", false, true, "علي رضايي", "", "5"},
        {1, "5", true, true, "علي رضايي  مهندس", "", "5"},
        {1, "6", false, false, "", "شخصي با اين کد وجود ندارد", ""},
        {1, "", false, true, "", "", ""},
        {1, "0", false, true, "", "", "0"},
        {2, "7", false, true, "دوغ", "", "7"},
        {2, "8", false, false, "", "كالايي با اين كد وجود ندارد", ""},
        {3, "1", false, false, "", "درآمدي با اين كد وجود ندارد", ""},
        {4, "3", false, true, "مرکزي", "", "3"},
        {4, "4", false, false, "", "انباري با اين كد وجود ندارد", ""},
        {5, "9", false, false, "", "هزينه اي با اين كد وجود ندارد", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + ":" + c.typed);
        QLineEdit code;
        QLabel label;
        code.setText(c.typed);
        // A leftover name makes an empty label in the result mean that the lookup cleared it.
        label.setText("old");
        // An answer is queued only for the cases that expect a message.
        MessageAnswers answers(*c.message ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(CheckCodeShowName(c.kind, &code, &label, c.full), c.ok);
        EXPECT_EQ(label.text(), QString::fromUtf8(c.label));
        EXPECT_EQ(answers.texts(), *c.message ? QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))}
                                              : QStringList{});
        EXPECT_EQ(code.text(), QString::fromUtf8(c.left));
    }
}

TEST_F(Lookups, WarehousesOfARestrictedUserAndTheFixedDefaultWarehouse)
{
    ASSERT_TRUE(add(Warehouse{.code = 3, .name = "مرکزي"}));
    ASSERT_TRUE(add(Warehouse{.code = 4, .name = "فروشگاه"}));
    QSqlQuery q(mainConnection());
    // User 1 gets warehouse 3 under operation type 200 and nothing for warehouse 4, which is what
    // separates the two codes below.
    ASSERT_TRUE(add(UserRight{.usercode = 1, .operationtype = 200, .operationcode = 3, .status = 1}));
    setUserFlag(1297, true);
    // A permitted code comes back unchanged and a refused one as an empty string, the same result
    // as for an empty input.
    EXPECT_EQ(PermittedWarehouseCode("3", -1), "3");
    EXPECT_EQ(PermittedWarehouseCode("4", 205), "");   // 205 has no rows: those of 200 hold
    EXPECT_EQ(PermittedWarehouseCode("", -1), "");
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(CheckWarehouseCode(4, -1));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شما مجوز استفاده از این انبار را ندارید")});
    }
    // With the flag off the missing right no longer matters, and warehouse 4 passes.
    setUserFlag(1297, false);
    EXPECT_TRUE(CheckWarehouseCode(4, -1));

    // The fixed default warehouse: the rule of CheckWarehouseCode also needs "محدوديت انبار".
    ASSERT_TRUE(q.exec("UPDATE hesab1.userk SET store = 3 WHERE codeuser = 1"));
    setUserFlag(723, true);
    // Under these same flags the two checks differ: CheckWarehouseCode lets warehouse 4 through,
    // while CheckWarehouseCodeName refuses it and names the default warehouse 3.
    setUserFlag(721, false);
    EXPECT_TRUE(CheckWarehouseCode(4, -1));
    QString name;
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(CheckWarehouseCodeName(4, name, -1));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       "شما مجوز استفاده از این انبار را ندارید انبار پیش فرض تعریف شده برای شما\"مرکزي\" می باشد")});
    }
    EXPECT_TRUE(CheckWarehouseCodeName(3, name, -1));
    EXPECT_EQ(name, "مرکزي");
    setUserFlag(723, false);
}

TEST_F(Lookups, BanksAndGoodsGroups)
{
    ASSERT_TRUE(add(Bank{.code = 3, .name = "ملت"}));
    // A closed account is refused just like code 99, which does not exist.
    ASSERT_TRUE(add(Bank{.code = 4, .name = "بسته", .closeaccount = 1}));
    EXPECT_TRUE(BankCodeValid(3));
    EXPECT_FALSE(BankCodeValid(4));
    EXPECT_FALSE(BankCodeValid(99));
    // Bank 3 is open, but this test gives the user no right to it, so the flag alone turns it
    // away.
    setUserFlag(1298, true);
    EXPECT_FALSE(BankCodeValid(3));
    setUserFlag(1298, false);
    ASSERT_TRUE(add(GoodsGroup{.code = 11, .name = "لبنيات"}));
    EXPECT_TRUE(GoodsGroupCodeValid(11));
    EXPECT_FALSE(GoodsGroupCodeValid(12));
}

TEST_F(Lookups, TheSearchConditionBindsEveryWord)
{
    // The name is stored with Arabic kaf and yeh, while the first case types the Persian letters
    // and must still find it.
    ASSERT_TRUE(add(Person{.code = 5, .name = "كريمي", .fname = "علي"}));
    ASSERT_TRUE(add(Person{.code = 6, .name = "O'Brien", .fname = "x"}));
    struct Case {
        const char *text;
        int found;
    } cases[] = {{"کریمی", 1}, {"علي/کر", 1}, {"علي//xyz", 1}, {"O'B", 1}, {"%", 0}, {"علي/xyz", 0}, {"", 2}};
    // One slash asks for both words, so "علي/xyz" finds nobody; with two slashes one matching word
    // is enough. "%" is an ordinary character here, and an empty text leaves both persons in.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const SearchCondition s = EliminateSlash("coalesce(fname, '') || ' ' || name", QString::fromUtf8(c.text));
        QSqlQuery q(mainConnection());
        // An empty condition must not leave a dangling AND. The code filter keeps the count to the
        // two persons added here.
        q.prepare("SELECT count(*) FROM name_mo WHERE code IN (5, 6)" + (s.isEmpty() ? QString() : " AND " + s.sql));
        for (const QVariant &v : s.values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(q.value(0).toInt(), c.found);
        // The first typed word may appear only among the bound values. The empty text is exempt
        // because every string contains it.
        EXPECT_FALSE(s.sql.contains(QString::fromUtf8(c.text).split('/').value(0)) && *c.text);
    }
}

TEST(LookupTexts, DigitRuns)
{
    // Anything but a digit ends a run, so the minus is dropped and the last run is "6".
    EXPECT_EQ(ExtractNumbers("ab12c345-6"), (QStringList{"12", "345", "6"}));
    EXPECT_EQ(ExtractNumbers("بدون عدد"), QStringList{});
    EXPECT_EQ(EliminateSlash("name", "").sql, "");
}

TEST(RuntimeControls, NamedAndPlacedAndClearedTogether)
{
    QWidget form;
    int exits = 0;
    TExEdit *code = CreateRuntimeEdit(&form, "code", 300, 10, true, {}, [&] { ++exits; });
    TExEdit *amount = CreateRuntimeLabeledEdit(&form, "amount", "مبلغ", 300, 40, {});
    CreateRuntimeLabeledDateEdit(&form, "date", "", 300, 70, {});
    QCheckBox *tick = CreateRuntimeCheckBox(&form, "all", "همه", 20, 10, {});
    EXPECT_EQ(code->objectName(), "edt_code");
    // The 300 passed in is not the left edge: the field is 200 wide and runs from 150 to 350.
    EXPECT_EQ(code->geometry().left(), 150);
    EXPECT_EQ(code->width(), 200);
    EXPECT_EQ(code->FilterKind, TExEdit::fkNumber);
    EXPECT_EQ(amount->geometry().left(), 205);
    ASSERT_TRUE(form.findChild<QLabel *>("lbl_amount"));
    EXPECT_FALSE(form.findChild<QLabel *>("lbl_date"));   // no caption, no label
    EXPECT_TRUE(form.findChild<QWidget *>("edt_date"));
    EXPECT_EQ(tick->objectName(), "ch_all");
    auto *combo = new QComboBox(&form);
    combo->addItems({"a", "b"});
    // Moved off the first item, which Qt selects by itself when an empty combo is filled, so that
    // the reset can be seen.
    combo->setCurrentIndex(1);
    code->setText("12");
    amount->setText("5");
    tick->setChecked(true);
    ClearFormInputs(&form);
    EXPECT_TRUE(code->text().isEmpty() && amount->text().isEmpty());
    EXPECT_FALSE(tick->isChecked());
    EXPECT_EQ(combo->currentIndex(), 0);
    // Emitted by hand, since setting text from code does not raise it. A count of exactly one also
    // shows that clearing the form did not run the exit handler.
    emit code->editingFinished();
    EXPECT_EQ(exits, 1);
}
