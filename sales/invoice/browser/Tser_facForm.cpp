/*
 * Builds the browsing window for sales invoices: search boxes and filters on top, a list grid over
 * the controller's rows, and labels for the footers and details below. The controls are declared
 * in one table that ties them to fields and handlers of Tser_fac, while search typing, row moves,
 * title sorting and scrolling are connected by hand and reach the controller through act(). In the
 * other direction, a hook in afterRefresh_ puts the controller's current row back into the grid,
 * with following_ keeping that from counting as a user's move.
 */
#include "sales/invoice/browser/Tser_facForm.h"
#include "core/ui/EditKeys.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

Tser_facForm::Tser_facForm(Tser_fac &browser, QWidget *parent) : TBoundForm(browser, parent)
{
    using C = Tser_fac;
    setObjectName(QStringLiteral("ser_fac"));
    setWindowTitle(QStringLiteral("بازبيني فاکتور فروش"));
    resize(1000, 600);
    // The grid has to exist before build(), because the table below only places it, in row 2
    // across five columns.
    grid_ = makeListGrid(this, &browser.rows);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    build({
        combo("ComboBox1").caption(QStringLiteral("جستجو بر اساس")).at(0, 0)
            .items(Tser_fac::searchColumns()).index(&C::ComboBox1).change(&C::ComboBox1Change),
        edit("sern", &C::sern, 50).caption(QStringLiteral("F12 جستجو")).at(0, 2).flags(bound::Highlight).wide(1),
        check("seriChecked", QStringLiteral("شماره سري"), &C::seriChecked).at(1, 0).click(&C::seriChange),
        combo("seri_cmb").at(1, 1).items(&C::seriItems).index(&C::seriIndex).change(&C::seriChange),
        check("exitChecked", QStringLiteral("نحوه خروج کالا"), &C::exitChecked).at(1, 2).click(&C::exitCheckClick),
        edit("exitCode", &C::exitCode, 4).at(1, 3).flags(bound::Digits).exit(&C::exitCodeExit).pick(&C::exitPick),
        dots("exitPick", &C::exitPick).beside(QStringLiteral("exitCode")),
        label("exitName", &C::exitName).beside(QStringLiteral("exitCode")),
        widget("DBGridEh1", grid_).at(2, 0, 1, 5).tall(1),
        label("footCount", &C::footCount).caption(QStringLiteral("تعداد")).at(3, 0),
        label("footMabkol", &C::footMabkol).caption(QStringLiteral("مبلغ فاكتور")).at(3, 2),
        label("footTakh", &C::footTakh).caption(QStringLiteral("تخفيف")).at(4, 0),
        label("footPar", &C::footPar).caption(QStringLiteral("خالص")).at(4, 2),
        label("sharh", &C::sharh).caption(QStringLiteral("شرح")).at(5, 0).span(3),
        label("countprn", &C::countprn).caption(QStringLiteral("تعداد چاپ فاکتور")).at(6, 0),
        label("timesabt", &C::timesabt).caption(QStringLiteral("ساعت فاکتور:")).at(6, 2),
        button("Button1", QStringLiteral(".."), &C::Button1Click).at(6, 4).flags(bound::NoFocus),
        button("BitBtn2", QStringLiteral("باز كردن فاكتور"), &C::BitBtn2Click).bar(),
        button("BitBtn3", QStringLiteral("خروج Esc"), &C::BitBtn3Click).key(Qt::Key_Escape).bar(),
    });
    // The amount footers show with flag 716 only.
    afterRefresh_ << [this] {
        for (const char *n : {"footMabkol", "footTakh", "footPar"})
            if (QWidget *w = named(QString::fromLatin1(n))) {
                // The caption is a separate widget, so it is switched together with its value;
                // otherwise it would stay behind alone.
                w->setVisible(controller.shown(QStringLiteral("footSums")));
                if (QWidget *c = captionOf(QString::fromLatin1(n)))
                    c->setVisible(controller.shown(QStringLiteral("footSums")));
            }
        // Selecting a row emits currentRowChanged just as a click does. While this flag is set the
        // handler below ignores it, so the controller is not told of a move it made itself.
        following_ = true;
        // A negative row means there is none to select, and the grid's selection is left alone.
        if (controller.row >= 0)
            selectListRow(grid_, controller.row);
        following_ = false;
    };
    // The box can be looked up only after build() has made it. textEdited fires for the user's
    // typing but not for setText(), so text written by the program does not start a search.
    auto *search = qobject_cast<QLineEdit *>(named(QStringLiteral("sern")));
    // A letter in a numeric search: the box keeps what it had (the controller's text).
    connect(search, &QLineEdit::textEdited, this,
            [this](const QString &typed) { act([this, typed] { controller.sernChange(typed); }); });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!following_)
            act([this, r = current.row()] { controller.rowChanged(r); });
    });
    // A click on a title sorts by its column, a Ctrl-click adds, turns or removes one key; the
    // server reads the pages in the keys' order, and the layout keeps them.
    sortByTitles(*grid_, TGridSort::Steps::DescendingAscendingNone, [this](const QList<TSortKey> &keys) {
        // The order of the keys is kept, as the first is the main one: column 3 descending, then
        // column 1 ascending, becomes {3, true}, {1, false}.
        QList<std::pair<int, bool>> columns;
        for (const TSortKey &k : keys)
            columns << std::pair{k.column, k.order == Qt::DescendingOrder};
        act([this, columns] { controller.sortByColumns(columns); });
    });
    // Reaching the top of the list asks for the preceding rows, but only while the model reports
    // that there are some.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == grid_->verticalScrollBar()->minimum() && controller.rows.earlier())
            act([this] { controller.fetchEarlier(); });
    });
    connect(grid_, &QTableView::doubleClicked, this, [this] { act(&Tser_fac::BitBtn2Click); });
    grid_->installEventFilter(this);
    refresh();
}

bool Tser_facForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == grid_ && editkeys::isEnter(key)) {
            act(&Tser_fac::BitBtn2Click);
            return true;
        }
        // This test does not look at `watched`, so F12 jumps to the search box from whichever
        // widget's keys pass through here.
        if (key->key() == Qt::Key_F12) {
            named(QStringLiteral("sern"))->setFocus();
            return true;
        }
        if (watched == named(QStringLiteral("sern")) && key->key() == Qt::Key_Down) {
            grid_->setFocus();
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}
