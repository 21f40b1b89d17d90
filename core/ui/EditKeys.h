// Shared pieces of the edit controls: the typed character of a key, the focus colour, alignment.
#pragma once

#include <QColor>
#include <QKeyEvent>
#include <QWidget>
#include <QStringList>
#include <functional>

class QComboBox;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

namespace editkeys {

// The character a key types, with Persian and Arabic-Indic digits as Latin ones (so that a
// Persian keyboard layout types numbers too); a null character for a key that types nothing.
QChar typedChar(const QKeyEvent *event);
bool isDigit(QChar c);
bool isEnter(const QKeyEvent *event);
// The same key event typing `c` instead.
QKeyEvent retyped(const QKeyEvent *event, QChar c);
// Hands a key on as the digit-only edits take it: keys that type nothing pass as they are,
// digits (Persian ones as Latin) and Backspace pass, every other character is swallowed.
void digitsOnly(QKeyEvent *event, const std::function<void(QKeyEvent *)> &base);
// Left and right as the reading direction sees them, so that left is the start in Persian.
Qt::Alignment toQt(TAlignment alignment);
// Focus changes that the enter and exit handlers do not see (menus, window switches).
bool isTransient(Qt::FocusReason reason);
// A combo box's list replaced when it differs from `items`, and its text (an editable box) or
// its current item (a list) set to `text`, without signals.
void refill(QComboBox *box, const QStringList &items, const QString &text);

}

// The background a control shows while it has the focus, and the one it goes back to.
class FocusColor {
public:
    void enter(QWidget *w, const QColor &inner);
    void leave(QWidget *w);
    static void setBackground(QWidget *w, const QColor &c);

private:
    QColor old_;
    bool focused_ = false;
};
