/*
 * Shows the dialogs of the user reports: the list, the definition, the parameters, the runner, the
 * designer and the join editor. A dialog here owns no report data; it holds a reference to a
 * controller, which must outlive it. A button or key usually runs through act: typed input goes
 * into the controller, one controller step runs, refresh redraws the widgets from the controller,
 * and the dialog closes once the controller says it is closed. Input has to be taken before a
 * refresh, because the redraw overwrites what was typed. While a redraw runs, the filling_ flag or
 * a signal blocker keeps the change handlers from taking it for the user's work.
 */
#include "reports/UserReportForms.h"
#include "core/FmainReports.h"
#include "core/ui/GridDisplay.h"
#include "core/ui/GridFilter.h"
#include "core/ui/GridSort.h"
#include "core/ui/GridSortItem.h"
#include "reports/AddJoin.h"
#include "reports/DesignReport.h"
#include "reports/ReportComposer.h"
#include "reports/UserReports.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// The rows (0 to n-1) that pass the filter row's texts (one per column), in the sort's order
// (none: as they came): numbers by value, texts as the locale orders them, equal rows as they came.
QList<int> arrangedRows(int n, int columns, const std::function<QString(int, int)> &cell, const QStringList &filters,
                        const QList<TSortKey> &sort)
{
    // The result holds row numbers of the source, not positions on the screen, so a caller can
    // find the source row of a shown one. With four rows, a filter that drops row 1 and a sort
    // that puts row 3 first, the result is 3, 0, 2.
    QList<int> rows;
    for (int r = 0; r < n; ++r)
        if (GridFilter::keeps(filters, [&cell, r](int c) { return cell(r, c); }))
            rows << r;
    // The filter has run by now, so the sort handles just the rows that will be shown. A key whose
    // column the data does not have, as may happen once a result has fewer columns, is skipped and
    // leaves the order as it is.
    sortByEachKey(sort, [&](int column, Qt::SortOrder order) {
        if (column < 0 || column >= columns)
            return;
        // Two cells compare by value only when both parse as numbers: 9 comes before 10, though as
        // text "10" would come first. A blank cell or a number with group separators does not
        // parse, so that pair is compared as text.
        sortShown(rows, order, [&](int a, int b) {
            const QString x = cell(a, column), y = cell(b, column);
            bool xn = false, yn = false;
            const double xv = x.toDouble(&xn), yv = y.toDouble(&yn);
            return xn && yn ? xv < yv : QString::localeAwareCompare(x, y) < 0;
        });
    });
    return rows;
}

// A footer counting its grid's rows under the first column.
void showCount(QTableWidget *footer, int rows)
{
    // The cell has no item until the first count is shown; later calls reuse the same one.
    if (!footer->item(0, 0))
        footer->setItem(0, 0, new QTableWidgetItem);
    footer->item(0, 0)->setText(QString::number(rows));
}

// The arrow follows the first key, the leading one of a sort by several columns. Without a key the
// indicator is hidden, so that no old arrow stays behind.
void markSort(QTableWidget *t, const QList<TSortKey> &sort)
{
    t->horizontalHeader()->setSortIndicatorShown(!sort.isEmpty());
    if (!sort.isEmpty())
        t->horizontalHeader()->setSortIndicator(sort.first().column, sort.first().order);
}

// The field grid's columns by the working table's names, for FieldsSort_Str.
const QStringList kFieldColumns{QStringLiteral("selected"), QStringLiteral("tblFieldOrder"), QStringLiteral("tblField"),
                                QStringLiteral("TableName"), QStringLiteral("Alias"), QStringLiteral("SortType"),
                                QStringLiteral("SortOrder"), QStringLiteral("GroupBy"), QStringLiteral("Certria"),
                                QStringLiteral("OR1"), QStringLiteral("OR2"), QStringLiteral("OR3"), QStringLiteral("OR4")};

// Builds a button that leaves the keyboard alone. Since a click does not take the focus, the box
// being edited gets no focus-out and reports no finished edit; that is why the act methods read
// the input themselves.
QPushButton *barButton(QWidget *owner, QHBoxLayout *bar, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(name);
    // Without this QDialog could make the button its default one, and Enter in a text box would
    // click it.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}

// The flags leave out editing, so such a cell stays read-only even in grids whose other columns
// can be edited. The table that the item is put into takes ownership of it.
QTableWidgetItem *fixedItem(const QString &text)
{
    auto *i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return i;
}

}

// The list.

TfrmReportForm::TfrmReportForm(TfrmReport &c, QWidget *parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("ليست گزارشات"));
    setLayoutDirection(Qt::RightToLeft);
    auto *bar = new QHBoxLayout;
    btnNew = barButton(this, bar, QStringLiteral("btnNew"), QStringLiteral("F2 جديد"));
    btnEdit = barButton(this, bar, QStringLiteral("btnEdit"), QStringLiteral("F4 اصلاح"));
    btnDelete = barButton(this, bar, QStringLiteral("btnDelete"), QStringLiteral("F5 حذف"));
    btnShow = barButton(this, bar, QStringLiteral("btnShow"), QStringLiteral("نمايش گزارش F9"));
    bar->addStretch();
    auto *exit = barButton(this, bar, QStringLiteral("btnExit"), QStringLiteral("Esc خروج"));
    grid = new QTableWidget(0, 2, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("نام گزارش")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 60);
    grid->setSortingEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid);
    // The buttons and the function keys share the same controller steps through act, so a change
    // to a step reaches both.
    connect(btnNew, &QPushButton::clicked, this, [this] { act(&TfrmReport::newClick); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { act(&TfrmReport::editClick); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { act(&TfrmReport::deleteClick); });
    connect(btnShow, &QPushButton::clicked, this, [this] { act(&TfrmReport::showClick); });
    connect(exit, &QPushButton::clicked, this, [this] { act(&TfrmReport::exitClick); });
    sortByTitles(*grid);
    // After a title click the shown order differs from the controller's, so the grid row is
    // translated before it is stored. Row -1, meaning no current cell, leaves the controller's row
    // as it was.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (r >= 0)
            c_.row = ownerRow(*grid, r);
    });
    setFixedSize(560, 440);
    // FormShow comes before the first refresh, so that what it sets up in the controller is
    // already there to be drawn.
    c_.FormShow();
    refresh();
}

// No input is collected here, because the current row was stored when it changed. The redraw comes
// before the test of closed, so a step that does not close the dialog leaves it showing the new
// state.
void TfrmReportForm::act(void (TfrmReport::*step)())
{
    (c_.*step)();
    refresh();
    if (c_.closed)
        accept();
}

void TfrmReportForm::refresh()
{
    // Changing the row count or the current cell would emit currentCellChanged and overwrite
    // c_.row before it is used below to restore the selection. The blocker lets signals through
    // again when the method ends.
    const QSignalBlocker block(grid);
    grid->setRowCount(int(c_.rows.size()));
    for (int i = 0; i < c_.rows.size(); ++i) {
        // The item gets the number as a value beside its text; sorted as text, 10 would come
        // before 2.
        auto *number = new TValueItem(QString::number(i + 1), i + 1);
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(i, 0, number);
        grid->setItem(i, 1, fixedItem(c_.rows[i].title));
    }
    // The order of these calls matters. Marking has to happen while grid row i still shows
    // c_.rows[i]; then the rows are sorted again, and last the controller's row is looked up at
    // its new place.
    markOwnerRows(*grid);
    resortRows(*grid);
    // A negative place means that the grid has no such row, and then no cell is made current.
    if (const int at = gridRowOf(*grid, c_.row); at >= 0)
        grid->setCurrentCell(at, 1);
    btnNew->setEnabled(c_.newEnabled());
    btnEdit->setEnabled(c_.editEnabled());
    btnDelete->setEnabled(c_.deleteEnabled());
    btnShow->setEnabled(c_.showEnabled());
    grid->setFocus();
}

// Enter and Escape are caught before QDialog handles them. Escape would otherwise reject the
// dialog directly, without the controller's exitClick.
void TfrmReportForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: act(&TfrmReport::newClick); return;
    case Qt::Key_F4: act(&TfrmReport::editClick); return;
    case Qt::Key_F5: act(&TfrmReport::deleteClick); return;
    case Qt::Key_F9:
    case Qt::Key_Return:
    case Qt::Key_Enter: act(&TfrmReport::showClick); return;
    case Qt::Key_Escape: act(&TfrmReport::exitClick); return;
    default: QDialog::keyPressEvent(event);
    }
}

// The definition dialog.

TfrmRepDetailForm::TfrmRepDetailForm(TfrmRepDetail &c, QWidget *parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("frmRepDetail"));
    setWindowTitle(QStringLiteral("ثبت گزارش"));
    setLayoutDirection(Qt::RightToLeft);
    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("نام  گزارش "), this), 0, 0);
    title = new QLineEdit(this);
    title->setObjectName(QStringLiteral("RepTitle_EDT"));
    // The box refuses typing beyond 200 characters, so the title taken from it is no longer than
    // that.
    title->setMaxLength(200);
    form->addWidget(title, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("متن گزارش"), this), 1, 0, Qt::AlignTop);
    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("RepText_mem"));
    // The dialog runs from right to left, but the report text is laid out from left to right.
    text->setLayoutDirection(Qt::LeftToRight);
    // The editor receives key presses before the dialog does, so Insert and "+" have to be caught
    // by a filter on the editor; keyPressEvent of the dialog would be too late for them.
    text->installEventFilter(this);
    form->addWidget(text, 1, 1);
    btnFilepen = new QPushButton(QStringLiteral("..."), this);
    btnFilepen->setObjectName(QStringLiteral("btnFilepen"));
    btnFilepen->setAutoDefault(false);
    connect(btnFilepen, &QPushButton::clicked, this, [this] { act(&TfrmRepDetail::openDesigner); });
    form->addWidget(btnFilepen, 1, 2, Qt::AlignTop);
    form->addWidget(new QLabel(QStringLiteral("جهت اضافه شدن پارامتر به متن گزارش از کليد Insert استفاده نماييد."), this), 2, 1);
    auto *bar = new QHBoxLayout;
    auto *save = barButton(this, bar, QStringLiteral("Save_BTN"), QStringLiteral("F2 ثبت "));
    auto *cancel = barButton(this, bar, QStringLiteral("Cancel_BTN"), QStringLiteral("Esc انصراف"));
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bar);
    connect(save, &QPushButton::clicked, this, [this] { act(&TfrmRepDetail::Save_BTNClick); });
    connect(cancel, &QPushButton::clicked, this, [this] { act(&TfrmRepDetail::cancelClick); });
    setFixedSize(640, 420);
    refresh();
}

// The caret goes along with the text, so that a step working at the caret knows the place and
// refresh can put it back afterwards.
void TfrmRepDetailForm::takeInput()
{
    c_.RepTitle_EDT = title->text();
    c_.RepText_mem = text->toPlainText();
    c_.caret = text->textCursor().position();
}

// The title, text and caret are taken first, since the step works on the controller's copies and
// refresh then writes those copies back over the widgets. The controller's accepted flag decides
// the dialog's result.
void TfrmRepDetailForm::act(void (TfrmRepDetail::*step)())
{
    takeInput();
    (c_.*step)();
    refresh();
    if (c_.closed)
        c_.accepted ? accept() : reject();
}

void TfrmRepDetailForm::refresh()
{
    title->setText(c_.RepTitle_EDT);
    // Setting the same text again would still drop the undo history and move the caret, so the
    // editor is touched only when the controller's text differs.
    if (text->toPlainText() != c_.RepText_mem)
        text->setPlainText(c_.RepText_mem);
    QTextCursor cursor = text->textCursor();
    // The step may have shortened the text. With 10 characters left and a caret stored at 14, the
    // clamp gives 10, the end of the text, where an unclamped position would be out of range.
    cursor.setPosition(std::clamp(c_.caret, 0, int(c_.RepText_mem.size())));
    text->setTextCursor(cursor);
    (c_.focused == QLatin1String("RepText_mem") ? static_cast<QWidget *>(text) : title)->setFocus();
}

// Returning true swallows the event, so the editor does not see it; anything not handled here goes
// on to the base class. The background marks the editor while it has the focus.
bool TfrmRepDetailForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == text && event->type() == QEvent::FocusIn)
        text->setStyleSheet(QStringLiteral("background: rgb(255, 255, 167);"));
    else if (watched == text && event->type() == QEvent::FocusOut)
        text->setStyleSheet(QString());
    if (watched == text && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Insert) {
            // The step may rewrite the text and refresh then restores the caret, so the editor
            // must not handle the same key afterwards.
            act(&TfrmRepDetail::insertParam);
            return true;
        }
        // "+" is the designer's key (the pad's opens it); it is never typed into the text.
        if (key->key() == Qt::Key_Plus) {
            // Both plus keys are swallowed, but just the one on the number pad opens the designer.
            // The filter looks at key presses alone, so a "+" that is pasted in stays in the text.
            if (key->modifiers() & Qt::KeypadModifier)
                act(&TfrmRepDetail::openDesigner);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Enter is left to QDialog, which finds no default button here, so pressing it in the title
// neither saves nor closes.
void TfrmRepDetailForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        act(&TfrmRepDetail::Save_BTNClick);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        act(&TfrmRepDetail::cancelClick);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The parameter list.

TReportParamsForm::TReportParamsForm(TReportParams_frm &c, QWidget *parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("ReportParams_frm"));
    setWindowTitle(QStringLiteral("ليست پارامترها"));
    setLayoutDirection(Qt::RightToLeft);
    auto *bar = new QHBoxLayout;
    auto *choose = barButton(this, bar, QStringLiteral("btnChoose"), QStringLiteral("ثبت  F2"));
    auto *remove = barButton(this, bar, QStringLiteral("btnDelete"), QStringLiteral("حذف   F5"));
    bar->addStretch();
    auto *exit = barButton(this, bar, QStringLiteral("btnExit"), QStringLiteral("Esc خروج"));
    grid = new QTableWidget(0, 4, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("شماره"), QStringLiteral("نام نمايشي"), QStringLiteral("نوع"), QStringLiteral("مقدار پيشفرض")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    auto *add = barButton(this, bar, QStringLiteral("btnAdd"), QStringLiteral("پارامتر جديد Ins"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid);
    connect(choose, &QPushButton::clicked, this, [this] { act(&TReportParams_frm::chooseClick); });
    connect(remove, &QPushButton::clicked, this, [this] { act(&TReportParams_frm::deleteClick); });
    connect(exit, &QPushButton::clicked, this, [this] { act(&TReportParams_frm::exitClick); });
    connect(add, &QPushButton::clicked, this, [this] { act(&TReportParams_frm::append); });
    // Leaving a row stores it first, and a refused row keeps the cursor. In that case c_.row is
    // still the row left, so refresh moves the current cell back to it. The filling_ flag stops
    // that move from coming back into this handler.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int r, int, int previous) {
        if (filling_ || r == previous)
            return;
        takeInput();
        // takeInput has just set c_.row to the grid's new current row, so the row being left must
        // be put in after it; the other way round storeRow would check the wrong row.
        c_.row = previous;
        if (!c_.storeRow()) {
            refresh();
            return;
        }
        c_.row = r;
        refresh();
    });
    setFixedSize(560, 360);
    refresh();
}

// Reads the whole grid, not just the current row, because refresh rebuilds all rows from the
// controller and would lose anything left unread.
void TReportParamsForm::takeInput()
{
    // Both limits are needed: the controller and the grid can differ in their number of rows until
    // the next refresh.
    for (int i = 0; i < c_.rows.size() && i < grid->rowCount(); ++i) {
        // A cell without an item counts as empty text, and longer input is cut to 50 characters.
        // The default value below follows the same rule.
        c_.rows[i].showName = grid->item(i, 1) ? grid->item(i, 1)->text().left(50) : QString();
        // The type is stored as the position in the combo's list, which refresh fills from
        // typeWords; the order of those words therefore fixes the meaning of the number.
        if (auto *combo = qobject_cast<QComboBox *>(grid->cellWidget(i, 2)))
            c_.rows[i].type = combo->currentIndex();
        c_.rows[i].value = grid->item(i, 3) ? grid->item(i, 3)->text().left(50) : QString();
    }
    if (grid->currentRow() >= 0)
        c_.row = grid->currentRow();
}

// Works on the rows as typed, including the cell values of rows other than the current one. The
// dialog ends as accepted or rejected by the controller's flag, and stays open while closed is not
// set.
void TReportParamsForm::act(void (TReportParams_frm::*step)())
{
    takeInput();
    (c_.*step)();
    refresh();
    if (c_.closed)
        c_.accepted ? accept() : reject();
}

void TReportParamsForm::refresh()
{
    // Setting the current cell below emits currentCellChanged, which without the flag would store
    // a half-built row.
    filling_ = true;
    grid->setRowCount(int(c_.rows.size()));
    for (int i = 0; i < c_.rows.size(); ++i) {
        grid->setItem(i, 0, fixedItem(QString::number(c_.rows[i].number)));
        grid->setItem(i, 1, new QTableWidgetItem(c_.rows[i].showName));
        auto *combo = new QComboBox(grid);
        combo->addItems(report::userreports::typeWords());
        combo->setCurrentIndex(c_.rows[i].type);
        // The grid owns the combo and deletes the one it replaces, so no pointer to a cell's combo
        // may be kept across a refresh.
        grid->setCellWidget(i, 2, combo);
        grid->setItem(i, 3, new QTableWidgetItem(c_.rows[i].value));
    }
    // The controller names the column to stand on: "value" leads to column 3, "type" to column 2
    // and anything else to column 1, the display name. A row outside the list leaves the current
    // cell alone.
    if (c_.row >= 0 && c_.row < c_.rows.size())
        grid->setCurrentCell(c_.row, c_.focusedColumn == QLatin1String("value") ? 3 : c_.focusedColumn == QLatin1String("type") ? 2 : 1);
    filling_ = false;
}

// Insert adds a parameter, as the button does; Escape goes to the controller's exitClick in place
// of QDialog's own reject.
void TReportParamsForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2: act(&TReportParams_frm::chooseClick); return;
    case Qt::Key_F5: act(&TReportParams_frm::deleteClick); return;
    case Qt::Key_Insert: act(&TReportParams_frm::append); return;
    case Qt::Key_Escape: act(&TReportParams_frm::exitClick); return;
    default: QDialog::keyPressEvent(event);
    }
}

// The runner.

TfrmDesignReportForm::TfrmDesignReportForm(TfrmDesignReport &c, QWidget *parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("frmDesignReport"));
    setWindowTitle(c_.caption);
    setLayoutDirection(Qt::RightToLeft);
    auto *bar = new QHBoxLayout;
    btnPreview = barButton(this, bar, QStringLiteral("btnPreview"), QStringLiteral("F6 پيش نمايش"));
    btnPrint = barButton(this, bar, QStringLiteral("btnPrint"), QStringLiteral("F7 چاپ"));
    btnDesign = barButton(this, bar, QStringLiteral("btnDesign"), QStringLiteral("F8 گزارش ساز"));
    btnShow = barButton(this, bar, QStringLiteral("btnShow"), QStringLiteral("نمايش گزارش F9"));
    btnExcel = barButton(this, bar, QStringLiteral("btnExcel"), QStringLiteral("خروجي اکسل"));
    bar->addStretch();
    btnExit = barButton(this, bar, QStringLiteral("btnExit"), QStringLiteral("Esc خروج"));

    restrictionPanel = new QWidget(this);
    auto *rgrid = new QGridLayout(restrictionPanel);
    rgrid->setContentsMargins(0, 0, 0, 0);
    // Index n ties together a tick, a column list, two boxes and two labels on one line of the
    // panel, and the same n addresses c_.restrictions. The column lists stay empty here; refresh
    // fills them from the report's columns.
    for (int n = 0; n < 4; ++n) {
        ticks[n] = new QCheckBox(QStringLiteral("محدوديت %1 :").arg(n + 1), restrictionPanel);
        columnsOf[n] = new QComboBox(restrictionPanel);
        from[n] = new QLineEdit(restrictionPanel);
        to[n] = new QLineEdit(restrictionPanel);
        ticks[n]->setObjectName(QStringLiteral("tick%1").arg(n + 1));
        from[n]->setObjectName(QStringLiteral("from%1").arg(n + 1));
        to[n]->setObjectName(QStringLiteral("to%1").arg(n + 1));
        rgrid->addWidget(ticks[n], n, 0);
        rgrid->addWidget(columnsOf[n], n, 1);
        fromLabel[n] = new QLabel(QStringLiteral("از"), restrictionPanel);
        toLabel[n] = new QLabel(QStringLiteral("تا"), restrictionPanel);
        rgrid->addWidget(fromLabel[n], n, 2);
        rgrid->addWidget(from[n], n, 3);
        rgrid->addWidget(toLabel[n], n, 4);
        rgrid->addWidget(to[n], n, 5);
        // The clicked signal comes from the user alone, while toggled would also fire when refresh
        // sets the tick and would start the handler again. The boxes are read first, or the redraw
        // would wipe text typed in any of the four lines.
        connect(ticks[n], &QCheckBox::clicked, this, [this, n](bool on) {
            takeRestrictions();
            c_.restrictionTicked(n, on);
            refresh();
        });
        // The text must be taken before the column changes. Whether a restriction is one of dates
        // can depend on its column, and the text typed so far belongs to the pair of values in use
        // until now.
        connect(columnsOf[n], &QComboBox::activated, this, [this, n](int column) {
            takeRestrictions();
            c_.restrictionColumn(n, column);
            refresh();
        });
        // editingFinished comes on Enter or when the box loses the focus, so the restriction is
        // applied once per finished entry and not at each character.
        for (QLineEdit *box : {from[n], to[n]})
            connect(box, &QLineEdit::editingFinished, this, [this] {
                takeRestrictions();
                c_.applyRestrictions();
                refresh();
            });
    }
    paramPanel = new QWidget(this);
    auto *play = new QVBoxLayout(paramPanel);
    play->setContentsMargins(0, 0, 0, 0);
    paramGrid = new QTableWidget(0, 2, paramPanel);
    paramGrid->setObjectName(QStringLiteral("paramGrid"));
    paramGrid->setHorizontalHeaderLabels({QStringLiteral("نام"), QStringLiteral("مقدار")});
    paramGrid->horizontalHeader()->setStretchLastSection(true);
    paramGrid->verticalHeader()->hide();
    play->addWidget(paramGrid);
    // A typed value goes into the controller at once, before any check; storeParam gets it when
    // the row is left. Redraws and the name column are ignored.
    connect(paramGrid, &QTableWidget::cellChanged, this, [this](int r, int col) {
        if (filling_ || col != 1 || r >= c_.params.size())
            return;
        c_.params[r].value = paramGrid->item(r, 1)->text();
        c_.paramRow = r;
    });
    connect(paramGrid, &QTableWidget::currentCellChanged, this, [this](int r, int, int previous) {
        if (filling_ || r == previous || previous < 0 || previous >= c_.params.size())
            return;
        // When the value is refused, the redraw is queued, because refresh replaces the items of
        // the very table that is emitting this signal. With the dialog as its context, the call is
        // dropped if the dialog is destroyed first.
        if (!c_.storeParam(previous, c_.params[previous].value))
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    auto *top = new QHBoxLayout;
    top->addWidget(restrictionPanel, 2);
    top->addWidget(paramPanel, 1);

    model_ = new QStandardItemModel(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    grid->setToolTip(c_.title);
    // The footer is a table of one row with as many columns as the grid. Both stretch their
    // columns, which keeps the totals under the columns they belong to.
    footer = new QTableWidget(1, 0, this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->horizontalHeader()->hide();
    footer->verticalHeader()->hide();
    footer->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    footer->setFixedHeight(footer->rowHeight(0) + 4);
    footer->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    layout->addWidget(footer);
    connect(btnPreview, &QPushButton::clicked, this, [this] { act(&TfrmDesignReport::previewClick); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { act(&TfrmDesignReport::printClick); });
    connect(btnDesign, &QPushButton::clicked, this, [this] { act(&TfrmDesignReport::designClick); });
    connect(btnShow, &QPushButton::clicked, this, [this] { act(&TfrmDesignReport::showClick); });
    connect(btnExit, &QPushButton::clicked, this, [this] { act(&TfrmDesignReport::exitClick); });
    // The export changes nothing in the controller, so it goes past act: no restriction is read
    // and nothing is redrawn. The button stays clickable and the test is made at the click.
    connect(btnExcel, &QPushButton::clicked, this, [this] {
        if (c_.excelEnabled())
            TFmainReports::ExportExcel(grid);
    });
    resize(1200, 680);
    refresh();
}

// Must run before any step that leads to a refresh, which writes the stored values back into the
// boxes.
void TfrmDesignReportForm::takeRestrictions()
{
    for (int n = 0; n < 4; ++n) {
        TfrmDesignReport::Restriction &r = c_.restrictions[n];
        // A restriction keeps a pair of dates and a pair of plain values apart, and dates() picks
        // the pair, just as refresh does. Under the date mask an empty box reads as "//", because
        // Qt drops the blanks but keeps the separators.
        if (r.dates()) {
            r.dateFrom = from[n]->text();
            r.dateTo = to[n]->text();
        } else {
            r.from = from[n]->text();
            r.to = to[n]->text();
        }
    }
}

// Parameter values are not collected here, since the table's change handler has already stored
// them. Closing ends in accept whatever step caused it; this runner has no refused outcome.
void TfrmDesignReportForm::act(void (TfrmDesignReport::*step)())
{
    takeRestrictions();
    (c_.*step)();
    refresh();
    if (c_.closed)
        accept();
}

void TfrmDesignReportForm::refresh()
{
    // Covers the parameter table, whose two handlers would otherwise take the new items for typed
    // values.
    filling_ = true;
    // With fromLoad set, the preview, print, design and show buttons and both panels are hidden;
    // the grid, its footer, the export and the exit remain.
    const bool embedded = c_.fromLoad;
    for (QWidget *w : {static_cast<QWidget *>(btnPreview), static_cast<QWidget *>(btnPrint), static_cast<QWidget *>(btnDesign)})
        w->setVisible(!embedded);
    btnShow->setVisible(!embedded && c_.paramsShown);
    restrictionPanel->setVisible(!embedded);
    paramPanel->setVisible(!embedded && c_.paramsShown);

    // Clearing the model also removes its columns and titles, so both are set again before the
    // rows are added.
    model_->clear();
    model_->setColumnCount(int(c_.columns.size()));
    model_->setHorizontalHeaderLabels(c_.columns);
    // shownRows holds indexes into c_.rows, in the order to be shown. With shownRows 5, 2 the
    // first line of the grid is c_.rows[5].
    for (int i : c_.shownRows) {
        QList<QStandardItem *> cells;
        for (int col = 0; col < c_.columns.size(); ++col) {
            auto *cell = new QStandardItem(c_.rows[i].value(col).toString());
            // The cell shows text, while the value itself is kept under UserRole with its type,
            // for code that needs more than the text.
            cell->setData(c_.rows[i].value(col), Qt::UserRole);
            cell->setTextAlignment(Qt::AlignCenter);
            cells << cell;
        }
        model_->appendRow(cells);
    }
    footer->setColumnCount(int(c_.columns.size()));
    for (int col = 0; col < c_.columns.size(); ++col) {
        auto *cell = fixedItem(c_.footer(col));
        cell->setTextAlignment(Qt::AlignCenter);
        footer->setItem(0, col, cell);
    }
    for (int n = 0; n < 4; ++n) {
        const TfrmDesignReport::Restriction &r = c_.restrictions[n];
        if (columnsOf[n]->count() != c_.columns.size()) {
            columnsOf[n]->clear();
            columnsOf[n]->addItems(c_.columns);
        }
        // Setting the column, the tick or the texts from here does not start the handlers above,
        // because clicked, activated and editingFinished are not emitted for changes made by code.
        columnsOf[n]->setCurrentIndex(r.column);
        ticks[n]->setChecked(r.ticked);
        for (QWidget *w : {static_cast<QWidget *>(columnsOf[n]), static_cast<QWidget *>(from[n]), static_cast<QWidget *>(to[n]),
                           static_cast<QWidget *>(fromLabel[n]), static_cast<QWidget *>(toLabel[n])})
            w->setVisible(r.ticked);
        // The mask goes in before the text, so that the text is fitted to the mask in force. With
        // the date mask "1403/05/07" fills the eight digit places; an empty mask removes the
        // format again for plain values.
        from[n]->setInputMask(r.dates() ? QStringLiteral("0000/00/00") : QString());
        to[n]->setInputMask(r.dates() ? QStringLiteral("0000/00/00") : QString());
        from[n]->setText(r.dates() ? r.dateFrom : r.from);
        to[n]->setText(r.dates() ? r.dateTo : r.to);
    }
    paramGrid->setRowCount(int(c_.params.size()));
    for (int i = 0; i < c_.params.size(); ++i) {
        // The name is read-only and the value can be edited, which matches the change handler's
        // interest in column 1 alone.
        paramGrid->setItem(i, 0, fixedItem(c_.params[i].showName));
        paramGrid->setItem(i, 1, new QTableWidgetItem(c_.params[i].value));
    }
    filling_ = false;
}

// F6, F7 and F8 do nothing while their buttons are hidden by fromLoad, but they are still
// consumed. F9 and Escape work in both modes.
void TfrmDesignReportForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F6: if (!c_.fromLoad) act(&TfrmDesignReport::previewClick); return;
    case Qt::Key_F7: if (!c_.fromLoad) act(&TfrmDesignReport::printClick); return;
    case Qt::Key_F8: if (!c_.fromLoad) act(&TfrmDesignReport::designClick); return;
    case Qt::Key_F9: act(&TfrmDesignReport::showClick); return;
    case Qt::Key_Escape: act(&TfrmDesignReport::exitClick); return;
    default: QDialog::keyPressEvent(event);
    }
}

// The report designer.

TfrmGridMasterFieldsForm::TfrmGridMasterFieldsForm(TfrmGridMasterFields &c, QWidget *parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("frmGridMasterFields"));
    setWindowTitle(QStringLiteral("گزارش پيشرفته"));
    setLayoutDirection(Qt::RightToLeft);
    auto *bar = new QHBoxLayout;
    auto *clear = barButton(this, bar, QStringLiteral("btnClearAll"), QStringLiteral("حذف همه  Ctrl+F6"));
    auto *run = barButton(this, bar, QStringLiteral("btnRefresh"), QStringLiteral("اجرا  F5"));
    auto *create = barButton(this, bar, QStringLiteral("btnCreate"), QStringLiteral("ايجاد دستورات گزارش  F8"));
    btnSave = barButton(this, bar, QStringLiteral("btnSave"), QStringLiteral("ذخيره"));
    btnSave->setToolTip(QStringLiteral("ذخيره گزارش(Ctrl+S)"));
    bar->addStretch();
    auto *exit = barButton(this, bar, QStringLiteral("btnExit"), QStringLiteral("Esc خروج"));
    // Makes a read-only list with single-row selection. The field grid is not built with it,
    // because its cells can be edited.
    auto list = [this](const QString &name, const QStringList &titles) {
        auto *t = new QTableWidget(0, int(titles.size()), this);
        t->setObjectName(name);
        t->setHorizontalHeaderLabels(titles);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
        t->setSelectionMode(QAbstractItemView::SingleSelection);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->verticalHeader()->hide();
        return t;
    };
    offered = list(QStringLiteral("offered"), {});
    // The stretch mode is set on the filter header itself, since list() set it on the header that
    // the grid had before.
    offeredFilter = GridFilter::install(offered);
    offeredFilter->setSectionResizeMode(QHeaderView::Stretch);
    offered->setColumnCount(1);
    offered->setHorizontalHeaderLabels({QStringLiteral("نام جدول")});
    connect(offeredFilter, &TFilterHeader::applied, this, [this] { applyFilters(); });
    chosen = list(QStringLiteral("chosen"), {QStringLiteral("نام جدول")});
    joins = list(QStringLiteral("joins"), {QStringLiteral("جدول اصلي"), QStringLiteral("فيلد اصلي"), QStringLiteral("جدول ثانوي"),
                                           QStringLiteral("فيلد ثانوي"), QStringLiteral("الحاق")});
    auto *moves = new QVBoxLayout;
    auto *moveBar = new QHBoxLayout;
    auto *add = barButton(this, moveBar, QStringLiteral("btnInsert"), QStringLiteral("F2 >"));
    auto *remove = barButton(this, moveBar, QStringLiteral("btnRemove"), QStringLiteral("F3 <"));
    moves->addStretch();
    moves->addLayout(moveBar);
    moves->addStretch();
    auto *joinBar = new QHBoxLayout;
    auto *addJoin = barButton(this, joinBar, QStringLiteral("btnAddJoin"), QStringLiteral("الحاق جديد F4"));
    auto *removeJoin = barButton(this, joinBar, QStringLiteral("btnRemoveJoin"), QStringLiteral("حذف الحاق F6"));
    auto *joinBox = new QVBoxLayout;
    joinBox->addWidget(joins);
    joinBox->addLayout(joinBar);
    // The footers scroll with their grids.
    for (QTableWidget *t : {offered, chosen, joins}) {
        // The map from grid to footer lets refresh find the footer to write the count to. The
        // result grid gets none.
        footers_[t] = GridDisplay::footerFor(t, this);
        footers_[t]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The box already holds the grid at place 0 and the button bar at place 1, so inserting at 1
    // puts the footer between them and moves the bar to 2.
    joinBox->insertWidget(1, footers_[joins]);
    auto *offeredBox = new QVBoxLayout;
    offeredBox->addWidget(offered);
    offeredBox->addWidget(footers_[offered]);
    auto *chosenBox = new QVBoxLayout;
    chosenBox->addWidget(chosen);
    chosenBox->addWidget(footers_[chosen]);
    auto *lists = new QHBoxLayout;
    lists->addLayout(offeredBox, 2);
    lists->addLayout(moves);
    lists->addLayout(chosenBox, 2);
    lists->addLayout(joinBox, 4);

    // The order of these 13 columns is relied on in four places: kFieldColumns for the sort, the
    // cell texts and the items built in refresh, and the column numbers in fieldEdited. A column
    // moved here has to be moved in all of them.
    fields = new QTableWidget(0, 13, this);
    fields->setObjectName(QStringLiteral("fields"));
    fields->setHorizontalHeaderLabels({QStringLiteral("نمايش"), QStringLiteral("ترتيب"), QStringLiteral("فيلد"), QStringLiteral("جدول"),
                                       QStringLiteral("نام مجازي"), QStringLiteral("نوع"), QStringLiteral("اولويت"), QStringLiteral("گروه بندي"),
                                       QStringLiteral("شرط"), QStringLiteral("يا"), QStringLiteral("يا"), QStringLiteral("يا"), QStringLiteral("يا")});
    fields->verticalHeader()->hide();
    fields->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(fields, &QTableWidget::cellChanged, this, &TfrmGridMasterFieldsForm::fieldEdited);
    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(QStringLiteral("انتخاب نشده"));
    tabs->addTab(QStringLiteral("انتخاب شده"));
    tabs->addTab(QStringLiteral("کليه"));
    // The starting tab is chosen before the signal is connected. The handler calls refresh, which
    // uses the text editor and the result grid, and these are created further down.
    tabs->setCurrentIndex(1);
    connect(tabs, &QTabBar::currentChanged, this, [this] { refresh(); });

    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("text"));
    text->setLayoutDirection(Qt::LeftToRight);
    result = list(QStringLiteral("result"), {});
    resultFilter = GridFilter::install(result);
    resultFilter->setSectionResizeMode(QHeaderView::Stretch);
    connect(resultFilter, &TFilterHeader::applied, this, [this] { applyFilters(); });
    auto *resultBox = new QVBoxLayout;
    resultBox->addWidget(result);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(text, 1);
    bottom->addLayout(resultBox, 1);
    // A title click sorts any of the five grids; the field grid's sort is the controller's.
    for (QTableWidget *t : {offered, chosen, joins, fields, result})
        sortByTitles(*t, TGridSort::Steps::DescendingAscendingNone, [this, t](const QList<TSortKey> &keys) { sorted(t, keys); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(lists, 3);
    footers_[fields] = GridDisplay::footerFor(fields, this);
    footers_[fields]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(fields, 3);
    layout->addWidget(footers_[fields]);
    layout->addWidget(tabs);
    layout->addLayout(bottom, 2);
    using G = TfrmGridMasterFields;
    const std::pair<QPushButton *, void (G::*)()> steps[] = {
        {clear, &G::clearAllClick}, {run, &G::Refresh_BTNClick}, {create, &G::Create_BTNClick}, {btnSave, &G::saveToFile},
        {exit, &G::exitClick}, {add, &G::Insert_BTNClick}, {remove, &G::removeTableClick}, {addJoin, &G::addJoinClick},
        {removeJoin, &G::removeJoinClick}};
    // The step is copied into the lambda under its own name, because C++17 does not let a lambda
    // capture a structured binding directly. The copy also outlives the local array.
    for (const auto &[button, step] : steps)
        connect(button, &QPushButton::clicked, this, [this, step = step] { act(step); });
    resize(1280, 720);
    refresh();
}

// A title click moves no items. It redraws, and refresh arranges the rows anew, which keeps the
// maps from shown rows to controller rows right. For the field grid the keys become text: column 3
// ascending and then column 1 descending give "TableName ASC, tblFieldOrder DESC".
void TfrmGridMasterFieldsForm::sorted(QTableWidget *grid, const QList<TSortKey> &keys)
{
    takeInput();
    if (grid == fields) {
        QStringList by;
        for (const TSortKey &k : keys)
            if (k.column >= 0 && k.column < kFieldColumns.size())
                by << kFieldColumns.at(k.column) + (k.order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        c_.FieldsSort_Str = by.join(QStringLiteral(", "));
    }
    refresh();
}

// The reverse of what sorted writes, so the two must agree on the separator and on the words for
// the direction.
QList<TSortKey> TfrmGridMasterFieldsForm::sortOfGrid(QTableWidget *grid) const
{
    if (grid != fields)
        return sortKeysOf(*grid);
    // The field grid's sort is the controller's, kept through its re-reads.
    QList<TSortKey> keys;
    // The word before the space is looked up among the column names: "SortOrder DESC" gives column
    // 6, descending. An unknown name is skipped, and a key that does not end in " ASC" counts as
    // descending.
    for (const QString &key : c_.FieldsSort_Str.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        if (const int at = int(kFieldColumns.indexOf(key.section(QLatin1Char(' '), 0, 0))); at >= 0)
            keys << TSortKey{at, key.endsWith(QLatin1String(" ASC")) ? Qt::AscendingOrder : Qt::DescendingOrder};
    return keys;
}

// Translates the grid's current row through the map that the last refresh made. With the map 4, 2,
// 7 and current row 1 the answer is 2; with no current row it is 4.
int TfrmGridMasterFieldsForm::modelRow(const QList<int> &rows, QTableWidget *grid)
{
    // Without a current row the first shown one; none shown, none.
    const int at = grid->currentRow();
    if (rows.isEmpty())
        return -1;
    return rows.at(at >= 0 && at < rows.size() ? at : 0);
}

void TfrmGridMasterFieldsForm::takeInput()
{
    // The three maps still describe what is on the screen, so this has to run before a refresh or
    // a new filter changes them.
    c_.offeredRow = modelRow(offeredRows_, offered);
    c_.chosenRow = modelRow(chosenRows_, chosen);
    c_.joinRow = modelRow(joinRows_, joins);
    const int at = fields->currentRow();
    // Without a current row on this tab the controller keeps its field row, unlike the three lists
    // above, which fall back to the first row shown. Edited cells are not read here, because
    // fieldEdited has already passed them on.
    if (at >= 0 && at < shownRows_.size())
        c_.fieldRow = shownRows_[at];
    c_.text = text->toPlainText();
}

// The step sees the rows as the user selected them, in the controller's own numbering. Filters and
// sorting therefore stay a matter of the dialog's maps, which refresh rebuilds after the step.
void TfrmGridMasterFieldsForm::act(void (TfrmGridMasterFields::*step)())
{
    takeInput();
    (c_.*step)();
    refresh();
    if (c_.closed)
        accept();
}

void TfrmGridMasterFieldsForm::refresh()
{
    // Filling the field grid emits cellChanged for the new items, and fieldEdited would send each
    // back to the controller as an edit.
    filling_ = true;
    // Each list shows its rows filtered and sorted; `order` keeps which row of the controller
    // each shown row is.
    auto fill = [this](QTableWidget *t, const QList<QStringList> &rows, int current, QList<int> &order, const QStringList &filter) {
        // The keys are read afresh at every redraw, so a list stays sorted when the controller's
        // rows change.
        const QList<TSortKey> sort = sortOfGrid(t);
        const int columns = t->columnCount();
        order = arrangedRows(int(rows.size()), columns, [&rows](int r, int c) { return rows[r].value(c); }, filter, sort);
        markSort(t, sort);
        t->setRowCount(int(order.size()));
        for (int r = 0; r < order.size(); ++r)
            for (int col = 0; col < columns; ++col)
                t->setItem(r, col, fixedItem(rows[order[r]].value(col)));
        // The current row is a controller index and has to be found in the new order. If the
        // filter hides it, no cell is chosen here.
        if (const int at = int(order.indexOf(current)); at >= 0)
            t->setCurrentCell(at, 0);
        showCount(footers_.value(t), int(order.size()));
    };
    QList<QStringList> rows;
    for (const auto &t : c_.offered)
        rows << QStringList{t.caption};
    fill(offered, rows, c_.offeredRow, offeredRows_, offeredFilters_);
    rows.clear();
    for (const auto &t : c_.chosen)
        rows << QStringList{t.caption};
    fill(chosen, rows, c_.chosenRow, chosenRows_, {});
    rows.clear();
    for (const auto &j : c_.joins)
        rows << QStringList{j.table1, j.field1, j.table2, j.field2, j.type};
    fill(joins, rows, c_.joinRow, joinRows_, {});

    QList<int> onTab;
    for (int i = 0; i < c_.fields.size(); ++i) {
        const bool shown = c_.fields[i].selected;
        // Tab 2 takes all fields. On the other two both sides must agree: on tab 1 a selected
        // field gives true and true, on tab 0 an unselected one gives false and false.
        if (tabs->currentIndex() == 2 || (tabs->currentIndex() == 1) == shown)
            onTab << i;
    }
    {
        // These texts serve the sort alone. The tick becomes "1" or "0" so that it can be ordered,
        // and columns 8 to 12 read conditions 0 to 4.
        auto cell = [this, &onTab](int r, int c) {
            const report::composer::FieldRow &f = c_.fields[onTab[r]];
            switch (c) {
            case 0: return f.selected ? QStringLiteral("1") : QStringLiteral("0");
            case 1: return QString::number(f.order);
            case 2: return f.field;
            case 3: return f.table;
            case 4: return f.alias;
            case 5: return f.sortType;
            case 6: return f.sortOrder ? QString::number(*f.sortOrder) : QString();
            case 7: return f.groupBy;
            default: return f.conditions.value(c - 8);
            }
        };
        const QList<TSortKey> sort = sortOfGrid(fields);
        shownRows_.clear();
        // arrangedRows answers with places in onTab, which are turned into indexes of c_.fields
        // here. With onTab 2, 5, 9 and the order 1, 0, 2, shownRows_ becomes 5, 2, 9.
        for (int r : arrangedRows(int(onTab.size()), int(kFieldColumns.size()), cell, {}, sort))
            shownRows_ << onTab[r];
        markSort(fields, sort);
        showCount(footers_.value(fields), int(shownRows_.size()));
    }
    fields->setRowCount(int(shownRows_.size()));
    for (int r = 0; r < shownRows_.size(); ++r) {
        const report::composer::FieldRow &f = c_.fields[shownRows_[r]];
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(f.selected ? Qt::Checked : Qt::Unchecked);
        fields->setItem(r, 0, tick);
        fields->setItem(r, 1, new QTableWidgetItem(QString::number(f.order)));
        fields->setItem(r, 2, fixedItem(f.field));
        fields->setItem(r, 3, fixedItem(f.table));
        fields->setItem(r, 4, new QTableWidgetItem(f.alias));
        auto *sort = new QComboBox(fields);
        sort->addItems({QString(), QStringLiteral("صعودي"), QStringLiteral("نزولي"), QStringLiteral("هيچکدام")});
        // For a word that is not in the list the combo stays on its first entry, the blank one.
        // The grouping combo below behaves the same way.
        sort->setCurrentText(f.sortType);
        // The handlers keep the controller's index and not the grid row, which means something
        // else after a sort or a change of tab.
        const int index = shownRows_[r];
        connect(sort, &QComboBox::activated, this, [this, sort, index] {
            c_.fieldRow = index;
            c_.setSortType(sort->currentText());
            // refresh replaces this combo, so it must wait until the combo has finished emitting
            // its signal.
            QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
        });
        fields->setCellWidget(r, 5, sort);
        fields->setItem(r, 6, new QTableWidgetItem(f.sortOrder ? QString::number(*f.sortOrder) : QString()));
        auto *group = new QComboBox(fields);
        group->addItems({QString(), QStringLiteral("گروه بندي"), QStringLiteral("مجموع"), QStringLiteral("ميانگين"), QStringLiteral("حداقل"),
                         QStringLiteral("حداکثر"), QStringLiteral("تعداد")});
        group->setCurrentText(f.groupBy);
        connect(group, &QComboBox::activated, this, [this, group, index] {
            c_.fieldRow = index;
            c_.setText(QStringLiteral("groupby"), group->currentText());
        });
        fields->setCellWidget(r, 7, group);
        for (int k = 0; k < 5; ++k)
            fields->setItem(r, 8 + k, new QTableWidgetItem(f.conditions.value(k)));
        // The field is recognised by its controller index, so the selection follows it to its new
        // place; when the field is not on this tab, no cell is chosen.
        if (shownRows_[r] == c_.fieldRow)
            fields->setCurrentCell(r, 0);
    }
    // An unchanged text is left alone, which keeps the caret and the undo history of the editor.
    if (text->toPlainText() != c_.text)
        text->setPlainText(c_.text);
    // Other columns: the filter row typed for the old ones asks nothing of them.
    if (c_.resultColumns != resultTitles_) {
        resultTitles_ = c_.resultColumns;
        // The typed texts and the applied copy are emptied together: the rows are filtered by the
        // copy, and applyFilters compares the two to see whether anything is new.
        resultFilter->clear();
        resultFilters_.clear();
    }
    result->setColumnCount(int(c_.resultColumns.size()));
    result->setHorizontalHeaderLabels(c_.resultColumns);
    {
        const QList<TSortKey> sort = sortOfGrid(result);
        // Runs after the columns are set, since the sort keys and filters refer to them. A row
        // with fewer values than there are columns gives blank cells.
        const QList<int> order = arrangedRows(
            int(c_.resultRows.size()), int(c_.resultColumns.size()), [this](int r, int c) { return c_.resultRows[r].value(c).toString(); },
            resultFilters_, sort);
        markSort(result, sort);
        result->setRowCount(int(order.size()));
        for (int r = 0; r < order.size(); ++r)
            for (int col = 0; col < c_.resultColumns.size(); ++col)
                result->setItem(r, col, fixedItem(c_.resultRows[order[r]].value(col).toString()));
    }
    btnSave->setVisible(c_.FormMode == TfrmGridMasterFields::bofSpecial);
    btnSave->setEnabled(c_.changed);
    filling_ = false;
}

// Passes one edited cell to the setter for its column. The redraw at the end is queued, because
// refresh replaces the items of the grid whose signal is still running.
void TfrmGridMasterFieldsForm::fieldEdited(int row, int column)
{
    if (filling_ || row < 0 || row >= shownRows_.size())
        return;
    // The edited row becomes the controller's current one first, as the setters below are given a
    // value but no row.
    c_.fieldRow = shownRows_[row];
    const QString value = fields->item(row, column) ? fields->item(row, column)->text() : QString();
    // The controller's name for the text of each column: column 4 gives "alias" and column 9 gives
    // "or1". A null marks a column that has its own setter, holds a combo or is read-only.
    static const char *texts[] = {nullptr, nullptr, nullptr, nullptr, "alias", nullptr, nullptr, nullptr,
                                  "certria", "or1", "or2", "or3", "or4"};
    if (column == 0)
        c_.setShown(fields->item(row, 0)->checkState() == Qt::Checked);
    else if (column == 1)
        c_.setOrder(value);
    else if (column == 6)
        c_.setPriority(value);
    else if (column < 13 && texts[column])
        c_.setText(QString::fromLatin1(texts[column]), value);
    // A refused value goes back to the one in force.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

void TfrmGridMasterFieldsForm::keyPressEvent(QKeyEvent *event)
{
    using G = TfrmGridMasterFields;
    // Control changes the meaning of two keys: F6 removes a join but clears everything with
    // Control, and S saves with Control but is otherwise passed on.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_F2: act(&G::Insert_BTNClick); return;
    case Qt::Key_F3: act(&G::removeTableClick); return;
    case Qt::Key_F4: act(&G::addJoinClick); return;
    case Qt::Key_F5: act(&G::Refresh_BTNClick); return;
    case Qt::Key_F6: act(ctrl ? &G::clearAllClick : &G::removeJoinClick); return;
    case Qt::Key_F8: act(&G::Create_BTNClick); return;
    // Copying and deleting a field row have no button in this dialog; F10 and F11 are the way to
    // them.
    case Qt::Key_F10: act(&G::copyRowClick); return;
    case Qt::Key_F11: act(&G::deleteRowClick); return;
    case Qt::Key_S:
        if (ctrl) {
            act(&G::saveToFile);
            return;
        }
        break;
    case Qt::Key_Escape: act(&G::exitClick); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in a filter row has applied it.
        if (focusWidget() && (focusWidget()->parentWidget() == offeredFilter || focusWidget()->parentWidget() == resultFilter)) {
            // If the header has already reported the filter, this call finds nothing new and
            // returns at once. The return keeps Enter from going on to QDialog.
            applyFilters();
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

// A press arrives here when the widget under the mouse did not take it, as on the empty parts of
// the dialog. Text typed in a filter row but not yet applied takes effect then.
void TfrmGridMasterFieldsForm::mousePressEvent(QMouseEvent *event)
{
    applyFilters();
    QDialog::mousePressEvent(event);
}

void TfrmGridMasterFieldsForm::applyFilters()
{
    // Several events lead here for the same text, so unchanged filters end the call before a
    // needless redraw.
    if (offeredFilter->texts() == offeredFilters_ && resultFilter->texts() == resultFilters_)
        return;
    // The selected rows are read while the maps still match the old filter; afterwards the same
    // positions would name other rows.
    takeInput();
    offeredFilters_ = offeredFilter->texts();
    resultFilters_ = resultFilter->texts();
    refresh();
}

// QDialog calls reject for the window's close button as well, so that way out also passes through
// exitClick. The dialog stays open unless the controller sets closed, and then ends through
// accept, which does not lead back here.
void TfrmGridMasterFieldsForm::reject() { act(&TfrmGridMasterFields::exitClick); }

// The join editor.

Tfrm_AddJoinForm::Tfrm_AddJoinForm(Tfrm_AddJoin &c, QWidget *parent) : QDialog(parent), c_(c)
{
    setObjectName(QStringLiteral("frm_AddJoin"));
    setWindowTitle(QStringLiteral("ثبت الحاق"));
    setLayoutDirection(Qt::RightToLeft);
    // The combo and the list are passed as references to the member pointers, so this helper sets
    // the members for whichever side it builds.
    auto side = [this](const QString &title, QComboBox *&combo, QListWidget *&list) {
        auto *box = new QGroupBox(title, this);
        auto *l = new QVBoxLayout(box);
        combo = new QComboBox(box);
        list = new QListWidget(box);
        l->addWidget(combo);
        l->addWidget(list);
        return box;
    };
    auto *sides = new QHBoxLayout;
    sides->addWidget(side(QStringLiteral("جدول اصلي"), master, masterFields));
    sides->addWidget(side(QStringLiteral("جدول ثانوي"), child, childFields));
    master->setObjectName(QStringLiteral("master"));
    child->setObjectName(QStringLiteral("child"));
    auto *typeBox = new QGroupBox(QStringLiteral("نوع الحاق"), this);
    auto *typeLayout = new QVBoxLayout(typeBox);
    types = new QButtonGroup(this);
    const QStringList &all = report::composer::joinTypes();
    for (int i = 0; i < all.size(); ++i) {
        auto *radio = new QRadioButton(all[i], typeBox);
        radio->setLayoutDirection(Qt::LeftToRight);
        // The button's id is its place in joinTypes, which lets confirm turn the checked id
        // straight back into the word.
        types->addButton(radio, i);
        typeLayout->addWidget(radio);
    }
    sides->addWidget(typeBox);
    auto *bar = new QHBoxLayout;
    auto *ok = barButton(this, bar, QStringLiteral("btnConfirm"), QStringLiteral("تأييد F2"));
    auto *cancel = barButton(this, bar, QStringLiteral("btnExit"), QStringLiteral("خروج Esc"));
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sides);
    layout->addLayout(bar);
    // activated is emitted for the user's choice but not when refresh sets the index, so no guard
    // is needed here, unlike in the two lists below.
    connect(master, &QComboBox::activated, this, [this](int i) {
        c_.masterChange(i);
        refresh();
    });
    connect(child, &QComboBox::activated, this, [this](int i) {
        c_.childChange(i);
        refresh();
    });
    // itemChanged also comes from the check marks that refresh sets, hence the guard. The row
    // number is passed on before the redraw, because refresh clears the list and deletes the item.
    connect(masterFields, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!filling_) {
            c_.tickMaster(masterFields->row(item));
            refresh();
        }
    });
    connect(childFields, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!filling_) {
            c_.tickChild(childFields->row(item));
            refresh();
        }
    });
    connect(ok, &QPushButton::clicked, this, &Tfrm_AddJoinForm::confirm);
    // Cancelling closes the dialog directly, without a controller step; Escape does the same
    // through QDialog.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(720, 380);
    refresh();
}

// Both table lists are emptied and filled again, which loses their selection, so the indexes are
// set back from the controller afterwards.
void Tfrm_AddJoinForm::refresh()
{
    filling_ = true;
    for (QComboBox *combo : {master, child}) {
        combo->clear();
        combo->addItems(c_.tables);
    }
    master->setCurrentIndex(c_.master);
    child->setCurrentIndex(c_.child);
    auto fill = [](QListWidget *list, const QList<Tfrm_AddJoin::FieldItem> &items, int ticked) {
        list->clear();
        for (int i = 0; i < items.size(); ++i) {
            auto *item = new QListWidgetItem(items[i].caption, list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            // At most one field per side is ticked, the one whose index the controller holds. With
            // index 2 the third item alone is ticked, and an index outside the list ticks none, so
            // ticking another field moves the mark.
            item->setCheckState(i == ticked ? Qt::Checked : Qt::Unchecked);
        }
    };
    fill(masterFields, c_.masterFields, c_.master_id);
    fill(childFields, c_.childFields, c_.child_id);
    // An unknown join type gives -1, an id that no button has, and the radio buttons then stay as
    // they are.
    const int type = int(report::composer::joinTypes().indexOf(c_.joinType));
    if (types->button(type))
        types->button(type)->setChecked(true);
    filling_ = false;
}

// The join type is read here, at the last moment, because the radio buttons have no handler of
// their own; the tables and fields are in the controller already.
void Tfrm_AddJoinForm::confirm()
{
    // With no button checked the id is -1, and the controller keeps the type it had.
    if (types->checkedId() >= 0)
        c_.joinType = report::composer::joinTypes().value(types->checkedId());
    c_.confirmClick();
    refresh();
    // A confirmation that leaves closed unset keeps the dialog open, redrawn from the controller,
    // for the user to go on.
    if (c_.closed)
        c_.accepted ? accept() : reject();
}

void Tfrm_AddJoinForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}
