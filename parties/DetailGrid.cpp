/*
 * Shows one kind of a person's detail rows in an editable table and writes each change to the
 * database as it is made. rows_ mirrors the table row by row, so a row index is valid for both. An
 * edit goes through cellEdited: the row is copied, changed, passed to the rule, stored, put back
 * in rows_ and drawn again by show(). The constructor loads nothing, so reload() has to run before
 * there are rows to edit.
 */
#include "parties/DetailGrid.h"
#include "core/db/Connections.h"
#include "core/ui/FarsiMessageDialog.h"

#include <QHeaderView>
#include <QKeyEvent>

DetailGrid::DetailGrid(int va, const QList<Field> &fields, const QStringList &titles, QWidget *parent)
    : QTableWidget(parent), va_(va), fields_(fields)
{
    setColumnCount(int(fields.size()));
    setHorizontalHeaderLabels(titles);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // itemChanged also fires when code changes an item, so filling_ tells those changes from the
    // user's edits.
    connect(this, &QTableWidget::itemChanged, this, &DetailGrid::cellEdited);
}

namespace {

QString gridMoneyText(Money m) { return m.toString(m.hasFraction() ? 4 : 0); }

}

void DetailGrid::show(int row, const DetailRow &r)
{
    // Without this flag the items set below could come back through cellEdited and be stored
    // again.
    filling_ = true;
    for (int c = 0; c < fields_.size(); ++c) {
        auto *item = new QTableWidgetItem;
        switch (fields_.at(c)) {
        case Kind: item->setText(r.kindText); break;
        case Comment: item->setText(r.comment); break;
        case Sms:
            item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setCheckState(r.sms ? Qt::Checked : Qt::Unchecked);
            break;
        case Number: item->setText(QString::number(r.tabaghehBandiId)); break;
        case Cash: item->setText(gridMoneyText(r.darfn)); break;
        case Cheque: item->setText(gridMoneyText(r.darfm)); break;
        case Total: item->setText(gridMoneyText(r.darAll)); break;
        // Amount and Cheque both edit darfm; they differ in the Field value that the rule
        // receives.
        case Amount: item->setText(gridMoneyText(r.darfm)); break;
        case CurrencyCode: item->setText(QString::number(r.codeArz)); break;
        case CurrencyName:
            item->setText(r.nameArz);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            break;
        case CurrencyAmount: item->setText(gridMoneyText(r.mabarz)); break;
        }
        // The caption of a credit or opening row comes from its account.
        if (fields_.at(c) == Kind && fields_.contains(Number))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // The table owns the item and deletes the one it replaces, so pointers to a row's old
        // items are dead after show().
        setItem(row, c, item);
    }
    filling_ = false;
}

void DetailGrid::reload()
{
    rows_ = PersonDetailRows::rows(mainConnection(), va_);
    filling_ = true;
    setRowCount(int(rows_.size()));
    filling_ = false;
    for (int r = 0; r < rows_.size(); ++r)
        show(r, rows_.at(r));
}

// An index outside the rows, such as -1 when no cell is current, gives a default row.
DetailRow DetailGrid::rowAt(int row) const { return row >= 0 && row < rows_.size() ? rows_.at(row) : DetailRow(); }

void DetailGrid::addRow()
{
    DetailRow r;
    r.va = va_;
    if (va_ == PersonDetailRows::kOpening) {
        r.kindText = PersonDetailRows::kOpeningCaption;
        r.comment = PersonDetailRows::kSettled;
    }
    // The row is stored before the reload, so it comes back from the database with its id.
    r.id = PersonDetailRows::store(mainConnection(), r);
    reload();
    setCurrentCell(rowCount() - 1, 0);
}

void DetailGrid::removeCurrentRow()
{
    const int row = currentRow();
    if (row < 0 || row >= rows_.size())
        return;
    PersonDetailRows::remove(mainConnection(), rows_.at(row).id);
    reload();
    if (afterStore)
        afterStore();
}

void DetailGrid::cellEdited(QTableWidgetItem *item)
{
    if (filling_ || !item)
        return;
    const int row = item->row();
    if (row < 0 || row >= rows_.size())
        return;
    DetailRow r = rows_.at(row);
    const Field f = fields_.at(item->column());
    // The text is copied out here because show() below deletes the item. Text that is not a number
    // becomes 0: "abc" in CurrencyCode gives codeArz 0, and an amount that cannot be parsed falls
    // back to Money().
    const QString text = item->text().trimmed();
    auto amount = [&](Money fallback) { return Money::parse(text).value_or(fallback); };
    switch (f) {
    case Kind: r.kindText = text; break;
    case Comment: r.comment = text; break;
    case Sms: r.sms = item->checkState() == Qt::Checked; break;
    case Number: r.tabaghehBandiId = text.toInt(); break;
    case Cash: r.darfn = amount(Money()); break;
    case Cheque: r.darfm = amount(Money()); break;
    case Total: r.darAll = amount(Money()); break;
    case Amount: r.darfm = amount(Money()); break;
    case CurrencyCode: r.codeArz = text.toInt(); break;
    case CurrencyName: break;
    case CurrencyAmount: r.mabarz = amount(Money()); break;
    }
    QString message;
    // The rule gets the row by reference and may change other fields of it, which is why the whole
    // row is redrawn. Its message does not stop the store.
    if (rule)
        message = rule(r, f);
    PersonDetailRows::store(mainConnection(), r);
    rows_[row] = r;
    show(row, r);
    if (!message.isEmpty())
        FarsiShowMessage(message, message.startsWith(QStringLiteral("مبلغ")) || message.startsWith(QStringLiteral("ماهيت")) ? 0 : 1);
    if (afterStore)
        afterStore();
}

void DetailGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        removeCurrentRow();
        return;
    }
    // Enter walks the cells. With three columns it goes from column 1 to 2, then to column 0 of
    // the next row. On the last cell of the last row it adds a row if the caption or comment is
    // filled, and otherwise leaves the grid.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        if (currentColumn() < columnCount() - 1) {
            setCurrentCell(currentRow(), currentColumn() + 1);
        } else if (currentRow() == rowCount() - 1) {
            const DetailRow r = rowAt(currentRow());
            if (!r.comment.isEmpty() || !r.kindText.isEmpty())
                addRow();
            else
                focusNextChild();
        } else {
            setCurrentCell(currentRow() + 1, 0);
        }
        return;
    }
    QTableWidget::keyPressEvent(event);
}
