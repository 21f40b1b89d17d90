/*
 * Shows a controller's rows in a table and passes edits, keys and button clicks back to it. An
 * edited cell goes to setCell and then ColExit, after which a refresh has fillGrid redraw the
 * whole table from the controller, so the widget is not the place where data is kept. The filling_
 * flag keeps such a redraw from being taken for typing.
 */
#include "sales/additions/AdditionsEditorForm.h"
#include "core/values/Amounts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

AdditionsEditorForm::AdditionsEditorForm(TEzafat_FRM &editor, QWidget *parent) : TBoundForm(editor, parent)
{
    using C = TEzafat_FRM;
    setObjectName(editor.member().className);
    setWindowTitle(editor.member().caption);
    resize(760, 320);
    focusMode_ = bound::Focus::Off;
    grid_ = new QTableWidget(this);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    footer_ = new QLabel(this);
    footer_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    build({
        panel("buttons").flags(bound::Plain),
        button("close_BTN", editor.member().closeCaption, [this](C &) { closeEditor(); }).in(QStringLiteral("buttons")),
        button("BitBtn1", QStringLiteral("F5 حذف"), [this](C &e) { e.BitBtn1Click(grid_->currentRow()); }).beside(QStringLiteral("close_BTN")),
        widget("buttonsEnd", new QWidget(this)).beside(QStringLiteral("close_BTN")),   // the buttons keep their width
        widget("DBGridEh1", grid_).tall(1),
        widget("footer", footer_),
    });
    connect(grid_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // setItem in fillGrid emits cellChanged too; without this check a redraw would write its
        // grouped texts back and start another refresh.
        if (filling_)
            return;
        const QString field = controller.columns().value(column);
        // The blank last line lies one past the controller's rows: with 3 rows it is row 3, so one
        // append makes it real before setCell addresses it.
        while (row >= controller.rowCount())
            controller.append();
        controller.setCell(row, field, grid_->item(row, column)->text());
        controller.ColExit(row, field);
        refresh();
    });
    // Hooked up before the refresh below, so that the first one already fills the grid.
    afterRefresh_ << [this] { fillGrid(); };
    refresh();
}

void AdditionsEditorForm::closeEditor()
{
    if (controller.close_BTNClick())
        accept();
}

void AdditionsEditorForm::fillGrid()
{
    filling_ = true;
    const QStringList fields = controller.columns();
    // clear() drops the header texts together with the items, hence the titles are set again on
    // each fill.
    grid_->clear();
    grid_->setColumnCount(int(fields.size()));
    QStringList titles;
    for (const QString &f : fields)
        titles << controller.columnTitle(f);
    grid_->setHorizontalHeaderLabels(titles);
    grid_->setRowCount(controller.rowCount() + 1);
    for (int r = 0; r < controller.rowCount(); ++r)
        for (int c = 0; c < fields.size(); ++c) {
            QString text = controller.cell(r, fields[c]);
            if (fields[c] == QLatin1String("cost") && !text.isEmpty())
                text = TAmounts::vel1(text);
            auto *item = new QTableWidgetItem(text);
            // The blank last line gets no items, so none of its cells is locked here.
            if (fields[c] == QLatin1String("id") || fields[c] == QLatin1String("hesabtitle") || controller.cellReadOnly(r, fields[c]))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, c, item);
        }
    grid_->resizeColumnsToContents();
    footer_->setText(QString::number(controller.rowCount()) + QStringLiteral("    ") + TAmounts::vel1(controller.footerSum().toString()));
    filling_ = false;
}

bool AdditionsEditorForm::eventFilter(QObject *watched, QEvent *event)
{
    // The form's own key handling is left out: the cell being typed in takes Enter and Esc, and
    // what it leaves comes to keyPressEvent.
    if (event->type() == QEvent::KeyPress)
        return false;
    return TBoundForm::eventFilter(watched, event);
}

void AdditionsEditorForm::keyPressEvent(QKeyEvent *event)
{
    // With no current cell the row is -1 and the field name empty.
    const int row = grid_->currentRow();
    const QString field = controller.columns().value(grid_->currentColumn());
    if (event->key() == Qt::Key_Escape) {
        closeEditor();
        return;
    }
    if (controller.FormKeyDown(event->key(), row, field)) {
        refresh();
        return;
    }
    TBoundForm::keyPressEvent(event);
}
