// The Persian message box: text breaking, spacer, buttons, results and the test hook.
#include "core/ui/FarsiMessageDialog.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

// The four texts pin the rule between them: sixty characters come back whole, a longer text breaks
// right after a dot even near its start, and a blank breaks it only when it stands late in the
// text. The break is a carriage return, and the dot or blank before it is kept.
TEST(MessageBox, BreaksLongTextOnce)
{
    const QString sixty(60, QChar(u'ب'));
    EXPECT_EQ(TfrmFarsiMessageDlg::breakMessage(sixty), sixty);

    // 4 letters, the dot and 56 letters make 61, one more than the text above that stays whole.
    QString dotAtFive = QString(4, QChar(u'ب')) + "." + QString(56, QChar(u'ب'));
    ASSERT_EQ(dotAtFive.size(), 61);
    EXPECT_EQ(TfrmFarsiMessageDlg::breakMessage(dotAtFive), QString(4, QChar(u'ب')) + ".\r" + QString(56, QChar(u'ب')));

    // Also 61 characters, but the blank at index 30 comes too early to break at, so the length
    // alone forces no break.
    QString noBlank = QString(30, QChar(u'ب')) + " " + QString(30, QChar(u'ب'));
    EXPECT_EQ(TfrmFarsiMessageDlg::breakMessage(noBlank), noBlank);

    // Here the blank is at index 61, the 62nd character, and the break goes in after it.
    QString blankAt62 = QString(61, QChar(u'ب')) + " " + "پايان";
    EXPECT_EQ(TfrmFarsiMessageDlg::breakMessage(blankAt62), QString(61, QChar(u'ب')) + " \r" + "پايان");

    // The spacer shrinks as lines are added: no carriage return gives 20, one gives 11, two give
    // 0.
    EXPECT_EQ(TfrmFarsiMessageDlg::spacerHeightFor("يک"), 20);
    EXPECT_EQ(TfrmFarsiMessageDlg::spacerHeightFor("يک\rدو"), 11);
    EXPECT_EQ(TfrmFarsiMessageDlg::spacerHeightFor("يک\rدو\rسه"), 0);
}

TEST(MessageBox, HookSeesKindButtonsAndCaptions)
{
    // The answers are used up in order, one per message and without a dialog: 6 for the question,
    // 1 for ConfirmSave, 1 for the notice. A change in the order of the calls below must change
    // this list too.
    kdtest::MessageAnswers answers({6, 1, 1});
    EXPECT_EQ(FarsiMessageDlg("ادامه ؟", 3, 3, 0), 6);
    EXPECT_TRUE(ConfirmSave());
    FarsiShowMessage("پيام ساده", 2);
    ASSERT_EQ(answers.seen().size(), 3);
    EXPECT_EQ(answers.seen()[0].captions, (QStringList{"بـله", "خـير", "انـصراف"}));
    EXPECT_EQ(answers.seen()[1].text, "آيا مايل به ثبت اطلاعات هستيد ؟");
    EXPECT_EQ(answers.seen()[1].defButton, 2);
    EXPECT_TRUE(answers.seen()[2].notice);
    EXPECT_EQ(answers.seen()[2].captions, QStringList{"تاييد"});
}

// The real dialog, driven by keys and clicks (the hook is lifted for these cases).
class RealDialog : public ::testing::Test {
protected:
    // With the hook in place no dialog would open, and the timers below would have nothing to act
    // on.
    void SetUp() override { FarsiMessageHook::clear(); }
    // The hook outlives the fixture, so the guard goes back after each case for the tests that run
    // later.
    void TearDown() override { kdtest::installUnexpectedDialogGuard(); }

    // Runs one showing and acts on the dialog once it is up.
    quint8 showAndDo(std::function<quint8()> show, std::function<void(TfrmFarsiMessageDlg *)> act)
    {
        // The timer has to be queued before show(), which blocks in the dialog's own event loop;
        // the timer fires inside that loop. The action must end the dialog, or show() does not
        // return.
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
    // Each set has its own buttons, so two of them may share a result: btnOk and btnOk1 both give
    // 1, btnCancel1 and btnCancel both give 2. Yes is 6 and No is 7.
    const Case cases[] = {{1, "btnOk", 1}, {2, "btnOk1", 1}, {2, "btnCancel1", 2},
                          {3, "btnYes", 6}, {3, "btnNo", 7}, {3, "btnCancel", 2}};
    for (const Case &c : cases) {
        const quint8 r = showAndDo([&] { return FarsiMessageDlg("پرسش", 3, c.set, 0); },
            [&](TfrmFarsiMessageDlg *d) { d->findChild<QPushButton *>(c.button)->click(); });
        EXPECT_EQ(r, c.expected) << c.button;
    }
    // Escape and closing the window both count as cancel, even in the set that also has a No
    // button.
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
        // The focus is read while the dialog is up and compared after it closes.
        // QWidget::focusWidget reports the child chosen within this window, so the window need not
        // be the active one.
        focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        EXPECT_EQ(d->windowTitle(), "اخطار");
        EXPECT_TRUE(d->imgWarning->isVisibleTo(d));
        EXPECT_FALSE(d->imgError->isVisibleTo(d));
        d->btnCancel1->click();
    });
    // Deleting a row starts on the cancel button, while saving below starts on OK.
    EXPECT_EQ(focused, "btnCancel1");
    showAndDo([] { return ConfirmSave() ? 1 : 2; }, [&](TfrmFarsiMessageDlg *d) {
        focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        EXPECT_EQ(d->windowTitle(), "تاييديه");
        EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
        d->btnOk1->click();
    });
    EXPECT_EQ(focused, "btnOk1");
}

// The captions show without their "&" (which would break the joining of the letters); the
// letter after it, typed under the Persian layout, still answers.
TEST_F(RealDialog, AcceleratorLettersAnswerThroughTheDialogsOwnKeys)
{
    // The shift field holds whichever modifier goes with the letter: none or Alt, and both must
    // answer.
    struct Case { int set; const char *letter; Qt::KeyboardModifiers shift; quint8 expected; };
    // The same letter means different things by set: "ل" gives 1 in set 2 but 6 in set 3, and "خ"
    // gives 2 in set 2 but 7 in set 3.
    const Case cases[] = {{1, "ت", Qt::NoModifier, 1}, {2, "ل", Qt::NoModifier, 1}, {2, "خ", Qt::AltModifier, 2},
                          {3, "ل", Qt::NoModifier, 6}, {3, "خ", Qt::NoModifier, 7}, {3, "ا", Qt::AltModifier, 2}};
    for (const Case &c : cases) {
        QStringList captions;
        const quint8 r = showAndDo([&] { return FarsiMessageDlg("پرسش", 3, c.set, 0); }, [&](TfrmFarsiMessageDlg *d) {
            // The form holds the buttons of all three sets; only those of the set being shown are
            // visible, so the captions are collected before the dialog closes.
            for (QPushButton *b : {d->btnOk, d->btnOk1, d->btnCancel1, d->btnYes, d->btnNo, d->btnCancel})
                if (b->isVisible())
                    captions << b->text();
            // The key code is 0, so the letter can be recognised only by its text. The event goes
            // to the focused child, and a key press that child does not accept passes up to the
            // dialog.
            QKeyEvent press(QEvent::KeyPress, 0, c.shift, QString::fromUtf8(c.letter));
            QApplication::sendEvent(d->focusWidget() ? d->focusWidget() : d, &press);
            // A letter that answered nothing leaves the dialog up; closing it lets showAndDo
            // return.
            if (d->isVisible())
                d->close();
        });
        EXPECT_EQ(r, c.expected) << c.letter << " set " << c.set;
        for (const QString &caption : captions)
            EXPECT_FALSE(caption.contains('&')) << caption.toStdString();
    }
    // A letter that is no accelerator answers nothing.
    EXPECT_EQ(showAndDo([] { return FarsiMessageDlg("پرسش", 3, 2, 2); }, [](TfrmFarsiMessageDlg *d) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("م"));
        QApplication::sendEvent(d, &press);
        // This is the real check: the result 2 comes from the click that follows.
        EXPECT_TRUE(d->isVisible());
        d->btnCancel1->click();
    }), 2);
}

// One picture per kind and button set, to look at.
TEST_F(RealDialog, PicturesOfEachKind)
{
    struct Case { int kind; int set; const char *name; const char *text; };
    const Case cases[] = {{0, 2, "warning", "آيا مايل به حذف سطر جاري هستيد؟"},
                          {1, 1, "error", "کاربر گرامي ايجاد بانک اطلاعاتي با خطا مواجه شد"},
                          {2, 1, "information", "عمليات بروزرساني اطلاعات با موفقيت انجام شد"},
                          {3, 3, "confirmation", "آيا اطلاعات ذخيره شود  ؟"}};
    for (const Case &c : cases) {
        showAndDo([&] { return FarsiMessageDlg(QString::fromUtf8(c.text), c.kind, c.set, 2); }, [&](TfrmFarsiMessageDlg *d) {
            // QPixmap::save creates no folders, so the KD_ARTIFACTS folder must exist before the
            // run.
            EXPECT_TRUE(d->grab().save(QStringLiteral(KD_ARTIFACTS "/message-%1.png").arg(c.name)));
            d->close();
        });
    }
    showAndDo([] { return FarsiShowMessage("اين بخش داراي اطلاعات نيست", 0); }, [](TfrmFarsiMessageDlg *d) {
        EXPECT_TRUE(d->grab().save(QStringLiteral(KD_ARTIFACTS "/message-notice.png")));
        d->close();
    });
}

// Every line of a long message shows: the text is as tall as its wrapped lines, above the buttons,
// and the box stays on the screen.
TEST_F(RealDialog, EveryLineOfALongMessageShows)
{
    // The functions shown return different types, so each is wrapped to give a quint8. The results
    // are not checked here, only the layout.
    struct Case { const char *name; std::function<quint8()> show; };
    const Case cases[] = {
        {"two-lines", [] { return quint8(ConfirmUntickDeletes() ? 1 : 2); }},
        {"wrapped", [] { MsgRequestAlreadyRegistered(); return quint8(1); }},
        {"long-question", [] { return quint8(ConfirmSaveRequesterAsPerson() ? 1 : 2); }},
    };
    for (const Case &c : cases) {
        showAndDo(c.show, [&](TfrmFarsiMessageDlg *d) {
            const QLabel *text = d->lblMessageLength;
            // heightForWidth is the height the wrapped text needs at the label's present width; a
            // lower label would cut off its last lines.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << c.name;
            // Each button set sits on a panel of its own, so the text is measured against the
            // panel that is showing.
            const QWidget *buttons = d->pnl1Button->isVisible() ? d->pnl1Button
                                   : d->pnl2Button->isVisible() ? d->pnl2Button : d->pnl3Button;
            // Both points are mapped into the dialog, since positions taken from different parents
            // could not be compared.
            EXPECT_LE(text->mapTo(d, QPoint(0, text->height())).y(), buttons->mapTo(d, QPoint(0, 0)).y()) << c.name;
            EXPECT_TRUE(d->screen()->availableGeometry().contains(d->frameGeometry())) << c.name;
            EXPECT_TRUE(d->grab().save(QStringLiteral(KD_ARTIFACTS "/message-%1.png").arg(c.name)));
            d->close();
        });
    }
}

// A message asked while another shows (from a handler that runs under it) closes the shown one and
// takes a box of its own: the new text is shown and answered, and no box is shown twice at once.
TEST_F(RealDialog, AMessageAskedWhileAnotherShowsTakesABoxOfItsOwn)
{
    // A Qt message handler is a plain function pointer, so its lambda can capture nothing and the
    // list must be static. It is cleared because a static keeps its content when the test is
    // repeated in one process.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        warnings << m;
    });
    quint8 inner = 0;
    QString innerText;
    // The showings nest: the action on the first box asks the second question, which blocks until
    // the inner timer clicks its OK. Only then does the action end and the outer call return.
    const quint8 outer = showAndDo([] { return FarsiMessageDlg("پرسش اول", 3, 2, 2); }, [&](TfrmFarsiMessageDlg *first) {
        // Queued before the second question for the same reason as in showAndDo: the call below
        // blocks until this has run.
        QTimer::singleShot(0, [&] {
            auto *second = qobject_cast<TfrmFarsiMessageDlg *>(QApplication::activeModalWidget());
            ASSERT_TRUE(second);
            EXPECT_NE(second, first);
            EXPECT_FALSE(first->isVisible());
            innerText = second->lblMessageLength->text();
            second->btnOk1->click();
        });
        inner = FarsiMessageDlg("پرسش دوم", 3, 2, 2);
    });
    qInstallMessageHandler(previous);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(innerText, "پرسش دوم");
    // The first question was closed with no button pressed, so it reports cancel rather than a
    // choice.
    EXPECT_EQ(outer, 2);
    // Qt warns of a recursive call when exec() is entered again on a dialog already running, which
    // is how a reused box would show up.
    EXPECT_EQ(warnings.filter("Recursive"), QStringList());
    // The one instance serves the next message again.
    EXPECT_EQ(showAndDo([] { return FarsiMessageDlg("پرسش", 3, 2, 2); }, [](TfrmFarsiMessageDlg *d) { d->btnOk1->click(); }), 1);
}
