/*
 * Reads the edit's text as money or a 32-bit whole number, with a default for text that does not
 * parse, and filters its key presses.
 */
#include "core/NumEditUnit.h"
#include "core/EditKeys.h"
#include "core/NumberText.h"

Money TNumEdit::GetValueCurr() const { return Money::parse(text()).value_or(Money()); }

int TNumEdit::GetValueInt() const { return numtext::parseInt32(text()).value_or(0); }

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    editkeys::digitsOnly(event, [this](QKeyEvent *e) { QLineEdit::keyPressEvent(e); });
}
