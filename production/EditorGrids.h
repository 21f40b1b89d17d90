// The production editors' row grids: a plain table of titled columns, and its cells, editable or not.
#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QMetaObject>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QStyledItemDelegate>
#include <QStringList>
#include <QTableWidget>
#include <functional>

namespace productiongrids {

inline QTableWidget *editorGrid(QWidget *parent, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setHorizontalHeaderLabels(titles);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    return g;
}

inline QTableWidgetItem *cell(const QString &text, bool editable)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The editors of code cells take digits only, those of quantity cells digits and one ".".
class NumberCells : public QStyledItemDelegate {
public:
    NumberCells(QObject *parent, QSet<int> codes, QSet<int> quantities)
        : QStyledItemDelegate(parent), codes_(std::move(codes)), quantities_(std::move(quantities))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        const bool code = codes_.contains(index.column()), quantity = quantities_.contains(index.column());
        if (line && (code || quantity)) {
            static const QString digit = QStringLiteral("[0-9\\x{06F0}-\\x{06F9}\\x{0660}-\\x{0669}]");
            const QString pattern = code ? digit + QLatin1Char('*') : digit + QStringLiteral("*\\.?") + digit + QLatin1Char('*');
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
        }
        return editor;
    }

private:
    QSet<int> codes_, quantities_;
};

// A typed cell of `grid` handed to `take` (row, column, text) once the cell's editor has closed:
// taking it fills the grid anew, which must not happen under the closing editor. Cells changed
// while `filling` is set are the view's own.
inline void onTyped(QTableWidget *grid, QObject *context, const bool &filling, std::function<void(int, int, const QString &)> take)
{
    QObject::connect(grid, &QTableWidget::cellChanged, context, [grid, context, &filling, take = std::move(take)](int r, int col) {
        if (filling || !grid->item(r, col))
            return;
        QMetaObject::invokeMethod(context, [take, r, col, typed = grid->item(r, col)->text()] { take(r, col, typed); },
                                  Qt::QueuedConnection);
    });
}

}
