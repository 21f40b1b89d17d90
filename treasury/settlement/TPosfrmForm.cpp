/*
 * Builds a window with a tab for the card-reader terminals, a tab for their bank accounts and an
 * edit panel for one terminal, all over a controller that holds the state. Clicks and keys run
 * controller methods. The current tab and rows travel both ways: signal handlers copy the user's
 * moves into the controller unless the form is busy, and follow() puts the controller's values
 * back on the widgets. The constructor has to call build() before anything that looks a control up
 * by name.
 */
#include "treasury/settlement/TPosfrmForm.h"
#include "core/ui/GridSort.h"

#include "core/ui/ListGrid.h"
#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

// Creates the tab widget and the grids first, because the list given to build() places them by
// pointer, then binds keys and signals to the finished controls.
TPosfrmForm::TPosfrmForm(TPosfrm &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TPosfrm;
    setObjectName(QStringLiteral("Posfrm"));
    setWindowTitle(QStringLiteral("کارت خوان ها"));
    resize(900, 600);
    PageControl1 = new QTabWidget(this);
    // Both grids show tables that live inside the controller, so the controller has to outlive
    // this form.
    gridTerminals = makeListGrid(this, &c.terminals);
    sortByTitles(*gridTerminals);
    gridBanks = makeListGrid(this, &c.accounts);
    // In Stretch mode the header shares out the whole width, and neither the user nor
    // setColumnWidth() can size a column.
    for (QTableView *g : {gridTerminals, gridBanks})
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const unsigned box = bound::Highlight | bound::UpDown;
    const QString panel_ = QStringLiteral("pnlEdit");
    // Makes one text box of the edit panel from its name, bound string, greatest length and cell.
    // Boxes with a caption are set two columns apart because the caption takes a cell of its own.
    const auto field = [&](const char *name, QString C::*text, int length, int row, int column) {
        return edit(QString::fromLatin1(name), text, length).flags(box).in(panel_).at(row, column);
    };
    // Controls refer to their container by name, and each container is listed ahead of its
    // contents. The two toolbars share the controller's handlers for new, edit, delete, select and
    // exit, so a change to one of those handlers affects both tabs.
    build({
        widget("PageControl1", PageControl1).tall(1),
        panel("tsTerminals", QStringLiteral("کارت خوان ها")).flags(bound::Plain).in("PageControl1"),
        widget("gridTerminals", gridTerminals).in("tsTerminals").tall(1).span(6),
        panel("toolbar").flags(bound::Plain).in("tsTerminals").span(6),
        button("btnNew", QStringLiteral("جديد F2"), &C::btnNewClick).in("toolbar").at(0, 0),
        button("btnEdit", QStringLiteral("اصلاح F4"), &C::btnEditClick).in("toolbar").at(0, 1),
        button("btnDelete", QStringLiteral("حذف F5"), &C::btnDeleteClick).in("toolbar").at(0, 2),
        button("btnSelect", QStringLiteral("انتخاب Enter"), &C::btnSelectClick).in("toolbar").at(0, 3),
        button("btnExit", QStringLiteral("خروج Esc"), &C::btnExitClick).in("toolbar").at(0, 4),
        panel("tsBanks", QStringLiteral("بانک کارت خوان ها")).flags(bound::Plain).in("PageControl1"),
        widget("gridBanks", gridBanks).in("tsBanks").tall(1).span(6),
        panel("toolbarBanks").flags(bound::Plain).in("tsBanks").span(6),
        button("btnNewBank", QStringLiteral("جديد F2"), &C::btnNewClick).in("toolbarBanks").at(0, 0),
        button("btnEditBank", QStringLiteral("اصلاح F4"), &C::btnEditClick).in("toolbarBanks").at(0, 1),
        button("btnDeleteBank", QStringLiteral("حذف F5"), &C::btnDeleteClick).in("toolbarBanks").at(0, 2),
        button("btnSelectBank", QStringLiteral("انتخاب Enter"), &C::btnSelectClick).in("toolbarBanks").at(0, 3),
        button("btnLevels", QStringLiteral("سطوح کارمزد"), &C::btnLevelsClick).in("toolbarBanks").at(0, 4),
        button("btnExitBank", QStringLiteral("خروج Esc"), &C::btnExitClick).in("toolbarBanks").at(0, 5),
        // The edit panel of one terminal.
        panel("pnlEdit", QStringLiteral("مشخصات کارت خوان")),
        label("lbl_namesystem", &C::lbl_namesystem).in(panel_).at(0, 0),
        field("edt_namesystem", &C::edt_namesystem, 30, 0, 1),
        button("btnComputerName", QStringLiteral("عنوان سيستم جاري"), &C::btnComputerNameClick).in(panel_).at(0, 2),
        label("lbl_namecpos", &C::lbl_namecpos).in(panel_).at(0, 3),
        field("edt_namecpos", &C::edt_namecpos, 20, 0, 4),
        check("chk_act", QStringLiteral("فعال"), &C::chk_act).in(panel_).at(1, 0),
        field("edt_version", &C::edt_version, 10, 1, 2).caption(QStringLiteral("ورژن")),
        field("edt_timeout", &C::edt_timeout, 5, 1, 4).flags(bound::Digits).caption(QStringLiteral("زمان انتظار")),
        combo("cmb_gate").items(&C::gateItems).index(&C::cmb_gate).change(&C::cmb_gateChange).caption(QStringLiteral("نوع"))
            .in(panel_).at(2, 0),
        combo("cmb_speed").items(&C::speedItems).index(&C::cmb_speed).caption(QStringLiteral("سرعت")).in(panel_).at(2, 2),
        field("edt_portno", &C::edt_portno, 5, 3, 0).flags(bound::Digits).caption(QStringLiteral("شماره پورت")),
        field("edt_teminalNo", &C::edt_teminalNo, 10, 3, 2).caption(QStringLiteral("شماره ترمينال")),
        field("edt_port_network", &C::edt_port_network, 5, 3, 4).flags(bound::Digits).caption(QStringLiteral("پورت شبکه")),
        field("edt_idbank", &C::edt_idbank, 10, 4, 0).flags(bound::Digits).caption(QStringLiteral("کد بانک"))
            .exit(&C::edt_idbankExit).pick(&C::btn_bankClick),
        dots("btn_bank", &C::btn_bankClick).beside("edt_idbank"),
        label("lbl_bank", &C::lbl_bank).in(panel_).at(4, 2, 1, 3),
        field("edt_ip1", &C::edt_ip1, 3, 5, 0).flags(bound::Digits).caption(QStringLiteral("آي پي")),
        // The caption takes the first column: the parts follow in the next four.
        field("edt_ip2", &C::edt_ip2, 3, 5, 2).flags(bound::Digits),
        field("edt_ip3", &C::edt_ip3, 3, 5, 3).flags(bound::Digits),
        field("edt_ip4", &C::edt_ip4, 3, 5, 4).flags(bound::Digits),
        button("btnSave", QStringLiteral("ثبت F2"), &C::btnSaveClick).in(panel_).at(6, 0),
        button("btnCancel", QStringLiteral("انصراف Esc"), &C::btnCancelClick).in(panel_).at(6, 1),
    });
    // F2, F4 and F5 act on the tab shown, F2 and Esc on the edit panel while it is open.
    bindKey(Qt::Key_F2, step(&C::btnNewClick));
    bindKey(Qt::Key_F4, step(&C::btnEditClick));
    bindKey(Qt::Key_F5, step(&C::btnDeleteClick));
    bindKey(Qt::Key_Escape, step(&C::btnExitClick));
    // Both grids run the same two handlers and nothing here passes on which grid was used, so the
    // controller has to know it from its own state, such as the page number.
    for (QTableView *g : {gridTerminals, gridBanks}) {
        bindEnter(g, step(&C::gridEnter));
        connect(g, &QTableView::doubleClicked, this, step(&C::gridDoubleClick));
    }
    // Enter in the active box goes to the version, in the kind list to the speed list.
    bindEnter(named(QStringLiteral("chk_act")), [this] { named(QStringLiteral("edt_version"))->setFocus(); });
    bindEnter(named(QStringLiteral("cmb_gate")), [this] { named(QStringLiteral("cmb_speed"))->setFocus(); });
    // While the form is busy a change of row is not recorded, so work in progress cannot overwrite
    // terminalRow. With no current row the index is invalid and -1 is stored, which follow()
    // skips. The connection belongs to the present selection model and would be lost if the grid
    // were given another model.
    connect(gridTerminals->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.terminalRow = at.row();
    });
    // The accounts keep a row number of their own, so changing tabs does not disturb the place in
    // either list.
    connect(gridBanks->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.accountRow = at.row();
    });
    // The page number stored is the tab's position, the same numbering as TPosfrm::Terminals and
    // TPosfrm::Accounts in follow(). Adding or moving a tab means changing both.
    connect(PageControl1->tabBar(), &QTabBar::currentChanged, this, [this](int page) {
        if (!busy())
            controller.PageControl1 = page;
    });
    afterRefresh_ << [this] { follow(); };
    onShow_ = [this] { controller.FormShow(); };
}

// Carries state from the controller to the widgets, for what the bound control list does not
// cover: tab visibility, hidden columns, current rows and the network port's hint.
void TPosfrmForm::follow()
{
    const TPosfrm &c = controller;
    // Visibility is settled before the current tab is chosen, since hiding the current tab makes
    // Qt move to another one by itself.
    PageControl1->setTabVisible(TPosfrm::Terminals, c.shown(QStringLiteral("tsTerminals")));
    PageControl1->setTabVisible(TPosfrm::Accounts, c.shown(QStringLiteral("tsBanks")));
    if (PageControl1->currentIndex() != c.PageControl1)
        PageControl1->setCurrentIndex(c.PageControl1);
    // The flag is set in both directions for each column, so a column hidden earlier comes back
    // once terminalColumnShown() accepts it.
    for (int col = 0; col < c.terminals.columnCount(); ++col)
        gridTerminals->setColumnHidden(col, !TPosfrm::terminalColumnShown(col));
    for (int col = 0; col < c.accounts.columnCount(); ++col)
        gridBanks->setColumnHidden(col, !TPosfrm::accountColumnShown(col));
    // A row outside the table leaves the grid as it is: with 3 rows, both -1 and 3 fail this test,
    // and an empty table passes none.
    if (c.terminalRow >= 0 && c.terminalRow < c.terminals.rowCount())
        gridTerminals->setCurrentIndex(c.terminals.index(c.terminalRow, 0));
    // The current cell goes into column 1 here and column 0 above. The handlers in the constructor
    // read just the row, so the column does not reach the controller.
    if (c.accountRow >= 0 && c.accountRow < c.accounts.rowCount())
        gridBanks->setCurrentIndex(c.accounts.index(c.accountRow, 1));
    // The cast is unchecked: the control of this name has to remain a line edit.
    static_cast<QLineEdit *>(named(QStringLiteral("edt_port_network")))->setToolTip(c.portNetworkHint);
    // The placeholder is visible only while the box is empty; the tooltip gives the same hint once
    // a port has been typed.
    static_cast<QLineEdit *>(named(QStringLiteral("edt_port_network")))->setPlaceholderText(c.portNetworkHint);
    // The fee bands come with their own editor.
    WaitingForms::hold(named(QStringLiteral("btnLevels")), QStringLiteral("TfrmLevelPriceCartKhan"));
}
