/*
 * Shows a search box over a two-column grid and queries the main connection again whenever the
 * text changes. Each refresh() makes the first row current, so Enter can take it at once. choose()
 * only closes the dialog as accepted; whoever opened it then reads the row through current().
 */
#include "core/ui/PickerStandIn.h"
#include "core/db/Connections.h"
#include "core/db/SearchCondition.h"
#include "core/db/TextLog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

TPickerStandIn::TPickerStandIn(const Pickers::Source &source, const PickRequest &request, QWidget *parent)
    : QDialog(parent), source_(source), request_(request)
{
    setObjectName(QStringLiteral("PickerStandIn"));
    setWindowTitle(source.caption);
    setLayoutDirection(Qt::RightToLeft);
    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("search"));
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    model_ = new QSqlQueryModel(this);
    grid->setModel(model_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search);
    layout->addWidget(grid);
    resize(520, 420);
    connect(search, &QLineEdit::textChanged, this, &TPickerStandIn::refresh);
    connect(grid, &QTableView::doubleClicked, this, &TPickerStandIn::choose);
    // The typed key starts the search ("+" only opens the list).
    search->blockSignals(true);
    search->setText(request.search == QLatin1String("+") ? QString() : request.search);
    search->blockSignals(false);
    // The signals were blocked while the text was set, so this is the single first read; it is
    // needed for an empty search too, which would emit no textChanged.
    refresh();
}

void TPickerStandIn::refresh()
{
    // Table, columns and the permission condition are program text; the search text is bound.
    QString sql = QStringLiteral("SELECT %1 AS code, %2 AS name FROM %3 WHERE %1 IS NOT NULL")
                      .arg(source_.codeColumn, source_.nameExpression, source_.table);
    // Asked again on every refresh. The parentheses keep an OR inside the condition from widening
    // the whole WHERE.
    if (source_.filter)
        if (const QString permitted = source_.filter(request_); !permitted.isEmpty())
            sql += QStringLiteral(" AND (%1)").arg(permitted);
    const QString text = search->text().trimmed();
    QVariantList values;
    bool numeric = false;
    const int code = text.toInt(&numeric);
    // A number matches the code exactly: 12 finds code 12, not 120. Digits too long for an int
    // fail the conversion and are searched in the name instead.
    if (numeric) {
        sql += QStringLiteral(" AND %1 = ?").arg(source_.codeColumn);
        values << code;
    } else if (const SearchCondition c = EliminateSlash(source_.nameExpression, text); !c.isEmpty()) {
        sql += QStringLiteral(" AND ") + c.sql;
        values = c.values;
    }
    sql += QStringLiteral(" ORDER BY 1");
    QSqlQuery q(mainConnection());
    q.prepare(sql);
    // The placeholders are positional, so the values must stay in the order of their question
    // marks in the text.
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        writeTextLog(QStringLiteral("picker"), q.lastError().text());
    model_->setQuery(std::move(q));
    // Set after the query, because a model that has no columns yet refuses header texts.
    model_->setHeaderData(0, Qt::Horizontal, QStringLiteral("کد"));
    model_->setHeaderData(1, Qt::Horizontal, QStringLiteral("شرح"));
    // A new query resets the model and drops the current row, so one is chosen again here.
    if (model_->rowCount() > 0) {
        grid->setCurrentIndex(model_->index(0, 0));
        grid->selectRow(0);
    }
}

PickedRow TPickerStandIn::current() const
{
    const QModelIndex index = grid->currentIndex();
    if (!index.isValid())
        return {};
    const QSqlRecord record = model_->record(index.row());
    PickedRow row{.chosen = true, .code = record.value(0).toString(), .name = record.value(1).toString()};
    // The query names its columns code and name, so those are the keys a caller finds in the row.
    for (int i = 0; i < record.count(); ++i)
        row.row.insert(record.fieldName(i).toLower(), record.value(i));
    return row;
}

void TPickerStandIn::choose()
{
    if (!grid->currentIndex().isValid())
        return;
    accept();
}

void TPickerStandIn::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    // The first arrow key only moves the focus, leaving the current row as it was; the following
    // ones reach the grid and move through it.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && search->hasFocus()) {
        grid->setFocus();
        return;
    }
    QDialog::keyPressEvent(event);
}
