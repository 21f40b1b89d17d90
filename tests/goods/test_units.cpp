// The units of measure: the delete checks in order, the reused top code, saving and choosing.
#include "GoodsFixture.h"
#include "support/Builders.h"
#include "goods/UnitStore.h"
#include "goods/vahed.h"
#include "support/HeldWork.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace kdtest;

namespace {
// Message checks put both sides through simplified(), so the double space before the question mark
// here doesn't count.
const QString kConfirm = QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟");

// The tests drive the form's logic directly, without a window: they select a unit by code, call
// the button methods and then check the tables and the messages shown. The form member exists
// before SetUp runs, so its mode and first FormShow are left until the fixture's own setup is
// done.
class Units : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        form.vahed_show_test = 1;
        form.FormShow();
    }
    Tvahed form;
};
}

TEST_F(Units, DeleteChecksComeInOrderAfterTheQuestion)
{
    // The two items put units 1 to 3 in use in different ways: 2 as v1, 3 only as v3, and 1 as
    // both v1 and v2.
    goods({.code = 1, .name = "a", .v1 = 2});
    goods({.code = 2, .name = "b", .v1 = 1, .v2 = 1, .v3 = 3});
    struct Case {
        const char *what;
        int unit;
        int answer;
        QStringList messages;
        bool gone;
    };
    const QList<Case> cases{
        {"refused at the question", 2, 2, {kConfirm}, false},
        {"first unit of a goods item", 2, 1, {kConfirm, QStringLiteral("از اين واحد در كالاها استفاده شده است و قابل حذف نيست")}, false},
        {"third unit only", 3, 1, {kConfirm, QStringLiteral("از اين واحد در كالاها استفاده شده است و قابل حذف نيست")}, false},
        {"used unit 1: the usage comes first", 1, 1, {kConfirm, QStringLiteral("از اين واحد در كالاها استفاده شده است و قابل حذف نيست")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Answer 2 to the question ends the delete, so one answer is enough. After a 1 the delete
        // goes on, and the second 1 closes the refusal that follows.
        MessageAnswers answers(c.answer == 2 ? QList<int>{2} : QList<int>{1, 1});
        form.selectCode(c.unit);
        form.BitBtn3Click();
        QStringList seen;
        for (const auto &r : answers.seen())
            seen << r.text.simplified();
        QStringList expected;
        for (const QString &m : c.messages)
            expected << m.simplified();
        EXPECT_EQ(seen, expected);
        // gone is false in each case, so the count must stay 1 even where the question was
        // answered with 1.
        EXPECT_EQ(value("SELECT count(*) FROM vahed WHERE code = ?", {c.unit}).toInt(), c.gone ? 0 : 1);
    }
    // Unit 1 without goods is still fixed.
    sql("DELETE FROM kala");
    // With no goods left the usage check passes, so unit 1 now reaches the later check, which
    // refuses it with a message of its own.
    MessageAnswers answers({1, 1});
    form.selectCode(1);
    form.BitBtn3Click();
    // Stops the test if a message is missing, because the next line reads the second one by index.
    ASSERT_EQ(answers.seen().size(), 2);
    EXPECT_EQ(answers.seen()[1].text.simplified(), QStringLiteral("اين واحد اندازه گيري قابل حذف نيست").simplified());
    EXPECT_EQ(value("SELECT count(*) FROM vahed WHERE code = 1").toInt(), 1);
}

// Another workstation saves a goods item naming the unit while this one deletes it: the delete
// waits for that save and then refuses, and the unit stays for the item.
TEST_F(Units, ADeleteMeetingAGoodsSaveOnAnotherWorkstationRefuses)
{
    const int unit = 4;   // the fixture's units are 1 to 3
    ASSERT_TRUE(add(Unit{.code = unit, .name = "کارتن", .type = 1}));
    // The unit was added past the form, so the list is read again before code 4 is selected.
    form.reload();
    HeldWork other(db_, [unit](QSqlDatabase &db, QString *error) {
        // The units are locked before the item is written, on the same connection. If the lock
        // fails the work ends there, and the ready() check prints the error.
        if (!UnitStore::lockForUse(db, {1, unit}, error))
            return false;
        return add(Goods{.code = 40, .name = "شير", .gcod = 1, .more = {{"v1", 1}, {"v2", unit}, {"v3", 0}}}, db);
    });
    ASSERT_TRUE(other.ready()) << other.error().toStdString();
    MessageAnswers answers({1, 1});
    form.selectCode(unit);
    form.BitBtn3Click();
    other.finish();
    ASSERT_EQ(answers.seen().size(), 2);
    EXPECT_EQ(answers.seen().last().text.simplified(), UnitStore::kUsed.simplified());
    EXPECT_EQ(value("SELECT count(*) FROM vahed WHERE code = ?", {unit}).toInt(), 1);
    EXPECT_EQ(value("SELECT v2 FROM kala WHERE code = 40").toInt(), unit);
}

TEST_F(Units, TheTopCodeIsReusedAfterItsDelete)
{
    {
        // No goods use unit 3 here, so the question is the only message to answer. The block ends
        // these answers before the new unit is saved.
        MessageAnswers answers({1});
        form.selectCode(3);
        form.BitBtn3Click();
    }
    // Events carry the unit's code in numsanad; these tests expect 89 after a delete, 87 after a
    // new unit and 88 after an edit.
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 89 AND numsanad = 3").toInt(), 1);
    form.BitBtn1Click();
    form.ngkala = QStringLiteral("جعبه");
    form.BitBtn6Click();
    // Codes 1 and 2 are left after the delete, so the new unit gets 3 again.
    EXPECT_EQ(value("SELECT code FROM vahed WHERE name = 'جعبه'").toInt(), 3);
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 87 AND numsanad = 3").toInt(), 1);
    // After the save the list must stand on the new unit.
    ASSERT_NE(form.currentRow(), nullptr);
    EXPECT_EQ(form.currentRow()->code, 3);
}

TEST_F(Units, SaveNeedsANameAndEditKeepsTheTaxCodeUntouchedWithoutFlag1442)
{
    sql("UPDATE vahed SET mu_moadain = '123' WHERE code = 2");
    // The tax code was set past the form, so the rows are read again before the edit.
    form.FormShow();
    form.BitBtn1Click();
    form.ngkala.clear();
    {
        MessageAnswers answers({1});
        form.BitBtn6Click();
        ASSERT_EQ(answers.seen().size(), 1);
        EXPECT_EQ(answers.seen()[0].text.simplified(), QStringLiteral("نام واحد را مشخص نکرده ايد"));
    }
    EXPECT_EQ(value("SELECT count(*) FROM vahed").toInt(), 3);
    form.BitBtn7Click();
    form.selectCode(2);
    form.BitBtn2Click();
    form.ngkala = QStringLiteral("کیلوگرم");
    form.typ1 = true;
    // Typed over the stored 123; the save must leave this value out.
    form.mu_moadain = QStringLiteral("999");
    form.BitBtn6Click();
    // In SQL, || gives NULL if one part is NULL, so this single comparison also shows that all
    // three columns are filled. typ1 = true is stored as type 1.
    EXPECT_EQ(value("SELECT name || '/' || type || '/' || mu_moadain FROM vahed WHERE code = 2").toString(),
              QStringLiteral("کیلوگرم/1/123"));
    EXPECT_EQ(value("SELECT count(*) FROM event WHERE eventcode = 88 AND numsanad = 2").toInt(), 1);
}

TEST_F(Units, ChoosingByCallerCode)
{
    // Mode 7 without a choice leaves -1; choosing writes the code.
    form.vahed_show_test = 7;
    form.FormShow();
    EXPECT_EQ(form.CodeSelect, -1);
    form.selectCode(2);
    // The return value tells whether a choice was made; mode 1 below returns false for the same
    // call.
    EXPECT_TRUE(form.BitBtn4Click());
    EXPECT_EQ(form.CodeSelect, 2);
    // Mode 1: choosing is off.
    form.vahed_show_test = 1;
    form.FormShow();
    EXPECT_FALSE(form.BitBtn4Click());
    // Mode 2: the goods record's write-back.
    form.vahed_show_test = 2;
    form.FormShow();
    int chosen = 0;
    QString name;
    // In mode 2 the choice reaches the caller through this callback, so unit 3 must arrive with
    // both its code and its name.
    form.onChosen = [&](int code, const QString &n) {
        chosen = code;
        name = n;
    };
    form.selectCode(3);
    EXPECT_TRUE(form.BitBtn4Click());
    EXPECT_EQ(chosen, 3);
    EXPECT_EQ(name, QStringLiteral("بسته"));
}
