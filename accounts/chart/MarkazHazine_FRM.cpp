/*
 * Keeps the list of cost centres and the small editor for one of them, each split into a
 * controller and a form. The list controller reads the table into all_, and filter derives rows_
 * from it by search text and sort keys, then emits rowsChanged for the grid to redraw. New, edit
 * and review run the editor through runDialog; after an accepted new or edit the list is loaded
 * again and the saved row is looked up by its key. The editor's save does its tests, locking and
 * writing in one transaction. Both controllers close their forms by emitting finished, which is
 * wired to QDialog::done.
 */
#include "accounts/chart/MarkazHazine_FRM.h"
#include "core/db/Globals.h"
#include "core/db/SearchCondition.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/ModalHook.h"
#include "core/values/AmountText.h"
#include "core/values/Money.h"
#include "core/values/NumberText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// A QPointer turns null when its object is destroyed, so after runDialog's caller drops its local
// dialog this no longer points to it.
QPointer<TMarkazHazine_FRMGet> MarkazHazine_FRMGet;
QPointer<TMarkazHazine_FRM> MarkazHazine_FRM;

namespace {

const QString kNumberMissing = QStringLiteral("کد مرکز هزينه را وارد نکرده ايد");
const QString kCentreNameMissing = QStringLiteral("نام مرکز هزينه را وارد نکر ده ايد");
const QString kDuplicate = QStringLiteral("کد مرکز هزينه تکراري مي باشد");
// Documents keep the number in an integer column.
const QString kNumberTooLong = QStringLiteral("کد مرکز هزينه بيش از حد مجاز است");
const QString kCeilingInvalid = QStringLiteral("سقف مبلغ معتبر نمي باشد");

}

TMarkazHazine_FRMGet::TMarkazHazine_FRMGet(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("MarkazHazine_FRMGet"));
}

// Key 0 stands for "not stored yet"; save replaces it with the key the insert returns.
void TMarkazHazine_FRMGet::New()
{
    isNew_ = true;
    MarkazHazineCode = 0;
    number.clear();
    name.clear();
    ceiling = QStringLiteral("0");
    emit fieldsChanged();
}

bool TMarkazHazine_FRMGet::open(int code)
{
    QSqlQuery q(connection());
    // High precision makes the driver deliver numeric columns as text, so the ceiling does not
    // pass through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT codemarkazhaz, sharh, mablagh FROM markazhazine WHERE code = ?"));
    q.addBindValue(code);
    // A failed read or a missing row leaves the fields and the new/edit state untouched, and the
    // caller shows no dialog.
    if (!q.exec() || !q.next())
        return false;
    isNew_ = false;
    MarkazHazineCode = code;
    number = q.value(0).toString().trimmed();
    name = q.value(1).toString();
    ceiling = SqlValues::moneyOrZero(q.value(2)).toString();
    emit fieldsChanged();
    return true;
}

// Tests number, name and ceiling in that order and stops at the first refusal, then writes under a
// table lock. MarkazHazineCode and isNew_ change only after the commit, so a failed save can be
// tried again from the same state.
bool TMarkazHazine_FRMGet::save()
{
    if (session().FiscalYearReadOnly || !saveEnabled)
        return false;
    // The box admits both Latin and Persian digits while the pattern below admits 0 to 9, so the
    // normalised text is what gets tested, compared and stored.
    const QString typed = numtext::normalize(number).trimmed();
    // Returns false so that each test can report, move the focus and leave save in one statement.
    auto refuse = [this](const QString &message, int kind, Field field) {
        tell(message, kind);
        emit focusField(field);
        return false;
    };
    if (typed.isEmpty())
        return refuse(kNumberMissing, mtWarning, NumberField);
    if (name.trimmed().isEmpty())
        return refuse(kCentreNameMissing, mtWarning, NameField);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The number must fit 32 bits: 2147483647 passes and 2147483648 is refused. The parsed value
    // serves as a test; the text itself is stored.
    if (!digits.match(typed).hasMatch() || !numtext::parseInt32(typed))
        return refuse(kNumberTooLong, mtError, NumberField);
    // An empty ceiling counts as 0 instead of being refused as invalid.
    const QString ceilingText = ceiling.trimmed().isEmpty() ? QStringLiteral("0") : ceiling;
    const std::optional<Money> amount = Money::parse(ceilingText);
    if (!amount)
        return refuse(kCeilingInvalid, mtError, CeilingField);

    // The lock below lives until this transaction ends, so each way out commits or rolls back.
    // SHARE ROW EXCLUSIVE conflicts with itself and with other writers, while plain reads go on.
    Transaction work(connection());
    QSqlQuery q(connection());
    // The number test, the key and the write under one lock: two workstations neither repeat a
    // number nor take the same key.
    bool ok = q.exec(QStringLiteral("LOCK TABLE markazhazine IN SHARE ROW EXCLUSIVE MODE"));
    q.prepare(QStringLiteral("SELECT 1 FROM markazhazine WHERE btrim(codemarkazhaz) = ? AND code <> ? LIMIT 1"));
    q.addBindValue(typed);
    // An edit excludes its own row, so keeping the number is no duplicate. A new centre passes 0,
    // which excludes nothing because keys given by the insert start at 1.
    q.addBindValue(isNew_ ? 0 : MarkazHazineCode);
    ok = ok && q.exec();
    if (ok && q.next()) {
        // Rolled back before the message, so other workstations do not wait on the lock while the
        // user reads it.
        work.rollback();
        return refuse(kDuplicate, mtError, NumberField);
    }
    // A new one takes the largest key plus one (1 in an empty table), from its own insert.
    q.prepare(isNew_ ? QStringLiteral("INSERT INTO markazhazine (code, codemarkazhaz, sharh, mablagh) "
                                      "SELECT coalesce(max(code), 0) + 1, ?, ?, ? FROM markazhazine RETURNING code")
                     : QStringLiteral("UPDATE markazhazine SET codemarkazhaz = ?, sharh = ?, mablagh = ? WHERE code = ? RETURNING code"));
    // Both statements take number, name and ceiling in the same first three places; the update
    // alone has a fourth, the key.
    q.addBindValue(typed);
    q.addBindValue(name);
    // Halves go to the even neighbour: 2.5 is stored as 2 and 3.5 as 4.
    q.addBindValue(SqlValues::bind(amount->roundHalfEven(0)));
    if (!isNew_)
        q.addBindValue(MarkazHazineCode);
    // RETURNING makes a vanished row visible: an update that matches nothing yields no row, and
    // the save counts as failed.
    ok = ok && q.exec() && q.next();
    const int key = ok ? q.value(0).toInt() : 0;
    // The && chain skips the commit as soon as one earlier step has failed.
    ok = ok && work.commit();
    if (!ok) {
        writeTextLog(QStringLiteral("MarkazHazine"), q.lastError().text());
        work.rollback();
        tell(QStringLiteral("ثبت اطلاعات با موفقيت انجام نشد "), mtError);
        return false;
    }
    // Set before finished, because the list reads this key after the dialog closes to find the row
    // again.
    MarkazHazineCode = key;
    isNew_ = false;
    emit finished(1);
    return true;
}

TMarkazHazine_FRMGetForm::TMarkazHazine_FRMGetForm(TMarkazHazine_FRMGet &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("MarkazHazine_FRMGet"));
    setWindowTitle(QStringLiteral("ثبت مرکز هزينه"));
    edNumber = new QLineEdit(this);
    edNumber->setMaxLength(20);
    edNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9۰-۹]*")), edNumber));
    edName = new QLineEdit(this);
    edName->setMaxLength(50);
    edCeiling = new QLineEdit(this);
    btnSave = new QPushButton(QStringLiteral("ذخيره  F2"), this);
    btnExit = new QPushButton(QStringLiteral("خروج  Esc"), this);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("کد مرکز هزينه :"), edNumber);
    form->addRow(QStringLiteral("نام مرکز هزينه :"), edName);
    form->addRow(QStringLiteral("سقف مبلغ :"), edCeiling);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnSave, btnExit}) {
        // Stops the dialog from pressing a button by itself when Enter is hit in a text box.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    form->addRow(buttons);
    bindKey(Qt::Key_F2, [this] {
        // The shortcut does not go through the button, so it has to check the button's state
        // itself, as in a review.
        if (btnSave->isEnabled()) {
            gather();
            controller.save();
        }
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        gather();
        controller.save();
    });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // save emits 1, which equals QDialog::Accepted, the result the list waits for.
    connect(&controller, &TMarkazHazine_FRMGet::finished, this, &QDialog::done);
    connect(&controller, &TMarkazHazine_FRMGet::fieldsChanged, this, &TMarkazHazine_FRMGetForm::FormShow);
    connect(&controller, &TMarkazHazine_FRMGet::focusField, this, [this](int f) {
        QLineEdit *to[] = {edNumber, edName, edCeiling};
        to[std::clamp(f, 0, 2)]->setFocus();
    });
    // New and open emit fieldsChanged before this form exists, so the first fill has to be done
    // here.
    FormShow();
}

void TMarkazHazine_FRMGetForm::FormShow()
{
    edNumber->setText(controller.number);
    edName->setText(controller.name);
    edCeiling->setText(amounttext::groupAmount(controller.ceiling));
    btnSave->setEnabled(controller.saveEnabled);
}

void TMarkazHazine_FRMGetForm::gather()
{
    controller.number = edNumber->text();
    controller.name = edName->text();
    controller.ceiling = edCeiling->text();
}

// The list.

TMarkazHazine_FRM::TMarkazHazine_FRM(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("MarkazHazine_FRM"));
    load();
}

void TMarkazHazine_FRM::load()
{
    all_.clear();
    QSqlQuery q(connection());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // After a failed query next() returns false, so the list becomes empty and the error goes to
    // the log.
    if (!q.exec(QStringLiteral("SELECT code, codemarkazhaz, sharh, mablagh FROM markazhazine ORDER BY code")))
        writeTextLog(QStringLiteral("MarkazHazine"), q.lastError().text());
    while (q.next())
        all_ << CostCentreRow{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString(),
                              SqlValues::moneyOrZero(q.value(3)).roundHalfEven(0).toString()};
    filter();
}

// Rebuilds rows_ from all_ without touching the database. The current row is remembered by key,
// since its index changes with search and order.
void TMarkazHazine_FRM::filter()
{
    const int keep = current() ? current()->code : 0;
    rows_.clear();
    const QString typed = Search::normalised(search_.trimmed());
    const std::optional<Money> amount = Money::parse(search_);
    for (const CostCentreRow &row : all_) {
        if (!typed.isEmpty()) {
            // A ceiling is matched as a whole amount: 500 finds 500 but not 1500, and text that is
            // no amount finds nothing. Number and name match on any part, so 5 finds both 15 and
            // 250.
            const bool match = searchField_ == ByCeiling ? amount && Money::parse(row.mablagh) == amount
                               : searchField_ == ByName ? Search::normalised(row.sharh).contains(typed, Qt::CaseInsensitive)
                                                        : Search::normalised(row.codeMarkazHaz).contains(typed, Qt::CaseInsensitive);
            if (!match)
                continue;
        }
        rows_ << row;
    }
    sortByEachKey(keys_, [this](int column, Qt::SortOrder order) {
        // Keys are compared as text, so numbers are padded to a fixed width: 9 and 10 become
        // 000000000009 and 000000000010, where plain text would put 10 first. The width of 20 is
        // the longest number the editor accepts.
        auto key = [column](const CostCentreRow &r) -> QString {
            switch (column) {
            case 0: return QString::number(r.code).rightJustified(12, QLatin1Char('0'));
            case 1: return r.codeMarkazHaz.rightJustified(20, QLatin1Char('0'));
            case 2: return r.sharh;
            // Adding 2^62 lifts ordinary amounts, negative ones included, to 19 digits, so text
            // order equals numeric order. Raw values 9 and 10 become 4611686018427387913 and
            // 4611686018427387914.
            default: return QString::number(Money::parse(r.mablagh).value_or(Money()).raw() + (qint64(1) << 62));
            }
        };
        // Being stable, the sort leaves rows with equal keys in the order they already had.
        std::stable_sort(rows_.begin(), rows_.end(), [&](const CostCentreRow &a, const CostCentreRow &b) {
            return order == Qt::DescendingOrder ? key(b) < key(a) : key(a) < key(b);
        });
    });
    // If the remembered row was filtered out, rowOfCode gives -1 and max turns it into 0, the
    // first row; an empty list has -1.
    current_ = rows_.isEmpty() ? -1 : std::max(0, rowOfCode(keep));
    emit rowsChanged();
}

// Repeated calls with one column step through descending, ascending and unsorted. For column 2:
// the first call sorts descending, the second ascending, the third sets sortColumn_ to -1, and a
// fourth starts again at descending.
void TMarkazHazine_FRM::sortBy(int column)
{
    if (column != sortColumn_) {
        sortColumn_ = column;
        sortDescending_ = true;
    } else if (sortDescending_) {
        sortDescending_ = false;
    } else {
        sortColumn_ = -1;
    }
    keys_.clear();
    if (sortColumn_ >= 0)
        keys_ << TSortKey{sortColumn_, sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder};
    filter();
}

void TMarkazHazine_FRM::sortByKeys(const QList<TSortKey> &keys)
{
    keys_.clear();
    for (const TSortKey &k : keys)
        if (k.column >= 0 && k.column <= 3)
            keys_ << k;
    // The single-column state mirrors the first accepted key, so a later sortBy continues from
    // what is shown.
    sortColumn_ = keys_.isEmpty() ? -1 : keys_.first().column;
    sortDescending_ = !keys_.isEmpty() && keys_.first().order == Qt::DescendingOrder;
    filter();
}

int TMarkazHazine_FRM::rowOfCode(int code) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].code == code)
            return i;
    return -1;
}

// Clamps instead of refusing: -1 becomes row 0 and a row past the end becomes the last. It emits
// nothing, so callers that need a redraw emit rowsChanged themselves.
void TMarkazHazine_FRM::setCurrentRow(int row)
{
    current_ = rows_.isEmpty() ? -1 : std::clamp(row, 0, int(rows_.size()) - 1);
}

// The pointer leads into rows_ and becomes invalid as soon as filter rebuilds that list; copy what
// is needed before load, a search or a sort.
const CostCentreRow *TMarkazHazine_FRM::current() const
{
    return current_ >= 0 && current_ < rows_.size() ? &rows_[current_] : nullptr;
}

void TMarkazHazine_FRM::setSearchField(int field)
{
    // An unknown field falls back to the number. The text is dropped as well, since it was typed
    // for another column.
    searchField_ = field == ByName || field == ByCeiling ? field : ByNumber;
    search_.clear();
    filter();
}

void TMarkazHazine_FRM::setSearchText(const QString &text)
{
    search_ = text;
    filter();
}

int TMarkazHazine_FRM::runDialog(TMarkazHazine_FRMGet &dialog)
{
    MarkazHazine_FRMGet = &dialog;
    // When set, showDialog stands in for the form and its return value is taken as the dialog
    // result.
    if (showDialog)
        return showDialog(dialog);
    TMarkazHazine_FRMGetForm view(dialog);
    return runModal(view);
}

void TMarkazHazine_FRM::newCentre()
{
    if (session().FiscalYearReadOnly)
        return;
    TMarkazHazine_FRMGet dialog;
    dialog.New();
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    load();
    // load has already emitted rowsChanged with the old selection, hence the second signal below.
    // If the active search hides the new centre, rowOfCode gives -1 and the first row is selected.
    setCurrentRow(rowOfCode(dialog.MarkazHazineCode));
    emit rowsChanged();
}

void TMarkazHazine_FRM::editCentre()
{
    const CostCentreRow *row = current();
    if (session().FiscalYearReadOnly || !row)
        return;
    TMarkazHazine_FRMGet dialog;
    // When the row can no longer be read, the editor is not shown at all.
    if (!dialog.open(row->code) || runDialog(dialog) != QDialog::Accepted)
        return;
    load();
    setCurrentRow(rowOfCode(dialog.MarkazHazineCode));
    emit rowsChanged();
}

void TMarkazHazine_FRM::reviewCentre()
{
    const CostCentreRow *row = current();
    if (!row)
        return;
    TMarkazHazine_FRMGet dialog;
    // Must precede runDialog, because the form reads it to disable the save button. Review stays
    // available in a read-only year, and without a save there is nothing to reload.
    dialog.saveEnabled = false;
    if (dialog.open(row->code))
        runDialog(dialog);
}

bool TMarkazHazine_FRM::deleteCentre()
{
    const CostCentreRow *row = current();
    if (session().FiscalYearReadOnly || !row)
        return false;
    // Copied now because load rebuilds rows_ and leaves the row pointer dangling.
    const int code = row->code;
    const int rowNumber = current_;
    if (ask(QStringLiteral("آيا رکورد مورد نظر  حذف شود؟"), mtConfirmation, 2, 1) != 1)
        return false;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("DELETE FROM markazhazine WHERE code = ?"));
    q.addBindValue(code);
    const bool ok = q.exec();
    if (!ok)
        writeTextLog(QStringLiteral("MarkazHazine"), q.lastError().text());
    // Reloads after a failure too, so the grid shows what the table really holds.
    load();
    // The old index now holds the next centre: after deleting row 2 of 0 to 4, the former row 3 is
    // selected. Deleting row 4 clamps to 3.
    setCurrentRow(rowNumber);
    emit rowsChanged();
    return ok;
}

bool TMarkazHazine_FRM::choose()
{
    // Does nothing unless the list was opened as a picker, so Enter and a double click are
    // harmless in plain browsing. The chosen row stays readable through current().
    if (!picker() || !current())
        return false;
    emit finished(1);
    return true;
}

TMarkazHazine_FRMForm::TMarkazHazine_FRMForm(TMarkazHazine_FRM &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("MarkazHazine_FRM"));
    setWindowTitle(QStringLiteral("مرکز هزينه"));
    resize(640, 460);
    searchField = new QComboBox(this);
    searchField->addItems({QStringLiteral("کد مرکز هزينه "), QStringLiteral("نام مرکز هزينه"), QStringLiteral("سقف مبلغ")});
    searchText = new QLineEdit(this);
    grid = new QTableWidget(this);
    grid->setColumnCount(4);
    grid->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("کد مرکز هزينه"), QStringLiteral("نام مرکز هزينه"),
                                     QStringLiteral("سقف مبلغ")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionsClickable(true);
    count = new QLabel(this);
    btnNew = new QPushButton(QStringLiteral("F2 جديد"), this);
    btnReview = new QPushButton(QStringLiteral("F3 بازبيني"), this);
    btnEdit = new QPushButton(QStringLiteral("F4 اصلاح"), this);
    btnDelete = new QPushButton(QStringLiteral("F5 حذف"), this);
    btnChoose = new QPushButton(QStringLiteral("Enter انتخاب"), this);
    btnExit = new QPushButton(QStringLiteral("Esc خروج"), this);
    auto *layout = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("جستجو بر اساس F12"), this));
    searchRow->addWidget(searchField);
    searchRow->addWidget(searchText, 1);
    layout->addLayout(searchRow);
    layout->addWidget(grid, 1);
    layout->addWidget(count);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnReview, btnEdit, btnDelete, btnChoose, btnExit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    bindKey(Qt::Key_F2, [this] { controller.newCentre(); });
    bindKey(Qt::Key_F3, [this] { controller.reviewCentre(); });
    bindKey(Qt::Key_F4, [this] { controller.editCentre(); });
    bindKey(Qt::Key_F5, [this] { controller.deleteCentre(); });
    bindKey(Qt::Key_F11, [this] { searchField->setFocus(); });
    bindKey(Qt::Key_F12, [this] { searchText->setFocus(); });
    bindEnter(searchField, [this] { searchText->setFocus(); });
    bindEnter(searchText, [this] { controller.choose(); });
    bindEnter(grid, [this] { controller.choose(); });
    connect(btnNew, &QPushButton::clicked, &controller, &TMarkazHazine_FRM::newCentre);
    connect(btnReview, &QPushButton::clicked, &controller, &TMarkazHazine_FRM::reviewCentre);
    connect(btnEdit, &QPushButton::clicked, &controller, &TMarkazHazine_FRM::editCentre);
    connect(btnDelete, &QPushButton::clicked, &controller, &TMarkazHazine_FRM::deleteCentre);
    connect(btnChoose, &QPushButton::clicked, &controller, &TMarkazHazine_FRM::choose);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(searchField, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Clearing the box would otherwise send textChanged and run filter once more under the old
        // field; setSearchField clears the controller's own text.
        const QSignalBlocker block(searchText);
        searchText->clear();
        // The combo's item order has to match the controller's search fields: number, name,
        // ceiling.
        controller.setSearchField(i < 0 ? TMarkazHazine_FRM::ByNumber : i);
    });
    connect(searchText, &QLineEdit::textChanged, &controller, &TMarkazHazine_FRM::setSearchText);
    connect(grid, &QTableWidget::cellDoubleClicked, &controller, [this] { controller.choose(); });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row) { controller.setCurrentRow(row); });
    sortByTitles(*grid, TGridSort::Steps::DescendingAscendingNone,
                 [this](const QList<TSortKey> &keys) { controller.sortByKeys(keys); });
    connect(&controller, &TMarkazHazine_FRM::rowsChanged, this, &TMarkazHazine_FRMForm::showRows);
    connect(&controller, &TMarkazHazine_FRM::finished, this, &QDialog::done);
    showRows();
}

void TMarkazHazine_FRMForm::FormShow()
{
    // Read at showing time, so the picker mode may still be set after the form is built.
    btnChoose->setEnabled(controller.picker());
    showRows();
    grid->setFocus();
}

void TMarkazHazine_FRMForm::showRows()
{
    // Filling and selecting would otherwise emit currentCellChanged and overwrite the controller's
    // current row in the middle of the redraw.
    const QSignalBlocker block(grid);
    const auto &rows = controller.rows();
    grid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const CostCentreRow &r = rows[i];
        const QString cells[] = {QString::number(r.code), r.codeMarkazHaz, r.sharh, amounttext::groupAmount(r.mablagh)};
        for (int k = 0; k < 4; ++k)
            grid->setItem(i, k, new QTableWidgetItem(cells[k]));
    }
    if (controller.currentRow() >= 0)
        grid->selectRow(controller.currentRow());
    // Counts the rows left after the search, not the whole table.
    count->setText(QString::number(rows.size()));
}
