/*
 * Lays out the window over a Ttabdelkala controller: filters, a list grid, a document panel and a
 * button bar, all declared in one build() table that ties controls to the controller's fields and
 * steps. Buttons, keys, menu choices and row changes end in calls on the controller, the form
 * keeping no data of its own beyond the widgets. The way back is the callback put into
 * afterRefresh_, which fits the grid's columns and its selected row to the controller. The grid
 * has to exist before the table that places it, and the callback has to be registered before the
 * closing refresh().
 */
#include "production/TtabdelkalaForm.h"
#include "core/ui/GridSort.h"

#include "core/ui/ListGrid.h"
#include "core/ui/PickRequest.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

TtabdelkalaForm::TtabdelkalaForm(Ttabdelkala &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Ttabdelkala;
    setObjectName(QStringLiteral("tabdelkala"));
    setWindowTitle(QStringLiteral("تبديل كالا"));
    grid = makeListGrid(this, &c.rows);
    sortByTitles(*grid);
    // The three menus: the list and the document, previewed, printed or designed.
    const auto menu = [this](const std::function<void(Ttabdelkala &, int)> &run) {
        auto *m = new QMenu(this);
        // The actions outlive this call, so run is captured by copy and the number as t. The
        // initialised capture is also needed because a structured binding cannot be captured by
        // name in C++17.
        for (const auto &[caption, type] : {std::pair{"ليست تبديل کالا", 115}, std::pair{"تبديل کالا", 118}})
            m->addAction(QString::fromUtf8(caption), this, [this, run, t = type] { act([this, run, t] { run(controller, t); }); });
        return m;
    };
    // 115 picks the list and anything else, here 118, the document. The flag is true for a preview
    // and false for a print, while the designer menu below hands the number on as it is.
    previewMenu = menu([](Ttabdelkala &k, int t) { t == 115 ? k.printList(true) : k.printDocument(true); });
    printMenu = menu([](Ttabdelkala &k, int t) { t == 115 ? k.printList(false) : k.printDocument(false); });
    designerMenu = menu([](Ttabdelkala &k, int t) { k.designer(t); });
    // The panel names are repeated by in() for the controls inside, so one string serves both ends
    // of the link.
    const QString F = QStringLiteral("Filters"), P = QStringLiteral("Panel1");
    // The search text filters on change, but dates and warehouse codes wait for the exit, so a
    // half-typed value starts no search. A warehouse picker is given the same step as its field's
    // exit, which keeps picked and typed codes on one path. The print buttons are lambdas because
    // they open a menu at the mouse and leave the controller alone until a choice is made.
    build({
        panel(F),
        check("chSearch", QStringLiteral("جستجو"), &C::chSearch).in(F).at(0, 0).click(&C::applyFilter),
        combo("SearchKind", &C::SearchKind).items(&C::SearchKindItems).in(F).at(0, 1).change(&C::searchKindChange).key(Qt::Key_F11),
        edit("SearchText", &C::SearchText, 20).in(F).at(0, 2).change(&C::applyFilter).key(Qt::Key_F12),
        check("chDate", QStringLiteral("تاريخ"), &C::chDate).in(F).at(0, 3).click(&C::applyFilter),
        edit("date1", &C::date1, 10).caption(QStringLiteral("از")).in(F).at(0, 4).exit(&C::applyFilter),
        edit("date2", &C::date2, 10).caption(QStringLiteral("تا")).in(F).at(0, 6).exit(&C::applyFilter),
        check("chIn", QStringLiteral("محدوديت انبار تولیدی"), &C::chIn).in(F).at(1, 0).click(&C::applyFilter),
        edit("limitIn", &C::limitIn, 6).flags(bound::Digits).in(F).at(1, 1).exit(&C::limitInExit)
            .picker(PickKind::Warehouse, &C::limitInExit, QStringLiteral("limitInName")),
        label("limitInName", &C::limitInName).in(F).at(1, 2),
        check("chOut", QStringLiteral("محدوديت انبار مصرفی"), &C::chOut).in(F).at(1, 3).click(&C::applyFilter),
        edit("limitOut", &C::limitOut, 6).flags(bound::Digits).in(F).at(1, 4).exit(&C::limitOutExit)
            .picker(PickKind::Warehouse, &C::limitOutExit, QStringLiteral("limitOutName")),
        label("limitOutName", &C::limitOutName).in(F).at(1, 5),
        widget("grid", grid).tall(2),
        label("Label_sharh", &C::Label_sharh),
        panel(P, QStringLiteral("سند تبديل")),
        label("numsanad", &C::numsanad).caption(QStringLiteral("شماره سند")).in(P).at(0, 0),
        edit("edit_date", &C::edit_date, 10).caption(QStringLiteral("تاريخ")).in(P).at(0, 2).exit(&C::dateExit),
        edit("cod_k", &C::cod_k, 8).caption(QStringLiteral("كالاي توليدي")).flags(bound::Digits).in(P).at(1, 0).exit(&C::producedExit)
            .plus(&C::producedPick),
        dots("l_k", &C::producedPick).in(P).at(1, 2),
        label("n_k", &C::n_k).in(P).at(1, 3),
        label("lvahed1", &C::lvahed1).in(P).at(1, 4),
        label("v2T_lbl", &C::v2T_lbl).in(P).at(1, 5),
        edit("cod_k2", &C::cod_k2, 8).caption(QStringLiteral("كالاي مصرفي")).flags(bound::Digits).in(P).at(2, 0).exit(&C::consumedExit)
            .plus(&C::consumedPick),
        dots("l_k2", &C::consumedPick).in(P).at(2, 2),
        label("n_k2", &C::n_k2).in(P).at(2, 3),
        label("lvahed2", &C::lvahed2).in(P).at(2, 4),
        label("v2M_lbl", &C::v2M_lbl).in(P).at(2, 5),
        edit("edtcodanbar", &C::edtcodanbar, 6).caption(QStringLiteral("به انبار")).flags(bound::Digits).in(P).at(3, 0)
            .exit(&C::warehouseInExit).picker(PickKind::Warehouse, &C::warehouseInExit, QStringLiteral("nameanbar")),
        label("nameanbar", &C::nameanbar).in(P).at(3, 2),
        edit("edtcodanbar2", &C::edtcodanbar2, 6).caption(QStringLiteral("از انبار")).flags(bound::Digits).in(P).at(3, 3)
            .exit(&C::warehouseOutExit).picker(PickKind::Warehouse, &C::warehouseOutExit, QStringLiteral("nameanbar2")),
        label("nameanbar2", &C::nameanbar2).in(P).at(3, 5),
        edit("meg1", &C::meg1, 10).caption(QStringLiteral("مقدار توليدي")).in(P).at(4, 0),
        edit("edittedadt", &C::edittedadt, 10).caption(QStringLiteral("مقدار2")).in(P).at(4, 2),
        edit("meg2", &C::meg2, 10).caption(QStringLiteral("مقدار مصرفي")).in(P).at(4, 3),
        edit("edittedadm", &C::edittedadm, 10).caption(QStringLiteral("مقدار2")).in(P).at(4, 5),
        edit("sharh", &C::sharh, 50).caption(QStringLiteral("شرح")).in(P).at(5, 0, 1, 5),
        button("btnsabt", QStringLiteral("ثبت F2"), &C::saveClick).in(P).at(6, 0),
        button("btnexit", QStringLiteral("انصراف Esc"), &C::cancelClick).in(P).at(6, 1),
        button("BitBtn2", QStringLiteral("F2 جديد"), &C::newClick).bar(),
        button("BitBtn4", QStringLiteral("F3 بازبيني"), &C::reviewClick).bar(),
        button("BitBtn3", QStringLiteral("F4 اصلاح"), &C::editClick).bar(),
        button("BitBtn5", QStringLiteral("F5 حذف"), &C::deleteClick).bar(),
        button("btnPrintPreview", QStringLiteral("F6 پيش نمايش"), [this](C &) { previewMenu->popup(QCursor::pos()); }).bar(),
        button("btnPrint", QStringLiteral("F7 چاپ"), [this](C &) { printMenu->popup(QCursor::pos()); }).bar(),
        button("btnPrintDesigner", QStringLiteral("گزارش ساز"), [this](C &) { designerMenu->popup(QCursor::pos()); }).bar(),
        button("btnExit", QStringLiteral("خروج Esc"), &C::cancelClick).bar(),
    });
    // F2 stands on both the save and the new button, so the editing flag decides which one the key
    // means.
    bindKey(Qt::Key_F2, [this] { act(controller.editing ? &C::saveClick : &C::newClick); });
    bindKey(Qt::Key_F3, [this] { act(&C::reviewClick); });
    bindKey(Qt::Key_F4, [this] { act(&C::editClick); });
    bindKey(Qt::Key_F5, [this] { act(&C::deleteClick); });
    // The key does nothing while a document is edited. With the keyboard the mouse may be
    // anywhere, so the menu opens at the window's middle: at 1200 by 680 that is the point (600,
    // 340), mapped to the screen because popup() takes global coordinates.
    bindKey(Qt::Key_F6, [this] {
        if (!controller.editing)
            previewMenu->popup(mapToGlobal(QPoint(width() / 2, height() / 2)));
    });
    bindKey(Qt::Key_F7, [this] {
        if (!controller.editing)
            printMenu->popup(mapToGlobal(QPoint(width() / 2, height() / 2)));
    });
    // The panel's cancel button, the bar's exit button and Escape share cancelClick, so telling
    // leaving a document from leaving the window is up to the controller.
    bindKey(Qt::Key_Escape, [this] { act(&C::cancelClick); });
    // The connection belongs to the current selection model; a later setModel() on the grid would
    // bring a new one and lose it. With no current row the index is invalid and -1 is passed on.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, r = at.row()] { controller.setCurrentRow(r); });
    });
    afterRefresh_ << [this] {
        // Columns from cSharh on are in the model but not shown, so a new visible column has to
        // stand before cSharh in the enumeration.
        for (int col = Ttabdelkala::cSharh; col < Ttabdelkala::cColumns; ++col)
            grid->setColumnHidden(col, true);
        // The second-quantity columns follow the visibility of the edittedadt field, which keeps
        // the list and the panel in agreement.
        const bool second = controller.shown(QStringLiteral("edittedadt"));
        for (int col : {int(Ttabdelkala::cTedadt), int(Ttabdelkala::cUnit2T), int(Ttabdelkala::cTedadm), int(Ttabdelkala::cUnit2M)})
            grid->setColumnHidden(col, !second);
        selectListRow(grid, controller.row);
    };
    // Comes last, once the controls, the keys and the callback above are in place.
    refresh();
    resize(1200, 680);
}
