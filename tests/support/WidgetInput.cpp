/*
 * Drives widgets with synthetic input and reads a tree back as text. Keys go to whichever widget
 * has the focus, so a test activates its window first; typeLetters instead sends to the widget it
 * is given.
 */
#include "support/WidgetInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>

namespace kdtest {

QWidget *focused() { return QApplication::focusWidget(); }

void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *w = focused();
    ASSERT_TRUE(w) << "no widget has the focus";
    QTest::keyClick(w, key, modifiers);
}

void type(const QString &text)
{
    QWidget *w = focused();
    ASSERT_TRUE(w) << "no widget has the focus";
    QTest::keyClicks(w, text);
}

void activate(QWidget &window)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void typeLetters(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        // Key code 0 with the character as the event's text gets letters through that have no
        // Latin key, such as Persian ones.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

QStringList treeCaptions(QTreeWidget *tree)
{
    QStringList out;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        // Top-level items have depth 0, so an item at depth 2 gets four leading spaces.
        out << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

}
