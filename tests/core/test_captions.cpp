// Captions with an accelerator: what is shown and which letter answers.
#include "core/ui/Captions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QPushButton>
#include <gtest/gtest.h>

// Checks how a caption with an ampersand is split into the text shown and the letter that answers,
// and how that letter then works on widgets. The first case calls the text functions alone. The
// other two set captions on a form's controls and hand over key events: one asks which button a
// key belongs to, the other lets the key travel through Qt and looks at where the focus ends up.
TEST(Captions, StoredAcceleratorsAreShownWithoutTheAmpersand)
{
    struct Case { const char *stored; const char *shown; const char *letter; };
    // The sales-invoice label captions as stored, trailing blanks included.
    const Case cases[] = {
        {"&خريدار", "خريدار", "خ"}, {"&شماره", "شماره", "ش"}, {"ش&ماره2", "شماره2", "م"}, {"توس&ط ", "توسط ", "ط"},
        {"&تاريخ ", "تاريخ ", "ت"}, {"کرايه &حمل ", "کرايه حمل ", "ح"}, {"را&ننده ", "راننده ", "ن"},
        {"دريافت ن&قدي ", "دريافت نقدي ", "ق"}, {"تو&ضيحات", "توضيحات", "ض"}, {"ف&روشنده ", "فروشنده ", "ر"},
        {"فيلد &1", "فيلد 1", "1"}, {"بـ&له", "بـله", "ل"}, {"خريد && فروش", "خريد & فروش", ""}, {"ساده", "ساده", ""},
    };
    for (const Case &c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(Captions::shown(stored), QString::fromUtf8(c.shown)) << c.stored;
        // A caption without an accelerator gives a null QChar, and a QString made from that is one
        // U+0000 character long, not empty. Removing it gives the "" of the last two cases.
        EXPECT_EQ(QString(Captions::accelerator(stored)).remove(QChar()), QString::fromUtf8(c.letter)) << c.stored;
    }
}

TEST(Captions, ButtonKeepsItsAcceleratorForItsForm)
{
    QWidget form;
    auto *buyer = new QPushButton(&form);
    auto *driver = new QPushButton(&form);
    Captions::setCaption(buyer, QStringLiteral("&خريدار"));
    Captions::setCaption(driver, QStringLiteral("را&ننده "));
    form.show();
    EXPECT_EQ(buyer->text(), "خريدار");
    const QList<QAbstractButton *> buttons{buyer, driver};
    struct Case { const char *text; Qt::KeyboardModifiers shift; QAbstractButton *expected; };
    // The letter counts with Alt or with no modifier, while Control rules it out. The last letter
    // stands in both shown texts but is marked in neither, so it finds nothing.
    const Case cases[] = {{"ن", Qt::AltModifier, driver}, {"خ", Qt::NoModifier, buyer},
                          {"خ", Qt::ControlModifier, nullptr}, {"ر", Qt::NoModifier, nullptr}};
    for (const Case &c : cases) {
        // The key code is 0, so only the event's text can lead to a button.
        QKeyEvent key(QEvent::KeyPress, 0, c.shift, QString::fromUtf8(c.text));
        EXPECT_EQ(Captions::byAccelerator(buttons, &key), c.expected) << c.text;
    }
    // The same key that found this button above must now find none, because a disabled button does
    // not answer.
    driver->setEnabled(false);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::AltModifier, QStringLiteral("ن"));
    EXPECT_EQ(Captions::byAccelerator(buttons, &key), nullptr);
}

// A control's caption shows the whole word; Alt and its letter still give the control the keys.
TEST(Captions, LabelShowsTheWordAndItsLetterFocusesTheControl)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *label = new QLabel;
    auto *nationalCode = new QLineEdit;
    auto *other = new QLineEdit;
    layout->addWidget(label);
    layout->addWidget(nationalCode);
    layout->addWidget(other);
    Captions::setBuddyCaption(label, QStringLiteral("کد&ملی"), nationalCode);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(label->text(), "کدملی");
    other->setFocus();
    // The key goes to the field that has the focus, not to the label, as it would when a person
    // types.
    QTest::sendKeyEvent(QTest::Click, other, Qt::Key(QChar(u'م').unicode()), QStringLiteral("م"), Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), nationalCode);
}
