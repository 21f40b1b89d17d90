// Small helpers for driving and reading views in tests.
#pragma once

#include <qnamespace.h>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QWidget;

namespace kdtest {

// What a person's keys reach: the focused widget of the active window.
QWidget *focused();
// A key, or text, sent to the focused widget; a failure when nothing has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void type(const QString &text);
// Activates the window and waits until it is the active one.
void activate(QWidget &window);

// Types any letters key by key (QTest's key clicks take Latin letters only).
void typeLetters(QWidget *w, const QString &text);

// Node captions of a tree, depth first, children indented by two spaces a level.
QStringList treeCaptions(QTreeWidget *tree);

}
