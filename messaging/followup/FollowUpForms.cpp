/*
 * Builds three follow-up windows, the editor, the group list and the follow-up book, each over its
 * own controller. The constructors declare the controls in one build() list that ties them by
 * member pointer to the controller's fields and handlers. Tables are not bound that way: a fill()
 * function, hung on afterRefresh_, copies the controller's rows into them. In the group list and
 * the book the traffic also runs back, as the selected row, tab or group is written to the
 * controller, and filling_ keeps fill() from setting that off itself.
 */
#include "messaging/followup/FollowUpForms.h"

#include "core/ui/PickRequest.h"
#include "core/ui/WaitingForms.h"

#include "messaging/followup/FollowUpViews.h"

#include <QHeaderView>
#include <QListWidget>
#include <QTabBar>
#include <QTableWidget>

namespace {

// Makes a read-only table with one column per title and whole-row, single selection, so the
// current row alone tells which record is meant. It starts with no rows; fill() sets their number.
QTableWidget *followUpGrid(QWidget *parent, const QStringList &titles)
{
    auto *grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setHorizontalHeaderLabels(titles);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}


}

TFrm_EditPaygiriForm::TFrm_EditPaygiriForm(TFrm_EditPaygiri &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TFrm_EditPaygiri;
    setObjectName(QStringLiteral("Frm_EditPaygiri"));
    setWindowTitle(QStringLiteral("اضافه و اصلاح در پيگيري ها"));
    resize(780, 600);
    focusMode_ = bound::Focus::Tracked;
    // The seven titles must stay in the order in which fill() lists the fields of a step, since
    // setRow() gets the values by position.
    grid = followUpGrid(this, {QStringLiteral("کاربر ارجاع دهنده"), QStringLiteral("تاريخ ثبت"), QStringLiteral("ساعت ثبت"),
                               QStringLiteral("کاربر"), QStringLiteral("تاريخ انجام کار"), QStringLiteral("زمان انجام  کار"),
                               QStringLiteral("شرح")});
    const unsigned box = bound::Highlight | bound::UpDown;
    // Controls refer to each other by name, as in beside("edtGroup"), so renaming one means
    // changing its neighbours too. The pick handler of an edit and the dots button beside it lead
    // to the same controller method, so both ways of choosing a group or person give the same
    // result.
    build({
        edit("edtGroup", &C::edtGroup, 9).flags(bound::Digits | box).caption(QStringLiteral("گروه ")).exit(&C::edtGroupExit).pick(&C::groupPick),
        dots("btnGroup", &C::groupPick).beside("edtGroup"),
        label("lbGroup", &C::lbGroup).beside("edtGroup"),
        edit("EDTROZ", &C::EDTROZ, 5).flags(bound::Digits | box).caption(QStringLiteral("روز")).exit(&C::EDTROZExit),
        edit("date1", &C::date1, 10).flags(box).caption(QStringLiteral("تاريخ")),
        edit("time1", &C::time1, 8).flags(box).caption(QStringLiteral("ساعت")),
        edit("name", &C::name, 35).flags(bound::Digits | box).caption(QStringLiteral("کد حساب")).exit(&C::nameExit)
            .pick([](C &c) { c.personPick(); }),
        dots("l_n", [](C &c) { c.personPick(); }).beside("name"),
        label("Label12", &C::Label12).beside("name"),
        edit("Edit2", &C::Edit2, 35).flags(box).caption(QStringLiteral("نام تماس گيرنده")),
        combo("User_CMB").items(&C::userNames).index(&C::User_CMB).caption(QStringLiteral("کاربر دريافت کننده")),
        label("lblUser", &C::lblUser).caption(QStringLiteral("کاربر ارجاع دهنده :")),
        check("chxSendToAll", QStringLiteral("ارسال به کليه کاربران"), &C::chxSendToAll).click(&C::sendToAllChanged),
        check("AllIncludeSelf", QStringLiteral("ارسال به ارجاع دهنده"), &C::AllIncludeSelf).beside("chxSendToAll"),
        label("tel_public", &C::tel_public),
        edit("Edit1", &C::Edit1, 2000).flags(box).caption(QStringLiteral("شرح")),
        label("codeCaption", &C::codeCaption).caption(QStringLiteral("ش. پيگيري")),
        widget("grid", grid).span(2).tall(1),
        button("Save_BTN", QStringLiteral("F2 ثبت"), &C::Save_BTNClick).key(Qt::Key_F2).bar(),
        button("history_btn", QStringLiteral("F3 سابقه"), &C::historyClick).key(Qt::Key_F3).bar(),
        button("cancel_btn", QStringLiteral("Esc انصراف"), &C::escape).key(Qt::Key_Escape).bar(),
    });
    // Passes the focused control to the controller by name, so its handlers can ask where the user
    // was without knowing the widgets.
    afterTake_ << [this] { controller.focusedBefore = focusedName(); };
    afterRefresh_ << [this] { fill(); };
    onShow_ = [this] { controller.FormShow(); };
}

// Rebuilds the table from controller.steps; with three steps the rows are 0 to 2, and surplus rows
// from before are dropped by setRowCount().
void TFrm_EditPaygiriForm::fill()
{
    grid->setRowCount(int(controller.steps.size()));
    for (int r = 0; r < controller.steps.size(); ++r) {
        const FollowUpStep &s = controller.steps.at(r);
        FollowUpViews::setRow(grid, r, {s.sender, s.sabtDate, s.sabtTime, s.receiver, s.erjaDate, s.erjaTime, s.sharh});
    }
    // A negative step means that none is chosen, and the table's current cell is then left alone.
    if (controller.step >= 0)
        grid->setCurrentCell(controller.step, 0);
}

TfrmGroupPeygiriForm::TfrmGroupPeygiriForm(TfrmGroupPeygiri &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TfrmGroupPeygiri;
    setObjectName(QStringLiteral("frmGroupPeygiri"));
    setWindowTitle(QStringLiteral("گروه پيگيري "));
    resize(460, 420);
    grid = followUpGrid(this, {QStringLiteral("كد گروه"), QStringLiteral("نام گروه ")});
    // F2 and Escape are bound once, on the bar buttons, and go to keyF2 and keyEscape. The save
    // and cancel buttons in edit_pnl name the same keys in their captions but bind none, so the
    // controller's key methods have to serve both the list and the edit panel.
    build({
        widget("grid", grid).span(2).tall(1),
        panel("edit_pnl").span(2),
        edit("GroupName", &C::GroupName, 50).flags(bound::Highlight | bound::UpDown).caption(QStringLiteral("نام &گروه")).in("edit_pnl"),
        check("CheckGroup", QStringLiteral("&جزو کليه گروه ها"), &C::CheckGroup).in("edit_pnl"),
        button("save_btn", QStringLiteral("ذخيره F2"), &C::SaveClick).in("edit_pnl"),
        button("cancel_btn", QStringLiteral("انصراف Esc"), &C::CancelClick).in("edit_pnl"),
        button("exit_bar", QStringLiteral("Esc خروج"), &C::keyEscape).key(Qt::Key_Escape).bar(),
        button("choose_btn", QStringLiteral("Enter انتخاب"), &C::ChooseClick).bar(),
        button("delete_bar", QStringLiteral("F5 حذف"), &C::DeleteClick).key(Qt::Key_F5).bar(),
        button("edit_bar", QStringLiteral("F4 اصلاح"), &C::EditClick).key(Qt::Key_F4).bar(),
        button("review_bar", QStringLiteral("F3 بازبيني"), &C::ReviewClick).key(Qt::Key_F3).bar(),
        button("new_bar", QStringLiteral("F2 جديد"), &C::keyF2).key(Qt::Key_F2).bar(),
    });
    // Enter is bound on the table, not on choose_btn, so it chooses a group while the list has the
    // focus. Double click takes the same path through act().
    bindEnter(grid, [this] { act(&TfrmGroupPeygiri::ChooseClick); });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { act(&TfrmGroupPeygiri::ChooseClick); });
    // Keeps controller.row in step with the user's selection. The row is -1 when the table loses
    // its current cell, and that is stored as well.
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int r) {
        if (!filling_)
            controller.row = r;
    });
    afterRefresh_ << [this] { fill(); };
    // The groups are loaded when the list is still empty, so showing the form again keeps the
    // loaded rows and the chosen one.
    onShow_ = [this] {
        if (controller.groups.isEmpty())
            controller.FormShow();
    };
}

void TfrmGroupPeygiriForm::fill()
{
    // Changing the row count or the current cell makes the table emit currentCellChanged. Without
    // this guard, a list that shrinks could overwrite controller.row before it is used below to
    // restore the selection.
    filling_ = true;
    grid->setRowCount(int(controller.groups.size()));
    for (int r = 0; r < controller.groups.size(); ++r)
        FollowUpViews::setRow(grid, r, {QString::number(controller.groups.at(r).id), controller.groups.at(r).name});
    // A row of -1 selects nothing, so an empty list passes through without a current cell.
    if (controller.row >= 0)
        grid->setCurrentCell(controller.row, 0);
    filling_ = false;
}

TfrmPeygiriReportForm::TfrmPeygiriReportForm(TfrmPeygiriReport &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TfrmPeygiriReport;
    setObjectName(QStringLiteral("frmPeygiriReport"));
    setWindowTitle(QStringLiteral("دفتر پيگيري"));
    resize(1200, 680);
    // The tab bar, table and group list are made before build(), because its widget() entries
    // place these existing objects in the layout.
    tabBar = FollowUpViews::stateTabs(this);
    grid = FollowUpViews::followUpList(this);
    groupList = FollowUpViews::groupList(this);
    const unsigned box = bound::Highlight | bound::UpDown;
    // The filter controls end in FilterStr, but at different moments. Name and description filter
    // on each change, while the dates wait until the field is left, so a half-typed date does not
    // filter. The person code goes through cod_nExit or personPick instead.
    build({
        text("waiting_pnl", QStringLiteral("لطفا صبر کنيد ...")).span(2),
        panel("filter_pnl").span(2),
        check("chname", QStringLiteral("شخص "), &C::chname).click(&C::FilterStr).in("filter_pnl"),
        edit("cod_n", &C::cod_n, 10).flags(bound::Digits | box).tip(QStringLiteral("كليد + نمايش ليست اشخاص")).exit(&C::cod_nExit)
            .pick(&C::personPick).beside("chname").in("filter_pnl"),
        dots("L_N1", &C::personPick).beside("chname").in("filter_pnl"),
        label("n_dar", &C::n_dar).beside("chname").in("filter_pnl"),
        check("CheckBox1", QStringLiteral("از تاريخ"), &C::CheckBox1).click(&C::FilterStr).in("filter_pnl"),
        edit("d1", &C::d1, 10).flags(box).exit(&C::FilterStr).beside("CheckBox1").in("filter_pnl"),
        edit("d2", &C::d2, 10).flags(box).exit(&C::FilterStr).caption(QStringLiteral("تا تاريخ")).beside("CheckBox1").in("filter_pnl"),
        check("Person_CHX", QStringLiteral("نام شخص "), &C::Person_CHX).click(&C::FilterStr).in("filter_pnl"),
        edit("Person_EDT", &C::Person_EDT, 35).flags(box).change(&C::FilterStr).beside("Person_CHX").in("filter_pnl"),
        check("User_CHX", QStringLiteral("کاربر"), &C::User_CHX).click(&C::FilterStr).in("filter_pnl"),
        combo("User_CMB").items(&C::userNames).index(&C::User_CMB).change(&C::FilterStr).beside("User_CHX").in("filter_pnl"),
        edit("edtSearch", &C::edtSearch, 100).flags(box).caption(QStringLiteral("توضيحات ")).change(&C::FilterStr).in("filter_pnl"),
        widget("grid", grid).tall(1),
        widget("groups", groupList).beside("grid"),
        widget("tabs", tabBar).span(2),
        button("exit_btn", QStringLiteral("Esc خروج"), [](C &c) { c.closed = true; }).key(Qt::Key_Escape).bar(),
    });
    // The new tab is stored inside act(), ahead of FilterStr(), so the filter already works with
    // it. Changes made by fill() are ignored; otherwise a refresh would start another filter run.
    connect(tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (!filling_)
            act([this, index] {
                controller.tab = index;
                controller.FilterStr();
            });
    });
    // A row of -1, which the list reports when it has no current item, is not a group and must not
    // reach controller.group.
    connect(groupList, &QListWidget::currentRowChanged, this, [this](int r) {
        if (!filling_ && r >= 0)
            act([this, r] {
                controller.group = r;
                controller.FilterStr();
            });
    });
    // A click on a title does not sort the table itself. The keys are translated and given to the
    // controller, which sorts its own rows, so table row r stays controller.rows.at(r).
    sortByTitles(*grid, TGridSort::Steps::DescendingAscendingNone, [this](const QList<TSortKey> &keys) {
        act([this, keys] { controller.sortByKeys(FollowUpViews::sortKeys(keys)); });
    });
    afterRefresh_ << [this] { fill(); };
    onShow_ = [this] { controller.FormShow(); };
}

// Shows the controller's state in one pass: tab and group first, then the rows, then the sort
// marks.
void TfrmPeygiriReportForm::fill()
{
    // Held until the end of the function, because showChoice() changes the tab bar and group list
    // whose signals would otherwise run FilterStr() in the middle of the fill.
    filling_ = true;
    FollowUpViews::showChoice(tabBar, controller.tab, groupList, controller.groups, controller.group);
    grid->setRowCount(int(controller.rows.size()));
    for (int r = 0; r < controller.rows.size(); ++r) {
        const HistoryRow &h = controller.rows.at(r);
        // The twelve values go in by position and must match the columns that
        // FollowUpViews::followUpList() sets up.
        FollowUpViews::setRow(grid, r, {QString::number(h.codePeygiri), h.GroupName, h.NameKamel, h.namesh, h.nameuser1, h.erja_date, h.erja_time,
                                 h.sharh, h.nameuser2, h.sabt_date, h.sabt_time, h.calcva});
    }
    FollowUpViews::showSort(grid, controller.sort);
    filling_ = false;
}
