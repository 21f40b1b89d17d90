/*
 * Builds and runs the person list: a search box, person groups as grid and tree, the persons grid
 * and the details of the current person. A change of text or group leads to listboxChange(), which
 * builds the condition, and openPersons(), which reads the rows and refreshes footers and details.
 * Three flags hold this chain back: loadningFrom while the window is being shown, dosearch while
 * groups are moved quietly, and groupSignals_ while the grid and tree are set from code.
 * enterlist() hands the current person to the caller according to test_show, and done() leads to
 * the clean-up in FormClose().
 */
#include "parties/list_name.h"
#include "core/ui/GridSort.h"
#include "core/db/Settings.h"
#include "core/ui/Captions.h"
#include "core/ui/FormLayouts.h"
#include "core/Fmain.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/db/CodeLookups.h"
#include "core/db/LookupServices.h"
#include "core/db/Session.h"
#include "parties/PersonDelete.h"
#include "parties/dialf.h"
#include "parties/g_kala_discount.h"
#include "parties/Form2.h"
#include "parties/TForm2Form.h"
#include "parties/PersonPickOutcomes.h"
#include "parties/PersonsModel.h"

#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// A QPointer turns null by itself when the window is destroyed, so it has to be tested before use.
QPointer<Tlist_name> list_name;

namespace {

const QString kNoPersonListed = QStringLiteral("شخصي ثبت نشده است");

QPushButton *listButton(QWidget *parent, QLayout *layout, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    layout->addWidget(b);
    return b;
}

QLabel *listDetailLabel(QWidget *parent, QLayout *layout, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    layout->addWidget(l);
    return l;
}

// Replaces the grid's rows with what is left of the query, taking its first columns fields in
// order. The field at checkColumn becomes a check box, ticked for the value 1; the default of -1
// matches no column, so all fields are text.
void fillPersonGrid(QTableWidget *grid, QSqlQuery &q, int columns, int checkColumn = -1)
{
    grid->setRowCount(0);
    while (q.next()) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        for (int c = 0; c < columns; ++c) {
            auto *item = new QTableWidgetItem;
            if (c == checkColumn)
                item->setCheckState(q.value(c).toInt() == 1 ? Qt::Checked : Qt::Unchecked);
            else
                item->setText(q.value(c).toString());
            grid->setItem(r, c, item);
        }
    }
    // The rows in the order the titles chose.
    if (const QList<TSortKey> keys = sortKeysOf(*grid); !keys.isEmpty())
        setSortKeys(*grid, keys);
}

}

Tlist_name::Tlist_name(QWidget *parent) : Tlist_name(parent, Role::RunList) {}

// Only the RunList role takes over the global list_name and runs FormCreate(); a window made with
// another role gets the same widgets and connections without either.
Tlist_name::Tlist_name(QWidget *parent, Role role) : Tlist_nameBase(parent), role_(role)
{
    if (role == Role::RunList)
        list_name = this;
    setObjectName(QStringLiteral("list_name"));
    CtrlSOpensLayoutSettings = true;
    setWindowTitle(QStringLiteral("      ليست اشخاص"));
    setLayoutDirection(Qt::RightToLeft);

    auto *root = new QVBoxLayout(this);
    Panel9 = new QWidget(this);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    auto *tools = new QHBoxLayout(Panel9);
    tools->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Panel9);
    BitBtn2 = listButton(this, tools, "BitBtn2", QStringLiteral("جديد   F2"));
    BitBtn6 = listButton(this, tools, "BitBtn6", QStringLiteral("بازبيني F3"));
    BitBtn3 = listButton(this, tools, "BitBtn3", QStringLiteral("اصـلاح  F4"));
    BitBtn1 = listButton(this, tools, "BitBtn1", QStringLiteral("حذف   F5"));
    btn_showGardesh = listButton(this, tools, "btn_showGardesh", QStringLiteral("نمايش گردش F6"));
    btnTafzili = listButton(this, tools, "btnTafzili", QStringLiteral("گردش تفصيلي2"));
    SpeedButton1 = listButton(this, tools, "SpeedButton1", QStringLiteral("تغییرسطحF7"));
    BitBtn10 = listButton(this, tools, "BitBtn10", QStringLiteral("چاپ اول دوره F8"));
    BitBtn7 = listButton(this, tools, "BitBtn7", QStringLiteral("شماره گيري F9"));
    BitBtn7->hide();
    BitBtn12 = listButton(this, tools, "BitBtn12", QStringLiteral("نمایش عکس F10"));
    BitBtn9 = listButton(this, tools, "BitBtn9", QStringLiteral("چاپ"));
    BitBtn5 = listButton(this, tools, "BitBtn5", QStringLiteral("انتخابEnter"));
    BitBtn4 = listButton(this, tools, "BitBtn4", QStringLiteral("خروج  Esc"));
    auto *tools2 = new QHBoxLayout;
    root->addLayout(tools2);
    BitBtn8 = listButton(this, tools2, "BitBtn8", QStringLiteral("گروه اشخاص "));
    transfer_btn = listButton(this, tools2, "transfer_btn", QStringLiteral("انتقال اطلاعات"));
    BitBtn16 = listButton(this, tools2, "BitBtn16", QStringLiteral("اطلاعات جزئي"));
    BitBtn14 = listButton(this, tools2, "BitBtn14", QStringLiteral("ليست عکس ها"));
    SpeedButton6 = listButton(this, tools2, "SpeedButton6", QStringLiteral("بروزرسانی تلفن ها"));
    ExcelInputBtn = listButton(this, tools2, "ExcelInputBtn", QStringLiteral("ورود اکسل"));
    gsh_btn = listButton(this, tools2, "gsh_btn", QStringLiteral("تخفيف گروهي کالا"));
    Button1 = listButton(this, tools2, "Button1", QString());
    Button1->setFixedSize(4, 6);
    Button1->setFocusPolicy(Qt::NoFocus);
    // An auto-default button in a dialog answers Enter, the key listKey() uses to move between the
    // widgets and to choose a person. The loop reaches the buttons made so far, not those created
    // further down.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    auto *search = new QHBoxLayout;
    root->addLayout(search);
    nserach = new QComboBox(this);
    nserach->setObjectName(QStringLiteral("nserach"));
    // The entries are added in the order of searchFields(), so the box's index is the field number
    // that the search, the digit check and the saved setting use. Another order or an extra entry
    // would break all three.
    for (int i = 0; i < PersonsQuery::searchFields().size(); ++i)
        nserach->addItem(PersonsQuery::searchCaption(i, session().SoftwareType));
    listbox = new QLineEdit(this);
    listbox->setObjectName(QStringLiteral("listbox"));
    listbox->setPlaceholderText(QStringLiteral("F12 جستجو"));
    search->addWidget(nserach);
    search->addWidget(listbox, 1);

    auto *middle = new QHBoxLayout;
    root->addLayout(middle, 1);
    auto *groupsBox = new QVBoxLayout;
    middle->addLayout(groupsBox);
    chxGroupFilter = new QCheckBox(this);
    Captions::setCaption(chxGroupFilter, QStringLiteral("نمايش زير &گروه ها"));
    chxGroupFilter->setObjectName(QStringLiteral("chxGroupFilter"));
    edt_search_group_Person = new QLineEdit(this);
    edt_search_group_Person->setObjectName(QStringLiteral("edt_search_group_Person"));
    edt_search_group_Person->setPlaceholderText(QStringLiteral("جستجو"));
    dxtreeGroup = new QTreeWidget(this);
    dxtreeGroup->setObjectName(QStringLiteral("dxtreeGroup"));
    dxtreeGroup->setHeaderHidden(true);
    dxtreeGroup->setLayoutDirection(Qt::RightToLeft);
    DBGrid2 = new QTableWidget(0, 2, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام گروه")});
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sortByTitles(*DBGrid2);
    groupsBox->addWidget(chxGroupFilter);
    groupsBox->addWidget(edt_search_group_Person);
    groupsBox->addWidget(dxtreeGroup, 1);
    groupsBox->addWidget(DBGrid2, 1);

    auto *personsBox = new QVBoxLayout;
    middle->addLayout(personsBox, 3);
    sql1 = new PersonsModel(this);
    sql1->setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    sql1->setTitle(QStringLiteral("secondcode"), QStringLiteral("کد دوم شخص"));
    sql1->setTitle(QStringLiteral("fname"), QStringLiteral("نام"));
    sql1->setTitle(QStringLiteral("namecherk"), QStringLiteral("نام خانوادگي/شرکت"));
    sql1->setTitle(QStringLiteral("mah_n"), QStringLiteral("ماهيت"));
    sql1->setTitle(QStringLiteral("man_n"), QStringLiteral("مبلغ مانده"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(sql1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The view's own sorting stays off because a click on a title is handled below through
    // SortGridByColumn().
    DBGrid1->setSortingEnabled(false);
    personsBox->addWidget(DBGrid1, 1);
    auto *footer = new QHBoxLayout;
    personsBox->addLayout(footer);
    lblCount = listDetailLabel(this, footer, "lblCount");
    lblSum = listDetailLabel(this, footer, "lblSum");
    ChCurrenyForAzri = new QCheckBox(QStringLiteral("نمایش جداکننده"), this);
    ChCurrenyForAzri->setObjectName(QStringLiteral("ChCurrenyForAzri"));
    ChCurrenyForAzri->hide();
    footer->addWidget(ChCurrenyForAzri);
    connect(ChCurrenyForAzri, &QCheckBox::toggled, this, [this](bool on) { sql1->setGroupDigits(on); });

    auto *bottom = new QHBoxLayout;
    root->addLayout(bottom);
    auto *labels = new QVBoxLayout;
    bottom->addLayout(labels, 1);
    lblDates = listDetailLabel(this, labels, "lblDates");
    lblCherk = listDetailLabel(this, labels, "lblCherk");
    lblZamin = listDetailLabel(this, labels, "lblZamin");
    lblAddres = listDetailLabel(this, labels, "lblAddres");
    lblAddres2 = listDetailLabel(this, labels, "lblAddres2");
    phonesPanel = new QWidget(this);
    auto *phones = new QHBoxLayout(phonesPanel);
    Tel_DBG = new QTableWidget(0, 3, phonesPanel);
    Tel_DBG->setObjectName(QStringLiteral("Tel_DBG"));
    Tel_DBG->setHorizontalHeaderLabels({QStringLiteral("نوع"), QStringLiteral("شرح"), QStringLiteral("پيامک")});
    Saier_DBG = new QTableWidget(0, 2, phonesPanel);
    Saier_DBG->setObjectName(QStringLiteral("Saier_DBG"));
    Saier_DBG->setHorizontalHeaderLabels({QStringLiteral("نوع"), QStringLiteral("شرح")});
    for (QTableWidget *g : {Tel_DBG, Saier_DBG}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        sortByTitles(*g);
    }
    phones->addWidget(Tel_DBG);
    phones->addWidget(Saier_DBG);
    bottom->addWidget(phonesPanel, 2);
    detail2Panel = new QWidget(this);
    detail2Panel->setObjectName(QStringLiteral("detail2Panel"));
    detail2Panel->hide();
    bottom->addWidget(detail2Panel);
    buildDetail2Panel();

    buildPanels();

    connect(listbox, &QLineEdit::textChanged, this, [this] { listboxChange(); });
    connect(nserach, &QComboBox::currentIndexChanged, this, &Tlist_name::nserachChange);
    // A move between columns of the same row is ignored, as the group has not changed. On a new
    // row the tree follows first, with its signals held back, and then the persons are searched.
    connect(DBGrid2, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!groupSignals_ || row == previous)
            return;
        if (row >= 0 && row < DBGrid2->rowCount())
            showGroupInTree(DBGrid2->item(row, 0)->text().toInt());
        DsqrygkalaDataChange();
    });
    // The tree does not search by itself: it moves the group grid, and the grid's change of row
    // starts the search. A node of the group the grid already stands on therefore changes nothing.
    connect(dxtreeGroup, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (groupSignals_ && item)
            moveToGroup(item->data(0, Qt::UserRole).toInt());
    });
    connect(chxGroupFilter, &QCheckBox::clicked, this, &Tlist_name::chxGroupFilterClick);
    connect(edt_search_group_Person, &QLineEdit::textChanged, this, &Tlist_name::edt_search_group_PersonChange);
    // The selection model exists only once setModel() has run, and setting another model would
    // replace it and lose this connection.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { DataSource1DataChange(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (BitBtn5->isEnabled())
            enterlist();
    });
    // The sort state is shared through a pointer held by the lambda, so it lasts from click to
    // click as long as the connection does. After sorting, the list goes to the first row instead
    // of following the person.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, sort = std::make_shared<TGridSort>()](int column) {
        SortGridByColumn(*DBGrid1, column, *sort);
        selectPersonRow(0);
    });
    connect(BitBtn5, &QPushButton::clicked, this, &Tlist_name::enterlist);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { close(); });
    connect(BitBtn2, &QPushButton::clicked, this, &Tlist_name::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &Tlist_name::BitBtn3Click);
    connect(BitBtn6, &QPushButton::clicked, this, &Tlist_name::BitBtn6Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tlist_name::BitBtn1Click);
    connect(gsh_btn, &QPushButton::clicked, this, &Tlist_name::gsh_btnClick);
    connect(BitBtn7, &QPushButton::clicked, this, &Tlist_name::BitBtn7Click);
    connect(Button1, &QPushButton::clicked, this, &Tlist_name::Button1Click);
    connect(BitBtn8, &QPushButton::clicked, this, &Tlist_name::BitBtn8Click);
    connect(btn_showGardesh, &QPushButton::clicked, this, &Tlist_name::btn_showGardeshClick);
    connect(btnTafzili, &QPushButton::clicked, this, &Tlist_name::btnTafziliClick);
    connect(DBGridEh1, &QTableWidget::itemDoubleClicked, this, &Tlist_name::btnTafziliClick);

    // The function keys and Esc through the base form; nothing while the picture panel is shown.
    auto key = [this](int k, QPushButton *b, std::function<void()> run) {
        // The button's state is read at the key press, not when the key is bound, so the keys
        // follow what applyPermissions() set last. A null button leaves the picture panel as the
        // one condition.
        bindKey(k, [this, b, run] {
            if (!Panel11->isVisible() && (!b || b->isEnabled()))
                run();
        });
    };
    key(Qt::Key_F2, BitBtn2, [this] { BitBtn2Click(); });
    key(Qt::Key_F3, BitBtn6, [this] { BitBtn6Click(); });
    key(Qt::Key_F4, BitBtn3, [this] { BitBtn3Click(); });
    key(Qt::Key_F5, BitBtn1, [this] { BitBtn1Click(); });
    key(Qt::Key_F6, btn_showGardesh, [this] { btn_showGardesh->click(); });
    // F9: the phone window (its button stays hidden).
    key(Qt::Key_F9, nullptr, [this] { BitBtn7Click(); });
    key(Qt::Key_F10, BitBtn12, [this] { BitBtn12Click(); });
    key(Qt::Key_F11, nullptr, [this] { nserach->setFocus(); });
    key(Qt::Key_F12, nullptr, [this] { listbox->setFocus(); });
    // Esc works in two steps: with Panel19 open it closes just that, and the next press closes the
    // list.
    key(Qt::Key_Escape, nullptr, [this] {
        if (Panel19->isVisible())
            hideDetails();
        else
            close();
    });
    if (role == Role::RunList)
        FormCreate();
}

void Tlist_name::FormCreate()
{
    if (Fmain)
        resize(Fmain->size());
    tblxKol_.create(Detail2Balances::kPairsColumns);
    tblx_.create(Detail2Balances::kAccountsColumns);
    PersonGroups::walk(mainConnection());
}

// Showing the window again reads the list again. FormActivate() has to come last: the details are
// skipped while FormShow() holds loadningFrom, so this call is the one that fills them for the
// first person.
void Tlist_name::showEvent(QShowEvent *event)
{
    Tlist_nameBase::showEvent(event);
    FormShow();
    restoreLayout();
    FormActivate();
}

void Tlist_name::FormShow()
{
    // While this is set, changes of group and person return early. The steps below can fill
    // widgets in turn without a search for each, and the single search at the end sees all of them
    // ready.
    loadningFrom = true;
    chxGroupFilter->setChecked(false);
    // 2. The user's permitted person groups; 4. the persons.
    openSource();
    dosearch = false;
    // 3. The detail-2 balances and their panel.
    FillDetail2Balances();
    // 5.
    if (test_show == 0) {
        // Clearing the box would emit textChanged and search with groups and settings that are not
        // read yet.
        const QSignalBlocker block(listbox);
        listbox->clear();
    }
    // 6.
    QString value;
    TSettings::LoadSettings(321, value);
    // With 2 the typed text becomes part of the condition and hides the other persons; with 1 the
    // persons of the group stay listed and the search moves to a match. Anything but "2" in the
    // setting counts as 1.
    SearchType = value.trimmed() == QLatin1String("2") ? 2 : 1;
    // 7.
    reopenGroups();
    dosearch = true;
    // 8.
    BitBtn5->setEnabled(test_show != PersonPickOutcomes::kBrowse);
    // 10.
    applyPermissions();
    // 11. The picture panel where it was left.
    showPictureAtStart();
    // Balances grouped, or with setting 308 plain until the separator box is ticked.
    {
        QString plain;
        TSettings::LoadSettings(308, plain);
        const bool currencyUnit = plain.trimmed() == QLatin1String("1");
        ChCurrenyForAzri->setVisible(currencyUnit);
        sql1->setGroupDigits(!currencyUnit || ChCurrenyForAzri->isChecked());
    }
    // 12. The search field.
    QString field;
    TSettings::LoadSettings(20, field);
    // An empty or unreadable setting gives 0, the first field; selectSearchField() bounds a number
    // that is too high.
    int index = field.trimmed().toInt();
    // The value 100 asks for the code and name field in place of the saved one. FormClose() sets
    // searchindex back to 0, so it holds for one showing.
    if (searchindex == 100)
        index = PersonsQuery::kCodeNameField;
    hideDetails();
    // 13. A typed key from a lookup.
    if (!codeX.trimmed().isEmpty())
        index = PersonsQuery::kCodeNameField;
    selectSearchField(index);
    if (!codeX.trimmed().isEmpty()) {
        // The key is put in silently, as the search below takes it up; otherwise the same search
        // would run twice.
        const QSignalBlocker block(listbox);
        listbox->setText(codeX);
    }
    // 16. The search, once.
    listboxChange();
    focusSearchBox(!codeX.trimmed().isEmpty());
    loadningFrom = false;
}

void Tlist_name::selectSearchField(int index)
{
    // Without the block, nserachChange() could empty the search text. The bound keeps an old
    // setting usable: a saved 15 in a box of 10 entries selects entry 9.
    const QSignalBlocker block(nserach);
    nserach->setCurrentIndex(qBound(0, index, int(nserach->count() - 1)));
}

void Tlist_name::focusSearchBox(bool typedKey)
{
    // Set before setFocus(), because the event filter reads selectOnEntry_ while the focus
    // arrives.
    selectOnEntry_ = !typedKey;
    listbox->setFocus();
    if (selectOnEntry_) {
        listbox->selectAll();
    } else {
        listbox->deselect();
        listbox->setCursorPosition(int(listbox->text().size()));
    }
}

// Gives the model its source for the user's permitted groups. It has to run before the groups and
// persons are read, since reopenGroups() uses the permittedGroups_ filled here.
void Tlist_name::openSource()
{
    QString permitted;
    TPermissionFilters::GshFilter(1, TPermissionFilters::kPersonGroup, permitted);
    permittedGroups_ = PersonsQuery::codesOfList(permitted);
    // reopenGroups() takes an empty list as no restriction. A filter that has text but yields no
    // codes is therefore turned into the single code -100, so that it still counts as a
    // restriction.
    if (!permitted.isEmpty() && permittedGroups_.isEmpty())
        permittedGroups_ = {-100};
    sql1->setSource(PersonsQuery::rowsSource(Permissions::allowed(195), permittedGroups_));
    phoneCondition_ = {};
}

void Tlist_name::FormActivate() { DataSource1DataChange(); }

// The layout's choice of columns is kept in layoutShown_, because openPersons() runs
// applyPermissions() after each reading, which hides all columns and has to bring the user's
// choice back.
void Tlist_name::restoreLayout()
{
    layoutShown_ = RestoreLayoutShownColumns(this, DBGrid1->objectName());
    applyPermissions();
}

// Sets buttons, labels and columns from the user's flags and the settings. It runs again after
// each reading of the persons, so a visibility or enabled state that is set elsewhere for one of
// these widgets does not last.
void Tlist_name::applyPermissions()
{
    using Permissions::allowed;
    BitBtn2->setEnabled(allowed(1));
    for (QPushButton *b : {BitBtn3, SpeedButton1, BitBtn10, BitBtn9})
        b->setEnabled(allowed(2));
    BitBtn6->setEnabled(allowed(3));
    BitBtn1->setEnabled(allowed(4));
    btn_showGardesh->setEnabled(allowed(111));
    btnTafzili->setVisible(allowed(111) && CurrentUser.Taf2Person);
    BitBtn8->setVisible(allowed(156));
    auto column = [&](const char *field, bool visible) {
        // A field the model does not have gives a negative column and is skipped.
        const int c = sql1->columnOf(QString::fromLatin1(field));
        if (c >= 0)
            DBGrid1->setColumnHidden(c, !visible);
    };
    // All columns start hidden, so a field of the query that no flag, setting or layout names is
    // not shown.
    for (int c = 0; c < sql1->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, true);
    const std::pair<const char *, bool> byFlags[] = {{"code", allowed(189)},      {"fname", allowed(190)},
                                                     {"namecherk", allowed(191)}, {"mah_n", allowed(192)},
                                                     {"man_n", allowed(192)}};
    for (const auto &[field, visible] : byFlags)
        column(field, visible);
    // secondcode is not among byFlags, so the saved layout has the last word on it, over setting
    // 691.
    column("secondcode", TSettings::LoadSettings(691));
    // The user's saved layout shows or hides columns; a column his flags deny stays hidden.
    for (auto it = layoutShown_.cbegin(); it != layoutShown_.cend(); ++it)
        if (const int c = sql1->columnOf(it.key()); c >= 0)
            DBGrid1->setColumnHidden(c, !it.value());
    // The denied columns are hidden a second time because the layout may have shown them: with
    // flag 192 off and man_n shown in the layout, the loop above shows the balance and this one
    // hides it again.
    for (const auto &[field, visible] : byFlags)
        if (!visible)
            column(field, false);
    lblSum->setVisible(allowed(192));
    phonesPanel->setVisible(allowed(193));
    lblAddres->setVisible(allowed(194));
    lblAddres2->setVisible(allowed(194));
    lblCherk->setVisible(allowed(195));
    lblZamin->setVisible(allowed(196));
    gsh_btn->setVisible(allowed(531) && session().SoftwareType == 6);
    ShowDetail2Panel();
    transfer_btn->setVisible(allowed(928) && TSettings::LoadSettings(401));
    ExcelInputBtn->setVisible(allowed(1338));
    // This setting works the other way round from 401: when it is on, the button goes away.
    SpeedButton6->setVisible(!TSettings::LoadSettings(636));
}

void Tlist_name::reopenGroups()
{
    PersonGroups::walk(mainConnection());
    // Both are needed: with flag 314 off, or with no permitted codes, all groups are read.
    const bool restricted = Permissions::flag(314) && !permittedGroups_.isEmpty();
    qryGsh = PersonGroups::rows(mainConnection(), restricted ? permittedGroups_ : QList<int>{});
    fillGroupWidgets();
}

// Fills the grid and the tree from qryGsh, keeping the names that contain the filter text. No
// search starts from here, as groupSignals_ is off throughout; callers that need the persons to
// follow call DsqrygkalaDataChange() afterwards.
void Tlist_name::fillGroupWidgets()
{
    groupSignals_ = false;
    const QString filter = edt_search_group_Person->text();
    DBGrid2->setRowCount(0);
    dxtreeGroup->clear();
    QHash<int, QTreeWidgetItem *> items;
    for (const PersonGroupRow &g : qryGsh) {
        if (!filter.isEmpty() && !g.name.contains(filter, Qt::CaseInsensitive))
            continue;
        const int r = DBGrid2->rowCount();
        DBGrid2->insertRow(r);
        auto *code = new QTableWidgetItem;
        code->setData(Qt::DisplayRole, g.code);   // sorts as a number
        DBGrid2->setItem(r, 0, code);
        DBGrid2->setItem(r, 1, new QTableWidgetItem(g.name));
        // A parent is found only if its row came earlier in qryGsh and passed the filter.
        // Otherwise the group stands at the top level: if the filter drops group 5, its subgroup
        // 12 is still listed, as a root.
        QTreeWidgetItem *parent = items.value(g.parent);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(dxtreeGroup);
        item->setText(0, g.name);
        item->setData(0, Qt::UserRole, g.code);
        items.insert(g.code, item);
    }
    if (chxGroupFilter->isChecked())
        dxtreeGroup->expandAll();
    if (const QList<TSortKey> keys = sortKeysOf(*DBGrid2); !keys.isEmpty())
        setSortKeys(*DBGrid2, keys);
    // Done after the sort, so the grid stands on the first row as the user sees it.
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(0, 0);
    groupSignals_ = true;
}

// Looks the group up by its code, since filter and sorting make the grid's row differ from the
// index in qryGsh. The pointer is good until reopenGroups() replaces the list.
const PersonGroupRow *Tlist_name::currentGroup() const
{
    const int row = DBGrid2->currentRow();
    if (row < 0 || !DBGrid2->item(row, 0))
        return nullptr;
    const int code = DBGrid2->item(row, 0)->text().toInt();
    for (const PersonGroupRow &g : qryGsh)
        if (g.code == code)
            return &g;
    return nullptr;
}

// 0 stands for no current group as well as for the group whose code is 0; callers treat the two
// alike.
int Tlist_name::currentGroupCode() const
{
    const PersonGroupRow *g = currentGroup();
    return g ? g->code : 0;
}

void Tlist_name::BitBtn8Click()
{
    if (BitBtn8->isHidden() || !BitBtn8->isEnabled())
        return;
    // Read before the picker opens, because reopenGroups() puts the grid back on its first row.
    const int before = currentGroupCode();
    const PickedRow picked = Pickers::choose({.kind = PickKind::PersonGroup,
                                              .options = {{QStringLiteral("LocateGroup"), before}},
                                              .parent = this});
    // The group form may have added, renamed, moved or deleted groups: the tree is read again
    // (also when the number of groups stayed), then stands on the chosen group or the one before.
    reopenGroups();
    if (!(picked.chosen && moveToGroup(picked.code.toInt())))
        moveToGroup(before);
    // Staying on the first row, where the reading left the grid, is no change of row: the tree
    // and the persons follow here.
    if (DBGrid2->currentRow() == 0) {
        showGroupInTree(currentGroupCode());
        DsqrygkalaDataChange();
    }
}

// The signals are off so that the tree does not send the grid back to the group it came from.
// Nodes are compared by their stored code, as captions may repeat; the wildcard search with
// MatchRecursive reaches subgroups at any depth.
void Tlist_name::showGroupInTree(int code)
{
    groupSignals_ = false;
    for (QTreeWidgetItem *it : dxtreeGroup->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        if (it->data(0, Qt::UserRole).toInt() == code)
            dxtreeGroup->setCurrentItem(it);
    groupSignals_ = true;
}

// Moving the grid fires its change of row and with it the search, unless dosearch is off. If the
// group is already current nothing fires and the result is still true; false means the group is
// not listed, for instance because the name filter dropped it.
bool Tlist_name::moveToGroup(int code)
{
    for (int r = 0; r < DBGrid2->rowCount(); ++r)
        if (DBGrid2->item(r, 0)->text().toInt() == code) {
            if (DBGrid2->currentRow() != r)
                DBGrid2->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

// Rebuilds the whole condition from the current group, the permitted groups and the search text,
// then reads the persons again. Any phone condition added by listboxKeyDown() is gone after this.
void Tlist_name::listboxChange()
{
    phoneCondition_ = {};
    BoundCondition condition;
    const int field = nserach->currentIndex();
    const QString text = listbox->text();
    if (SearchType == 2)
        condition = PersonsQuery::searchCondition(field, text);
    const PersonGroupRow *group = currentGroup();
    QList<int> subgroups;
    // Subgroups are taken in for a group other than 0 and with setting 662 on; otherwise the list
    // passed on stays empty.
    if (group && group->code != 0 && TSettings::LoadSettings(662)) {
        QString list;
        TPermissionFilters::ReturnGHSNameMoCodeFilter(group->code, list);
        subgroups = PersonsQuery::codesOfList(list);
    }
    QString permitted;
    TPermissionFilters::GshFilter(1, TPermissionFilters::kPersonGroup, permitted);
    BoundCondition groups = PersonsQuery::groupCondition(!qryGsh.isEmpty(), group ? group->code : 0, subgroups,
                                                         PersonsQuery::codesOfList(permitted));
    groups.andWith(condition);
    openPersons(groups);
    if (SearchType == 1 && !text.isEmpty()) {
        // The text moves the list instead of narrowing it. Without a match the result is negative
        // and the first row, chosen by openPersons(), stays current.
        const int row = sql1->locate(PersonsQuery::locateCondition(field, text));
        if (row >= 0)
            selectPersonRow(row);
    }
}

void Tlist_name::openPersons(const BoundCondition &condition)
{
    sql1->setCondition(condition);
    sql1->reopen();
    if (sql1->rowCount() > 0)
        selectPersonRow(0);
    applyPermissions();
    updateFooters();
    // Called outright because an empty result selects no row, and the last person's phones have to
    // go from the grids then too.
    DataSource1DataChange();
}

// Count and sum come from the model's totals, not from its rows, since rowCount() grows as more
// rows are fetched. A sum with a fraction is asked for with four decimals, a whole one with none.
void Tlist_name::updateFooters()
{
    lblCount->setText(QString::number(sql1->totalCount()));
    const Money sum = sql1->totalBalance();
    lblSum->setText(sum.toString(sum.hasFraction() ? 4 : 0));
}

// Enter in the search box. For an empty text the full list is read again; for the phone field the
// phone search runs here and not at each letter typed; for other fields typing has already done
// the work.
void Tlist_name::listboxKeyDown()
{
    if (listbox->text().isEmpty()) {
        listboxChange();
        return;
    }
    if (nserach->currentIndex() != PersonsQuery::kPhoneField)
        return;
    // The phone condition is added to the one listboxChange() left in the model, so group and
    // permissions still hold. Typing on rebuilds that condition without it.
    BoundCondition c = sql1->condition();
    c.andWith(PersonsQuery::phoneCondition(listbox->text()));
    openPersons(c);
}

void Tlist_name::nserachChange(int index)
{
    // Clearing a filled box emits textChanged, and that runs the search for the new field.
    if (PersonsQuery::clearsSearchText(index))
        listbox->clear();
}

void Tlist_name::DsqrygkalaDataChange()
{
    if (dosearch && !loadningFrom)
        listboxChange();
}

void Tlist_name::chxGroupFilterClick()
{
    if (loadningFrom)
        return;
    if (chxGroupFilter->isChecked())
        dxtreeGroup->expandAll();
    else
        dxtreeGroup->collapseAll();
    if (DBGrid2->rowCount() > 0) {
        // Going to the first row starts the search by itself when the row changes. The call below
        // covers the case where the grid already stood there, which emits nothing.
        DBGrid2->setCurrentCell(0, 0);
        DsqrygkalaDataChange();
    }
}

void Tlist_name::edt_search_group_PersonChange()
{
    fillGroupWidgets();
    DsqrygkalaDataChange();
}

// Shows the details of the current person. It is reached from the grid's change of row and from
// openPersons(), so it may run twice for one reading; it clears and refills, so a second run does
// no harm to what is shown.
void Tlist_name::DataSource1DataChange()
{
    if (loadningFrom)
        return;
    // Emptied before the row is tested, so that a list without persons does not keep the phones of
    // the last one.
    Tel_DBG->setRowCount(0);
    Saier_DBG->setRowCount(0);
    showDetail2Balances();
    const int row = currentRow();
    if (row < 0)
        return;
    const int code = sql1->value(row, QStringLiteral("code")).toInt();
    QSqlQuery q(mainConnection());
    // Rows with va = 0 are the phones and those with va = 1 the other details. The LEFT JOIN keeps
    // a row whose type is not found and leaves that cell empty. The CASE turns a null darfn into
    // 0, so the third column, shown as a check box, is unticked.
    q.prepare(QStringLiteral("SELECT t.sharh, d.comment, CASE WHEN d.darfn = 1 THEN 1 ELSE 0 END FROM detailtbl d"
                             " LEFT JOIN tabaghehbandi t ON t.code = d.tabaghehbandiid AND t.va = '!'"
                             " WHERE d.idmaster = ? AND d.va = 0 ORDER BY d.id"));
    q.addBindValue(code);
    if (q.exec())
        fillPersonGrid(Tel_DBG, q, 3, 2);
    q.prepare(QStringLiteral("SELECT t.sharh, d.comment FROM detailtbl d LEFT JOIN tabaghehbandi t ON t.code = d.tabaghehbandiid"
                             " AND t.va = '&' WHERE d.idmaster = ? AND d.va = 1 ORDER BY d.id"));
    q.addBindValue(code);
    if (q.exec())
        fillPersonGrid(Saier_DBG, q, 2);
    lblDates->setText(QStringLiteral("تاريخ تولد: ") + current(QStringLiteral("tartavalod")).toString() +
                      QStringLiteral("   تاريخ ازدواج: ") + current(QStringLiteral("mary_date")).toString() +
                      QStringLiteral("   تاريخ افتتاح: ") + current(QStringLiteral("datestart")).toString());
    lblCherk->setText(QStringLiteral("شركت: ") + current(QStringLiteral("cherk")).toString());
    // The picture is read only while its panel is open, which keeps moving through the list light.
    if (Panel11->isVisible())
        loadPicture();
    lblZamin->setText(QStringLiteral("شرح: ") + current(QStringLiteral("zamin")).toString());
    lblAddres->setText(QStringLiteral("آدرس: ") + current(QStringLiteral("addres")).toString());
    lblAddres2->setText(QStringLiteral("آدرس منزل: ") + current(QStringLiteral("addres2")).toString());
}

int Tlist_name::currentRow() const
{
    const QModelIndex i = DBGrid1->selectionModel()->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Tlist_name::selectPersonRow(int row)
{
    // Rows outside the list are ignored, so callers may pass -1 for a list that has become empty.
    if (row < 0 || row >= sql1->rowCount())
        return;
    const QModelIndex index = sql1->index(row, 0);
    DBGrid1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBGrid1->scrollTo(index);
}

// With no current row this asks the model for row -1. Callers such as enterlist() and
// gsh_btnClick() take a null code as the sign that no person is listed.
QVariant Tlist_name::current(const QString &field) const { return sql1->value(currentRow(), field); }

// Finds the person within the rows of the present condition. If he is not among them the current
// row stays and the result is false.
bool Tlist_name::moveToCode(int code)
{
    const int row = sql1->rowOfCode(code);
    if (row < 0)
        return false;
    selectPersonRow(row);
    return true;
}

bool Tlist_name::moveToNextRow(int step)
{
    const int row = currentRow() + step;
    // The model hands out its rows in portions. With 100 rows fetched and the list on row 99, a
    // step of 1 asks for row 100, so portions are fetched until that row exists or none are left.
    // A step of -1 from row 0 gives -1 and is refused below.
    while (row >= sql1->rowCount() && sql1->canFetchMore())
        sql1->fetchMore();
    if (row < 0 || row >= sql1->rowCount())
        return false;
    selectPersonRow(row);
    return true;
}

// Copies all fields of the current record, so the receiver can use more than code and name. With
// no current row, the row goes back without chosen being set here.
PickedRow Tlist_name::chosenRow(bool lastNameOnly) const
{
    PickedRow row;
    const int r = currentRow();
    if (r < 0)
        return row;
    const QSqlRecord record = sql1->record(r);
    for (int i = 0; i < record.count(); ++i)
        row.row.insert(record.fieldName(i), record.value(i));
    row.chosen = true;
    row.code = record.value(QStringLiteral("code")).toString();
    const QString last = record.value(QStringLiteral("name")).toString();
    row.name = lastNameOnly ? last : record.value(QStringLiteral("fname")).toString() + QLatin1Char(' ') + last;
    return row;
}

// Chooses the current person for whoever opened the list. test_show decides the outcome: nothing,
// a plain result, or writing the person back through Pickers.
void Tlist_name::enterlist()
{
    const QVariant code = current(QStringLiteral("code"));
    if (code.isNull()) {
        FarsiShowMessage(kNoPersonListed, 1);
        return;
    }
    const PersonPickOutcome o = PersonPickOutcomes::outcome(test_show, Pickers::hasTarget(test_show));
    switch (o.action) {
    case PersonPickOutcome::Nothing:
        return;
    case PersonPickOutcome::ModalResult:
        done(o.result);
        return;
    case PersonPickOutcome::CodeX:
        codeX = code.toString();
        done(o.result);
        return;
    case PersonPickOutcome::WriteBack:
    case PersonPickOutcome::WriteBackStayOk:
        // Delivered before done(), while the list still stands on the person.
        Pickers::deliver(test_show, chosenRow(PersonPickOutcomes::lastNameOnly(test_show)));
        done(o.result);
        return;
    }
}

void Tlist_name::done(int result)
{
    // FormClose() runs before the base class closes the window; a window that is not shown has
    // nothing to save or to enable again.
    if (isVisible())
        FormClose();
    Tlist_nameBase::done(result);
}

// Saves the search field for the next showing, enables the windows that belong to this test_show
// and resets what a caller set for one use. Skipping this would leave those windows disabled and
// the next showing with an old key.
void Tlist_name::FormClose()
{
    TSettings::SaveSettings(20, QString::number(nserach->currentIndex()), QStringLiteral("عنوان جستجو در اشخاص"));
    for (const QString &instance : PersonPickOutcomes::formsToEnable(test_show, TSettings::LoadSettings(484))) {
        if (instance == QLatin1String("Fmain")) {
            if (Fmain)
                Fmain->setEnabled(true);
            continue;
        }
        if (const FormRegistry::Entry *e = FormRegistry::byInstance(instance))
            if (QWidget *w = FormRegistry::currentView(*e))
                w->setEnabled(true);
    }
    searchindex = 0;
    // The main window is enabled whether or not the list above named it.
    if (Fmain && !Fmain->isEnabled())
        Fmain->setEnabled(true);
    codeX.clear();
}

bool Tlist_name::eventFilter(QObject *watched, QEvent *event)
{
    // The base form filters the whole application: only this window's own widgets count here.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
        return Tlist_nameBase::eventFilter(watched, event);
    // The order matters: panel dragging comes first, then the Enter and Down keys, then the digit
    // check. An event that one of them uses goes no further.
    if (dragPanel(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress && listKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == listbox && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const int field = nserach->currentIndex();
        const bool digitsOnly = field >= 0 && field < PersonsQuery::searchFields().size() &&
                                PersonsQuery::searchFields().at(field).digitsOnly;
        // For a field of digits a printable character passes only from '0' to '9', so letters and
        // Persian digits are both swallowed. Backspace and keys whose text is not printable, such
        // as Ctrl combinations, go through.
        if (digitsOnly && !k->text().isEmpty() && k->key() != Qt::Key_Backspace && k->text().at(0).isPrint() &&
            !(k->text().at(0) >= QLatin1Char('0') && k->text().at(0) <= QLatin1Char('9')))
            return true;
    }
    if (watched == listbox && event->type() == QEvent::FocusIn) {
        listbox->setStyleSheet(QStringLiteral("background-color: #FFFF80;"));
        // A typed key from a lookup stays unselected, the caret after it, whatever gave the focus.
        if (!selectOnEntry_ && !inFocusIn_) {
            // sendEvent() brings the same event through this filter again; the flag lets that
            // inner pass reach the box. Once the box has handled the focus, and perhaps selected
            // its text, the selection is taken off. True is returned because the event has been
            // delivered already.
            inFocusIn_ = true;
            QCoreApplication::sendEvent(listbox, event);
            inFocusIn_ = false;
            listbox->deselect();
            listbox->setCursorPosition(int(listbox->text().size()));
            return true;
        }
    }
    if (watched == listbox && event->type() == QEvent::FocusOut)
        listbox->setStyleSheet(QString());
    return Tlist_nameBase::eventFilter(watched, event);
}

// Enter and Down as the list moves between its search, grid and groups.
bool Tlist_name::listKey(QWidget *target, QKeyEvent *event)
{
    // While the picture panel is open the list does not act on Enter or Down.
    if (Panel11->isVisible())
        return false;
    if (event->key() == Qt::Key_Down && target == listbox) {
        DBGrid1->setFocus();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Enter leads from the field box to the search text, then to the persons. There it chooses the
    // person, or goes to the groups if choosing is off, and from the groups it leads back to the
    // persons.
    if (target == nserach) {
        listbox->setFocus();
    } else if (target == DBGrid1) {
        if (BitBtn5->isEnabled())
            enterlist();
        else
            DBGrid2->setFocus();
    } else if (target == listbox) {
        // The search runs before the focus moves, so the grid already shows its result.
        listboxKeyDown();
        DBGrid1->setFocus();
    } else if (target == DBGrid2) {
        DBGrid1->setFocus();
    } else {
        return false;
    }
    return true;
}

// New, edit and review: the person form for one use.

void Tlist_name::runNew()
{
    // Off until ClearForm2() is done, as both may move the group grid and would otherwise read the
    // persons again before the form opens.
    dosearch = false;
    const int group = currentGroupCode();
    TForm2 form(this);
    if (group != 0)
        moveToGroup(group);
    ClearForm2(form);
    dosearch = true;
    form.SaEdit = false;
    QString series;
    // This compares text, not numbers: "12" comes after "0" and is used, while "0" and an empty
    // setting are not.
    if (TSettings::LoadSettings(474, series) && series > QLatin1String("0")) {
        form.edtseri = series;
        form.edtseriExit();
    }
    // Declared after the form it shows, so it is destroyed before it.
    TForm2Form view(form, this);
    runModal(view);
    const bool again = form.newx;
    // Queued so that this form and its view are gone before the next one opens. Entering many
    // persons in a row then does not nest one call in another, and the call is dropped if the list
    // is destroyed first.
    if (again)
        QMetaObject::invokeMethod(this, [this] { runNew(); }, Qt::QueuedConnection);
}

void Tlist_name::BitBtn2Click() { runNew(); }

void Tlist_name::ClearForm2(TForm2 &form)
{
    // A new person is not proposed for group 0 when another group is listed: the grid moves to its
    // second row, and the group is read again below.
    if (currentGroupCode() == 0 && DBGrid2->rowCount() > 1)
        DBGrid2->setCurrentCell(1, 0);
    const int group = currentGroupCode();
    QSqlDatabase db = mainConnection();
    const QString table = QStringLiteral("name_mo"), byGroup = QStringLiteral("gcod");
    const int code = int(CodeLookups::proposeCode(db, table, QStringLiteral("code"), byGroup, group));
    const qlonglong second = CodeLookups::proposeCode(db, table, QStringLiteral("secondcode"), byGroup, group, true);
    form.CLS(code);
    // A proposal of exactly this value leaves the second code empty; it does not fit an int, hence
    // the qlonglong.
    form.edt_second_Code = second == 1000000000000000000LL ? QString() : QString::number(second);
    form.selectGroup(currentGroupCode());
}

void Tlist_name::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || !BitBtn3->isEnabled())
        return;
    dosearch = false;
    // Kept because updateRecord() moves the grid to the person's own group, which may be a
    // different one when the list includes subgroups.
    const int group = currentGroupCode();
    const QVariant code = current(QStringLiteral("code"));
    if (code.isNull()) {
        FarsiShowMessage(kNoPersonListed, 0);
        dosearch = true;
        return;
    }
    // The inner block destroys the form and its view before the list is put back and before
    // runNew() may open the next form.
    bool again = false;
    {
        TForm2 form(this);
        // The opening balance can be changed only while the person has no voucher number, that is
        // numsanad below 1, and the user holds flag 76.
        const bool openingOpen = current(QStringLiteral("numsanad")).toInt() < 1 && Permissions::allowed(76);
        form.setOpeningEditable(openingOpen);
        form.SaEdit = false;
        const int taf = current(QStringLiteral("codetaf")).toInt();
        if (taf != 0) {
            QSqlQuery q(mainConnection());
            q.prepare(QStringLiteral("SELECT 1 FROM mo WHERE cod = ? LIMIT 1"));
            q.addBindValue(taf);
            // True only if the row is found in mo; a query that fails leaves SaEdit false, as set
            // above.
            form.SaEdit = q.exec() && q.next();
        }
        updateRecord(form);
        // False in ordinary use, as updatex is set just for the run of Button1Click().
        form.Updatex = updatex;
        TForm2Form view(form, this);
        runModal(view);
        again = form.newx;
    }
    // The group goes back while dosearch is still off: the persons shown belong to it, so grid and
    // rows agree again without a new reading.
    moveToGroup(group);
    dosearch = true;
    moveToCode(code.toInt());
    if (again)
        runNew();
}

// Looking at a person is allowed in a read-only fiscal year too, so unlike edit and delete there
// is no such test here.
void Tlist_name::BitBtn6Click()
{
    const QVariant code = current(QStringLiteral("code"));
    if (code.isNull()) {
        FarsiShowMessage(kNoPersonListed, 0);
        return;
    }
    dosearch = false;
    bool again = false;
    {
        TForm2 form(this);
        updateRecord(form);
        form.setReviewOnly();
        TForm2Form view(form, this);
        runModal(view);
        again = form.newx;
    }
    dosearch = true;
    if (again)
        runNew();
}

// Deletes the current person after a row of checks, from the cheapest to the deletion itself: the
// year and the button, the voucher, the row's existence, the user's consent, the code and the
// references. Each one that fails ends the method with the list as it was.
void Tlist_name::BitBtn1Click()
{
    if (session().FiscalYearReadOnly || !BitBtn1->isEnabled())
        return;
    const QVariant code = current(QStringLiteral("code"));
    if (code.isNull()) {
        FarsiShowMessage(kNoPersonListed, mtError);
        return;
    }
    // A refusal that carries a voucher number is told by CheckDeleteSanad(), the others by their
    // own message.
    const auto tell = [](const PersonDeleteRefusal &refusal) {
        if (!refusal.voucher.isEmpty())
            TLookupServices::CheckDeleteSanad(refusal.voucher, QStringLiteral("شخص"));
        else
            FarsiShowMessage(refusal.message, mtWarning);
    };
    // 0 means no voucher and is passed as an empty text, not as "0".
    const int voucher = current(QStringLiteral("numsanad")).toInt();
    if (TLookupServices::CheckDeleteSanad(voucher != 0 ? QString::number(voucher) : QString(), QStringLiteral("شخص")))
        return;
    const int row = currentRow();
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    // The list may be older than the table, so the person is looked up again before the user is
    // asked.
    q.prepare(QStringLiteral("SELECT 1 FROM name_mo WHERE code = ?"));
    q.addBindValue(code.toInt());
    if (!q.exec() || !q.next()) {
        FarsiShowMessage(PersonDelete::kStaleList, mtError);
        return;
    }
    if (FarsiMessageDlg(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), mtWarning, 2, 2) != 1)
        return;
    if (code.toInt() <= 0) {
        FarsiShowMessage(PersonDelete::kMainRecord, mtWarning);
        return;
    }
    if (const auto refusal = PersonDelete::refusal(db, code.toInt())) {
        tell(*refusal);
        return;
    }
    const PersonRemoved r = PersonDelete::remove(db, code.toInt());
    // The removal can refuse as well, even though the check above passed, so its refusal is told
    // in the same way.
    if (r.refusal) {
        tell(*r.refusal);
        return;
    }
    if (!r.ok) {
        FarsiShowMessage(r.error, mtError);
        return;
    }
    // The list read again, on the row that took the deleted one's place (the last at the end).
    listboxChange();
    while (row >= sql1->rowCount() && sql1->canFetchMore())
        sql1->fetchMore();
    // With three persons and row 2 deleted, two are left and min(2, 1) selects row 1. If the only
    // person was deleted, min(0, -1) gives -1, which selectPersonRow() ignores.
    selectPersonRow(std::min(row, sql1->rowCount() - 1));
    for (const Notice &n : r.notices)
        FarsiShowMessage(n.text, mtError);
}

void Tlist_name::gsh_btnClick()
{
    const QVariant code = current(QStringLiteral("code"));
    if (code.isNull()) {
        FarsiShowMessage(kNoPersonListed, mtError);
        return;
    }
    // The person is taken once: the list may move while the form is open.
    Tf_g_kala_discount form(code.toInt(), this);
    form.FormShow();
    runModal(form);
}

// Opens the phone window with the person's numbers in the order of their ids. If the query fails
// the window opens without numbers; with no person listed nothing happens.
void Tlist_name::BitBtn7Click()
{
    const QVariant code = current(QStringLiteral("code"));
    if (code.isNull())
        return;
    QStringList numbers;
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT comment FROM detailtbl WHERE idmaster = ? AND va = 0 ORDER BY id"));
    q.addBindValue(code.toInt());
    if (q.exec())
        while (q.next())
            numbers << q.value(0).toString();
    Tdial form(this);
    form.setNumbers(numbers);
    runModal(form);
}

// Loads the current person into the form and moves the group grid to his group. The rows of the
// list are not read again, so moveToCode() still finds him among them.
void Tlist_name::updateRecord(TForm2 &form)
{
    const QVariant code = current(QStringLiteral("code"));
    if (code.isNull())
        return;
    recno = code.toInt();
    // The group follows the person without running the list's search.
    const bool search = dosearch;
    dosearch = false;
    moveToGroup(current(QStringLiteral("gcod")).toInt());
    dosearch = search;
    moveToCode(recno);
    form.loadPerson(recno);
}

// Loads and saves persons one after another through a single form that has no view, from the
// current row to the last. Persons above the current row are not touched, and the first save that
// fails ends the run, with the earlier ones kept.
void Tlist_name::Button1Click()
{
    updatex = true;
    {
        TForm2 form(this);
        form.prepareUnseen();
        do {
            updateRecord(form);
            form.CreateDetailTBL();
            form.CreateTempSalayTBL();
            form.Updatex = true;
            if (!form.SavePerson())
                break;
        } while (moveToNextRow(1));
    }
    updatex = false;
}

// The person is found again by code, since a new reading may shift the rows. If he is no longer
// listed, the row that listboxChange() chose stays.
void Tlist_name::reopenKeepingRow()
{
    const int code = current(QStringLiteral("code")).toInt();
    listboxChange();
    moveToCode(code);
}
