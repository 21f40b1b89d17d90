// The voucher window's controller on the real database: new and save, the temporary box, the
// balance refusal, copy, the in-use mark against a second workstation, and the closing rule.
#include "VoucherFixture.h"
#include "support/Builders.h"
#include "accounts/vouchers/Tsan.h"
#include "accounts/vouchers/TsanForm.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/RecordMarks.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace kdtest;
using namespace vouchers;

namespace {

// Exercises the voucher editor, mostly through its controller and in a few tests through the real
// window with key presses. A voucher is opened, its lines are staged straight into the working
// table, the header is filled, and the save is judged by the stored rows, the event log and the
// messages shown. Opening a saved voucher for editing also takes an in-use mark, which leaving the
// editor must give back. Setup clears events and marks, so both can be counted from zero.
class VoucherWindow : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        exec("DELETE FROM event");
        exec("DELETE FROM form_log_user");
    }
    // Opens a new voucher with these lines in the editor.
    void newWith(Tsan &w, const QList<vouchers::VoucherLine> &lines)
    {
        // The editor is opened first, then its lines and header are filled, as a user would do it.
        // The lines go in through the writer, without the grid.
        ASSERT_TRUE(w.newVoucher());
        VoucherWriter writer;
        ASSERT_TRUE(writer.stage(lines));
        w.header.date1 = "1402/03/01";
        w.header.sharh = "دستي";
    }
    int events(int code) { return scalar(QStringLiteral("SELECT count(*) FROM event WHERE eventcode = %1").arg(code)).toInt(); }
    QString state(int number) { return scalar(QStringLiteral("SELECT va FROM sa WHERE code = %1").arg(number)).toString(); }
};

}

TEST_F(VoucherWindow, SavingANewVoucherGivesItsStateAndEvent115)
{
    struct Case {
        int bed, bes;
        bool temporary;
        const char *state;   // empty: refused
    };
    // A ticked box does not make a voucher temporary by itself: 100 against 100 is still saved as
    // 'a', and only 100 against 60 becomes 'm'.
    for (const Case &c : {Case{100, 100, false, "a"}, Case{100, 100, true, "a"}, Case{100, 60, true, "m"},
                          Case{100, 60, false, ""}}) {
        SCOPED_TRACE(c.bes * 10 + c.temporary);
        // Each pass starts with empty tables, so the counts of 0 and 1 below hold for it alone.
        exec("DELETE FROM sa");
        exec("DELETE FROM mo");
        exec("DELETE FROM event");
        Tsan w;
        newWith(w, {line(personTaf, c.bed, 0), line(plainTaf, 0, c.bes)});
        EXPECT_EQ(w.numberText(), "ثبت نشده");
        w.header.temporary = c.temporary;
        // Passes that should save get no answers, because no message is expected there.
        MessageAnswers answers(QString(c.state).isEmpty() ? QList<int>{1} : QList<int>{});
        const bool saved = w.SaveVoucher();
        EXPECT_FALSE(w.header.temporary);   // unticked after every attempt
        if (QString(c.state).isEmpty()) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                           "جمع مقادير بدهكار و بستانكار مغايرت دارد جمع مقادير بايد مساوي باشد")});
            EXPECT_EQ(count("sa"), 0);
            EXPECT_EQ(count("pg_temp.tmp_tempsanad"), 2);   // the lines are kept
            EXPECT_TRUE(w.editorOpen);
            // Nothing was saved, so there is no current voucher to check.
            continue;
        }
        ASSERT_TRUE(saved);
        EXPECT_EQ(state(w.current), c.state);
        EXPECT_EQ(events(115), 1);
        EXPECT_FALSE(w.editorOpen);
    }
}

TEST_F(VoucherWindow, ACopyIsANewVoucherWithEvent198AndALaterEditGives116)
{
    Tsan w;
    newWith(w, {line(personTaf, 70, 0), line(plainTaf, 0, 70)});
    ASSERT_TRUE(w.SaveVoucher());
    const int first = w.current;
    // The source is made final, so the 'a' expected of the copy shows that the state is not
    // carried over.
    exec(QStringLiteral("UPDATE sa SET va = 'c' WHERE code = %1").arg(first));
    setFlag(1478, false);

    ASSERT_TRUE(w.copy(first));
    // The copy has no number until it is saved.
    EXPECT_EQ(w.numberText(), "ثبت نشده");
    EXPECT_EQ(count("pg_temp.tmp_tempsanad"), 2);
    ASSERT_TRUE(w.SaveVoucher());
    const int copied = w.current;
    EXPECT_NE(copied, first);
    EXPECT_EQ(state(copied), "a");
    EXPECT_EQ(events(198), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM mo WHERE num = %1 AND bed = 70").arg(copied)).toInt(), 1);

    ASSERT_TRUE(w.edit(copied));
    w.header.sharh = "اصلاح";
    ASSERT_TRUE(w.SaveVoucher());
    EXPECT_EQ(events(116), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sharh FROM sa WHERE code = %1").arg(copied)).toString(), "اصلاح");
    // The edit changed the copy in place and added no third voucher.
    EXPECT_EQ(count("sa"), 2);
}

TEST_F(VoucherWindow, AVoucherMarkedOnAnotherWorkstationIsRefusedUntilReleased)
{
    Tsan w;
    newWith(w, {line(personTaf, 10, 0), line(plainTaf, 0, 10)});
    ASSERT_TRUE(w.SaveVoucher());
    const int number = w.current;

    QSqlDatabase other = db_.connect("secondUser");
    ASSERT_TRUE(QSqlQuery(other).exec("SET search_path TO hesab1, public"));
    // Marks belong to a user, so the second workstation needs a user code of its own.
    const int otherUser = CurrentUserCode + 1;
    ASSERT_TRUE(RecordMarks::take(other, otherUser, "san", number));
    {
        MessageAnswers answers({1});
        // The mark is checked before the editor opens, so the refusal leaves no editor to close.
        EXPECT_FALSE(w.edit(number));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر دیگری در حال تغییر این سند می باشد.")});
        EXPECT_FALSE(w.editorOpen);
    }
    ASSERT_TRUE(RecordMarks::release(other, otherUser, "san"));
    ASSERT_TRUE(w.edit(number));
    // Now this user holds it: the other workstation is refused.
    EXPECT_FALSE(RecordMarks::take(other, otherUser, "san", number));
    // Leaving gives the mark back, which is what lets the other user take it next.
    ASSERT_TRUE(w.leave());
    EXPECT_TRUE(RecordMarks::take(other, otherUser, "san", number));
}

TEST_F(VoucherWindow, AClosingVoucherStopsNewVouchersAndItsOwnEdit)
{
    // Inserted directly, because the state 's' is what matters here and the row needs no lines.
    ASSERT_TRUE(insertRow(mainConnection(), "sa", {{"code", 50}, {"date1", "1402/12/29"}, {"sharh", "اختتامیه"}, {"mab", 0}, {"va", "s"}}));
    Tsan w;
    MessageAnswers answers({1, 1});
    EXPECT_FALSE(w.newVoucher());
    EXPECT_FALSE(w.editorOpen);
    EXPECT_FALSE(w.edit(50));
    EXPECT_EQ(answers.texts(),
              (QStringList{MessageAnswers::asShown("به دلیل وجود اسناد اختتامیه امکان انجام این عملیات وجود ندارد."),
                           MessageAnswers::asShown("اين سند در اسناد حسابداري اختتامیه ثبت شده است و قابل اصلاح نمي باشد !!!")}));
    // Neither refusal may leave a mark behind, or the voucher would look in use with nobody
    // editing it.
    EXPECT_EQ(count("form_log_user"), 0);
}

TEST_F(VoucherWindow, SteppingShowsTheNextAndPreviousVoucher)
{
    Tsan w;
    for (int amount : {10, 20}) {
        newWith(w, {line(personTaf, amount, 0), line(plainTaf, 0, amount)});
        ASSERT_TRUE(w.SaveVoucher());
    }
    const QList<int> numbers = w.listNumbers();
    ASSERT_EQ(numbers.size(), 2);
    // Starts on the later voucher, so the first step goes back to the one of 10.
    ASSERT_TRUE(w.review(numbers[1]));
    EXPECT_FALSE(w.savingEnabled);
    ASSERT_TRUE(w.step(-1));
    EXPECT_EQ(w.header.number, numbers[0]);
    // The lines have to change with the header: the sum is 10 after the step, not 20 or 30.
    EXPECT_EQ(scalar("SELECT sum(bed)::int FROM pg_temp.tmp_tempsanad").toInt(), 10);
    // At the first voucher a further step back is refused and the position stays, so the step
    // forward below reaches the second one.
    EXPECT_FALSE(w.step(-1));
    ASSERT_TRUE(w.step(1));
    EXPECT_EQ(w.header.number, numbers[1]);
}

TEST_F(VoucherWindow, ADateOutsideTheYearOrNoDateIsRefusedWithItsMessage)
{
    struct Case {
        const char *date;
        const char *message;   // empty: saved
    };
    // The first two are real dates outside the year 1402; the next two do not exist, as month 7
    // has 30 days. The last is the final day of 1402, so the end of the year is included.
    const Case cases[] = {
        {"1300/01/01", "تاريخ در فروشگاه معتبر نمي باشد."},
        {"1403/01/01", "تاريخ در فروشگاه معتبر نمي باشد."},
        {"1402/13/40", "تاريخ اشتباه است لطفا دوباره تايپ كنيد"},
        {"1402/07/31", "تاريخ اشتباه است لطفا دوباره تايپ كنيد"},
        {"1402/12/29", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        exec("DELETE FROM sa");
        Tsan w;
        newWith(w, {line(personTaf, 100, 0), line(plainTaf, 0, 100)});
        w.header.date1 = QString::fromUtf8(c.date);
        const bool refused = *c.message != 0;
        MessageAnswers answers(refused ? QList<int>{1} : QList<int>{});
        EXPECT_EQ(w.SaveVoucher(), !refused);
        // The controller keeps the reason for the refusal, apart from the plain false that the
        // save returns.
        EXPECT_EQ(w.dateRefused, refused);
        EXPECT_EQ(answers.texts(), refused ? QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))} : QStringList{});
        EXPECT_EQ(count("sa"), refused ? 0 : 1);
    }

    // In the window the refused date keeps the focus, painted in the focus colour.
    setFlags({203, 257});
    exec("DELETE FROM sa");
    Tsan w;
    TsanForm view(w);
    view.show();
    // F2 in the list opens a new voucher; the same key inside the editor, further down, saves it.
    QTest::keyClick(view.list(), Qt::Key_F2);
    ASSERT_TRUE(w.editorOpen);
    VoucherWriter writer;
    ASSERT_TRUE(writer.stage({line(personTaf, 100, 0), line(plainTaf, 0, 100)}));
    auto *date = view.findChild<QLineEdit *>("date1");
    ASSERT_TRUE(date);
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Home);
    // The digits are typed without slashes from the first position, and the field places them
    // around its own separators.
    QTest::keyClicks(date, "13000101");
    EXPECT_EQ(date->text(), "1300/01/01");
    {
        MessageAnswers answers({1});
        QTest::keyClick(date, Qt::Key_F2);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("تاريخ در فروشگاه معتبر نمي باشد.")});
    }
    EXPECT_TRUE(w.editorOpen);
    EXPECT_EQ(view.focusWidget(), date);
    EXPECT_TRUE(date->styleSheet().contains("#FFFFA7"));
    EXPECT_EQ(count("sa"), 0);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/voucher-date-refused.png"));
}

TEST_F(VoucherWindow, TheViewShowsTheListAndTheEditorOverTheLines)
{
    Tsan w;
    newWith(w, {line(personTaf, 250000, 0), line(plainTaf, 0, 250000)});
    // Saved before the window is built, so the list has its row from the start.
    ASSERT_TRUE(w.SaveVoucher());
    TsanForm view(w);
    view.show();
    ASSERT_EQ(view.list()->model()->rowCount(), 1);
    EXPECT_EQ(view.list()->model()->headerData(0, Qt::Horizontal).toString(), "شماره سند");
    // F4 works on the selected row, so the selection has to come before the key.
    view.list()->selectRow(0);
    ASSERT_EQ(view.list()->model()->index(0, 0).data().toInt(), w.current);
    QTest::keyClick(view.list(), Qt::Key_F4);
    ASSERT_TRUE(w.editorOpen);
    EXPECT_EQ(view.lines()->model()->rowCount(), 2);
    EXPECT_EQ(view.lines()->model()->index(0, 1).data().toString(), "9101");
    ASSERT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/voucher_window.png")));
    QTest::keyClick(view.lines(), Qt::Key_Escape);
    EXPECT_FALSE(w.editorOpen);
    // Escape has to release the in-use mark as well as close the editor.
    EXPECT_EQ(count("form_log_user"), 0);
}

TEST_F(VoucherWindow, ResizingSpreadsTheWidthOverTheShownColumns)
{
    Tsan w;
    TsanForm view(w);
    view.resize(900, 600);
    view.show();
    // The column widths are read once the window is on screen, so the first layout is not mistaken
    // for the effect of the resize.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.lines()->horizontalHeader();
    QList<int> before;
    int shown = 0;
    for (int i = 0; i < header->count(); ++i) {
        before << header->sectionSize(i);
        // Hidden columns are left out of the count because they get no share of the added width.
        shown += header->isSectionHidden(i) ? 0 : 1;
    }
    ASSERT_GT(shown, 0);
    // Ten pixels for each shown column, so the shares come out whole: with 8 shown, the window
    // grows by 80 and every shown column by 10.
    view.resize(900 + 10 * shown, 600);
    // Lets pending layout and resize events run before the widths are compared.
    QApplication::processEvents();
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            EXPECT_EQ(header->sectionSize(i), before[i] + 10) << i;
}
