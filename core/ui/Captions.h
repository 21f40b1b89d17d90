// Captions with a keyboard accelerator ("&" before a letter): shown without the "&", which would
// break the joining of Persian letters, and the accelerator kept for the form's own key handling.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QWidget;

namespace Captions {
// The caption as shown: every single "&" removed, "&&" shown as one "&".
QString shown(const QString &caption);
// The letter after the first single "&", or a null character when there is none.
QChar accelerator(const QString &caption);
// Shows the caption on the button and keeps its accelerator on it (Alt and the letter press it).
void setCaption(QAbstractButton *button, const QString &caption);
// Shows the caption on the label of the control BUDDY, without the "&"; Alt and the letter still
// give the control the keys.
void setBuddyCaption(QLabel *label, const QString &caption, QWidget *buddy);
// The visible, enabled button whose kept accelerator is the letter the key typed (plain or with
// Alt), or null.
QAbstractButton *byAccelerator(const QList<QAbstractButton *> &buttons, const QKeyEvent *event);
}
