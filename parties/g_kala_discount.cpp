/*
 * Edits one person's discount percents per goods group, one for cash sales and one for term sales.
 * The data passes through a working table: FormShow() has GroupDiscounts fill it for the person,
 * reload() copies its rows into the grid, and cell edits and row removals are written back to it
 * at once. sabt_btnClick() then saves the working table for the person. The dialog ends with 1
 * after a save and with 2 when it is left without one.
 */
#include "parties/g_kala_discount.h"
#include "core/db/Session.h"
#include "core/ui/FarsiMessageDialog.h"
#include "parties/GroupDiscounts.h"

#include <QApplication>
#include <QRegularExpressionValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Grid columns in order, starting at 0. The order matters: the arrow keys compare against Name and
// Term to find where a row ends.
enum Column { Code, Name, Cash, Term };

// The percent cells take numbers from 0 to 100.
class PercentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The pattern limits the shape, not the value: an empty text, 12.5 and 250 can all be typed,
    // while 1.23456 has too many decimals.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        // Digits and one point; above 100 the table refuses it and the cell shows the old percent.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}([.][0-9]{0,4})?")), edit));
        return edit;
    }
};

}

Tf_g_kala_discount::Tf_g_kala_discount(int person, QWidget *parent) : TFirstForm(parent), person_(person)
{
    setObjectName(QStringLiteral("f_g_kala_discount"));
    setWindowTitle(QStringLiteral("تخفيف گروهي کالا"));
    setLayoutDirection(Qt::RightToLeft);
    EnterMovesFocus = false;
    auto *main = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    sabt_btn = new QPushButton(QStringLiteral("ثبت F2"), this);
    sabt_btn->setObjectName(QStringLiteral("sabt_btn"));
    exit_btn = new QPushButton(QStringLiteral("خروج Esc"), this);
    exit_btn->setObjectName(QStringLiteral("exit_btn"));
    for (QPushButton *b : {sabt_btn, exit_btn}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch();
    main->addLayout(bar);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("نام گروه کالا"), this));
    nameFilter = new QLineEdit(this);
    nameFilter->setObjectName(QStringLiteral("nameFilter"));
    filterRow->addWidget(nameFilter, 1);
    main->addLayout(filterRow);
    g_dbg = new QTableWidget(0, 4, this);
    g_dbg->setObjectName(QStringLiteral("g_dbg"));
    g_dbg->setHorizontalHeaderLabels({QStringLiteral("کد گروه کالا"), QStringLiteral("نام گروه کالا"), QStringLiteral("درصد فروش نقدي"),
                                      QStringLiteral("درصدفروش مدت دار")});
    g_dbg->verticalHeader()->hide();
    g_dbg->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g_dbg->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    // Typing on a percent cell starts an edit at once. The code and name cells have no editable
    // flag, so nothing opens there.
    g_dbg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The view does not take ownership of a delegate, so the grid is given as parent to free both.
    g_dbg->setItemDelegateForColumn(Cash, new PercentDelegate(g_dbg));
    g_dbg->setItemDelegateForColumn(Term, new PercentDelegate(g_dbg));
    g_dbg->installEventFilter(this);
    main->addWidget(g_dbg, 1);
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    main->addWidget(countLabel);

    connect(sabt_btn, &QPushButton::clicked, this, &Tf_g_kala_discount::sabt_btnClick);
    connect(exit_btn, &QPushButton::clicked, this, [this] { done(2); });
    connect(nameFilter, &QLineEdit::textChanged, this, &Tf_g_kala_discount::applyFilter);
    // cellChanged also fires when the code itself sets a cell; filling_ tells those changes from
    // the user's edits.
    connect(g_dbg, &QTableWidget::cellChanged, this, &Tf_g_kala_discount::cellEdited);
    bindKey(Qt::Key_F2, [this] { sabt_btnClick(); });
    bindKey(Qt::Key_Escape, [this] { done(2); });
    resize(620, 520);
}

// The working table must be filled before reload() reads it. The cursor starts on the first row's
// cash percent, unless there are no rows.
void Tf_g_kala_discount::FormShow()
{
    QString error;
    // A failure to prepare the table leaves the grid with what the table holds.
    GroupDiscounts::fill(table_, person_, &error);
    reload();
    g_dbg->setFocus();
    if (g_dbg->rowCount() > 0)
        g_dbg->setCurrentCell(0, Cash);
}

void Tf_g_kala_discount::reload()
{
    // Each setItem() below emits cellChanged. Without this flag, loading the grid would write the
    // percents straight back to the working table.
    filling_ = true;
    g_dbg->setRowCount(0);
    for (const GroupDiscount &d : GroupDiscounts::rows(table_)) {
        const int r = g_dbg->rowCount();
        g_dbg->insertRow(r);
        const auto cell = [&](int column, const QString &text, bool editable) {
            auto *item = new QTableWidgetItem(text);
            // All four cells carry the row's id, so an edit or a removal finds its record from the
            // cell, whatever the row's position.
            item->setData(Qt::UserRole, d.id);
            if (!editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            g_dbg->setItem(r, column, item);
        };
        cell(Code, QString::number(d.group), false);
        cell(Name, d.name, false);
        cell(Cash, d.cash, true);
        cell(Term, d.term, true);
    }
    filling_ = false;
    // The rows were created anew and are all visible, so the name filter has to be applied again.
    applyFilter();
}

// Hides the rows whose group name lacks the filter text and counts the others: with 12 rows and 3
// matches the label shows 3. Hidden rows stay in the grid and in the working table. The match is
// case-sensitive, and an empty filter shows all rows.
void Tf_g_kala_discount::applyFilter()
{
    const QString text = nameFilter->text().trimmed();
    int shown = 0;
    for (int r = 0; r < g_dbg->rowCount(); ++r) {
        const bool show = text.isEmpty() || g_dbg->item(r, Name)->text().contains(text);
        g_dbg->setRowHidden(r, !show);
        shown += show ? 1 : 0;
    }
    countLabel->setText(QString::number(shown));
}

// Writes one edited percent to the working table, then reads the row back so that the cell shows
// what was stored. The message comes last, after the cell has been set right.
void Tf_g_kala_discount::cellEdited(int row, int column)
{
    if (filling_ || (column != Cash && column != Term))
        return;
    QTableWidgetItem *item = g_dbg->item(row, column);
    QString error;
    const bool stored = GroupDiscounts::setPercent(table_, item->data(Qt::UserRole).toInt(), column == Cash, item->text(), &error);
    // The cell shows what the table holds: 0 for an emptied one, the old percent for a refused one.
    if (const auto d = GroupDiscounts::row(table_, item->data(Qt::UserRole).toInt())) {
        // setText() fires cellChanged again; the flag stops this method from calling itself.
        filling_ = true;
        item->setText(column == Cash ? d->cash : d->term);
        filling_ = false;
    }
    if (!stored && !error.isEmpty())
        FarsiShowMessage(error, mtError);
}

// Takes the row out of the working table first and out of the grid only if that succeeded, so the
// two stay in step. The current row is -1 when no cell is current. The filter runs again to renew
// the count.
void Tf_g_kala_discount::removeCurrentRow()
{
    const int r = g_dbg->currentRow();
    if (r < 0)
        return;
    QString error;
    if (GroupDiscounts::removeRow(table_, g_dbg->item(r, Code)->data(Qt::UserRole).toInt(), &error))
        g_dbg->removeRow(r);
    else
        FarsiShowMessage(error, mtError);
    applyFilter();
}

bool Tf_g_kala_discount::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == g_dbg && event->type() == QEvent::KeyPress) {   // an open cell editor takes its own keys
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = g_dbg->currentRow(), column = g_dbg->currentColumn();
        // Right to left: Left goes on to the next column and from the last to the next row's
        // first; Right goes back, never into the first column.
        if (key->key() == Qt::Key_Left) {
            if (column < Term)
                g_dbg->setCurrentCell(row, column + 1);
            else
                for (int next = row + 1; next < g_dbg->rowCount(); ++next)
                    if (!g_dbg->isRowHidden(next)) {
                        g_dbg->setCurrentCell(next, Code);
                        break;
                    }
            return true;
        }
        if (key->key() == Qt::Key_Right) {
            // Column 2 goes back to 1, the name, and there it stops.
            if (column > Name)
                g_dbg->setCurrentCell(row, column - 1);
            return true;
        }
        // Delete alone does not remove a row; Ctrl must be held.
        if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
            removeCurrentRow();
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

// Saves the working table and closes the dialog. In a read-only fiscal year it returns without
// doing anything, and after a failed save the window stays open with the edits in place.
void Tf_g_kala_discount::sabt_btnClick()
{
    if (session().FiscalYearReadOnly)
        return;
    // A focused widget inside the grid, other than the grid itself, is taken for an open cell
    // editor. Its text reaches the working table only through cellEdited(), so without this step
    // save() would miss the last percent typed.
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != g_dbg && g_dbg->isAncestorOf(editor))
        sabt_btn->setFocus();   // the cell being edited is stored first, as it loses the focus
    QString error;
    if (!GroupDiscounts::save(table_, person_, &error)) {
        FarsiShowMessage(error.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : error, mtError);
        return;
    }
    done(1);
}
