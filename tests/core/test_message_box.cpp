// The Persian message box: text breaking, spacer, buttons, results and the test hook.
#include "core/ui/FarsiMessageDialog.h"
#include "support/MessageAnswers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

TEST(MessageBox, BreaksLongTextOnce)
{
    const QString sixty(60, QChar(u'ب'));
    EXPECT_EQ(TfrmFarsiMessageDlg::breakMessage(sixty), sixty);

    QString dotAtFive = QString(4, QChar(u'ب')) + "." + QString(56, QChar(u'ب'));
    ASSERT_EQ(dotAtFive.size(), 61);
    EXPECT_EQ(TfrmFarsiMessageDlg::breakMessage(dotAtFive), QString(4, QChar(u'ب')) + ".\r" + QString(56, QChar(u'ب')));

    QString noBlank = QString(30, QChar(u'ب')) + " " + QString(30, QChar(u'ب'));
    EXPECT_EQ(TfrmFarsiMessageDlg::breakMessage(noBlank), noBlank);

    QString blankAt62 = QString(61, QChar(u'ب')) + " " + "پايان";
    EXPECT_EQ(TfrmFarsiMessageDlg::breakMessage(blankAt62), QString(61, QChar(u'ب')) + " \r" + "پايان");

    EXPECT_EQ(TfrmFarsiMessageDlg::spacerHeightFor("يک"), 20);
    EXPECT_EQ(TfrmFarsiMessageDlg::spacerHeightFor("يک\rدو"), 11);
    EXPECT_EQ(TfrmFarsiMessageDlg::spacerHeightFor("يک\rدو\rسه"), 0);
}

TEST(MessageBox, HookSeesKindButtonsAndCaptions)
{
    kdtest::MessageAnswers answers({6, 1, 1});
    EXPECT_EQ(FarsiMessageDlg("ادامه ؟", 3, 3, 0), 6);
    EXPECT_TRUE(ConfirmSave());
    FarsiShowMessage("پيام ساده", 2);
    ASSERT_EQ(answers.seen().size(), 3);
    EXPECT_EQ(answers.seen()[0].captions, (QStringList{"بـ&له", "&خـير", "&انـصراف"}));
    EXPECT_EQ(answers.seen()[1].text, "آيا مايل به ثبت اطلاعات هستيد ؟");
    EXPECT_EQ(answers.seen()[1].defButton, 2);
    EXPECT_TRUE(answers.seen()[2].notice);
    EXPECT_EQ(answers.seen()[2].captions, QStringList{"&تاييد"});
}

// The real dialog, driven by keys and clicks (the hook is lifted for these cases).
class RealDialog : public ::testing::Test {
protected:
    void SetUp() override { FarsiMessageHook::clear(); }
    void TearDown() override { kdtest::installUnexpectedDialogGuard(); }

    // Runs one showing and acts on the dialog once it is up.
    quint8 showAndDo(std::function<quint8()> show, std::function<void(TfrmFarsiMessageDlg *)> act)
    {
        QTimer::singleShot(0, [act] {
            ASSERT_TRUE(frmFarsiMessageDlg && frmFarsiMessageDlg->isVisible());
            act(frmFarsiMessageDlg);
        });
        return show();
    }
};

TEST_F(RealDialog, ResultsOfButtonsEscAndClose)
{
    struct Case { int set; const char *button; quint8 expected; };
    const Case cases[] = {{1, "btnOk", 1}, {2, "btnOk1", 1}, {2, "btnCancel1", 2},
                          {3, "btnYes", 6}, {3, "btnNo", 7}, {3, "btnCancel", 2}};
    for (const Case &c : cases) {
        const quint8 r = showAndDo([&] { return FarsiMessageDlg("پرسش", 3, c.set, 0); },
            [&](TfrmFarsiMessageDlg *d) { d->findChild<QPushButton *>(c.button)->click(); });
        EXPECT_EQ(r, c.expected) << c.button;
    }
    EXPECT_EQ(showAndDo([] { return FarsiMessageDlg("پرسش", 3, 3, 0); },
                        [](TfrmFarsiMessageDlg *d) { QTest::keyClick(d, Qt::Key_Escape); }), 2);
    EXPECT_EQ(showAndDo([] { return FarsiMessageDlg("پرسش", 3, 3, 0); },
                        [](TfrmFarsiMessageDlg *d) { d->close(); }), 2);
    // Closing without a button chooses nothing when asked so, and the next question is back to 2.
    EXPECT_EQ(showAndDo([] { return FarsiMessageDlgCustom("کدام", 3, 3, 0, "فقط منفی", "فقط مثبت", "همه موجودی", "", true); },
                        [](TfrmFarsiMessageDlg *d) { d->close(); }), 0);
    EXPECT_EQ(showAndDo([] { return FarsiMessageDlg("پرسش", 3, 3, 0); },
                        [](TfrmFarsiMessageDlg *d) { d->close(); }), 2);
}

TEST_F(RealDialog, DefaultButtonTitleAndIcon)
{
    QString focused;
    showAndDo([] { return ConfirmDeleteRow() ? 1 : 2; }, [&](TfrmFarsiMessageDlg *d) {
        focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        EXPECT_EQ(d->windowTitle(), "اخطار");
        EXPECT_TRUE(d->imgWarning->isVisibleTo(d));
        EXPECT_FALSE(d->imgError->isVisibleTo(d));
        d->btnCancel1->click();
    });
    EXPECT_EQ(focused, "btnCancel1");
    showAndDo([] { return ConfirmSave() ? 1 : 2; }, [&](TfrmFarsiMessageDlg *d) {
        focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        EXPECT_EQ(d->windowTitle(), "تاييديه");
        EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
        d->btnOk1->click();
    });
    EXPECT_EQ(focused, "btnOk1");
}
