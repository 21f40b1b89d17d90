/*
 * Builds and fills the controls of the code list windows. The filling functions block the signals
 * of the control they change, so that loading data does not run handlers connected to it;
 * syncSearch does this for the field box but not for the text box.
 */
#include "treasury/expenses/CodeListView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace codelist {

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *line = new QHBoxLayout;
    for (QWidget *w : widgets)
        line->addWidget(w);
    return line;
}

QTableWidget *grid(const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

QWidget *floatingPanel(QWidget *parent, int width, int height)
{
    auto *panel = new QWidget(parent);
    panel->setAutoFillBackground(true);
    panel->setFixedSize(width, height);
    // The border rule below names this object, since a plain QWidget rule would also frame the
    // controls inside the panel.
    panel->setObjectName(QStringLiteral("codePanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#codePanel { border: 1px solid gray; background: palette(window); }"));
    new QVBoxLayout(panel);
    panel->hide();
    return panel;
}

void centre(QWidget *panel, QWidget *parent)
{
    // move takes parent coordinates, so `panel` must be a child of `parent`: a width of 500 in 800
    // gives x = 150. raise puts it above its siblings.
    panel->move((parent->width() - panel->width()) / 2, (parent->height() - panel->height()) / 2);
    panel->raise();
}

QLineEdit *accountEdit()
{
    auto *e = new QLineEdit;
    e->setReadOnly(true);
    e->setMaxLength(10);
    e->setFixedWidth(80);
    return e;
}

QLineEdit *digitsEdit(int maxLength)
{
    auto *e = new QLineEdit;
    e->setMaxLength(maxLength);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9۰-۹]*")), e));
    e->setStyleSheet(kFocusYellow);
    return e;
}

void fill(QTableWidget *grid, const QList<QStringList> &cells, int current)
{
    const QSignalBlocker block(grid);
    grid->setRowCount(int(cells.size()));
    for (int r = 0; r < cells.size(); ++r)
        for (int col = 0; col < cells[r].size() && col < grid->columnCount(); ++col)
            grid->setItem(r, col, new QTableWidgetItem(cells[r][col]));
    // An index out of range, such as -1, selects nothing new. The signals are still blocked here,
    // so a caller that depends on the new current row must act on it itself.
    if (current >= 0 && current < cells.size())
        grid->setCurrentCell(current, 0);
}

void fillGroups(QComboBox *box, const QList<CodeDetailAccount::Group> &groups)
{
    // An equal count keeps the entries and the current choice; a rebuild ends on the first group
    // without a signal.
    if (box->count() == groups.size())
        return;
    const QSignalBlocker block(box);
    box->clear();
    for (const CodeDetailAccount::Group &g : groups)
        box->addItem(g.name);
}

void syncSearch(QComboBox *field, QLineEdit *text, int index, const QString &value)
{
    {
        const QSignalBlocker block(field);
        field->setCurrentIndex(index);
    }
    // Setting the same text again would move the cursor while the user types. A real change does
    // emit textChanged.
    if (text->text() != value)
        text->setText(value);
}

}
