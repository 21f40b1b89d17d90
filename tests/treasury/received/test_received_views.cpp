// The windows of the old-model cheque registration and of the received transfer editor, driven
// through their boxes and buttons as a user would.
#include "ReceivedChequeFixture.h"
#include "support/Builders.h"

#include "support/MessageAnswers.h"
#include "treasury/received/cheques_old/Tchek_saForm.h"
#include "treasury/received/cheques_old/chek_sa.h"
#include "treasury/received/transfers/ThavForm.h"
#include "treasury/received/transfers/hav.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Replaces a box's text by typing, then leaves it with Tab.
void typeInto(QWidget *box, const QString &text)
{
    // ASSERT_NE returns from this helper only, and works here because the helper returns void. The
    // calling test goes on with the failure recorded.
    ASSERT_NE(box, nullptr);
    // An editable combo box takes its typing through its inner line edit, so the keys go there.
    auto *edit = qobject_cast<QLineEdit *>(box);
    if (!edit)
        edit = qobject_cast<QComboBox *>(box)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    // With the whole text selected, one Backspace empties the box.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Letter by letter as key events with their text (Persian letters have no key code).
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &release);
    }
    // Leaving the box is what triggers its exit handling, such as grouping an amount or looking up
    // a name, so the tests read results after this key.
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
}

void click(QWidget *button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(qobject_cast<QPushButton *>(button), Qt::LeftButton);
    QApplication::processEvents();
}

QString textOf(QWidget *w)
{
    // Works for line edits and labels; the widget passed must be one of the two.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    return qobject_cast<QLabel *>(w)->text();
}

}

using ReceivedViewTest = ReceivedChequeTest;

TEST_F(ReceivedViewTest, OldChequeRegistrationWindow)
{
    // The bank and branch names typed further down are stored as list entries first.
    EXPECT_TRUE(add(ListEntry{.va = "b", .sharh = "ملی"}));
    EXPECT_TRUE(add(ListEntry{.va = "O", .sharh = "مرکزی"}));
    Tchek_sa c;
    c.newCheque(2);
    // The window works on c, so the test drives the widgets and reads the saved number from the
    // controller.
    Tchek_saForm view(c);
    view.FormShow();
    view.show();
    // Keyboard focus follows the active window, and typeInto depends on it.
    view.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "ثبت چكهاي دريافتي");
    EXPECT_EQ(textOf(view.named("Label1")), "ثبت نشده");
    EXPECT_EQ(textOf(view.named("vas")), "چك موجود");

    typeInto(view.named("edit_date1"), "1403/05/01");
    typeInto(view.named("edit_date2"), "1403/02/01");
    typeInto(view.named("bank"), "ملی");
    typeInto(view.named("SHOBE"), "مرکزی");
    typeInto(view.named("num_chek"), "555");
    typeInto(view.named("mab"), "1500");
    // Leaving the box has grouped the digits, while the stored amount checked at the end is a
    // plain 1500.
    EXPECT_EQ(textOf(view.named("mab")), "1,500");
    typeInto(view.named("cod_n"), QString::number(kPayer));
    EXPECT_FALSE(textOf(view.named("name")).isEmpty());
    typeInto(view.named("sharh"), "بابت اجاره");

    // No account number: the message, the window stays and nothing is stored.
    {
        MessageAnswers answers({1});
        click(view.named("BitBtn1"));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره حساب وارد نشده است")});
    }
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(count("SELECT count(*) FROM chek"), 0);
    // The refused save kept the other boxes, so the missing account number is enough for the next
    // attempt.
    typeInto(view.named("num_h"), "77");
    // The picture is for looking at; nothing compares it.
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/old_cheque_registration.png"));

    click(view.named("BitBtn1"));
    ASSERT_GT(c.saved, 0);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // The first date box lands in datch and the second in date_d. concat_ws drops nulls, so a null
    // column would shorten the string and fail the comparison.
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', datch, bank_n, shobe, num_chek, mab::numeric(19,0), num_he, date_d, code_p, pas, "
                                  "sharh) FROM chek WHERE num_ch = %1").arg(c.saved)),
              QStringLiteral("1403/05/01|ملی|مرکزی|555|1500|77|1403/02/01|%1|m|بابت اجاره").arg(kPayer));
}

TEST_F(ReceivedViewTest, ReceivedTransferWindow)
{
    Thav c;
    c.newTransfer();
    ThavForm view(c);
    view.FormShow();
    view.show();
    view.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(view.windowTitle(), "حواله هاي دريافتي بانكها");
    EXPECT_EQ(textOf(view.named("code")), "ثبت نشده");

    typeInto(view.named("cod_b"), QString::number(kBank));
    // Leaving the code box has looked up the bank's name.
    EXPECT_FALSE(textOf(view.named("bank")).isEmpty());
    typeInto(view.named("edit_date1"), "1403/02/01");
    typeInto(view.named("mab"), "25");
    // The plus key of the number pad adds three zeros, turning 25 into 25,000. The key is sent
    // straight to the box, which typeInto has already left.
    QTest::keyClick(view.named("mab"), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(textOf(view.named("mab")), "25,000");
    typeInto(view.named("cod_n"), QString::number(kPayer));
    EXPECT_FALSE(textOf(view.named("n_dar")).isEmpty());
    typeInto(view.named("sharh"), "واریز");

    // No transfer number: the warning, the focus on the number, nothing stored.
    {
        MessageAnswers answers({1});
        click(view.named("BitBtn1"));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("شماره حواله مشخص نشده است")});
    }
    EXPECT_TRUE(view.isVisible());
    // The refusal moves the focus to the box that needs filling.
    EXPECT_EQ(view.focusWidget(), view.named("num"));
    EXPECT_EQ(count("SELECT count(*) FROM hav_d"), 0);
    typeInto(view.named("num"), "T-1");
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/received_transfer.png"));

    // Saves by F2 from the description box instead of the button, so the key has to work wherever
    // the focus is in the editor.
    QTest::keyClick(view.named("sharh"), Qt::Key_F2);
    QApplication::processEvents();
    ASSERT_GT(c.saved, 0);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // 25,000 on the screen is stored as 25000, and noa is g for a transfer entered here.
    EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', date1, cod_b, num, mab::numeric(19,0), cod_p, sharh, noa) FROM hav_d WHERE code = %1")
                       .arg(c.saved)),
              QStringLiteral("1403/02/01|%1|T-1|25000|%2|واریز|g").arg(kBank).arg(kPayer));
}
