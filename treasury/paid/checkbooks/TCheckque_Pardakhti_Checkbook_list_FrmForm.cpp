/*
 * Shows a grid of cheque books above a grid of cheques, both reading query models supplied by the
 * controller. Buttons, function keys, row clicks, tabs and the search box call controller handlers
 * through act, which then runs refresh; the controller's rowsChanged signal leads to refresh as
 * well. refresh copies the controller's state into the widgets: enabled buttons, columns, current
 * rows, row counts, search text, tab and focus. filling_ marks that pass, so that signals caused
 * by it are not taken for user actions. The dialog closes on the exit button, on Escape, or when
 * the controller asks for it.
 */
#include "treasury/paid/checkbooks/TCheckque_Pardakhti_Checkbook_list_FrmForm.h"

#include "core/FmainReports.h"
#include "core/ui/GridSort.h"
#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_list_Frm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace paid_checkbook_list_view_detail {

struct Column {
    const char *name, *title;
};
// Names are query fields and titles are the headings shown; the order here is the order on screen,
// whatever order the query returns.
const Column kBookGridColumns[] = {
    {"id", "کد"}, {"getdate", "تاريخ دریافت"}, {"bankname", "بانك"}, {"shobename", "شعبه"}, {"accountnumber", "شماره حساب"},
    {"checknumberstart", "از شماره"}, {"checknumberend", "تا شماره"}, {"seriesnumber", "شماره سری"}, {"description", "توضیحات"},
};
const Column kLeafGridColumns[] = {
    {"id", "کد"}, {"checknumber", "شماره چک"}, {"seriesnumber", "شماره سری"}, {"statuscurrentcheckquestring", "وضعیت چک"},
};

// Taking the array by reference lets the compiler deduce N, so tables of different lengths share
// one function.
template <size_t N>
void showColumns(QTableView *grid, QSqlQueryModel &m, const Column (&columns)[N])
{
    // Everything is hidden first, so a query field missing from the table stays out of sight.
    const QSqlRecord rec = m.record();
    for (int i = 0; i < rec.count(); ++i)
        grid->setColumnHidden(i, true);
    int visual = 0;
    for (const Column &c : columns) {
        const int i = rec.indexOf(QString::fromLatin1(c.name));
        // A field the query does not return is skipped without using up a visual position, so no
        // gap appears; with an empty record nothing is shown.
        if (i < 0)
            continue;
        m.setHeaderData(i, Qt::Horizontal, QString::fromUtf8(c.title));
        grid->setColumnHidden(i, false);
        // moveSection works on visual positions, so the logical index is converted first. With
        // fields checknumber, id and the leaf table, id moves from position 1 to 0, which pushes
        // checknumber to 1, where its own turn leaves it.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(i), visual++);
    }
}

QTableView *makeGrid(QWidget *parent, const QString &name, const QString &hint)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setToolTip(hint);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->hide();
    return grid;
}

}


TCheckque_Pardakhti_Checkbook_list_FrmForm::TCheckque_Pardakhti_Checkbook_list_FrmForm(TCheckque_Pardakhti_Checkbook_list_Frm &c,
                                                                                       QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Checkque_Pardakhti_Checkbook_list_Frm"));
    setWindowTitle(QStringLiteral("لیست دسته چک"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 600);
    // Registers a widget in named_ under its object name, which is how refresh and focus requests
    // find it.
    const auto keep = [this](QWidget *w, const QString &name) {
        w->setObjectName(name);
        named_.insert(name, w);
        return w;
    };
    auto *root = new QVBoxLayout(this);

    auto *actions = new QHBoxLayout;
    root->addLayout(actions);
    const struct {
        const char *name, *caption;
        void (TCheckque_Pardakhti_Checkbook_list_Frm::*run)();
        int key;
    } kButtons[] = {
        {"NewCheckBook_Act", "جدید    F2", &TCheckque_Pardakhti_Checkbook_list_Frm::NewCheckBook_ActExecute, Qt::Key_F2},
        {"EditcheckBook_act", "اصلاح   F3", &TCheckque_Pardakhti_Checkbook_list_Frm::EditcheckBook_actExecute, Qt::Key_F3},
        {"ViewcheckBook_act", "بازبيني F4", &TCheckque_Pardakhti_Checkbook_list_Frm::ViewcheckBook_actExecute, Qt::Key_F4},
        {"DeleteCheckBook_act", "حذف دسته چک   F5", &TCheckque_Pardakhti_Checkbook_list_Frm::DeleteCheckBook_actExecute, Qt::Key_F5},
    };
    for (const auto &b : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        keep(button, QString::fromLatin1(b.name));
        actions->addWidget(button);
        // The member pointer is copied into the lambda because kButtons is local to the
        // constructor, while clicks and keys come after it has returned.
        const auto run = [this, f = b.run] { act([this, f] { (controller.*f)(); }); };
        connect(button, &QPushButton::clicked, this, run);
        bindKey(b.key, run);
    }
    auto *excelBooks = new QPushButton(QStringLiteral("خروجی اکسل"), this);
    keep(excelBooks, QStringLiteral("btn_ExcelBooks"));
    actions->addWidget(excelBooks);
    actions->addStretch();
    auto *exit = new QPushButton(QStringLiteral("خروج   ESC"), this);
    keep(exit, QStringLiteral("ExitForm_Act"));
    actions->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(Qt::Key_Escape, [this] { reject(); });

    DBGrid_CheckBook = paid_checkbook_list_view_detail::makeGrid(this, QStringLiteral("DBGrid_CheckBook"), QStringLiteral("ليست دسته چک"));
    DBGrid_CheckBook->setModel(&controller.books());
    // The row handed to the callback becomes the current book through the same controller call
    // that a row click makes.
    sortQueryByTitles(*DBGrid_CheckBook, TGridSort::Steps::AscendingDescending, [this](int row) { act([this, row] { controller.setCurrentBook(row); }); });
    root->addWidget(DBGrid_CheckBook, 3);
    auto *booksFooter = new QLabel(this);
    keep(booksFooter, QStringLiteral("lbl_BooksFooter"));
    root->addWidget(booksFooter);

    auto *searchRow = new QHBoxLayout;
    root->addLayout(searchRow);
    searchRow->addWidget(new QLabel(QStringLiteral("جستجو  F12"), this));
    edt_search = new QLineEdit(this);
    keep(edt_search, QStringLiteral("edt_search"));
    // With Unicode properties on, \d accepts Persian digits as well as Latin ones, and the star
    // lets the box be emptied.
    edt_search->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d*"), QRegularExpression::UseUnicodePropertiesOption), edt_search));
    searchRow->addWidget(edt_search);
    tabs = new QTabBar(this);
    keep(tabs, QStringLiteral("tabs"));
    // Tab positions are part of the agreement with the controller, which receives the index in
    // tabChange and gives it back in tab: 0 for all cheques, 1 for issued, 2 for blank.
    tabs->addTab(QStringLiteral("کلیه چک ها"));
    tabs->addTab(QStringLiteral("صادر شده"));
    tabs->addTab(QStringLiteral("خام"));
    searchRow->addWidget(tabs);
    searchRow->addStretch();
    auto *excelChecks = new QPushButton(QStringLiteral("خروجی اکسل"), this);
    keep(excelChecks, QStringLiteral("btn_ExcelChecks"));
    searchRow->addWidget(excelChecks);
    bindKey(Qt::Key_F12, [this] { edt_search->setFocus(); });

    DBGrid_Checks = paid_checkbook_list_view_detail::makeGrid(this, QStringLiteral("DBGrid_Checks"), QStringLiteral("چک های دسته چک"));
    DBGrid_Checks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid_Checks->setModel(&controller.leaves());
    root->addWidget(DBGrid_Checks, 3);
    auto *leavesFooter = new QLabel(this);
    keep(leavesFooter, QStringLiteral("lbl_ChecksFooter"));
    root->addWidget(leavesFooter);

    // The controller is asked before each export; the argument is false for the books grid and
    // true for the cheques grid.
    connect(excelBooks, &QPushButton::clicked, this, [this] {
        if (controller.canExport(false))
            TFmainReports::ExitExcel(DBGrid_CheckBook, this);
    });
    connect(excelChecks, &QPushButton::clicked, this, [this] {
        if (controller.canExport(true))
            TFmainReports::ExitExcel(DBGrid_Checks, this);
    });
    connect(DBGrid_CheckBook, &QTableView::clicked, this, [this](const QModelIndex &i) {
        if (!filling_)
            act([this, row = i.row()] { controller.setCurrentBook(row); });
    });
    // textEdited reports typing but not setText, so the text written by refresh does not come back
    // here and no filling_ test is needed.
    connect(edt_search, &QLineEdit::textEdited, this, [this](const QString &t) { act([this, t] { controller.edt_searchChange(t); }); });
    // currentChanged also fires when code changes the tab, hence the filling_ test. Connecting
    // after the tabs are added keeps the signal for the first tab from reaching the controller
    // during construction.
    connect(tabs, &QTabBar::currentChanged, this, [this](int i) {
        if (!filling_)
            act([this, i] { controller.tabChange(i); });
    });
    connect(DBGrid_Checks, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { act([this, row = i.row()] { controller.leafDoubleClick(row); }); });
    connect(&controller, &TCheckque_Pardakhti_Checkbook_list_Frm::rowsChanged, this, &TCheckque_Pardakhti_Checkbook_list_FrmForm::refresh);
    // The controller's ModalResult becomes the dialog's result code.
    connect(&controller, &TCheckque_Pardakhti_Checkbook_list_Frm::closeRequested, this, [this] { done(controller.ModalResult); });
}

// Disconnects before the members go, so that a late rowsChanged or closeRequested cannot reach a
// form under destruction.
TCheckque_Pardakhti_Checkbook_list_FrmForm::~TCheckque_Pardakhti_Checkbook_list_FrmForm() { disconnect(&controller, nullptr, this, nullptr); }

template <class F>
void TCheckque_Pardakhti_Checkbook_list_FrmForm::act(F &&handler)
{
    // Nothing is read from the widgets beforehand: the handlers get the row, text or tab as an
    // argument.
    handler();
    refresh();
}

void TCheckque_Pardakhti_Checkbook_list_FrmForm::FormShow()
{
    controller.FormShow();
    refresh();
}

void TCheckque_Pardakhti_Checkbook_list_FrmForm::refresh()
{
    if (filling_)
        return;
    filling_ = true;
    TCheckque_Pardakhti_Checkbook_list_Frm &c = controller;
    for (const char *n : {"NewCheckBook_Act", "EditcheckBook_act", "ViewcheckBook_act", "DeleteCheckBook_act", "btn_ExcelBooks",
                          "btn_ExcelChecks"})
        named(QString::fromLatin1(n))->setEnabled(c.enabled(QString::fromLatin1(n)));
    // Repeated on each refresh because a changed query may bring other fields or another field
    // order.
    paid_checkbook_list_view_detail::showColumns(DBGrid_CheckBook, c.books(), paid_checkbook_list_view_detail::kBookGridColumns);
    paid_checkbook_list_view_detail::showColumns(DBGrid_Checks, c.leaves(), paid_checkbook_list_view_detail::kLeafGridColumns);
    // A negative index means there is no current row, and the grid's selection is then left alone.
    if (c.currentBook >= 0)
        DBGrid_CheckBook->selectRow(c.currentBook);
    if (c.currentLeaf >= 0)
        DBGrid_Checks->setCurrentIndex(c.leaves().index(c.currentLeaf, 0));
    qobject_cast<QLabel *>(named(QStringLiteral("lbl_BooksFooter")))->setText(QStringLiteral("تعداد: %1").arg(c.books().rowCount()));
    qobject_cast<QLabel *>(named(QStringLiteral("lbl_ChecksFooter")))->setText(QStringLiteral("تعداد: %1").arg(c.leaves().rowCount()));
    // setText moves the cursor to the end, so rewriting an equal text would disturb someone typing
    // in the middle of it.
    if (edt_search->text() != c.edt_search)
        edt_search->setText(c.edt_search);
    tabs->setCurrentIndex(c.tab);
    if (!c.focused.isEmpty()) {
        if (QWidget *w = named(c.focused))
            w->setFocus();
        c.focused.clear();
    }
    filling_ = false;
}
