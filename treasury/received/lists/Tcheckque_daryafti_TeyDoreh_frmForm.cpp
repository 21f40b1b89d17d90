/*
 * Shows the received cheques with their filters, tabs and receipt history, and leaves decisions
 * and data to the controller. Most user actions pass through act(): takeInput() copies the widgets
 * into the controller, the handler runs, and refresh() shows the resulting texts, rows and
 * visibility. While refresh() writes, filling_ is set, so the signals it causes do not start
 * another round. Widgets are looked up by the names given to keep(). When cheques are being chosen
 * for another form, a choose panel replaces the buttons and the dialog is accepted once the
 * controller reports closed.
 */
#include "treasury/received/lists/Tcheckque_daryafti_TeyDoreh_frmForm.h"

#include "core/values/Amounts.h"
#include "core/FmainReports.h"
#include "core/ui/GridSort.h"
#include "core/ui/WaitingForms.h"
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The list's columns: name, title, shown.
const struct {
    // Columns are matched by name, and a query column missing from this table, such as
    // lastidresid, stays hidden. The order here does not move anything: refresh() sets only titles
    // and visibility, so the grid follows the query's order.
    const char *name, *title;
    bool shown;
} kListColumns[] = {
    {"idcheck", "کد", true}, {"duedate", "تاریخ سررسید", true}, {"checkserinumber", "شماره سری / شماره چک", true},
    {"namepayingperson", "پرداخت کننده", true}, {"mabcheck", "مبلغ چك", true}, {"bankname", "بانك", true},
    {"shobename", "شعبه", true}, {"accountnumber", "شماره حساب", false}, {"getdate", "تاريخ دریافت", true},
    {"saiadnumber", "شناسه صیاد", false}, {"description", "توضیحات", false}, {"namedaryaft", "دریافت کننده", true},
    {"statuscurrentstring", "وضعيت چك ", true}, {"backnumber", "پشت نمره", false}, {"keeping_storage", "محل نگهداری", true},
    {"isavaldoreh", "اول دوره", false}, {"isinformal", "انتظامی", false},
};

// There is no shown flag here: each listed column that the history query returns is visible, and
// the rest are hidden.
const struct {
    const char *name, *title;
} kHistoryColumns[] = {
    {"rownumber", "ردیف"}, {"dateinsert", "تاریخ عملیات"}, {"timeinsert", "زمان عملیات"}, {"idresid", "شماره رسید"},
    {"dateresid", "تاریخ رسید"}, {"typeresidstring", "نوع عملیات"}, {"statuscheckstring", "وضعيت چك "},
    {"tarafhesabname", "طرف حساب"}, {"numsanad", "شماره سند"}, {"datesanad", "تاريخ سند"}, {"taraf_bed_code", "کد حساب بدهکار"},
    {"taraf_bed_sharh", "طرف حساب بدهکار"}, {"taraf_bes_code", "کد حساب بستانکار"}, {"taraf_bes_sharh", "طرف حساب بستانکار"},
    {"nameuser", "کاربر"},
};

// The list with a tick box on its first column, read from the controller's ticked ids.
class TickedModel : public QIdentityProxyModel {
public:
    // The model keeps a reference to the controller, which therefore has to outlive the grid that
    // owns the model.
    explicit TickedModel(Tcheckque_daryafti_TeyDoreh_frm &c, QObject *parent) : QIdentityProxyModel(parent), c_(c) {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The id is read from field 0, so the cheque id must stay the first column of the query,
        // as listStatement() has it. Ticks are kept by id and not by row, so they stay with their
        // cheque when the list is sorted or filtered again.
        if (role == Qt::CheckStateRole && index.column() == 0)
            return c_.ticked.contains(c_.list().record(index.row()).value(0).toLongLong()) ? Qt::Checked : Qt::Unchecked;
        // This changes the displayed text alone. The footer in refresh() adds up the values of the
        // source query, not these grouped texts.
        if (role == Qt::DisplayRole && index.column() == c_.list().record().indexOf(QStringLiteral("mabcheck")))
            return TAmounts::vel1(Money::parse(QIdentityProxyModel::data(index, role).toString()).value_or(Money()).toString(0));
        return QIdentityProxyModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return QIdentityProxyModel::flags(index) | (index.column() == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
    }

private:
    Tcheckque_daryafti_TeyDoreh_frm &c_;
};

}

// Builds the widgets first and connects them afterwards. The order matters: the connections below
// look widgets up with named(), so each one must already have gone through keep().
Tcheckque_daryafti_TeyDoreh_frmForm::Tcheckque_daryafti_TeyDoreh_frmForm(Tcheckque_daryafti_TeyDoreh_frm &c, QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("checkque_daryafti_TeyDoreh_frm"));
    setWindowTitle(QStringLiteral("         چک های دریافتی"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1100, 640);
    auto *root = new QVBoxLayout(this);
    // Names must be unique, because a second widget under the same name would take the first one's
    // place in named_.
    const auto keep = [this](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        named_.insert(w->objectName(), w);
        return w;
    };

    auto *bar = new QWidget(this);
    keep(bar, "pnl_buttons");
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    const struct {
        // One row per button: object name, caption, controller handler and shortcut key, where 0
        // means no shortcut.
        const char *name, *caption;
        void (Tcheckque_daryafti_TeyDoreh_frm::*handler)();
        int key;
    } buttons[] = {
        {"btn_new", "جدید    F2", &Tcheckque_daryafti_TeyDoreh_frm::newClick, Qt::Key_F2},
        {"btn_edit", "اصلاح چک   F3", &Tcheckque_daryafti_TeyDoreh_frm::editClick, Qt::Key_F3},
        {"btn_view", "بازبيني F4", &Tcheckque_daryafti_TeyDoreh_frm::viewClick, Qt::Key_F4},
        {"btn_delete", "حذف چک   F5", &Tcheckque_daryafti_TeyDoreh_frm::deleteClick, Qt::Key_F5},
        {"btn_undo", "حذف آخرین علمیات F7", &Tcheckque_daryafti_TeyDoreh_frm::undoClick, Qt::Key_F7},
        {"btn_printList", "چاپ لیست F9", &Tcheckque_daryafti_TeyDoreh_frm::printListClick, Qt::Key_F9},
        {"btn_printCheque", "چاپ چک", &Tcheckque_daryafti_TeyDoreh_frm::printChequeClick, 0},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), bar);
        keep(button, b.name);
        barLayout->addWidget(button);
        // The handler is captured by value because the buttons table is gone once the constructor
        // returns. The button and its key share this function, so both take the same way through
        // act().
        const auto run = [this, handler = b.handler] { act([this, handler] { (controller.*handler)(); }); };
        connect(button, &QPushButton::clicked, this, run);
        if (b.key)
            bindKey(b.key, run);
    }
    auto *ops = new QPushButton(QStringLiteral("عملیات چک F6"), bar);
    keep(ops, "btn_operations");
    // Position 4 comes after the new, edit, view and delete buttons at 0 to 3, which puts F6
    // between F5 and F7.
    barLayout->insertWidget(4, ops);
    // The menu starts empty; showOperations() fills it anew each time it opens.
    operations = new QMenu(this);
    connect(ops, &QPushButton::clicked, this, &Tcheckque_daryafti_TeyDoreh_frmForm::showOperations);
    bindKey(Qt::Key_F6, [this] { showOperations(); });
    auto *averaging = new QPushButton(QStringLiteral("راس گیری F8"), bar);
    keep(averaging, "btn_averaging");
    auto *averagingMenu = new QMenu(averaging);
    // The two entries differ only in the flag: false averages the whole list, true the chosen
    // cheques.
    connect(averagingMenu->addAction(QStringLiteral("همه چک ها")), &QAction::triggered, this, [this] {
        act([this] { controller.averagingClick(false); });
    });
    connect(averagingMenu->addAction(QStringLiteral("چک های انتخابی")), &QAction::triggered, this, [this] {
        act([this] { controller.averagingClick(true); });
    });
    averaging->setMenu(averagingMenu);
    barLayout->addWidget(averaging);
    bindKey(Qt::Key_F8, [averaging] { averaging->showMenu(); });
    auto *excel = new QPushButton(QStringLiteral("خروجی اکسل F10"), bar);
    keep(excel, "btn_excel");
    barLayout->addWidget(excel);
    connect(excel, &QPushButton::clicked, this, &Tcheckque_daryafti_TeyDoreh_frmForm::excelClick);
    bindKey(Qt::Key_F10, [this] { excelClick(); });
    root->addWidget(bar);

    auto *filters = new QGridLayout;
    root->addLayout(filters);
    const auto check = [&](const char *name, const char *caption) {
        auto *b = new QCheckBox(QString::fromUtf8(caption), this);
        keep(b, name);
        return b;
    };
    const auto edit = [&](const char *name) {
        auto *e = new QLineEdit(this);
        keep(e, name);
        return e;
    };
    const auto label = [&](const char *name) {
        auto *l = new QLabel(this);
        keep(l, name);
        return l;
    };
    filters->addWidget(check("chk_TeyDoreh", "طی دوره"), 0, 0);
    filters->addWidget(check("chk_AvalDoreh", "اول دوره"), 0, 1);
    filters->addWidget(check("chk_informal", "انتظامی"), 0, 2);
    auto *searchKind = new QComboBox(this);
    keep(searchKind, "cmb_Search");
    // The items stand in the order of receivedlist::SearchField, from 0 for the cheque code to 9
    // for the keeping place, because takeInput() passes on just the index. A new search field
    // needs the same position in both.
    searchKind->addItems({QStringLiteral("کد چک"), QStringLiteral("شماره چك/سری"), QStringLiteral("نام پرداخت کننده"), QStringLiteral("مبلغ چک"),
                          QStringLiteral("بانک"), QStringLiteral("شعبه"), QStringLiteral("شماره حساب"), QStringLiteral("شناسه صیاد"),
                          QStringLiteral("توضیحات"), QStringLiteral("محل نگهداری")});
    filters->addWidget(new QLabel(QStringLiteral("جستجو  F12"), this), 0, 3);
    filters->addWidget(searchKind, 0, 4);
    filters->addWidget(edit("edt_search"), 0, 5);
    filters->addWidget(check("chk_date", "محدوديت تاريخ :"), 1, 0);
    auto *dateKind = new QComboBox(this);
    keep(dateKind, "cmb_dateKind");
    // Here too the index is what reaches the controller: 0 is the due date, 1 the date of receipt.
    dateKind->addItems({QStringLiteral("تاریخ سررسید"), QStringLiteral("تاریخ دریافت")});
    filters->addWidget(dateKind, 1, 1);
    filters->addWidget(edit("edt_fromDate"), 1, 2);
    filters->addWidget(edit("edt_toDate"), 1, 3);
    filters->addWidget(check("chk_bank", "بانك:"), 1, 4);
    auto *bankCode = edit("edt_bank");
    bankCode->setToolTip(QStringLiteral("كليد + نمايش ليست بانک"));
    filters->addWidget(bankCode, 1, 5);
    filters->addWidget(label("lbl_bank"), 1, 6);
    filters->addWidget(check("chk_payer", "پرداخت کننده:"), 2, 0);
    filters->addWidget(edit("edt_payer"), 2, 1);
    filters->addWidget(edit("edt_payerTaf2"), 2, 2);
    filters->addWidget(label("lbl_payer"), 2, 3);
    filters->addWidget(check("chk_recipient", "دریافت کننده"), 2, 4);
    filters->addWidget(edit("edt_recipient"), 2, 5);
    filters->addWidget(edit("edt_recipientTaf2"), 2, 6);
    filters->addWidget(label("lbl_recipient"), 2, 7);
    filters->addWidget(check("chk_lastRecipient", "آخرین دریافت کننده"), 2, 8);

    tabs = new QTabBar(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    // The tabs are added before currentChanged is connected, since adding the first tab already
    // emits that signal and would call the controller while the view is half built.
    for (const QString &t : Tcheckque_daryafti_TeyDoreh_frm::tabCaptions())
        tabs->addTab(t);
    root->addWidget(tabs);

    DBGrid_ListCheck_TeyDoreh = new QTableView(this);
    DBGrid_ListCheck_TeyDoreh->setObjectName(QStringLiteral("DBGrid_ListCheck_TeyDoreh"));
    DBGrid_ListCheck_TeyDoreh->setToolTip(QStringLiteral("ليست چک های دریافتی طی دوره"));
    DBGrid_ListCheck_TeyDoreh->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_ListCheck_TeyDoreh->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid_ListCheck_TeyDoreh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_ListCheck_TeyDoreh->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The proxy keeps the rows of its source, so a row number of the grid can be given to the
    // controller as it is. The grid owns the proxy, while the query model beneath belongs to the
    // controller.
    DBGrid_ListCheck_TeyDoreh->setModel(new TickedModel(controller, DBGrid_ListCheck_TeyDoreh));
    static_cast<QIdentityProxyModel *>(DBGrid_ListCheck_TeyDoreh->model())->setSourceModel(&controller.list());
    root->addWidget(DBGrid_ListCheck_TeyDoreh, 3);
    auto *footer = label("lbl_footer");
    root->addWidget(footer);
    root->addWidget(label("lbl_Decription"));

    auto *history = new QWidget(this);
    keep(history, "pnl_resid");
    auto *hl = new QVBoxLayout(history);
    auto *hTop = new QHBoxLayout;
    hTop->addWidget(new QLabel(QStringLiteral("عملیات ثبت شده بر روی چک"), history));
    auto *showResid = new QPushButton(QStringLiteral("نمایش رسید"), history);
    hTop->addWidget(showResid);
    hl->addLayout(hTop);
    DBGrid_ActListCheck = new QTableView(history);
    DBGrid_ActListCheck->setObjectName(QStringLiteral("DBGrid_ActListCheck"));
    DBGrid_ActListCheck->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_ActListCheck->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not take over the model, which stays with the controller.
    DBGrid_ActListCheck->setModel(&controller.history());
    hl->addWidget(DBGrid_ActListCheck);
    root->addWidget(history, 2);
    connect(showResid, &QPushButton::clicked, this, [this] {
        // With no current row in the history, the first receipt is shown.
        const int row = DBGrid_ActListCheck->currentIndex().isValid() ? DBGrid_ActListCheck->currentIndex().row() : 0;
        // The row is handed over here because takeInput() reads the cheque grid but not the
        // history grid.
        controller.historyRow = row;
        act([this] { controller.showResidClick(); });
    });

    auto *select = new QWidget(this);
    keep(select, "pnl_select");
    auto *sl = new QHBoxLayout(select);
    auto *choose = new QPushButton(QStringLiteral("انتخاب چک"), select);
    auto *leave = new QPushButton(QStringLiteral("خروج"), select);
    sl->addWidget(choose);
    sl->addWidget(leave);
    root->addWidget(select);
    connect(choose, &QPushButton::clicked, this, &Tcheckque_daryafti_TeyDoreh_frmForm::chooseCheques);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    // Outside the choosing mode a double click does nothing.
    connect(DBGrid_ListCheck_TeyDoreh, &QTableView::doubleClicked, this, [this] {
        if (controller.isForSelect)
            chooseCheques();
    });

    // refresh() sets the current tab itself, which emits this signal. Without the check,
    // tabChange() would run in the middle of a refresh and start another one.
    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) {
        if (!filling_)
            act([this, tab] { controller.tabChange(tab); });
    });
    // clicked comes from the user and not from setChecked(), so a box set by code does not run its
    // handler.
    for (const char *box : {"chk_TeyDoreh", "chk_AvalDoreh", "chk_informal"})
        connect(qobject_cast<QCheckBox *>(named(QString::fromLatin1(box))), &QCheckBox::clicked, this,
                [this] { act([this] { controller.checkBoxClick(); }); });
    connect(qobject_cast<QCheckBox *>(named(QStringLiteral("chk_date"))), &QCheckBox::clicked, this,
            [this] { act([this] { controller.chk_dateClick(); }); });
    connect(qobject_cast<QCheckBox *>(named(QStringLiteral("chk_payer"))), &QCheckBox::clicked, this,
            [this] { act([this] { controller.chk_payerClick(); }); });
    connect(qobject_cast<QCheckBox *>(named(QStringLiteral("chk_recipient"))), &QCheckBox::clicked, this,
            [this] { act([this] { controller.chk_recipientClick(); }); });
    connect(qobject_cast<QCheckBox *>(named(QStringLiteral("chk_lastRecipient"))), &QCheckBox::clicked, this,
            [this] { act([this] { controller.chk_lastRecipientClick(); }); });
    connect(qobject_cast<QCheckBox *>(named(QStringLiteral("chk_bank"))), &QCheckBox::clicked, this,
            [this] { act([this] { controller.chk_bankClick(); }); });
    // activated is emitted for a choice made by the user, not when code changes the index.
    connect(dateKind, &QComboBox::activated, this, [this] { act([this] { controller.cmb_dateKindChange(); }); });
    connect(searchKind, &QComboBox::activated, this, [this] { act([this] { controller.cmb_SearchChange(); }); });
    // Filters the whole text and not just the last key, so pasted characters are checked too. If
    // digits alone were accepted, "12a3" would become "123". textEdited is not emitted by
    // setText(), so writing the kept text back does not call this function again.
    connect(qobject_cast<QLineEdit *>(named(QStringLiteral("edt_search"))), &QLineEdit::textEdited, this, [this](const QString &t) {
        QString kept;
        for (QChar ch : t)
            if (controller.searchAccepts(ch))
                kept += ch;
        if (kept != t)
            qobject_cast<QLineEdit *>(named(QStringLiteral("edt_search")))->setText(kept);
        act([this] { controller.edt_searchChange(); });
    });
    // These fields are handled when editing ends, by Enter or on leaving the field, so the
    // controller does not look up a half-typed code.
    const struct {
        const char *name;
        void (Tcheckque_daryafti_TeyDoreh_frm::*handler)();
    } exits[] = {
        {"edt_payer", &Tcheckque_daryafti_TeyDoreh_frm::edt_payerExit},
        {"edt_payerTaf2", &Tcheckque_daryafti_TeyDoreh_frm::edt_payerTaf2Exit},
        {"edt_recipient", &Tcheckque_daryafti_TeyDoreh_frm::edt_recipientExit},
        {"edt_recipientTaf2", &Tcheckque_daryafti_TeyDoreh_frm::edt_recipientTaf2Exit},
        {"edt_bank", &Tcheckque_daryafti_TeyDoreh_frm::edt_bankExit},
    };
    // The handler is copied into the function, as the exits table ends with the constructor.
    for (const auto &e : exits)
        connect(qobject_cast<QLineEdit *>(named(QString::fromLatin1(e.name))), &QLineEdit::editingFinished, this,
                [this, h = e.handler] { act([this, h] { (controller.*h)(); }); });
    connect(qobject_cast<QLineEdit *>(named(QStringLiteral("edt_fromDate"))), &QLineEdit::editingFinished, this,
            [this] { act([this] { controller.edt_fromDateExit(); }); });
    connect(qobject_cast<QLineEdit *>(named(QStringLiteral("edt_toDate"))), &QLineEdit::editingFinished, this,
            [this] { act([this] { controller.edt_toDateExit(); }); });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("edt_search"))->setFocus(); });
    CtrlSOpensLayoutSettings = true;
    // "+" in the bank code opens the bank list.
    bindWidgetKey(named(QStringLiteral("edt_bank")), Qt::Key_Plus, [this] { act([this] { controller.btn_select_bankClick(); }); });
    bindWidgetKey(DBGrid_ListCheck_TeyDoreh, Qt::Key_Space, [this] {
        controller.toggleTick();
        refresh();
    });
    // The controller can also announce new rows outside act(); during a handler this gives one
    // more refresh, before the one act() does at its end.
    connect(&controller, &Tcheckque_daryafti_TeyDoreh_frm::rowsChanged, this, &Tcheckque_daryafti_TeyDoreh_frmForm::refresh);
    // A click on a column title sorts by it, the other way on a second click; Ctrl adds a column.
    sortByTitles(*DBGrid_ListCheck_TeyDoreh, TGridSort::Steps::AscendingDescending, [this](const QList<TSortKey> &keys) {
        // Turns the sort keys into the text that listStatement() reads, for example "mabcheck
        // DESC, duedate". A column number outside the query has an empty field name and is
        // skipped; with no keys left the text is empty and the default order applies.
        QStringList by;
        for (const TSortKey &k : keys)
            if (const QString column = controller.list().record().fieldName(k.column); !column.isEmpty())
                by << column + (k.order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
        controller.sortOrder = by.join(QStringLiteral(", "));
        // currentId() is read inside the handler, after takeInput() has passed on the grid's
        // current row, so the list is reopened with the cheque the user is on.
        act([this] { controller.FilterAndOpenCheckList(controller.currentId()); });
    });
}

// Child widgets are deleted by the base destructor, after this class's own members are gone.
// Cutting the connections first keeps a late signal from calling refresh() on a view that is
// partly destroyed.
Tcheckque_daryafti_TeyDoreh_frmForm::~Tcheckque_daryafti_TeyDoreh_frmForm()
{
    disconnect(&controller, nullptr, this, nullptr);
    if (DBGrid_ListCheck_TeyDoreh->selectionModel())
        disconnect(DBGrid_ListCheck_TeyDoreh->selectionModel(), nullptr, this, nullptr);
}

// The input must be taken first: refresh() writes the controller's texts into the fields and would
// otherwise overwrite what the user has just typed.
template <class F>
void Tcheckque_daryafti_TeyDoreh_frmForm::act(F &&handler)
{
    takeInput();
    handler();
    refresh();
}

// Copies the filter widgets and the current row into the controller. The casts are used unchecked,
// so each name here must belong to a kept widget of that type.
void Tcheckque_daryafti_TeyDoreh_frmForm::takeInput()
{
    // During a refresh some fields still hold old values, and reading them back would undo the
    // controller's new ones.
    if (filling_)
        return;
    Tcheckque_daryafti_TeyDoreh_frm &c = controller;
    const auto text = [this](const char *n) { return qobject_cast<QLineEdit *>(named(QString::fromLatin1(n)))->text(); };
    const auto ticked = [this](const char *n) { return qobject_cast<QCheckBox *>(named(QString::fromLatin1(n)))->isChecked(); };
    c.edt_search = text("edt_search");
    c.edt_fromDate = text("edt_fromDate");
    c.edt_toDate = text("edt_toDate");
    c.edt_payer = text("edt_payer");
    c.edt_payerTaf2 = text("edt_payerTaf2");
    c.edt_recipient = text("edt_recipient");
    c.edt_recipientTaf2 = text("edt_recipientTaf2");
    c.edt_bank = text("edt_bank");
    c.chk_TeyDoreh = ticked("chk_TeyDoreh");
    c.chk_AvalDoreh = ticked("chk_AvalDoreh");
    c.chk_informal = ticked("chk_informal");
    c.chk_date = ticked("chk_date");
    c.chk_payer = ticked("chk_payer");
    c.chk_recipient = ticked("chk_recipient");
    c.chk_lastRecipient = ticked("chk_lastRecipient");
    c.chk_bank = ticked("chk_bank");
    c.cmb_Search = qobject_cast<QComboBox *>(named(QStringLiteral("cmb_Search")))->currentIndex();
    c.cmb_dateKind = qobject_cast<QComboBox *>(named(QStringLiteral("cmb_dateKind")))->currentIndex();
    // If the grid has no current row, the controller keeps the one it had.
    if (DBGrid_ListCheck_TeyDoreh->currentIndex().isValid())
        c.setCurrentRow(DBGrid_ListCheck_TeyDoreh->currentIndex().row());
}

// The controller decides whether the choice is complete. If it does not set closed, the dialog
// stays open and the user can go on choosing.
void Tcheckque_daryafti_TeyDoreh_frmForm::chooseCheques()
{
    act([this] { controller.selectClick(); });
    if (controller.closed)
        accept();
}

// The controller runs first so that refresh() has its starting values to show. act() is not used,
// because takeInput() would replace those values with the still empty fields.
void Tcheckque_daryafti_TeyDoreh_frmForm::FormShow()
{
    controller.FormShow();
    refresh();
    // Choosing, the list has the keys: Space ticks a cheque, Enter takes the ticked ones or the
    // current one.
    if (controller.isForSelect) {
        // Enter is bound only here, so in the ordinary list it does not choose anything.
        bindWidgetKey(DBGrid_ListCheck_TeyDoreh, Qt::Key_Return, [this] { chooseCheques(); });
        DBGrid_ListCheck_TeyDoreh->setFocus();
    }
}

// Brings the view in line with the controller: texts, enabled buttons, visible parts, tabs, footer
// and both grids. It can be called at any time after construction, and filling_ stays set until
// its last line so that the widget changes made here are not taken for user input.
void Tcheckque_daryafti_TeyDoreh_frmForm::refresh()
{
    filling_ = true;
    Tcheckque_daryafti_TeyDoreh_frm &c = controller;
    // Serves edit fields and labels alike; a name belonging to neither is ignored.
    const auto setText = [this](const char *n, const QString &t) {
        if (auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(n))))
            e->setText(t);
        else if (auto *l = qobject_cast<QLabel *>(named(QString::fromLatin1(n))))
            l->setText(t);
    };
    setText("edt_search", c.edt_search);
    setText("edt_fromDate", c.edt_fromDate);
    setText("edt_toDate", c.edt_toDate);
    setText("edt_payer", c.edt_payer);
    setText("edt_payerTaf2", c.edt_payerTaf2);
    setText("lbl_payer", c.lbl_payer);
    setText("edt_recipient", c.edt_recipient);
    setText("edt_recipientTaf2", c.edt_recipientTaf2);
    setText("lbl_recipient", c.lbl_recipient);
    setText("edt_bank", c.edt_bank);
    setText("lbl_bank", c.lbl_bank);
    setText("lbl_Decription", c.lbl_Decription);
    // btn_printCheque is not in this list, as its state is left to WaitingForms::hold() below.
    for (const char *n : {"btn_new", "btn_edit", "btn_view", "btn_delete", "btn_undo", "btn_printList", "btn_excel"})
        named(QString::fromLatin1(n))->setEnabled(c.enabled(QString::fromLatin1(n)));
    WaitingForms::hold(named(QStringLiteral("btn_printCheque")), QStringLiteral("Tfrm_chap_checkque_pardakhti"));
    named(QStringLiteral("pnl_buttons"))->setVisible(!c.isForSelect);
    named(QStringLiteral("pnl_select"))->setVisible(c.isForSelect);
    named(QStringLiteral("pnl_resid"))->setVisible(c.historyShown);
    // A filter's fields are visible only while its box is ticked, so an unused filter takes no
    // space.
    const auto shownWhen = [this](const char *box, std::initializer_list<const char *> controls) {
        const bool on = qobject_cast<QCheckBox *>(named(QString::fromLatin1(box)))->isChecked();
        for (const char *n : controls)
            named(QString::fromLatin1(n))->setVisible(on);
    };
    shownWhen("chk_date", {"cmb_dateKind", "edt_fromDate", "edt_toDate"});
    shownWhen("chk_payer", {"edt_payer", "edt_payerTaf2", "lbl_payer"});
    shownWhen("chk_recipient", {"edt_recipient", "edt_recipientTaf2", "lbl_recipient", "chk_lastRecipient"});
    shownWhen("chk_bank", {"edt_bank", "lbl_bank"});
    // Visibility comes before the current index, because hiding the current tab makes the tab bar
    // move to another one. Setting PageIndex afterwards has the last word.
    for (int t = 0; t < tabs->count(); ++t)
        tabs->setTabVisible(t, c.tabShown(t));
    tabs->setCurrentIndex(c.PageIndex);
    QSqlQueryModel &m = c.list();
    // The sum is kept as Money, and an amount that does not parse counts as zero while its row is
    // still counted: 100, 250 and an empty amount give a count of 3 and a total of 350.
    Money total;
    for (int r = 0; r < m.rowCount(); ++r)
        total += Money::parse(m.record(r).value(QStringLiteral("mabcheck")).toString()).value_or(Money());
    setText("lbl_footer", QStringLiteral("تعداد: %1   جمع مبلغ: %2").arg(m.rowCount()).arg(total.toString(0)));
    // All columns are hidden first and the known ones shown again, so a column added to the query
    // does not appear without a title of its own.
    const QSqlRecord rec = m.record();
    for (int col = 0; col < rec.count(); ++col)
        DBGrid_ListCheck_TeyDoreh->setColumnHidden(col, true);
    for (const auto &col : kListColumns) {
        const int i = rec.indexOf(QString::fromLatin1(col.name));
        if (i < 0)
            continue;
        m.setHeaderData(i, Qt::Horizontal, QString::fromUtf8(col.title));
        // The recipient column needs both its own flag and the controller's NameDaryaftShown.
        const bool shown = col.shown && (QLatin1String(col.name) != QLatin1String("namedaryaft") || c.NameDaryaftShown);
        DBGrid_ListCheck_TeyDoreh->setColumnHidden(i, !shown);
    }
    // The index is made from the grid's own model, the proxy, since a view does not accept an
    // index of the source query. The idcheck column is used because it is one of the visible ones.
    if (c.currentRow >= 0)
        DBGrid_ListCheck_TeyDoreh->setCurrentIndex(DBGrid_ListCheck_TeyDoreh->model()->index(c.currentRow, rec.indexOf(QStringLiteral("idcheck"))));
    QSqlQueryModel &h = c.history();
    const QSqlRecord hrec = h.record();
    for (int col = 0; col < hrec.count(); ++col)
        DBGrid_ActListCheck->setColumnHidden(col, true);
    for (const auto &col : kHistoryColumns) {
        const int i = hrec.indexOf(QString::fromLatin1(col.name));
        if (i < 0)
            continue;
        h.setHeaderData(i, Qt::Horizontal, QString::fromUtf8(col.title));
        DBGrid_ActListCheck->setColumnHidden(i, false);
    }
    // Ticks are read from the controller while painting and no model signal tells of a change, so
    // the grid has to be repainted by hand.
    DBGrid_ListCheck_TeyDoreh->viewport()->update();
    // A handler closes the form by setting closed; the dialog then ends as accepted here,
    // whichever action led to it.
    if (c.closed)
        accept();
    filling_ = false;
}

// Builds the menu from what the controller offers at this moment. The input is taken first so that
// the offer fits the cheque that is current in the grid.
void Tcheckque_daryafti_TeyDoreh_frmForm::showOperations()
{
    takeInput();
    const auto ops = controller.operationsMenu();
    // Clearing deletes the old actions and their connections with them, so entries do not pile up
    // from one opening to the next.
    operations->clear();
    lastMenu.clear();
    for (const auto &op : ops) {
        lastMenu << op.caption;
        // The operation is copied into the function, because ops is gone by the time the user
        // picks an entry: popup() returns at once and does not wait for a choice.
        connect(operations->addAction(op.caption), &QAction::triggered, this, [this, op] {
            controller.operationChosen(op);
            refresh();
        });
    }
    refresh();
    // No menu opens when there is nothing to offer or the form is not on screen. The point is the
    // button's lower edge, so the menu drops down beneath it.
    if (!ops.isEmpty() && isVisible())
        operations->popup(named(QStringLiteral("btn_operations"))->mapToGlobal(QPoint(0, named(QStringLiteral("btn_operations"))->height())));
}

// F10 calls this even while the button is disabled, so the permission is checked here again. An
// empty list is not exported.
void Tcheckque_daryafti_TeyDoreh_frmForm::excelClick()
{
    if (!controller.enabled(QStringLiteral("btn_excel")) || controller.list().rowCount() == 0)
        return;
    const QSqlRecord rec = controller.list().record();
    QHash<int, bool> before;
    // These columns are shown for the export, whether or not they are visible on screen, and their
    // earlier state is kept by column number. A column the query does not return is skipped.
    for (const char *n : {"accountnumber", "saiadnumber", "description", "statuscurrentstring", "keeping_storage", "isavaldoreh"}) {
        const int i = rec.indexOf(QString::fromLatin1(n));
        if (i < 0)
            continue;
        before.insert(i, DBGrid_ListCheck_TeyDoreh->isColumnHidden(i));
        DBGrid_ListCheck_TeyDoreh->setColumnHidden(i, false);
    }
    TFmainReports::ExportExcel(DBGrid_ListCheck_TeyDoreh);
    // Each column gets back the state it had, so one that was already visible, such as the status
    // text, stays visible.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        DBGrid_ListCheck_TeyDoreh->setColumnHidden(it.key(), it.value());
}
