// The edit controls driven offscreen by typed keys, as a person types into a right-to-left form.
#include "core/values/ConvertError.h"
#include "core/ui/NumEdit01Unit.h"
#include "core/ui/NumEditUnit.h"
#include "core/ui/QExEdit.h"
#include "core/ui/QExMaskEdit.h"
#include "core/values/SolarCalendar.h"
#include "core/ui/cus_MaskEdit.h"
#include "support/QtPrinters.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// A form that records the keys reaching its own key-press handler.
class RecordingForm : public QWidget {
public:
    // Qt passes a key press that a control ignores on to its parent, so a key listed here is one
    // the control did not keep for itself.
    QList<int> keys;
protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

// Gives each case a form of its own. Controls are added first, then show() makes the window
// active, and only then does focus() have an effect that can be checked. The form is a member, so
// it and the controls it owns go away with the case.
class EditControls : public ::testing::Test {
protected:
    // The window gives its first field the focus; that is a plain one, so that each case
    // enters its own controls itself.
    void SetUp() override { (new QVBoxLayout(&form))->addWidget(new QLineEdit(&form)); }

    // The order of the calls is the order of the focus chain, which the cases on Enter and the
    // arrow keys depend on. The form becomes the parent and owner.
    template <typename T>
    T *add()
    {
        auto *w = new T(&form);
        form.layout()->addWidget(w);
        return w;
    }
    void show()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        // QApplication::focusWidget() is of use only while the window is active. A failed ASSERT
        // returns from this helper alone, so the calling case goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    static void focus(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        // Lets work that was posted during the change of focus run before the case looks at the
        // result.
        QCoreApplication::processEvents();
    }
    static QColor background(const QWidget *w) { return w->palette().color(QPalette::Base); }

    RecordingForm form;
};

// Types a text key by key; characters beyond ASCII arrive as a keyboard layout sends them.
void type(QWidget *w, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    for (QChar c : text) {
        // The cast to char holds the whole character only below 128. Others are sent with their
        // text and no key code, so a control has to go by the text.
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()), modifiers);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), modifiers);
    }
}

// Sets the filter and hands the same control back, so that it can wrap add() in one expression. In
// spite of its name it is used for the text filters too.
TExEdit *numberField(TExEdit *e, TExEdit::TFilterKind kind, TExEdit::TFNumType type)
{
    e->FilterKind = kind;
    e->FNumType = type;
    return e;
}

}

TEST_F(EditControls, AmountGroupsWhileTyping)
{
    TExEdit *e = numberField(add<TExEdit>(), TExEdit::fkNumber, TExEdit::ftMoney);
    show();
    focus(e);
    QStringList changes;
    // The first three digits report one change each, so entries 3 and 4 of this list both come
    // from the fourth key.
    QObject::connect(e, &TExEdit::changed, [&](const QString &t) { changes << t; });
    const char *shown[] = {"1", "12", "123", "1,234", "12,345", "123,456", "1,234,567"};
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(e, char('1' + i));
        EXPECT_EQ(e->text(), shown[i]);
        // Regrouping replaces the text, and the cursor has to be at its end again or the next
        // digit would land in the wrong place.
        EXPECT_EQ(e->cursorPosition(), e->text().size()) << shown[i];
    }
    // The form sees the text as typed first, then the regrouped one.
    EXPECT_EQ(changes.mid(3, 2), (QStringList{"1234", "1,234"}));
    EXPECT_EQ(e->ToInt64(), 1234567);

    // Taking the 7 away moves both commas: 1,234,567 becomes 123,456.
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), "123,456");
    e->setText("12");
    // On an amount the keypad's plus appends three zeros, so 12 becomes 12,000. Its minus appends
    // two, which makes 1,200 below.
    QTest::keyClick(e, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(e->text(), "12,000");
    e->setText("12");
    QTest::keyClick(e, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(e->text(), "1,200");
}

TEST_F(EditControls, EachFilterKind)
{
    struct Case { TExEdit::TFilterKind kind; TExEdit::TFNumType type; const char *typed; const char *shown; };
    // A whole number and an amount keep digits only, while a real number also keeps its first
    // point: 1.2.3x gives 1.23. A number field without a number type filters nothing. The text
    // filter drops Latin and Persian digits alike, whatever the number type.
    const Case cases[] = {
        {TExEdit::fkNumber, TExEdit::ftInt, "12a.3-", "123"},
        {TExEdit::fkNumber, TExEdit::ftInt, "۱۲۳", "123"},     // a Persian keyboard types numbers too
        {TExEdit::fkNumber, TExEdit::ftReal, "1.2.3x", "1.23"},
        {TExEdit::fkNumber, TExEdit::ftMoney, "1a2.", "12"},
        {TExEdit::fkNumber, TExEdit::ftNone, "a1.", "a1."},
        {TExEdit::fkString, TExEdit::ftNone, "ab12c", "abc"},
        {TExEdit::fkString, TExEdit::ftInt, "سلام۱ ک", "سلام ک"},
        {TExEdit::fkAll, TExEdit::ftNone, "a1.-", "a1.-"},
    };
    QList<TExEdit *> edits;
    for (int i = 0; i < int(std::size(cases)); ++i)
        edits << numberField(add<TExEdit>(), cases[i].kind, cases[i].type);
    show();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        focus(edits[i]);
        type(edits[i], QString::fromUtf8(cases[i].typed));
        EXPECT_EQ(edits[i]->text(), QString::fromUtf8(cases[i].shown)) << cases[i].typed;
    }
}

TEST_F(EditControls, PastingAndCapitals)
{
    TExEdit *number = numberField(add<TExEdit>(), TExEdit::fkNumber, TExEdit::ftInt);
    TExEdit *name = add<TExEdit>();
    name->CaseMode = TExEdit::cmFirst;
    show();
    QApplication::clipboard()->setText("99");
    focus(number);
    // Shift+Insert must leave the field empty though the clipboard holds digits. Control+V with
    // the same clipboard then pastes them.
    QTest::keyClick(number, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(number->text(), "");
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(number->text(), "99");

    focus(name);
    // Only the first letter of the whole text is raised, so the second word stays small.
    type(name, "ali reza");
    EXPECT_EQ(name->text(), "Ali reza");
}

TEST_F(EditControls, EnterMovesOnAndNeverReachesTheForm)
{
    TExEdit *first = add<TExEdit>();
    TExEdit *second = numberField(add<TExEdit>(), TExEdit::fkNumber, TExEdit::ftMoney);
    TExEdit *third = add<TExEdit>();
    show();
    focus(first);
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);
    // The main Enter and the one on the keypad are different keys in Qt, and both have to move the
    // focus on.
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), third);
    EXPECT_TRUE(form.keys.isEmpty());
    EXPECT_EQ(first->text(), "");
}

TEST_F(EditControls, HighlightAndZeroOnExit)
{
    TExEdit *withZero = numberField(add<TExEdit>(), TExEdit::fkNumber, TExEdit::ftInt);
    withZero->ZeroOnExit = true;
    TExEdit *without = numberField(add<TExEdit>(), TExEdit::fkNumber, TExEdit::ftInt);
    TExEdit *other = add<TExEdit>();
    show();
    QColor atEnter;
    // Starts as a word the field never holds, so a signal that did not come cannot pass for an
    // empty text.
    QString atExit = "unset";
    QObject::connect(withZero, &TExEdit::entered, [&] { atEnter = background(withZero); });
    // Reads the text at the moment of the signal. The "0" expected below means that the zero is
    // filled in before the form's exit handler runs.
    QObject::connect(withZero, &TExEdit::exited, [&] { atExit = withZero->text(); });
    EXPECT_EQ(background(withZero), QColor(Qt::white));

    focus(withZero);
    EXPECT_EQ(atEnter, QColor(Qt::white));   // the form's enter handler runs first
    EXPECT_EQ(background(withZero), QColor(0xFF, 0xFF, 0xA7));
    focus(other);
    EXPECT_EQ(background(withZero), QColor(Qt::white));
    EXPECT_EQ(atExit, "0");

    // Without the flag, an empty field is left empty.
    focus(without);
    focus(other);
    EXPECT_EQ(without->text(), "");
}

TEST_F(EditControls, Readers)
{
    // An empty optional or a null pointer means that the reader must throw EConvertError for this
    // text.
    struct Case { const char *text; std::optional<int> toInt; std::optional<qint64> toInt64; const char *toCurr; std::optional<double> toFloat; };
    // An empty text reads as zero, and commas, outer blanks and Persian digits are accepted. The
    // whole-number readers refuse 12.5 instead of cutting it to 12. Nine thousand million is
    // beyond a 32-bit int, so ToInt() throws where ToInt64() still gives the value.
    const Case cases[] = {
        {"", 0, 0, "0", 0.0},
        {"1,234", 1234, 1234, "1234", 1234.0},
        {" -12 ", -12, -12, "-12", -12.0},
        {"12.5", std::nullopt, std::nullopt, "12.5", 12.5},
        {"9,000,000,000", std::nullopt, 9000000000LL, "9000000000", 9e9},
        {"۱۲۳", 123, 123, "123", 123.0},
        {"abc", std::nullopt, std::nullopt, nullptr, std::nullopt},
    };
    TExEdit *e = add<TExEdit>();
    for (const Case &c : cases) {
        e->setText(QString::fromUtf8(c.text));
        if (c.toInt) EXPECT_EQ(e->ToInt(), *c.toInt) << c.text; else EXPECT_THROW(e->ToInt(), EConvertError) << c.text;
        if (c.toInt64) EXPECT_EQ(e->ToInt64(), *c.toInt64) << c.text; else EXPECT_THROW(e->ToInt64(), EConvertError) << c.text;
        if (c.toCurr) EXPECT_EQ(e->ToCurr(), *Money::parse(QString(c.toCurr))) << c.text; else EXPECT_THROW(e->ToCurr(), EConvertError) << c.text;
        if (c.toFloat) EXPECT_DOUBLE_EQ(e->ToFloat(), *c.toFloat) << c.text; else EXPECT_THROW(e->ToFloat(), EConvertError) << c.text;
    }
    e->setText(" ");
    // A single blank counts as content for IsEmpty(), yet CurText() gives an empty text for it, so
    // the two do not agree on what is empty.
    EXPECT_FALSE(e->IsEmpty());
    EXPECT_EQ(e->CurText(), "");
    EXPECT_EQ(TExEdit::Seprator("1234567"), "1,234,567");
    // Takes the outer blanks away along with the commas.
    EXPECT_EQ(TExEdit::DelComa(" 1,234,567 "), "1234567");
}

TEST_F(EditControls, NumberOnlyEdits)
{
    TNumEdit *n = add<TNumEdit>();
    TNumEdit01 *n01 = add<TNumEdit01>();
    show();
    // The cast gives both entries the same type, which the list in braces needs. It also runs the
    // derived control through the same checks.
    for (TNumEdit *e : {n, static_cast<TNumEdit *>(n01)}) {
        focus(e);
        type(e, "1a2.-3۴");
        // The letter, the point and the minus are dropped, and the Persian 4 is stored as a Latin
        // one.
        EXPECT_EQ(e->text(), "1234");
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_EQ(e->GetValueInt(), 123);
        EXPECT_EQ(e->GetValueCurr(), Money::fromWhole(123));
    }
    // setText() does not go through the keys, so the letter does get in. These readers then answer
    // zero, where those of TExEdit throw.
    n->setText("x");
    EXPECT_EQ(n->GetValueInt(), 0);
    EXPECT_EQ(n->GetValueCurr(), Money());
}

TEST_F(EditControls, DateEditStartsTodayAndTakesDigitsOnly)
{
    TExEdit *before = add<TExEdit>();
    TExMaskEdit *date = add<TExMaskEdit>();
    TExEdit *after = add<TExEdit>();
    show();
    const QString today = solar::today();
    EXPECT_EQ(date->text(), today);
    EXPECT_EQ(date->Strs, today);
    EXPECT_EQ(QStringList({date->Sal, date->Mah, date->Roz}), today.split('/'));
    // Packs the three numbers into one, so that 1403/03/26 would be 14030326, the date's digits
    // without the slashes.
    EXPECT_EQ(date->Year * 10000 + date->Month * 100 + date->Day, QString(today).remove('/').toInt());

    QString y, m, d;
    // The whole date is the return value, while year, month and day come back through the last
    // three arguments as text, with their leading zeros.
    EXPECT_EQ(TExMaskEdit::Shamsi_Date(QDate(2024, 6, 15), y, m, d), "1403/03/26");
    EXPECT_EQ(QStringList({y, m, d}), QStringList({"1403", "03", "26"}));
    EXPECT_EQ(TExMaskEdit::Shamsi_Date(QDate(2024, 12, 22), y, m, d), "1403/10/02");

    focus(date);
    EXPECT_EQ(background(date), QColor(0xFF, 0xFF, 0x00));
    // A plain QLineEdit selects all its text when Tab brings the focus; this control must not.
    EXPECT_FALSE(date->hasSelectedText());
    date->setCursorPosition(0);
    // The letter and the minus are dropped, Persian digits are stored as Latin ones, and the
    // cursor steps over the slashes, so the eight digits left fill the year, the month and the
    // day.
    type(date, "14a0-3۰۵۲۰");
    EXPECT_EQ(date->text(), "1403/05/20");
    // Down goes to the next control and Up to the previous one, while Return acts like Down. The
    // date takes the focus back before each key.
    QTest::keyClick(date, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), after);
    EXPECT_NE(background(date), QColor(0xFF, 0xFF, 0x00));
    focus(date);
    QTest::keyClick(date, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), before);
    focus(date);
    QTest::keyClick(date, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(EditControls, DayFirstDateEntry)
{
    Tcus_MaskEdit *date = add<Tcus_MaskEdit>();
    TExEdit *after = add<TExEdit>();
    show();
    EXPECT_EQ(date->text(), solar::today());

    // A fixed date makes the expected texts below independent of the day the case runs.
    date->setText("1402/05/17");
    focus(date);
    // In yyyy/mm/dd the month starts at position 5 and the day at 8, so entry begins on the day's
    // tens digit.
    EXPECT_EQ(date->cursorPosition(), 8);
    QTest::keyClick(date, '5');                       // the day's tens digit is 0 to 3
    EXPECT_EQ(date->text(), "1402/05/17");
    // A 3 in front of the old 7 would make day 37, so the units fall to 0 and the day is 30.
    QTest::keyClick(date, '3');
    EXPECT_EQ(date->text(), "1402/05/30");
    EXPECT_EQ(date->cursorPosition(), 9);

    // Day, then month, then the year's last two digits, on the keypad.
    date->setCursorPosition(8);
    type(date, "21", Qt::KeypadModifier);
    // The second digit of the day ends that part, and the selection jumps back to the month at 5.
    // After the month it goes to 2, the last two digits of the year, so the 14 in front is not
    // typed.
    EXPECT_EQ(date->selectionStart(), 5);
    QTest::keyClick(date, '2', Qt::KeypadModifier);   // the month's tens digit is 0 or 1
    EXPECT_EQ(date->text(), "1402/05/21");
    type(date, "06", Qt::KeypadModifier);
    EXPECT_EQ(date->selectionStart(), 2);
    type(date, "03", Qt::KeypadModifier);
    EXPECT_EQ(date->text(), "1403/06/21");

    date->setCursorPosition(5);
    // A 1 before the old 6 would make month 16, so the units become 0 here as well, and the cursor
    // moves on to them.
    QTest::keyClick(date, '1');
    EXPECT_EQ(date->text(), "1403/10/21");
    EXPECT_EQ(date->cursorPosition(), 6);

    // Leaving with a wrong date is refused and the focus comes back.
    int exits = 0;
    QObject::connect(date, &Tcus_MaskEdit::exited, [&] { ++exits; });
    // 1402 is not a leap year, so its twelfth month ends on the 29th. The same day in 1403, used
    // further down, exists.
    date->setText("1402/12/30");
    {
        kdtest::MessageAnswers answers({1});
        focus(after);
        // The focus comes back through the event loop, so the events have to run again before it
        // is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.texts(), QStringList{"تاريخ را اشتباه وارد كرده ايد"});
    }
    EXPECT_EQ(QApplication::focusWidget(), date);
    date->setText("1403/12/30");
    focus(after);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), after);
    // The signal comes for the refused exit as well as for the accepted one, so a handler cannot
    // take it to mean that the date is right.
    EXPECT_EQ(exits, 2);
}

TEST_F(EditControls, DayFirstDateCheck)
{
    struct Case { const char *text; int result; };
    // 0 stands for no date, 1 for a right one and -1 for a wrong one. Months 1 to 6 have 31 days,
    // 7 to 11 have 30, and the twelfth has 29, or 30 in a leap year. Leap years are not simply
    // every fourth: after 1403 comes 1408, and 1407 is refused. A blank left in any part makes the
    // date wrong, while the year 1 is accepted.
    const Case cases[] = {
        {"", 0}, {"0000/00/00", 0}, {"1403/12/30", 1}, {"1402/12/30", -1}, {"1402/12/29", 1},
        {"1408/12/30", 1}, {"1407/12/30", -1}, {"1402/07/31", -1}, {"1402/06/31", 1}, {"1402/11/30", 1},
        {"1402/13/01", -1}, {"1402/00/10", -1}, {"1402/01/00", -1}, {"1402/01/32", -1},
        {"14  /01/01", -1}, {"1402/ 1/10", -1}, {"1402/01/1 ", -1}, {"0001/01/01", 1}};
    Tcus_MaskEdit *date = add<Tcus_MaskEdit>();
    for (const Case &c : cases) {
        date->setText(c.text);
        // The displayed text is added to the message because the input mask may show something
        // other than what was set.
        EXPECT_EQ(date->CheckDate(), c.result) << c.text << " shown as " << date->displayText().toStdString();
    }
}
