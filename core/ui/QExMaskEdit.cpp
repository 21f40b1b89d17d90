/*
 * A masked date edit that starts on today's solar date and lets digits through while typing. The
 * constructor also splits that date into texts and integers, which later typing does not update.
 * Lasting focus changes emit signals and switch the highlight; transient ones do neither.
 */
#include "core/ui/QExMaskEdit.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"

TExMaskEdit::TExMaskEdit(QWidget *parent) : QLineEdit(parent)
{
    // Each 9 stands for a digit, the slashes are fixed, and the blank after the semicolon fills
    // empty places.
    setInputMask(QStringLiteral("9999/99/99; "));
    Strs = Shamsi_Date(Clock::today(), Sal, Mah, Roz);
    setText(Strs);
    Year = Sal.toInt();
    Month = Mah.toInt();
    Day = Roz.toInt();
}

void TExMaskEdit::setAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    QLineEdit::setAlignment(editkeys::toQt(alignment));
}

QString TExMaskEdit::Shamsi_Date(const QDate &EnDate, QString &_Sal, QString &_Mah, QString &_Roz)
{
    // The parts are cut by position: "1403/07/15" gives "1403", "07" and "15".
    const QString text = solar::fromGregorian(EnDate);
    _Sal = text.left(4);
    _Mah = text.mid(5, 2);
    _Roz = text.mid(8, 2);
    return text;
}

void TExMaskEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter and the arrows move on, and still reach the edit.
    if (editkeys::isEnter(event) || event->key() == Qt::Key_Down)
        focusNextChild();
    else if (event->key() == Qt::Key_Up)
        focusPreviousChild();
    // Enter skips the digit filter so that QLineEdit can handle it.
    if (editkeys::isEnter(event))
        QLineEdit::keyPressEvent(event);
    else
        editkeys::digitsOnly(event, [this](QKeyEvent *e) { QLineEdit::keyPressEvent(e); });
}

void TExMaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (editkeys::isTransient(event->reason()))
        return;
    deselect();   // no automatic selection on entering
    emit entered();
    focus_.enter(this, InnerColor);
}

void TExMaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (editkeys::isTransient(event->reason()))
        return;
    emit exited();
    focus_.leave(this);
}
