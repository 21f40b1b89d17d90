/*
 * Builds the other-incomes window from a table of controls bound to fields and steps of the Tdara1
 * controller, then ties keys, title sorting and grid selections to the same controller. A user
 * action runs a controller step, and the hook in afterRefresh_ brings the result back to the
 * screen: the code rows, the current rows, the sort arrow, the panel's place and a menu waiting to
 * drop. Selection signals are blocked during that copy, so it does not come back as a user's
 * choice. The grids must exist before the table that places them, and lookups by control name work
 * only after the table is built.
 */
#include "treasury/expenses/Tdara1Form.h"

#include "core/FmainReports.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "core/ui/PickRequest.h"
#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <utility>

namespace dara1_view {


// Each name is used twice, by the button's click and by the hold after a refresh, and both must
// give the same window; hence the shared constants.
const QString kIncomeAggregated = QStringLiteral("Trephazen");
const QString kIncomeInvoices = QStringLiteral("TFrm_DaramadFactor");
const QString kIncomeSubsidiary = QStringLiteral("TFrm_Daramadha");


}

using namespace dara1_view;

Tdara1Form::Tdara1Form(Tdara1 &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tdara1;
    setObjectName(QStringLiteral("dara1"));
    setWindowTitle(QStringLiteral("                ساير درآمدها"));
    resize(1240, 680);

    // This grid reads the controller's own model, so its row numbers are the controller's row
    // numbers. The codes grid below works on a copy in codeRows_ and needs its rows translated.
    DBGrid1 = makeListGrid(this, &c.model);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("ليست درآمدها"));
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // The two columns are created at once because the resize mode of section 1 can be set only on
    // a section that exists.
    codeRows_ = new QStandardItemModel(0, 2, this);
    codeRows_->setHorizontalHeaderLabels({QStringLiteral("كد"), QStringLiteral("شــــرح")});
    DBGrid2 = makeListGrid(this, codeRows_);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setToolTip(QStringLiteral("گروه درآمدها"));
    DBGrid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    DBGrid2->setMinimumWidth(220);
    sortByTitles(*DBGrid2);

    // These are control names that later entries refer to with `in` and `beside`; they must match
    // the names given in the table exactly.
    const QString tools = QStringLiteral("BitBtn1"), search = QStringLiteral("ComboBox2"), entry = QStringLiteral("Panel5");
    // The limit of 10 is the full length of a date in the mask set below: four digits, a slash,
    // two digits, a slash, two digits.
    const auto date = [](const char *name, QString C::*field) {
        return edit(QString::fromLatin1(name), field, 10).flags(bound::LeaveExit | bound::Highlight);
    };
    // The form name is captured by value because the returned function is kept by the button and
    // runs long after this helper has ended.
    const auto waiting = [](const QString &form) { return [form](C &w) { w.reportClick(form); }; };
    build({
        panel("Panel1").flags(bound::Plain).at(0, 0, 1, 2),
        button("BitBtn1", QStringLiteral(" جديد   F2"), &C::BitBtn1Click).in(QStringLiteral("Panel1")),
        button("SpeedButton1", QStringLiteral("بازبيني  F3"), &C::SpeedButton1Click).beside(tools),
        button("BitBtn2", QStringLiteral("اصلاح  F4"), &C::BitBtn2Click).beside(tools),
        button("BitBtn3", QStringLiteral("حذف  F5"), &C::BitBtn3Click).beside(tools),
        button("BitBtn4", QStringLiteral("پيش نمايش F6"), &C::BitBtn4Click).beside(tools),
        button("BitBtn8", QStringLiteral("گزارش ساز F8"), &C::BitBtn8Click).beside(tools),
        button("aggregated", QStringLiteral("گزارش تجمیعی"), waiting(kIncomeAggregated)).beside(tools),
        button("invoices", QStringLiteral("گزارش فاکتورها"), waiting(kIncomeInvoices)).beside(tools),
        button("subsidiary", QStringLiteral("گزارش معین"), waiting(kIncomeSubsidiary)).beside(tools),
        button("statement", QStringLiteral("تهيه گزارش"), &C::statementClick).beside(tools),
        button("excel_btn", QStringLiteral("خروجی اکسل"), [this](C &w) {
            // The controller decides whether the export may go ahead; the view then does it, since
            // the controller has no access to the grid.
            if (w.excelClick())
                TFmainReports::ExitExcel(DBGrid1, this);
        }).beside(tools),
        button("BitBtn7", QStringLiteral("خروج Esc"), &C::closeClick).beside(tools),

        panel("Panel2").flags(bound::Plain).at(1, 0, 1, 2),
        combo("ComboBox2").items({QStringLiteral("شماره "), QStringLiteral("تاريخ"), QStringLiteral("شرح")}).index(&C::ComboBox2)
            .change(&C::ComboBox2Change).in(QStringLiteral("Panel2")),
        edit("Edit1", &C::Edit1).caption(QStringLiteral("جستجو F12")).change(&C::Edit1Change).flags(bound::Highlight).beside(search),
        check("CheckBox1", QStringLiteral("محدوديت"), &C::CheckBox1).click(&C::limitChange).beside(search),
        combo("ComboBox1").items({QStringLiteral("تاريخ"), QStringLiteral("شماره "), QStringLiteral("مبلغ")}).index(&C::ComboBox1)
            .change(&C::limitChange).beside(search),
        date("edit_date2", &C::edit_date2).caption(QStringLiteral("از")).exit(&C::rangeExit).beside(search),
        date("edit_date3", &C::edit_date3).caption(QStringLiteral("تا")).exit(&C::rangeExit).beside(search),
        edit("numsanad", &C::numsanad, 9).caption(QStringLiteral("از")).flags(bound::Digits).exit(&C::rangeExit).beside(search),
        edit("numsanad2", &C::numsanad2, 9).caption(QStringLiteral("تا")).flags(bound::Digits).exit(&C::rangeExit).beside(search),
        edit("g1", &C::g1, 15).caption(QStringLiteral("از")).exit(&C::rangeExit).beside(search),
        edit("g2", &C::g2, 15).caption(QStringLiteral("تا")).exit(&C::rangeExit).beside(search),
        combo("cmb_Just_sanad_hesabdari")
            .items({QStringLiteral("همه گردش"), QStringLiteral("اسناد حسابداری"), QStringLiteral("بهغیر از اسناد حسابداری")})
            .index(&C::cmb_Just_sanad_hesabdari).change(&C::limitChange).beside(search),

        widget("DBGrid2", DBGrid2).at(2, 0),
        widget("DBGrid1", DBGrid1).at(2, 1).wide(1).tall(1),
        panel("footer").flags(bound::Plain).at(3, 1),
        label("footerCount", &C::footerCount).caption(QStringLiteral("تعداد :")).flags(bound::ValuesRight).in(QStringLiteral("footer")),
        label("footerSum", &C::footerSum).caption(QStringLiteral("جمع مبلغ :")).flags(bound::ValuesRight).beside(QStringLiteral("footerCount")),

        // The entry panel over the list.
        panel(entry, QStringLiteral("ثبت درآمد")).at(2, 1),
        edit("edit_date1", &C::edit_date1, 10).caption(QStringLiteral("تاريخ")).flags(bound::LeaveExit | bound::Highlight)
            .exit(&C::edit_date1Exit).in(entry),
        edit("cod_h", &C::cod_h, 10).caption(QStringLiteral("كد درآمد")).tip(QStringLiteral("كليد + نمايش ليست درآمد"))
            .flags(bound::Digits | bound::Highlight).exit(&C::cod_hExit).plus(&C::cod_hPick).pick(&C::cod_hPick).in(entry),
        dots("l_h", &C::cod_hPick).beside(QStringLiteral("cod_h")),
        edit("taf2dara_edt", &C::taf2dara_edt, 4).flags(bound::Digits | bound::Highlight).exit(&C::taf2dara_edtExit)
            .plus(&C::taf2dara_edtPick).pick(&C::taf2dara_edtPick).beside(QStringLiteral("cod_h")),
        label("h_dar", &C::h_dar).beside(QStringLiteral("cod_h")),
        edit("mab", &C::mab, 15).caption(QStringLiteral("مبلغ")).flags(bound::Highlight).change(&C::mabChange).in(entry),
        radio("ch1", QStringLiteral("دريافت نقدي"), &C::payerKind, 0).click(&C::ch1Click).in(entry),
        radio("ch2", QStringLiteral("ثبت در حساب اشخاص"), &C::payerKind, 1).click(&C::ch2Click).beside(QStringLiteral("ch1")),
        edit("Coffer_edt", &C::Coffer_edt, 10).caption(QStringLiteral("صندوق")).tip(QStringLiteral("كليد + نمايش ليست صندوق ها"))
            .flags(bound::Digits | bound::Highlight).exit(&C::Coffer_edtExit).plus(&C::Coffer_btnClick).pick(&C::Coffer_btnClick).in(entry),
        dots("Coffer_btn", &C::Coffer_btnClick).beside(QStringLiteral("Coffer_edt")),
        label("Coffer_lbl", &C::Coffer_lbl).beside(QStringLiteral("Coffer_edt")),
        edit("cod_n", &C::cod_n, 10).caption(QStringLiteral("نام شخص")).tip(QStringLiteral("نمايش ليست مشتريان"))
            .flags(bound::Highlight).exit(&C::cod_nExit).picker(PickKind::Person, &C::cod_nPicked, QStringLiteral("n_dar"))
            .pick(&C::cod_nPick).in(entry),
        dots("l_n", &C::cod_nPick).beside(QStringLiteral("cod_n")),
        edit("etaf2", &C::etaf2, 10).flags(bound::Digits | bound::Highlight).exit(&C::etaf2Exit).plus(&C::etaf2Pick).pick(&C::etaf2Pick)
            .beside(QStringLiteral("cod_n")),
        label("n_dar", &C::n_dar).beside(QStringLiteral("cod_n")),
        edit("sharh", &C::sharh, 500).caption(QStringLiteral("شرح")).flags(bound::Highlight).in(entry),
        button("BitBtn5", QStringLiteral("ثبت  F2"), &C::BitBtn5Click).in(entry),
        button("BitBtn6", QStringLiteral("انصراف  Esc"), &C::BitBtn6Click).beside(QStringLiteral("BitBtn5")),
    });
    // The cast is unchecked, so the names listed here must belong to controls made with `edit`.
    // The mask keeps its slashes in the text, so a field with no digits reads as "//" and not as
    // an empty string.
    for (const char *name : {"edit_date1", "edit_date2", "edit_date3"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))->setInputMask(QStringLiteral("9999/99/99"));
    // The pattern lets through digits and grouping commas, so "1,250,000" can be typed while "-5"
    // and "12.5" cannot. An empty field passes as well.
    for (const char *name : {"mab", "g1", "g2"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))
            ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));
    // The panel floats over the middle of the list.
    QWidget *panel5 = named(entry);
    // The table put the panel into the same cell as the list. Once out of the layout it no longer
    // takes space there, and its position is left to placePanel.
    layout()->removeWidget(panel5);
    panel5->setParent(this);
    // A fixed size gives placePanel a known width and height to centre with.
    panel5->setFixedSize(620, 300);

    // The menus are not attached to their buttons. A button runs a controller step, and the menu
    // drops after a refresh if the controller has named it in droppedMenu.
    preview_pp = new QMenu(this);
    preview_pp->setObjectName(QStringLiteral("preview_pp"));
    connect(preview_pp->addAction(QStringLiteral("پيش نمايش سند")), &QAction::triggered, this, step(&C::previewVoucher));
    connect(preview_pp->addAction(QStringLiteral("پيش نمايش ليست")), &QAction::triggered, this, step(&C::previewList));
    Reporter = new QMenu(this);
    Reporter->setObjectName(QStringLiteral("Reporter"));
    connect(Reporter->addAction(QStringLiteral("سند")), &QAction::triggered, this, step(&C::templatesVoucher));
    connect(Reporter->addAction(QStringLiteral("ليست")), &QAction::triggered, this, step(&C::templatesList));

    // The panel's state is read at the key press, not when the key is bound. whenEnabled only
    // makes a function, and the trailing parentheses run it.
    bindKey(Qt::Key_F2, [this] {
        if (controller.panelShown)
            whenEnabled("BitBtn5", &C::BitBtn5Click)();
        else
            whenEnabled("BitBtn1", &C::BitBtn1Click)();
    });
    // Going through whenEnabled keeps a shortcut from running a step whose button is disabled at
    // that moment.
    bindKey(Qt::Key_F3, whenEnabled("SpeedButton1", &C::SpeedButton1Click));
    bindKey(Qt::Key_F4, whenEnabled("BitBtn2", &C::BitBtn2Click));
    bindKey(Qt::Key_F5, whenEnabled("BitBtn3", &C::BitBtn3Click));
    bindKey(Qt::Key_F6, whenEnabled("BitBtn4", &C::BitBtn4Click));
    bindKey(Qt::Key_F7, whenEnabled("BitBtn8", &C::BitBtn8Click));
    bindKey(Qt::Key_F11, [this] { named(QStringLiteral("ComboBox2"))->setFocus(); });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("Edit1"))->setFocus(); });
    // Esc is taken over here so that it first leaves the entry panel; with the panel hidden it
    // asks the controller to close.
    bindKey(Qt::Key_Escape, [this] { act(controller.panelShown ? &C::BitBtn6Click : &C::closeClick); });

    // A click on a title only hands the sort keys to the controller, which orders its own rows.
    // Sorting in the view instead would break the match between grid rows and controller.row that
    // the next handler relies on.
    sortByTitles(*DBGrid1, TGridSort::Steps::DescendingAscendingNone,
                 [this](const QList<TSortKey> &keys) { act([this, keys] { controller.sortBy(keys); }); });
    // The row goes over untranslated, and an invalid index, when nothing is current, arrives as
    // -1. Moves made while the form is busy are not the user's and are ignored.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            controller.row = at.row();
    });
    // This grid can be sorted by itself, so its row is first turned into an index in the
    // controller's codes. That happens in the capture, before the step runs and may change the
    // rows.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, r = ownerRow(*DBGrid2, at.row())] { controller.setCodeRow(r); });
    });
    // The grids are filled before the panel is placed, and a waiting menu comes last, so that it
    // opens over a window already up to date.
    afterRefresh_ << [this] {
        showGrids();
        placePanel();
        WaitingForms::hold(named(QStringLiteral("aggregated")), kIncomeAggregated);
        WaitingForms::hold(named(QStringLiteral("invoices")), kIncomeInvoices);
        WaitingForms::hold(named(QStringLiteral("subsidiary")), kIncomeSubsidiary);
        // Taking the name also clears it, so one request drops the menu once and the next refresh
        // finds nothing to show. A name other than "Reporter" gives the preview menu.
        if (const QString name = std::exchange(controller.droppedMenu, QString()); !name.isEmpty()) {
            QMenu *m = name == QLatin1String("Reporter") ? Reporter : preview_pp;
            QWidget *b = named(name == QLatin1String("Reporter") ? QStringLiteral("BitBtn8") : QStringLiteral("BitBtn4"));
            // popup returns at once, where exec would hold up the refresh until the menu closed.
            // The point is the button's lower left corner: a button 30 pixels high puts the menu
            // 30 pixels below its top.
            m->popup(b->mapToGlobal(QPoint(0, b->height())));
        }
    };
    onShow_ = [this] { controller.FormShow(); };
}

Tdara1Form::~Tdara1Form() = default;

// Makes a function that checks at the time of the call, not now, whether the step may run. It asks
// both the controller's rule for the button and the widget itself, because a widget can be
// disabled on its own or through its parent. The name is copied into a QString, so the function
// does not depend on the caller's pointer.
std::function<void()> Tdara1Form::whenEnabled(const char *button, void (Tdara1::*s)())
{
    return [this, name = QString::fromLatin1(button), s] {
        if (controller.enabled(name) && named(name)->isEnabled())
            act(s);
    };
}

// Copies the controller's state into both grids. Nothing is written back to the controller, so it
// can run after each refresh without changing a choice.
void Tdara1Form::showGrids()
{
    {
        // Without the blocker, clearing the rows or selecting one would fire currentRowChanged and
        // could call setCodeRow with a row the user never chose.
        const QSignalBlocker b(DBGrid2->selectionModel());
        if (codeRows_->rowCount() != controller.codes.size()) {
            codeRows_->setRowCount(0);
            for (const IncomeRow &r : controller.codes) {
                auto *number = new QStandardItem;
                number->setData(r.code, Qt::DisplayRole);   // sorts as a number
                codeRows_->appendRow({number, new QStandardItem(r.sharh)});
            }
            // The rows are marked while they still stand in the order of controller.codes. Sorting
            // first would lose the link from a grid row back to its index.
            markOwnerRows(*DBGrid2);
            resortRows(*DBGrid2);
        }
        // codeRow is an index in controller.codes, so it is translated to wherever the current
        // sort has put that row.
        selectListRow(DBGrid2, gridRowOf(*DBGrid2, controller.codeRow));
    }
    const QSignalBlocker blocker(DBGrid1->selectionModel());
    selectListRow(DBGrid1, controller.row);
    QHeaderView *titles = DBGrid1->horizontalHeader();
    // The order is optional. With no sort in force the arrow keeps its old section but is hidden
    // by the last line.
    if (const auto order = controller.sort.order())
        titles->setSortIndicator(controller.sort.column(), *order);
    titles->setSortIndicatorShown(controller.sort.order().has_value());
}

// Centres the panel over the list in the form's own coordinates, since the panel is a child of the
// form and not of the grid. With the list at (230, 90) and 1000 by 500 in size, the centre is
// (729, 339), and a panel of 620 by 300 moves to (419, 189).
void Tdara1Form::placePanel()
{
    QWidget *panel = named(QStringLiteral("Panel5"));
    const QRect over(DBGrid1->mapTo(this, QPoint(0, 0)), DBGrid1->size());
    panel->move(over.center() - QPoint(panel->width() / 2, panel->height() / 2));
    // The panel and the grid overlap, so the panel has to be lifted above its siblings to stay
    // visible.
    panel->raise();
}

// No layout moves the panel, so it has to follow the list by hand. The resize in the constructor
// does not reach this too early: Qt holds back the event of a hidden window until it is shown, and
// by then the panel exists.
void Tdara1Form::resizeEvent(QResizeEvent *event)
{
    TBoundForm::resizeEvent(event);
    placePanel();
}

// When the controller refuses to close, the base is not called and the window stays. The refresh
// shows whatever the query changed in the controller.
void Tdara1Form::reject()
{
    if (!controller.FormCloseQuery()) {
        refresh();
        return;
    }
    TBoundForm::reject();
}
