// The pieces the expense and income windows share: rows of controls, the read-only grid, the
// editor panel floating over the list, and keeping the search controls in step.
#pragma once

#include "treasury/expenses/CodeDetailAccount.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace codelist {

// An edit turns light yellow while it has the focus.
inline const QString kFocusYellow = QStringLiteral("QLineEdit:focus { background: rgb(255, 255, 167); }");

QHBoxLayout *row(std::initializer_list<QWidget *> widgets);
QTableWidget *grid(const QStringList &titles);
// A hidden panel with a vertical layout, over `parent`.
QWidget *floatingPanel(QWidget *parent, int width, int height);
void centre(QWidget *panel, QWidget *parent);
// The subsidiary number: read-only, ten characters.
QLineEdit *accountEdit();
// Digits and Backspace only (a pasted text with anything else is refused).
QLineEdit *digitsEdit(int maxLength);
void fill(QTableWidget *grid, const QList<QStringList> &cells, int current);
void fillGroups(QComboBox *box, const QList<CodeDetailAccount::Group> &groups);
void syncSearch(QComboBox *field, QLineEdit *text, int index, const QString &value);

}
