#include "messaging/yadForm.h"

#include "core/ui/ListGrid.h"
#include "core/ui/WaitingForms.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>

TyadForm::TyadForm(Tyad &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tyad;
    setObjectName(QStringLiteral("yad"));
    setWindowTitle(QStringLiteral("يادآوري"));
    TabControl1 = new QTabBar(this);
    TabControl1->setExpanding(false);
    DBGridEh1 = makeListGrid(this, &c.qryunion);
    DBGridEh1->horizontalHeader()->setSectionsClickable(true);
    SMS_DBG = makeListGrid(this, &c.qry_SendSmsZ);
    build({
        edit("edit_date3", &C::edit_date3, 10).caption(QStringLiteral("تاريخ يادآوري")).flags(bound::Highlight | bound::KeepEnter)
            .exit(&C::dateExit).at(0, 0),
        widget("TabControl1", TabControl1).at(1, 0, 1, 4),
        widget("DBGridEh1", DBGridEh1).at(2, 0, 1, 4).tall(1),
        widget("SMS_DBG", SMS_DBG).at(3, 0, 1, 4).tall(1),
        button("BitBtn1", QStringLiteral("چـــاپ     "), &C::printClick).bar(),
        button("btn_delete_logs_auto_backup", QStringLiteral("حذف وضعیت ها"), &C::deleteBackupLogsClick).bar(),
        button("SMS_BTN", QStringLiteral("ارسال پيامک"), [](C &) {}).bar(),
        button("BitBtn8", QStringLiteral("خـروج     Esc"), &C::closeClick).bar(),
    });
    if (auto *date = qobject_cast<QLineEdit *>(named(QStringLiteral("edit_date3")))) {
        date->setInputMask(QStringLiteral("9999/99/99"));
        date->installEventFilter(this);
    }
    named(QStringLiteral("SMS_BTN"))->setToolTip(WaitingForms::hint());
    // F2 to F11 select the first to the tenth tab.
    for (int i = 0; i < 10; ++i)
        bindKey(Qt::Key_F2 + i, [this, i] { act([this, i] { controller.selectTab(i); }); });
    bindKey(Qt::Key_PageUp, [this] { act(&C::TabControl1Change); });
    bindKey(Qt::Key_PageDown, [this] { act(&C::TabControl1Change); });
    bindKey(Qt::Key_Escape, [this] { act(&C::closeClick); });
    connect(TabControl1, &QTabBar::currentChanged, this, [this](int index) {
        if (!filling_ && index >= 0)
            act([this, index] { controller.selectTab(index); });
    });
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        act([this, v = DBGridEh1->horizontalHeader()->visualIndex(logical)] { controller.titleClick(v); });
    });
    afterRefresh_ << [this] {
        fillTabs();
        arrangeColumns();
        selectListRow(DBGridEh1, controller.row);
    };
    onShow_ = [this] {
        if (controller.tabs.isEmpty())
            controller.FormShow();
    };
    refresh();
    DBGridEh1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    resize(1150, 600);
}

void TyadForm::fillTabs()
{
    filling_ = true;
    while (TabControl1->count() > controller.tabs.size())
        TabControl1->removeTab(TabControl1->count() - 1);
    for (int i = 0; i < controller.tabs.size(); ++i) {
        if (i < TabControl1->count())
            TabControl1->setTabText(i, controller.tabs.at(i));
        else
            TabControl1->addTab(controller.tabs.at(i));
    }
    TabControl1->setCurrentIndex(controller.tab);
    filling_ = false;
}

// The statement's columns are nusanad, dates, sh, sharh, mab, nosanad, mogod; the grid shows them
// in the tab's order.
void TyadForm::arrangeColumns()
{
    const bool shortage = controller.tabCaption().contains(QStringLiteral("کالاهاي کسري"));
    static const int plain[] = {1, 5, 0, 2, 3, 4, 6};
    static const int goods[] = {0, 2, 4, 1, 3, 5, 6};
    QHeaderView *header = DBGridEh1->horizontalHeader();
    if (header->count() < 7)
        return;
    for (int visual = 0; visual < 7; ++visual) {
        const int logical = shortage ? goods[visual] : plain[visual];
        header->moveSection(header->visualIndex(logical), visual);
    }
    DBGridEh1->setColumnHidden(6, !shortage);
}

bool TyadForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == named(QStringLiteral("edit_date3"))) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The date is overtyped, never shortened.
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeInput();
            act(&Tyad::dateExit);
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}
