/*
 * Shows the settings form's editable lists as grids, all driven by one table of descriptions. Each
 * List names its grid, page and columns and carries the functions that read and change its rows.
 * grids() builds one page's widgets from it; attach() finds them by name, so it must run after
 * they are built, and adds the editing. Typed cells wait in a draft for each row until a tick, a
 * move to another row, a key or a loss of focus posts them through view.act(). A refresh reads the
 * rows again and lays the remaining drafts over them.
 */
#include "settings/options/SettingListViews.h"

#include "core/ui/GridDisplay.h"
#include "core/ui/KeyFilter.h"
#include "settings/options/SettingLists.h"
#include "settings/options/SettingTables.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/options/SoftWareSettingForm.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <memory>

namespace SettingListViews {

namespace {

using SettingLists::Details;
using F = TSoftWareSetting_FRM;

// Grid rows travel as strings, so a tick is "1" or "0"; on() reads any other text, an empty cell
// included, as not ticked.
QString tick(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
bool on(const QString &cell) { return cell == QLatin1String("1"); }
int number(const QString &cell) { return cell.trimmed().toInt(); }

List detailList(const char *grid, const char *page, Details which)
{
    return {grid, page, "اطلاعات جزئي",
            {{"عنوان"}, {"نوع", Column::Choice, {QStringLiteral("رشته"), QStringLiteral("عدد"), QStringLiteral("اعشار"), QStringLiteral("پول")}},
             {"نمايش", Column::Check}},
            [which](F &f) {
                QList<QStringList> out;
                for (const SettingLists::DetailField &d : SettingLists::detailFields(f, which))
                    out << QStringList{d.title, d.type, tick(d.shown)};
                return out;
            },
            [which](F &f, int row, const QStringList &c) {
                // A negative row number means the empty last row: the field is then appended with
                // id 0.
                SettingLists::DetailField d{0, c.value(0), c.value(1), on(c.value(2))};
                if (row < 0)
                    return SettingLists::appendDetailField(f, which, d);
                // The grid holds no ids, so the row number is turned into one by reading the list
                // again. That works as long as the reader gives the rows in the order the grid
                // shows; the lists below rely on the same.
                d.id = SettingLists::detailFields(f, which).value(row).id;
                return SettingLists::postDetailField(f, which, d);
            },
            [which](F &f, int row) { return SettingLists::removeDetailField(f, which, SettingLists::detailFields(f, which).value(row).id); },
            true};
}

// Serves the touch groups as well as the warehouses, since both come as Warehouse rows. The name
// is read-only and there is no row for adding, so the tick is all that can change, and it is
// passed on with the row's code.
List markedList(const char *grid, const char *page, QList<SettingLists::Warehouse> (*rows)(const F &), bool (*mark)(F &, int, bool))
{
    return {grid, page, "",
            {{"نمايش", Column::Check}, {"عنوان", Column::ReadOnly}},
            [rows](F &f) {
                QList<QStringList> out;
                for (const SettingLists::Warehouse &w : rows(f))
                    out << QStringList{tick(w.has), w.name};
                return out;
            },
            [rows, mark](F &f, int row, const QStringList &c) { return row >= 0 && mark(f, rows(f).value(row).code, on(c.value(0))); }};
}

QList<List> makeLists()
{
    // In each list the columns, the cells the reader puts out and the c.value() positions in the
    // poster must keep the same order; a new column means changing all three.
    QList<List> all;
    all << detailList("DBGridEh4", "عمومي", Details::General) << detailList("DBGridEh7", "سفارش کالا", Details::Order);
    all << List{"KalaOrder_dbg", "سفارش کالا", "اطلاعات جزئي سفارش",
                {{"عنوان"}, {"نوع", Column::Choice, {QString(), QStringLiteral("متني"), QStringLiteral("عددي")}}, {"اجباري", Column::Check},
                 {"فرم اصلي", Column::Check}, {"شرح فاکتور", Column::Check}, {"شرح کالا", Column::Check}, {"مرحله"}},
                [](F &f) {
                    QList<QStringList> out;
                    // A step of 0 shows as an empty cell, and number() turns the empty cell back
                    // into 0 when the row is posted.
                    for (const SettingLists::OrderInformation &r : SettingLists::orderInformation(f))
                        out << QStringList{r.name, r.type, tick(r.mandatory), tick(r.mainForm), tick(r.invoiceText), tick(r.goodsText),
                                           r.step ? QString::number(r.step) : QString()};
                    return out;
                },
                [](F &f, int row, const QStringList &c) {
                    SettingLists::OrderInformation r{row < 0 ? 0 : SettingLists::orderInformation(f).value(row).id, c.value(0), c.value(1),
                                                     on(c.value(2)), on(c.value(3)), on(c.value(4)), on(c.value(5)), number(c.value(6))};
                    return SettingLists::postOrderInformation(f, r);
                },
                {}, true};
    all << List{"Takhfif_dbg", "سفارش کالا", "جدول تغيير قيمت",
                {{"کد کالا"}, {"نام کالا", Column::ReadOnly}, {"از روز"}, {"تا روز"}, {"سطح قيمت"}},
                [](F &f) {
                    QList<QStringList> out;
                    for (const SettingLists::PriceChange &p : SettingLists::priceChanges(f))
                        out << QStringList{p.goods ? QString::number(p.goods) : QString(), p.goodsName, QString::number(p.fromDay),
                                           QString::number(p.toDay), p.level};
                    return out;
                },
                [](F &f, int row, const QStringList &c) {
                    SettingLists::PriceChange p{row < 0 ? 0 : SettingLists::priceChanges(f).value(row).id, number(c.value(0)), c.value(1),
                                                number(c.value(2)), number(c.value(3)), c.value(4)};
                    return SettingLists::postPriceChange(f, p);
                },
                [](F &f, int row) { return SettingLists::removePriceChange(f, SettingLists::priceChanges(f).value(row).id); }, true};
    all << List{"Hazine_dbg", "سفارش کالا", "هزينه ها",
                {{"کد هزينه"}, {"مرحله"}, {"کد شخص"}, {"مبلغ"}, {"اجباري", Column::Check}},
                [](F &f) {
                    QList<QStringList> out;
                    for (const SettingLists::OrderCost &c : SettingLists::orderCosts(f))
                        out << QStringList{QString::number(c.expense), QString::number(c.step), c.person ? QString::number(c.person) : QString(),
                                           c.amount, tick(c.mandatory)};
                    return out;
                },
                [](F &f, int row, const QStringList &c) {
                    // The amount stays text and loses just its outer spaces; the code, step and
                    // person become numbers, 0 where the cell does not hold one.
                    SettingLists::OrderCost o{row < 0 ? 0 : SettingLists::orderCosts(f).value(row).id, number(c.value(0)), number(c.value(1)),
                                              number(c.value(2)), c.value(3).trimmed(), on(c.value(4))};
                    return SettingLists::postOrderCost(f, o);
                },
                {}, true};
    all << List{"DBGridEh5", "پيش فاکتور", "ماه ها",
                {{"رديف", Column::ReadOnly}, {"مبلغ"}},
                [](F &f) {
                    QList<QStringList> out;
                    for (const SettingTables::Month &m : SettingTables::months(f))
                        out << QStringList{QString::number(m.id), m.currency};
                    return out;
                },
                [](F &f, int row, const QStringList &c) {
                    // The months are fixed: there is no row for adding, and a negative row number
                    // is refused. The amount comes from the cells, the id from the month at that
                    // row.
                    return row >= 0 && SettingTables::setMonth(f, {SettingTables::months(f).value(row).id, c.value(1)});
                },
                {}, false,
                [](F &f, int row) {
                    // The row can be -1 when the grid loses its current cell, so it is checked
                    // against the list before it is used as an index.
                    const QList<SettingTables::Month> all = SettingTables::months(f);
                    if (row >= 0 && row < all.size())
                        SettingTables::chooseMonth(f, all[row].id);
                }};
    all << List{"DBGridEh6", "پيش فاکتور", "روزها",
                {{"رديف", Column::ReadOnly}, {"درصد", Column::Summed}, {"از ساعت", Column::Time}, {"تا ساعت", Column::Time}},
                [](F &f) {
                    QList<QStringList> out;
                    for (const SettingTables::DayBand &d : SettingTables::days(f))
                        out << QStringList{QString::number(d.day), d.percent, d.start, d.end};
                    return out;
                },
                [](F &f, int row, const QStringList &c) {
                    // The id and day are taken from the stored band, since the grid edits just the
                    // percent and the times. For a negative row value() gives a default band,
                    // which the row test then keeps from being stored.
                    const SettingTables::DayBand old = SettingTables::days(f).value(row);
                    return row >= 0 && SettingTables::setDay(f, {old.id, old.day, c.value(1), c.value(2), c.value(3)});
                }};
    all << List{"scale_db", "ترازو (باسکول)", "ترازوهاي شبکه",
                {{"رديف", Column::ReadOnly}, {"شماره ترازو"}, {"آي پي "}},
                [](F &f) {
                    QList<QStringList> out;
                    for (const SettingTables::Scale &s : SettingTables::networkScales(f))
                        out << QStringList{QString::number(s.id), s.number, s.address};
                    return out;
                },
                [](F &f, int row, const QStringList &c) {
                    return SettingTables::postNetworkScale(f, {row < 0 ? 0 : SettingTables::networkScales(f).value(row).id, c.value(1), c.value(2)});
                },
                [](F &f, int row) { return SettingTables::removeNetworkScale(f, SettingTables::networkScales(f).value(row).id); }, true};
    all << List{"dbgScaleRadin", "ترازو (باسکول)", "لیست ترازو های رادین",
                {{"شماره ترازو"}, {"آي پي "}, {"توضیحات"}},
                [](F &) {
                    QList<QStringList> out;
                    for (const SettingTables::RadinRow &r : SettingTables::radinRows())
                        out << QStringList{r.newNumber, r.address, r.description};
                    return out;
                },
                [](F &f, int row, const QStringList &c) {
                    // A scale is found by its stored number, while the first column shows and
                    // edits newNumber, so the row can still be matched after its number was typed
                    // over.
                    return SettingTables::postRadinScale(f, {row < 0 ? 0 : SettingTables::radinRows().value(row).number, c.value(0), c.value(1),
                                                             c.value(2)});
                },
                [](F &f, int row) { return SettingTables::removeRadinScale(f, SettingTables::radinRows().value(row).number); }, true};
    all << markedList("Db_grid_Group_kala_lamsi", "فروش > سريع", SettingLists::touchGroups, SettingLists::markTouchGroup);
    all << markedList("DBgAnbarSite", "ارتباط با سایت", SettingLists::siteWarehouses, SettingLists::markSiteWarehouse);
    return all;
}

// Enter in a cell's editor ends the edit there instead of moving to the next field.
void keepOwnEnter(QWidget *w)
{
    // The widget may be null when the delegate made no editor, and a window that is not a
    // TFirstForm is left alone.
    if (auto *form = w ? qobject_cast<TFirstForm *>(w->window()) : nullptr)
        form->keepEnter(w);
}

// A choice column's list, and a time column's mask.
class CellEditors : public QStyledItemDelegate {
public:
    // The description is held by reference, so it must outlive the delegate. The entries of
    // lists() do, being static; a List local to a function would leave the reference dangling.
    CellEditors(const List &list, QObject *parent) : QStyledItemDelegate(parent), list_(list) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Column &c = list_.columns.at(index.column());
        if (c.kind == Column::Choice) {
            auto *box = new QComboBox(parent);
            box->addItems(c.choices);
            keepOwnEnter(box);
            return box;
        }
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        keepOwnEnter(w);
        if (auto *e = qobject_cast<QLineEdit *>(w); e && c.kind == Column::Time) {
            // The mask takes four digits around a colon, such as 08:30, with spaces where nothing
            // is typed yet. The left-to-right direction keeps the hours in front on a
            // right-to-left form.
            e->setInputMask(QStringLiteral("99:99; "));
            e->setLayoutDirection(Qt::LeftToRight);
        }
        return w;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // findText() gives -1 for text that is not among the choices; that becomes 0, so the
            // editor opens on the first choice.
            box->setCurrentIndex(std::max(0, int(box->findText(index.data().toString()))));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The text is stored rather than the index, because rows are posted as text.
            model->setData(index, box->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const List &list_;
};

// One grid's drafts: the cells typed into rows not posted yet, by row.
struct GridState {
    const List *list = nullptr;
    // Turns null when Qt destroys the grid, which the refresh and focus handlers test for.
    QPointer<QTableWidget> grid;
    QMap<int, QStringList> drafts;
    // The rows the list had at the last refresh, without the empty row for adding; a row number
    // from this value up is a new row.
    int shownRows = 0;
};

QStringList cellsOf(QTableWidget *grid, const List &list, int row)
{
    QStringList cells;
    for (int c = 0; c < list.columns.size(); ++c) {
        const QTableWidgetItem *it = grid->item(row, c);
        if (list.columns[c].kind == Column::Check)
            cells << tick(it && it->checkState() == Qt::Checked);
        else
            cells << (it ? it->text() : QString());
    }
    return cells;
}

// Puts new items into the whole row. Setting an item raises itemChanged, so the refresh blocks the
// grid's signals around this call; otherwise filling would look like typing and make drafts.
void fill(QTableWidget *grid, const List &list, int row, const QStringList &cells)
{
    for (int c = 0; c < list.columns.size(); ++c) {
        auto *it = new QTableWidgetItem;
        const Column &col = list.columns[c];
        if (col.kind == Column::Check) {
            // Without the editable flag no text editor opens over the tick.
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            it->setCheckState(on(cells.value(c)) ? Qt::Checked : Qt::Unchecked);
        } else {
            it->setText(cells.value(c));
            if (col.kind == Column::ReadOnly)
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        grid->setItem(row, c, it);
    }
}

// A cell's editor is open: the focus is in the grid, not on the grid itself.
bool editing(const QTableWidget *g)
{
    const QWidget *f = QApplication::focusWidget();
    return f && f != g && g->isAncestorOf(f);
}

// Posts a row's draft; a refused row keeps its cells.
bool postDraft(TSoftWareSetting_FRMForm &view, GridState &s, int row)
{
    // No draft means nothing to store, and true lets the caller move on.
    if (!s.drafts.contains(row))
        return true;
    const QStringList cells = s.drafts.value(row);
    bool ok = false;
    // With 3 rows shown, row 1 is posted as 1, and row 3, the empty one, as -1 for a new entry. ok
    // stays false unless the list accepts the row, and then the draft stays.
    view.act([&] { ok = s.list->post(view.controller, row < s.shownRows ? row : -1, cells); });
    if (ok)
        s.drafts.remove(row);
    return ok;
}


// Enter in the network scales' grid moves on by what the row holds.
void scaleGridEnter(TSoftWareSetting_FRMForm &view, GridState &s)
{
    const int row = s.grid->currentRow(), column = std::max(0, s.grid->currentColumn());
    if (row < 0)
        return;
    // A row with a draft is judged by its draft, any other by what the grid shows; cells 1 and 2
    // are the scale's number and address.
    const QStringList cells = s.drafts.value(row, cellsOf(s.grid, *s.list, row));
    switch (SettingTables::scaleEnter(column, cells.value(1), cells.value(2))) {
    case SettingTables::ScaleEnter::NextColumn: s.grid->setCurrentCell(row, column + 1); break;
    case SettingTables::ScaleEnter::NextRow:
        if (postDraft(view, s, row) && row + 1 < s.grid->rowCount())
            s.grid->setCurrentCell(row + 1, 0);
        break;
    case SettingTables::ScaleEnter::ScaleKind:
        if (QWidget *kind = view.named(QStringLiteral("bascul_cmb")))
            kind->setFocus();
        break;
    case SettingTables::ScaleEnter::Stay: break;
    }
}

}

const QList<List> &lists()
{
    // Built once and kept: the delegates and the GridStates point into it, so its entries must
    // stay where they are.
    static const QList<List> all = makeLists();
    return all;
}

QList<bound::Decl> grids(TSoftWareSetting_FRM &, const QString &title, const QString &panel, QWidget *parent)
{
    QList<bound::Decl> out;
    // Layout rows run on from 100, one for each grid and one for each footer: on the page with
    // DBGridEh5 and DBGridEh6 the grids get 100 and 101 and the totals 102.
    int row = 100;
    for (const List &l : lists()) {
        if (title != QString::fromUtf8(l.page))
            continue;
        auto *grid = new QTableWidget(0, int(l.columns.size()), parent);
        // attach() finds the grid by this name, and the refresh builds the footer's name from it.
        grid->setObjectName(QString::fromLatin1(l.grid));
        QStringList headers;
        for (const Column &c : l.columns)
            headers << QString::fromUtf8(c.title);
        grid->setHorizontalHeaderLabels(headers);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->verticalHeader()->hide();
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // A single click just selects; a double click, the edit key or typing opens the editor.
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        // Parented to the grid because setItemDelegate() does not take ownership.
        grid->setItemDelegate(new CellEditors(l, grid));
        grid->setMinimumHeight(150);
        bool summed = false;
        for (const Column &c : l.columns)
            summed = summed || c.kind == Column::Summed;
        bound::Decl g;
        g.kind = bound::Kind::Widget;
        g.name = grid->objectName();
        g.widget = grid;
        g.panel = panel;
        g.caption = QString::fromUtf8(l.title);
        g.row = row++;
        g.column = 0;
        g.columnSpan = 5;
        out << g;
        // The totals of the summed columns, under the grid.
        if (summed) {
            bound::Decl t = g;
            t.widget = GridDisplay::footerFor(grid, parent);
            t.name = t.widget->objectName();
            t.caption.clear();
            t.row = row++;
            t.column = 1;
            t.columnSpan = 5;
            out << t;
        }
    }
    return out;
}

void attach(TSoftWareSetting_FRMForm &view)
{
    TSoftWareSetting_FRM &form = view.controller;
    // The handlers hold the states through shared pointers, so the states outlast this function;
    // the list itself is kept for the focus handler at the end, which goes through all the grids.
    auto states = std::make_shared<QList<std::shared_ptr<GridState>>>();
    for (const List &l : lists()) {
        auto *grid = qobject_cast<QTableWidget *>(view.named(QString::fromLatin1(l.grid)));
        if (!grid)
            continue;
        view.keepEnter(grid);
        auto s = std::make_shared<GridState>();
        s->list = &l;
        s->grid = grid;
        *states << s;
        const auto post = [&view, s](int row) { return postDraft(view, *s, row); };
        QObject::connect(grid, &QTableWidget::itemChanged, &view, [s, post](QTableWidgetItem *it) {
            const int row = it->row();
            // Refreshes block the grid's signals, so filling a row does not arrive here. The whole
            // row is stored, which gives the post function each column even when one cell changed.
            // Text waits in the draft, but a tick is complete at once and is posted right away.
            s->drafts.insert(row, cellsOf(s->grid, *s->list, row));
            if (s->list->columns.value(it->column()).kind == Column::Check)
                post(row);
        });
        QObject::connect(grid, &QTableWidget::currentCellChanged, &view, [&view, &form, s, post](int row, int, int oldRow, int oldColumn) {
            // Leaving a row posts its draft, and a refusal brings the current cell back to it.
            // Signals are blocked for the way back so that this handler does not run again, and
            // the early return keeps rowChosen from being called for a row the user did not reach.
            if (oldRow >= 0 && oldRow != row && !post(oldRow)) {
                const QSignalBlocker quiet(s->grid);
                s->grid->setCurrentCell(oldRow, std::max(0, oldColumn));
                return;
            }
            if (s->list->rowChosen && row != oldRow)
                view.act([&form, s, row] { s->list->rowChosen(form, row); });
        });
        // The order of the tests counts: the network scales' own Enter must come before the
        // general one, which would open the editor instead. None of them acts while a cell's
        // editor is open, so the keys then stay with the editor.
        grid->installEventFilter(new KeyFilter(grid, [&view, &form, s](QKeyEvent *k) {
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (enter && !editing(s->grid) && s->grid->objectName() == QLatin1String("scale_db")) {
                scaleGridEnter(view, *s);
                return true;
            }
            // Enter opens the current cell's editor (F2 is the form's save).
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !editing(s->grid)) {
                s->grid->edit(s->grid->currentIndex());
                return true;
            }
            // Down on the last row posts the row typed there; the new empty row follows it.
            if (k->key() == Qt::Key_Down && !editing(s->grid) && s->grid->currentRow() == s->grid->rowCount() - 1
                && s->drafts.contains(s->grid->currentRow())) {
                // The row and column are read before posting, which may change the grid and its
                // row count.
                const int row = s->grid->currentRow(), column = std::max(0, s->grid->currentColumn());
                if (postDraft(view, *s, row) && row + 1 < s->grid->rowCount())
                    s->grid->setCurrentCell(row + 1, column);
                return true;
            }
            // In an open editor Delete belongs to the text, and a list without a remove function
            // leaves the key alone.
            if (k->key() != Qt::Key_Delete || !s->list->remove || editing(s->grid))
                return false;
            const int row = s->grid->currentRow();
            if (row < 0 || row >= s->shownRows)
                return false;
            // Drafts go by row number, so one left behind would be laid over whichever row moves
            // up into this place.
            s->drafts.remove(row);
            view.act([&form, s, row] { s->list->remove(form, row); });
            return true;
        }));
        view.onRefresh([s, &form, &view] {
            // A grid with an open editor is skipped too, since refilling it would replace the cell
            // being typed in.
            QTableWidget *g = s->grid;
            // Only the shown page's grids read their rows again (the others when their page shows).
            if (!g || editing(g) || !g->isVisibleTo(&view))
                return;
            const QList<QStringList> rows = s->list->rows(form);
            s->shownRows = int(rows.size());
            const QSignalBlocker quiet(g);
            const int current = g->currentRow(), column = g->currentColumn();
            // A list that adds gets one row more than it has stored: 4 rows give 5, and row 4 is
            // the new one.
            g->setRowCount(int(rows.size()) + (s->list->adds ? 1 : 0));
            // A draft wins over the stored row, so a refused row keeps what was typed through the
            // refresh.
            for (int r = 0; r < g->rowCount(); ++r)
                fill(g, *s->list, r, s->drafts.value(r, rows.value(r)));
            if (current >= 0 && current < g->rowCount())
                g->setCurrentCell(current, std::max(0, column));
            if (auto *footer = g->parentWidget()->findChild<QTableWidget *>(g->objectName() + QStringLiteral("_footer")))
                for (int c = 0; c < s->list->columns.size(); ++c)
                    if (s->list->columns[c].kind == Column::Summed) {
                        // Adds up the stored rows, with a draft in place of its row, so a typed
                        // percent counts before it is posted. Text that is no number counts as 0.
                        double total = 0;
                        for (int r = 0; r < int(rows.size()); ++r)
                            total += s->drafts.value(r, rows[r]).value(c).trimmed().toDouble();
                        // Four fixed decimals guarantee a point in the text, so the pattern strips
                        // just the zeros behind it: 100.0000 becomes 100, 12.5000 becomes 12.5 and
                        // 0.0000 becomes 0.
                        footer->setItem(0, c, new QTableWidgetItem(QString::number(total, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")))));
                    }
        });
    }
    // A row being typed is posted when the focus leaves its grid (the save button, another page).
    QObject::connect(qApp, &QApplication::focusChanged, &view, [&view, states](QWidget *, QWidget *now) {
        for (const auto &s : *states) {
            // Focus in a cell's editor still counts as inside the grid. When no widget has the
            // focus, as when the user switches to another program, now is null and the drafts are
            // posted too.
            if (!s->grid || s->drafts.isEmpty() || (now && (now == s->grid || s->grid->isAncestorOf(now))))
                continue;
            // The keys are copied first because postDraft() takes accepted rows out of the map
            // during the loop. A refused row stays as a draft and the rest are still tried.
            const QList<int> rows = s->drafts.keys();
            for (int row : rows)
                postDraft(view, *s, row);
        }
    });
}

}
