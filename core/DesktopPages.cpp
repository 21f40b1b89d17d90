/*
 * Builds the user's desktop: tabs holding a grid of shortcut buttons, stored in the tables
 * desktop_page and desktop_btn. prepareAtLogin makes the tabs, works out the grid and stores
 * default buttons where needed; placeButtons then turns the stored rows into widgets, so it has to
 * run second. Two lists carry the shared state: DeskPages, whose entries count from 1, and
 * DeskButtons, one record per grid cell with columns counted from the right edge. Dragging,
 * resizing, adding and removing change those cells and set DeskChanged, without which Saving_Btn
 * writes nothing.
 */
#include "core/DesktopPages.h"
#include "core/ui/Icons.h"
#include "core/ActionTable.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/FmainActions.h"
#include "core/ui/Ribbon.h"

#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>

namespace {

// Captions that make a trade line's function keys read on their buttons.
struct CaptionRow {
    // Matched against TFmainActions::tradeCode(); one code may match many rows, and each of them
    // is applied.
    std::initializer_list<int> codes;
    // Looked up with actionByName; a row whose action does not exist is skipped.
    const char *action;
    const char *caption;
};
const CaptionRow kCaptions[] = {
    {{54, 55, 56}, "foroosh_kala", "فروش کالا"}, {{54, 55, 56}, "proje", "پروژه  F2"},
    {{54, 55, 56}, "kharid_kala", "خريد کالا"}, {{54, 55, 56}, "tarif_hazinehaye_proje", "تعريف هزينه های پروژه  F3"},
    {{53}, "foroosh_kala", "فروش کالا"}, {{53}, "darkhast_bilit", "درخواست بليت  F2"},
    {{53}, "kharid_kala", "خريد کالا"}, {{53}, "darkhast_hotel", "درخواست هتل  F3"},
    {{53}, "moarefi_kala", "کالاها"}, {{53}, "registeri", "رجيستری  F8"},
    {{52}, "foroosh_kala", "فروش کالا"}, {{52}, "sabt_bime_name", "ثبت بيمه نامه  F2"},
    {{52}, "kharid_kala", "خريد کالا"}, {{52}, "sodoor_kode_bime", "صدور کد بيمه  F3"},
    {{52}, "moarefi_kala", "کالاها"}, {{52}, "sabt_sherkathaye_bime", "ثبت شرکتهای بيمه  F8"},
    {{22}, "foroosh_kala", "فروش کالا"}, {{22}, "tarif_vam", "تعريف انواع وام  F2"},
    {{22}, "kharid_kala", "خريد کالا"}, {{22}, "vam", "وام  F3"},
    {{22}, "daryaft", "دريافت"}, {{22}, "zamenin", "ضامنين  F4"},
    {{19}, "foroosh_kala", "فروش کالا"}, {{19}, "factor_tala", "فاکتور طلا  F2"},
    {{15}, "foroosh_kala", "فروش کالا"}, {{15}, "sefaresh_forush_khodro", "سفارش فروش خودرو  F2"},
    {{15}, "kharid_kala", "خريد کالا"}, {{15}, "sefaresh_kharid_khodro", "سفارش خريد خودرو  F3"},
    {{11}, "kharid_kala", "خريد کالا F6"}, {{11}, "bazdid", "بازديد  F3"},
    {{11}, "daryaft", "دريافت F7"}, {{11}, "gharadad", "قرارداد  F4"},
    {{11}, "pardakht", "پرداخت F8"}, {{11}, "analiz", "آناليز  F5"},
    {{11}, "chekhaie_daryafti", "چکهای دریافتی F9"}, {{11}, "chekhaie_pardakhti", "چکهای پرداختی F10"},
    {{11}, "moarefi_kala", "کالاها F11"}, {{11}, "g_hesab_moshtarian", "گردش حساب اشخاص F12"},
    {{11}, "hazineha", "هزینه ها"}, {{11}, "gardesh_hesab_bank", "گردش حساب بانک"},
    {{11}, "fishhaie_naghdi", "فيش های نقدی"},
};

// The first eleven default buttons by trade code (an empty code list is every other code).
struct DesktopDefaultSet {
    std::initializer_list<int> codes;
    // Action names parted by spaces. Their order is the order in which writeDefaults hands out
    // grid places.
    const char *actions;
};
// The first matching set wins, so the set with the empty code list has to stay last; placed
// higher, it would hide the sets below it.
const DesktopDefaultSet kDefaultSets[] = {
    {{54, 55, 56}, "proje tarif_hazinehaye_proje daryaft pardakht chekhaie_daryafti chekhaie_pardakhti moarefi_kala "
                   "g_hesab_moshtarian gardesh_hesab_bank hazineha fishhaie_naghdi"},
    {{53}, "darkhast_bilit darkhast_hotel daryaft pardakht chekhaie_daryafti chekhaie_pardakhti registeri "
           "g_hesab_moshtarian gardesh_hesab_bank hazineha fishhaie_naghdi"},
    {{52}, "sabt_bime_name sodoor_kode_bime daryaft pardakht chekhaie_daryafti chekhaie_pardakhti sabt_sherkathaye_bime "
           "g_hesab_moshtarian gardesh_hesab_bank hazineha fishhaie_naghdi"},
    {{22}, "tarif_vam vam zamenin pardakht chekhaie_daryafti chekhaie_pardakhti moarefi_kala "
           "g_hesab_moshtarian gardesh_hesab_bank hazineha fishhaie_naghdi"},
    {{19}, "factor_tala kharid_kala daryaft pardakht chekhaie_daryafti chekhaie_pardakhti moarefi_kala "
           "g_hesab_moshtarian gardesh_hesab_bank hazineha fishhaie_naghdi"},
    {{15}, "sefaresh_forush_khodro sefaresh_kharid_khodro daryaft pardakht chekhaie_daryafti chekhaie_pardakhti moarefi_kala "
           "g_hesab_moshtarian gardesh_hesab_bank hazineha fishhaie_naghdi"},
    {{11}, "foroosh_kala bazdid gharadad analiz chekhaie_daryafti chekhaie_pardakhti moarefi_kala "
           "g_hesab_moshtarian gardesh_hesab_bank hazineha fishhaie_naghdi"},
    {{}, "foroosh_kala kharid_kala daryaft pardakht chekhaie_daryafti chekhaie_pardakhti moarefi_kala "
         "g_hesab_moshtarian gardesh_hesab_bank hazineha fishhaie_naghdi"},
};
// Appended to whichever set was chosen, so 11 + 5 = 16 buttons are stored for any trade code.
const char *const kFixedDefaults = "havale_hesabdari name_ashkhas kardex_anbar mojudi_anbar gardesh_hesab_sandugh";

bool hasCode(std::initializer_list<int> codes, int code)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

QStringList defaultActions(int code)
{
    for (const DesktopDefaultSet &set : kDefaultSets)
        if (set.codes.size() == 0 || hasCode(set.codes, code))
            return QString::fromLatin1(set.actions).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                   + QString::fromLatin1(kFixedDefaults).split(QLatin1Char(' '));
    return {};
}

// Runs a prepared query and gives its first value as a number. A query that fails or has no row
// gives 0, the same as a count of nothing.
int scalar(QSqlQuery &q)
{
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

}

TDesktopPages::TDesktopPages(TFmainActions *actions, QTabWidget *mainPage, QObject *parent)
    : QObject(parent), actions_(actions), mainPage_(mainPage)
{
}

// An unknown name counts as not visible, so callers may use actionByName without a null check once
// this has returned true.
bool TDesktopPages::actionVisible(const QString &name) const
{
    QAction *a = actions_->actionByName(name);
    return a && a->isVisible();
}

// The order matters: the old tabs must go before new ones are added, buildGrid reads the DeskPages
// filled by create_pages_Desk, and create_default needs the row count that buildGrid works out. No
// button widget exists yet after this.
void TDesktopPages::prepareAtLogin()
{
    Delete_pages_Desk();
    create_pages_Desk(1, CurrentUserCode);
    buildGrid();
    create_default(CurrentUserCode, countX_, countY_);
    DeskChanged = 0;
}

// Rows of hidden actions are removed first, so that the rows below them have moved up before
// Adding_Btn looks for their cells.
void TDesktopPages::placeButtons()
{
    Update_Desktop_Btn(CurrentUserCode);
    Adding_Btn(CurrentUserCode);
}

// Empties the tabs together with the buttons on them. The cells in DeskButtons are left alone;
// buildGrid clears them.
void TDesktopPages::Delete_pages_Desk()
{
    for (TPage_Desk &p : DeskPages)
        p.is_full = 0;
    while (mainPage_->count() > 0) {
        // removeTab only takes the page out of the tab widget and does not destroy it, hence the
        // delete, which also destroys the scroll area, panel and buttons inside.
        QWidget *w = mainPage_->widget(0);
        mainPage_->removeTab(0);
        delete w;
    }
}

// Reads the user's pages into DeskPages, storing a first page when there is none. Kind 1 also
// builds the tabs; any other kind just refreshes DeskPages and DeskDefaultIndex and leaves the
// widgets as they are.
void TDesktopPages::create_pages_Desk(int kind, int srl_u)
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    db.transaction();
    q.prepare(QStringLiteral("SELECT count(*) FROM desktop_page WHERE srl_user = ?"));
    q.addBindValue(srl_u);
    if (scalar(q) == 0) {
        q.exec(QStringLiteral("SELECT COALESCE(max(srl_page), 0) + 1 FROM desktop_page"));
        // The key is shared by all users' pages and also forms both names: with 7 as the highest
        // stored key, the new page is 8, TS_8 and SB_8.
        const int key = q.next() ? q.value(0).toInt() : 1;
        q.prepare(QStringLiteral("INSERT INTO desktop_page (srl_page, page_name, page_caption, scrollbox_name, page_index, is_def, srl_user) "
                                 "VALUES (?, ?, ?, ?, 0, 1, ?)"));
        q.addBindValue(key);
        q.addBindValue(QStringLiteral("TS_%1").arg(key));
        q.addBindValue(QStringLiteral("ميزکار"));
        q.addBindValue(QStringLiteral("SB_%1").arg(key));
        q.addBindValue(srl_u);
        q.exec();
    }
    db.commit();

    q.prepare(QStringLiteral("SELECT page_index, is_def, page_caption, page_name, scrollbox_name FROM desktop_page "
                             "WHERE srl_user = ? ORDER BY page_index"));
    q.addBindValue(srl_u);
    q.exec();
    for (TPage_Desk &p : DeskPages)
        p.is_full = 0;
    int n = 0;
    // Entries are filled from 1 without gaps, in page_index order; pages beyond kMaxPages are not
    // loaded.
    while (q.next() && n < kMaxPages) {
        TPage_Desk &p = DeskPages[++n];
        p = TPage_Desk{};
        // Stored indexes start at 0, cur_index at 1.
        p.cur_index = q.value(0).toInt() + 1;
        p.is_full = 1;
        p.Is_Def = q.value(1).isNull() ? 0 : q.value(1).toInt();
        p.caption = q.value(2).toString();
        p.name = q.value(3).toString();
        p.scroll_name = q.value(4).toString();
    }
    // Counts tab positions from 0, unlike the entries: a default page in entry 3 gives 2. Without
    // a marked page it stays 0, and with several marked the last one wins.
    DeskDefaultIndex = 0;
    int listPosition = 0;
    for (int i = 1; i <= kMaxPages; ++i) {
        TPage_Desk &p = DeskPages[i];
        if (!p.is_full)
            continue;
        if (p.Is_Def == 1)
            DeskDefaultIndex = listPosition;
        ++listPosition;
        if (kind != 1)
            continue;
        auto *sheet = new QWidget;
        sheet->setObjectName(p.name);
        auto *scroll = new QScrollArea(sheet);
        scroll->setObjectName(p.scroll_name);
        // The panel follows the size of the scroll area, which is what sends it the Resize events
        // that eventFilter works on.
        scroll->setWidgetResizable(true);
        auto *panel = new QWidget;
        // panel() finds the widget by this name, and Panel4DragDrop cuts the two last characters
        // off again to get the page name of the cells.
        panel->setObjectName(p.scroll_name + QStringLiteral("_P"));
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor(0xE6, 0xE6, 0xE6));  // colour 15132390
        panel->setPalette(pal);
        scroll->setWidget(panel);
        panel->installEventFilter(this);
        panel->setAcceptDrops(true);
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        mainPage_->addTab(sheet, p.caption);
    }
    if (kind == 1 && DeskDefaultIndex < mainPage_->count())
        mainPage_->setCurrentIndex(DeskDefaultIndex);
}

// Gives the widget that holds an entry's buttons. Null for a number out of range, including the 0
// that entryOfScroll returns for an unknown page, and for an entry not in use.
QWidget *TDesktopPages::panel(int entry) const
{
    if (entry < 1 || entry > kMaxPages || !DeskPages[entry].is_full)
        return nullptr;
    return mainPage_->findChild<QWidget *>(DeskPages[entry].scroll_name + QStringLiteral("_P"));
}

// Rebuilds the cell list for all pages with one common grid size. Earlier cells are dropped, so
// pointers from cellAt or firstFreeCell must not be kept across this call.
void TDesktopPages::buildGrid()
{
    DeskButtons.clear();
    // The first page's panel sets the grid; before it has been laid out, the page area does.
    QWidget *first = panel(1);
    const bool laidOut = first && first->isVisible() && first->width() >= kCell;
    QSize size = laidOut ? first->size() : mainPage_->size();
    // The tab bar lies inside mainPage_, so its height is not available to the cells.
    if (!laidOut)
        size.rheight() -= mainPage_->tabBar()->sizeHint().height();
    countX_ = qMax(0, size.width() / kCell);
    countY_ = qMax(0, size.height() / kCell);
    int index = 0;
    for (int i = 1; i <= kMaxPages; ++i) {
        if (!DeskPages[i].is_full)
            continue;
        // Cells run down a column before the next column starts, and column 1 is at the right
        // edge; firstFreeCell therefore fills the desktop from the top right downwards.
        for (int x = 1; x <= countX_; ++x)
            for (int y = 1; y <= countY_; ++y) {
                // The limit is for all pages together: once it is reached, later pages get fewer
                // cells or none.
                if (index >= kMaxCells)
                    return;
                TBtn_Desk cell;
                cell.x = x;
                cell.y = y;
                // The number runs on across pages, so it identifies a cell by itself. With 3
                // columns and 2 rows, page one has cells 1 to 6 and page two starts at 7. Buttons
                // carry it in their Tag property.
                cell.index = ++index;
                cell.page_name = DeskPages[i].scroll_name;
                DeskButtons.append(cell);
            }
    }
}

// The captions are set even when the transaction cannot start; the page and button rows are stored
// together or not at all.
void TDesktopPages::create_default(int srl_user, int count_x, int count_y)
{
    applyDefaultCaptions();
    QSqlDatabase db = mainConnection();
    if (!db.transaction())
        return;
    if (writeDefaults(db, srl_user, count_x, count_y))
        db.commit();
    else
        db.rollback();
}

void TDesktopPages::applyDefaultCaptions()
{
    const int code = TFmainActions::tradeCode();
    for (const CaptionRow &c : kCaptions)
        if (hasCode(c.codes, code))
            if (QAction *a = actions_->actionByName(QString::fromLatin1(c.action)))
                a->setText(QString::fromUtf8(c.caption));
}

// The default page and buttons, inside the caller's transaction.
bool TDesktopPages::writeDefaults(QSqlDatabase &db, int srl_user, int count_x, int count_y)
{
    Q_UNUSED(count_x);
    const int code = TFmainActions::tradeCode();
    QSqlQuery q(db);
    bool ok = true;
    q.prepare(QStringLiteral("SELECT count(*) FROM desktop_page WHERE srl_user = ?"));
    q.addBindValue(srl_user);
    if (scalar(q) == 0) {
        q.prepare(QStringLiteral("INSERT INTO desktop_page (srl_page, page_name, page_caption, scrollbox_name, page_index, is_def, srl_user) "
                                 "SELECT COALESCE(max(srl_page), 0) + 1, 'TS_1', 'ميزکار', 'SB_1', 0, 1, ? FROM desktop_page"));
        q.addBindValue(srl_user);
        ok = q.exec();
    }
    // Stored buttons belong to one trade code. When none match the current code, all of the user's
    // buttons are deleted, and the next count then finds 0 and writes the new defaults. A user
    // with rows for code 11 who now runs under 22 gets the set for 22; a single row for the
    // current code leaves everything as it is.
    q.prepare(QStringLiteral("SELECT count(*) FROM desktop_btn WHERE srl_user = ? AND sub_system = ?"));
    q.addBindValue(srl_user);
    q.addBindValue(code);
    if (ok && scalar(q) == 0) {
        q.prepare(QStringLiteral("DELETE FROM desktop_btn WHERE srl_user = ?"));
        q.addBindValue(srl_user);
        ok = q.exec();
    }
    q.prepare(QStringLiteral("SELECT count(*) FROM desktop_btn WHERE srl_user = ?"));
    q.addBindValue(srl_user);
    if (ok && scalar(q) == 0) {
        q.prepare(QStringLiteral("SELECT scrollbox_name FROM desktop_page WHERE srl_user = ? LIMIT 1"));
        q.addBindValue(srl_user);
        const QString scroll = q.exec() && q.next() ? q.value(0).toString() : QString();
        q.exec(QStringLiteral("SELECT COALESCE(max(srl_btn_desktop), 0) + 1 FROM desktop_btn"));
        // Read once and then counted up locally, so the keys rise in placing order, which
        // Update_Desktop_Btn relies on.
        int key = q.next() ? q.value(0).toInt() : 1;
        int x = 1, y = 0;
        q.prepare(QStringLiteral("INSERT INTO desktop_btn (srl_btn_desktop, btn_name, image_index, page_name, action_name, "
                                 "srl_user, sub_system, x, y) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const QString &name : defaultActions(code)) {
            const ActionRow *row = ActionTable::find(name.toLatin1().constData());
            // Fills downwards, then goes to the next column. With count_y = 6, the seventh button
            // gets x = 2, y = 1 and the sixteenth x = 3, y = 4.
            if (++y > count_y) {
                y = 1;
                ++x;
            }
            q.addBindValue(key++);
            // Takes the one character after the "SB_" prefix: SB_8 and proje give cxbtn_8_proje.
            q.addBindValue(QStringLiteral("cxbtn_") + scroll.mid(3, 1) + QLatin1Char('_') + name);
            q.addBindValue(row ? row->index - 1 : 0);
            q.addBindValue(scroll);
            q.addBindValue(name);
            q.addBindValue(srl_user);
            q.addBindValue(code);
            q.addBindValue(x);
            q.addBindValue(y);
            // After a failure no further row is sent, and the false result makes create_default
            // roll back.
            ok = ok && q.exec();
        }
    }
    return ok;
}

namespace {
// Marks a drag as a desktop button, so text or files dragged over a panel are refused.
const char *const kButtonMime = "application/x-kavordusem-desktop-button";
}

// Serves both the page panels and the buttons on them; `button` is null for a panel, which is how
// the cases tell them apart. Returning true ends the event here, while a break lets the widget
// handle it as usual.
bool TDesktopPages::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    auto *button = qobject_cast<QToolButton *>(watched);
    switch (event->type()) {
    case QEvent::Resize:
        if (button || !widget)
            break;
        // Buttons keep their cell counted from the right edge when the panel changes width.
        for (QToolButton *b : widget->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
            b->move(widget->width() - kCell * b->property("cellX").toInt(), b->y());
        // The first page sets the grid for all pages, so other panels only move their buttons. A
        // hidden or minimized window is left out, because its size would push buttons out of their
        // cells.
        if (widget == panel(1) && mainPage_->isVisible() && !mainPage_->window()->isMinimized())
            refitAfterResize();
        break;
    case QEvent::MouseButtonPress:
        // Only Ctrl with the left button starts a drag; a plain click goes on to the button and
        // runs its action.
        if (button && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier))
            return startDrag(button);
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A page panel takes only desktop buttons.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!button && drag->mimeData()->hasFormat(QLatin1String(kButtonMime)))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The drag carries the button's object name, and the widget is looked up again from it. A
        // name that is no longer found moves nothing.
        const QString name = QString::fromUtf8(drop->mimeData()->data(QLatin1String(kButtonMime)));
        if (!button && widget)
            if (auto *dragged = mainPage_->findChild<QToolButton *>(name))
                Panel4DragDrop(widget, dragged, drop->position().toPoint());
        drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Blocks until the button is dropped or the drag is given up; the move itself happens in the Drop
// case of eventFilter. Returning true keeps the mouse press from the button, so dragging does not
// also run its action.
bool TDesktopPages::startDrag(QToolButton *button)
{
    auto *drag = new QDrag(button);
    auto *data = new QMimeData;
    data->setData(QLatin1String(kButtonMime), button->objectName().toUtf8());
    drag->setMimeData(data);
    drag->setPixmap(button->grab());
    drag->exec(Qt::MoveAction);
    return true;
}

// Moves a button to the cell under the drop point, within its own page. On false nothing has
// changed; on true the cells are updated and DeskChanged is set, but storing is left to a later
// Saving_Btn.
bool TDesktopPages::Panel4DragDrop(QWidget *host, QToolButton *button, QPoint at)
{
    if (!host || !button || button->parentWidget() != host)
        return false;
    const QString page = host->objectName().chopped(2);  // the panel is the scroll name + "_P"
    const int W = host->width(), H = host->height();
    // Counts columns from the right. If kCell is 110, a drop at x = 400 on a panel 700 wide gives
    // c = 300 / 110 = 2, that is column 3, with its left edge at 370.
    const int c = (W - at.x()) / kCell, r = at.y() / kCell;
    // The signs are tested apart because integer division rounds towards 0: a point just beyond
    // the right or top edge would otherwise fall into column or row 0. The other two tests refuse
    // a cell that is cut off at the left or the bottom.
    if (at.x() > W || at.y() < 0 || W - kCell * (c + 1) < 0 || H < kCell * (r + 1))
        return false;
    for (QToolButton *other : host->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (other != button && other->property("cellX").toInt() == c + 1 && other->property("cellY").toInt() == r + 1)
            return false;
    // A place outside the grid has no cell to record it, so the drop is refused there.
    TBtn_Desk *target = cellAt(page, c + 1, r + 1);
    if (!target || target->isfull == -1)
        return false;
    const int oldIndex = button->property("Tag").toInt();
    QString actionName;
    int image = 0;
    // The old cell is read and emptied before the target is filled. When a button is dropped on
    // its own cell, both are the same record, and the reverse order would wipe what was just
    // written.
    for (TBtn_Desk &cell : DeskButtons)
        if (cell.index == oldIndex && cell.page_name == page) {
            actionName = cell.action_name;
            image = cell.image_index;
            cell.isfull = 0;
            cell.Btn_name.clear();
            cell.action_name.clear();
            cell.image_index = 0;
        }
    if (actionName.isEmpty() && button->defaultAction())
        actionName = button->defaultAction()->objectName();
    button->move(W - kCell * (c + 1), kCell * r + 10);
    target->isfull = 1;
    target->Btn_name = button->objectName();
    target->action_name = actionName;
    target->image_index = image;
    button->setProperty("Tag", target->index);
    button->setProperty("cellX", c + 1);
    button->setProperty("cellY", r + 1);
    DeskChanged = 1;
    return true;
}

// Fits the buttons into a grid whose number of columns or rows has changed. The cells are those
// made by buildGrid: shrinking marks some as unusable with isfull -1, and growing frees them
// again, but no new ones are added. A button for which no free cell is found leaves the desktop.
void TDesktopPages::refitAfterResize()
{
    QWidget *first = panel(1);
    if (!first || DeskButtons.isEmpty())
        return;
    const int newX = first->width() / kCell;
    const int newY = first->height() / kCell;
    // Resizes within the same number of whole cells need no new places; eventFilter has already
    // moved the buttons along the right edge.
    if (newX == countX_ && newY == countY_)
        return;
    countX_ = newX;
    countY_ = newY;
    auto inside = [&](const TBtn_Desk &c) { return c.x <= newX && c.y <= newY; };
    // Cells that have come back into view change from -1 to 0 first, so that they can take
    // displaced buttons.
    for (TBtn_Desk &c : DeskButtons)
        if (inside(c) && c.isfull != 1)
            c.isfull = 0;
    for (TBtn_Desk &c : DeskButtons)
        if (c.isfull == 1 && !inside(c)) {
            // The widget goes, but the cell keeps its button and action names, from which the next
            // loop makes it anew. Deleting first also avoids two widgets with one name.
            delete mainPage_->findChild<QToolButton *>(c.Btn_name);
            c.isfull = -1;
        }
    for (TBtn_Desk &c : DeskButtons) {
        if (c.isfull != -1 || c.Btn_name.isEmpty())
            continue;
        QAction *action = actions_->actionByName(c.action_name);
        // The limits are needed because empty cells outside the grid still count as free until the
        // last loop marks them.
        TBtn_Desk *free = action ? firstFreeCell(c.page_name, newX, newY) : nullptr;
        if (free)
            placeButton(*free, c.Btn_name, action, c.image_index);
        DeskChanged = 1;
    }
    // Clearing the names matters for the next refit, which takes -1 with a name as a button still
    // waiting for a place.
    for (TBtn_Desk &c : DeskButtons)
        if (!inside(c)) {
            c.isfull = -1;
            c.Btn_name.clear();
        }
}

// Deletes the stored buttons whose action is missing or hidden, and closes the gap each one
// leaves.
void TDesktopPages::Update_Desktop_Btn(int srl_u)
{
    QSqlDatabase db = mainConnection();
    db.transaction();
    // The second query is needed because `q` is still being read while rows are changed.
    QSqlQuery q(db), change(db);
    q.prepare(QStringLiteral("SELECT srl_btn_desktop, action_name, x FROM desktop_btn WHERE srl_user = ? ORDER BY srl_btn_desktop"));
    q.addBindValue(srl_u);
    q.exec();
    while (q.next()) {
        if (actionVisible(q.value(1).toString()))
            continue;
        // Rows with the same x and a higher key move up by one. With keys 11, 12 and 13 at y = 1,
        // 2 and 3, removing 12 brings 13 to y = 2. Each removal shifts again, so two of them move
        // a later row up by two.
        change.prepare(QStringLiteral("UPDATE desktop_btn SET y = y - 1 WHERE srl_user = ? AND x = ? AND srl_btn_desktop > ?"));
        change.addBindValue(srl_u);
        change.addBindValue(q.value(2));
        change.addBindValue(q.value(0));
        change.exec();
        change.prepare(QStringLiteral("DELETE FROM desktop_btn WHERE srl_btn_desktop = ?"));
        change.addBindValue(q.value(0));
        change.exec();
    }
    db.commit();
}

int TDesktopPages::entryOfScroll(const QString &scrollName) const
{
    for (int i = 1; i <= kMaxPages; ++i)
        if (DeskPages[i].is_full && DeskPages[i].scroll_name == scrollName)
            return i;
    return 0;
}

// Finds a cell by its place only while it is free, so a second stored button for the same place
// gets null and is placed elsewhere by Adding_Btn.
TBtn_Desk *TDesktopPages::findCell(const QString &page, int x, int y)
{
    for (TBtn_Desk &c : DeskButtons)
        if (c.isfull == 0 && c.page_name == page && c.x == x && c.y == y)
            return &c;
    return nullptr;
}

// The first free cell of a page, within maxX columns and maxY rows when they are given.
TBtn_Desk *TDesktopPages::firstFreeCell(const QString &page, int maxX, int maxY)
{
    for (TBtn_Desk &c : DeskButtons)
        if (c.isfull == 0 && c.page_name == page && (maxX == 0 || (c.x <= maxX && c.y <= maxY)))
            return &c;
    return nullptr;
}

// Finds a cell by its place whatever its state; the caller has to look at isfull itself.
TBtn_Desk *TDesktopPages::cellAt(const QString &page, int x, int y)
{
    for (TBtn_Desk &c : DeskButtons)
        if (c.page_name == page && c.x == x && c.y == y)
            return &c;
    return nullptr;
}

// Takes the cell and creates its button; it does not set DeskChanged or store anything. `action`
// must not be null. When the page has no panel, the result is null and the cell stays as it was.
QToolButton *TDesktopPages::placeButton(TBtn_Desk &cell, const QString &name, QAction *action, int image)
{
    QWidget *host = panel(entryOfScroll(cell.page_name));
    if (!host)
        return nullptr;
    cell.isfull = 1;
    cell.Btn_name = name;
    // Kept in the cell for saving; the icon shown is chosen by the action's name.
    cell.image_index = image;
    cell.action_name = action->objectName();
    auto *button = new TRibbonButton(action, Icons::forName(action->objectName()), 100, host);
    button->setObjectName(name);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("Tag", cell.index);
    button->setProperty("cellX", cell.x);
    button->setProperty("cellY", cell.y);
    // A panel not yet shown has no real width, so the grid's width stands in until the first
    // Resize event moves the button to its place at the right edge.
    const int width = host->isVisible() ? host->width() : countX_ * kCell;
    // Sits at the bottom of its cell. The y agrees with the one used after a drop, kCell * r + 10,
    // when kCell is 110.
    button->setGeometry(width - kCell * cell.x, kCell * cell.y - 100, 100, 100);
    button->installEventFilter(this);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint &pos) {
        DeskButtonName = button->objectName();
        QMenu menu;
        QAction *remove = menu.addAction(QStringLiteral("حذف از صفحه"));
        if (menu.exec(button->mapToGlobal(pos)) == remove)
            N1Click(DeskButtonName);
    });
    button->show();
    return button;
}

// Turns the stored rows into buttons in two passes: first those whose own cell is free, then the
// rest. This way a button without a usable place cannot take a cell that a later row has stored as
// its own.
void TDesktopPages::Adding_Btn(int srl_u)
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    QStringList scrolls;
    for (int i = 1; i <= kMaxPages; ++i)
        if (DeskPages[i].is_full)
            scrolls << DeskPages[i].scroll_name;
    db.transaction();
    // Removes rows that belong to pages the user no longer has; the page names are passed as one
    // text joined by commas and split by the database.
    q.prepare(QStringLiteral("DELETE FROM desktop_btn WHERE srl_user = ? AND NOT (page_name = ANY (string_to_array(?, ',')))"));
    q.addBindValue(srl_u);
    q.addBindValue(scrolls.join(QLatin1Char(',')));
    q.exec();

    q.prepare(QStringLiteral("SELECT srl_btn_desktop, btn_name, image_index, page_name, action_name, x, y FROM desktop_btn "
                             "WHERE srl_user = ? ORDER BY srl_btn_desktop"));
    q.addBindValue(srl_u);
    q.exec();
    struct Pending {
        int key;
        int image;
        QString page;
        QString action;
    };
    QVector<Pending> pending;
    while (q.next()) {
        const QString actionName = q.value(4).toString();
        if (!actionVisible(actionName))
            continue;
        TBtn_Desk *cell = findCell(q.value(3).toString(), q.value(5).toInt(), q.value(6).toInt());
        if (cell)
            placeButton(*cell, q.value(1).toString(), actions_->actionByName(actionName), q.value(2).toInt());
        else
            pending.append({q.value(0).toInt(), q.value(2).toInt(), q.value(3).toString(), actionName});
    }
    QSqlQuery change(db);
    for (const Pending &p : pending) {
        // These rows had a place outside the grid or one already taken. They get the page's first
        // free cell and the new place is stored; when the page is full, the row is deleted.
        TBtn_Desk *cell = firstFreeCell(p.page);
        if (cell) {
            placeButton(*cell, QStringLiteral("cxbtn_0_") + p.action, actions_->actionByName(p.action), p.image);
            change.prepare(QStringLiteral("UPDATE desktop_btn SET x = ?, y = ? WHERE srl_btn_desktop = ?"));
            change.addBindValue(cell->x);
            change.addBindValue(cell->y);
        } else {
            change.prepare(QStringLiteral("DELETE FROM desktop_btn WHERE srl_btn_desktop = ?"));
        }
        // The key is the last placeholder of both statements, so one bind serves the update and
        // the delete.
        change.addBindValue(p.key);
        change.exec();
    }
    db.commit();
    if (DeskDefaultIndex < mainPage_->count())
        mainPage_->setCurrentIndex(DeskDefaultIndex);
}

// Stores the buttons from the cell list, not from the widgets, so a change must be in DeskButtons
// and DeskChanged must be 1 before the call. After a failure DeskChanged stays 1, and the next
// call tries again.
void TDesktopPages::Saving_Btn(int srl_u)
{
    if (DeskChanged != 1)
        return;
    QSqlDatabase db = mainConnection();
    if (!db.transaction())
        return;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM insert_desktop_btn('', '', '', 0, ?, 0, NULL, NULL, 2)"));
    q.addBindValue(srl_u);
    bool ok = q.exec();
    q.prepare(QStringLiteral("SELECT * FROM insert_desktop_btn(?, ?, ?, ?, ?, ?, ?, ?, 1)"));
    for (const TBtn_Desk &c : DeskButtons) {
        // Free cells and those marked -1 are not stored. After a failed call the loop runs on
        // without sending anything.
        if (!ok || c.isfull != 1)
            continue;
        q.addBindValue(c.Btn_name);
        q.addBindValue(c.page_name);
        q.addBindValue(c.action_name);
        q.addBindValue(c.image_index);
        q.addBindValue(srl_u);
        q.addBindValue(TFmainActions::tradeCode());
        q.addBindValue(c.x);
        q.addBindValue(c.y);
        ok = q.exec();
    }
    // One transaction: a failure keeps the stored buttons as they were.
    if (ok && db.commit())
        DeskChanged = 0;
    else
        db.rollback();
}

// Has to come before a page is picked in showAddMenu, since AddDesktopClick takes the action and
// image from here and does nothing while the action is null.
void TDesktopPages::rememberRibbonButton(QAction *action, int imageIndex)
{
    LastRibbonAction = action;
    LastRibbonImage = imageIndex;
}

void TDesktopPages::showAddMenu(QPoint at)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("Popup_AddDesktop"));
    for (int i = 1; i <= kMaxPages; ++i) {
        if (!DeskPages[i].is_full)
            continue;
        QAction *item = menu.addAction(QStringLiteral(" افزودن به ") + DeskPages[i].caption);
        // Swaps the "TS_" prefix: page TS_8 gives the item IM_8.
        item->setObjectName(QStringLiteral("IM_") + DeskPages[i].name.mid(3));
        // The entry number is captured by value, so each item keeps its own page after the loop
        // has moved on.
        connect(item, &QAction::triggered, this, [this, i] { AddDesktopClick(i); });
    }
    menu.exec(at);
}

void TDesktopPages::AddDesktopClick(int entry)
{
    if (entry < 1 || entry > kMaxPages || !DeskPages[entry].is_full || !LastRibbonAction)
        return;
    // Entry 2 and the action proje give cxbtn_2_proje. If a widget with that name is already on
    // the desktop, nothing is added.
    const QString name = QStringLiteral("cxbtn_%1_").arg(entry) + LastRibbonAction->objectName();
    if (mainPage_->findChild<QWidget *>(name))
        return;
    TBtn_Desk *cell = firstFreeCell(DeskPages[entry].scroll_name);
    if (!cell)
        return;
    placeButton(*cell, name, LastRibbonAction, LastRibbonImage);
    DeskChanged = 1;
    Saving_Btn(CurrentUserCode);
}

// Takes a button off the desktop and stores the result at once. An unknown name changes nothing.
void TDesktopPages::N1Click(const QString &buttonName)
{
    auto *button = mainPage_->findChild<QToolButton *>(buttonName);
    if (!button)
        return;
    // Read before the button is deleted; the number is unique over all pages, so only this
    // button's cell is emptied.
    const int index = button->property("Tag").toInt();
    for (TBtn_Desk &c : DeskButtons)
        if (c.index == index) {
            c.isfull = 0;
            c.Btn_name.clear();
            c.action_name.clear();
            c.image_index = 0;
        }
    delete button;
    DeskChanged = 1;
    Saving_Btn(CurrentUserCode);
}
