/*
 * Shows the voucher's lines and turns cursor moves, typing and keys into calls on
 * VoucherLineEntry, which holds the line in edit. The model keeps a copy of the stored lines but
 * reads the row in edit straight from the entry, so it has to be refreshed whenever lines are
 * added, dropped or posted. Moving to another column leaves the old one and enters the new one;
 * moving to another row posts the line first, and a refusal holds the cursor. The flag moving_ is
 * set around cursor moves the grid makes for itself, so that currentChanged does not take them for
 * the user's.
 */
#include "VoucherLinesGrid.h"

#include "core/ui/AmountColumns.h"
#include "core/ui/FirstForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace vouchers {

namespace {

// One title for each LineColumn, in the enum's order. The empty one belongs to ColOrder, which the
// grid hides.
const char *const kLineTitles[kLineColumns] = {
    "رديف", "كل", "معين", "تفصيلي", "تفصيلي 2", "شماره", "شــــــــــرح", "بدهكار", "بستانكار", "ارز بدهکار", "ارز بستانکار", "", "عطف"};

bool linesEditable(int column) { return column >= ColGeneral && column <= ColBesDollar; }

}

VoucherLinesModel::VoucherLinesModel(VoucherLineEntry &entry, QObject *parent) : QAbstractTableModel(parent), entry_(entry) {}

// Rebuilds the copy of the stored lines. A line being inserted has no stored row yet, so a blank
// one is placed at its edit row to give the cursor somewhere to stand.
void VoucherLinesModel::refresh()
{
    QList<LineBuffer> rows;
    for (int code : entry_.lineCodes())
        rows.append(entry_.stored(code));
    const int editRow = entry_.editRow();
    const bool added = entry_.inserting();
    if (added)
        rows.insert(qBound(0, editRow, int(rows.size())), LineBuffer{});
    // With the same number of rows a repaint is enough, and the cursor survives, which a reset
    // would not allow. Posting a new line is such a case: five stored lines and one blank become
    // six stored lines.
    if (rows.size() == rows_.size()) {
        rows_ = rows;
        editRow_ = editRow;
        if (!rows_.isEmpty())
            emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, kLineColumns - 1));
        return;
    }
    beginResetModel();
    rows_ = rows;
    editRow_ = editRow;
    endResetModel();
}

int VoucherLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int VoucherLinesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kLineColumns; }

// Returns 0 both for a row outside the table and for the blank row of a new line. Callers read 0
// as "no stored line here".
int VoucherLinesModel::lineCode(int row) const { return row >= 0 && row < rows_.size() ? rows_.at(row).code : 0; }

QVariant VoucherLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    // The row in edit shows the entry's buffer and not the copy, so typed text and resolved names
    // appear before anything is posted.
    const bool inEdit = entry_.editing() && index.row() == entry_.editRow();
    const LineBuffer &line = inEdit ? entry_.line() : rows_.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString text = lineText(line, index.column());
        if (text.isEmpty())
            return {};
        return text;
    }
    // The code columns show the account's name as a tooltip. Columns 1 to 4 map to names 0 to 3,
    // so ColDetail, column 3, reads names[2].
    if (role == Qt::ToolTipRole && index.column() >= ColGeneral && index.column() <= ColDetail2)
        return line.names[size_t(index.column() - ColGeneral)];
    return {};
}

// Takes text for the row in edit only. When the entry refuses the text, false is returned and the
// cell goes on showing the entry's value.
bool VoucherLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !entry_.editing() || index.row() != entry_.editRow())
        return false;
    if (!entry_.setText(index.column(), value.toString()))
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags VoucherLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (linesEditable(index.column()) && entry_.editing() && index.row() == entry_.editRow())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant VoucherLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kLineColumns)
        return QString::fromUtf8(kLineTitles[section]);
    if (orientation == Qt::Horizontal && role == Qt::UserRole)
        return lineColumnField(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

VoucherLinesGrid::VoucherLinesGrid(VoucherLineEntry &entry, QWidget *parent) : QTableView(parent), entry_(entry)
{
    model_ = new VoucherLinesModel(entry, this);
    setModel(model_);
    showAmountColumns(this, {ColBed, ColBes, ColBedDollar, ColBesDollar});
    for (int column : {int(ColBedDollar), int(ColBesDollar), int(ColOrder)})
        setColumnHidden(column, true);
    // Double click is left out of the triggers because on the code columns it opens the chart
    // instead.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    for (int column = ColRow; column < kLineColumns; ++column)
        setColumnWidth(column, column == ColSharh ? 220 : column >= ColBed ? 110 : 70);
    sortByTitles(*this, TGridSort::Steps::DescendingAscendingNone, [this](const QList<TSortKey> &keys) { sortBy(keys); });
}

void VoucherLinesGrid::sortBy(const QList<TSortKey> &keys)
{
    if (refusing_)
        return;
    // Sorting moves rows, so the line in edit must be posted first. If it is refused, the titles
    // are set back to the keys still in force, and refusing_ turns away any call this makes back
    // into sortBy.
    if (entry_.editing() && !postLine()) {
        QList<TSortKey> kept;
        for (const auto &[column, order] : entry_.sortKeys())
            kept << TSortKey{column, order};
        refusing_ = true;
        setSortKeys(*this, kept);
        refusing_ = false;
        return;
    }
    VoucherLineEntry::SortKeys sort;
    for (const TSortKey &k : keys)
        sort << std::pair(k.column, k.order);
    entry_.setSort(sort);
    // The cursor stays on its line.
    const int code = model_->lineCode(currentIndex().row());
    // The model still holds the old order here, so its row gives the line's code, and the entry
    // then gives that code's row in the new order.
    reload(code != 0 ? entry_.rowOf(code) : -1);
    // The line goes back into edit only while the focus is in the grid.
    if (focused() && currentIndex().isValid())
        startEdit(currentIndex().row());
}

// Refreshes and puts the cursor on `row`, or on its present row when `row` is negative. Row and
// column are read before the refresh because a reset clears the cursor. The row is then held
// within the table: after the last of five lines is deleted, row 4 becomes row 3.
void VoucherLinesGrid::reload(int row)
{
    const int column = currentIndex().isValid() ? currentIndex().column() : int(ColGeneral);
    const int at = row >= 0 ? row : currentIndex().row();
    moving_ = true;
    model_->refresh();
    if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(qBound(0, at, model_->rowCount() - 1), column));
    moving_ = false;
}

void VoucherLinesGrid::refreshKeep()
{
    // A reset (lines added or dropped) loses the cursor: it is put back where it stood.
    const int row = currentIndex().row(), column = currentIndex().column();
    model_->refresh();
    if (!currentIndex().isValid() && row >= 0 && model_->rowCount() > 0) {
        // The earlier value is restored, not simply cleared, so a call made during a guarded move
        // leaves that move guarded.
        const bool was = moving_;
        moving_ = true;
        setCurrentIndex(model_->index(qMin(row, model_->rowCount() - 1), column));
        moving_ = was;
    }
}

void VoucherLinesGrid::openChart()
{
    entry_.openChart(this);
    refreshKeep();
    // The pick names the column to go on with.
    if (const int column = entry_.pickColumn(); column > ColRow && column < kLineColumns && entry_.editing()) {
        // A guarded move does not run the leave and enter steps again on the line the pick has
        // just filled.
        moving_ = true;
        setCurrentIndex(model_->index(entry_.editRow(), column));
        moving_ = false;
    }
}

void VoucherLinesGrid::startEdit(int row)
{
    const int code = model_->lineCode(row);
    if (code != 0)
        entry_.edit(code);
}

// Ends the edit in a fixed order: text still in an open editor goes to the entry, the column is
// left, then the line is checked and written. Returns true when nothing is in edit. On false the
// cursor stands on the column to correct and the caller must stop. On true the cursor may be on
// another row, so rows read earlier must be looked up again.
bool VoucherLinesGrid::postLine()
{
    if (state() == QAbstractItemView::EditingState)
        if (QWidget *editor = indexWidget(currentIndex()); editor)
            commitData(editor);
    if (currentIndex().isValid())
        entry_.leaveColumn(currentIndex().column());
    if (!entry_.editing())
        return true;
    // Read before posting, because a posted line is no longer in edit and its row could not be
    // asked for afterwards.
    const int row = entry_.editRow();
    const int failed = entry_.post();
    if (failed >= 0) {
        moving_ = true;
        model_->refresh();
        setCurrentIndex(model_->index(row, failed));
        moving_ = false;
        return false;
    }
    reload(entry_.returnRow());
    emit lineMoved();
    return true;
}

// Moves the cursor, adding a line when the target lies past the end. With three rows, Enter on the
// credit of row 2 asks for row 3, so the line is posted and a new one appended. Other moves go
// through currentChanged, which does the leaving and entering.
void VoucherLinesGrid::moveTo(int row, int column)
{
    if (row >= model_->rowCount() || (entry_.inserting() && row == entry_.editRow() && column == ColGeneral)) {
        if (row >= model_->rowCount()) {
            if (!postLine())
                return;
            entry_.append();
        }
        moving_ = true;
        // The new line has no row in the model until this refresh, so it must come before the
        // cursor is placed.
        model_->refresh();
        setCurrentIndex(model_->index(entry_.editRow(), ColGeneral));
        moving_ = false;
        // The guarded move above skipped currentChanged, so the column is entered by hand.
        entry_.enterColumn(ColGeneral);
        return;
    }
    setCurrentIndex(model_->index(row, column));
}

void VoucherLinesGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (moving_ || !current.isValid())
        return;
    // The row number column cannot be typed in, so the cursor is passed on to the general code.
    if (current.column() == ColRow) {
        moving_ = true;
        setCurrentIndex(model_->index(current.row(), ColGeneral));
        moving_ = false;
    }
    const int column = currentIndex().column();
    if (previous.isValid() && previous.row() != current.row()) {
        // Leaving a line posts it; a refused line keeps the cursor.
        const int wanted = model_->lineCode(current.row());
        if (entry_.editing()) {
            // postLine works on the current cell: it commits that cell's editor and leaves its
            // column. The cursor therefore has to go back to the old line before posting.
            moving_ = true;
            setCurrentIndex(previous);
            moving_ = false;
            if (!postLine())
                return;
            const int row = entry_.rowOf(wanted);
            moving_ = true;
            // If the wanted line is not found, the cursor stays where postLine put it, and that
            // line goes into edit.
            if (row >= 0)
                setCurrentIndex(model_->index(row, column));
            moving_ = false;
        }
        startEdit(currentIndex().row());
        entry_.enterColumn(column);
        refreshKeep();
        return;
    }
    if (previous.isValid() && previous.column() != column && entry_.editing()) {
        if (entry_.leaveColumn(previous.column())) {
            // A free second-level code found posts the line at once; it goes on in edit.
            moving_ = true;
            // Back to the old cell first, for the same reason as when a row is left.
            setCurrentIndex(previous);
            moving_ = false;
            if (!postLine())
                return;
            // Taken after posting, which may have moved the cursor to the entry's return row.
            const int row = currentIndex().row();
            startEdit(row);
            moving_ = true;
            setCurrentIndex(model_->index(row, column));
            moving_ = false;
        }
        // Entering a column resolves the level before it. Going from the general code (1) to the
        // subsidiary (2) with an unknown general code returns 1, and the cursor is sent back
        // there.
        const int at = entry_.enterColumn(column);
        refreshKeep();
        if (at != column) {
            moving_ = true;
            setCurrentIndex(model_->index(currentIndex().row(), at));
            moving_ = false;
        }
    }
}

void VoucherLinesGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    emit changed();
    // A line already in edit keeps its cell, as when the focus comes back from a closed cell
    // editor. With no lines at all, row 0 lies past the end, so moveTo starts the first one.
    if (entry_.editing() || model_->rowCount() == 0) {
        if (model_->rowCount() == 0)
            moveTo(0, ColGeneral);
        return;
    }
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    startEdit(row);
    moving_ = true;
    setCurrentIndex(model_->index(row, ColGeneral));
    moving_ = false;
    entry_.enterColumn(ColGeneral);
}

bool VoucherLinesGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The form takes Enter in a box as "next control": in a cell it is the grid's own key.
    if (auto *form = qobject_cast<TFirstForm *>(window()))
        if (QWidget *editor = indexWidget(index))
            for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), int(Qt::Key_F2), int(Qt::Key_F3), int(Qt::Key_F4)})
                form->bindWidgetKey(editor, key, [this, key] { lineKey(key); });
    return true;
}

void VoucherLinesGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && at.column() >= ColGeneral && at.column() <= ColDetail2 && entry_.editing()) {
        openChart();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// An open cell editor is a child of the grid and holds the focus itself, so it counts as the
// grid's focus too.
bool VoucherLinesGrid::focused() const
{
    const QWidget *f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}

void VoucherLinesGrid::keyPressEvent(QKeyEvent *event)
{
    if (lineKey(event->key(), event->modifiers()))
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

// Acts on one key and returns true when it is used up; on false keyPressEvent hands it to the
// table's own handling.
bool VoucherLinesGrid::lineKey(int key, Qt::KeyboardModifiers modifiers)
{
    // A cell being typed is taken first.
    if (state() == QAbstractItemView::EditingState && key != Qt::Key_Escape)
        if (QWidget *editor = indexWidget(currentIndex()); editor) {
            commitData(editor);
            // Asked before closing, since the closed editor no longer has the focus. Handing it to
            // the grid keeps the next key here.
            const bool hadFocus = editor->hasFocus();
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (hadFocus)
                setFocus();
        }
    const QModelIndex at = currentIndex();
    const int row = at.isValid() ? at.row() : 0;
    const int column = at.isValid() ? at.column() : int(ColGeneral);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The credit ends a line: Enter goes to the next line's general code and passes over the
        // hidden currency columns. Past the last line this appends a new one.
        if (column == ColBes || column == ColAtf)
            moveTo(row + 1, ColGeneral);
        else
            moveTo(row, column == ColSharh ? int(ColBed) : column + 1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A line with no general code would be posted by the move, so it is dropped instead, and
        // "0" counts as none. With a new line on row 3, Up goes to row 2, while Down stays on row
        // 3, where the following line has moved up.
        if (entry_.editing() && entry_.editRow() == row) {
            const QString general = entry_.line().codes[0].trimmed();
            if (general.isEmpty() || general == QLatin1String("0")) {
                entry_.cancel();
                reload(qMax(0, key == Qt::Key_Up ? row - 1 : row));
                startEdit(currentIndex().row());
                return true;
            }
        }
        break;
    case Qt::Key_Escape:
        // Escape throws away the typed text, which is why the commit above leaves it out. The same
        // press drops the line's edit; with nothing in edit the key is passed on as escapePressed.
        if (state() == QAbstractItemView::EditingState)
            if (QWidget *editor = indexWidget(currentIndex()); editor)
                closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        if (entry_.editing()) {
            entry_.cancel();
            reload();
        } else {
            emit escapePressed();
        }
        return true;
    case Qt::Key_Insert:
        if (entry_.editing() && !postLine())
            return true;
        // The current row is read again here because posting may have moved the cursor since `row`
        // was taken.
        if (entry_.insertAbove(model_->lineCode(currentIndex().row())))
            moveTo(entry_.editRow(), ColGeneral);
        return true;
    case Qt::Key_F3:
        entry_.deleteLine(model_->lineCode(row));
        // Reloaded whatever the answer was, since the call may have dropped an edit, deleted a
        // line or done nothing.
        reload();
        return true;
    case Qt::Key_F4:
        if (entry_.copyFromPrevious(column))
            refreshKeep();
        return true;
    case Qt::Key_F2:
        emit savePressed();
        return true;
    case Qt::Key_F9:
        // The turnover of a line opens with the account statements.
        return true;
    case Qt::Key_Plus:
        if (modifiers & Qt::KeypadModifier) {
            openChart();
            return true;
        }
        return column == ColNumber || column == ColSharh;
    default:
        break;
    }
    return false;
}

}
