/*
 * Builds a tabbed strip of buttons from three menu tables and lets the user choose its style.
 * Create_menu reads the stored style, drops the old pages and walks tabs, groups and buttons in
 * nested queries, asking actionAt_ for the action behind each button. The buttons then follow
 * their actions, so Clear_Empty_Menu has to run after the actions' visibility is settled. A newly
 * chosen style is only stored here; it takes effect when Create_menu reads it again.
 */
#include "core/ui/Ribbon.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Icons.h"

#include <QAction>
#include <QActionEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct StyleName {
    const char *name;
    int value;  // the styler's value; the position in this table is the pick position
};
// Position and value differ: bsOffice2003Blue is at position 1 with value 0. The database stores
// names, so a new order would move the picker's rows and change the fallback at position 0, but
// not a stored choice.
constexpr StyleName kStyles[] = {
    {"bsOffice2007Silver", 9}, {"bsOffice2003Blue", 0}, {"bsOffice2003Silver", 1},
    {"bsOffice2003Olive", 2}, {"bsOffice2003Classic", 3}, {"bsOffice2007Luna", 4},
    {"bsOffice2007Obsidian", 5}, {"bsWindowsXP", 6}, {"bsWhidbeyStyle", 7}, {"bsOfficeXP", 10},
    {"bsWindowsVista", 11}, {"bsWindows7", 12}, {"bsTerminal", 13}, {"bsOffice2010Blue", 14},
    {"bsOffice2010Silver", 15}, {"bsOffice2010Black", 16}, {"bsWindows8", 17},
    {"bsOffice2013White", 18}, {"bsOffice2013LightGray", 19}, {"bsOffice2013Gray", 20},
    {"bsWindows10", 21}, {"bsOffice2016White", 22}, {"bsOffice2016Gray", 23},
};

// Equal to the value in the first table row, so an unknown style name, which falls back to that
// row, also ends at the default.
constexpr int kDefaultStyle = 9;

}

TRibbonButton::TRibbonButton(QAction *action, const QIcon &picture, int width, QWidget *parent)
    : QToolButton(parent), picture_(picture)
{
    setFixedWidth(width);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
    // This copies the action's icon and text to the button, so follow has to come after it to
    // restore the picture. The width must be fixed earlier, because follow measures the caption
    // against it.
    setDefaultAction(action);
    follow();
}

// The base class first copies the changed action's icon and text over the button's own; follow
// then puts the picture and the two-line caption back.
void TRibbonButton::actionEvent(QActionEvent *event)
{
    QToolButton::actionEvent(event);
    follow();
}

// Brings picture, visibility and caption in line with the action. Visibility is compared through
// isHidden, the button's own flag, since isVisible is also false for a shown button on a tab that
// is not in front.
void TRibbonButton::follow()
{
    setIcon(picture_);
    QAction *a = defaultAction();
    if (!a)
        return;
    // A button shows exactly while its action does.
    if (isHidden() == a->isVisible())
        setVisible(a->isVisible());
    QString text = a->text().trimmed();
    // Six pixels are kept free, so a button 70 wide has room for a caption of 64.
    const int room = width() - 6;
    if (fontMetrics().horizontalAdvance(text) > room) {
        // Break at the blank nearest the middle.
        int best = -1;
        // In "New sales report" the middle is 8; the blank at 9 beats the one at 3, giving "New
        // sales" above "report". On a tie the earlier blank stays.
        for (int i = 0; i < text.size(); ++i)
            if (text.at(i) == QLatin1Char(' ') && (best < 0 || qAbs(i - text.size() / 2) < qAbs(best - text.size() / 2)))
                best = i;
        // A caption without a blank stays on one line, however wide it is.
        if (best > 0)
            text = text.left(best).trimmed() + QLatin1Char('\n') + text.mid(best + 1).trimmed();
    }
    if (QToolButton::text() != text)
        setText(text);
}

TRibbon::TRibbon(ActionAt actionAt, QWidget *parent) : QWidget(parent), actionAt_(std::move(actionAt))
{
    setObjectName(QStringLiteral("Tool_Main_Menu"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pager_ = new QTabWidget(this);
    pager_->setObjectName(QStringLiteral("Tool_Main_Menu_pager"));
    pager_->setDocumentMode(true);
    pager_->setUsesScrollButtons(true);
    layout->addWidget(pager_);
    Image8 = new QToolButton(this);
    Image8->setObjectName(QStringLiteral("Image8"));
    Image8->setToolTip(QStringLiteral("تغییر تم منو صفحه اصلی"));
    Image8->setIcon(Icons::forName(QStringLiteral("Image8")));
    Image8->setIconSize(QSize(20, 20));
    Image8->setAutoRaise(true);
    Image8->setCursor(Qt::PointingHandCursor);
    connect(Image8, &QToolButton::clicked, this, &TRibbon::Image8Click);
    pager_->setCornerWidget(Image8, Qt::TopLeftCorner);
    // Gives the ribbon a look before Create_menu has read the user's choice.
    applyStyle(kDefaultStyle);
}

// The match is case-sensitive. An unknown or empty name gives 0, the same as the first style, so
// the result can index the table without a check.
int TRibbon::getIndexStyleMenu(const QString &name)
{
    for (int i = 0; i < int(std::size(kStyles)); ++i)
        if (name == QLatin1String(kStyles[i].name))
            return i;
    return 0;
}

int TRibbon::getStyleMenu(const QString &name) { return kStyles[getIndexStyleMenu(name)].value; }

QStringList TRibbon::styleNames()
{
    QStringList names;
    for (const StyleName &s : kStyles)
        names << QString::fromLatin1(s.name);
    return names;
}

QString TRibbon::userStyleName()
{
    QSqlQuery q(registryConnection());
    // The registry connection reads the registry's userk (hesab1, or the configured default company).
    q.prepare(QStringLiteral("SELECT tabmenustyle FROM userk WHERE codeuser = ?"));
    q.addBindValue(CurrentUserCode);
    // A failed query, a missing row and a NULL all come out as an empty string, which Create_menu
    // takes as no stored choice.
    if (q.exec() && q.next())
        return q.value(0).toString().trimmed();
    return QString();
}

// The hue is the value times 23, wrapped at 360: value 16 gives 368 and so hue 8. The border and
// hover colours are darker shades of the same tint.
void TRibbon::applyStyle(int value)
{
    style_ = value;
    // Each style value gets its own tint; the default (9) is a light silver.
    const QColor tint = value == kDefaultStyle ? QColor(0xE4, 0xE8, 0xEE) : QColor::fromHsv((value * 23) % 360, 40, 240);
    // The border reaches only frames whose ribbonGroup property is true, which Create_menu sets on
    // each tool bar. The new sheet replaces the earlier one entirely.
    setStyleSheet(QStringLiteral("QFrame[ribbonGroup=\"true\"] { background: %1; border: 1px solid %2; border-radius: 3px; }"
                                 "QToolButton { background: transparent; border: none; font-size: 8pt; }"
                                 "QToolButton:hover { background: %3; border-radius: 3px; }"
                                 "QToolButton:disabled { color: #8a8a8a; }")
                      .arg(tint.name(), tint.darker(125).name(), tint.darker(110).name()));
}

void TRibbon::Create_menu()
{
    const QString styleName = userStyleName();
    if (!styleName.isEmpty() && styleName != QLatin1String("bsOffice2007Silver"))
        applyStyle(getStyleMenu(styleName));

    // removeTab takes a page out without deleting it, so the page is deleted here, together with
    // its bars and buttons.
    while (pager_->count() > 0) {
        QWidget *page = pager_->widget(pager_->count() - 1);
        pager_->removeTab(pager_->count() - 1);
        delete page;
    }

    QSqlDatabase db = mainConnection();
    // groups and buttons are prepared once and run again with a new key for each tab and each
    // group. Their columns are read by position, so the order in the SELECT lists matters.
    QSqlQuery tabs(db), groups(db), buttons(db);
    tabs.exec(QStringLiteral("SELECT srl_main_menu, caption_main_menu FROM main_menu ORDER BY index_main_menu"));
    groups.prepare(QStringLiteral("SELECT srl_group_menu, compact_caption, compact_image_index FROM group_menu "
                                  "WHERE srl_main_menu = ? ORDER BY index_group_menu"));
    buttons.prepare(QStringLiteral("SELECT action_index, image_index FROM btn_menu WHERE srl_group_menu = ? ORDER BY index_btn_menu"));
    while (tabs.next()) {
        // A tab scrolls sideways when its tool bars are wider than the window.
        auto *page = new QScrollArea;
        page->setWidgetResizable(true);
        page->setFrameShape(QFrame::NoFrame);
        page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *strip = new QWidget;
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(4);
        // The scroll area takes ownership of the strip, so deleting the page later frees it too.
        page->setWidget(strip);
        page->setMinimumHeight(strip->sizeHint().height());
        // The pager was emptied above, so positions count from 0, and the Tag stored on the page
        // equals its tab position.
        const int position = pager_->addTab(page, tabs.value(1).toString());
        page->setProperty("Tag", position);
        page->setObjectName(QStringLiteral("menupage_%1").arg(position));

        groups.addBindValue(tabs.value(0));
        groups.exec();
        while (groups.next()) {
            auto *bar = new QFrame(strip);
            bar->setProperty("ribbonGroup", true);
            // The stored picture number is lowered by one for the name: 5 gives "toolbar_4".
            bar->setObjectName(QStringLiteral("toolbar_%1").arg(groups.value(2).toInt() - 1));
            bar->setProperty("Compact_Caption", groups.value(1).toString());
            auto *barColumn = new QVBoxLayout(bar);
            barColumn->setContentsMargins(2, 2, 2, 0);
            barColumn->setSpacing(0);
            auto *buttonRow = new QHBoxLayout;
            buttonRow->setSpacing(0);
            barColumn->addLayout(buttonRow);
            auto *caption = new QLabel(groups.value(1).toString(), bar);
            caption->setAlignment(Qt::AlignHCenter);
            caption->setStyleSheet(QStringLiteral("color: #505050; font-size: 7pt;"));
            barColumn->addWidget(caption);

            buttons.addBindValue(groups.value(0));
            buttons.exec();
            while (buttons.next()) {
                const int index = buttons.value(0).toInt();
                // A button whose index has no action is left out. Its group still gets a bar,
                // which Clear_Empty_Menu deletes if nothing in it is shown.
                QAction *action = actionAt_ ? actionAt_(index) : nullptr;
                if (!action)
                    continue;
                // The picture is found by the action's object name; the image_index column is only
                // kept as a property and reported by buttonPressed.
                auto *button = new TRibbonButton(action, Icons::forName(action->objectName()), 70, bar);
                button->setFixedHeight(85);
                button->setObjectName(QStringLiteral("GBTN_%1").arg(index));
                button->setProperty("Image_Index", buttons.value(1).toInt() - 1);
                // Lets eventFilter see presses of every mouse button; clicked would report only
                // the left one.
                button->installEventFilter(this);
                buttonRow->addWidget(button);
            }
            row->addWidget(bar);
        }
        // The stretch takes the spare width, so the bars stay together at the start of the row.
        row->addStretch(1);
        // Room for the horizontal scroll bar is added because vertical scrolling is off and the
        // bar would otherwise cover part of the buttons.
        page->setMinimumHeight(strip->sizeHint().height() + page->horizontalScrollBar()->sizeHint().height());
    }
    if (pager_->count() > 0)
        pager_->setCurrentIndex(0);
}

// Works in three passes whose order matters: delete bars with nothing to show, hide tabs left
// without a bar, then measure again what remains.
void TRibbon::Clear_Empty_Menu()
{
    for (int p = 0; p < pager_->count(); ++p) {
        QWidget *strip = static_cast<QScrollArea *>(pager_->widget(p))->widget();
        // The search returns a separate list, so deleting a bar does not disturb the loop. The
        // property test passes over other frames.
        for (QFrame *bar : strip->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!bar->property("ribbonGroup").toBool())
                continue;
            bool anyVisible = false;
            // isHidden is used because isVisible would be false for all buttons on tabs behind the
            // current one, and their bars would be deleted.
            for (QToolButton *b : bar->findChildren<QToolButton *>())
                anyVisible = anyVisible || !b->isHidden();
            if (!anyVisible)
                delete bar;
        }
    }
    // Starts at 1, so the first tab stays even when empty. Tabs are hidden rather than removed,
    // which keeps positions and Tags equal.
    for (int p = 1; p < pager_->count(); ++p) {
        bool hasBar = false;
        for (QFrame *bar : static_cast<QScrollArea *>(pager_->widget(p))->widget()->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly))
            hasBar = hasBar || bar->property("ribbonGroup").toBool();
        if (!hasBar)
            pager_->setTabVisible(p, false);
    }
    // Buttons shown or hidden by the user's actions change the width the tool bars need.
    for (int p = 0; p < pager_->count(); ++p) {
        QWidget *strip = static_cast<QScrollArea *>(pager_->widget(p))->widget();
        for (QFrame *bar : strip->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (bar->layout()) {
                bar->layout()->invalidate();
                bar->layout()->activate();
            }
        }
        // The strip follows its bars, because its minimum width is the sum of their sizes, spacing
        // and margins; invalidate discards the cached sizes first.
        if (strip->layout()) {
            strip->layout()->invalidate();
            strip->layout()->activate();
        }
        // The scroll area keeps the strip at least as wide as its tool bars need.
        strip->setMinimumWidth(strip->minimumSizeHint().width());
    }
    pager_->update();
}

// Looks for the page, not for its tab's state: a page whose tab is hidden still gives true.
// tabShown answers whether the tab is shown.
bool TRibbon::Menupage_visible(int tag) const
{
    for (int p = 0; p < pager_->count(); ++p)
        if (pager_->widget(p)->property("Tag").toInt() == tag)
            return true;
    return false;
}

// A position outside the pager is ignored.
void TRibbon::setTabShown(int position, bool shown)
{
    if (position >= 0 && position < pager_->count())
        pager_->setTabVisible(position, shown);
}

bool TRibbon::tabShown(int position) const
{
    return position >= 0 && position < pager_->count() && pager_->isTabVisible(position);
}

// Searches all pages by the name given in Create_menu. The result is null when the index had no
// action or its bar was deleted by Clear_Empty_Menu.
QToolButton *TRibbon::buttonFor(int actionIndex) const
{
    return pager_->findChild<QToolButton *>(QStringLiteral("GBTN_%1").arg(actionIndex));
}

bool TRibbon::eventFilter(QObject *watched, QEvent *event)
{
    // The press is only reported, not consumed, so the button still handles it. The signal goes
    // out before the click can trigger the action, and carries the button's lower left corner in
    // screen coordinates.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *button = qobject_cast<QToolButton *>(watched);
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (button && button->defaultAction())
            emit buttonPressed(button->defaultAction(), button->property("Image_Index").toInt(),
                               mouse->button() == Qt::RightButton,
                               button->mapToGlobal(QPoint(0, button->height())));
    }
    return QWidget::eventFilter(watched, event);
}

void TRibbon::Image8Click()
{
    QDialog picker(this);
    picker.setObjectName(QStringLiteral("PickThemMainMenu"));
    picker.setWindowTitle(QStringLiteral("انتخاب تم برای منو صفحه اصلی"));
    auto *layout = new QVBoxLayout(&picker);
    auto *list = new QListWidget(&picker);
    list->setObjectName(QStringLiteral("styleList"));
    list->addItems(styleNames());
    // The rows are in table order, so the table position is also the row; with no stored style the
    // first row is selected.
    list->setCurrentRow(getIndexStyleMenu(userStyleName()));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    layout->addWidget(buttons);
    if (runModal(picker) != QDialog::Accepted || !list->currentItem())
        return;
    // The registry's row, then the company's copy.
    for (const QSqlDatabase &db : {registryConnection(), mainConnection()}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE userk SET tabmenustyle = ? WHERE codeuser = ?"));
        q.addBindValue(list->currentItem()->text());
        q.addBindValue(CurrentUserCode);
        q.exec();
    }
    // Sent after the updates, so that a receiver reading the style again finds the new name.
    emit styleChosen();
}
