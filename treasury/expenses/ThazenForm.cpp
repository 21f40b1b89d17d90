/*
 * Builds the expenses window over the Thazen controller: a group grid and a code grid at the side,
 * the expense list, and an editor floating above the list. Choosing a group or a code runs a
 * controller step, and after a refresh the hook in afterRefresh_ refills the side grids, restores
 * the current rows and places the editor. Signals from the grids are blocked meanwhile, so the
 * refill does not set off further steps. Showing the window also fits its size to the main window
 * and, the first time, restores the grid layout for the current user. Closing passes through the
 * controller, which may refuse.
 */
#include "treasury/expenses/ThazenForm.h"

#include "core/FmainReports.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "core/ui/Pickers.h"
#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <utility>

namespace hazeneh_view {

// The model starts with no rows but with both columns, since sideGrid sets a resize mode on column
// 1 before a row has arrived. The parent owns the model.
QStandardItemModel *codeModel(QObject *parent)
{
    auto *m = new QStandardItemModel(0, 2, parent);
    m->setHorizontalHeaderLabels({QStringLiteral("كد"), QStringLiteral("شــــرح")});
    return m;
}

// Sorting by title happens in the grid itself here, without the controller. A row of such a grid
// is therefore not an index in the controller's lists and has to pass through ownerRow or
// gridRowOf.
QTableView *sideGrid(QWidget *parent, QStandardItemModel *model, const QString &hint)
{
    QTableView *g = makeListGrid(parent, model);
    g->setToolTip(hint);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->setMinimumWidth(220);
    sortByTitles(*g);
    return g;
}


}

using namespace hazeneh_view;

ThazenForm::ThazenForm(Thazen &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Thazen;
    setObjectName(QStringLiteral("hazen"));
    setWindowTitle(QStringLiteral("      هزينه ها"));
    resize(1240, 680);
    CtrlSOpensLayoutSettings = true;

    list_k = makeListGrid(this, &c.model);
    list_k->setObjectName(QStringLiteral("list_k"));
    list_k->setToolTip(QStringLiteral("لیست هزینه ها"));
    list_k->horizontalHeader()->setSectionResizeMode(ExpenseLines::ColSharh, QHeaderView::Stretch);
    list_k->horizontalHeader()->setSectionsClickable(true);
    // Both models are made before the grids that show them. They are copies for display, filled by
    // showGrids, while list_k reads the controller's model directly.
    groupRows_ = codeModel(this);
    codeRows_ = codeModel(this);
    DBGridEh1 = sideGrid(this, groupRows_, QStringLiteral("گروه های هزینه"));
    DBGrid1 = sideGrid(this, codeRows_, QStringLiteral("هزینه ها"));

    const QString tools = QStringLiteral("BitBtn7"), search = QStringLiteral("cmbFilter"), editor = QStringLiteral("Panel1");
    // The limit of 10 characters fits the date mask set after the table is built.
    const auto date = [](const char *name, QString C::*field) {
        return edit(QString::fromLatin1(name), field, 10).flags(bound::LeaveExit | bound::Highlight);
    };
    // The table binds controls to controller members by pointer, so renaming a member is caught by
    // the compiler. Control names are plain strings and are not: they are looked up again below by
    // `named`, by the key table and by the menu code, and must be changed in all these places
    // together.
    build({
        // The toolbar.
        panel("Panel12").flags(bound::Plain).at(0, 0, 1, 2),
        button("BitBtn7", QStringLiteral("F2 جديد"), &C::BitBtn7Click).in(QStringLiteral("Panel12")),
        button("SpeedButton6", QStringLiteral("F3 بازبيني"), &C::SpeedButton6Click).beside(tools),
        button("BitBtn1", QStringLiteral("F4 اصلاح"), &C::BitBtn1Click).beside(tools),
        button("BitBtn8", QStringLiteral("F5 حذف"), &C::BitBtn8Click).beside(tools),
        button("BitBtn9", QStringLiteral("پيش نمايش F6"), &C::BitBtn9Click).beside(tools),
        button("BitBtn4", QStringLiteral("F8 گزارش تجمیعی"), &C::BitBtn4Click).beside(tools),
        button("BitBtn10", QStringLiteral("F9 گزارش معین"), &C::BitBtn10Click).beside(tools),
        button("BitBtn2", QStringLiteral("F10 تهيه گزارش"), &C::BitBtn2Click).beside(tools),
        button("gozareshsazBTN", QStringLiteral("گزارش ساز "), &C::gozareshsazBTNClick).beside(tools),
        button("excel_btn", QStringLiteral("خروجی اکسل"), [this](C &h) {
            // The export takes place only if the controller's step agrees, and it runs here
            // because it needs the grid widget.
            if (h.excel_btnClick())
                TFmainReports::ExitExcel(list_k, this);
        }).beside(tools),
        button("BitBtn3", QStringLiteral("Esc خروج"), &C::BitBtn3Click).beside(tools),

        // The search bar.
        panel("Panel6").flags(bound::Plain).at(1, 0, 1, 2),
        combo("cmbFilter").items({QStringLiteral("شرح"), QStringLiteral("نحوه پرداخت")}).index(&C::cmbFilter).change(&C::cmbFilterChange)
            .caption(QStringLiteral("F12 جستجو")).in(QStringLiteral("Panel6")),
        edit("edtsearch", &C::edtsearch).change(&C::edtsearchChange).flags(bound::Highlight).beside(search),
        check("ch1", QStringLiteral("محدوديت تاريخ"), &C::ch1).click(&C::ch1Click).beside(search),
        text("fromLabel", QStringLiteral("از")).beside(search),
        date("edit_date1", &C::edit_date1).exit(&C::edit_date1Exit).beside(search),
        text("toLabel", QStringLiteral("تا")).beside(search),
        date("edit_date2", &C::edit_date2).exit(&C::edit_date2Exit).beside(search),
        check("CheckBox1", QStringLiteral("نمايش کدهاي منفي"), &C::CheckBox1).click(&C::CheckBox1Click).beside(search),
        combo("cmb_Just_sanad_hesabdari")
            .items({QStringLiteral("همه گردش"), QStringLiteral("اسناد حسابداری"), QStringLiteral("بهغیر از اسناد حسابداری")})
            .index(&C::cmb_Just_sanad_hesabdari).change(&C::cmb_Just_sanad_hesabdariChange).beside(search),

        // The groups and codes beside the list.
        panel("Panel2").flags(bound::Plain).at(2, 0),
        widget("DBGridEh1", DBGridEh1).in(QStringLiteral("Panel2")).tall(1),
        widget("DBGrid1", DBGrid1).in(QStringLiteral("Panel2")).tall(2),
        widget("list_k", list_k).at(2, 1).wide(1).tall(1),
        panel("listFooter").flags(bound::Plain).at(3, 1),
        label("footerCount", &C::footerCount).caption(QStringLiteral("تعداد :")).flags(bound::ValuesRight).in(QStringLiteral("listFooter")),
        label("footerSum", &C::footerSum).caption(QStringLiteral("جمع مبلغ :")).flags(bound::ValuesRight).beside(QStringLiteral("footerCount")),
        label("footerPercent", &C::footerPercent).caption(QStringLiteral("جمع مقدار :")).flags(bound::ValuesRight).beside(QStringLiteral("footerCount")),

        // The entry editor over the list.
        panel(editor, QStringLiteral("ثبت هزينه")).at(2, 1),
        edit("edit_date3", &C::edit_date3, 10).caption(QStringLiteral("تاريخ")).flags(bound::LeaveExit | bound::Highlight)
            .exit(&C::edit_date3Exit).in(editor),
        edit("cod_h", &C::cod_h, 10).caption(QStringLiteral("كد هزينه")).flags(bound::Digits | bound::Highlight).exit(&C::cod_hExit)
            .plus(&C::cod_hPick).pick(&C::cod_hPick).in(editor),
        dots("l_h", &C::cod_hPick).beside(QStringLiteral("cod_h")),
        edit("taf2hazen_edt", &C::taf2hazen_edt, 4).flags(bound::Digits | bound::Highlight).exit(&C::taf2hazen_edtExit)
            .plus(&C::taf2hazen_edtPick).pick(&C::taf2hazen_edtPick).beside(QStringLiteral("cod_h")),
        label("h_dar", &C::h_dar).caption(QStringLiteral("نام هزينه")).beside(QStringLiteral("cod_h")),
        edit("sharh", &C::sharh, 100).caption(QStringLiteral("شرح")).flags(bound::Highlight).in(editor),
        edit("Meg_edt", &C::Meg_edt, 8).caption(QStringLiteral("مقدار")).flags(bound::Highlight).change(&C::amountChange).in(editor),
        edit("mabhazeine", &C::mabhazeine, 20).caption(QStringLiteral("مبلغ")).flags(bound::Highlight).change(&C::mabhazeineChange)
            .beside(QStringLiteral("Meg_edt")),
        edit("mab", &C::mab).caption(QStringLiteral("مبلغ کل")).flags(bound::ReadOnly).beside(QStringLiteral("Meg_edt")),
        radio("rh1", QStringLiteral("پرداخت نقدي از صندوق"), &C::payerKind, 0).click(&C::rh1Click).in(editor),
        radio("rh2", QStringLiteral("ثبت در حساب اشـخاص"), &C::payerKind, 1).click(&C::rh2Click).beside(QStringLiteral("rh1")),
        edit("Coffer_edt", &C::Coffer_edt, 10).caption(QStringLiteral("صندوق")).flags(bound::Digits | bound::Highlight)
            .exit(&C::Coffer_edtExit).plus(&C::Coffer_btnClick).pick(&C::Coffer_btnClick).in(editor),
        dots("Coffer_btn", &C::Coffer_btnClick).beside(QStringLiteral("Coffer_edt")),
        label("Coffer_lbl", &C::Coffer_lbl).beside(QStringLiteral("Coffer_edt")),
        edit("cod_n", &C::cod_n, 10).caption(QStringLiteral("نام شخص")).flags(bound::Highlight).exit(&C::cod_nExit)
            .picker(PickKind::Person, &C::cod_nPicked, QStringLiteral("n_dar")).pick(&C::cod_nPick).in(editor),
        dots("l_n", &C::cod_nPick).beside(QStringLiteral("cod_n")),
        edit("Taf2_edt", &C::Taf2_edt, 10).flags(bound::Digits | bound::Highlight).exit(&C::Taf2_edtExit).plus(&C::Taf2_edtPick)
            .pick(&C::Taf2_edtPick).beside(QStringLiteral("cod_n")),
        label("n_dar", &C::n_dar).beside(QStringLiteral("cod_n")),
        button("BitBtn5", QStringLiteral("ثبت F2"), &C::BitBtn5Click).in(editor),
        button("BitBtn6", QStringLiteral("انصراف Esc"), &C::BitBtn6Click).beside(QStringLiteral("BitBtn5")),
    });
    // The editor floats over the middle of the list instead of taking the list's place.
    QWidget *panel1 = named(QStringLiteral("Panel1"));
    // The editor was built into the list's cell. Taking it out of the layout and making it a
    // direct child of the form lets placeEditor position it freely.
    layout()->removeWidget(panel1);
    panel1->setParent(this);
    // placeEditor centres by the panel's width and height, which the fixed size keeps constant
    // whatever the panel contains.
    panel1->setFixedSize(620, 300);
    // The names must be those of line edits, as the cast does not check. With this mask an empty
    // date still reads as "//", because the separators stay in the text.
    for (const char *name : {"edit_date1", "edit_date2", "edit_date3"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))->setInputMask(QStringLiteral("9999/99/99"));
    // The pattern filters characters and not the form of the number: "2.5" passes, but so does
    // "1.2.3". Code that reads the field cannot take a valid number for granted.
    static_cast<QLineEdit *>(named(QStringLiteral("Meg_edt")))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this));
    // Commas are allowed for grouped amounts such as "1,250,000"; a decimal point or a minus sign
    // is refused.
    static_cast<QLineEdit *>(named(QStringLiteral("mabhazeine")))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));

    // These menus open from the refresh hook below, not from a click directly. The controller
    // first names the menu to drop in droppedMenu.
    preview_pp = new QMenu(this);
    preview_pp->setObjectName(QStringLiteral("preview_pp"));
    connect(preview_pp->addAction(QStringLiteral("پيش نمايش هزينه")), &QAction::triggered, this, step(&C::previewOne));
    connect(preview_pp->addAction(QStringLiteral("پيش نمايش ليست هزينه")), &QAction::triggered, this, step(&C::previewList));
    Reporter = new QMenu(this);
    Reporter->setObjectName(QStringLiteral("Reporter"));
    connect(Reporter->addAction(QStringLiteral("هزينه ها")), &QAction::triggered, this, step(&C::templatesOne));
    connect(Reporter->addAction(QStringLiteral("ليست هزينه ها")), &QAction::triggered, this, step(&C::templatesList));

    // Keys: F2 saves while the editor shows, else starts an entry; the others only with the
    // editor hidden; Esc cancels the editor or closes the window.
    bindKey(Qt::Key_F2, [this] {
        // panelShown is read when the key is pressed, so the same binding serves both states. The
        // extra parentheses call the function that whenEnabled returns.
        if (controller.panelShown)
            whenEnabled("BitBtn5", &C::BitBtn5Click)();
        else
            whenEnabled("BitBtn7", &C::BitBtn7Click)();
    });
    // Each entry ties a key to a button's name and to the step behind it. The name serves only for
    // the enabled check, so it must be that of the button with the same step.
    const struct {
        int key;
        const char *button;
        void (C::*step)();
    } keys[] = {{Qt::Key_F3, "SpeedButton6", &C::SpeedButton6Click}, {Qt::Key_F4, "BitBtn1", &C::BitBtn1Click},
                {Qt::Key_F5, "BitBtn8", &C::BitBtn8Click},       {Qt::Key_F6, "BitBtn9", &C::BitBtn9Click},
                {Qt::Key_F8, "BitBtn4", &C::BitBtn4Click},       {Qt::Key_F9, "BitBtn10", &C::BitBtn10Click},
                {Qt::Key_F10, "BitBtn2", &C::BitBtn2Click}};
    // The table ends with the constructor, yet the bound functions stay usable: whenEnabled keeps
    // its own copy of the name and of the step pointer.
    for (const auto &k : keys)
        bindKey(k.key, whenEnabled(k.button, k.step));
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("edtsearch"))->setFocus(); });
    bindKey(Qt::Key_Escape, [this] { act(controller.panelShown ? &C::BitBtn6Click : &C::BitBtn3Click); });
    // Down in the search field moves the focus to the list, so the arrow keys can go on through
    // the rows found.
    bindWidgetKey(named(QStringLiteral("edtsearch")), Qt::Key_Down, [this] { list_k->setFocus(); });

    // The list is ordered by the controller and not in the grid. Its grid rows therefore remain
    // the controller's rows, and the handler below can pass at.row() on as it is.
    sortByTitles(*list_k, TGridSort::Steps::DescendingAscendingNone,
                 [this](const QList<TSortKey> &keys) { act([this, keys] { controller.sortBy(keys); }); });
    connect(list_k->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.setCurrentRow(at.row());
    });
    // The row is translated in the capture, while the grid still has the order the user clicked
    // in. The step may lead to a refill that changes it.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, row = ownerRow(*DBGridEh1, at.row())] { controller.setGroupRow(row); });
    });
    // The index found here counts within the codes shown, not within all codes, because showGrids
    // fills the grid from shownCodes.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, row = ownerRow(*DBGrid1, at.row())] { controller.setCodeRow(row); });
    });
    // The order matters for the last step: the menu is dropped once the grids and the editor are
    // in place.
    afterRefresh_ << [this] {
        showGrids();
        placeEditor();
        // The window names are repeated here on each refresh so that the state of these two
        // buttons is set again after the refresh has dealt with the controls.
        WaitingForms::hold(named(QStringLiteral("BitBtn4")), QStringLiteral("Trephazen"));
        WaitingForms::hold(named(QStringLiteral("BitBtn10")), QStringLiteral("TFrm_Hazeynehha"));
        // The exchange empties droppedMenu in the same move, so a later refresh does not open the
        // menu again. Any name but "Reporter" leads to the preview menu under BitBtn9.
        if (const QString name = std::exchange(controller.droppedMenu, QString()); !name.isEmpty()) {
            QMenu *m = name == QLatin1String("Reporter") ? Reporter : preview_pp;
            QWidget *b = named(name == QLatin1String("Reporter") ? QStringLiteral("gozareshsazBTN") : QStringLiteral("BitBtn9"));
            m->popup(b->mapToGlobal(QPoint(0, b->height())));
        }
    };
    // This is the controller's FormShow, not the form's own method of the same name further down.
    onShow_ = [this] { controller.FormShow(); };
}

ThazenForm::~ThazenForm() = default;

// Returns a function for a key binding that runs the step only if its button could be clicked at
// that moment. The controller's rule and the widget's state are both asked, since the widget may
// be disabled for a reason the controller does not know, such as a disabled parent.
std::function<void()> ThazenForm::whenEnabled(const char *button, void (Thazen::*s)())
{
    return [this, name = QString::fromLatin1(button), s] {
        if (controller.enabled(name) && named(name)->isEnabled())
            act(s);
    };
}

// Brings the three grids in line with the controller. The side grids are filled from lists built
// here, while the expense list has its rows already and needs just its current row and sort arrow.
void ThazenForm::showGrids()
{
    // Replaces all rows of a side grid. The rows go in first in the controller's order and are
    // marked in that order; only then is the user's sort applied again, so each row keeps its link
    // to the controller's index.
    const auto fill = [](QTableView *grid, QStandardItemModel *m, const QList<std::pair<QString, QString>> &rows) {
        m->setRowCount(0);
        for (const auto &[code, name] : rows) {
            auto *number = new QStandardItem;
            // The codes arrive as text because both lists share one pair type. They are turned
            // back into numbers here, so "9" sorts before "10", which text would reverse.
            number->setData(code.toLongLong(), Qt::DisplayRole);   // sorts as a number
            m->appendRow({number, new QStandardItem(name)});
        }
        markOwnerRows(*grid);
        resortRows(*grid);
    };
    QList<std::pair<QString, QString>> groups, codes;
    for (const Thazen::Group &g : controller.groups)
        groups.append({QString::number(g.como), g.sharh});
    // shownCodes holds positions in allCodes, not codes: the values 4 and 7 show allCodes[4] and
    // allCodes[7]. Each must be a valid index, as the access is not checked here.
    for (int i : controller.shownCodes)
        codes.append({QString::number(controller.allCodes[i].code), controller.allCodes[i].sharh});
    {
        // Both grids are blocked together, because refilling or selecting in either one would
        // otherwise call setGroupRow or setCodeRow during the refresh.
        const QSignalBlocker a(DBGridEh1->selectionModel()), b(DBGrid1->selectionModel());
        if (groupRows_->rowCount() != groups.size())
            fill(DBGridEh1, groupRows_, groups);
        // The codes are refilled on each refresh without comparing counts. Two groups may have the
        // same number of codes, say 5 each, and a count would not notice the change from one to
        // the other.
        fill(DBGrid1, codeRows_, codes);
        // groupRow and codeRow are positions in the controller's order and are translated into the
        // rows where the grids' own sorting has put them.
        selectListRow(DBGridEh1, gridRowOf(*DBGridEh1, controller.groupRow));
        selectListRow(DBGrid1, gridRowOf(*DBGrid1, controller.codeRow));
    }
    const QSignalBlocker blocker(list_k->selectionModel());
    selectListRow(list_k, controller.row);
    // sortOrder is optional and is read only when set. Without an order the arrow is hidden below,
    // and its section is left alone.
    if (controller.sortOrder)
        list_k->horizontalHeader()->setSortIndicator(controller.sortColumn, *controller.sortOrder);
    list_k->horizontalHeader()->setSortIndicatorShown(bool(controller.sortOrder));
}

// Works in the form's coordinates, as the editor is the form's child. A list at (240, 100) of 990
// by 540 has its centre at (734, 369); less half of 620 by 300, the editor goes to (424, 219).
void ThazenForm::placeEditor()
{
    QWidget *panel = named(QStringLiteral("Panel1"));
    const QRect over(list_k->mapTo(this, QPoint(0, 0)), list_k->size());
    panel->move(over.center() - QPoint(panel->width() / 2, panel->height() / 2));
    panel->raise();
}

// The editor is outside the layout, so without this it would stay where it was while the list
// under it changed size.
void ThazenForm::resizeEvent(QResizeEvent *event)
{
    TBoundForm::resizeEvent(event);
    placeEditor();
}

// Without a parent, or when the parent's window is not a QMainWindow, the size set in the
// constructor stays.
void ThazenForm::FormShow()
{
    // The window takes the main window's size.
    if (auto *main = qobject_cast<QMainWindow *>(parentWidget() ? parentWidget()->window() : nullptr))
        resize(main->size());
    TBoundForm::FormShow();
    // A row of -1 means there is no current expense, and then nothing is scrolled.
    if (controller.row >= 0)
        list_k->scrollTo(controller.model.index(controller.row, 0));
}

// A show event comes each time the window appears, so the flag limits the restoring to the first.
// Later shows keep the columns and window state as the user left them.
void ThazenForm::showEvent(QShowEvent *event)
{
    TBoundForm::showEvent(event);
    if (restored_)
        return;
    // The flag is set before the work below, so a further show event set off by it would find the
    // restoring already done.
    restored_ = true;
    SaveRestoreGridLayout(this, CurrentUserCode);
    // The maximized flag is added to the current state, which keeps the other state flags.
    if (FormLayouts::mainWindowMaximized())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void ThazenForm::reject()
{
    // Closing while the editor shows cancels the editor and keeps the window.
    if (!controller.FormCloseQuery()) {
        // The refused close has changed the controller's state, and the refresh takes the
        // cancelled editor off the screen.
        refresh();
        return;
    }
    // FormClose runs only once the close is agreed, and before the base ends the dialog.
    controller.FormClose();
    TBoundForm::reject();
}
