/*
 * Builds the window for browsing fast invoices and keeps it in step with its controller. The
 * constructor binds the search boxes, series choice, footers and buttons to the controller's
 * fields and methods, and puts the tab bar and the grid in as ready-made widgets. What the user
 * does on those two goes to the controller through act(); the way back is the afterRefresh_ step,
 * which copies the controller's tab, row and busy state onto the widgets. The flag following_
 * separates the two directions. The event filter adds the keyboard paths between searches, grid
 * and open button.
 */
#include "sales/fast/Tser_facfastForm.h"
#include "core/ui/EditKeys.h"
#include "core/ui/ListGrid.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>

Tser_facfastForm::Tser_facfastForm(Tser_facfast &browser, QWidget *parent) : TBoundForm(browser, parent)
{
    using C = Tser_facfast;
    setObjectName(QStringLiteral("ser_facfast"));
    setWindowTitle(QStringLiteral("باز بيني فاكتور فروش"));
    resize(960, 600);
    grid_ = makeListGrid(this, &browser.rows);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("TabControl1"));
    for (const char *t : {"پرينت گرفته نشده ها", "پرينت گرفته شده ها", "کليه"})
        tabs_->addTab(QString::fromUtf8(t));
    // Set before currentChanged is connected below, so choosing the starting tab does not reach
    // the controller as a user's choice.
    tabs_->setCurrentIndex(browser.TabControl1);
    tabs_->setFocusPolicy(Qt::NoFocus);
    build({
        edit("sern", &C::sern, 50).caption(QStringLiteral("F12 جستجو بر اساس نام")).at(0, 0).flags(bound::Highlight)
            .change(&C::sernChange),
        edit("sert", &C::sert, 50).caption(QStringLiteral("F11جستجو بر اساس توسط")).at(0, 2).flags(bound::Highlight)
            .change(&C::sertChange),
        check("seriChecked", QStringLiteral("شماره سري"), &C::seriChecked).at(1, 0).click(&C::seriChange),
        combo("seri_cmb").at(1, 1).items(&C::seriItems).index(&C::seriIndex).change(&C::seriChange),
        widget("TabControl1", tabs_).at(2, 0, 1, 4),
        widget("DBGrid1", grid_).at(3, 0, 1, 4).tall(1),
        label("footCount", &C::footCount).caption(QStringLiteral("تعداد")).at(4, 0),
        label("footTakh", &C::footTakh).caption(QStringLiteral("تخفيف")).at(4, 2),
        label("footMabkol", &C::footMabkol).caption(QStringLiteral("مبلغ فاكتور")).at(5, 0),
        label("footPar", &C::footPar).caption(QStringLiteral("خالص")).at(5, 2),
        label("sharh", &C::sharh).caption(QStringLiteral("شرح")).at(6, 0).span(3),
        label("timesabt", &C::timesabt).caption(QStringLiteral("ساعت فاکتور:")).at(7, 0),
        button("BitBtn2", QStringLiteral("باز كردن فاكتور"), &C::BitBtn2Click).bar(),
        button("BitBtn3", QStringLiteral("خروج"), &C::BitBtn3Click).key(Qt::Key_Escape).bar(),
    });
    afterRefresh_ << [this] {
        // The amount and net footers show their sums with flag 716 only.
        for (const char *n : {"footMabkol", "footPar"})
            if (QWidget *w = named(QString::fromLatin1(n))) {
                // The caption is hidden along with its figure; otherwise the label's text would
                // stand there without a sum.
                w->setVisible(controller.shown(QStringLiteral("footSums")));
                if (QWidget *c = captionOf(QString::fromLatin1(n)))
                    c->setVisible(controller.shown(QStringLiteral("footSums")));
            }
        if (controller.computing)
            grid_->viewport()->setCursor(Qt::WaitCursor);
        else
            grid_->viewport()->unsetCursor();
        // Setting the tab and the row emits the same signals as a user's click. While following_
        // is true the handlers below ignore them; without it a refresh would send its own state
        // back to the controller as a new action.
        following_ = true;
        tabs_->setCurrentIndex(controller.TabControl1);
        // A negative row means no current invoice, and the grid's selection is then left as it is.
        if (controller.row >= 0)
            selectListRow(grid_, controller.row);
        following_ = false;
    };
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (!following_)
            act([this, tab] {
                // TabControl1Change() takes no argument, so the new tab has to be in the field
                // before the call.
                controller.TabControl1 = tab;
                controller.TabControl1Change();
            });
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!following_)
            act([this, r = current.row()] { controller.rowChanged(r); });
    });
    // Reaching the top of the list asks for earlier rows, but only while the model says there are
    // some.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == grid_->verticalScrollBar()->minimum() && controller.rows.earlier())
            act(&Tser_facfast::fetchEarlier);
    });
    connect(grid_, &QTableView::doubleClicked, this, [this] { act(&Tser_facfast::BitBtn2Click); });
    grid_->installEventFilter(this);
    refresh();
    grid_->setFocus();
}

bool Tser_facfastForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // These two keys work from whichever watched widget has the focus, so they are tested
        // before the keys that belong to the grid or the search boxes.
        if (key->key() == Qt::Key_F12 || key->key() == Qt::Key_F11) {
            named(QString::fromLatin1(key->key() == Qt::Key_F12 ? "sern" : "sert"))->setFocus();
            return true;
        }
        if (watched == grid_ && editkeys::isEnter(key)) {
            act(&Tser_facfast::BitBtn2Click);
            return true;
        }
        // Tab would otherwise walk through the grid's cells; here it leaves the grid for the open
        // button.
        if (watched == grid_ && key->key() == Qt::Key_Tab) {
            named(QStringLiteral("BitBtn2"))->setFocus();
            return true;
        }
        if ((watched == named(QStringLiteral("sern")) || watched == named(QStringLiteral("sert"))) && key->key() == Qt::Key_Down) {
            grid_->setFocus();
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}
