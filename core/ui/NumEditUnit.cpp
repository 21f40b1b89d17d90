/*
 * Reads the edit's text as a number, giving 0 when it does not parse, and sends key presses
 * through the digit filter.
 */
#include "core/ui/NumEditUnit.h"
#include "core/ui/EditKeys.h"
#include "core/values/NumberText.h"

Money TNumEdit::GetValueCurr() const { return Money::parse(text()).value_or(Money()); }

int TNumEdit::GetValueInt() const { return numtext::parseInt32(text()).value_or(0); }

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    editkeys::digitsOnly(event, [this](QKeyEvent *e) { QLineEdit::keyPressEvent(e); });
}
