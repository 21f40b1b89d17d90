/*
 * Splits captions that mark a letter with "&" into plain display text and a separately kept key.
 * shown() and accelerator() read a caption by the same "&&" rule, and the two setters combine
 * them. setCaption() leaves the letter in a dynamic property of the button, which byAccelerator()
 * compares with typed text, so a button has to pass through setCaption() to be found there.
 */
#include "core/ui/Captions.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVariant>

namespace {
constexpr const char *kAccelerator = "accelerator";
}

namespace Captions {

QString shown(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        // "A&&B&C" comes out as "A&BC"; a lone "&" at the very end is dropped too.
        if (caption.at(i) != QLatin1Char('&')) {
            text += caption.at(i);
        } else if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
            text += QLatin1Char('&');
            ++i;
        }
    }
    return text;
}

QChar accelerator(const QString &caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1);
        ++i;
    }
    return {};
}

void setCaption(QAbstractButton *button, const QString &caption)
{
    // setText() overwrites the button's shortcut from the new text, so it has to come before
    // setShortcut().
    button->setText(shown(caption));
    const QChar key = accelerator(caption);
    // An invalid QVariant removes the property, so a caption without a letter clears an earlier
    // one.
    button->setProperty(kAccelerator, key.isNull() ? QVariant() : QVariant(QString(key)));
    // Alt and the letter still press the button, as the accelerator did when it was drawn.
    button->setShortcut(QKeySequence::mnemonic(caption));
}

void setBuddyCaption(QLabel *label, const QString &caption, QWidget *buddy)
{
    // The text without the "&": the label's own mnemonic would underline the letter and split the
    // word's joining.
    label->setText(shown(caption));
    label->setBuddy(buddy);
    if (accelerator(caption).isNull() || !buddy)
        return;
    auto *key = new QShortcut(QKeySequence::mnemonic(caption), label);
    QObject::connect(key, &QShortcut::activated, buddy, [buddy] { buddy->setFocus(Qt::ShortcutFocusReason); });
}

QAbstractButton *byAccelerator(const QList<QAbstractButton *> &buttons, const QKeyEvent *event)
{
    // Shift and keypad flags are ignored; Ctrl or Meta stays in m and makes the check below return
    // null.
    const Qt::KeyboardModifiers m = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (event->text().size() != 1 || (m != Qt::NoModifier && m != Qt::AltModifier))
        return nullptr;
    const QString typed = event->text().toLower();
    for (QAbstractButton *b : buttons) {
        const QString key = b->property(kAccelerator).toString().toLower();
        if (!key.isEmpty() && key == typed && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}

}
