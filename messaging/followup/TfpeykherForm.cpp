/*
 * Binds the follow-up book's controls to its controller and draws the controller's rows. User
 * actions travel one way: a signal or button goes through act or a binding, changes the controller
 * and calls its method. Results come back the other way, when fill runs after a refresh and copies
 * tabs, groups, rows, current row and sort marks into the widgets. The filling_ flag separates the
 * two directions, so that drawing is not mistaken for a user's choice. Export reads the grid
 * itself, not the controller's rows.
 */
#include "messaging/followup/TfpeykherForm.h"

#include "messaging/followup/FollowUpViews.h"

#include "core/GridText.h"
#include "core/GridWorkbook.h"
#include "core/ui/ShowNotices.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

TfpeykherForm::TfpeykherForm(Tfpeykher &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfpeykher;
    setObjectName(QStringLiteral("fpeykher"));
    setWindowTitle(QStringLiteral("      دفتر پيگيري"));
    resize(1300, 700);
    tabBar = FollowUpViews::stateTabs(this);
    grid = FollowUpViews::followUpList(this);
    grid->setToolTip(QStringLiteral("ليست پيگيري ها"));
    groupList = FollowUpViews::groupList(this);
    const unsigned box = bound::Highlight;
    // The tabs, grid and group list are created before this call because the layout takes their
    // pointers. Most filter controls lead to FilterStr: check boxes on click, text boxes on
    // leaving them, combos and the description search on each change. The person code goes through
    // cod_nExit instead.
    build({
        panel("filter_pnl").span(2),
        check("chname", QStringLiteral("شخص "), &C::chname).click(&C::FilterStr).in("filter_pnl"),
        edit("cod_n", &C::cod_n, 10).flags(bound::Digits | box).tip(QStringLiteral("كليد + نمايش ليست اشخاص")).exit(&C::cod_nExit)
            .pick([](C &c) { c.personPick(); }).beside("chname").in("filter_pnl"),
        dots("personPick", [](C &c) { c.personPick(); }).beside("chname").in("filter_pnl"),
        label("n_dar", &C::n_dar).beside("chname").in("filter_pnl"),
        check("Person_CHX", QStringLiteral("نام شخص "), &C::Person_CHX).click(&C::FilterStr).in("filter_pnl"),
        edit("Person_EDT", &C::Person_EDT, 35).flags(box).exit(&C::FilterStr).beside("Person_CHX").in("filter_pnl"),
        check("chSabt", QStringLiteral("از تاريخ ثبت"), &C::chSabt).click(&C::FilterStr).in("filter_pnl"),
        edit("sabt1", &C::sabt1, 10).flags(box).exit(&C::FilterStr).beside("chSabt").in("filter_pnl"),
        edit("sabt2", &C::sabt2, 10).flags(box).exit(&C::FilterStr).caption(QStringLiteral("تا تاريخ")).beside("chSabt").in("filter_pnl"),
        check("chErja", QStringLiteral("از تاريخ ارجاع"), &C::chErja).click(&C::FilterStr).in("filter_pnl"),
        edit("erja1", &C::erja1, 10).flags(box).exit(&C::FilterStr).beside("chErja").in("filter_pnl"),
        edit("erja2", &C::erja2, 10).flags(box).exit(&C::FilterStr).caption(QStringLiteral("تا تاريخ")).beside("chErja").in("filter_pnl"),
        check("User_CHX", QStringLiteral("کاربر"), &C::User_CHX).click(&C::FilterStr).in("filter_pnl"),
        combo("User_CMB").items(&C::userNames).index(&C::User_CMB).change(&C::FilterStr).beside("User_CHX").in("filter_pnl"),
        check("allOfUser", QStringLiteral("کليه پيگيريهاي کاربر"), &C::allOfUser).click(&C::FilterStr).beside("User_CHX").in("filter_pnl"),
        check("sendCHX", QStringLiteral("ارجاع دهنده"), &C::sendCHX).click(&C::FilterStr).in("filter_pnl"),
        combo("User_CMB_send").items(&C::userNames).index(&C::User_CMB_send).change(&C::FilterStr).beside("sendCHX").in("filter_pnl"),
        edit("edtSearch", &C::edtSearch, 100).flags(box).caption(QStringLiteral("توضيحات ")).change(&C::FilterStr).in("filter_pnl"),
        widget("grid", grid).tall(1),
        widget("groups", groupList).beside("grid"),
        widget("tabs", tabBar).span(2),
        label("phones", &C::phones).caption(QStringLiteral("تلفن :")).span(2),
        panel("note_pnl", QStringLiteral("شرح")).span(2),
        edit("memo", &C::memo, 2000).flags(bound::KeepEnter).caption(QStringLiteral("شرح")).in("note_pnl"),
        combo("reasons").items(&C::reasons).index(&C::reason).caption(QStringLiteral("علت لغو")).pick(&C::reasonsEdit).in("note_pnl"),
        dots("reasons_btn", &C::reasonsEdit).beside("reasons").in("note_pnl"),
        button("note_ok", QStringLiteral("تائيد F2"), &C::noteOk).in("note_pnl"),
        button("note_cancel", QStringLiteral("انصراف Esc"), &C::noteCancel).in("note_pnl"),
        button("exit_btn", QStringLiteral("Esc خروج"), &C::keyEscape).key(Qt::Key_Escape).bar(),
        button("cancel_btn", QStringLiteral("F11 لغو"), &C::CancelClick).key(Qt::Key_F11).bar(),
        button("preview_btn", QStringLiteral("F6 پيش نمايش"), &C::PreviewClick).key(Qt::Key_F6).bar(),
        button("delete_btn", QStringLiteral("F5 حذف"), &C::DeleteClick).key(Qt::Key_F5).bar(),
        button("edit_btn", QStringLiteral("F4 اصلاح"), &C::EditClick).key(Qt::Key_F4).bar(),
        button("done_btn", QStringLiteral("F9 انجام"), &C::DoneClick).key(Qt::Key_F9).bar(),
        button("new_btn", QStringLiteral("F2 جديد"), &C::keyF2).key(Qt::Key_F2).bar(),
        button("event_btn", QStringLiteral("F8 ثبت رويداد"), &C::EventClick).key(Qt::Key_F8).bar(),
        button("return_btn", QStringLiteral("F10 برگشت"), &C::ReturnClick).key(Qt::Key_F10).bar(),
        button("pictures_btn", QStringLiteral("ليست پيگيري"), &C::PicturesClick).bar(),
        button("designer_btn", QStringLiteral("گزارش ساز"), &C::DesignerClick).bar(),
        button("review_btn", QStringLiteral("F3 بازبيني"), &C::ReviewClick).key(Qt::Key_F3).bar(),
        button("sms_btn", QStringLiteral("پيامک"), [](C &) {}).tip(QStringLiteral("تنظيمات پيامک")).bar(),
        button("excel_btn", QStringLiteral("خروجی اکسل"), [this](C &) { exportList(); }).bar(),
    });
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("تنظيمات"), this, [this] { act(&Tfpeykher::smsSettings); });
    menu->addAction(QStringLiteral("ارسال پيام"), this, [this] { act(&Tfpeykher::smsSend); });
    // Needs the finished build, which creates sms_btn. The button's own handler is empty because
    // pressing it opens this menu. The cast is not checked at run time, so sms_btn has to remain a
    // push button.
    static_cast<QPushButton *>(named(QStringLiteral("sms_btn")))->setMenu(menu);
    connect(tabBar, &QTabBar::currentChanged, this, [this](int index) {
        // fill sets the current tab too, which emits this same signal; without the test every
        // redraw that moves the tab would start another filtering.
        if (!filling_)
            act([this, index] {
                controller.tab = index;
                controller.FilterStr();
            });
    });
    connect(groupList, &QListWidget::currentRowChanged, this, [this](int r) {
        // The row is -1 when the list has no current item, for instance while it is emptied, and
        // that is no choice of a group.
        if (!filling_ && r >= 0)
            act([this, r] {
                controller.group = r;
                controller.FilterStr();
            });
    });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int r) {
        // The signal also comes when the cursor moves sideways. The row is then unchanged, and the
        // comparison saves a needless rowChanged.
        if (!filling_ && r >= 0 && r != controller.row)
            act([this, r] {
                controller.row = r;
                controller.rowChanged();
            });
    });
    // A title click passes through descending, ascending and none. The keys are converted to the
    // type the controller's sort takes, and the marks are drawn later by showSort in fill.
    sortByTitles(*grid, TGridSort::Steps::DescendingAscendingNone, [this](const QList<TSortKey> &keys) {
        act([this, keys] { controller.sortByKeys(FollowUpViews::sortKeys(keys)); });
    });
    afterRefresh_ << [this] { fill(); };
    onShow_ = [this] { controller.FormShow(); };
}

// Redraws everything from the controller. filling_ has to be back to false at the end, or the
// tabs, groups and rows would stop reacting to the user; an early return added here must reset it.
void TfpeykherForm::fill()
{
    filling_ = true;
    FollowUpViews::showChoice(tabBar, controller.tab, groupList, controller.groups, controller.group);
    grid->setRowCount(int(controller.rows.size()));
    for (int r = 0; r < controller.rows.size(); ++r) {
        const BookRow &b = controller.rows.at(r);
        // The order of these twelve cells is the column numbering TitleSort relies on: cell 0 is
        // the code, 9 the registration date that does not sort, 11 calcva. Moving a cell means
        // changing TitleSort::key as well.
        FollowUpViews::setRow(grid, r, {QString::number(b.codePeygiri), b.GroupName, b.NameKamel, b.namesh, b.nameuser1, b.erja_date,
                                        b.erja_time, b.sharh, b.nameuser2, b.sabt_date, b.sabt_time, b.calcva});
    }
    // With a row of -1 no cell is selected here.
    if (controller.row >= 0)
        grid->setCurrentCell(controller.row, 0);
    FollowUpViews::showSort(grid, controller.sort);
    filling_ = false;
}

namespace {
// The position of a filter is the kind that exportTo receives, so this order has to match its
// extensions and formats: Text files stand at 3 and give txt.
const QStringList kExportFilters{QStringLiteral("Microsoft Excel Workbook (*.xls)"), QStringLiteral("Rich Text Format (*.rtf)"),
                                 QStringLiteral("HTML file (*.htm)"), QStringLiteral("Text files (*.txt)"),
                                 QStringLiteral("Comma separated values (*.csv)")};
}

void TfpeykherForm::exportList()
{
    if (!controller.excel_btnClick())
        return;
    grid->setFocus();
    QString filter = kExportFilters.first();
    const QString chosen = QFileDialog::getSaveFileName(this, QString(), QStringLiteral("file1"), kExportFilters.join(QStringLiteral(";;")), &filter);
    // An empty name means the dialog was cancelled. The dialog has written the selected type into
    // filter, and its position in the list becomes the kind.
    if (!chosen.isEmpty())
        exportTo(chosen, int(kExportFilters.indexOf(filter)));
}

QString TfpeykherForm::exportTo(const QString &chosen, int kind)
{
    static const QStringList extensions{QStringLiteral("xls"), QStringLiteral("rtf"), QStringLiteral("htm"), QStringLiteral("txt"),
                                        QStringLiteral("csv")};
    // The workbook is written as .xlsx until an .xls writer is there.
    const QString path = kind == 0 ? GridWorkbook::targetName(chosen) : GridText::targetName(chosen, extensions.value(kind));
    // Indexed by kind. Slot 0 only fills the place, since kind 0 goes to the workbook writer. The
    // clamp below keeps other values inside the table: 7 is written as 4, Csv, and -1 as 1, Rtf.
    static const GridText::Format formats[] = {GridText::Format::Rtf, GridText::Format::Rtf, GridText::Format::Htm,
                                               GridText::Format::Txt, GridText::Format::Csv};
    const ServiceOutcome written = kind == 0 ? GridWorkbook::write(*grid, path) : GridText::write(*grid, path, formats[std::clamp(kind, 1, 4)]);
    if (!written) {
        showNotices(written);
        return {};
    }
    return path;
}
