// The voucher editor's lines grid: the stored lines of tmp_tempsanad with the line in edit in its
// place. Cursor moves, typed text and keys go to VoucherLineEntry, which does the work.
#pragma once

#include "VoucherLineEntry.h"
#include "core/ui/GridSort.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace vouchers {

class VoucherLinesModel : public QAbstractTableModel {
public:
    explicit VoucherLinesModel(VoucherLineEntry &entry, QObject *parent = nullptr);
    void refresh();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The stored line shown on a row, 0 for the line being typed.
    int lineCode(int row) const;

private:
    VoucherLineEntry &entry_;
    QList<LineBuffer> rows_;
    int editRow_ = -1;
};

class VoucherLinesGrid : public QTableView {
    Q_OBJECT
public:
    explicit VoucherLinesGrid(VoucherLineEntry &entry, QWidget *parent = nullptr);
    VoucherLinesModel *linesModel() { return model_; }
    using QTableView::edit;
    // Reads the lines again and stands on `row` (-1: keeps the row).
    void reload(int row = -1);
    // Posts the line in edit; false when it was refused (the cursor is on the failing column).
    bool postLine();
    // The current cell's line and column moved to (the cursor as a user moves it).
    void moveTo(int row, int column);
    // The grid's own keys (Enter, Up, Down, Esc, Insert, F2, F3, F4, F9, "+"): false for others.
    bool lineKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Whether the grid or its cell editor has the focus.
    bool focused() const;
    // The titles' sort (a click descending, ascending, none in turn; Ctrl adds a column): posts a
    // line in edit, then sorts; a line refused keeps the sort in force.
    void sortBy(const QList<TSortKey> &keys);

signals:
    void changed();          // the user entered the grid
    void escapePressed();    // Esc with no line in edit
    void savePressed();      // F2
    void lineMoved();        // the cursor left a line (difference refresh)

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void startEdit(int row);
    void openChart();
    void refreshKeep();
    VoucherLineEntry &entry_;
    VoucherLinesModel *model_ = nullptr;
    bool moving_ = false;
    bool refusing_ = false;
};

}
