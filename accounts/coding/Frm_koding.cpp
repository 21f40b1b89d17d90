/*
 * Maps each automatic-voucher role in the coding table to a general account (ko) and a subsidiary
 * account (moe). The controller loads both lists into memory and emits rowsChanged, which makes
 * the view redraw both grids. An edited cell travels back the other way: the view passes its text
 * to the controller, which resolves a number or name to an account, writes the row, and the view
 * redraws from memory. The controller must be loaded before rows are edited or saved, since rows
 * are addressed by their position in the loaded list. While the view fills its grids, a flag keeps
 * its own changes from being taken for user edits.
 */
#include "accounts/coding/Frm_koding.h"
#include "core/db/data.h"
#include "core/db/Globals.h"
#include "core/ui/FormLayouts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

// A QPointer turns null by itself when the controller is destroyed, so it can be tested before
// use.
QPointer<TFrm_koding> Frm_koding;

namespace {

// Roles left out of each list (role 5 shows only among subsidiaries, 3 only among generals).
bool roleShown(TFrm_koding::List list, int code)
{
    // These roles appear in neither list, so this window neither displays nor updates them.
    if (code == 10 || code == 14 || code == 16)
        return false;
    return list == TFrm_koding::General ? code != 5 : code != 3;
}

// An account cell: a drop-down of the chart's accounts (numbers or names), open to typing; the
// text it leaves in the cell is resolved as a typed one.
class AccountLookup : public QStyledItemDelegate {
public:
    // The controller is kept by reference, so it must outlive the grid that owns this delegate.
    AccountLookup(QObject *parent, const TFrm_koding &controller, TFrm_koding::List list, bool byName)
        : QStyledItemDelegate(parent), controller(controller), list(list), byName(byName)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // The choices are queried each time an editor opens, so accounts added meanwhile are
        // offered.
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("AccountLookup"));
        box->setEditable(true);
        // Without this, pressing Enter on typed text would add it to the drop-down as if it were
        // an account.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(controller.accountChoices(list, byName));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // In an editable box this sets the text even when no choice matches it, so a cell's
        // present value is always shown.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Writing to the model fires the grid's cellChanged, and that handler does the resolving
        // and saving.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    const TFrm_koding &controller;
    TFrm_koding::List list;
    bool byName;
};

}

TFrm_koding::TFrm_koding(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Frm_koding"));
}

void TFrm_koding::FormShow()
{
    if (::data)
        ::data->DaysEvent(185, 0);
    load();
}

void TFrm_koding::load()
{
    // The enumerators are 0 and 1 and double as indexes into rows_ and the view's grids and
    // counts.
    for (List list : {General, Subsidiary}) {
        rows_[list].clear();
        QSqlQuery q(connection());
        // The left joins keep a role whose account is 0 or no longer exists; its number and name
        // then come back null and show as empty cells.
        q.exec(list == General
                   ? QStringLiteral("SELECT c.code, c.sharh, COALESCE(c.cod, 0), k.cod, k.name FROM coding c "
                                    "LEFT JOIN ko k ON k.code = c.cod ORDER BY c.code")
                   : QStringLiteral("SELECT c.code, c.sharh_m, COALESCE(c.cod_m, 0), m.como, m.sharh FROM coding c "
                                    "LEFT JOIN moe m ON m.code = c.cod_m ORDER BY c.code"));
        while (q.next()) {
            const int code = q.value(0).toInt();
            // Skipped roles make a row's position differ from its code, so updates must use the
            // stored code and not the row index.
            if (!roleShown(list, code))
                continue;
            rows_[list] << RoleRow{.code = code, .caption = q.value(1).toString(), .account = q.value(2).toInt(),
                                   .number = q.value(3).isNull() ? QString() : q.value(3).toString().trimmed(),
                                   .name = q.value(4).toString()};
        }
    }
    // Emitted once, after both lists are filled, because the view redraws the two together.
    emit rowsChanged();
}

void TFrm_koding::setCaption(List list, int row, const QString &caption)
{
    if (row >= 0 && row < rows_[list].size())
        rows_[list][row].caption = caption;
}

// Looks up the account by number when by is "number" and otherwise by name, then sets account,
// number and name together so the three always agree.
void TFrm_koding::resolve(RoleRow &r, List list, const QString &by, const QString &value)
{
    QSqlQuery q(connection());
    const QString table = list == General ? QStringLiteral("ko") : QStringLiteral("moe");
    const QString number = list == General ? QStringLiteral("cod") : QStringLiteral("como");
    const QString name = list == General ? QStringLiteral("name") : QStringLiteral("sharh");
    const QString column = by == QLatin1String("number") ? number : name;
    // Both sides are trimmed and compared as text, so " 12 " finds account 12. When several
    // accounts share a name, the one with the lowest code wins.
    q.prepare(QStringLiteral("SELECT code, %1, %2 FROM %3 WHERE trim(%4::text) = ? ORDER BY code LIMIT 1")
                  .arg(number, name, table, column));
    q.addBindValue(value.trimmed());
    // Empty text, a failed query and no match all end in the other branch, which clears the
    // account to 0.
    if (!value.trimmed().isEmpty() && q.exec() && q.next()) {
        r.account = q.value(0).toInt();
        r.number = q.value(1).toString().trimmed();
        r.name = q.value(2).toString();
    } else {
        r.account = 0;
        r.number.clear();
        r.name.clear();
    }
}

QStringList TFrm_koding::accountChoices(List list, bool byName) const
{
    QSqlQuery q(connection());
    q.exec(list == General ? QStringLiteral("SELECT trim(cod::text), name FROM ko WHERE code <> 0 ORDER BY cod")
                           : QStringLiteral("SELECT trim(como::text), sharh FROM moe WHERE code <> 0 ORDER BY como"));
    QStringList out;
    while (q.next()) {
        const QString choice = q.value(byName ? 1 : 0).toString();
        // Accounts with the same name are offered once; blank entries are dropped.
        if (!choice.trimmed().isEmpty() && !out.contains(choice))
            out << choice;
    }
    return out;
}

void TFrm_koding::setAccountNumber(List list, int row, const QString &number)
{
    if (row >= 0 && row < rows_[list].size())
        resolve(rows_[list][row], list, QStringLiteral("number"), number);
}

void TFrm_koding::setAccountName(List list, int row, const QString &name)
{
    if (row >= 0 && row < rows_[list].size())
        resolve(rows_[list][row], list, QStringLiteral("name"), name);
}

bool TFrm_koding::saveRow(List list, int row)
{
    // In a read-only fiscal year nothing is written and no message appears.
    if (row < 0 || row >= rows_[list].size() || session().FiscalYearReadOnly)
        return false;
    const RoleRow &r = rows_[list][row];
    QSqlQuery q(connection());
    // Both lists update the same coding row but different columns, so saving one side leaves the
    // other side's account and caption alone.
    q.prepare(list == General ? QStringLiteral("UPDATE coding SET sharh = ?, cod = ? WHERE code = ?")
                              : QStringLiteral("UPDATE coding SET sharh_m = ?, cod_m = ? WHERE code = ?"));
    q.addBindValue(r.caption);
    q.addBindValue(r.account);
    q.addBindValue(r.code);
    if (!q.exec()) {
        tell(QStringLiteral("خطا در ثبت اطلاعات"), 1);
        return false;
    }
    return true;
}

TFrm_kodingForm::TFrm_kodingForm(TFrm_koding &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Frm_koding"));
    setWindowTitle(QStringLiteral("تعاريف کدهاي حسابداري ويژه سند اتومات"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 560);
    auto *outer = new QHBoxLayout(this);
    const QStringList titles[2] = {{QStringLiteral("كد"), QStringLiteral("شرح"), QStringLiteral("کد حساب کل"), QStringLiteral("نام حساب کل")},
                                   {QStringLiteral("كد"), QStringLiteral("شرح"), QStringLiteral("کد حساب معين"), QStringLiteral("نام حساب معين")}};
    const QString heads[2] = {QStringLiteral("حساب هاي کل"), QStringLiteral("حساب هاي معين")};
    for (TFrm_koding::List list : {TFrm_koding::General, TFrm_koding::Subsidiary}) {
        auto *side = new QVBoxLayout;
        auto *head = new QLabel(heads[list]);
        head->setAlignment(Qt::AlignCenter);
        side->addWidget(head);
        auto *grid = new QTableWidget(0, 4);
        grid->setObjectName(list == TFrm_koding::General ? QStringLiteral("DBGridKol") : QStringLiteral("DBGridMoein"));
        grid->setHorizontalHeaderLabels(titles[list]);
        grid->verticalHeader()->hide();
        grid->setColumnWidth(0, 40);
        grid->setColumnWidth(1, 160);
        grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        // The view does not take ownership of a delegate; passing the grid as parent is what gets
        // it deleted.
        grid->setItemDelegateForColumn(2, new AccountLookup(grid, controller, list, false));
        grid->setItemDelegateForColumn(3, new AccountLookup(grid, controller, list, true));
        grids[list] = grid;
        side->addWidget(grid);
        counts[list] = new QLabel;
        side->addWidget(counts[list]);
        outer->addLayout(side);
        // Column 0 is not editable, so edits arrive from columns 1 to 3.
        connect(grid, &QTableWidget::cellChanged, this, [this, list](int row, int column) {
            if (filling_)
                return;
            const QString text = grids[list]->item(row, column)->text();
            if (column == 1)
                controller.setCaption(list, row, text);
            else if (column == 2)
                controller.setAccountNumber(list, row, text);
            else if (column == 3)
                controller.setAccountName(list, row, text);
            // Leaving the column saves the row.
            controller.saveRow(list, row);
            // Redrawing shows the resolved pair: a typed number brings its name along, and one
            // that matches nothing empties both cells.
            showRows();
        });
        connect(grid, &QTableWidget::currentCellChanged, this, [this, list](int row, int, int previousRow, int) {
            // A previous row of -1 means no cell was current before; moves within one row are
            // ignored here.
            if (!filling_ && previousRow >= 0 && previousRow != row)
                controller.saveRow(list, previousRow);
        });
    }
    connect(&controller, &TFrm_koding::rowsChanged, this, &TFrm_kodingForm::showRows);
}

void TFrm_kodingForm::FormShow()
{
    controller.FormShow();
    // Base width for the first resize calculation; while it is still 0, resizeEvent leaves the
    // columns alone.
    lastWidth_ = 440;
}

void TFrm_kodingForm::showRows()
{
    // Setting items fires cellChanged, which without this flag would save each row and start
    // another redraw from inside this one.
    filling_ = true;
    for (TFrm_koding::List list : {TFrm_koding::General, TFrm_koding::Subsidiary}) {
        QTableWidget *grid = grids[list];
        const QList<RoleRow> &rows = controller.rows(list);
        grid->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const RoleRow &r = rows[i];
            const QString cells[4] = {QString::number(r.code), r.caption, r.number, r.name};
            for (int c = 0; c < 4; ++c) {
                auto *item = new QTableWidgetItem(cells[c]);
                if (c == 0)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                grid->setItem(i, c, item);
            }
        }
        counts[list]->setText(QString::number(rows.size()));
    }
    filling_ = false;
}

void TFrm_kodingForm::closeEvent(QCloseEvent *event)
{
    // The last row has no later row change to trigger its save, so the focused list's current row
    // is stored here.
    for (TFrm_koding::List list : {TFrm_koding::General, TFrm_koding::Subsidiary})
        if (grids[list]->hasFocus() && grids[list]->currentRow() >= 0)
            controller.saveRow(list, grids[list]->currentRow());
    TFirstForm::closeEvent(event);
}

void TFrm_kodingForm::resizeEvent(QResizeEvent *event)
{
    TFirstForm::resizeEvent(event);
    QTableWidget *grid = grids[TFrm_koding::Subsidiary];
    if (!grid || lastWidth_ == 0)
        return;
    // The width the subsidiary list gained or lost, shared over its columns.
    const int gained = grid->width() - lastWidth_;
    // Remembered so the next resize counts from here: from 440 to 500 shares out 60, and then down
    // to 480 shares out -20.
    lastWidth_ = grid->width();
    FormLayouts::shareWidthChange(grid, gained);
}
