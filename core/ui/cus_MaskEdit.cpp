/*
 * A masked line edit for solar dates that steers typing from day to month to year. Focus puts the
 * caret on the day; key presses restrict the tens digits, and keypad releases move on to the next
 * part. Leaving the field runs CheckDate, reports an invalid date and asks for the focus back.
 */
#include "core/ui/cus_MaskEdit.h"
#include "core/ui/EditKeys.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"

#include <QApplication>
#include <QTimer>

namespace {
// Character positions, counted from 0, of "yyyy/mm/dd".
constexpr int kYearThirdDigit = 2;
// Positions 4 and 7 hold the slashes, so the month starts at 5 and the day at 8.
constexpr int kMonthTens = 5;
constexpr int kDayTens = 8;
constexpr int kEnd = 10;
}

Tcus_MaskEdit::Tcus_MaskEdit(QWidget *parent) : QLineEdit(parent)
{
    setCursor(Qt::IBeamCursor);
    // A space stands for each digit not yet typed, which is why CheckDate trims the parts.
    setInputMask(QStringLiteral("9999/99/99; "));
    setText(solar::today());
}

// After setSelection(5, 1) the caret is at 6, yet the next digit replaces position 5; the
// selection's start gives the right place.
int Tcus_MaskEdit::typingPosition() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void Tcus_MaskEdit::setAt(int position, const QString &digits, int caret)
{
    QString t = displayText();
    t.replace(position, digits.size(), digits);
    setText(t);
    // setText moves the caret, so it is placed afterwards.
    setCursorPosition(caret);
}

int Tcus_MaskEdit::CheckDate() const
{
    // displayText keeps the blanks, so the parts stay at fixed positions; text() would drop them.
    const QString t = displayText();
    const QString y = t.mid(0, 4).trimmed(), m = t.mid(5, 2).trimmed(), d = t.mid(8, 2).trimmed();
    auto blank = [](const QString &part) { return part.isEmpty() || part.count(QLatin1Char('_')) == part.size(); };
    if ((blank(y) && blank(m) && blank(d)) || t == QLatin1String("0000/00/00"))
        return 0;
    if (t.trimmed().size() < 10 || y.size() < 4 || m.size() < 2 || d.size() < 2)
        return -1;
    const auto year = numtext::parseInt32(y), month = numtext::parseInt32(m), day = numtext::parseInt32(d);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1)
        return -1;
    // The day limit depends on both year and month, so those are checked first. "1403/13/01" has
    // already failed on its month.
    return *day <= solar::monthLength(*year, *month) ? 1 : -1;
}

void Tcus_MaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (editkeys::isTransient(event->reason()))
        return;
    deselect();
    // Set after the base handler, which may move the caret or select text itself.
    setCursorPosition(kDayTens);
}

void Tcus_MaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (editkeys::isTransient(event->reason()))
        return;
    if (CheckDate() == -1) {
        PersianMessageDlg(QStringLiteral("تاريخ را اشتباه وارد كرده ايد"), QApplication::applicationDisplayName(),
                          QMessageBox::NoIcon, QMessageBox::Ok, 2);
        // Back into the field once the focus change that left it is over.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
    // Emitted after an invalid date as well, so a receiver that needs a valid one must call
    // CheckDate.
    emit exited();
}

void Tcus_MaskEdit::keyPressEvent(QKeyEvent *event)
{
    const QChar c = editkeys::typedChar(event);
    if (c.isNull() || c == QLatin1Char('\b') || editkeys::isEnter(event) || c == QLatin1Char('\t')) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int at = typingPosition();
    if (at == kDayTens) {
        if (c < QLatin1Char('0') || c > QLatin1Char('3'))
            return;
        if (c == QLatin1Char('3')) {
            // A 3 becomes "30" with the caret on the zero: typing 1 next gives 31. The month's 1
            // likewise becomes "10", and a following 2 gives 12.
            setAt(kDayTens, QStringLiteral("30"), kDayTens + 1);
            return;
        }
    } else if (at == kMonthTens) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return;
        if (c == QLatin1Char('1')) {
            setAt(kMonthTens, QStringLiteral("10"), kMonthTens + 1);
            return;
        }
    }
    QKeyEvent typed = editkeys::retyped(event, c);
    QLineEdit::keyPressEvent(&typed);
}

void Tcus_MaskEdit::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    const bool keypadDigit = (event->modifiers() & Qt::KeypadModifier) && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9;
    if (!keypadDigit)
        return;
    // Day typed: on to the month; month typed: on to the year's last two digits.
    if (cursorPosition() == kEnd)
        setSelection(kMonthTens, 1);
    else if (cursorPosition() == kDayTens)
        setSelection(kYearThirdDigit, 1);
}
