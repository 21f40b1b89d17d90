/*
 * Builds the opening voucher window over its controller: each box, label and button is bound to a
 * controller field or method by a member pointer. The company grid is not a bound field, so two
 * hooks carry it, one filling it from the controller's list and one handing the current row back.
 * The checks and the saving stay in the controller.
 */
#include "accounts/yearend/fsanad_eftetahForm.h"

#include <QHeaderView>
#include <QTableWidget>

Tfsanad_eftetahForm::Tfsanad_eftetahForm(Tfsanad_eftetah &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfsanad_eftetah;
    setObjectName(QStringLiteral("fsanad_eftetah"));
    setWindowTitle(QStringLiteral("ثبت سند افتتاحيه"));
    // Created before build, which places the grid by this pointer.
    grid_ = new QTableWidget(0, 3, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("كد شركت"), QStringLiteral("نام شركت"), QStringLiteral("سال مالي")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is for picking only; an edited cell would be lost at the next fill.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->setMinimumHeight(160);
    // The names are a contract with the controller, which uses "edt_date", "grdCompanies" or
    // "pnlCompanies" in focused and shown; rename on both sides. beside and in also refer to
    // entries by name. The account boxes are read-only because a typed number would not change the
    // ids that are saved; the picker sets both together.
    build({
        edit("edt_hesab1", &C::edt_hesab1, 9).flags(bound::Digits).caption(QStringLiteral("از شركت :")).exit(&C::hesab1Exit)
            .plus(&C::showCompaniesFor1),
        dots("btnHesab1", &C::showCompaniesFor1).beside("edt_hesab1"),
        label("lbl_hesab1", &C::lbl_hesab1).beside("btnHesab1"),
        edit("edt_hesab2", &C::edt_hesab2, 9).flags(bound::Digits).caption(QStringLiteral("به شركت :")).exit(&C::hesab2Exit)
            .plus(&C::showCompaniesFor2),
        dots("btnHesab2", &C::showCompaniesFor2).beside("edt_hesab2"),
        label("lbl_hesab2", &C::lbl_hesab2).beside("btnHesab2"),
        edit("edt_date", &C::edt_date, 10).caption(QStringLiteral("تاريخ")).flags(bound::Highlight | bound::LeaveExit)
            .exit(&C::dateExit),
        edit("edt_daraee", &C::edt_daraee, 9).flags(bound::Digits).caption(QStringLiteral("شماره سند اختتاميه دارايي ها :")),
        edit("edt_bedehi", &C::edt_bedehi, 9).flags(bound::Digits).caption(QStringLiteral("شماره سند اختتاميه بدهي ها :")),
        panel("pnlEkhtetam", QStringLiteral(" حساب تراز اختتامیه")).span(2),
        edit("kolEkhtetam", &C::kolEkhtetam, 9).flags(bound::ReadOnly).caption(QStringLiteral("کل")).in("pnlEkhtetam")
            .plus(&C::pickEkhtetam),
        edit("moinEkhtetam", &C::moinEkhtetam, 9).flags(bound::ReadOnly).caption(QStringLiteral("معین")).in("pnlEkhtetam")
            .beside("kolEkhtetam").plus(&C::pickEkhtetam),
        dots("btnEkhtetam", &C::pickEkhtetam).in("pnlEkhtetam").beside("moinEkhtetam"),
        label("lbl_Ekhtetam", &C::lbl_Ekhtetam).in("pnlEkhtetam").span(2),
        panel("pnlEftetah", QStringLiteral(" حساب تراز افتتاحیه")).span(2),
        edit("kolEftetah", &C::kolEftetah, 9).flags(bound::ReadOnly).caption(QStringLiteral("کل")).in("pnlEftetah")
            .plus(&C::pickEftetah),
        edit("moinEftetah", &C::moinEftetah, 9).flags(bound::ReadOnly).caption(QStringLiteral("معین")).in("pnlEftetah")
            .beside("kolEftetah").plus(&C::pickEftetah),
        dots("btnEftetah", &C::pickEftetah).in("pnlEftetah").beside("moinEftetah"),
        label("lbl_Eftetah", &C::lbl_Eftetah).in("pnlEftetah").span(2),
        panel("pnlCompanies", QStringLiteral("شركت ها")).span(2),
        widget("grdCompanies", grid_).in("pnlCompanies").span(2),
        button("btnChoose", QStringLiteral("انتخاب"), &C::chooseCompany).in("pnlCompanies"),
        button("btnHide", QStringLiteral("انصراف"), &C::escape).key(Qt::Key_Escape).in("pnlCompanies").beside("btnChoose"),
        button("btnSave", QStringLiteral("ثبت F2"), [](C &x) { x.btnSaveClick(); }).key(Qt::Key_F2).bar(),
    });
    // The grid is filled anew from the list, row i showing companies[i]. setItem takes ownership
    // of the new item and deletes the one it replaces, so repeated fills do not leak.
    afterRefresh_ << [this] {
        const auto &rows = controller.companies;
        grid_->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            grid_->setItem(i, 0, new QTableWidgetItem(QString::number(rows[i].code)));
            grid_->setItem(i, 1, new QTableWidgetItem(rows[i].name));
            grid_->setItem(i, 2, new QTableWidgetItem(rows[i].year));
        }
        // With -1, the empty list, there is no row to select.
        if (controller.companyRow >= 0)
            grid_->selectRow(controller.companyRow);
    };
    // Row numbers match list positions: with the third row current, companyRow becomes 2 and
    // chooseCompany takes companies[2]. Without a current row the controller keeps its own value.
    afterTake_ << [this] {
        if (grid_->currentRow() >= 0)
            controller.companyRow = grid_->currentRow();
    };
    // Double click and Enter go through act instead of calling the controller directly, because
    // chooseCompany relies on companyRow having been taken from the grid.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { act([this] { controller.chooseCompany(); }); });
    bindWidgetKey(grid_, Qt::Key_Return, [this] { act([this] { controller.chooseCompany(); }); });
    // Run on show, not here, so the date and the logged event belong to the moment the window
    // opens.
    onShow_ = [this] { controller.FormShow(); };
    // Comes last, once the hooks are in place, to give the widgets their first content.
    refresh();
}
