/*
 * Holds the key, list, alignment and focus colour helpers of the edit controls. digitsOnly reads a
 * key through typedChar, which turns Persian and Arabic-Indic digits into Latin ones, and passes a
 * retyped copy to the base handler. FocusColor keeps the colour from before enter so that leave
 * can put it back.
 */
#include "core/ui/EditKeys.h"

#include <QComboBox>

namespace editkeys {

QChar typedChar(const QKeyEvent *event)
{
    // Delete can carry the control character 0x7F as its text, so it is ruled out by key.
    if (event->text().isEmpty() || event->key() == Qt::Key_Delete)
        return {};
    const QChar c = event->text().at(0);
    const char16_t u = c.unicode();
    // U+06F5 lies 5 above U+06F0 and so becomes '5'.
    if (u >= 0x06F0 && u <= 0x06F9)
        return QChar(u'0' + (u - 0x06F0));
    if (u >= 0x0660 && u <= 0x0669)
        return QChar(u'0' + (u - 0x0660));
    return c;
}

void refill(QComboBox *box, const QStringList &items, const QString &text)
{
    const QSignalBlocker blocker(box);
    // An equal list is left alone; one differing item or count rebuilds it all.
    bool same = box->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = box->itemText(i) == items.at(i);
    if (!same) {
        box->clear();
        box->addItems(items);
    }
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentIndex(box->findText(text));
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isEnter(const QKeyEvent *event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

QKeyEvent retyped(const QKeyEvent *event, QChar c)
{
    return QKeyEvent(event->type(), event->key(), event->modifiers(), QString(c), event->isAutoRepeat(),
                     ushort(event->count()));
}

void digitsOnly(QKeyEvent *event, const std::function<void(QKeyEvent *)> &base)
{
    const QChar c = typedChar(event);
    if (c.isNull()) {
        base(event);
    } else if (isDigit(c) || c == QLatin1Char('\b')) {
        QKeyEvent typed = retyped(event, c);
        // The copy lives on the stack, so base must not keep the pointer.
        base(&typed);
    }
}

Qt::Alignment toQt(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignTrailing | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify: break;
    }
    return Qt::AlignLeading | Qt::AlignVCenter;
}

bool isTransient(Qt::FocusReason reason)
{
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

}

void FocusColor::setBackground(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

void FocusColor::enter(QWidget *w, const QColor &inner)
{
    // A second enter without a leave must not store the focus colour as the old one.
    if (!focused_)
        old_ = w->palette().color(QPalette::Base);
    focused_ = true;
    setBackground(w, inner);
}

void FocusColor::leave(QWidget *w)
{
    if (focused_)
        setBackground(w, old_);
    focused_ = false;
}
