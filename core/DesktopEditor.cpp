/*
 * Lets the user add, rename, delete, reorder and pick the default of the desktop's pages. The
 * edits go to the DeskPages slots shared with TDesktopPages and to a list widget whose rows must
 * match the page positions, and reach the database only on a save. Opening loads the pages, and
 * saving writes them in one transaction and then rebuilds the desktop. filling_ marks changes made
 * to the list by code, so that they are not taken for clicks.
 */
#include "core/DesktopEditor.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/DesktopPages.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/db/TextLog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

QPushButton *addButton(QWidget *parent, QGridLayout *grid, const char *name, const char *caption, int row, int column)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Reached by Tab but not by a click, so clicking a button leaves the focus in the name field,
    // where Escape is watched for.
    b->setFocusPolicy(Qt::TabFocus);
    grid->addWidget(b, row, column);
    return b;
}

// Sends one call of the database routine. The callers here give index 4 with only a scroll name
// for a deleted page, 3 with only the user, and 1 with a whole page. The values are bound by
// position, so the list must keep the routine's order. A failure is logged and returned as false.
bool execPage(QSqlQuery &q, const QString &name, const QString &caption, const QString &scroll, int pageIndex,
              int isDef, int index, int user)
{
    q.prepare(QStringLiteral("SELECT insert_desktop_page(?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : {QVariant(name), QVariant(caption), QVariant(scroll), QVariant(pageIndex), QVariant(isDef),
                              QVariant(index), QVariant(user)})
        q.addBindValue(v);
    if (q.exec())
        return true;
    writeTextLog(QStringLiteral("insert_desktop_page"), q.lastError().text());
    return false;
}

}

TDesktopEditor::TDesktopEditor(TDesktopPages *desk, QWidget *anchor, QWidget *parent)
    : QFrame(parent), desk_(desk), anchor_(anchor)
{
    setObjectName(QStringLiteral("panel_desktop"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setLayoutDirection(Qt::RightToLeft);
    auto *column = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("تنظيمات ميزکار"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    Edt_Desk_Name = new QLineEdit(this);
    Edt_Desk_Name->setObjectName(QStringLiteral("Edt_Desk_Name"));
    Edt_Desk_Name->setMaxLength(50);
    // Routes the field's key presses through eventFilter, which handles Escape.
    Edt_Desk_Name->installEventFilter(this);
    column->addWidget(Edt_Desk_Name);
    LB_Desk = new QListWidget(this);
    LB_Desk->setObjectName(QStringLiteral("LB_Desk"));
    column->addWidget(LB_Desk);
    auto *grid = new QGridLayout;
    Btn_Add_Desk = addButton(this, grid, "Btn_Add_Desk", "افزودن ميزکار", 0, 0);
    Btn_Edit_Desk = addButton(this, grid, "Btn_Edit_Desk", "ويرايش عنوان ميزکار", 0, 1);
    Btn_Del_Desk = addButton(this, grid, "Btn_Del_Desk", "حذف ميزکار", 1, 0);
    Btn_Up_Desk = addButton(this, grid, "Btn_Up_Desk", "▲", 1, 1);
    Btn_Down_Desk = addButton(this, grid, "Btn_Down_Desk", "▼", 2, 1);
    Btn_Load_Def = addButton(this, grid, "Btn_Load_Def", "تنظيمات پيشفرض", 2, 0);
    Btn_Load_Def->setToolTip(QStringLiteral("بارگذاري تنظيمات پيشفرض"));
    Btn_Save_Desk = addButton(this, grid, "Btn_Save_Desk", "ذخيره و اعمال تغييرات", 3, 0);
    Btn_Cancel_Desk = addButton(this, grid, "Btn_Cancel_Desk", "انصراف", 3, 1);
    column->addLayout(grid);
    resize(300, 360);
    hide();

    connect(LB_Desk, &QListWidget::itemClicked, this, [this] { LB_DeskClick(); });
    // Qt sends itemChanged for changes made by code as well, so every edit of an item must be
    // wrapped in filling_.
    connect(LB_Desk, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!filling_)
            LB_DeskClickCheck(item);
    });
    connect(Btn_Add_Desk, &QPushButton::clicked, this, &TDesktopEditor::Btn_Add_DeskClick);
    connect(Btn_Edit_Desk, &QPushButton::clicked, this, &TDesktopEditor::Btn_Edit_DeskClick);
    connect(Btn_Del_Desk, &QPushButton::clicked, this, &TDesktopEditor::Btn_Del_DeskClick);
    connect(Btn_Up_Desk, &QPushButton::clicked, this, &TDesktopEditor::Btn_Up_DeskClick);
    connect(Btn_Down_Desk, &QPushButton::clicked, this, &TDesktopEditor::Btn_Down_DeskClick);
    connect(Btn_Save_Desk, &QPushButton::clicked, this, [this] { Btn_Save_DeskClick(); });
    connect(Btn_Cancel_Desk, &QPushButton::clicked, this, &TDesktopEditor::Btn_Cancel_DeskClick);
    connect(Btn_Load_Def, &QPushButton::clicked, this, &TDesktopEditor::Btn_Load_DefClick);
}

// Positions count from 1, and a new_index of 0 means the page has not been moved since it got its
// cur_index.
int TDesktopEditor::position(const TPage_Desk &p) { return p.new_index ? p.new_index : p.cur_index; }

// Finds the page of list row p, counted from 0, so row 0 is position 1. Slots are in no particular
// order, hence the search; null when no page has that position.
TPage_Desk *TDesktopEditor::entryAt(int p)
{
    for (int i = 1; i <= TDesktopPages::kMaxPages; ++i)
        if (desk_->DeskPages[i].is_full && position(desk_->DeskPages[i]) == p + 1)
            return &desk_->DeskPages[i];
    return nullptr;
}

// The list of the pages in memory, in their order, the default one ticked.
void TDesktopEditor::fillList()
{
    filling_ = true;
    LB_Desk->clear();
    // Ends at the first position without a page, so positions must run from 1 without gaps: with
    // 1, 2 and 4 the last page would not be listed.
    for (int p = 0; TPage_Desk *e = entryAt(p); ++p) {
        auto *item = new QListWidgetItem(e->caption.trimmed(), LB_Desk);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e->Is_Def == 1 ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void TDesktopEditor::cxButton17Click()
{
    // The same button opens and closes the panel; closing this way counts as a cancel.
    if (isOpen()) {
        Btn_Cancel_DeskClick();
        return;
    }
    // Must come before fillList, which reads the DeskPages slots.
    desk_->create_pages_Desk(2, CurrentUserCode);
    deletedScrolls_.clear();
    fillList();
    Edt_Desk_Name->clear();
    if (anchor_) {
        const QRect g = anchor_->geometry();
        // Lines up the right edges: an anchor ending at 1000 and a width of 300 put the panel at
        // 700.
        move(g.right() - width(), g.top());
    }
    show();
    raise();
    // The areas stay disabled while the panel is open; close enables them again, so each way out
    // has to pass through it.
    if (setAreasEnabled)
        setAreasEnabled(false);
    Edt_Desk_Name->setFocus();
}

void TDesktopEditor::close()
{
    hide();
    if (setAreasEnabled)
        setAreasEnabled(true);
}

void TDesktopEditor::LB_DeskClick()
{
    if (QListWidgetItem *item = LB_Desk->currentItem())
        Edt_Desk_Name->setText(item->text());
}

void TDesktopEditor::LB_DeskClickCheck(QListWidgetItem *item)
{
    // Exactly one page is the default: the one clicked, even when the click cleared its tick.
    filling_ = true;
    // Rewrites each row and its page together, so the ticks and Is_Def agree when the page is
    // saved. filling_ keeps these ticks from calling this method again.
    for (int p = 0; p < LB_Desk->count(); ++p) {
        const bool chosen = LB_Desk->item(p) == item;
        LB_Desk->item(p)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
        if (TPage_Desk *e = entryAt(p))
            e->Is_Def = chosen ? 1 : 0;
    }
    filling_ = false;
}

bool TDesktopEditor::listHolds(const QString &title) const
{
    // An exact comparison, case included. Rows hold trimmed captions, so the title passed in must
    // be trimmed too.
    for (int p = 0; p < LB_Desk->count(); ++p)
        if (LB_Desk->item(p)->text() == title)
            return true;
    return false;
}

void TDesktopEditor::Btn_Add_DeskClick()
{
    const QString typed = Edt_Desk_Name->text();
    const QString title = typed.trimmed();
    if (title.isEmpty())
        return;
    if (listHolds(title)) {
        FarsiShowMessage(QStringLiteral("میزکار با این نام موجود است"), 3);
        return;
    }
    TPage_Desk *free = nullptr;
    int largest = 0;
    for (int i = 1; i <= TDesktopPages::kMaxPages; ++i) {
        TPage_Desk &p = desk_->DeskPages[i];
        // One pass finds both the first empty slot and the largest number in use. From TS_1 and
        // TS_4 the largest is 4, so the new page is TS_5 and the gap is not filled.
        if (p.is_full)
            largest = qMax(largest, p.name.mid(3).toInt());
        else if (!free)
            free = &p;
    }
    // With all slots taken the click does nothing.
    if (!free)
        return;
    *free = TPage_Desk{};
    // The new page goes to the end: with three rows listed it gets position 4. It is not in the
    // database yet, which is_new records for a later delete.
    free->cur_index = LB_Desk->count() + 1;
    free->is_full = 1;
    free->is_new = 1;
    free->caption = typed;
    free->name = QStringLiteral("TS_%1").arg(largest + 1);
    free->scroll_name = QStringLiteral("SB_%1").arg(largest + 1);
    filling_ = true;
    auto *item = new QListWidgetItem(title, LB_Desk);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    filling_ = false;
}

void TDesktopEditor::Btn_Edit_DeskClick()
{
    const int p = LB_Desk->currentRow();
    const QString typed = Edt_Desk_Name->text();
    const QString title = typed.trimmed();
    TPage_Desk *e = p >= 0 ? entryAt(p) : nullptr;
    // A title already in the list is refused without a message, and that includes the page's own
    // unchanged title.
    if (!e || title.isEmpty() || listHolds(title))
        return;
    e->caption = typed;
    filling_ = true;
    LB_Desk->item(p)->setText(title);
    filling_ = false;
}

void TDesktopEditor::Btn_Del_DeskClick()
{
    const int p = LB_Desk->currentRow();
    // Neither the last page nor the ticked one can go, so a page always remains and the default is
    // not lost.
    if (LB_Desk->count() <= 1 || p < 0 || LB_Desk->item(p)->checkState() == Qt::Checked)
        return;
    TPage_Desk *gone = entryAt(p);
    if (!gone)
        return;
    // Only pages that came from the database need a delete at save time. The scroll name has to be
    // collected here, before it is cleared below.
    if (!gone->is_new)
        deletedScrolls_ << gone->scroll_name;
    // Closes the gap the page leaves. Deleting position 2 of 3 moves the page at 3 to new_index 2,
    // and entryAt again finds a page for each row.
    for (int i = 1; i <= TDesktopPages::kMaxPages; ++i) {
        TPage_Desk &e = desk_->DeskPages[i];
        if (e.is_full && &e != gone && position(e) > p + 1)
            e.new_index = position(e) - 1;
    }
    // Frees the slot, which Btn_Add_DeskClick may then fill again.
    gone->is_full = 0;
    gone->is_del = 1;
    gone->caption.clear();
    gone->name.clear();
    gone->scroll_name.clear();
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete LB_Desk->takeItem(p);
    Edt_Desk_Name->clear();
}

void TDesktopEditor::swapWith(int offset)
{
    const int p = LB_Desk->currentRow();
    const int q = p + offset;
    // Covers no selection as well as a move past either end of the list.
    if (p < 0 || q < 0 || q >= LB_Desk->count())
        return;
    TPage_Desk *a = entryAt(p);
    TPage_Desk *b = entryAt(q);
    if (!a || !b)
        return;
    // The two pages trade positions: row 2 moved up gets new_index 2 and its neighbour gets 3.
    a->new_index = q + 1;
    b->new_index = p + 1;
    filling_ = true;
    QListWidgetItem *moved = LB_Desk->takeItem(p);
    LB_Desk->insertItem(q, moved);
    filling_ = false;
    // The selection follows the moved page, so repeated clicks carry the same page further.
    LB_Desk->setCurrentRow(q);
}

void TDesktopEditor::Btn_Up_DeskClick() { swapWith(-1); }
void TDesktopEditor::Btn_Down_DeskClick() { swapWith(1); }

// Returns true only after the commit. On a failure the panel stays open with the edits still in
// memory, so the user can try again.
bool TDesktopEditor::Btn_Save_DeskClick()
{
    QSqlDatabase db = mainConnection();
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    const int user = CurrentUserCode;
    // A deleted page's buttons go with it, even when a new page takes its name.
    bool ok = true;
    // After the first failure ok stays false and the remaining calls are skipped.
    for (const QString &scroll : deletedScrolls_)
        ok = ok && execPage(q, QString(), QString(), scroll, 0, 0, 4, user);
    ok = ok && execPage(q, QString(), QString(), QString(), 0, 0, 3, user);
    // The list row, counted from 0, is written as the page index, so the order on screen becomes
    // the stored order.
    for (int p = 0; ok && p < LB_Desk->count(); ++p) {
        const TPage_Desk *e = entryAt(p);
        if (e)
            ok = execPage(q, e->name, e->caption, e->scroll_name, p, e->Is_Def, 1, user);
    }
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    // Reached only after the commit; cleared so that a later save does not delete these pages'
    // buttons again.
    deletedScrolls_.clear();
    close();
    reloadDesktop();
    desk_->DeskChanged = 0;
    return true;
}

// Drops the old pages, then creates pages, grid and buttons in that order. Both callers come here
// after their commit, so the rebuild sees the stored data.
void TDesktopEditor::reloadDesktop()
{
    desk_->Delete_pages_Desk();
    desk_->create_pages_Desk(1, CurrentUserCode);
    desk_->buildGrid();
    desk_->Adding_Btn(CurrentUserCode);
}

// Forgets the pending deletions and loads the pages with the same call as opening does, then
// refills the list from them.
void TDesktopEditor::Btn_Cancel_DeskClick()
{
    close();
    deletedScrolls_.clear();
    desk_->create_pages_Desk(2, CurrentUserCode);
    fillList();
}

void TDesktopEditor::Btn_Load_DefClick()
{
    // Answer 2 declines; any other answer goes on.
    if (FarsiMessageDlg(QStringLiteral("آيا از بارگذاري تنظيمات پيشفرض اطمينان داريد؟"), 4, 2, 0) != 2) {
        QSqlDatabase db = mainConnection();
        const int user = CurrentUserCode;
        if (db.transaction()) {
            QSqlQuery q(db);
            bool ok = execPage(q, QString(), QString(), QString(), 0, 0, 3, user);
            q.prepare(QStringLiteral("SELECT * FROM insert_desktop_btn('', '', '', 0, ?, 0, NULL, NULL, 2)"));
            q.addBindValue(user);
            // Skipped when the page call before it failed, as is the writing of the defaults after
            // it.
            ok = ok && q.exec();
            // The defaults replace the pages and buttons in the same transaction.
            ok = ok && desk_->writeDefaults(db, user, desk_->columns(), desk_->rows());
            if (ok && db.commit()) {
                desk_->applyDefaultCaptions();
                reloadDesktop();
                desk_->DeskChanged = 0;
            } else {
                // Undoes the removals too, so the pages and buttons stored before remain.
                db.rollback();
            }
        }
    }
    // Runs after a refusal or a failure as well, so this button closes the panel in each case.
    Btn_Cancel_DeskClick();
}

bool TDesktopEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Escape typed in the name field cancels the editing. Returning true consumes the key, so
    // neither the field nor its parents receive it.
    if (watched == Edt_Desk_Name && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Btn_Cancel_DeskClick();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
