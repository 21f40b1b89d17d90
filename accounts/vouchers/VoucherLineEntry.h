// Typing the lines of the open voucher into tmp_tempsanad: the line being edited is kept here,
// its codes are resolved to accounts as the cursor moves from column to column, and it is checked
// and written to the working table when posted. No widgets: the lines grid only forwards the
// cursor's moves and the typed text. Messages go through the message box.
#pragma once

#include "VoucherLines.h"
#include "VoucherList.h"
#include "core/db/Connections.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace vouchers {

// The lines grid's columns.
enum LineColumn : int {
    ColRow = 0,
    ColGeneral,
    ColSubsidiary,
    ColDetail,
    ColDetail2,
    ColNumber,
    ColSharh,
    ColBed,
    ColBes,
    ColBedDollar,
    ColBesDollar,
    ColOrder,
    ColAtf,
    kLineColumns
};

// One line as typed: codes, resolved ids and names by level (General .. Detail2).
struct LineBuffer {
    int code = 0;                        // tmp_tempsanad code; 0 for a line not yet written
    std::array<QString, 4> codes{};
    std::array<int, 4> ids{};
    std::array<QString, 4> names{};
    QString number{}, sharh{};
    QString bed{}, bes{}, bedDollar{}, besDollar{};
    double codradif = 0;                 // 0: none yet
    int va = 0;                          // the detail account's owner kind
    int numberAtf = 0;
    bool detail2Missing = false;         // free second-level code not found on leaving its column
    bool operator==(const LineBuffer &) const = default;
};

// A line's text in a grid column.
QString lineText(const LineBuffer &line, int column);
// The working table's field a grid column shows.
QString lineColumnField(int column);

class VoucherLineEntry {
public:
    VoucherLineEntry() = default;

    // Read by the checks: the open voucher's number (0 while new) and the temporary box.
    std::function<int()> voucherNumber{};
    std::function<bool()> temporary{};

    // A voucher was opened: settings 504 and 333 read, the memories cleared.
    void opened();

    // The lines' codes in grid order: the sort columns' values when set, then codradif, code.
    QList<int> lineCodes() const;
    // Sorts the grid's lines by columns, the first deciding (none: their own order).
    using SortKeys = QList<std::pair<int, Qt::SortOrder>>;
    void setSort(const SortKeys &keys);
    const SortKeys &sortKeys() const { return sort_; }
    int rowOf(int lineCode) const;   // -1 when absent
    // A stored line read as a buffer.
    LineBuffer stored(int lineCode) const;

    bool editing() const { return editing_; }
    bool inserting() const { return editing_ && line_.code == 0; }
    const LineBuffer &line() const { return line_; }
    // The grid row the line in edit shows on (a new line: where it was inserted, or the end).
    int editRow() const;
    // Puts a stored line into edit (a posted line stays as it is until posted again).
    void edit(int lineCode);
    // A new line at the end, in edit.
    void append();
    // Typed text of a cell: code and amount columns take digits only (Persian digits read as
    // theirs, amount groups dropped); false when the text is refused.
    bool setText(int column, const QString &text);
    QString text(int column) const;

    // The cursor enters a column of the line being edited: resolves the level before it. Returns
    // the column the cursor stands on afterwards (the failing level's column on a failure).
    int enterColumn(int column);
    // The cursor leaves a column of the line being edited. True when the line is to be posted at
    // once: a free second-level code (setting 333) found on leaving its column.
    bool leaveColumn(int column);
    // Checks the line and writes it: -1 when posted, else the column to put the cursor on.
    int post();
    // Drops the edit (a new line is not written).
    void cancel();
    // The line (grid row) the cursor should stand on after the last post.
    int returnRow() const { return returnRow_; }

    // A new line above `lineCode`, in edit, sorting just before it; a re-sort is pending.
    bool insertAbove(int lineCode);
    // Cancels an edit, else asks and deletes the line; false when nothing was deleted.
    bool deleteLine(int lineCode);
    // Copies into the current cell of the line being edited from the line the cursor last left
    // (not on the first line): description, credit-minus-debit, or a code.
    bool copyFromPrevious(int column);

    // The description pick list (classification list ">").
    QStringList descriptions() const;
    // Adds the current description to that list ("ثبت شرح ").
    bool addDescription();
    // The classification-list picker on tab 27; on OK its text replaces the description.
    bool pickDescription(QWidget *parent = nullptr);

    // Writes a chart pick (the chart window's mode 2 row: columns by name) into the line in edit,
    // and keeps the picked ids as the last used ones and the detail group.
    void takePick(const QVariantMap &row);
    // The grid column the last chart pick asked to enter, -1 when none.
    int pickColumn() const { return pickColumn_; }
    // The ids to position the chart picker on: the line's own, else the last used ones.
    std::array<int, 4> chartPosition() const;
    // Opens the chart window in mode 2 for the line in edit; its pick fills the line.
    void openChart(QWidget *parent = nullptr);

    // The per-line nature warning: whether the line agrees with its general account's nature.
    bool CheckLineNature() const;

private:
    bool resolveGeneral();
    bool resolveSubsidiary();
    bool resolveDetail();
    bool resolveDetail2();
    void clearLevel(int level);
    bool write();
    void remember(const LineBuffer &line);

    // The working table lives on the main connection.
    static QSqlDatabase db_() { return mainConnection(); }
    bool editing_ = false;
    LineBuffer line_{};
    LineBuffer original_{};          // the stored line as it was put into edit
    bool freeDetail2_ = false;      // setting 333
    bool noSubsidiary_ = false;     // setting 504
    SortKeys sort_;
    std::array<QString, 4> entered_{}, left_{};
    std::array<int, 4> lastIds_{};
    int lastGroup_ = 0;
    int pickColumn_ = -1;
    bool resortPending_ = false;
    int resortRow_ = -1;
    int insertRow_ = -1;             // a new line's row; -1 at the end
    int returnRow_ = -1;
    bool haveLast_ = false;
    LineBuffer last_{};
};

}
