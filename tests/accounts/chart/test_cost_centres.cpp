// Cost centres: keys from the insert (1 again after emptying), the save's checks and messages, the
// ceiling, the search, and the choice that only a picker makes.
#include "ChartFixture.h"
#include "accounts/chart/MarkazHazine_FRM.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the cost-centre dialog and list controllers directly, mostly without a window, and checks
// the markazhazine table by SQL beside what the list shows. Tests on saving and searching put
// their rows in through add(), while the key test goes through the list's newCentre(), with
// showDialog replaced, so that the list's reload and selection run too. A MessageAnswers object
// has to exist before the call that may raise a message, because it supplies the replies. The
// read-only year and the modal hook are shared state, so the test that sets them also puts them
// back.
class CostCentres : public ChartTest {
protected:
    // Saves a new cost centre through the dialog; the messages it gave (one is answered when
    // `saved` is asked for, none otherwise).
    QStringList add(const QString &number, const QString &name, const QString &ceiling = "0", bool *saved = nullptr)
    {
        TMarkazHazine_FRMGet dialog;
        dialog.New();
        dialog.number = number;
        dialog.name = name;
        dialog.ceiling = ceiling;
        MessageAnswers answers(saved ? QList<int>{1} : QList<int>{});
        const bool ok = dialog.save();
        if (saved)
            *saved = ok;
        return answers.texts();
    }
};

}

TEST_F(CostCentres, SaveChecksInOrder)
{
    ASSERT_TRUE(add("10", "اداري").isEmpty());
    struct Case {
        const char *number, *name, *ceiling, *message;
    };
    // Each case breaks one rule and keeps the other fields valid. The Persian "۱۰" must collide
    // with the stored "10", so digits are normalised before the duplicate check. A name of one
    // space counts as missing, and "1e5" is refused although a general number parser would read it
    // as 100000.
    for (const Case c : {Case{"", "فروش", "0", "کد مرکز هزينه را وارد نکرده ايد"},
                         Case{"11", " ", "0", "نام مرکز هزينه را وارد نکر ده ايد"},
                         Case{"10", "فروش", "0", "کد مرکز هزينه تکراري مي باشد"},
                         Case{"۱۰", "فروش", "0", "کد مرکز هزينه تکراري مي باشد"},
                         Case{"99999999999", "فروش", "0", "کد مرکز هزينه بيش از حد مجاز است"},
                         Case{"12", "فروش", "1e5", "سقف مبلغ معتبر نمي باشد"}}) {
        SCOPED_TRACE(c.message);
        bool saved = true;
        EXPECT_EQ(add(c.number, c.name, c.ceiling, &saved), QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_FALSE(saved);
    }
    EXPECT_EQ(value("SELECT count(*) FROM markazhazine").toInt(), 1);
    // An empty ceiling is 0; a ceiling with groups and Persian digits is rounded to a whole amount.
    ASSERT_TRUE(add("11", "فروش", "").isEmpty());
    // The half goes down to the even 1250000; rounding halves up would store 1250001.
    ASSERT_TRUE(add("12", "توليد", "۱,۲۵۰,۰۰۰.5").isEmpty());
    EXPECT_EQ(value("SELECT string_agg(mablagh::text, '/' ORDER BY code) FROM markazhazine").toString(),
              "0.0000/0.0000/1250000.0000");
    // Its own number again is fine; another's is refused.
    TMarkazHazine_FRMGet edit;
    // open() takes the key `code`, not the number the user typed, hence the lookup by
    // codemarkazhaz.
    ASSERT_TRUE(edit.open(value("SELECT code FROM markazhazine WHERE codemarkazhaz = '11'").toInt()));
    edit.name = "فروش و بازاريابي";
    EXPECT_TRUE(edit.save());
    edit.number = "12";
    MessageAnswers answers({1});
    EXPECT_FALSE(edit.save());
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد مرکز هزينه تکراري مي باشد")});
}

TEST_F(CostCentres, KeysComeFromTheInsertAndStartAtOneInAnEmptyTable)
{
    TMarkazHazine_FRM list;
    int shown = 0;
    // One number for each newCentre() call in this test, taken in order by `shown`; a fourth call
    // would read past the end of the array.
    QString numbers[] = {"1", "2", "3"};
    list.showDialog = [&](TMarkazHazine_FRMGet &d) {
        d.number = numbers[shown++];
        d.name = "مرکز";
        return d.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    list.newCentre();
    list.newCentre();
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[1].code, 2);
    EXPECT_EQ(list.currentRow(), 1);
    // Each pass deletes the current row, so the second relies on the list still having a current
    // row after the first. Every delete asks once, and answer 1 confirms it.
    for (int i = 0; i < 2; ++i) {
        MessageAnswers yes({1});
        EXPECT_TRUE(list.deleteCentre());
    }
    EXPECT_TRUE(list.rows().isEmpty());
    list.newCentre();
    ASSERT_EQ(list.rows().size(), 1);
    // The third centre carries number "3" but key 1, so the key does not follow the typed number.
    EXPECT_EQ(list.rows()[0].code, 1);
    // The sequence was never touched: the key is the insert's.
    EXPECT_EQ(value("SELECT code FROM markazhazine").toInt(), 1);
}

TEST_F(CostCentres, SearchChoiceAndReadOnlyYear)
{
    ASSERT_TRUE(add("101", "انبار 50%").isEmpty());
    ASSERT_TRUE(add("202", "انبار 500", "7000").isEmpty());
    TMarkazHazine_FRM list;
    struct Case {
        int field;
        const char *text;
        int rows;
    };
    // Numbers match by substring: "0" finds 101 and 202. Names do too, but % and _ are literal: as
    // wildcards "50%" would also find "انبار 500" and "_" would find both. Ceilings compare as
    // whole values, so "0" finds only the zero ceiling and not 7000. The empty text comes last and
    // brings both rows back for the steps below.
    for (const Case c : {Case{TMarkazHazine_FRM::ByNumber, "0", 2}, Case{TMarkazHazine_FRM::ByNumber, "20", 1},
                         Case{TMarkazHazine_FRM::ByName, "50%", 1}, Case{TMarkazHazine_FRM::ByName, "_", 0},
                         Case{TMarkazHazine_FRM::ByCeiling, "7,000", 1}, Case{TMarkazHazine_FRM::ByCeiling, "0", 1},
                         Case{TMarkazHazine_FRM::ByName, "", 2}}) {
        SCOPED_TRACE(c.text);
        list.setSearchField(c.field);
        list.setSearchText(QString::fromUtf8(c.text));
        EXPECT_EQ(list.rows().size(), c.rows);
    }
    // Outside picker mode nothing is chosen.
    EXPECT_FALSE(list.choose());
    session().FiscalYearReadOnly = true;
    MessageAnswers none;
    EXPECT_FALSE(list.deleteCentre());
    list.newCentre();
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(value("SELECT count(*) FROM markazhazine").toInt(), 2);

    // The hook stands in for the dialog's modal loop, so it has to show the window, act, hide it
    // and hand back the result itself.
    setModalHook([](QDialog &d) {
        auto &view = static_cast<TMarkazHazine_FRMForm &>(d);
        d.show();
        EXPECT_TRUE(view.btnChoose->isEnabled());
        grab(d, "cost-centres");
        view.controller.setCurrentRow(1);
        view.controller.choose();
        const int r = d.result();
        d.hide();
        return r;
    });
    const PickedRow row = Pickers::choose({.kind = PickKind::CostCentre});
    clearModalHook();
    EXPECT_TRUE(row.chosen);
    EXPECT_EQ(row.code, "202");
    EXPECT_EQ(row.row.value("mablagh").toString(), "7000");
}
