/*
 * A line edit that sieves keys before QLineEdit sees them and regroups amounts after the text has
 * changed. A key press passes the special cases, then accepts, and reaches the base class as a
 * rebuilt event. In money fields textWasChanged writes the grouped text back, which calls it a
 * second time. The numeric readers start from the text without commas, so grouping does not change
 * their results.
 */
#include "core/ui/QExEdit.h"
#include "platform/PhysicalKeys.h"
#include "core/values/AmountText.h"
#include "core/values/ConvertError.h"
#include "core/values/NumberText.h"

TExEdit::TExEdit(QWidget *parent)
    : QLineEdit(parent), about_{QStringLiteral("TExEdit"), QStringLiteral("Kavor Dusem edit controls"),
                                QStringLiteral("number, amount and text entry")}
{
    setAlignment(taLeftJustify);
    FocusColor::setBackground(this, Qt::white);
    setCursor(Qt::IBeamCursor);
    connect(this, &QLineEdit::textChanged, this, &TExEdit::textWasChanged);
}

void TExEdit::setAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    QLineEdit::setAlignment(editkeys::toQt(alignment));
}

QString TExEdit::CurText() const { return DelComa(text()); }

namespace {
// Empty text returns T(), a zero for numbers, before the parse result is looked at; other text
// without a parsed value throws.
template <typename T>
T readOrRaise(const QString &text, std::optional<T> value)
{
    if (text.isEmpty())
        return T();
    if (!value)
        throw EConvertError(text);
    return *value;
}
}

int TExEdit::ToInt() const { return readOrRaise(CurText(), numtext::parseInt32(CurText())); }
qint64 TExEdit::ToInt64() const { return readOrRaise(CurText(), numtext::parseInteger(CurText())); }
Money TExEdit::ToCurr() const { return readOrRaise(CurText(), Money::parse(CurText())); }
double TExEdit::ToFloat() const { return readOrRaise(CurText(), numtext::parseReal(CurText())); }

QString TExEdit::Seprator(const QString &text) { return amounttext::groupAmount(text); }

QString TExEdit::DelComa(const QString &text) { return amounttext::withoutGroups(text).trimmed(); }

bool TExEdit::accepts(QChar c) const
{
    const bool control = c == QLatin1Char('\b') || c == QLatin1Char('\t') || c == QChar(0x1B);
    switch (FilterKind) {
    case fkAll:
        return true;
    case fkString:
        return !editkeys::isDigit(c);
    case fkNumber:
        if (FNumType == ftNone)
            return true;
        if (editkeys::isDigit(c) || control)
            return true;
        // Only ftReal takes a point, and only the first one: "12" accepts it, "1.2" does not.
        return FNumType == ftReal && c == QLatin1Char('.') && !text().contains(QLatin1Char('.'));
    }
    return true;
}

void TExEdit::keyPressEvent(QKeyEvent *event)
{
    if (FilterKind == fkNumber && event->key() == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier))
        return;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (FilterKind == fkNumber && FNumType == ftMoney && keypad
        && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
        // Keypad "+" adds three zeros and "-" two; the characters themselves are refused.
        setText(text() + (event->key() == Qt::Key_Plus ? QStringLiteral("000") : QStringLiteral("00")));
        return;
    }
    if (editkeys::isEnter(event)) {
        focusNextChild();
        return;
    }

    QChar c = editkeys::typedChar(event);
    // Keys without a character go to QLineEdit unfiltered. Ctrl+V is recognised by the key's
    // place, so it also works where the layout types another letter there.
    if (c.isNull() || (FilterKind == fkNumber && PhysicalKeys::latinKey(event) == Qt::Key_V && (event->modifiers() & Qt::ControlModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!accepts(c))
        return;
    if (CaseMode == cmFirst && cursorPosition() == 0 && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        c = c.toUpper();
    // QLineEdit inserts the text carried by the event, so a changed character needs a new event.
    QKeyEvent typed = editkeys::retyped(event, c);
    QLineEdit::keyPressEvent(&typed);
}

// For "1234" the inner call made by setText receives "1,234", finds the grouping unchanged and
// stops; that equality test ends the recursion.
void TExEdit::textWasChanged(const QString &text)
{
    emit changed(text);
    if (FNumType != ftMoney)
        return;
    const QString grouped = Seprator(DelComa(text));
    if (grouped != text)
        setText(grouped);   // notifies the change handler once more, with the grouped text
    setCursorPosition(int(this->text().size()));
}

void TExEdit::focusInEvent(QFocusEvent *event)
{
    if (!editkeys::isTransient(event->reason())) {
        emit entered();
        focus_.enter(this, InnerColor);
    }
    QLineEdit::focusInEvent(event);
}

void TExEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (editkeys::isTransient(event->reason()))
        return;
    // QLineEdit has already emitted editingFinished by now, so its handlers still see an empty
    // field, while handlers of exited read the filled-in "0".
    focus_.leave(this);
    if (FilterKind == fkNumber && ZeroOnExit && text().isEmpty())
        setText(QStringLiteral("0"));
    emit exited();
}
