/*
 * Draws the goods list over a controller, c, that holds the list's state. User input is copied
 * into c's fields and handed to its handlers; c answers with its changed signal, and refresh
 * repaints the widgets from those fields, with refreshing_ stopping the row and tree handlers from
 * writing back meanwhile. On show the order is FormShow, loadTree, FormActivate, refresh and, the
 * first time, restoreLayout. Closing goes through done, which turns a dismissal into result 2.
 * Grid columns are addressed by their place in kGoodsGridColumns, so permissions, the kept sort
 * and columnsShown all depend on that table's order.
 */
#include "goods/TForm3Form.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/WaitingForms.h"
#include "goods/GoodsPrints.h"
#include "goods/TnkalaForm.h"
#include "core/FmainReports.h"
#include "core/ui/GridSort.h"
#include "reports/frmSelectPrint.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Grid columns by position: the row column and its caption.
const std::pair<const char *, const char *> kGoodsGridColumns[] = {
    {"code", "كد"}, {"ekh", "باركد/اختصاري"}, {"name", "نام كالا"}, {"mogod", "موجودي"}, {"namevahed", "واحد"},
    {"nobat", "ابعاد"}, {"mojodikol", "موجودي"}, {"v2name", "واحد"}, {"gey", "ف جزئي"}, {"geycf", "ف كلي"},
    {"geyk", "خ جزئي"}, {"geyck", "خ كلي"}, {"mojodiv3", "موجودي"}, {"nevisande", "نويسنده"}, {"nasher", "ناشر"},
    {"motarjem", "مترجم"}, {"sal", "سال چاپ"}, {"nobat", "نوبت چاپ"}, {"rezerv", "رزرو"}, {"amani", "اماني"},
    {"barcod", "بارکد"}, {"name_rang", "رنگ"}, {"geym", "قیمت میانگین"}, {"gey3", "ف سطح 3"}, {"gey4", "ف سطح 4"},
    {"gey5", "ف سطح 5"}, {"idproductinsite", "کد کالا در سایت"}, {"idvariantinsite", "کد متغیر در سایت"},
    {"mandehorder", "مانده سفارش"}, {"except_amani", "غیر امانی"}, {"meghavaleshode", "مقدار حواله شده"},
    {"megmandehhavale", "مقدار حواله نشده"}, {"megforsale", "موجودی قابل فروش"}, {"megresidshode", "مقدار رسید شده"},
    {"megmandehresid", "مقدار رسیده نشده"}};
}

// Builds the widgets and wires them to the controller, which is held by reference and not owned.
// Little is filled in here: the search fields, button states and column captions wait for refresh,
// and the group tree for loadTree.
TForm3Form::TForm3Form(TForm3 &controller, QWidget *parent) : GoodsFormBase(parent), c(controller)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("       اطلاعات كالاها"));
    setLayoutDirection(Qt::RightToLeft);
    auto *top = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    nserach = new QComboBox;
    listbox = new QLineEdit;
    listbox->setMaxLength(40);
    listbox->setStyleSheet(QStringLiteral("QLineEdit:focus { background: #FFFFA7; }"));
    search->addWidget(nserach);
    search->addWidget(listbox);
    top->addLayout(search);
    auto *boxes = new QHBoxLayout;
    Kalamojooddar_CHX = new QCheckBox(QStringLiteral("کالاهای موجود "));
    ch_active_kala_filter = new QCheckBox(QStringLiteral("کالاهای فعال"));
    ch_just_motor_filter = new QCheckBox(QStringLiteral("کالاي موتور"));
    ch_just_kalaSite_filter = new QCheckBox(QStringLiteral("کالای سایت"));
    ch_just_kalaShenase_filter = new QCheckBox(QStringLiteral("کالای شناسه دار"));
    chxGroupFilter = new QCheckBox(QStringLiteral("نمايش زير گروه ها"));
    for (QCheckBox *b : {Kalamojooddar_CHX, ch_active_kala_filter, ch_just_motor_filter, ch_just_kalaSite_filter,
                         ch_just_kalaShenase_filter, chxGroupFilter})
        boxes->addWidget(b);
    top->addLayout(boxes);
    auto *middle = new QHBoxLayout;
    dbgrid1 = new QTreeWidget;
    dbgrid1->setHeaderHidden(true);
    DBGrid3 = new QTableView;
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    // The grid shows the controller's own model, so row numbers in c.current and c.selectedRows
    // are rows of this view. It has to be set before the selection connections below, because
    // setModel gives the view a new selection model and connections to the old one would go
    // silent.
    DBGrid3->setModel(&c.sql1);
    DBGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    middle->addWidget(DBGrid3, 4);
    auto *treeSide = new QVBoxLayout;
    Button4 = new QPushButton(QStringLiteral("عکس"));
    Button4->setObjectName(QStringLiteral("Button4"));
    treeSide->addWidget(Button4);
    treeSide->addWidget(dbgrid1, 1);
    middle->addLayout(treeSide, 1);
    top->addLayout(middle);
    auto *bar = new QHBoxLayout;
    new_1 = new QPushButton(QStringLiteral("جديد F2"));
    BitBtn6 = new QPushButton(QStringLiteral("بازبينيF3"));
    BitBtn1 = new QPushButton(QStringLiteral("اصلاح  F4"));
    del_1 = new QPushButton(QStringLiteral("حـذف F5"));
    del_1->setObjectName(QStringLiteral("del_1"));
    BitBtn7 = new QPushButton(QStringLiteral("تغيير في F7"));
    BitBtn3 = new QPushButton(QStringLiteral("انتخابEnter"));
    BitBtn11 = new QPushButton(QStringLiteral("عکس  F8"));
    BitBtn11->setObjectName(QStringLiteral("BitBtn11"));
    BtnUpdate = new QPushButton(QStringLiteral("بروزرسانی موجودی"));
    BtnUpdate->setObjectName(QStringLiteral("BtnUpdate"));
    for (QPushButton *b : {new_1, BitBtn6, BitBtn1, del_1, BitBtn7, BitBtn3, BitBtn11, BtnUpdate})
        bar->addWidget(b);
    auto *reportsBar = new QHBoxLayout;
    // Takes the member pointer by reference, so the call both creates the button and stores it.
    // Auto-default is off so that Qt does not make a focused report button the dialog's default
    // for Enter.
    const auto named = [](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
    };
    named(Button1, "Button1", QStringLiteral("گزارش ساز"));
    named(BitBtn18, "BitBtn18", QStringLiteral("ساير چاپ ها"));
    named(BitBtn52, "BitBtn52", QStringLiteral("خروجي اکسل"));
    named(SpeedButton1, "SpeedButton1", QStringLiteral("خريد کالا با اشخاص"));
    named(SpeedButton2, "SpeedButton2", QStringLiteral(" فروش کالا با اشخاص"));
    named(SpeedButton3, "SpeedButton3", QStringLiteral("کارتکس کالا"));
    for (QPushButton *b : {Button1, BitBtn18, BitBtn52, SpeedButton1, SpeedButton2, SpeedButton3})
        reportsBar->addWidget(b);
    reportsBar->addStretch();
    top->addLayout(reportsBar);
    Print_PPM = new QMenu(this);
    Print_PPM->setObjectName(QStringLiteral("Print_PPM"));
    const auto entry = [this](QMenu *menu, const char *name, const QString &caption, std::function<void()> run) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, std::move(run));
    };
    entry(Print_PPM, "N11", QStringLiteral("چاپ 1"), [this] { c.N11Click(); });
    entry(Print_PPM, "N21", QStringLiteral("چاپ 2"), [this] { c.N21Click(); });
    entry(Print_PPM, "NPrintListGhaymat", QStringLiteral("لیست قیمت"), [this] { c.NPrintListGhaymatClick(); });
    // The report maker: the template manager of each layout's type over the shown rows.
    create_report = new QMenu(this);
    create_report->setObjectName(QStringLiteral("create_report"));
    // Opens the template manager for one layout. A null report ends the call before afterDesign,
    // so that step runs only after the manager has been shown. The menu actions capture this
    // lambda by value because it is a local that is gone once the constructor returns.
    const auto design = [this](const QString &component) {
        report::Report *r = c.designReport(component);
        if (!r)
            return;
        TfrmSelectPrint::runOver(this, *r, goodsprints::layout(component)->type);
        c.afterDesign();
    };
    entry(create_report, "N3", QStringLiteral("اطلاعات کالا"), [design] { design(QStringLiteral("Etelatekala_FRX")); });
    entry(create_report, "NCreate_List_ghaymat", QStringLiteral("لیست قیمت"), [design] { design(QStringLiteral("frx_list_ghaymat")); });
    entry(create_report, "NCreate_report_chap_1", QStringLiteral("چاپ 1"), [design] { design(QStringLiteral("frx_chap1")); });
    entry(create_report, "NCreate_report_chap_2", QStringLiteral("چاپ 2"), [design] { design(QStringLiteral("frx_chap2")); });
    Popup_Excel = new QMenu(this);
    Popup_Excel->setObjectName(QStringLiteral("Popup_Excel"));
    entry(Popup_Excel, "N1", QStringLiteral("خروجي Excel بدون بارکد"), [this] { exportExcel(false); });
    entry(Popup_Excel, "N2", QStringLiteral("خروجي Excel به همراه بارکد"), [this] { exportExcel(true); });
    connect(Button4, &QPushButton::clicked, this, [this] { c.Button4Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { c.Button1Click(); });
    connect(BitBtn18, &QPushButton::clicked, this, [this] { c.BitBtn18Click(); });
    connect(BitBtn52, &QPushButton::clicked, this, [this] { c.BitBtn52Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { c.SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { c.SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { c.SpeedButton3Click(); });
    connect(BtnUpdate, &QPushButton::clicked, this, [this] { c.BtnUpdateClick(); });
    // The picture panel is a child of the form but sits in no layout, which is what lets refresh
    // place it and eventFilter drag it freely over the list.
    Panel5 = new QFrame(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFrameShape(QFrame::Panel);
    Panel5->setAutoFillBackground(true);
    Panel5->resize(330, 300);
    auto *pictureLayout = new QVBoxLayout(Panel5);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(240, 220);
    Image1->setAlignment(Qt::AlignCenter);
    // Presses on the picture fall through to Panel5, so the panel can be dragged by the image too
    // and not just by its margins.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *pictureBar = new QHBoxLayout;
    CheckBox1 = new QCheckBox(QStringLiteral("نمايش خودکار"));
    BitBtn12 = new QPushButton(QStringLiteral("ذخيره"));
    BitBtn12->setToolTip(QStringLiteral("ذخيره موقعيت پنجره نمايش عکس"));
    BitBtn10 = new QPushButton(QStringLiteral("خروج"));
    BitBtn10->setToolTip(QStringLiteral("خروج"));
    for (QPushButton *b : {BitBtn11, BitBtn12, BitBtn10})
        b->setAutoDefault(false);
    pictureBar->addWidget(CheckBox1);
    pictureBar->addWidget(BitBtn12);
    pictureBar->addWidget(BitBtn10);
    pictureLayout->addWidget(Image1, 1);
    pictureLayout->addLayout(pictureBar);
    Panel5->installEventFilter(this);
    Panel5->hide();
    connect(BitBtn11, &QPushButton::clicked, this, [this] { c.BitBtn11Click(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { c.BitBtn10Click(); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] { c.BitBtn12Click(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) { c.CheckBox1 = on; });
    scale_pnl = new QWidget;
    scale_pnl->setObjectName(QStringLiteral("scale_pnl"));
    auto *scaleRow = new QHBoxLayout(scale_pnl);
    scaleRow->setContentsMargins(0, 0, 0, 0);
    Tarazo_Btn = new QPushButton(QStringLiteral("ثبت کالا در ترازو"));
    Tarazo_Btn->setAutoDefault(false);
    // The text is taken from c once, here. Afterwards it flows the other way, from the edit to
    // c.scale_edt, and refresh changes only the edit's visibility.
    scale_edt = new QLineEdit(c.scale_edt);
    scale_edt->setObjectName(QStringLiteral("scale_edt"));
    scale_edt->setMaximumWidth(60);
    scale_edt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), scale_edt));
    scaleRow->addWidget(Tarazo_Btn);
    scaleRow->addWidget(scale_edt);
    bar->addWidget(scale_pnl);
    top->addLayout(bar);
    connect(scale_edt, &QLineEdit::textEdited, this, [this](const QString &t) { c.scale_edt = t; });
    connect(Tarazo_Btn, &QPushButton::clicked, this, [this] { c.Tarazo_BtnClick(); });

    // textEdited reports typing but not setText, so refresh can write the search text back without
    // starting another search.
    connect(listbox, &QLineEdit::textEdited, this, [this](const QString &t) {
        c.listbox = t;
        c.listboxChange();
    });
    // activated is sent for the user's choice alone; refilling the combo or setting its index in
    // refresh does not reach nserachChange.
    connect(nserach, &QComboBox::activated, this, [this](int i) {
        c.nserach = i;
        c.nserachChange();
    });
    // Ties a check box to a bool of the controller through a member pointer: the field is stored
    // first, then the handler runs and can read the new value. clicked is used because setChecked
    // in refresh does not emit it, whereas toggled would call the controller back.
    auto box = [this](QCheckBox *b, bool TForm3::*member, std::function<void()> then) {
        connect(b, &QCheckBox::clicked, this, [this, b, member, then] {
            c.*member = b->isChecked();
            then();
        });
    };
    box(Kalamojooddar_CHX, &TForm3::Kalamojooddar_CHX, [this] { c.Kalamojooddar_CHXClick(); });
    box(ch_active_kala_filter, &TForm3::ch_active_kala_filter, [this] { c.filterBoxClick(); });
    box(ch_just_motor_filter, &TForm3::ch_just_motor_filter, [this] { c.filterBoxClick(); });
    box(ch_just_kalaSite_filter, &TForm3::ch_just_kalaSite_filter, [this] { c.filterBoxClick(); });
    box(ch_just_kalaShenase_filter, &TForm3::ch_just_kalaShenase_filter, [this] { c.filterBoxClick(); });
    box(chxGroupFilter, &TForm3::chxGroupFilter, [this] { c.chxGroupFilterClick(); });
    // Unlike the signals above, this one also fires for changes made by code, hence the guard. The
    // item is null when the tree loses its current item. Each item carries its group code, with 0
    // on the root.
    connect(dbgrid1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (refreshing_ || !item)
            return;
        c.group = item->data(0, Qt::UserRole).toInt();
        c.dsqrygkalaDataChange();
    });
    // Without the guard, setCurrentIndex in refresh would come back here and run sql1AfterScroll
    // for a move the user did not make. An invalid index gives row -1, which refresh takes as no
    // current row.
    connect(DBGrid3->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (refreshing_)
            return;
        c.current = i.row();
        c.sql1AfterScroll();
    });
    // The set is rebuilt whole from the view instead of patched with the signal's differences.
    // There is no refreshing_ guard, so selection changes made by code are followed as well.
    connect(DBGrid3->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        c.selectedRows.clear();
        for (const QModelIndex &i : DBGrid3->selectionModel()->selectedRows())
            c.selectedRows.insert(i.row());
    });
    // The columns of the grid's list sort; the first key's place is kept on close.
    sortByTitles(*DBGrid3, TGridSort::Steps::AscendingDescending, [this](const QList<TSortKey> &keys) {
        // Keeps the sort keys whose model column appears in kGoodsGridColumns and drops the rest.
        // position is the first kept key's place in that table, not its model column, and stays -1
        // when no key is known. For nobat, listed at places 5 and 17, it is 5.
        QList<TSortKey> known;
        int position = -1;
        for (const TSortKey &k : keys)
            for (int i = 0; i < int(std::size(kGoodsGridColumns)); ++i)
                if (k.column < c.rows.columnCount() && c.rows.columns()[k.column] == QLatin1String(kGoodsGridColumns[i].first)) {
                    if (known.isEmpty())
                        position = i;
                    known << k;
                }
        c.sortByKeys(known, position);
    });
    // A double click chooses a row only in a mode that permits choosing; otherwise it does
    // nothing.
    connect(DBGrid3, &QTableView::doubleClicked, this, [this] {
        if (c.chooseEnabled)
            c.BitBtn3Click();
    });
    connect(new_1, &QPushButton::clicked, this, [this] { c.new_1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { c.BitBtn1Click(); });
    connect(del_1, &QPushButton::clicked, this, [this] { c.del_1Click(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { c.BitBtn6Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { c.BitBtn7Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { c.BitBtn3Click(); });
    buildBulkPanel();
    // The widgets that refresh switches off while the bulk panel is open. A new control of the
    // list belongs here if it must not be used behind that panel.
    listParts_ = {listbox, nserach, dbgrid1, DBGrid3, new_1, BitBtn6, BitBtn1, del_1, BitBtn7, BitBtn3, BitBtn11, BtnUpdate, BitBtn18};
    for (QCheckBox *b : {Kalamojooddar_CHX, ch_active_kala_filter, ch_just_motor_filter, ch_just_kalaSite_filter,
                         ch_just_kalaShenase_filter, chxGroupFilter})
        listParts_ << b;
    connect(&c, &TForm3::changed, this, &TForm3Form::refresh);
    connect(&c, &TForm3::closeRequested, this, [this](int result) { done(result); });
    connect(&c, &TForm3::recordOpened, this, [](Tnkala *record) {
        auto *view = new TnkalaForm(*record);
        view->show();
    });
    // The form and its grid refer into c, so the end of c queues the form's own deletion.
    connect(&c, &QObject::destroyed, this, &QObject::deleteLater);
    // The base form's keys, bound to the list's own handling.
    for (int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7, Qt::Key_F8, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12, Qt::Key_Escape})
        bindKey(key, [this, key] {
            // The bound keys are replayed as plain key presses, so keyPressEvent stays the one
            // place that decides what a key does. The event can live on the stack because it is
            // passed by a direct call, not posted.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            keyPressEvent(&press);
        });
    for (QWidget *w : {static_cast<QWidget *>(listbox), static_cast<QWidget *>(DBGrid3), static_cast<QWidget *>(dbgrid1)})
        bindEnter(w, [this, w] {
            // keyPressEvent picks the Enter action by the focused widget, so the focus has to be
            // on w before the press is replayed.
            w->setFocus();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            keyPressEvent(&press);
        });
    bindWidgetKey(listbox, Qt::Key_Down, [this] { DBGrid3->setFocus(); });
}

// Rebuilds the group tree in two passes, first the items and then their links, because a parent
// can have a higher code than its child. With rows 1 under 0, 2 under 5 and 5 under 1, the item
// for 5 does not exist yet when 2 is read; the second pass then hangs 1 on the root, 5 on 1 and 2
// on 5.
void TForm3Form::loadTree()
{
    // clear would otherwise emit currentItemChanged and let a rebuild change c.group.
    const QSignalBlocker block(dbgrid1);
    dbgrid1->clear();
    auto *root = new QTreeWidgetItem(dbgrid1, {QStringLiteral("كليه كالاها")});
    root->setData(0, Qt::UserRole, 0);
    // An empty tree still keeps its root, so the entry for all goods remains available.
    if (c.treeEmpty)
        return;
    QSqlQuery q(mainConnection());
    QMap<int, QTreeWidgetItem *> items;
    QList<QPair<int, int>> parents;
    // treeFilter is a piece of SQL, not a value. The brackets keep an OR inside it from loosening
    // the code > 0 condition, which reserves 0 for the root.
    const QString where = c.treeFilter.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(c.treeFilter);
    // If the query fails the loop is skipped and the tree shows just the root.
    if (q.exec(QStringLiteral("SELECT code, name, COALESCE(g_kala, 0) FROM gkala WHERE code > 0%1 ORDER BY code").arg(where)))
        while (q.next()) {
            auto *item = new QTreeWidgetItem({q.value(0).toString() + QStringLiteral(":") + q.value(1).toString()});
            item->setData(0, Qt::UserRole, q.value(0).toInt());
            items.insert(q.value(0).toInt(), item);
            parents.append({q.value(0).toInt(), q.value(2).toInt()});
        }
    // A group goes under the root when its parent is 0, was left out by the filter or is the group
    // itself. contains is asked first because items[parent] would insert a null item for an
    // unknown code.
    for (const auto &[code, parent] : parents)
        (items.contains(parent) && parent != code ? items[parent] : root)->addChild(items[code]);
    root->setExpanded(true);
}

// Repaints the window from the controller. The order matters, since later steps override earlier
// ones: buttons first get their own state and are then switched off by the bulk panel, and column
// visibility goes from columnsShown to the saved layout to the permissions. Code added here that
// moves the grid's current row has to stay before refreshing_ is cleared.
void TForm3Form::refresh()
{
    refreshing_ = true;
    // The combo is refilled only when its entry count differs from the search fields of the
    // current software type, which includes the first run, when it is empty.
    if (nserach->count() != GoodsSearch::fields(session().SoftwareType).size()) {
        nserach->clear();
        for (const GoodsSearch::Field &f : GoodsSearch::fields(session().SoftwareType))
            nserach->addItem(f.caption);
    }
    nserach->setCurrentIndex(c.nserach);
    // Setting equal text again would throw the cursor to the end while the user is typing in the
    // middle.
    if (listbox->text() != c.listbox)
        listbox->setText(c.listbox);
    Kalamojooddar_CHX->setChecked(c.Kalamojooddar_CHX);
    ch_active_kala_filter->setChecked(c.ch_active_kala_filter);
    ch_active_kala_filter->setEnabled(c.ch_active_kala_filterEnabled);
    chxGroupFilter->setVisible(c.chxGroupFilterVisible);
    chxGroupFilter->setChecked(c.chxGroupFilter);
    new_1->setEnabled(c.newEnabled);
    BitBtn1->setEnabled(c.editEnabled);
    del_1->setEnabled(c.deleteEnabled);
    BitBtn6->setEnabled(c.reviewEnabled);
    BitBtn7->setEnabled(c.bulkEnabled);
    BitBtn3->setEnabled(c.chooseEnabled);
    scale_pnl->setVisible(c.scalePanelShown);
    scale_edt->setVisible(c.scaleNumberShown);
    // Disabling the form disables its children too, whatever state the buttons were given above.
    setEnabled(c.listEnabled);
    refreshBulk();
    // The reports and the gallery belong to forms registered elsewhere.
    WaitingForms::hold(Button4, QStringLiteral("TCreatePic_FRM"));
    WaitingForms::hold(SpeedButton1, QStringLiteral("Tg_khk"));
    WaitingForms::hold(SpeedButton2, QStringLiteral("Tg_fo"));
    WaitingForms::hold(SpeedButton3, QStringLiteral("TKardex"));
    BitBtn52->setVisible(c.excelShown);
    // Each menu just below its button's right edge.
    const std::pair<QMenu *, QPushButton *> menus[] = {{Print_PPM, BitBtn18}, {create_report, Button1}, {Popup_Excel, BitBtn52}};
    // The controller asks for a menu by leaving its object name in droppedMenu, so these names
    // must match the ones set in the constructor.
    for (const auto &[menu, button] : menus)
        if (c.droppedMenu == menu->objectName()) {
            // The request is cleared before the menu opens, so a refresh arriving meanwhile does
            // not open it a second time.
            c.droppedMenu.clear();
            menu->popup(button->mapToGlobal(QPoint(button->width(), button->height())));
        }
    // A name that matches no menu is dropped as well, so it cannot linger until a later refresh.
    c.droppedMenu.clear();
    // The six buttons left out have their own enabled flags, applied above; setting them here
    // would turn a forbidden button back on whenever the bulk panel is closed.
    for (QWidget *w : listParts_)
        if (w != BitBtn7 && w != new_1 && w != BitBtn1 && w != BitBtn6 && w != del_1 && w != BitBtn3)
            w->setEnabled(!c.bulkPanelShown);
    if (c.bulkPanelShown)
        for (QPushButton *b : {new_1, BitBtn6, BitBtn1, del_1, BitBtn7, BitBtn3})
            b->setEnabled(false);
    // columnsShown runs parallel to kGoodsGridColumns by place, so the loop stops at the shorter
    // of the two.
    for (int i = 0; i < int(std::size(kGoodsGridColumns)) && i < c.columnsShown.size(); ++i) {
        const int col = c.rows.column(QString::fromLatin1(kGoodsGridColumns[i].first));
        if (col >= 0)
            c.sql1.setHeaderData(col, Qt::Horizontal, QString::fromUtf8(kGoodsGridColumns[i].second));
    }
    // Goes by model column, because one column can stand at two places of the table: nobat is at 5
    // and 17, and it shows if either place is switched on. A model column missing from the table
    // is hidden.
    for (int col = 0; col < c.rows.columnCount(); ++col) {
        bool shown = false;
        for (int i = 0; i < int(std::size(kGoodsGridColumns)) && i < c.columnsShown.size(); ++i)
            if (c.rows.columns()[col] == QLatin1String(kGoodsGridColumns[i].first) && c.columnsShown[i])
                shown = true;
        DBGrid3->setColumnHidden(col, !shown);
    }
    // The user's saved layout shows or hides columns; a column his flags deny stays hidden.
    for (auto it = layoutShown_.cbegin(); it != layoutShown_.cend(); ++it)
        if (const int col = c.rows.column(it.key()); col >= 0)
            DBGrid3->setColumnHidden(col, !it.value());
    // The first number is a place in kGoodsGridColumns, so inserting a column in the middle of
    // that table means renumbering here. Places 3 and 4, the stock and its unit, share permission
    // 85. Place 22, geym, is reversed: holding 1372 hides it.
    const std::pair<int, bool> byFlags[] = {{0, Permissions::allowed(79)},  {1, Permissions::allowed(80)},
                                            {3, Permissions::allowed(85)},  {4, Permissions::allowed(85)},
                                            {8, Permissions::allowed(81)},  {9, Permissions::allowed(82)},
                                            {10, Permissions::allowed(83)}, {11, Permissions::allowed(84)},
                                            {22, !Permissions::allowed(1372)}};
    for (const auto &[i, allowed] : byFlags)
        if (const int col = c.rows.column(QString::fromLatin1(kGoodsGridColumns[i].first)); !allowed && col >= 0)
            DBGrid3->setColumnHidden(col, true);
    // Done while refreshing_ is still set, so restoring the row is not reported to c as a scroll.
    if (c.current >= 0)
        DBGrid3->setCurrentIndex(c.sql1.index(c.current, 0));
    // The picture panel at its kept place.
    if (c.picturePanelShown && !Panel5->isVisible()) {
        // The panel is placed only as it goes from hidden to visible, so a refresh during a drag
        // does not disturb it.
        Panel5->move(c.picturePanelLeft, c.picturePanelTop);
        Panel5->raise();
    }
    Panel5->setVisible(c.picturePanelShown);
    CheckBox1->setChecked(c.CheckBox1);
    // The file is loaded only when the path changes, so a refresh for another reason costs no disk
    // read; new contents under the same path are not picked up by this test. A file that cannot be
    // loaded gives a null pixmap and clears the image. The picture is stretched to the label
    // without keeping its proportions.
    if (c.shownPicture != panelPicture_) {
        panelPicture_ = c.shownPicture;
        const QPixmap picture = panelPicture_.isEmpty() ? QPixmap() : QPixmap(panelPicture_);
        if (picture.isNull())
            Image1->clear();
        else
            Image1->setPixmap(picture.scaled(Image1->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    refreshing_ = false;
}

// Handles the price edits, vizitor_edt and the picture panel. Returning true swallows the event;
// whatever is not swallowed goes on to the base form's filter, so that call must stay at the end.
bool TForm3Form::eventFilter(QObject *watched, QEvent *event)
{
    // The price edits take digits, Backspace and one "."; leaving a percent above 100 is refused.
    if (auto *e = qobject_cast<QLineEdit *>(watched); e && (e == Edit1 || e == Edit2 || e == Cost1_EDT || e == Cost2_EDT)) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Arrow keys carry no text, and Backspace, Delete and Ctrl combinations give control
            // characters that are not printable, so these pass to the edit without being checked.
            const QString text = key->text();
            const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
            if (!text.isEmpty() && text.at(0).isPrint() && !PriceChange::acceptsKey(e->text(), text.at(0), editing))
                return true;
        }
        // The type test stands before Edit1Exit, so the check runs on leaving the edit and not on
        // each event. Focus is still on its way to another widget at this moment, so taking it
        // back is queued until that change has finished.
        if (e == Edit1 && event->type() == QEvent::FocusOut && !c.Edit1Exit())
            QMetaObject::invokeMethod(Edit1, [this] { Edit1->setFocus(); }, Qt::QueuedConnection);
    }
    // Same pattern as for Edit1: a refused value queues the focus back to the edit.
    if (watched == vizitor_edt && event->type() == QEvent::FocusOut && !c.vizitor_edtExit())
        QMetaObject::invokeMethod(vizitor_edt, [this] { vizitor_edt->setFocus(); }, Qt::QueuedConnection);
    if (watched == Panel5) {
        // The pointer is read only in the MouseMove case, where the event really is a mouse event.
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The grip is the panel's centre, wherever it was pressed, so the first move brings
            // the centre under the pointer. At 330 by 300 the grip is (165, 150), and a pointer at
            // (400, 300) in the form puts the panel's corner at (235, 150).
            grip_ = QPoint(Panel5->width() / 2, Panel5->height() / 2);
            dragging_ = true;
            return true;
        case QEvent::MouseMove:
            if (dragging_) {
                // Global coordinates are used because positions relative to the panel shift as the
                // panel itself moves; they are mapped to the form, its parent. The place is also
                // written to c, from where refresh takes it when the panel is next opened.
                const QPoint at = mapFromGlobal(mouse->globalPosition().toPoint()) - grip_;
                Panel5->move(at);
                c.picturePanelLeft = at.x();
                c.picturePanelTop = at.y();
            }
            return true;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return true;
        default:
            break;
        }
    }
    return GoodsFormBase::eventFilter(watched, event);
}

void TForm3Form::showEvent(QShowEvent *event)
{
    GoodsFormBase::showEvent(event);
    // Until something is chosen the result stands at Cancel.
    modalResult = 2;
    // Form settings only for the goods list itself.
    CtrlSOpensLayoutSettings = c.GoodsPickMode == 1;
    // Read before FormShow, so the decision about restoreLayout below rests on the flag as it was
    // on entry.
    const bool first = c.GoodsListFirstShow;
    c.FormShow();
    // loadTree reads c.treeFilter and c.treeEmpty, so it comes after FormShow.
    loadTree();
    c.FormActivate();
    refresh();
    // Comes after the first refresh, on a filled grid; it ends by sorting or by refreshing again
    // with the saved columns.
    if (first)
        restoreLayout();
    listbox->setFocus();
    // With the old text selected, typing at once replaces the previous search.
    listbox->selectAll();
}

// Gets real key presses and also those replayed by the bindings in the constructor. A case that
// returns keeps the key from the base form; one that breaks lets the base handle it.
void TForm3Form::keyPressEvent(QKeyEvent *event)
{
    QWidget *focused = focusWidget();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focused == listbox) {
            // Copied again because textEdited does not report text that was set by code.
            c.listbox = listbox->text();
            c.listboxEnter();
        } else if (focused == DBGrid3 || focused == dbgrid1) {
            // Where choosing is not permitted, Enter moves the focus back and forth between the
            // grid and the group tree.
            if (c.chooseEnabled)
                c.BitBtn3Click();
            else
                (focused == DBGrid3 ? static_cast<QWidget *>(dbgrid1) : DBGrid3)->setFocus();
        } else {
            focusNextChild();
        }
        return;
    case Qt::Key_Escape:
        // Escape closes one layer at a time: the picture, then the bulk panel, and the window
        // itself only when neither is open.
        if (c.picturePanelShown)
            c.BitBtn10Click();
        else if (c.bulkPanelShown)
            c.BitBtn9Click();
        else
            reject();
        return;
    case Qt::Key_Down:
        if (focused == listbox) {
            DBGrid3->setFocus();
            return;
        }
        break;
    case Qt::Key_F2:
        // With the bulk panel open, F2 runs its first tab's action; on another tab the key is
        // swallowed and no new record is opened behind the panel.
        if (c.bulkPanelShown) {
            if (tab_1->currentIndex() == 0)
                c.BitBtn8Click();
            return;
        }
        c.new_1Click();
        return;
    case Qt::Key_F3:
        // From here to F10 the handled keys do nothing while the bulk panel is open but are still
        // consumed, in step with the buttons that refresh disables then.
        if (!c.bulkPanelShown)
            c.BitBtn6Click();
        return;
    case Qt::Key_F4:
        if (!c.bulkPanelShown)
            c.BitBtn1Click();
        return;
    case Qt::Key_F5:
        if (!c.bulkPanelShown)
            c.del_1Click();
        return;
    case Qt::Key_F7:
        if (!c.bulkPanelShown)
            c.BitBtn7Click();
        return;
    case Qt::Key_F8:
        if (!c.bulkPanelShown)
            c.BitBtn11Click();
        return;
    case Qt::Key_F10:
        if (!c.bulkPanelShown)
            c.stockRecountF10();
        return;
    case Qt::Key_F11: nserach->setFocus(); return;
    case Qt::Key_F12: listbox->setFocus(); return;
    default: break;
    }
    GoodsFormBase::keyPressEvent(event);
}

// Closing by the controller, by Escape or by the close box ends here. QDialog's Rejected is 0 and
// is turned into 2, while other results pass unchanged, so a choice stays 1, the value the goods
// picker tests for.
void TForm3Form::done(int result)
{
    // The list is hidden, not freed; the caller is enabled again by its code.
    // Esc and the close box are the protocol's Cancel (2).
    modalResult = result == QDialog::Rejected ? 2 : result;
    // Runs while the dialog is still open and with modalResult already set; the base class hides
    // it afterwards.
    c.FormClose();
    GoodsFormBase::done(modalResult);
}

// Only direct children are listed, as each deletes its own children; a recursive list would have
// the nested ones deleted twice.
TForm3Form::~TForm3Form()
{
    // The children go while the base form's key tables still stand.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
}

// Brings back the saved columns and sort on the first show. The columns are only stored in
// layoutShown_ here; refresh puts them on the grid.
void TForm3Form::restoreLayout()
{
    layoutShown_ = RestoreLayoutShownColumns(this, DBGrid3->objectName());
    // The sort kept on close (setting 18): the grid column's place, ";", 1 ascending or 2 descending.
    QString kept;
    TSettings::LoadSettings(18, kept);
    // value gives an empty string for a missing part, so a blank or shortened setting fails the
    // number test instead of reading past the list.
    const QStringList parts = kept.trimmed().split(QLatin1Char(';'));
    bool placeOk = false, markerOk = false;
    const int place = parts.value(0).toInt(&placeOk);
    const int marker = parts.value(1).toInt(&markerOk);
    if (parts.size() == 2 && placeOk && markerOk && (marker == 1 || marker == 2) && place >= 0
        && place < int(std::size(kGoodsGridColumns))) {
        const int col = c.rows.column(QString::fromLatin1(kGoodsGridColumns[place].first));
        if (col >= 0) {
            // The title click turns an unmarked column ascending, an ascending one descending.
            c.sortedGridColumn = marker == 2 ? place : -1;
            // The kept text "8;2" means gey descending: place 8 is presented as already sorted
            // ascending, and the call below flips it. With "8;1" the sorted column is -1, so the
            // same call starts it ascending.
            c.SortMarker = 1;
            c.sortByGridColumn(place, col);
            return;
        }
    }
    // Reached when nothing usable was kept or the column is not in the rows; no sort runs here, so
    // refresh is called directly to apply layoutShown_.
    refresh();
}

// Exports the grid as it stands, with the barcode column opened for the time of the export if
// asked. The number from excelBegin is handed back to excelEnd, so the two calls belong together.
void TForm3Form::exportExcel(bool withBarcodes)
{
    const int code = c.excelBegin(withBarcodes);
    // Stays after excelBegin, because a refresh set off there would hide the column again. If the
    // rows have no barcod column, the export goes ahead without it.
    if (const int col = c.rows.column(QStringLiteral("barcod")); withBarcodes && col >= 0) {
        DBGrid3->setColumnHidden(col, false);
        DBGrid3->setColumnWidth(col, 100);
    }
    DBGrid3->setFocus();
    TFmainReports::ExportExcel(DBGrid3);
    // Its refresh hides the barcode column again.
    c.excelEnd(code, withBarcodes);
}
