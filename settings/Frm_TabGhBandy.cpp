/*
 * Lists the classification entries of one kind per tab, with search, editing, deletion, reordering
 * and a picker mode. The controller loads the whole table into all_, and filter() derives rows_
 * and the current row from it for the tab and search text. Each change goes to the database first,
 * then load() reads the table again and rowsChanged makes the form redraw its grid and tree. The
 * form sends clicks, keys and selections back to the controller and keeps no entries of its own.
 * tabaghebandi() wraps both in a modal call that returns the chosen text and code.
 */
#include "settings/Frm_TabGhBandy.h"
#include "core/db/CodeLookups.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/SearchCondition.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "core/ui/ModalHook.h"
#include "settings/ClassificationKinds.h"
#include "settings/Frm_SabtTabaghehbandy.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

QPointer<TFrm_TabGhBandy> Frm_TabGhBandy;

namespace {

// Kind letters are compared trimmed and in lower case, in line with lower(va) in the queries.
QString kindOf(const QString &va) { return va.trimmed().toLower(); }

}

TFrm_TabGhBandy::TFrm_TabGhBandy(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Frm_TabGhBandy"));
    load();
}

// Reads the entries of every kind at once, so changing the tab or the search needs no query. After
// a failed query next() gives no rows and the list is empty. A null parent is stored as -1, the
// code for no parent.
void TFrm_TabGhBandy::load()
{
    all_.clear();
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral("SELECT code, va, sharh, parent FROM tabaghehbandi ORDER BY code")))
        writeTextLog(QStringLiteral("TabaghehBandi"), q.lastError().text());
    while (q.next())
        all_ << ClassificationEntry{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString(),
                                    q.value(3).isNull() ? -1 : q.value(3).toInt()};
    filter();
}

void TFrm_TabGhBandy::setTabIndex(int tab)
{
    // A nonzero Test_Show pins the list to one tab, counted from 1: 8 gives tab 7, whatever tab
    // was asked for. Otherwise the index is held within 0 to 64.
    tab_ = Test_Show != 0 ? Test_Show - 1 : std::clamp(tab, 0, ClassificationKinds::kTabCount - 1);
    filter();
}

QString TFrm_TabGhBandy::currentLetter() const { return ClassificationKinds::of(tab_).letter; }

// Settles the tab first, because the move buttons depend on the kind of the row that is current
// afterwards. An empty list leaves them hidden.
void TFrm_TabGhBandy::FormShow()
{
    setTabIndex(tab_);
    const ClassificationEntry *row = current();
    moveButtons_ = row && kindOf(row->va) == ClassificationKinds::kSalesOrderStatus;
}

void TFrm_TabGhBandy::setSearchField(int field)
{
    // A value other than ByCode counts as ByText. The typed text is dropped, since it was meant
    // for the other field.
    searchField_ = field == ByCode ? ByCode : ByText;
    search_.clear();
    filter();
}

void TFrm_TabGhBandy::setSearchText(const QString &text)
{
    search_ = text;
    filter();
}

// Rebuilds rows_ from all_ and tries to keep the same entry selected. Pointers obtained from
// current() do not survive this call.
void TFrm_TabGhBandy::filter()
{
    // The code is noted before rows_ is cleared, because row numbers change with the filter while
    // codes do not.
    const int keep = current() ? current()->code : 0;
    const QString letter = kindOf(currentLetter());
    const QString typed = Search::normalised(search_);
    bool isNumber = false;
    const int number = search_.toInt(&isNumber);
    rows_.clear();
    for (const ClassificationEntry &e : all_) {
        if (kindOf(e.va) != letter)
            continue;
        if (!search_.isEmpty()) {
            // A code has to match exactly: 12 finds entry 12 but not 120, and a text that is not a
            // number finds nothing. A description matches when it contains the normalised text,
            // whatever the case.
            if (searchField_ == ByCode ? (!isNumber || e.code != number)
                                       : !Search::normalised(e.sharh).contains(typed, Qt::CaseInsensitive))
                continue;
        }
        rows_ << e;
    }
    // When the kept entry is filtered out, rowOfCode gives -1 and max turns that into the first
    // row. The current row is -1 just when the list is empty.
    current_ = rows_.isEmpty() ? -1 : std::max(0, rowOfCode(keep));
    emit rowsChanged();
}

int TFrm_TabGhBandy::rowOfCode(int code) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].code == code)
            return i;
    return -1;
}

// An out-of-range row leaves the selection as it was, so a failed rowOfCode (-1) can be passed in
// directly. No signal is emitted; callers that need a redraw emit rowsChanged themselves.
void TFrm_TabGhBandy::setCurrentRow(int row)
{
    current_ = row >= 0 && row < rows_.size() ? row : (rows_.isEmpty() ? -1 : current_);
}

// The pointer leads into rows_ and is valid until the next filter(); copy what is needed before
// load(). Null means there is no row.
const ClassificationEntry *TFrm_TabGhBandy::current() const
{
    return current_ >= 0 && current_ < rows_.size() ? &rows_[current_] : nullptr;
}

bool TFrm_TabGhBandy::choose()
{
    if (!pickerMode())
        return false;
    // With no row the picker still finishes, giving an empty text and code "0".
    const ClassificationEntry *row = current();
    String_Show = row ? row->sharh : QString();
    Tag = row ? row->code : 0;
    code = QString::number(Tag);
    emit finished(1);
    return true;
}

void TFrm_TabGhBandy::newEntry()
{
    if (session().FiscalYearReadOnly)
        return;
    // Tag 0 makes the dialog add an entry instead of changing one.
    openEntry(0, false, -1, QString(), true);
}

void TFrm_TabGhBandy::editEntry()
{
    const ClassificationEntry *row = current();
    if (session().FiscalYearReadOnly || !row)
        return;
    openEntry(row->code, true, row->parent, row->sharh, true);
}

// Works in a read-only fiscal year too, since nothing can be saved. With isEdit false, EditCode
// stays 0, so the parent list does not leave out the entry shown.
void TFrm_TabGhBandy::reviewEntry()
{
    if (const ClassificationEntry *row = current())
        openEntry(row->code, false, row->parent, row->sharh, false);
}

// Runs the entry dialog, then reloads and selects the saved entry. sharh may refer to a string
// inside rows_, so it is copied into the dialog's controller before load() replaces the rows.
void TFrm_TabGhBandy::openEntry(int dialogTag, bool isEdit, int parentCode, const QString &sharh, bool canSave)
{
    auto *entry = new TFrm_SabtTabaghehbandy(this);
    Frm_SabtTabaghehbandy = entry;
    entry->Tag = dialogTag;
    entry->Noe_TabaghehBandy = currentLetter();
    entry->IsEdit = isEdit;
    entry->EditCode = isEdit ? dialogTag : 0;
    entry->parentCode = parentCode;
    entry->selectedParent = parentCode;
    entry->description = sharh;
    entry->saveEnabled = canSave;
    // When showEntry is set it takes the place of the modal dialog and works on the controller
    // directly.
    if (showEntry) {
        showEntry(*entry);
    } else {
        TFrm_SabtTabaghehbandyForm view(*entry);
        runModal(view);
    }
    // Has to be read before the controller is deleted.
    const int result = entry->lastResult;
    delete entry;
    if (!canSave)
        return;
    // Whatever the outcome, the list is read again.
    load();
    // 0 is the result of a successful save; after anything else the selection made by filter()
    // stands.
    if (result != 0)
        return;
    if (isEdit) {
        // If the active search hides the changed entry, the row found is -1 and the selection
        // stays where filter() put it.
        setCurrentRow(rowOfCode(dialogTag));
        if (kindOf(currentLetter()) == ClassificationKinds::kMenuType && ::data)
            ::data->DaysEvent(396, dialogTag);
    } else {
        // Rows are in code order, so the last one, with the highest code, is taken as the new
        // entry.
        setCurrentRow(int(rows_.size()) - 1);
        if (kindOf(currentLetter()) == ClassificationKinds::kMenuType && ::data && current())
            ::data->DaysEvent(395, current()->code);
    }
    // load() already signalled once, but before the row was chosen here; this second signal makes
    // the view show that row.
    emit rowsChanged();
}

namespace {

// Where an entry is still used; empty when it may go.
QString useOf(QSqlDatabase db, int code, bool goodsSubGroup)
{
    struct Check {
        const char *sql;
        const char *message;
    };
    // Each statement has a single placeholder for the entry's code, so one bind serves them all.
    // The order decides which message is given when several uses exist: children come first.
    const Check checks[] = {
        {"SELECT 1 FROM tabaghehbandi WHERE parent = ? LIMIT 1", "دارای زیرگروه می باشد  و امکان حذف آن نيست "},
        {"SELECT 1 FROM kala WHERE codezirgroh = ? LIMIT 1",
         " در اطلاعات کالاها اطاعات وارد شده و امکان حذف آن نيست "},
        {"SELECT 1 FROM name_mo WHERE ? IN (t_etebar_shkhs, t_etebar_mosh, t_keshvari, t_city) LIMIT 1",
         " در اطلاعات اشخاص اطلاعات وارد شده و امکان حذف آن نيست "},
        {"SELECT 1 FROM kalaorder WHERE status = ? LIMIT 1",
         " کاربر گرامي! از اين وضعيت در سفارش کالا استفاده شده است و امکان حذف آن نيست "},
    };
    for (int i = 0; i < 4; ++i) {
        // The check on goods applies to entries of the goods sub-group tab alone.
        if (i == 1 && !goodsSubGroup)
            continue;
        QSqlQuery q(db);
        q.prepare(QString::fromUtf8(checks[i].sql));
        q.addBindValue(code);
        // A query that fails counts as a use, so an entry is not deleted when its use could not be
        // checked.
        if (!q.exec() || q.next())
            return QString::fromUtf8(checks[i].message);
    }
    return {};
}

}

// Checks for uses twice: before the question, so the user is not asked about an entry that cannot
// go, and again inside the transaction, because a use may have been added while the question was
// open.
bool TFrm_TabGhBandy::deleteEntry()
{
    const ClassificationEntry *row = current();
    if (session().FiscalYearReadOnly || !row)
        return false;
    // Copied now, because row points into rows_, which load() replaces.
    const int entryCode = row->code;
    const int rowNumber = current_;
    const bool goods = tab_ == ClassificationKinds::kGoodsSubGroupTab;
    if (const QString use = useOf(connection(), entryCode, goods); !use.isEmpty()) {
        tell(use, 0);
        return false;
    }
    if (ask(QStringLiteral("آيا رديف انتخاب شده حذف شود؟"), 0, 2, 1) != 1)
        return false;
    // The checks again, the delete and its audit row: all or nothing.
    Transaction work(connection());
    QSqlQuery q(connection());
    // Locks the row until the transaction ends. If another workstation has already deleted it,
    // nothing is returned and deleted stays false.
    q.prepare(QStringLiteral("SELECT 1 FROM tabaghehbandi WHERE code = ? FOR UPDATE"));
    q.addBindValue(entryCode);
    bool deleted = false;
    if (q.exec() && q.next()) {
        if (const QString use = useOf(connection(), entryCode, goods); !use.isEmpty()) {
            // Rolled back before the message, so the row lock is not held while the user reads it.
            work.rollback();
            tell(use, 0);
            return false;
        }
        q.prepare(QStringLiteral("DELETE FROM tabaghehbandi WHERE code = ?"));
        q.addBindValue(entryCode);
        // The order matters: one row must be gone and the event recorded before the commit. A
        // failure at any step, or a missing ::data, leaves deleted false and the rollback below
        // brings the entry back.
        deleted = q.exec() && q.numRowsAffected() == 1 && ::data && ::data->DaysEvent(397, entryCode) && work.commit();
    }
    if (!deleted)
        work.rollback();
    load();
    // Selects the row that moved into the gap, or the new last one: after deleting row 4 of five,
    // min(4, 3) gives row 3.
    if (!rows_.isEmpty())
        setCurrentRow(std::min(rowNumber, int(rows_.size()) - 1));
    emit rowsChanged();
    return deleted;
}

bool TFrm_TabGhBandy::moveDown() { return move(true); }
bool TFrm_TabGhBandy::moveUp() { return move(false); }

// Codes define the order and stay in place; moving swaps the descriptions of two neighbours. With
// 5 "A" and 8 "B", moving 5 down gives 5 "B" and 8 "A".
bool TFrm_TabGhBandy::move(bool down)
{
    const ClassificationEntry *row = current();
    if (!row || (down && current_ == rows_.size() - 1) || (!down && current_ == 0))
        return false;
    const int rowNumber = current_;
    // A copy, not the pointer, since the values are needed on their own until the work is done.
    const ClassificationEntry me = *row;
    Transaction work(connection());
    QSqlQuery q(connection());
    // The neighbour is the nearest code in that direction with the same kind and parent, so rows
    // of other parents in between are passed over. With no such row nothing moves. FOR UPDATE
    // locks the one found.
    q.prepare(down ? QStringLiteral("SELECT code FROM tabaghehbandi WHERE lower(va) = lower(?) AND parent = ? "
                                    "AND code > ? ORDER BY code LIMIT 1 FOR UPDATE")
                   : QStringLiteral("SELECT code FROM tabaghehbandi WHERE lower(va) = lower(?) AND parent = ? "
                                    "AND code < ? ORDER BY code DESC LIMIT 1 FOR UPDATE"));
    q.addBindValue(me.va);
    q.addBindValue(me.parent);
    q.addBindValue(me.code);
    bool moved = false;
    if (q.exec() && q.next()) {
        const int other = q.value(0).toInt();
        QSqlQuery w(connection());
        // The table is joined with itself, and each side reads the description as it was before
        // the statement, so the swap needs no temporary value. The pairs are (me, other) and
        // (other, me).
        w.prepare(QStringLiteral("UPDATE tabaghehbandi t SET sharh = s.sharh FROM tabaghehbandi s "
                                 "WHERE (t.code, s.code) IN ((?, ?), (?, ?))"));
        w.addBindValue(me.code);
        w.addBindValue(other);
        w.addBindValue(other);
        w.addBindValue(me.code);
        moved = w.exec();
        if (moved && kindOf(me.va) == ClassificationKinds::kSalesOrderStatus) {
            // The orders keep the status text they showed.
            w.prepare(QStringLiteral("UPDATE kalaorder SET status = CASE WHEN status = ? THEN CAST(? AS integer) ELSE CAST(? AS integer) END "
                                     "WHERE status IN (?, ?)"));
            // Bound in the order of the CASE, then the IN list. With me 5 and other 8, orders at 5
            // go to 8 and those at 8 go to 5; one statement does both, so no order is switched
            // back.
            w.addBindValue(me.code);
            w.addBindValue(other);
            w.addBindValue(me.code);
            w.addBindValue(me.code);
            w.addBindValue(other);
            moved = w.exec();
        }
        if (!moved)
            writeTextLog(QStringLiteral("TabaghehBandi"), w.lastError().text());
        // The swap and the change to the orders are committed together or not at all.
        moved = moved && work.commit();
    }
    if (!moved)
        work.rollback();
    load();
    // On the way up rowNumber is at least 1, because row 0 returned at the start, so the new row
    // cannot be negative.
    if (down)
        setCurrentRow(rowNumber + 1 < rows_.size() ? rowNumber + 1 : rowNumber);
    else if (!rows_.isEmpty())
        setCurrentRow(rowNumber - 1);
    emit rowsChanged();
    return moved;
}

TFrm_TabGhBandyForm::TFrm_TabGhBandyForm(TFrm_TabGhBandy &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Frm_TabGhBandy"));
    setFixedSize(665, 508);
    TabControl1 = new QTabBar(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setExpanding(false);
    TabControl1->setUsesScrollButtons(true);
    // Tabs are added in the order of the kinds, as the tab index is used to look up the kind. The
    // signals are connected further down, so filling the bar does not reach the controller.
    for (const ClassificationKinds::Kind &kind : ClassificationKinds::all())
        TabControl1->addTab(kind.caption);
    searchField = new QComboBox(this);
    // The item order has to match ByCode and ByText, because the index is passed on as the search
    // field.
    searchField->addItems({QStringLiteral("کد"), QStringLiteral("شرح")});
    searchField->setCurrentIndex(TFrm_TabGhBandy::ByText);
    searchText = new QLineEdit(this);
    btnUp = new QPushButton(QStringLiteral("▲"), this);
    btnDown = new QPushButton(QStringLiteral("▼"), this);
    tree = new QTreeWidget(this);
    tree->setHeaderLabels({QStringLiteral("شرح")});
    grid = new QTableWidget(this);
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("شرح")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    count = new QLabel(this);
    btnNew = new QPushButton(QStringLiteral("F2 جديد"), this);
    btnReview = new QPushButton(QStringLiteral("F3 بازبيني"), this);
    btnEdit = new QPushButton(QStringLiteral("F4 اصلاح"), this);
    btnDelete = new QPushButton(QStringLiteral("F5 حذف"), this);
    btnChoose = new QPushButton(QStringLiteral("Enter انتخاب"), this);
    btnExit = new QPushButton(QStringLiteral("Esc خروج"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControl1);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("جستجو بر اساسF12"), this));
    searchRow->addWidget(searchField);
    searchRow->addWidget(searchText, 1);
    searchRow->addWidget(btnUp);
    searchRow->addWidget(btnDown);
    layout->addLayout(searchRow);
    layout->addWidget(tree, 3);
    layout->addWidget(grid, 2);
    layout->addWidget(count);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnReview, btnEdit, btnDelete, btnChoose, btnExit}) {
        // Keeps Enter for the bindings below, which step from field to field and choose a row,
        // instead of pressing a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    bindKey(Qt::Key_F2, [this] { controller.newEntry(); });
    bindKey(Qt::Key_F3, [this] { controller.reviewEntry(); });
    bindKey(Qt::Key_F4, [this] { controller.editEntry(); });
    bindKey(Qt::Key_F5, [this] { controller.deleteEntry(); });
    bindKey(Qt::Key_F11, [this] { searchField->setFocus(); });
    bindKey(Qt::Key_F12, [this] { searchText->setFocus(); });
    bindEnter(searchField, [this] { searchText->setFocus(); });
    bindEnter(searchText, [this] { grid->setFocus(); });
    bindEnter(grid, [this] { controller.choose(); });
    connect(btnNew, &QPushButton::clicked, &controller, &TFrm_TabGhBandy::newEntry);
    connect(btnReview, &QPushButton::clicked, &controller, &TFrm_TabGhBandy::reviewEntry);
    connect(btnEdit, &QPushButton::clicked, &controller, &TFrm_TabGhBandy::editEntry);
    connect(btnDelete, &QPushButton::clicked, &controller, &TFrm_TabGhBandy::deleteEntry);
    connect(btnChoose, &QPushButton::clicked, &controller, &TFrm_TabGhBandy::choose);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUp, &QPushButton::clicked, &controller, &TFrm_TabGhBandy::moveUp);
    connect(btnDown, &QPushButton::clicked, &controller, &TFrm_TabGhBandy::moveDown);
    connect(TabControl1, &QTabBar::currentChanged, &controller, &TFrm_TabGhBandy::setTabIndex);
    connect(searchField, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Cleared before the validator changes, since a validator does not remove text that is
        // already there.
        searchText->clear();
        // While "کد" is chosen only digits are typed.
        searchText->setValidator(i == TFrm_TabGhBandy::ByCode
                                     ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), searchText)
                                     : nullptr);
        controller.setSearchField(i);
    });
    connect(searchText, &QLineEdit::textChanged, &controller, &TFrm_TabGhBandy::setSearchText);
    connect(tree, &QTreeWidget::itemDoubleClicked, &controller, [this] { controller.choose(); });
    connect(grid, &QTableWidget::cellDoubleClicked, &controller, [this] { controller.choose(); });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { controller.setCurrentRow(row); });
    // Tree items carry their row number in UserRole, because their place in the tree differs from
    // their place in rows_. The item is null when the tree has no current one.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            controller.setCurrentRow(item->data(0, Qt::UserRole).toInt());
    });
    connect(&controller, &TFrm_TabGhBandy::rowsChanged, this, &TFrm_TabGhBandyForm::showRows);
    connect(&controller, &TFrm_TabGhBandy::finished, this, &QDialog::done);
    // The controller loaded its rows before this form was connected, so the first drawing is done
    // by hand.
    showRows();
}

void TFrm_TabGhBandyForm::FormShow()
{
    setWindowTitle(controller.Caption);
    // Has to come before the visibility calls, as it settles the tab and whether the move buttons
    // are shown.
    controller.FormShow();
    TabControl1->setVisible(controller.tabsVisible());
    btnUp->setVisible(controller.moveButtonsVisible());
    btnDown->setVisible(controller.moveButtonsVisible());
    showRows();
    searchText->setFocus();
}

void TFrm_TabGhBandyForm::showRows()
{
    // Without the blockers, setting the tab or selecting a row would call the controller back; a
    // tab change would filter again, emit rowsChanged and enter this method a second time.
    const QSignalBlocker blockTabs(TabControl1), blockTree(tree), blockGrid(grid);
    TabControl1->setCurrentIndex(controller.tabIndex());
    const auto &rows = controller.rows();
    grid->setRowCount(int(rows.size()));
    tree->clear();
    // Items by code. They are all made before being linked, because a parent may have a higher
    // code than its child and so come later in rows.
    QHash<int, QTreeWidgetItem *> items;
    for (int i = 0; i < rows.size(); ++i) {
        auto *codeItem = new QTableWidgetItem(QString::number(rows[i].code));
        codeItem->setTextAlignment(Qt::AlignCenter);
        codeItem->setForeground(Qt::yellow);
        codeItem->setBackground(Qt::gray);
        grid->setItem(i, 0, codeItem);
        grid->setItem(i, 1, new QTableWidgetItem(rows[i].sharh));
        auto *item = new QTreeWidgetItem({QString::number(rows[i].code) + QStringLiteral(" : ") + rows[i].sharh});
        item->setData(0, Qt::UserRole, i);
        items.insert(rows[i].code, item);
    }
    // A parent outside the shown rows leaves its children at the top level.
    for (const ClassificationEntry &e : rows) {
        QTreeWidgetItem *item = items.value(e.code);
        // An entry that names itself as parent goes to the top level, since an item cannot be its
        // own child.
        if (QTreeWidgetItem *parent = e.parent != e.code ? items.value(e.parent) : nullptr)
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
    }
    tree->expandAll();
    if (controller.currentRow() >= 0) {
        grid->selectRow(controller.currentRow());
        tree->setCurrentItem(items.value(controller.rows()[controller.currentRow()].code));
    }
    count->setText(QString::number(rows.size()));
}

// Lets the user pick an entry of tab n, counted from 1. Choosing returns its description and code;
// cancelling gives back the previous text with the code looked up for it, or "0" when the text is
// empty or not found.
void tabaghebandi(int n, const QString &caption, QString &text, QString &codeText, const QString &previous)
{
    TFrm_TabGhBandy list;
    // The global is a QPointer, so it becomes null by itself when list goes out of scope.
    Frm_TabGhBandy = &list;
    list.Test_Show = n;
    list.setTabIndex(n - 1);
    list.Caption = caption;
    list.Tag = 100;
    // Declared after list, so the view is destroyed first and its reference to the controller
    // stays valid throughout.
    TFrm_TabGhBandyForm view(list);
    if (runModal(view) == QDialog::Accepted) {
        text = list.String_Show;
        codeText = list.code;
        return;
    }
    text = previous;
    codeText = QStringLiteral("0");
    if (!previous.isEmpty()) {
        QString found, ignored = previous;
        XchangeTabaghebani(ClassificationKinds::of(n - 1).letter, previous, found, ignored, -1);
        if (!found.isEmpty())
            codeText = found;
    }
}

