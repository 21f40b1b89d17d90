/*
 * Lets the user pick one second-level account from a list read once and then narrowed, sorted and
 * positioned in memory. pickSecondLevel() turns a PickRequest into a TTaf and runs its form
 * modally; showing the form calls FormShow(), which reads the table into `all_`, and show()
 * derives `rows` and the current `row` from it after each change of search or sort. The choice
 * leaves either as modal result 10, with the row returned by the picker, or straight into a target
 * registered by the caller.
 */
#include "accounts/tree/Taf.h"
#include "core/db/AccountLookups.h"
#include "core/db/SqlRun.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/values/NumberText.h"

#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QTableWidget>
#include <algorithm>

// Set by FormShow() and cleared by pickSecondLevel() once the modal run is over, so it is null
// while no picker is open.
QPointer<TTaf> Taf;

namespace {

// Folds Arabic yeh and kaf into the Persian letters, so a name is found however it was typed.
QString foldedTafName(const QString &s)
{
    QString out = s;
    out.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9));
    return out;
}

}

TTaf::TTaf(QObject *parent) : TDocumentController(parent) {}

void TTaf::open()
{
    // The column order matters: open() fills Row by position from values 0 to 4, so this list and
    // the fields of Row have to change together.
    QString sql = QStringLiteral("SELECT codetaf2, sharh, cotaf2, va, codtaf FROM taf2");
    QVariantList binds;
    const QString coffer = AccountLookups::cofferCondition();
    switch (sql1.scope) {
    case Request::All:
        break;
    case Request::Persons:
        // Rows without a codtaf are admitted explicitly: a condition that comes out NULL stays
        // NULL under NOT, and WHERE would drop the row.
        sql += QStringLiteral(" WHERE (codtaf IS NULL OR NOT ") + coffer + QLatin1Char(')');
        if (sql1.taf2float)
            break;
        // One owner at most narrows the list: income wins over expense, and the person counts only
        // when neither is set. If the subquery finds no record it yields NULL, the comparison is
        // never true and the list is empty.
        if (sql1.income) {
            sql += QStringLiteral(" AND codtaf = (SELECT codtaf FROM l_dar WHERE code = ? LIMIT 1)");
            binds << *sql1.income;
        } else if (sql1.expense) {
            sql += QStringLiteral(" AND codtaf = (SELECT codtaf FROM hazen WHERE code = ? LIMIT 1)");
            binds << *sql1.expense;
        } else {
            sql += QStringLiteral(" AND codtaf = (SELECT codetaf FROM name_mo WHERE code = ? LIMIT 1)");
            binds << sql1.person;
        }
        break;
    case Request::Coffers:
        sql += QStringLiteral(" WHERE ") + coffer;
        // With `only` at 0 the list holds the second-level accounts of all cash boxes.
        if (sql1.only) {
            sql += QStringLiteral(" AND codetaf2 = ?");
            binds << sql1.only;
        }
        break;
    }
    sql += QStringLiteral(" ORDER BY codetaf2");
    // Cleared before the query runs, so a failed read leaves an empty list instead of the rows of
    // an earlier request.
    all_.clear();
    QSqlQuery q(connection());
    if (SqlRun::exec(q, sql, binds))
        while (q.next())
            all_.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
    show();
}

void TTaf::FormShow()
{
    Taf = this;
    focused = QStringLiteral("edit11");
    open();
}

void TTaf::show()
{
    const Row *was = current();
    // The key is copied before `rows` is cleared, because `was` points into that list. It lets the
    // same account stay current after filtering or sorting, wherever it lands.
    const int keep = was ? was->codetaf2 : 0;
    rows.clear();
    const QString text = edit11.trimmed();
    // Only a name search removes rows; a number search keeps the whole list and just moves the
    // current row.
    const bool byName = kind == 1 && !text.isEmpty();
    const QString wanted = foldedTafName(text);
    for (const Row &r : std::as_const(all_))
        if (!byName || foldedTafName(r.sharh).contains(wanted, Qt::CaseInsensitive))
            rows.append(r);
    sortByEachKey(keys_, [this](int column, Qt::SortOrder order) {
        // The sort is stable, so rows equal under one key keep the order they had, which is what
        // lets several keys be combined and leaves ties in codetaf2 order.
        std::stable_sort(rows.begin(), rows.end(), [column, order](const Row &a, const Row &b) {
            const bool less = column == 0 ? a.cotaf2 < b.cotaf2 : foldedTafName(a.sharh) < foldedTafName(b.sharh);
            // Descending swaps the operands instead of negating `less`; negation would call equal
            // rows smaller than each other, which std::stable_sort does not allow.
            const bool more = column == 0 ? b.cotaf2 < a.cotaf2 : foldedTafName(b.sharh) < foldedTafName(a.sharh);
            return order == Qt::DescendingOrder ? more : less;
        });
    });
    // The first row is the fallback when the earlier account was filtered out; an empty list gives
    // -1, for which current() returns null.
    row = rows.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].codetaf2 == keep)
            row = i;
    // A number typed positions the list on it.
    if (kind == 0 && !text.isEmpty())
        if (const auto number = numtext::parseInt32(text))
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].cotaf2 == *number) {
                    // Takes the first match in the displayed order. It runs after the restoring
                    // loop, so a number that is found overrides the kept row, and one that is not
                    // found leaves it current.
                    row = i;
                    break;
                }
}

void TTaf::kindChange()
{
    edit11.clear();
    show();
}

void TTaf::edit11Change()
{
    // The number search takes digits only.
    if (kind == 0) {
        // Decimal digits of any script become ASCII and everything else is dropped: "a۱۲" turns
        // into "12". The name search leaves the text as typed.
        QString digits;
        for (QChar ch : std::as_const(edit11))
            if (ch.isDigit())
                digits += QChar(u'0' + ch.digitValue());
        edit11 = digits;
    }
    show();
}

void TTaf::sortBy(int column)
{
    // Three clicks on title 0 give descending, ascending, then column -1 with no key, so show()
    // falls back to the order of `all_`. A click on another title starts again at descending.
    if (column != sortColumn_) {
        sortColumn_ = column;
        descending_ = true;
    } else if (descending_) {
        descending_ = false;
    } else {
        sortColumn_ = -1;
    }
    keys_.clear();
    if (sortColumn_ >= 0)
        keys_ << TSortKey{sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder};
    show();
}

void TTaf::sortByKeys(const QList<TSortKey> &keys)
{
    keys_.clear();
    for (const TSortKey &k : keys)
        if (k.column == 0 || k.column == 1)
            keys_ << k;
    // The first key is also stored in the fields sortBy() works with, so a later title click
    // continues from the order on screen.
    sortColumn_ = keys_.isEmpty() ? -1 : keys_.first().column;
    descending_ = !keys_.isEmpty() && keys_.first().order == Qt::DescendingOrder;
    show();
}

void TTaf::DBGrid1DblClick()
{
    const Row *r = current();
    if (!r)
        return;
    // These values hand the row back through the picker with result 10. The rest, 1 to 5 and 7,
    // deliver it themselves: show_test 3 writes into target 1103 and closes with 1, so
    // pickSecondLevel() returns nothing chosen and the pick is not handed over twice.
    if (show_test == 0 || show_test == 6 || show_test > 7) {
        modalResult = 10;
        closed = true;
        return;
    }
    PickedRow picked{.chosen = true, .code = QString::number(r->cotaf2), .name = r->sharh,
                     .row = {{QStringLiteral("tafcode"), r->cotaf2}, {QStringLiteral("taf2"), r->codetaf2},
                             {QStringLiteral("codetaf2"), r->codetaf2}, {QStringLiteral("cotaf2"), r->cotaf2},
                             {QStringLiteral("sharh"), r->sharh}}};
    Pickers::deliver(tafTarget(show_test), picked);
    modalResult = 1;
    closed = true;
}

void TTaf::BitBtn1Click()
{
    modalResult = 0;
    closed = true;
}

TTafForm::TTafForm(TTaf &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("Taf"));
    setWindowTitle(QStringLiteral("تفصيلي"));
    resize(460, 520);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(2);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("كد"), QStringLiteral("شرح")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    build({
        combo(QStringLiteral("kind")).items(&TTaf::kinds).index(&TTaf::kind).change(&TTaf::kindChange).at(0, 0),
        edit(QStringLiteral("edit11"), &TTaf::edit11, 50).caption(QStringLiteral("F12 جستجو  ")).change(&TTaf::edit11Change)
            .flags(bound::Highlight).at(0, 1),
        widget(QStringLiteral("DBGrid1"), DBGrid1).at(1, 0, 1, 3).tall(1),
        label(QStringLiteral("count"), nullptr).at(2, 0),
        button(QStringLiteral("BitBtn1"), QStringLiteral("Esc خروج"), &TTaf::BitBtn1Click).key(Qt::Key_Escape).bar(),
    });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("edit11"))->setFocus(); });
    bindKey(Qt::Key_F11, [this] { named(QStringLiteral("kind"))->setFocus(); });
    // Enter leads from the kind to the search text, from there to the grid, and in the grid it
    // picks the current row.
    bindEnter(DBGrid1, step(&TTaf::DBGrid1DblClick));
    bindEnter(named(QStringLiteral("edit11")), [this] { DBGrid1->setFocus(); });
    bindEnter(named(QStringLiteral("kind")), [this] { named(QStringLiteral("edit11"))->setFocus(); });
    bindWidgetKey(named(QStringLiteral("edit11")), Qt::Key_Down, [this] { DBGrid1->setFocus(); });
    bindWidgetKey(named(QStringLiteral("edit11")), Qt::Key_Up, [this] { named(QStringLiteral("kind"))->setFocus(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { act(&TTaf::DBGrid1DblClick); });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r) {
        // Only moves made by the user reach the controller; those caused by showRows() filling the
        // grid are ignored.
        if (!filling_)
            controller.row = r;
    });
    sortByTitles(*DBGrid1, TGridSort::Steps::DescendingAscendingNone,
                 [this](const QList<TSortKey> &keys) { act([this, keys] { controller.sortByKeys(keys); }); });
    afterRefresh_ << [this] { showRows(); };
    onShow_ = [this] { controller.FormShow(); };
}

void TTafForm::showRows()
{
    // Resizing and filling the grid can emit currentCellChanged. Without this guard the handler
    // would overwrite controller.row before it is read below to place the cursor. The flag is
    // restored on leaving the function.
    const QScopedValueRollback quiet(filling_, true);
    DBGrid1->setRowCount(int(controller.rows.size()));
    for (int r = 0; r < controller.rows.size(); ++r) {
        const TTaf::Row &row = controller.rows[r];
        auto *code = new QTableWidgetItem(QString::number(row.cotaf2));
        code->setBackground(Qt::gray);
        code->setForeground(Qt::yellow);
        DBGrid1->setItem(r, 0, code);
        DBGrid1->setItem(r, 1, new QTableWidgetItem(row.sharh));
    }
    if (controller.row >= 0)
        DBGrid1->setCurrentCell(controller.row, 0);
    if (auto *count = qobject_cast<QLabel *>(named(QStringLiteral("count"))))
        count->setText(controller.footer());
}

void TTafForm::done(int r)
{
    // Once the controller has closed itself its modalResult replaces `r`, so the 10 of a pick
    // reaches pickSecondLevel(). When the window is closed some other way, `r` stands.
    TBoundForm::done(controller.closed ? controller.modalResult : r);
}

namespace {

PickedRow pickSecondLevel(const PickRequest &r, TTaf::Request::Scope scope)
{
    // Declared before the view, so it is destroyed after it; the view refers to this controller
    // for its whole life.
    TTaf window;
    window.sql1.scope = scope;
    window.sql1.person = r.options.value(QStringLiteral("person")).toInt();
    // The optionals are set by the presence of the option, not by its value, so an income or
    // expense of 0 still counts as named and takes precedence over the person.
    for (auto [name, slot] : {std::pair{"income", &window.sql1.income}, std::pair{"expense", &window.sql1.expense}})
        if (r.options.contains(QLatin1String(name)))
            *slot = r.options.value(QLatin1String(name)).toInt();
    window.sql1.taf2float = r.options.value(QStringLiteral("float")).toBool();
    window.sql1.only = r.options.value(QStringLiteral("only")).toInt();
    window.show_test = quint8(r.options.value(QStringLiteral("show_test")).toInt());
    TTafForm view(window, r.parent);
    if (!r.search.isEmpty()) {
        // Text that is not a number switches to the name search by itself: "125" starts by number,
        // "علی" by name. `byName` forces the name search even for digits.
        window.kind = r.options.value(QStringLiteral("byName")).toBool() || !numtext::parseInteger(r.search) ? 1 : 0;
        window.edit11 = r.search;
    }
    const int result = runModal(view);
    const TTaf::Row *row = window.current();
    Taf = nullptr;
    // Anything but 10 counts as no choice here, including the 1 of a row already delivered to a
    // target.
    if (result != 10 || !row)
        return {};
    return PickedRow{.chosen = true, .code = QString::number(row->cotaf2), .name = row->sharh,
                     .row = {{QStringLiteral("codetaf2"), row->codetaf2}, {QStringLiteral("cotaf2"), row->cotaf2},
                             {QStringLiteral("sharh"), row->sharh}, {QStringLiteral("codtaf"), row->codtaf},
                             {QStringLiteral("va"), row->va}}};
}

}

void registerSecondLevelPickers()
{
    // Both pickers share one window and differ only in scope; neither asks for Request::All.
    Pickers::registerPicker(PickKind::Detail2, [](const PickRequest &r) { return pickSecondLevel(r, TTaf::Request::Persons); });
    Pickers::registerPicker(PickKind::CofferDetail2, [](const PickRequest &r) { return pickSecondLevel(r, TTaf::Request::Coffers); });
}
