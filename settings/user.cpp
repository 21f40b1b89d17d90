/*
 * Lists the program's users in a grid and edits one user's details, rights, limits and defaults on
 * a second page of the same dialog. While that page is open the rights live in ops_ and the
 * special boxes, the limits in limitItems_. An existing user is loaded by CreateTempTable,
 * loadSpecials and loadUserSpecials in that order, because unticking a step flag clears its step
 * list. save() gathers everything into one UserEdit for UserStore, which may refuse it and name
 * the field to correct. `va` marks a new user and `viewing_` a look without changes. Deleting and
 * changing a password start from the list page.
 */
#include "settings/user.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/AccountLookups.h"
#include "core/db/SqlRun.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/GridSort.h"
#include "core/ui/KeyFilter.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/Fmain.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "core/db/Permissions.h"
#include "core/ui/Ribbon.h"
#include "core/db/data.h"
#include "core/db/PasswordHash.h"
#include "settings/PasswordRules.h"
#include "settings/UserStore.h"
#include "settings/pas.h"

#include <QButtonGroup>
#include <QSignalBlocker>
#include <QFileInfo>
#include <QFileDialog>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// The form in use. The constructor sets it, the destructor clears it, and karbaranExecute deletes
// the form it points at before making the next.
QPointer<Tuser> user;

namespace {

constexpr int kMaxDefaultSets = 6;

// Special controls stored directly (ticked = "1"), or inverted ("1" when not ticked).
struct SpecialFlag {
    // Counted from 1, while the stored bytes are read at flag - 1: flag 119 is the byte at index
    // 118.
    int flag;
    const char *caption;
    bool invertedStorage;
};
// The order here decides where each box stands, as buildSpecial fills the columns from top to
// bottom. The highest number, 1557, is the least length the flag bytes must have in loadSpecials
// and storeSpecials.
const SpecialFlag kSpecialFlags[] = {
    {119, "دسترسی تنظیمات کاربران", false}, {1353, "جدید", true}, {1354, "حذف", true}, {1355, "اصلاح", true},
    {1356, "تغییر کلمه رمز", false}, {724, "خريدار پيش فرض", false}, {1266, "کلید F10", false},
    {1263, "جديد", false}, {1264, "نقدي", false}, {1265, "ذخيره", false}, {1268, "چاپ 1", false},
    {1269, "چاپ 2", false}, {1270, "چاپ 3", false}, {1275, "چندتايي", false}, {1276, "چندتايي", false},
    {1277, "چندتايي", false}, {999, "فوکس", false}, {924, "چک کردن موجودي منفی", false},
    {925, "اجازه ثبت حواله با مقدار منفي", false}, {1557, "اجازه ثبت کالای تکراری", false},
    {545, "سطح دسترسي برگه ها", false}, {955, "سطح دسترسي برگه ها", false}, {182, "دفتر يادآوري", false},
    {137, "تنظيم و انتخاب شرکت", false}, {1253, "ايجاد شرکت جديد", false}, {1254, "اصلاح اطلاعات", false},
    {1255, "حذف شرکت", false}, {1256, "سال مالي جديد", false}, {1257, "فعال کردن شرکت", false},
    {1258, "بروزرساني", false}, {1259, "انتخاب", false}, {1465, "رفتن به شرکت", false},
    {314, "سطح دسترسي گروه اشخاص", false}, {1298, "سطح دسترسي بانک ها", false},
    {1297, "سطح دسترسي انبارها", false}, {1299, "سطح دسترسي گروه کالا", false},
    {1340, "سطح دسترسی شرکت ها", false}, {721, "محدوديت انبار", false}, {549, "صندوق پيش فرض", false},
};
// Radio pairs: each button stores its own flag.
struct SpecialRadio {
    int flag;
    const char *caption;
    // The flag of the opposite button. The two entries of a pair name each other, so ticking
    // either one can clear its opposite.
    int pairedWith;
};
const SpecialRadio kSpecialRadios[] = {
    {722, "انبار پيش فرض و قابل تغییر", 723}, {723, "انبار انتخابي و غیرقابل تغییر", 722},
    {244, "نمايش آرم شرکت", 245}, {245, "نمايش عکس کاربر", 244},
    {521, "دسترسي به صندوق پيش فرض", 522}, {522, "دسترسي به کليه صندوق ها", 521},
};
constexpr int kSerialSearchFlag = 639;
// Each of these must also stand in kSpecialFlags, because the handler of flag 1266 looks its box
// up in specialFlags.
const int kF10Steps[] = {1263, 1264, 1265, 1268, 1269, 1270, 1275, 1276, 1277};

// A push button in a QDialog is auto-default unless told otherwise, and Enter in a field would
// then press one. Turning that off keeps Enter for the fields.
QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit *field(QWidget *parent, const char *name, int maxLength, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// Does nothing when the global `data` object does not exist.
void writeEvent(int event, int number)
{
    if (::data)
        ::data->DaysEvent(event, number);
}

}

// Builds both pages, fills the group tree and joins the grid to its model. FormShow comes last
// because it runs the list query and selects a row, which need the proxy and the selection handler
// in place.
Tuser::Tuser(QWidget *parent) : QDialog(parent)
{
    user = this;
    setObjectName(QStringLiteral("user"));
    setWindowTitle(QStringLiteral("کاربران"));
    setLayoutDirection(Qt::RightToLeft);
    setMinimumSize(850, 700);
    pages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    buildList();
    buildEdit();
    groups_ = PermissionModel::loadGroups(registryConnection());
    for (const PermissionGroup &g : groups_) {
        auto *item = new QTreeWidgetItem({g.name});
        item->setData(0, Qt::UserRole, g.id);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // A negative parent marks a top-level group. Other groups are hung under an item already
        // in the tree, so loadGroups must give a parent before its children; a group whose parent
        // is not there yet stays out of the tree.
        if (g.parent < 0)
            tree->addTopLevelItem(item);
        else if (QList<QTreeWidgetItem *> p = tree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
                 !p.isEmpty())
            for (QTreeWidgetItem *candidate : p)
                if (candidate->data(0, Qt::UserRole).toInt() == g.parent) {
                    candidate->addChild(item);
                    break;
                }
    }
    model_ = new QSqlQueryModel(this);
    // The grid shows this proxy, so its row numbers follow the chosen sorting. Cells are therefore
    // read through grid->model(), not through model_.
    auto *sorted = new TSortKeysProxy(this);
    sorted->setSourceModel(model_);
    grid->setModel(sorted);
    sortByTitles(*grid);
    // setModel gives the view a new selection model, so this connection has to follow it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Tuser::showListPicture);
    FormShow();
}

// Clears the global only when it still points here, so a form made later is not forgotten.
Tuser::~Tuser()
{
    if (user == this)
        user = nullptr;
}

// Opens the form as a separate window and disables the main window, which closeEvent enables
// again. An earlier form is deleted first, so its destructor cannot clear the pointer to the new
// one.
void Tuser::karbaranExecute()
{
    if (Fmain)
        Fmain->setEnabled(false);
    delete user;
    auto *form = new Tuser(nullptr);
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (Fmain)
        form->resize(Fmain->size());
    form->show();
}

// Builds the list page. It must be added to `pages` before the edit page, as the code takes index
// 0 for the list and 1 for editing.
void Tuser::buildList()
{
    auto *page = new QWidget(pages);
    tabs = new QTabBar(page);
    for (const char *t : {"فعال", "غير فعال", "کليه"})
        tabs->addTab(QString::fromUtf8(t));
    grid = new QTableView(page);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnExit = button(page, QStringLiteral("Esc خروج"), "btnExit");
    btnDelete = button(page, QStringLiteral("F5 حذف"), "btnDelete");
    btnEdit = button(page, QStringLiteral("F4 اصلاح"), "btnEdit");
    btnView = button(page, QStringLiteral("F3 بازبيني"), "btnView");
    btnNew = button(page, QStringLiteral("F2 جديد"), "btnNew");
    btnCopy = button(page, QStringLiteral("کپی کاربر"), "btnCopy");
    btnSelect = button(page, QStringLiteral("Enter انتخاب"), "btnSelect");
    btnPassword = button(page, QStringLiteral("تغییر کلمه رمز عبور"), "btnPassword");
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnNew, btnCopy, btnView, btnEdit, btnDelete, btnPassword, btnSelect, btnExit})
        buttons->addWidget(b);
    imgList = new QLabel(page);
    imgList->setObjectName(QStringLiteral("imgList"));
    imgList->setFixedSize(96, 96);
    imgList->setAlignment(Qt::AlignCenter);
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(grid, 1);
    gridRow->addWidget(imgList, 0, Qt::AlignTop);
    auto *v = new QVBoxLayout(page);
    v->addWidget(tabs);
    v->addLayout(gridRow);
    v->addLayout(buttons);
    pages->addWidget(page);
    // The tab's number is the list kind passed to UserStore::list: 0 active, 1 inactive, 2 all
    // users. FormShow sets kind 2 while the first tab is selected.
    connect(tabs, &QTabBar::currentChanged, this, [this](int tab) {
        listKind_ = tab;
        reloadList();
    });
    connect(btnNew, &QPushButton::clicked, this, &Tuser::newUser);
    connect(btnCopy, &QPushButton::clicked, this, &Tuser::copyUser);
    connect(btnEdit, &QPushButton::clicked, this, &Tuser::editUser);
    connect(btnView, &QPushButton::clicked, this, &Tuser::viewUser);
    connect(btnDelete, &QPushButton::clicked, this, &Tuser::deleteUser);
    connect(btnPassword, &QPushButton::clicked, this, &Tuser::changePassword);
    connect(btnExit, &QPushButton::clicked, this, &Tuser::close);
    // Works only when the form was opened to choose a user (Show_Test 2). The choice is left in
    // Code and Name, and the dialog ends with result 10.
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        if (Show_Test != 2 || currentCode() == 0)
            return;
        Code = currentCode();
        Name = grid->model()->index(grid->currentIndex().row(), 1).data().toString();
        done(10);
    });
    // A double click does the first thing allowed: choose in choosing mode, else edit, else view.
    connect(grid, &QTableView::doubleClicked, this, [this] {
        if (Show_Test == 2)
            btnSelect->click();
        else if (btnEdit->isEnabled())
            editUser();
        else if (btnView->isEnabled())
            viewUser();
    });
}

// Builds the edit page, index 1 of `pages`, with its rights tab, special tab and the function keys
// of the whole form. The keys are made here, after buildList, and serve both pages.
void Tuser::buildEdit()
{
    auto *page = new QWidget(pages);
    lblCaption = new QLabel(page);
    edtName = field(page, "edtName", 20);
    edtTitle = field(page, "edtTitle", 20);
    edtPass = field(page, "edtPass", 10, true);
    edtRepeat = field(page, "edtRepeat", 10, true);
    edtImei = field(page, "edtImei", 50);
    edtIp = field(page, "edtIp", 20);
    chkInactive = new QCheckBox(QStringLiteral("غير فعال"), page);
    // Kept in a member because showEditPanel hides the password rows through it, captions
    // included.
    auto *form = editFields = new QFormLayout;
    form->addRow(lblCaption);
    form->addRow(QStringLiteral("نام كاربر"), edtName);
    form->addRow(QStringLiteral("سمت كاربر"), edtTitle);
    form->addRow(QStringLiteral("کلمه رمز جديد"), edtPass);
    form->addRow(QStringLiteral("تکرار کلمه رمز"), edtRepeat);
    form->addRow(QStringLiteral("IMEI"), edtImei);
    form->addRow(QStringLiteral("محدودیت کاربر با IP"), edtIp);
    form->addRow(chkInactive);
    cmbMenuStyle = new QComboBox(page);
    cmbMenuStyle->setObjectName(QStringLiteral("cmbMenuStyle"));
    cmbMenuStyle->addItems(TRibbon::styleNames());
    form->addRow(QStringLiteral("تم منو صفحه اصلی"), cmbMenuStyle);
    imgUser = new QLabel(page);
    imgUser->setObjectName(QStringLiteral("imgUser"));
    imgUser->setFixedSize(96, 96);
    imgUser->setAlignment(Qt::AlignCenter);
    imgUser->setFrameShape(QFrame::StyledPanel);
    btnPictureChoose = button(page, QStringLiteral("انتخاب"), "btnPictureChoose");
    btnPictureDelete = button(page, QStringLiteral("حذف"), "btnPictureDelete");
    auto *pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(btnPictureChoose);
    pictureButtons->addWidget(btnPictureDelete);
    pictureButtons->addStretch();
    // The picture beside the fields, not below them, so the rights list below keeps its rows.
    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->addWidget(new QLabel(QStringLiteral("عکس کاربر"), page));
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addWidget(imgUser);
    pictureRow->addLayout(pictureButtons);
    pictureColumn->addLayout(pictureRow);
    pictureColumn->addStretch();
    // The chosen file is only shown and its path remembered; the path goes to the store with
    // save(). A cancelled dialog gives an empty name and changes nothing.
    connect(btnPictureChoose, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("عکس کاربر"), QString(),
                                                          QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif)"));
        if (!file.isEmpty())
            setPicture(file);
    });
    connect(btnPictureDelete, &QPushButton::clicked, this, &Tuser::clearPicture);

    editTabs = new QTabWidget(page);
    auto *general = new QWidget(editTabs);
    tree = new QTreeWidget(general);
    tree->setHeaderHidden(true);
    tree->setLayoutDirection(Qt::RightToLeft);
    rbAll = new QRadioButton(QStringLiteral("نمایش همه"), general);
    rbActive = new QRadioButton(QStringLiteral("نمایش فعال ها"), general);
    rbInactive = new QRadioButton(QStringLiteral("نمایش غیر فعال ها"), general);
    rbAll->setChecked(true);
    edtSearch = field(general, "edtSearch", 100);
    edtSearch->setPlaceholderText(QStringLiteral("جست وجو F11"));
    opsList = new QTableWidget(0, 3, general);
    opsList->setHorizontalHeaderLabels({QStringLiteral("عنوان دسترسی"), QStringLiteral("جزئیات"), QStringLiteral("وضعیت")});
    opsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    opsList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The right's title takes the room; the detail and the state are short.
    opsList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    opsList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    opsList->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Sends the list's key presses to eventFilter, where Space and the side arrows toggle rights.
    opsList->installEventFilter(this);
    // Five rights in view at the least, whatever the other pages ask of the window.
    opsList->setMinimumHeight(opsList->horizontalHeader()->sizeHint().height()
                              + 5 * opsList->verticalHeader()->defaultSectionSize() + 2 * opsList->frameWidth());
    btnActivateAll = button(general, QStringLiteral("فعال کردن همه F9"), "btnActivateAll");
    btnDeactivateAll = button(general, QStringLiteral("غیرفعال کردن همه F8"), "btnDeactivateAll");
    cmbDefaults = new QComboBox(general);
    btnApplyDefault = button(general, QStringLiteral("اعمال پیش فرض"), "btnApplyDefault");
    btnSaveDefault = button(general, QStringLiteral("ذخیره بعنوان پیش فرض"), "btnSaveDefault");
    btnDeleteDefault = button(general, QStringLiteral("حذف پیش فرض"), "btnDeleteDefault");
    pnlDefaultName = new QWidget(general);
    edtDefaultName = field(pnlDefaultName, "edtDefaultName", 50);
    btnDefaultOk = button(pnlDefaultName, QStringLiteral("تأیید"), "btnDefaultOk");
    btnDefaultCancel = button(pnlDefaultName, QStringLiteral("انصراف"), "btnDefaultCancel");
    auto *nameBox = new QHBoxLayout(pnlDefaultName);
    nameBox->addWidget(new QLabel(QStringLiteral("نام تنظیمات پیش فرض جدید"), pnlDefaultName));
    nameBox->addWidget(edtDefaultName);
    nameBox->addWidget(btnDefaultOk);
    nameBox->addWidget(btnDefaultCancel);
    pnlDefaultName->hide();
    auto *g = new QGridLayout(general);
    auto *filters = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(rbAll), static_cast<QWidget *>(rbActive),
                       static_cast<QWidget *>(rbInactive), static_cast<QWidget *>(edtSearch)})
        filters->addWidget(w);
    auto *actions = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(btnActivateAll), static_cast<QWidget *>(btnDeactivateAll),
                       static_cast<QWidget *>(cmbDefaults), static_cast<QWidget *>(btnApplyDefault),
                       static_cast<QWidget *>(btnSaveDefault), static_cast<QWidget *>(btnDeleteDefault)})
        actions->addWidget(w);
    g->addWidget(tree, 0, 0, 4, 1);
    g->addLayout(filters, 0, 1);
    g->addWidget(opsList, 1, 1);
    g->addLayout(actions, 2, 1);
    g->addWidget(pnlDefaultName, 3, 1);
    editTabs->addTab(general, QStringLiteral("تنظیمات عمومی"));
    auto *special = new QWidget(editTabs);
    buildSpecial(special);
    // This is index 1 of editTabs, the number save() and checkCashBoxField() use to bring the
    // special fields into view. F8, F9 and F11 work only while index 0 is shown.
    editTabs->addTab(special, QStringLiteral("تنظیمات خاص"));

    btnSave = button(page, QStringLiteral("ثبت F2"), "btnSave");
    btnCancel = button(page, QStringLiteral("انصراف Esc"), "btnCancel");
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCancel);
    auto *v = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(pictureColumn);
    v->addLayout(top);
    v->addWidget(editTabs, 1);
    v->addLayout(bottom);
    pages->addWidget(page);

    // When no item is current the root group is taken, and RefreshDetails then applies no group
    // filter.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        selectedGroup_ = item ? item->data(0, Qt::UserRole).toInt() : PermissionModel::kRootGroup;
        RefreshDetails();
    });
    // `clicked` comes only from the user's choice, so the setChecked in showEditPanel does not
    // refill the list, and a change of button refills it once and not twice.
    for (QRadioButton *rb : {rbAll, rbActive, rbInactive})
        connect(rb, &QRadioButton::clicked, this, &Tuser::RefreshDetails);
    connect(edtSearch, &QLineEdit::textChanged, this, &Tuser::RefreshDetails);
    connect(edtSearch, &QLineEdit::returnPressed, opsList, [this] { opsList->setFocus(); });
    connect(opsList, &QTableWidget::cellDoubleClicked, this, [this](int row) { toggleRow(row); });
    connect(btnActivateAll, &QPushButton::clicked, this, [this] { setAllListed(true); });
    connect(btnDeactivateAll, &QPushButton::clicked, this, [this] { setAllListed(false); });
    connect(btnApplyDefault, &QPushButton::clicked, this, &Tuser::applyDefault);
    connect(btnSaveDefault, &QPushButton::clicked, this, [this] {
        // The limit is tested before the name is asked; saveAsDefault itself does not test it.
        if (sets_.size() >= kMaxDefaultSets) {
            FarsiShowMessage(QStringLiteral("تعداد پیش فرض ها بیش از حد مجاز است"), mtWarning);
            return;
        }
        pnlDefaultName->show();
        edtDefaultName->setFocus();
    });
    connect(btnDefaultOk, &QPushButton::clicked, this, [this] { saveAsDefault(edtDefaultName->text()); });
    connect(btnDefaultCancel, &QPushButton::clicked, pnlDefaultName, &QWidget::hide);
    connect(btnDeleteDefault, &QPushButton::clicked, this, &Tuser::deleteDefault);
    connect(btnSave, &QPushButton::clicked, this, &Tuser::save);
    connect(btnCancel, &QPushButton::clicked, this, &Tuser::cancel);

    // Makes a shortcut that works while the focus is in this dialog or a child of it. The keys
    // belong to both pages, so each action tests which page is shown.
    auto key = [this](QKeySequence seq, std::function<void()> f) {
        auto *sc = new QShortcut(seq, this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(sc, &QShortcut::activated, this, f);
    };
    // F2 means "new" on the list and "save" on the edit page. On the list the button's state is
    // tested here; on the edit page save() tests it itself.
    key(Qt::Key_F2, [this] { pages->currentIndex() == 0 ? (btnNew->isEnabled() ? newUser() : void()) : void(save()); });
    key(Qt::Key_F3, [this] { if (pages->currentIndex() == 0 && btnView->isEnabled()) viewUser(); });
    key(Qt::Key_F4, [this] { if (pages->currentIndex() == 0 && btnEdit->isEnabled()) editUser(); });
    key(Qt::Key_F5, [this] { if (pages->currentIndex() == 0 && btnDelete->isEnabled()) deleteUser(); });
    key(Qt::Key_F8, [this] { if (pages->currentIndex() == 1 && editTabs->currentIndex() == 0) setAllListed(false); });
    key(Qt::Key_F9, [this] { if (pages->currentIndex() == 1 && editTabs->currentIndex() == 0) setAllListed(true); });
    key(Qt::Key_F11, [this] { if (pages->currentIndex() == 1 && editTabs->currentIndex() == 0) edtSearch->setFocus(); });
}

// Builds the three sub-pages of the special settings. The flag boxes come first, then
// buildDefaults and buildLimits, and only then the handlers and specialVisibility, which use
// widgets from all of them.
void Tuser::buildSpecial(QWidget *special)
{
    // Scrolled, so that its many rows never shorten the rights list of the first page.
    auto *scroll = new QScrollArea(special);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    special->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    specialTabs = new QTabWidget;
    specialTabs->setObjectName(QStringLiteral("specialTabs"));
    scroll->setWidget(specialTabs);
    auto *outer = new QVBoxLayout(special);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *page = new QWidget(specialTabs);
    auto *second = new QWidget(specialTabs);
    auto *limitsPage = new QWidget(specialTabs);
    specialTabs->addTab(page, QStringLiteral("تنظیمات 1"));
    specialTabs->addTab(second, QStringLiteral("تنظیمات 2"));
    specialTabs->addTab(limitsPage, QStringLiteral("سطوح دسترسی"));
    auto *pageColumn = new QVBoxLayout(page);
    auto *g = new QGridLayout;
    pageColumn->addLayout(g);
    int i = 0;
    for (const SpecialFlag &s : kSpecialFlags) {
        auto *c = new QCheckBox(QString::fromUtf8(s.caption), page);
        c->setObjectName(QStringLiteral("chk%1").arg(s.flag));
        specialFlags.insert(s.flag, c);
        // Fills columns of 14 from top to bottom: box 13 stands in row 13 of column 0, box 14 in
        // row 0 of column 1. The radio buttons go on counting with the same `i`.
        g->addWidget(c, i % 14, i / 14);
        ++i;
    }
    for (const SpecialRadio &r : kSpecialRadios) {
        auto *b = new QRadioButton(QString::fromUtf8(r.caption), page);
        b->setObjectName(QStringLiteral("rb%1").arg(r.flag));
        // Radio buttons with one parent would otherwise all exclude each other, and only one of
        // the three pairs could have a choice. The handler below keeps each pair exclusive
        // instead.
        b->setAutoExclusive(false);
        specialRadios.insert(r.flag, b);
        g->addWidget(b, i % 14, i / 14);
        ++i;
    }
    // Serial search (flag 639): one flag, "0" exact, "1" similar.
    rbSerialExact = new QRadioButton(QStringLiteral("همسان"), page);
    rbSerialExact->setObjectName(QStringLiteral("rb639exact"));
    rbSerialSimilar = new QRadioButton(QStringLiteral("مشابه"), page);
    rbSerialSimilar->setObjectName(QStringLiteral("rb639similar"));
    // A group of their own makes these two exclusive without touching the pairs above.
    auto *serialSearch = new QButtonGroup(page);
    serialSearch->addButton(rbSerialExact);
    serialSearch->addButton(rbSerialSimilar);
    for (QRadioButton *b : {rbSerialExact, rbSerialSimilar}) {
        g->addWidget(b, i % 14, i / 14);
        ++i;
    }
    // Clearing the partner makes it emit toggled(false), which the test of `on` ignores, so the
    // two do not answer each other without end.
    for (const SpecialRadio &r : kSpecialRadios)
        connect(specialRadios[r.flag], &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                specialRadios[r.pairedWith]->setChecked(false);
        });
    // The page keeps the rows of its boxes in view, as it did before it scrolled.
    scroll->setMinimumHeight(g->minimumSize().height() + specialTabs->tabBar()->sizeHint().height() + 12);
    // Needs the column layout already set on `page`, because it adds its form below the boxes
    // there.
    buildDefaults(page, second);
    buildLimits(limitsPage);
    // "کلید F10" ticks or unticks all of its steps; the copies become "1" where empty, or "0".
    connect(specialFlags[1266], &QCheckBox::clicked, this, [this](bool on) {
        for (int f : kF10Steps)
            specialFlags[f]->setChecked(on);
        chkF10Bank->setChecked(on);
        for (QLineEdit *copies : edtCopies)
            if (!on)
                copies->setText(QStringLiteral("0"));
            else if (copies->text().isEmpty())
                copies->setText(QStringLiteral("1"));
    });
    // Ticking the warehouse restriction selects "default and changeable"; the cash box likewise.
    connect(specialFlags[721], &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            specialRadios[722]->setChecked(true);
    });
    // Unticking also drops CofferTaf2, so no detail code is left behind for a cash box that is no
    // longer shown.
    connect(specialFlags[549], &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            specialRadios[521]->setChecked(true);
        } else {
            lblCashBox->clear();
            edtCashBox->clear();
            CofferTaf2 = 0;
        }
    });
    // Unticking the step limits clears their ticks.
    connect(specialFlags[545], &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            for (int i = 0; i < lstOrderSteps->count(); ++i)
                lstOrderSteps->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(specialFlags[955], &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            for (int i = 0; i < lstPurchaseSteps->count(); ++i)
                lstPurchaseSteps->item(i)->setCheckState(Qt::Unchecked);
    });
    // The flags that specialVisibility reads. A flag used there has to be in this list too, or its
    // fields would not follow the box.
    for (const int flag : {721, 724, 549, 182, 999, 545, 955, 314, 1297, 1298, 1299, 1340, 1268, 1269, 1270})
        connect(specialFlags[flag], &QCheckBox::toggled, this, &Tuser::specialVisibility);
    connect(chkF10Bank, &QCheckBox::toggled, this, &Tuser::specialVisibility);
    // Brings the fields in line with the boxes as built, before a toggle has come.
    specialVisibility();
}

namespace {

// Indexed by the number of the LimitKind, so the order must agree with the enum and with the
// captions in buildLimits.
constexpr int kLimitFlags[UserStore::kLimitKinds] = {314, 1297, 1298, 1299, 1340};

QLabel *nameLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(160);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

}

// Lets the user pick a code for a default field, by the button or the keypad's plus, then runs the
// same check as leaving the field. The last branch is the cash box, so a new kind of field needs a
// branch of its own before it.
void Tuser::pickInto(int kind, QLineEdit *code, QLabel *name)
{
    if (kind == PickKind::Warehouse || kind == PickKind::Person) {
        PickCodeWithLabel(kind, code, name, QString());
    } else {
        const PickedRow row = Pickers::choose({.kind = kind, .callerCode = PickCaller::Lists, .parent = this});
        if (row.chosen)
            Pickers::write(row, code, name);
    }
    code->setFocus();
    if (kind == PickKind::Warehouse)
        checkWarehouseField(code, name);
    else if (kind == PickKind::Person)
        checkCustomerField();
    else if (kind == PickKind::InvoiceSeries)
        checkSeriField();
    else
        checkCashBoxField();
}

void Tuser::buildDefaults(QWidget *first, QWidget *second)
{
    // A code field with its name label and picker button; "+" of the keypad opens the picker too.
    const auto codeRow = [this](QWidget *page, QFormLayout *form, const QString &caption, QLineEdit *&edit, QLabel *&label,
                                const char *name, int maxLength, int kind) {
        edit = field(page, name, maxLength);
        edit->setMaximumWidth(110);
        // The label and button names come from the field's name without its first three letters:
        // "edtStore" gives "lblStore" and "btnStore". The name passed in must therefore begin with
        // a three-letter prefix.
        label = nameLabel(page, (QByteArray("lbl") + (name + 3)).constData());
        auto *pick = button(page, QStringLiteral("..."), (QByteArray("btn") + (name + 3)).constData());
        pick->setMaximumWidth(30);
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(pick);
        row->addWidget(label, 1);
        form->addRow(caption, row);
        // Copies of the pointers for the handlers, which run long after this call has returned.
        QLineEdit *e = edit;
        QLabel *l = label;
        connect(pick, &QPushButton::clicked, this, [this, kind, e, l] { pickInto(kind, e, l); });
        e->installEventFilter(new KeyFilter(e, [this, kind, e, l](QKeyEvent *k) {
            // Only the plus of the keypad opens the picker; the plus of the main keys is left to
            // the field.
            if (k->key() != Qt::Key_Plus || !(k->modifiers() & Qt::KeypadModifier))
                return false;
            pickInto(kind, e, l);
            return true;
        }));
    };
    auto *firstForm = new QFormLayout;
    codeRow(first, firstForm, QStringLiteral("انبار فاکتور فروش"), edtStore, lblStore, "edtStore", 4, PickKind::Warehouse);
    codeRow(first, firstForm, QStringLiteral("از انبار"), edtStoreHavAz, lblStoreHavAz, "edtStoreHavAz", 4, PickKind::Warehouse);
    codeRow(first, firstForm, QStringLiteral("به انبار"), edtStoreHavBe, lblStoreHavBe, "edtStoreHavBe", 4, PickKind::Warehouse);
    codeRow(first, firstForm, QStringLiteral("صندوق"), edtCashBox, lblCashBox, "edtCashBox", 4, PickKind::CofferDetail2);
    // The cast holds because buildSpecial gives this page a QVBoxLayout before calling here.
    static_cast<QVBoxLayout *>(first->layout())->addLayout(firstForm);
    static_cast<QVBoxLayout *>(first->layout())->addStretch();
    // The three warehouse fields share one check, each with its own label.
    for (QLineEdit *e : {edtStore, edtStoreHavAz, edtStoreHavBe}) {
        QLabel *l = e == edtStore ? lblStore : e == edtStoreHavAz ? lblStoreHavAz : lblStoreHavBe;
        connect(e, &QLineEdit::editingFinished, this, [this, e, l] { checkWarehouseField(e, l); });
    }
    connect(edtCashBox, &QLineEdit::editingFinished, this, [this] { checkCashBoxField(); });

    auto *secondForm = new QFormLayout(second);
    codeRow(second, secondForm, QStringLiteral("کد"), edtCustomer, lblCustomer, "edtCustomer", 20, PickKind::Person);
    codeRow(second, secondForm, QStringLiteral("سري فاکتور پيش فرض"), edtSeri, lblSeri, "edtSeri", 9, PickKind::InvoiceSeries);
    connect(edtCustomer, &QLineEdit::editingFinished, this, [this] { checkCustomerField(); });
    connect(edtSeri, &QLineEdit::editingFinished, this, [this] { checkSeriField(); });
    chkF10Bank = new QCheckBox(QStringLiteral("بانک "), second);
    chkF10Bank->setObjectName(QStringLiteral("chkF10Bank"));
    edtF10Bank = field(second, "edtF10Bank", 4);
    edtF10Bank->setMaximumWidth(110);
    auto *bankRow = new QHBoxLayout;
    bankRow->addWidget(chkF10Bank);
    bankRow->addWidget(edtF10Bank);
    bankRow->addStretch();
    secondForm->addRow(bankRow);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // Print set n belongs to flag 1268 + n: set 0 to 1268, set 1 to 1269, set 2 to 1270.
    // specialVisibility, userDefaults and loadUserSpecials count on it.
    for (int n = 0; n < 3; ++n) {
        cmbPrintLayout[n] = new QComboBox(second);
        cmbPrintLayout[n]->setObjectName(QStringLiteral("cmbPrintLayout%1").arg(n + 1));
        cmbPrinter[n] = new QComboBox(second);
        cmbPrinter[n]->setObjectName(QStringLiteral("cmbPrinter%1").arg(n + 1));
        // These are the printers of this computer, so a printer saved on another one may be absent
        // from the box.
        cmbPrinter[n]->addItems(printers);
        edtCopies[n] = field(second, QStringLiteral("edtCopies%1").arg(n + 1).toLatin1().constData(), 3);
        edtCopies[n]->setText(QStringLiteral("1"));
        edtCopies[n]->setMaximumWidth(50);
        auto *row = new QHBoxLayout;
        row->addWidget(cmbPrintLayout[n], 1);
        row->addWidget(new QLabel(QStringLiteral("تعداد"), second));
        row->addWidget(edtCopies[n]);
        row->addWidget(cmbPrinter[n], 1);
        secondForm->addRow(QStringLiteral("چاپ %1").arg(n + 1), row);
    }
    cmbFocus = new QComboBox(second);
    cmbFocus->setObjectName(QStringLiteral("cmbFocus"));
    // The position in this list is what is saved as `focuse`, so reordering the items would change
    // the meaning of stored values.
    cmbFocus->addItems({QStringLiteral("کد خريدار"), QStringLiteral("تاريخ"), QStringLiteral("بارکد"), QStringLiteral("توسط"),
                        QStringLiteral("کد کالا")});
    secondForm->addRow(QStringLiteral("فوکس"), cmbFocus);
    edtDays = field(second, "edtDays", 4);
    edtDays->setText(QStringLiteral("0"));
    edtDays->setMaximumWidth(60);
    secondForm->addRow(QStringLiteral("تعداد روز"), edtDays);
    // Needs the three layout boxes made above.
    FillInvoicePrintTemplates();
}

// Builds one tick grid for each kind of limit, and the two lists of order steps. The grids show
// rows of limitItems_, and a tick is written back there at once, so limits() need not read the
// grids.
void Tuser::buildLimits(QWidget *page)
{
    auto *grids = new QGridLayout(page);
    const QString captions[UserStore::kLimitKinds] = {QStringLiteral("گروه اشخاص"), QStringLiteral("انبارها"),
                                                      QStringLiteral("بانک ها"), QStringLiteral("گروه کالا"),
                                                      QStringLiteral("شرکت ها")};
    for (int k = 0; k < UserStore::kLimitKinds; ++k) {
        const bool companies = k == int(UserStore::LimitKind::Companies);
        auto *grid = new QTableWidget(0, companies ? 3 : 2, page);
        grid->setObjectName(QStringLiteral("grdLimit%1").arg(k));
        grid->setHorizontalHeaderLabels(companies ? QStringList{QStringLiteral("نمایش"), QStringLiteral("کد شرکت"),
                                                                 QStringLiteral("عنوان")}
                                                  : QStringList{QStringLiteral("نمايش"), QStringLiteral("عنوان")});
        grid->setToolTip(captions[k]);
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setColumnWidth(0, 50);
        sortByTitles(*grid);
        limitGrids[k] = grid;
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(captions[k], page));
        if (k == int(UserStore::LimitKind::Warehouses)) {
            cmbWarehouseKind = new QComboBox(page);
            cmbWarehouseKind->setObjectName(QStringLiteral("cmbWarehouseKind"));
            // Position n stands for the limit kind 200 + n, from 200 to 209 for these ten entries,
            // as showLimitRows computes it. Entries must therefore keep their places.
            cmbWarehouseKind->addItems({QStringLiteral("پیش فرض (سایر فرم ها)"), QStringLiteral("فاکتور فروش"),
                                        QStringLiteral("فاکتور خرید"), QStringLiteral("حواله انتقالی انبار"),
                                        QStringLiteral("پیش فاکتور خرید"), QStringLiteral("پیش فاکتور فروش"),
                                        QStringLiteral("برگشت از فروش "), QStringLiteral("برگشت از خرید"),
                                        QStringLiteral("حواله انبار"), QStringLiteral("رسید انبار")});
            box->addWidget(cmbWarehouseKind);
            connect(cmbWarehouseKind, &QComboBox::currentIndexChanged, this,
                    [this] { showLimitRows(UserStore::LimitKind::Warehouses); });
        }
        box->addWidget(grid, 1);
        // Three boxes to a row: the fifth grid, k = 4, lands in row 1, column 1, which leaves
        // column 2 of that row for the step lists.
        grids->addLayout(box, k / 3, k % 3);
        connect(grid, &QTableWidget::itemChanged, this, [this, k](QTableWidgetItem *item) {
            // The tick item carries the index of its entry in limitItems_, which stays right when
            // the grid is sorted. The other columns carry none and would read as 0, hence the test
            // of the column.
            const int at = item->data(Qt::UserRole).toInt();
            if (item->column() == 0 && at >= 0 && at < limitItems_[k].size())
                limitItems_[k][at].has = item->checkState() == Qt::Checked;
        });
        // Space ticks the current row.
        grid->installEventFilter(new KeyFilter(grid, [grid](QKeyEvent *e) {
            // Without a current row there is no tick item to change.
            if (e->key() != Qt::Key_Space || grid->currentRow() < 0)
                return false;
            QTableWidgetItem *tick = grid->item(grid->currentRow(), 0);
            tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }));
    }
    lstOrderSteps = new QListWidget(page);
    lstOrderSteps->setObjectName(QStringLiteral("lstOrderSteps"));
    lstPurchaseSteps = new QListWidget(page);
    lstPurchaseSteps->setObjectName(QStringLiteral("lstPurchaseSteps"));
    auto *steps = new QVBoxLayout;
    steps->addWidget(new QLabel(QStringLiteral("برگه های سفارش فروش / خرید"), page));
    steps->addWidget(lstOrderSteps, 1);
    steps->addWidget(lstPurchaseSteps, 1);
    grids->addLayout(steps, 1, 2);
}

// Shows, hides or enables the dependent fields according to the special boxes. It changes no
// values, so a hidden field keeps its text; userDefaults decides which texts still count.
void Tuser::specialVisibility()
{
    const auto on = [this](int flag) { return specialFlags[flag]->isChecked(); };
    for (QWidget *w : {static_cast<QWidget *>(specialRadios[722]), static_cast<QWidget *>(specialRadios[723])})
        w->setVisible(on(721));
    // A code field's row: caption, field, picker button and name label.
    const auto showField = [this](QLineEdit *edit, bool shown) {
        // Finds the form row whose inner layout holds the field and switches the whole row, so the
        // caption, button and label go with it.
        for (QFormLayout *form : findChildren<QFormLayout *>())
            for (int r = 0; r < form->rowCount(); ++r)
                if (QLayoutItem *item = form->itemAt(r, QFormLayout::FieldRole);
                    item && item->layout() && item->layout()->indexOf(edit) >= 0)
                    form->setRowVisible(r, shown);
    };
    showField(edtStore, on(721));
    showField(edtCustomer, on(724));
    showField(edtCashBox, on(549));
    for (const int flag : {521, 522})
        specialRadios[flag]->setVisible(on(549));
    edtF10Bank->setVisible(chkF10Bank->isChecked());
    edtDays->setVisible(on(182));
    cmbFocus->setVisible(on(999));
    // The print rows stay visible and are only disabled, unlike the other fields here.
    for (int n = 0; n < 3; ++n)
        for (QWidget *w : {static_cast<QWidget *>(cmbPrintLayout[n]), static_cast<QWidget *>(edtCopies[n]),
                           static_cast<QWidget *>(cmbPrinter[n])})
            w->setEnabled(on(1268 + n));
    for (int k = 0; k < UserStore::kLimitKinds; ++k)
        limitGrids[k]->setVisible(on(kLimitFlags[k]));
    cmbWarehouseKind->setVisible(on(1297));
    lstOrderSteps->setVisible(on(545));
    lstPurchaseSteps->setVisible(on(955));
}

// Reads the entries of one kind for a user, 0 for a new one, and shows them. Ticks not yet saved
// for that kind are replaced.
void Tuser::loadLimits(UserStore::LimitKind kind, int userCode)
{
    limitItems_[int(kind)] = UserStore::limitItems(kind, userCode);
    if (kind == UserStore::LimitKind::Warehouses) {
        // The box's own handler would fill the grid as well; blocked, the grid is filled once, by
        // the call below.
        const QSignalBlocker quiet(cmbWarehouseKind);
        cmbWarehouseKind->setCurrentIndex(0);
    }
    showLimitRows(kind);
}

// Refills one grid from limitItems_ without changing the entries. It runs after loading and
// whenever another warehouse kind is chosen, so ticks made under one kind are still there on
// return.
void Tuser::showLimitRows(UserStore::LimitKind kind)
{
    QTableWidget *grid = limitGrids[int(kind)];
    // Setting the items would emit itemChanged, whose handler writes into limitItems_ while it is
    // being read here.
    const QSignalBlocker quiet(grid);
    grid->setRowCount(0);
    // Warehouses show the kind chosen in the box, such as 201 for its second entry; the other
    // grids have one fixed kind.
    const int shownKind = kind == UserStore::LimitKind::Warehouses ? 200 + cmbWarehouseKind->currentIndex()
                                                                   : UserStore::limitType(kind);
    const QList<UserStore::LimitItem> &items = limitItems_[int(kind)];
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].kind != shownKind)
            continue;
        const int row = grid->rowCount();
        grid->insertRow(row);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(items[i].has ? Qt::Checked : Qt::Unchecked);
        tick->setData(Qt::UserRole, i);
        grid->setItem(row, 0, tick);
        // Companies have the code in column 1 and the name in column 2; the others have the name
        // in column 1.
        int column = 1;
        if (kind == UserStore::LimitKind::Companies)
            grid->setItem(row, column++, new QTableWidgetItem(QString::number(items[i].code)));
        grid->setItem(row, column, new QTableWidgetItem(items[i].name));
    }
    // The rows filled again in the order the titles chose.
    if (const QList<TSortKey> keys = sortKeysOf(*grid); !keys.isEmpty())
        setSortKeys(*grid, keys);
}

void Tuser::LoadPersonGroupLimits(int userCode) { loadLimits(UserStore::LimitKind::PersonGroups, userCode); }
void Tuser::LoadWarehouseLimits(int userCode) { loadLimits(UserStore::LimitKind::Warehouses, userCode); }
void Tuser::LoadBankLimits(int userCode) { loadLimits(UserStore::LimitKind::Banks, userCode); }
void Tuser::LoadGoodsGroupLimits(int userCode) { loadLimits(UserStore::LimitKind::GoodsGroups, userCode); }
void Tuser::LoadCompanyLimits(int userCode) { loadLimits(UserStore::LimitKind::Companies, userCode); }

// Collects the limits for save(). The items go along even when the flag of their kind is off, and
// the warehouse items include the kinds not shown at the moment.
UserStore::UserLimits Tuser::limits() const
{
    UserStore::UserLimits l;
    for (int k = 0; k < UserStore::kLimitKinds; ++k) {
        l.on[k] = specialFlags[kLimitFlags[k]]->isChecked();
        l.items[k] = limitItems_[k];
    }
    // Only the ticked steps are collected, by the code kept in each item and not by its place in
    // the list.
    for (const auto &[list, steps] : {std::pair(lstOrderSteps, &l.orderSteps), std::pair(lstPurchaseSteps, &l.purchaseSteps)})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                *steps << list->item(i)->data(Qt::UserRole).toInt();
    return l;
}

// Collects the default fields for save(). The warehouse and the buyer are sent empty when their
// box is off, so a text left in a hidden field is not stored.
UserStore::UserDefaults Tuser::userDefaults() const
{
    UserStore::UserDefaults d;
    d.store = specialFlags[721]->isChecked() ? edtStore->text() : QString();
    d.storeHavAz = edtStoreHavAz->text();
    d.storeHavBe = edtStoreHavBe->text();
    d.customer = specialFlags[724]->isChecked() ? edtCustomer->text() : QString();
    d.seri = edtSeri->text();
    d.cashBox = edtCashBox->text();
    d.f10BankOn = chkF10Bank->isChecked();
    d.f10Bank = edtF10Bank->text();
    for (int n = 0; n < 3; ++n) {
        d.prints[n].on = specialFlags[1268 + n]->isChecked();
        d.prints[n].layout = cmbPrintLayout[n]->currentText();
        // An empty or non-numeric text gives 0 copies.
        d.prints[n].copies = edtCopies[n]->text().trimmed().toInt();
        d.prints[n].printer = cmbPrinter[n]->currentText();
    }
    d.focuse = cmbFocus->currentIndex();
    d.days = edtDays->text().trimmed().toInt();
    return d;
}

// Refilling drops the choice in all three boxes, so it has to come before a user's layouts are
// selected.
void Tuser::FillInvoicePrintTemplates()
{
    const QStringList layouts = UserStore::invoicePrintTemplates();
    for (QComboBox *c : cmbPrintLayout) {
        c->clear();
        c->addItems(layouts);
    }
}

namespace {

// A default code field on leaving: a text that is no number, or 0, empties the field and its label;
// otherwise the row's name shows, or the message is told and both are emptied.
bool checkNamedCode(QLineEdit *code, QLabel *name, const QString &sql, const QString &message)
{
    // With `number` false the text was not an int, which includes numbers too large for one; such
    // a text is treated as an empty field.
    bool number = false;
    const int value = code->text().trimmed().toInt(&number);
    if (!number || value == 0) {
        code->clear();
        name->clear();
        return true;
    }
    QSqlDatabase db = mainConnection();
    const QVariant found = SqlRun::scalar(db, sql, {value});
    if (!found.isValid()) {
        // The field is emptied before the message, so a further check of it finds nothing to
        // complain about.
        code->clear();
        name->clear();
        FarsiShowMessage(message, mtError);
        return false;
    }
    name->setText(found.toString());
    return true;
}

}

// COALESCE makes a warehouse without a name come back as an empty text, so it still counts as
// found.
bool Tuser::checkWarehouseField(QLineEdit *code, QLabel *name)
{
    return checkNamedCode(code, name, QStringLiteral("SELECT COALESCE(name, '') FROM anbar WHERE code = ?"),
                          QStringLiteral("انباري با اين كد وجود ندارد"));
}

// The code is compared as text, so it may be longer than an int can hold, and "007" does not find
// 7. An unknown positive number empties the field, while a text that is no number, such as "abc",
// stays with an empty label.
void Tuser::checkCustomerField()
{
    const QString text = edtCustomer->text().trimmed();
    lblCustomer->clear();
    if (text.isEmpty() || text == QLatin1String("0"))
        return;
    QSqlDatabase db = mainConnection();
    const QVariant found = SqlRun::scalar(
        db, QStringLiteral("SELECT COALESCE(name, '') || ' ' || COALESCE(fname, '') FROM name_mo WHERE code::text = ?"), {text});
    if (found.isValid())
        lblCustomer->setText(found.toString());
    else if (text.toLongLong() > 0)
        edtCustomer->clear();   // silently, as the buyer's own lookup does
}

// An empty field passes. After an unknown number, which checkNamedCode has already reported, the
// focus goes back to the field.
bool Tuser::checkSeriField()
{
    if (checkNamedCode(edtSeri, lblSeri, QStringLiteral("SELECT COALESCE(name, '') FROM tbl_master WHERE kind = 2 AND id = ?"),
                       QStringLiteral("سري فاکتوري با اين شماره وجود ندارد")))
        return true;
    edtSeri->setFocus();
    return false;
}

// Turns the typed cash box code into the detail code CofferTaf2 and the name label. It passes
// without a look-up when flag 549 is off or the field is empty.
bool Tuser::checkCashBoxField()
{
    if (!specialFlags[549]->isChecked() || edtCashBox->text().trimmed().isEmpty())
        return true;
    QSqlDatabase db = mainConnection();
    const Detail2Match m = AccountLookups::coffer(db, 0, edtCashBox->text().trimmed().toInt());
    // A match with `other` 0 means that no such cash box was found.
    if (m.other == 0) {
        // The check can run while another tab is in front, so the field's page is shown before the
        // focus is set.
        editTabs->setCurrentIndex(1);
        specialTabs->setCurrentIndex(0);
        lblCashBox->clear();
        CofferTaf2 = 0;
        edtCashBox->clear();
        FarsiShowMessage(QStringLiteral("کد صندوق وارد شده وجود ندارد"), mtError);
        edtCashBox->setFocus();
        return false;
    }
    CofferTaf2 = m.other;
    lblCashBox->setText(m.name);
    return true;
}

// The limit lists, the steps and the defaults of a user (0: a new one).
void Tuser::loadUserSpecials(int userCode)
{
    // Fills the limit grids and both step lists, then the default fields when the user has stored
    // ones. For a user being edited, loadSpecials must have run before, or its toggles could clear
    // the step ticks set here.
    LoadPersonGroupLimits(userCode);
    LoadWarehouseLimits(userCode);
    LoadBankLimits(userCode);
    LoadGoodsGroupLimits(userCode);
    LoadCompanyLimits(userCode);
    // One list of codes serves both the sales and the purchase steps; a new user has none ticked.
    const QList<int> mine = userCode ? UserStore::userOrderSteps(userCode) : QList<int>{};
    using UserStore::StepList;
    for (const auto &[list, kind] : {std::pair(lstOrderSteps, StepList::Sales), std::pair(lstPurchaseSteps, StepList::Purchase)}) {
        list->clear();
        for (const auto &[code, name] : UserStore::orderSteps(kind)) {
            auto *item = new QListWidgetItem(name, list);
            item->setData(Qt::UserRole, code);
            item->setCheckState(mine.contains(code) ? Qt::Checked : Qt::Unchecked);
        }
    }
    QSqlDatabase db = mainConnection();
    // For a new user the limit boxes are unticked, which also hides their grids, and no stored
    // defaults are read.
    if (!userCode) {
        for (const int flag : kLimitFlags)
            specialFlags[flag]->setChecked(false);
        return;
    }
    const std::optional<UserStore::UserDefaults> d = UserStore::defaults(userCode);
    if (!d)
        return;
    edtStore->setText(d->store);
    edtStoreHavAz->setText(d->storeHavAz);
    edtStoreHavBe->setText(d->storeHavBe);
    // Looked up here and not through checkWarehouseField, so an unknown stored code shows an empty
    // label without a message and the code stays in the field.
    for (QLineEdit *e : {edtStore, edtStoreHavAz, edtStoreHavBe}) {
        QLabel *l = e == edtStore ? lblStore : e == edtStoreHavAz ? lblStoreHavAz : lblStoreHavBe;
        QSqlDatabase c = mainConnection();
        l->setText(e->text().isEmpty() ? QString()
                                       : SqlRun::scalar(c, QStringLiteral("SELECT name FROM anbar WHERE code = ?"),
                                                        {e->text().toInt()}).toString());
    }
    edtCustomer->setText(d->customer);
    checkCustomerField();
    edtSeri->setText(d->seri);
    lblSeri->setText(d->seri.isEmpty() ? QString()
                                       : SqlRun::scalar(db, QStringLiteral("SELECT name FROM tbl_master WHERE kind = 2 AND id = ?"),
                                                        {d->seri.toInt()}).toString());
    edtCashBox->setText(d->cashBox);
    // Cleared first, so a user without a cash box does not keep the detail code of the one loaded
    // before.
    CofferTaf2 = 0;
    lblCashBox->clear();
    if (!d->cashBox.isEmpty()) {
        const Detail2Match m = AccountLookups::coffer(db, 0, d->cashBox.toInt());
        CofferTaf2 = m.other;
        lblCashBox->setText(m.name);
    }
    chkF10Bank->setChecked(d->f10BankOn);
    edtF10Bank->setText(d->f10Bank);
    for (int n = 0; n < 3; ++n)
        if (d->prints[n].on) {
            // findText gives -1 for a layout or printer that is not in the list, and the box then
            // shows no choice.
            cmbPrintLayout[n]->setCurrentIndex(cmbPrintLayout[n]->findText(d->prints[n].layout));
            cmbPrinter[n]->setCurrentIndex(cmbPrinter[n]->findText(d->prints[n].printer));
            edtCopies[n]->setText(QString::number(d->prints[n].copies));
        }
    // Keeps a stored value within the list: with five entries, 7 becomes 4 and -1 becomes 0.
    cmbFocus->setCurrentIndex(std::clamp(d->focuse, 0, cmbFocus->count() - 1));
    edtDays->setText(QString::number(d->days));
}

// Puts the form in its starting state: list page, all users, buttons as the rights allow. It also
// records event 190.
void Tuser::FormShow()
{
    pages->setCurrentIndex(0);
    editTabs->setCurrentIndex(0);
    // The first tab is selected, and the list holds every user until a tab is chosen.
    {
        // Without the blocker a change of tab would set listKind_ and run the list query once
        // more.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(0);
    }
    listKind_ = 2;
    reloadList();
    writeEvent(190, 0);
    listButtonsFromFlags();
    grid->setFocus();
}

// Flags 1353 to 1355 are stored inverted, so a set flag forbids the action, while 1356 set allows
// changing passwords. This matches `invertedStorage` in kSpecialFlags. Copying goes by the same
// flag as creating.
void Tuser::listButtonsFromFlags()
{
    btnNew->setEnabled(!Permissions::flag(1353));
    btnEdit->setEnabled(!Permissions::flag(1355));
    btnDelete->setEnabled(!Permissions::flag(1354));
    btnCopy->setEnabled(!Permissions::flag(1353));
    btnPassword->setEnabled(Permissions::flag(1356));
    btnView->setEnabled(true);
}

// Runs the query of the current list kind again and selects the first row. Callers that want to
// stay on a user call selectCode afterwards.
void Tuser::reloadList()
{
    model_->setQuery(UserStore::list(listKind_));
    // Column 3 is shown only in the list of all users.
    grid->setColumnHidden(3, listKind_ != 2);
    if (grid->model()->rowCount() > 0)
        grid->setCurrentIndex(grid->model()->index(0, 0));
    // Called directly because an empty list selects no row, and the picture of the former user
    // would otherwise stay.
    showListPicture();
}

// Shows the picture of the current user. No user, no stored path, a missing file and an unreadable
// image all give an empty label.
void Tuser::showListPicture()
{
    const std::optional<UserStore::UserFields> f = currentCode() ? UserStore::fields(currentCode()) : std::nullopt;
    const QPixmap picture = f && !f->picture.isEmpty() && QFileInfo::exists(f->picture) ? QPixmap(f->picture) : QPixmap();
    imgList->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(imgList->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Shows a picture and remembers its path for save(). A file that is no readable image empties the
// label but leaves `path` as it was.
void Tuser::setPicture(const QString &file)
{
    const QPixmap picture(file);
    if (picture.isNull()) {
        imgUser->clear();
        return;
    }
    imgUser->setPixmap(picture.scaled(imgUser->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    path = file;
}

// Empties both the label and `path`, so a following save() sends no picture.
void Tuser::clearPicture()
{
    imgUser->clear();
    path.clear();
}

// Selects the user by the code in column 0. If the code is not in the list shown, the selection
// stays where it is.
void Tuser::selectCode(int code)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toInt() == code) {
            grid->setCurrentIndex(grid->model()->index(r, 0));
            return;
        }
}

// The code of the selected user, or 0 when no row is current; callers take 0 as "no user".
int Tuser::currentCode() const
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? grid->model()->index(i.row(), 0).data().toInt() : 0;
}

bool Tuser::editing() const { return pages->currentIndex() == 1; }

// Switches to the edit page and undoes what viewUser disabled. It loads no user data; newUser and
// editUser do that afterwards.
void Tuser::showEditPanel(bool isNew)
{
    va = isNew;
    viewing_ = false;
    pages->setCurrentIndex(1);
    btnSave->setEnabled(true);
    for (QPushButton *b : {btnApplyDefault, btnSaveDefault, btnDeleteDefault})
        b->setEnabled(true);
    // The password rows, captions included, only for a new user.
    for (QLineEdit *w : {edtPass, edtRepeat}) {
        // An existing user's password is not edited on this page but through changePassword.
        editFields->setRowVisible(w, isNew);
        w->setEnabled(isNew);
    }
    pnlDefaultName->hide();
    // Rights hidden by an earlier search or filter would otherwise seem to be missing for the next
    // user.
    edtSearch->clear();
    rbAll->setChecked(true);
}

// Opens the edit page for a new user. CodeUser keeps its old value, so `va` is what tells save()
// and backToList that this is not an edit.
void Tuser::newUser()
{
    if (session().FiscalYearReadOnly)
        return;
    clearPicture();
    showEditPanel(true);
    lblCaption->setText(QStringLiteral("كاربر جديد"));
    for (QLineEdit *e : {edtName, edtTitle, edtImei, edtIp, edtPass, edtRepeat})
        e->clear();
    chkInactive->setChecked(false);
    CreateTempTable(0);
    loadUserSpecials(0);
    // Has to follow CreateTempTable, which fills this box anew.
    cmbDefaults->setCurrentIndex(0);
    edtName->setFocus();
}

// Opens a new user with the rights and special flags of the selected one. Limits, order steps and
// default fields are not copied.
void Tuser::copyUser()
{
    const int from = currentCode();
    // Tested before newUser, which would return without opening the page, and the rights would
    // then be written with no user being edited.
    if (session().FiscalYearReadOnly || from == 0)
        return;
    newUser();
    // The copy starts from the user's flags; name and password are the new user's own.
    PermissionModel::statusesFromFlags(ops_, UserStore::flagText(from));
    loadSpecials(Permissions::normalised(UserStore::flagText(from)));
    // The list was drawn by newUser before the copied rights were put in.
    RefreshDetails();
}

// Loads the selected user into the edit page. viewUser uses it too and locks the page afterwards.
void Tuser::editUser()
{
    if (session().FiscalYearReadOnly || currentCode() == 0)
        return;
    // Remembered because save() and backToList need the code after the grid's selection may have
    // changed.
    CodeUser = currentCode();
    showEditPanel(false);
    const std::optional<UserStore::UserFields> f = UserStore::fields(CodeUser);
    if (!f)
        return;
    edtName->setText(f->name);
    edtTitle->setText(f->title);
    edtImei->setText(f->imei);
    edtIp->setText(f->ip);
    chkInactive->setChecked(f->inactive);
    clearPicture();
    // Set before the file is looked for, so a picture missing from this computer keeps its stored
    // path and is not lost when the user is saved.
    path = f->picture;
    if (!path.isEmpty() && QFileInfo::exists(path))
        setPicture(path);
    cmbMenuStyle->setCurrentIndex(TRibbon::getIndexStyleMenu(f->menuStyle));
    lblCaption->setText(QString::number(CodeUser));
    CreateTempTable(CodeUser);
    // Comes before loadUserSpecials: an unticked flag 545 or 955 clears its step list, which would
    // remove ticks loaded earlier.
    loadSpecials(Permissions::normalised(f->flags));
    loadUserSpecials(CodeUser);
}

void Tuser::viewUser()
{
    if (session().FiscalYearReadOnly)
        return;
    // Loads as for editing and then tests the page, because editUser returns without opening it
    // when no user is selected.
    editUser();
    if (!editing())
        return;
    viewing_ = true;
    // Disabling btnSave also stops F2, as save() looks at the button's state. The rights
    // themselves are guarded by `viewing_`.
    for (QPushButton *b : {btnSave, btnApplyDefault, btnSaveDefault, btnDeleteDefault})
        b->setEnabled(false);
    edtName->setFocus();
}

// Loads the default sets and the rights catalogue, then sets each right from the user's flags.
// Each call starts from the store, so changes left over from an earlier edit are dropped.
void Tuser::CreateTempTable(int userCode)
{
    // While this is false RefreshDetails returns at once, so a signal cannot draw the list from
    // half-loaded data.
    ready_ = false;
    sets_ = PermissionModel::loadDefaultSets(registryConnection());
    FillDefaultsList();
    ops_ = PermissionModel::loadCatalogue(registryConnection());
    QString flags = userCode ? UserStore::flagText(userCode) : QString();
    // An existing user with no stored flags also starts from the first set.
    if (flags.isEmpty() && !sets_.isEmpty())
        flags = QString::fromLatin1(sets_.first().value);   // a new user starts from set 1 read as flags
    PermissionModel::statusesFromFlags(ops_, flags);
    ready_ = true;
    if (tree->topLevelItemCount() > 0) {
        tree->setCurrentItem(tree->topLevelItem(0));
        tree->topLevelItem(0)->setExpanded(true);
    }
    // Selecting the tree's first item may just have put that item's group here through the
    // handler, so the root is set afterwards and the list starts with all rights.
    selectedGroup_ = PermissionModel::kRootGroup;
    RefreshDetails();
}

// Keeps each set's id as item data so that saveAsDefault can find it again. The entries follow the
// order of sets_, since applyDefault and deleteDefault use the box's index in sets_.
void Tuser::FillDefaultsList()
{
    cmbDefaults->clear();
    for (const DefaultSet &s : sets_)
        cmbDefaults->addItem(s.name, s.id);
}

// Rebuilds the rights list from ops_ by group, state and search text. listed_ records which
// operation each row shows: with listed_ = {2, 5}, row 1 is ops_[5].
void Tuser::RefreshDetails()
{
    if (!ready_)
        return;
    const int keepRow = opsList->currentRow();
    const QList<int> groupIds = PermissionModel::listedGroups(groups_, selectedGroup_);
    QMap<int, QString> groupNames;
    for (const PermissionGroup &g : groups_)
        groupNames.insert(g.id, g.name);
    const QString search = edtSearch->text();
    listed_.clear();
    for (int i = 0; i < ops_.size(); ++i) {
        const PermissionOperation &op = ops_[i];
        // The root is not filtered at all, so operations whose group is not in the tree also
        // appear there.
        if (selectedGroup_ != PermissionModel::kRootGroup && !groupIds.contains(op.group))
            continue;
        if ((rbActive->isChecked() && !op.active) || (rbInactive->isChecked() && op.active))
            continue;
        // The search matches a part of the right's or its group's name, with case counting.
        if (!search.isEmpty() && !op.name.contains(search) && !groupNames.value(op.group).contains(search))
            continue;
        listed_ << i;
    }
    opsList->setRowCount(int(listed_.size()));
    for (int r = 0; r < listed_.size(); ++r) {
        const PermissionOperation &op = ops_[listed_[r]];
        opsList->setItem(r, 0, new QTableWidgetItem(groupNames.value(op.group)));
        opsList->setItem(r, 1, new QTableWidgetItem(op.name));
        auto *status = new QTableWidgetItem(op.active ? QStringLiteral("فعال") : QStringLiteral("غیرفعال"));
        status->setForeground(op.active ? Qt::darkGreen : Qt::red);
        opsList->setItem(r, 2, status);
    }
    // Restores the row number and not the right itself; after a filter has removed rows, a
    // different right may stand there.
    if (keepRow >= 0 && keepRow < opsList->rowCount())
        opsList->setCurrentCell(keepRow, 0);
}

// Translates a row of the list to an index in ops_, or -1 when no row is current or it lies
// outside the list.
int Tuser::listedOperation(int row) const { return row >= 0 && row < listed_.size() ? listed_[row] : -1; }

// Switches one right on or off in memory. Nothing happens while viewing or without a row.
void Tuser::toggleRow(int row)
{
    const int i = listedOperation(row);
    if (i < 0 || viewing_)
        return;
    ops_[i].active = !ops_[i].active;
    RefreshDetails();
    // With a filter on, the changed right may leave the list. Of three active rights, switching
    // off row 2 leaves two rows, and min(2, 1) puts the cursor on row 1.
    opsList->setCurrentCell(std::min(row, opsList->rowCount() - 1), 0);
}

// Changes only the rights in the list, so the group, filter and search text decide how far "all"
// reaches.
void Tuser::setAllListed(bool active)
{
    if (viewing_)
        return;
    for (int i : listed_)
        ops_[i].active = active;
    RefreshDetails();
}

// Handles the keys of the rights list; everything else goes on to QDialog.
bool Tuser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == opsList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space) {
            toggleRow(opsList->currentRow());
            return true;
        }
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // Arrows toggle in pairs: the first press only marks.
            if (arrowMark_)
                toggleRow(opsList->currentRow());
            // Two arrow presses make one change: the first sets the mark, the second toggles the
            // right and clears it.
            arrowMark_ = !arrowMark_;
            return true;
        }
        // Another key, such as Up or Down, ends the pair, so the next side arrow only marks again.
        // Space returns earlier and leaves the mark.
        arrowMark_ = false;
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces all rights with those of the chosen set. The special boxes, limits and default fields
// stay as they are.
void Tuser::applyDefault()
{
    const int index = cmbDefaults->currentIndex();
    if (index < 0 || index >= sets_.size() || viewing_)
        return;
    // A fresh catalogue is taken, so changes made by hand are not mixed into the set.
    ops_ = PermissionModel::loadCatalogue(registryConnection());
    PermissionModel::statusesFromDefaultSet(ops_, sets_[index].value);
    RefreshDetails();
}

// Stores the current rights as a new set or over one of the same name, case aside. Only sets_
// changes here; the sets reach the store with save(), so leaving without saving drops them.
void Tuser::saveAsDefault(const QString &name)
{
    if (name.isEmpty()) {
        FarsiShowMessage(QStringLiteral("انتخاب نام ضروری است"), mtInformation);
        pnlDefaultName->hide();
        return;
    }
    int found = -1;
    int maxId = 0;
    for (int i = 0; i < sets_.size(); ++i) {
        // The next id is one above the highest in use: ids 1, 2 and 4 lead to 5, not to the free
        // 3.
        maxId = std::max(maxId, sets_[i].id);
        if (sets_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            found = i;
    }
    const QByteArray value = PermissionModel::defaultSetFromStatuses(ops_);
    // The first set may not be replaced, as CreateTempTable starts new users from it. The panel
    // stays open for another name.
    if (found >= 0 && sets_[found].id == PermissionModel::kFirstSet) {
        FarsiShowMessage(QStringLiteral("نمی توانید از نام های پیش فرض استفاده کنید،لطفا نام دیگری انتخاب کنید"), mtWarning);
        edtDefaultName->clear();
        edtDefaultName->setFocus();
        return;
    }
    int selectId = 0;
    if (found < 0) {
        sets_.append({maxId + 1, name, value});
        selectId = maxId + 1;
        FarsiShowMessage(QStringLiteral("تنظیمات پیش فرض جدید ثبت شد"), mtInformation);
    } else if (FarsiMessageDlg(QStringLiteral("این نام قبلا انتخاب شده است ، تنظیمات جایگزین شوند؟"), mtWarning, 2, 2) == 1) {
        sets_[found].value = value;
        selectId = sets_[found].id;
        FarsiShowMessage(QStringLiteral("تنظیمات پیش فرض جایگزین شد"), mtInformation);
    }
    // Stays 0 when the user declines to replace a set, and the box then keeps its choice.
    if (selectId) {
        FillDefaultsList();
        cmbDefaults->setCurrentIndex(cmbDefaults->findData(selectId));
    }
    pnlDefaultName->hide();
}

// Removes the chosen set from sets_ only; like a new one, the change is stored with save(). The
// first set cannot be removed.
void Tuser::deleteDefault()
{
    const int index = cmbDefaults->currentIndex();
    if (index < 0 || index >= sets_.size())
        return;
    if (sets_[index].id == PermissionModel::kFirstSet) {
        FarsiShowMessage(QStringLiteral("امکان حذف پیش فرض 1 وجود ندارد"), mtWarning);
        return;
    }
    sets_.removeAt(index);
    FillDefaultsList();
}

// Ticks the special boxes from the flag bytes. It reads up to flag 1557 without a test of the
// length, so callers pass the bytes through Permissions::normalised.
void Tuser::loadSpecials(const QByteArray &flags)
{
    for (const SpecialFlag &s : kSpecialFlags) {
        // For an inverted flag '1' means not allowed: '1' at index 1352 leaves the box of flag
        // 1353 unticked.
        const bool set = flags.at(s.flag - 1) == '1';
        specialFlags[s.flag]->setChecked(s.invertedStorage ? !set : set);
    }
    // Loaded as stored, both of a pair set included: only a choice the user makes clears the other.
    for (const SpecialRadio &r : kSpecialRadios) {
        // Blocked so that ticking one button does not clear its partner while both are loaded as
        // stored.
        const QSignalBlocker quiet(specialRadios[r.flag]);
        specialRadios[r.flag]->setChecked(flags.at(r.flag - 1) == '1');
    }
    (flags.at(kSerialSearchFlag - 1) == '1' ? rbSerialSimilar : rbSerialExact)->setChecked(true);
}

// Writes the special boxes into the flag bytes, the reverse of loadSpecials. Other bytes are left
// alone, and the array must already reach flag 1557.
void Tuser::storeSpecials(QByteArray &flags) const
{
    for (const SpecialFlag &s : kSpecialFlags) {
        const bool ticked = specialFlags[s.flag]->isChecked();
        flags[s.flag - 1] = (s.invertedStorage ? !ticked : ticked) ? '1' : '0';
    }
    const bool warehouse = specialFlags[721]->isChecked();
    for (const SpecialRadio &r : kSpecialRadios) {
        const bool onlyWithWarehouse = r.flag == 722 || r.flag == 723;
        // The two warehouse choices count only while flag 721 is ticked. The other pairs are
        // stored as they stand.
        flags[r.flag - 1] = specialRadios[r.flag]->isChecked() && (!onlyWithWarehouse || warehouse) ? '1' : '0';
    }
    flags[kSerialSearchFlag - 1] = rbSerialSimilar->isChecked() ? '1' : '0';
}

// Gathers the whole page and hands it to UserStore, which accepts or refuses it. Returns true only
// when the user was stored; after a refusal the page stays open with its entries.
bool Tuser::save()
{
    // F2 and cancel() call this without the button, so its state is tested here. That is what
    // keeps a viewed user from being saved.
    if (session().FiscalYearReadOnly || !btnSave->isEnabled() || !editing())
        return false;
    // Flags the form does not show keep what is stored; a new user starts from none.
    const QByteArray stored = va ? QByteArray() : Permissions::normalised(UserStore::flagText(CodeUser));
    QByteArray flags = PermissionModel::flagsFromStatuses(ops_, stored);
    // Runs after the rights list has been written, so the special box decides where both cover the
    // same flag.
    storeSpecials(flags);
    UserStore::UserEdit e;
    e.isNew = va;
    e.code = CodeUser;
    e.name = edtName->text();
    e.title = edtTitle->text();
    e.password = edtPass->text();
    e.repeat = edtRepeat->text();
    e.imei = edtImei->text();
    e.ip = edtIp->text();
    e.inactive = chkInactive->isChecked();
    e.picture = path;
    e.menuStyle = cmbMenuStyle->currentText();
    e.flags = flags;
    // The default sets travel with the user, and this is where sets added, replaced or deleted on
    // the page leave the form.
    e.defaultSets = sets_;
    e.limits = limits();
    e.userDefaults = userDefaults();
    const UserStore::SaveResult result = UserStore::save(e);
    if (!result.ok) {
        const QMap<UserStore::Field, QLineEdit *> fields = {
            {UserStore::Field::Name, edtName},         {UserStore::Field::Password, edtPass},
            {UserStore::Field::Repeat, edtRepeat},     {UserStore::Field::Ip, edtIp},
            {UserStore::Field::Customer, edtCustomer}, {UserStore::Field::CashBox, edtCashBox},
            {UserStore::Field::Store, edtStore}};
        // The special fields' own sub-pages: the buyer on the second, the cash box and the warehouse on the first.
        if (result.focus == UserStore::Field::Customer || result.focus == UserStore::Field::CashBox
            || result.focus == UserStore::Field::Store || result.focus == UserStore::Field::GoodsGroups) {
            editTabs->setCurrentIndex(1);
            specialTabs->setCurrentIndex(result.focus == UserStore::Field::Customer      ? 1
                                         : result.focus == UserStore::Field::GoodsGroups ? 2
                                                                                         : 0);
        }
        if (result.focus == UserStore::Field::CashBox)
            edtCashBox->clear();
        // A refusal that concerns no line edit, such as one about the goods groups, finds a null
        // pointer here and moves no focus.
        if (QLineEdit *field = fields.value(result.focus))
            field->setFocus();
        if (!result.refusal.text.isEmpty())
            FarsiShowMessage(result.refusal.text, int(result.refusal.kind));
        return false;
    }
    const int saved = result.code;
    usercode = saved;
    // True only when an existing user is saved and it is the one logged in; the offer to start
    // again is made for no one else.
    const bool ownRecord = !va && saved == CurrentUserCode;
    backToList();
    // backToList selects only an edited user, so a new one is selected here by the code the store
    // returned.
    selectCode(saved);
    if (ownRecord
        && FarsiMessageDlg(QStringLiteral("کاربر گرامي جهت اعمال تغييرات انجام شده از منوي خروج ، گزينه شروع مجدد را بزنيد . "
                                          "آيا مايل به اجراي شروع مجدد هستيد ؟"),
                           mtWarning, 2, 2) == 1
        && pas) {
        // Hidden while the log-in form runs. An accepted log-in closes this form, a cancelled one
        // brings it back.
        hide();
        if (runModal(*pas) == QDialog::Accepted)
            close();
        else
            show();
    }
    return true;
}

// Leaves the edit page without saving: the list is read again, the edited user selected, and the
// buttons and `viewing_` set back for the next user. A new user has no code to select, so the
// first row stays current.
void Tuser::backToList()
{
    const int code = va ? 0 : CodeUser;
    reloadList();
    if (code)
        selectCode(code);
    btnSave->setEnabled(true);
    pages->setCurrentIndex(0);
    editTabs->setCurrentIndex(0);
    pnlDefaultName->hide();
    viewing_ = false;
    listButtonsFromFlags();
    grid->setFocus();
    if (code)
        selectCode(code);
}

// Ends the editing. Viewing ends without a question, since nothing can have been changed to save.
void Tuser::cancel()
{
    if (!editing())
        return;
    if (!viewing_) {
        const int answer = FarsiMessageDlg(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), mtConfirmation, 3, 0);
        // Answer 6 saves, and save() goes back to the list itself or stays on the page when it is
        // refused. The other answers drop the changes.
        if (answer == 6) {
            save();
            return;
        }
    }
    backToList();
}

// Deletes the selected user after two confirmations. The last one in the list is kept.
void Tuser::deleteUser()
{
    if (session().FiscalYearReadOnly)
        return;
    if (model_->rowCount() == 1) {
        FarsiShowMessage(QStringLiteral("حداقل يک کاربر بايد براي سيستم تعريف شده باشد"), mtWarning);
        return;
    }
    if (model_->rowCount() == 0 || currentCode() == 0) {
        FarsiShowMessage(QStringLiteral("کاربري براي حذف وجود ندارد"), mtError);
        return;
    }
    const int code = currentCode();
    if (FarsiMessageDlg(QStringLiteral("آيا ميخواهيد کاربر فوق را حذف نمائيد ؟"), mtWarning, 2, 2) != 1)
        return;
    if (FarsiMessageDlg(QStringLiteral("آيا مطمئن هستيد از حذف اين کاربر ؟"), mtWarning, 2, 2) != 1)
        return;
    const ServiceOutcome removed = UserStore::remove(code);
    // The notices are shown before the outcome is tested, so the reason for a refusal is seen as
    // well.
    for (const Notice &n : removed.notices)
        FarsiShowMessage(n.text, int(n.kind));
    if (!removed)
        return;
    reloadList();
}

// Asks for one masked text. A cancelled dialog returns a null string, which is what ends
// changePassword.
QString Tuser::askPassword(const QString &title, const QString &label)
{
    QInputDialog d(this);
    d.setObjectName(QStringLiteral("passwordInput"));
    d.setWindowTitle(title);
    d.setLabelText(label);
    d.setTextEchoMode(QLineEdit::Password);
    d.setLayoutDirection(Qt::RightToLeft);
    if (runModal(d) != QDialog::Accepted)
        return QString();
    return d.textValue();
}

// Asks for the current password, the new one and its repetition. Each question returns after a
// wrong entry until it is answered or cancelled, and only when all three have passed is the change
// written, so a cancel on the way leaves the old password.
void Tuser::changePassword()
{
    const int code = currentCode();
    if (code == 0)
        return;
    // Read once before the questions; the store is not asked again for each attempt.
    const QString stored = UserStore::storedPassword(code);
    for (;;) {
        const QString current = askPassword(QStringLiteral("کلمه عبور فعلی"), QStringLiteral("کلمه عبور فعلی را وارد کنید"));
        if (current.isNull())
            return;
        if (PasswordHash::check(current, stored) || (stored.isEmpty() && current.isEmpty()))
            break;
        FarsiShowMessage(QStringLiteral("کلمه عبور فعلی اشتباه می باشد"), mtWarning);
    }
    QString fresh;
    for (;;) {
        fresh = askPassword(QStringLiteral("کلمه عبور جدید"), QStringLiteral("کلمه عبور جدید را وارد کنید"));
        if (fresh.isNull())
            return;
        if (PasswordRules::acceptable(fresh))
            break;
        FarsiShowMessage(QStringLiteral("کلمه عبور خالی یا صفر نمی تواند باشد"), mtWarning);
    }
    for (;;) {
        const QString repeat = askPassword(QStringLiteral("تکرار کلمه عبور جدید"), QStringLiteral("کلمه عبور جدید را وارد دوباره کنید"));
        if (repeat.isNull())
            return;
        if (PasswordRules::sameTwice(repeat.trimmed(), fresh.trimmed()))
            break;
        FarsiShowMessage(QStringLiteral("تکرار کلمه عبور جدید اشتباه می باشد"), mtWarning);
    }
    UserStore::changePassword(code, fresh);
    reloadList();
    // reloadList has moved the selection to the first row, so the user is selected again.
    selectCode(code);
}

bool Tuser::IsValidIpAddress(const QString &text) { return UserStore::IsValidIpAddress(text); }

// Qt calls this for Esc. On the edit page it ends only the editing; on the list it goes through
// close(), so that closeEvent can enable the main window again.
void Tuser::reject()
{
    if (editing())
        cancel();
    else
        close();
}

// Closing the window from the edit page only leads back to the list, after cancel() has asked
// about saving.
void Tuser::closeEvent(QCloseEvent *event)
{
    if (editing()) {
        event->ignore();
        cancel();
        return;
    }
    // In choosing mode the main window's state is left alone; otherwise karbaranExecute has
    // disabled it and it is released here.
    if (Show_Test != 2 && Fmain)
        Fmain->setEnabled(true);
    QDialog::closeEvent(event);
}
