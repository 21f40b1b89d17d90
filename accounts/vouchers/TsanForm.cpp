/*
 * Shows the voucher window as two stacked pages, the list at index 0 and the editor at index 1,
 * over one Tsan controller. Buttons and function keys call the controller, which tells its
 * refusals itself, and a button turns the page only after its call succeeds. Header texts go to
 * the controller through takeHeader and come back through showEditor, while the lines are typed in
 * a grid that works directly on the controller's entry. refreshList reloads the list from the
 * filter boxes and keeps it on c_.current, the voucher that the controller steps from.
 */
#include "TsanForm.h"

#include "VoucherModel.h"
#include "VoucherPrint.h"
#include "core/values/SolarCalendar.h"
#include "VoucherSaveRules.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/AmountText.h"
#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "core/ui/AmountColumns.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/GridSort.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// "نمايش گردش حسابها F9": the account statement of the lines grid's current line.
void showTurnover(vouchers::VoucherLinesGrid *lines_, vouchers::Tsan &c_)
{
    // The current line's accounts, as deep as its column: the general column the general account
    // alone, the subsidiary column down to it, and so on; another column every level it names.
    const QModelIndex at = lines_->currentIndex();
    if (!at.isValid() || lines_->model()->rowCount() == 0)
        return;
    // Values typed in the line being edited are not stored yet, so they come from the edit buffer;
    // other lines are read from the working table.
    const bool inEdit = c_.entry.editing() && at.row() == c_.entry.editRow();
    const vouchers::LineBuffer line = inEdit ? c_.entry.line() : c_.entry.stored(lines_->linesModel()->lineCode(at.row()));
    if (line.ids[0] <= 0)
        return;
    // The distance from the general column gives the depth: that column gives 1 and sends only
    // kol, the next gives 2 and sends kol and moen. A column outside the account columns keeps 4.
    const int column = at.column();
    int depth = 4;
    if (column >= vouchers::ColGeneral && column <= vouchers::ColDetail2)
        depth = column - vouchers::ColGeneral + 1;
    // Standing on the subsidiary column without a subsidiary account opens nothing. At greater
    // depths a missing level is just skipped in the loop below.
    if (depth == 2 && line.ids[1] <= 0)
        return;
    static const char *const keys[] = {"kol", "moen", "taf", "taf2"};
    FormRegistry::Setup setup{{QStringLiteral("show_test"), QStringLiteral("1")}};
    QString codes, names;
    for (int level = 0; level < depth; ++level) {
        if (line.ids[level] <= 0)
            continue;
        setup.insert(QString::fromLatin1(keys[level]), QString::number(line.ids[level]));
        // The first level takes no comma, and since the general account was checked above it is
        // present. The second code is followed by a space: codes 11 and 02 give "11,02 ".
        codes += (level == 0 ? QString() : QStringLiteral(",")) + line.codes[level] + (level == 1 ? QStringLiteral(" ") : QString());
        names += (level == 0 ? QString() : QStringLiteral(",")) + line.names[level];
    }
    setup.insert(QStringLiteral("title"), QStringLiteral("صورتحساب :  كد  ") + codes + QLatin1Char(' ') + names);
    FormRegistry::openModal(QStringLiteral("Tgozareshtaf"), setup);
}

}

TsanForm::TsanForm(vouchers::Tsan &controller, QWidget *parent) : TFirstForm(parent), c_(controller)
{
    setObjectName(QStringLiteral("san"));
    CtrlSOpensLayoutSettings = true;
    setWindowTitle(QStringLiteral("        سند حسابداري"));
    setLayoutDirection(Qt::RightToLeft);
    resize(960, 680);
    pages_ = new QStackedWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pages_);

    // The list.
    auto *listPage = new QWidget;
    auto *lv = new QVBoxLayout(listPage);
    // The tab order is part of the logic: filter() passes the index on, the delete treats tabs 1
    // and 4 specially, toOpening tests tab 3, and refreshList shows or hides columns and buttons
    // by 3, 4 and 5.
    tabs_ = new QTabBar;
    for (const QString &t : vouchers::voucherListTabs())
        tabs_->addTab(t);
    lv->addWidget(tabs_);
    auto *filters = new QHBoxLayout;
    searchKind_ = new QComboBox;
    // filter() casts the index to the Search enumeration, so the order of these entries must match
    // it. The search handler also relies on 0 being the number and 1 the description.
    searchKind_->addItems({QStringLiteral("شماره سند"), QStringLiteral("شرح"), QStringLiteral("عطف")});
    search_ = new QLineEdit;
    range_ = new QCheckBox(QStringLiteral("محدوديت"));
    rangeKind_ = new QComboBox;
    // The order must match the Range enumeration in the same way; index 1, the amount, also turns
    // on digit grouping in the two boxes.
    rangeKind_->addItems({QStringLiteral("تاريخ"), QStringLiteral("مبلغ"), QStringLiteral("شماره سند")});
    from_ = new QLineEdit;
    to_ = new QLineEdit;
    selectAll_ = new QCheckBox;
    filters->addWidget(selectAll_);
    filters->addWidget(searchKind_);
    filters->addWidget(search_, 1);
    filters->addWidget(range_);
    filters->addWidget(rangeKind_);
    filters->addWidget(new QLabel(QStringLiteral("از")));
    filters->addWidget(from_);
    filters->addWidget(new QLabel(QStringLiteral("تا")));
    filters->addWidget(to_);
    lv->addLayout(filters);
    list_ = new QTableView;
    list_->setObjectName(QStringLiteral("list"));
    listModel_ = new vouchers::VoucherListModel(this);
    list_->setModel(listModel_);
    // The titles sort in three steps: descending, ascending, then unsorted again. Qt's own sorting
    // is kept off below so that one click isn't handled twice.
    sortByTitles(*list_, TGridSort::Steps::DescendingAscendingNone);
    showAmountColumns(list_, {vouchers::VoucherListModel::kAmountColumn});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->setSortingEnabled(false);
    lv->addWidget(list_);
    listFooter_ = new QLabel;
    lv->addWidget(listFooter_);
    auto *buttons = new QHBoxLayout;
    new_ = new QPushButton(QStringLiteral("جديد   F2"));
    review_ = new QPushButton(QStringLiteral("بازبيني F3"));
    edit_ = new QPushButton(QStringLiteral("اصلاح F4"));
    copy_ = new QPushButton(QStringLiteral("کپي سند F10"));
    printList_ = new QPushButton(QStringLiteral("پیش نمایش انتخابی"));
    printOne_ = new QPushButton(QStringLiteral("پیش نمایش تکی"));
    final_ = new QPushButton(QStringLiteral("قطعي کردن سندF9"));
    final_->setObjectName(QStringLiteral("final"));
    delete_ = new QPushButton(QStringLiteral("حذف F5"));
    delete_->setObjectName(QStringLiteral("delete"));
    toOpening_ = new QPushButton(QStringLiteral("تبدیل اول دوره"));
    toOpening_->setObjectName(QStringLiteral("toOpening"));
    fromOpening_ = new QPushButton(QStringLiteral("برگشت به قبل"));
    fromOpening_->setObjectName(QStringLiteral("fromOpening"));
    renumber_ = new QPushButton(QStringLiteral("مرتب سازي"));
    renumber_->setObjectName(QStringLiteral("renumber"));
    // These five flags are read once, when the window is built; the flags of the other row are
    // read again at each FormShow.
    renumber_->setEnabled(Permissions::allowed(305));
    final_->setEnabled(Permissions::allowed(633));
    delete_->setEnabled(Permissions::allowed(205));
    toOpening_->setEnabled(Permissions::allowed(547));
    fromOpening_->setEnabled(Permissions::allowed(548));
    for (QPushButton *b : {new_, review_, edit_, copy_, printList_, printOne_})
        buttons->addWidget(b);
    buttons->addStretch();
    lv->addLayout(buttons);
    // The operations on saved vouchers, a row of their own so the window stays narrow.
    auto *operations = new QHBoxLayout;
    for (QPushButton *b : {final_, delete_, toOpening_, fromOpening_, renumber_})
        operations->addWidget(b);
    operations->addStretch();
    lv->addLayout(operations);

    // Connected after the tabs are added, because QTabBar reports a current change for its first
    // tab and refreshList needs widgets that didn't exist then.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refreshList(); });
    // Text meant for one kind of search makes no sense for another. clear() doesn't emit
    // textEdited, so the list is loaded once and not twice.
    connect(searchKind_, &QComboBox::currentIndexChanged, this, [this] { search_->clear(); refreshList(); });
    connect(search_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (searchKind_->currentIndex() != 1) {
            // Digits only for the number and reference searches.
            QString digits;
            // digitValue turns Persian and Arabic digits into Latin ones, and other characters are
            // dropped: "۱۲a" becomes "12". The setText that follows doesn't emit textEdited, so
            // the handler isn't entered again.
            for (QChar c : text)
                if (c.isDigit())
                    digits += QChar('0' + c.digitValue());
            if (digits != text)
                search_->setText(digits);
        }
        // A number search moves to the row found and leaves the list unfiltered; without a match
        // the present row stays. The number is stored in c_.current too, so that a later refresh
        // or step starts from it.
        if (searchKind_->currentIndex() == 0) {
            if (const int row = listModel_->locate(search_->text()); row >= 0) {
                list_->setCurrentIndex(listModel_->index(row, 0));
                c_.current = listModel_->numberAt(row);
            }
            return;
        }
        refreshList();
    });
    connect(range_, &QCheckBox::toggled, this, [this] { refreshList(); });
    // Finishing the upper bound reloads the list. The lower one alone doesn't, so a range can be
    // typed in full before it is applied.
    connect(to_, &QLineEdit::editingFinished, this, [this] { if (range_->isChecked()) refreshList(); });
    for (QLineEdit *box : {from_, to_})
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString &text) {
            // Dates and voucher numbers stay as typed; only amounts are rewritten. As setText
            // doesn't emit textEdited, the rewriting doesn't trigger itself.
            if (rangeKind_->currentIndex() != 1)
                return;
            // Amounts: digits only, shown in groups while typed.
            QString digits;
            for (QChar c : text)
                if (c.isDigit())
                    digits += QChar('0' + c.digitValue());
            box->setText(amounttext::groupAmount(digits));
        });
    connect(selectAll_, &QCheckBox::toggled, this, [this](bool on) {
        // When the model can't tick the rows, the box goes back to unticked. The blocker keeps
        // that from calling this handler again with false.
        if (!listModel_->tickAll(on) && on) {
            const QSignalBlocker block(selectAll_);
            selectAll_->setChecked(false);
        }
    });
    connect(printList_, &QPushButton::clicked, this, [this] {
        // The report gets the same filter as the list along with the ticked numbers, so both
        // describe the same selection.
        vouchers::previewThroughPrintChoice(vouchers::voucherListReport(filter(), listModel_->ticked()), this);
    });
    connect(printOne_, &QPushButton::clicked, this, [this] {
        if (const int number = currentNumber(); number > 0)
            vouchers::previewThroughPrintChoice(vouchers::voucherLinesReport(number), this);
    });
    // Added first and therefore index 0, on which the key bindings and showList depend.
    pages_->addWidget(listPage);

    // The editor.
    auto *editPage = new QWidget;
    auto *ev = new QVBoxLayout(editPage);
    auto *head = new QFormLayout;
    number_ = new QLabel;
    date_ = new QLineEdit;
    date_->setObjectName(QStringLiteral("date1"));
    // The mask fixes four, two and two digits, the shape that SaveVoucher needs to compare dates
    // as text.
    date_->setInputMask(QStringLiteral("9999/99/99;_"));
    // Without flag 257 the date stays as the controller set it: today for a new voucher, the
    // stored date for another.
    date_->setReadOnly(!Permissions::allowed(257));
    sharh_ = new QLineEdit;
    barg_ = new QLineEdit;
    temporary_ = new QCheckBox(QStringLiteral("ذخيره موقت"));
    difference_ = new QLabel;
    head->addRow(QStringLiteral("شماره"), number_);
    head->addRow(QStringLiteral("تاريخ"), date_);
    head->addRow(QStringLiteral("شرح"), sharh_);
    head->addRow(QStringLiteral("تعداد ضمائم"), barg_);
    head->addRow(temporary_);
    head->addRow(QStringLiteral("مغايرت:"), difference_);
    ev->addLayout(head);
    // The grid works on the controller's own entry, so showTurnover, refreshLineInfo and save see
    // a line in edit without any copying.
    lines_ = new vouchers::VoucherLinesGrid(c_.entry);
    lines_->setObjectName(QStringLiteral("lines"));
    // Takes the place of the callback set in the Tsan constructor. The header learns the tick only
    // in takeHeader, while typing a line needs it as it stands now.
    c_.entry.temporary = [this] { return temporary_->isChecked(); };
    lines_->setMinimumHeight(200);
    ev->addWidget(lines_, 1);
    totals_ = new QLabel;
    lineInfo_ = new QLabel;
    lineInfo_->setWordWrap(true);
    ev->addWidget(totals_);
    ev->addWidget(lineInfo_);
    auto *lineButtons = new QHBoxLayout;
    auto *insertLine = new QPushButton(QStringLiteral("اضافه كردن بين سطرها"));
    auto *deleteLine = new QPushButton(QStringLiteral("حذف سطر F3"));
    auto *copyLine = new QPushButton(QStringLiteral("كپي سطر F4"));
    auto *chart = new QPushButton(QStringLiteral("تعاريف +"));
    auto *pickSharh = new QPushButton(QStringLiteral("شرح ..."));
    auto *keepSharh = new QPushButton(QStringLiteral("ثبت شرح "));
    auto *exportLines = new QPushButton(QStringLiteral("خروجي اکسل"));
    auto *turnover = new QPushButton(QStringLiteral("نمايش گردش حسابها F9"));
    turnover->setObjectName(QStringLiteral("turnover"));
    auto *pictures = new QPushButton(QStringLiteral("بایگانی اسناد"));
    pictures->setObjectName(QStringLiteral("pictures"));
    // Two flags with different effects: 1302 decides whether the button is shown at all, 206
    // whether it can be pressed.
    pictures->setVisible(Permissions::allowed(1302));
    pictures->setEnabled(Permissions::allowed(206));
    auto *importLines = new QPushButton(QStringLiteral("ورودي اکسل"));
    importLines->setObjectName(QStringLiteral("importLines"));
    connect(pictures, &QPushButton::clicked, this, [this] { c_.picturesClick(); });
    // The grid is reloaded from the top when the chooser has been opened, because the rows it
    // showed may have been emptied or added to.
    connect(importLines, &QPushButton::clicked, this, [this] {
        if (c_.excelImportClick())
            lines_->reload(0);
    });
    // The buttons refuse the focus so that a click leaves the current cell and its editor as they
    // are; the actions work on that line.
    for (QPushButton *b : {insertLine, deleteLine, copyLine, chart, pickSharh, keepSharh, exportLines, turnover}) {
        b->setFocusPolicy(Qt::NoFocus);
        lineButtons->addWidget(b);
    }
    lineButtons->addStretch();
    ev->addLayout(lineButtons);
    auto *documentButtons = new QHBoxLayout;
    for (QPushButton *b : {importLines, pictures}) {
        b->setFocusPolicy(Qt::NoFocus);
        documentButtons->addWidget(b);
    }
    documentButtons->addStretch();
    ev->addLayout(documentButtons);
    // Buttons act by sending the grid the key they stand for, so key and button share one path
    // through its rules. sendEvent returns after the event is handled, so the event may live on
    // the stack and the line information read next is already up to date.
    auto sendKey = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(lines_, &press);
        refreshLineInfo();
    };
    connect(insertLine, &QPushButton::clicked, this, [sendKey] { sendKey(Qt::Key_Insert); });
    connect(deleteLine, &QPushButton::clicked, this, [sendKey] { sendKey(Qt::Key_F3); });
    connect(copyLine, &QPushButton::clicked, this, [sendKey] { sendKey(Qt::Key_F4); });
    // Sent as the plus of the numeric keypad, with its modifier, not as a plain plus character.
    connect(chart, &QPushButton::clicked, this, [sendKey] { sendKey(Qt::Key_Plus, Qt::KeypadModifier); });
    connect(pickSharh, &QPushButton::clicked, this, [this] {
        if (c_.entry.pickDescription(this))
            lines_->reload();
    });
    connect(keepSharh, &QPushButton::clicked, this, [this] { c_.entry.addDescription(); });
    connect(turnover, &QPushButton::clicked, this, [this] { showTurnover(lines_, c_); });
    connect(exportLines, &QPushButton::clicked, this, [this] {
        const QString name = QFileDialog::getSaveFileName(this, QString(), QStringLiteral("file1"),
                                                          QStringLiteral("Excel (*.xlsx)"));
        if (name.isEmpty())
            return;
        // The grid is selected as a whole for the export and cleared again afterwards, also when
        // the export fails. A cancelled file dialog has returned before this point.
        lines_->selectAll();
        const ServiceOutcome out = vouchers::exportLines(*lines_, name);
        if (!out.ok && !out.notices.isEmpty())
            FarsiShowMessage(out.notices.first().text, mtError);
        lines_->clearSelection();
    });
    // This flag is what makes leave ask about saving; typing in the header boxes sets it as well.
    connect(lines_, &vouchers::VoucherLinesGrid::changed, this, [this] { c_.change = true; });
    connect(lines_, &vouchers::VoucherLinesGrid::savePressed, this, &TsanForm::save);
    connect(lines_, &vouchers::VoucherLinesGrid::lineMoved, this, &TsanForm::refreshLineInfo);
    // The totals, the difference and the account names depend on cell values, so a changed value
    // refreshes them even if the current line stays the same.
    connect(lines_->linesModel(), &QAbstractItemModel::dataChanged, this, &TsanForm::refreshLineInfo);
    auto *editButtons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("ثبت  F2"));
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc"));
    auto *up = new QPushButton(QStringLiteral("▲"));
    auto *down = new QPushButton(QStringLiteral("▼"));
    for (QPushButton *b : {save_, cancel, up, down})
        editButtons->addWidget(b);
    editButtons->addStretch();
    ev->addLayout(editButtons);
    // The second page, index 1; the shortcuts below choose between list and editor by this number.
    pages_->addWidget(editPage);

    // The controller has staged the voucher by the time it returns true, so showEditor can read
    // header and lines at once. After false the list stays and the reason, if there is one to
    // tell, has been shown.
    connect(new_, &QPushButton::clicked, this, [this] { if (c_.newVoucher()) showEditor(); });
    connect(review_, &QPushButton::clicked, this, [this] { if (c_.review(currentNumber())) showEditor(); });
    connect(edit_, &QPushButton::clicked, this, [this] { if (c_.edit(currentNumber())) showEditor(); });
    connect(copy_, &QPushButton::clicked, this, [this] { if (c_.copy(currentNumber())) showEditor(); });
    connect(save_, &QPushButton::clicked, this, &TsanForm::save);
    connect(cancel, &QPushButton::clicked, this, [this] { if (c_.leave()) showList(); });
    // step may save the voucher being left, and the save reads the controller's header, so the
    // boxes are copied there first. When step returns false the editor stays as it is.
    connect(up, &QPushButton::clicked, this, [this] { takeHeader(); if (c_.step(-1)) showEditor(); });
    connect(down, &QPushButton::clicked, this, [this] { takeHeader(); if (c_.step(1)) showEditor(); });
    // textEdited fires for typing only, so the texts filled in by showEditor don't count as
    // changes.
    for (QLineEdit *e : {date_, sharh_, barg_})
        connect(e, &QLineEdit::textEdited, this, [this] { c_.change = true; });
    // Inside the grid F2 belongs to the line handling, which asks for the save through
    // savePressed; elsewhere in the editor it saves directly. On the list the key goes through the
    // button, so a missing permission blocks both.
    bindKey(Qt::Key_F2, [this] {
        if (pages_->currentIndex() == 1 && lines_->focused())
            lines_->lineKey(Qt::Key_F2);
        else if (pages_->currentIndex() == 1)
            save();
        else if (new_->isEnabled())
            new_->click();
    });
    // In the editor F3 reaches the grid even when a header box has the focus, and there it deletes
    // the line; on the list it reviews.
    bindKey(Qt::Key_F3, [this] {
        if (pages_->currentIndex() == 1)
            lines_->lineKey(Qt::Key_F3);
        else if (review_->isEnabled())
            review_->click();
    });
    // Works like F3: it copies the line in the editor and edits the voucher on the list.
    bindKey(Qt::Key_F4, [this] {
        if (pages_->currentIndex() == 1)
            lines_->lineKey(Qt::Key_F4);
        else if (edit_->isEnabled())
            edit_->click();
    });
    bindKey(Qt::Key_F10, [this] { if (pages_->currentIndex() == 0 && copy_->isEnabled()) copy_->click(); });
    // On the list it switches the voucher between final and not final. In the editor it shows the
    // account statement, but only from the grid, since it needs a current line.
    bindKey(Qt::Key_F9, [this] {
        if (pages_->currentIndex() == 0 && final_->isEnabled())
            final_->click();
        else if (pages_->currentIndex() == 1 && lines_->focused())
            showTurnover(lines_, c_);
    });
    bindKey(Qt::Key_F5, [this] { if (pages_->currentIndex() == 0 && delete_->isEnabled()) delete_->click(); });
    // Shared by the operations on one voucher: the number is taken at the time of the click, and
    // the list is reloaded only if something changed. The slots capture it by copy because it is
    // local to the constructor.
    const auto operation = [this](const std::function<bool(int)> &run) {
        const int number = currentNumber();
        if (run(number))
            refreshList();
    };
    connect(final_, &QPushButton::clicked, this, [this, operation] { operation([this](int n) { return c_.finalToggle(n); }); });
    // The controller chooses between the ticked rows and the current one, and between deleting and
    // purging by the tab index.
    connect(delete_, &QPushButton::clicked, this, [this, operation] {
        operation([this](int n) { return c_.BitBtn3Click(n, listModel_->ticked(), tabs_->currentIndex()); });
    });
    connect(toOpening_, &QPushButton::clicked, this, [this, operation] {
        operation([this](int n) { return c_.toOpening(n, tabs_->currentIndex()); });
    });
    connect(fromOpening_, &QPushButton::clicked, this, [this, operation] { operation([this](int n) { return c_.fromOpening(n); }); });
    connect(renumber_, &QPushButton::clicked, this, [this] {
        // After renumbering, the remembered number may belong to a different voucher, so it is
        // dropped before the reload.
        if (c_.MoratabSazi()) {
            c_.current = 0;   // the list opens on its last row
            refreshList();
        }
    });
    // Only a click updates the caption of the final button here; refreshList does it after each
    // load.
    connect(list_, &QTableView::clicked, this, [this] { showFinalCaption(); });
    // Escape in the grid ends up at the cancel button, so it goes through leave and its question
    // as well.
    connect(lines_, &vouchers::VoucherLinesGrid::escapePressed, cancel, &QPushButton::click);
    bindKey(Qt::Key_F7, [this] { if (pages_->currentIndex() == 0 && printOne_->isEnabled()) printOne_->click(); });
    bindKey(Qt::Key_F11, [this] { if (pages_->currentIndex() == 0) searchKind_->setFocus(); });
    bindKey(Qt::Key_F12, [this] { if (pages_->currentIndex() == 0) search_->setFocus(); });
    // Enter in a cell or a header box moves on; it never presses a button.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        // Dialog buttons are auto-default unless told otherwise. The loop has to stay behind the
        // building of both pages, since it reaches only buttons that already exist.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Escape works from the inside out: the grid first, then the editor through its cancel button,
    // and only on the list does it close the window.
    bindKey(Qt::Key_Escape, [this, cancel] {
        if (pages_->currentIndex() == 1 && lines_->focused())
            lines_->lineKey(Qt::Key_Escape);
        else if (pages_->currentIndex() == 1)
            cancel->click();
        else
            reject();
    });
}

// Collects the tab and boxes as they are now, so the list load and the printed list are built from
// the same conditions.
vouchers::VoucherListFilter TsanForm::filter() const
{
    vouchers::VoucherListFilter f;
    f.tab = tabs_->currentIndex();
    f.searchKind = vouchers::VoucherListFilter::Search(searchKind_->currentIndex());
    f.search = search_->text();
    f.range = range_->isChecked();
    f.rangeKind = vouchers::VoucherListFilter::Range(rangeKind_->currentIndex());
    f.from = from_->text();
    f.to = to_->text();
    return f;
}

void TsanForm::FormShow()
{
    new_->setEnabled(Permissions::allowed(203));
    edit_->setEnabled(Permissions::allowed(204));
    review_->setEnabled(Permissions::allowed(625));
    copy_->setEnabled(Permissions::allowed(634));
    printList_->setEnabled(Permissions::allowed(206));
    printOne_->setEnabled(Permissions::allowed(206));
    refreshList();
    // A caller that reviewed a voucher to show one of its lines (the account statement:
    // showstatus 100) sees it in the editor, on that line.
    if (c_.editorOpen && c_.property("showstatus").toInt() == 100) {
        showEditor();
        QSqlQuery q(mainConnection());
        q.prepare(QStringLiteral("SELECT code FROM pg_temp.tmp_tempsanad WHERE codradif = ?"));
        q.addBindValue(c_.property("Codedetsan").toInt());
        if (q.exec() && q.next()) {
            lines_->reload(c_.entry.rowOf(q.value(0).toInt()));
            lines_->setFocus();
        }
    } else {
        showList();
    }
    // The first showing puts on the user's layout of the window and its grids.
    if (!layoutApplied_) {
        // Done once per window, after the list has been loaded and its columns exist; later
        // showings keep what the user changed meanwhile.
        layoutApplied_ = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
        if (FormLayouts::mainWindowMaximized())
            showMaximized();
    }
}

int TsanForm::currentNumber() const
{
    // Three sources in turn: the row in focus, the first selected row, then c_.current. The result
    // can be 0 when the list is empty, which the controller treats as no voucher.
    QModelIndex at = list_->currentIndex();
    if (!at.isValid() && list_->selectionModel()->hasSelection())
        at = list_->selectionModel()->selectedRows().value(0);
    // Without a row in focus the list stands on the controller's current voucher.
    return at.isValid() ? listModel_->index(at.row(), 0).data().toInt() : c_.current;
}

void TsanForm::refreshList()
{
    const vouchers::VoucherListFilter f = filter();
    // Only a range by date is checked, and an empty box is allowed. On an invalid date the method
    // returns before loading, so the rows of the previous filter stay visible.
    if (f.range && f.rangeKind == vouchers::VoucherListFilter::ByDate)
        for (QLineEdit *box : {from_, to_})
            if (!box->text().trimmed().isEmpty() && solar::toGregorian(box->text().trimmed()).isNull()) {
                // An invalid date keeps the focus in its box.
                box->setStyleSheet(QStringLiteral("background-color: #FFFFA7;"));
                box->setFocus();
                return;
            }
    // Reached only when both dates are acceptable, so the warning colour of an earlier attempt
    // goes away here.
    from_->setStyleSheet({});
    to_->setStyleSheet({});
    listModel_->load(f);
    const QStringList titles{QStringLiteral("شماره سند"), QStringLiteral("تاريخ"), QStringLiteral("تعداد ضمائم"),
                             QStringLiteral("مبلغ"), QStringLiteral("شرح "), QStringLiteral("وضعيت"), QStringLiteral("عطف")};
    for (int i = 0; i < titles.size(); ++i)
        listModel_->setHeaderData(i, Qt::Horizontal, titles.at(i));
    // The state column is shown on tab 3 alone; elsewhere it is hidden after each load.
    list_->setColumnHidden(5, f.tab != 3);
    // Conversion to opening is offered except on tabs 4 and 5, and the way back only on tab 5.
    toOpening_->setVisible(f.tab != 4 && f.tab != 5);
    fromOpening_->setVisible(f.tab == 5);
    list_->setColumnHidden(vouchers::VoucherListModel::kDiffColumn, true);
    // The sum covers the rows now loaded, not the whole table; an amount that can't be read counts
    // as zero.
    Money total;
    for (int row = 0; row < listModel_->rowCount(); ++row)
        total += Money::parse(listModel_->index(row, vouchers::VoucherListModel::kAmountColumn).data().toString()).value_or(Money{});
    listFooter_->setText(QStringLiteral("تعداد: %1   جمع مبلغ: %2").arg(listModel_->rowCount()).arg(amounttext::groupAmount(total.toString(0))));
    // Loading loses the place, so the row is looked up again by voucher number, which still fits
    // when rows were added, removed or sorted.
    for (int row = 0; row < listModel_->rowCount(); ++row)
        if (listModel_->index(row, 0).data().toInt() == c_.current)
            list_->setCurrentIndex(listModel_->index(row, 0));
    // Otherwise on its last row.
    if (!list_->currentIndex().isValid() && listModel_->rowCount() > 0) {
        // The last row also becomes the controller's current voucher, otherwise stepping would
        // start from a number that isn't shown.
        list_->setCurrentIndex(listModel_->index(listModel_->rowCount() - 1, 0));
        c_.current = listModel_->index(listModel_->rowCount() - 1, 0).data().toInt();
    }
    showFinalCaption();
}

// With no voucher, or in a state such as m, the controller gives an empty caption and the button
// keeps its last text.
void TsanForm::showFinalCaption()
{
    // The caption follows the current voucher's state; other states keep it.
    const QString caption = vouchers::Tsan::finalCaption(vouchers::storedState(mainConnection(), currentNumber()));
    if (!caption.isEmpty())
        final_->setText(caption);
}

// Fills the widgets from the controller, overwriting what they held. After a refused save this
// loses no text, because save has just copied the boxes into the header.
void TsanForm::showEditor()
{
    number_->setText(c_.numberText());
    date_->setText(c_.header.date1);
    sharh_->setText(c_.header.sharh);
    barg_->setText(c_.header.barg);
    temporary_->setChecked(c_.header.temporary);
    // Off for a voucher under review, matching the test at the start of SaveVoucher.
    save_->setEnabled(c_.savingEnabled);
    // failedLine is a code of the working table, so it is turned into a row before the grid moves
    // there; without one the grid starts at the top.
    lines_->reload(c_.failedLine > 0 ? c_.entry.rowOf(c_.failedLine) : 0);
    refreshLineInfo();
    pages_->setCurrentIndex(1);
    sharh_->setFocus();
}

void TsanForm::showList()
{
    // Loaded before the page turns, so the list appears with the saved or changed voucher already
    // in place.
    refreshList();
    pages_->setCurrentIndex(0);
    list_->setFocus();
}

// Must run before SaveVoucher or step, which read only the header. The number is left out because
// the label merely shows it, as a text that can also say "not registered".
void TsanForm::takeHeader()
{
    c_.header.date1 = date_->text();
    c_.header.sharh = sharh_->text();
    c_.header.barg = barg_->text();
    c_.header.temporary = temporary_->isChecked();
}

void TsanForm::refreshLineInfo()
{
    difference_->setText(c_.difference());
    // Sums come from the working table, so a line still being typed doesn't count until it is
    // posted.
    const auto totals = vouchers::stagedTotals(mainConnection());
    const QList<int> codes = c_.entry.lineCodes();
    totals_->setText(QStringLiteral("جمع مقادير   بدهكار: %1   بستانكار: %2   سطرها: %3")
                         .arg(totals ? amounttext::groupAmount(totals->bed.toString(0)) : QStringLiteral("0"),
                              totals ? amounttext::groupAmount(totals->bes.toString(0)) : QStringLiteral("0"))
                         .arg(codes.size()));
    const QModelIndex at = lines_->currentIndex();
    // For the line in edit the buffer is shown, so the account names follow the typing; for the
    // others the stored line is shown.
    const vouchers::LineBuffer line = c_.entry.editing() && at.isValid() && at.row() == c_.entry.editRow()
                                          ? c_.entry.line()
                                          : c_.entry.stored(lines_->linesModel()->lineCode(at.row()));
    QStringList parts;
    // Plain char literals in UTF-8, hence fromUtf8 below; fromLatin1 would garble the Persian
    // words.
    const char *levels[] = {"كل", "معين", "تفصيلي", "تفصيلي 2"};
    for (int level = 0; level < 4; ++level)
        parts << QStringLiteral("%1: %2 %3").arg(QString::fromUtf8(levels[level]), line.codes[size_t(level)], line.names[size_t(level)]);
    lineInfo_->setText(parts.join(QStringLiteral("   ")) + QStringLiteral("\n") + line.sharh);
}

void TsanForm::save()
{
    // The header is taken before the line is posted, so it is up to date even when the line is
    // refused and the save stops there.
    takeHeader();
    // A line in edit is posted first; a refused line stops the save.
    if (c_.entry.editing() && !lines_->postLine())
        return;
    const bool saved = c_.SaveVoucher();
    // The tick holds for one save only: SaveVoucher has already cleared the header's flag, and the
    // box follows it whether the save succeeded or not.
    temporary_->setChecked(false);
    // An accepted date clears the colour again, also when the save failed for another reason.
    date_->setStyleSheet(c_.dateRefused ? QStringLiteral("background-color: #FFFFA7;") : QString());
    // A failed line takes the user to its row through showEditor, a refused date to the date box.
    // After other failures the focus stays where it was and the message has been shown.
    if (saved)
        showList();
    else if (c_.failedLine > 0)
        showEditor();
    else if (c_.dateRefused)
        date_->setFocus();
}

namespace {

void spreadVoucherGridWidth(QTableView *grid, int change)
{
    QHeaderView *header = grid->horizontalHeader();
    QList<int> shown;
    // Hidden columns are left out, or part of the change would go to widths nobody sees and the
    // visible columns wouldn't fill the window.
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            shown << i;
    if (shown.isEmpty() || change == 0)
        return;
    // Division truncates toward zero and the remainder goes out one pixel at a time to the first
    // columns. A change of 10 over 4 columns gives 3, 3, 2, 2; a change of -10 gives -3, -3, -2,
    // -2.
    const int each = change / int(shown.size());
    int rest = change - each * int(shown.size());
    for (int column : shown) {
        int step = each;
        if (rest != 0) {
            // The remainder moves toward zero by one for each column served, so the steps add up
            // to exactly the requested change.
            step += rest > 0 ? 1 : -1;
            rest += rest > 0 ? -1 : 1;
        }
        // No column goes below the header's minimum, so when the window gets very narrow the
        // columns may shrink by less than the window does.
        header->resizeSection(column, std::max(header->minimumSectionSize(), header->sectionSize(column) + step));
    }
}

}

void TsanForm::resizeEvent(QResizeEvent *event)
{
    TFirstForm::resizeEvent(event);
    // The first resize has no valid old size, and taking its full width as growth would blow up
    // the columns.
    if (!event->oldSize().isValid() || event->oldSize().width() <= 0)
        return;
    const int change = event->size().width() - event->oldSize().width();
    // Both grids are adjusted, including the one on the hidden page, so that it fits when its page
    // is turned up.
    spreadVoucherGridWidth(list_, change);
    spreadVoucherGridWidth(lines_, change);
}
