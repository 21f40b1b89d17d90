// Small helpers for driving and reading views in tests.
#pragma once

#include <QString>
#include <QStringList>

class QTreeWidget;
class QWidget;

namespace kdtest {

// Types any letters key by key (QTest's key clicks take Latin letters only).
void typeLetters(QWidget *w, const QString &text);

// Node captions of a tree, depth first, children indented by two spaces a level.
QStringList treeCaptions(QTreeWidget *tree);

}
