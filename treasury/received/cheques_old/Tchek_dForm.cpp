/*
 * Shows the controller's cheque rows in a grid and turns clicks and keys into controller steps.
 * Buttons, Enter, Escape and double click go through act, which first copies the grid's selection
 * into the controller, then runs the step and closes the window if the step set closed. In the
 * other direction, rowsChanged makes refresh rebuild the grid. The model keeps the order of
 * controller.rows, so a grid row number serves as an index into rows on both sides.
 */
#include "treasury/received/cheques_old/Tchek_dForm.h"

#include "core/values/Amounts.h"
#include "treasury/received/cheques_old/chek_d.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

Tchek_dForm::Tchek_dForm(Tchek_d &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("chek_d"));
    setWindowTitle(QStringLiteral("                  عمليات مربوط به چكهاي دريافتي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(860, 480);
    auto *root = new QVBoxLayout(this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are not editable here, which leaves the double click free to mean a choice.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("شماره"), QStringLiteral("شماره چک"), QStringLiteral("تاريخ چک"), QStringLiteral("بانک"),
                                       QStringLiteral("شعبه"), QStringLiteral("شماره حساب"), QStringLiteral("نام پرداخت کننده"),
                                       QStringLiteral("مبلغ چک")});
    grid_->setModel(model_);
    grid_->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(grid_, 1);
    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *choose = new QPushButton(QStringLiteral("انتخاب Enter"), this);
    choose->setObjectName(QStringLiteral("BitBtn5"));
    auto *leave = new QPushButton(QStringLiteral("خروج Esc"), this);
    leave->setObjectName(QStringLiteral("BitBtn6"));
    buttons->addWidget(choose);
    buttons->addStretch(1);
    buttons->addWidget(leave);
    connect(choose, &QPushButton::clicked, this, [this] { act(&Tchek_d::BitBtn5Click); });
    connect(leave, &QPushButton::clicked, this, [this] { act(&Tchek_d::FormClose); });
    connect(grid_, &QTableView::doubleClicked, this, [this] { act(&Tchek_d::BitBtn5Click); });
    bindEnter(grid_, [this] { act(&Tchek_d::BitBtn5Click); });
    bindKey(Qt::Key_Escape, [this] { act(&Tchek_d::FormClose); });
    connect(&controller, &Tchek_d::rowsChanged, this, [this] { refresh(); });
    // The list goes with its controller (the voucher frees it on the next F9 or when it goes).
    connect(&controller, &QObject::destroyed, this, [this] { deleteLater(); });
}

Tchek_dForm::~Tchek_dForm() = default;

void Tchek_dForm::FormShow()
{
    controller.FormShow();
    refresh();
}

// Each model row sits at the index its cheque has in controller.rows; sorting or filtering the
// grid would make takeSelection point at other cheques. Clearing the model loses the grid's own
// position, so it is set again from controller.current.
void Tchek_dForm::refresh()
{
    model_->removeRows(0, model_->rowCount());
    for (const Tchek_d::Row &r : std::as_const(controller.rows)) {
        QList<QStandardItem *> cells;
        for (const QString &text : {QString::number(r.num_ch), r.num_chek, r.datch, r.bank_n, r.shobe, r.num_he, r.payer,
                                    TAmounts::vel1(r.mab.toString())})
            cells << new QStandardItem(text);
        model_->appendRow(cells);
    }
    if (controller.current >= 0 && controller.current < model_->rowCount())
        grid_->setCurrentIndex(model_->index(controller.current, 0));
}

// The selected rows come in no guaranteed order, so BitBtn5Click sorts them before use. A current
// of -1 means no row.
void Tchek_dForm::takeSelection()
{
    controller.current = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1;
    controller.selected.clear();
    for (const QModelIndex &i : grid_->selectionModel()->selectedRows())
        controller.selected << i.row();
}

void Tchek_dForm::act(void (Tchek_d::*step)())
{
    takeSelection();
    (controller.*step)();
    // A step that refuses can leave closed false; the window then stays open for another choice.
    if (controller.closed)
        close();
}

void Tchek_dForm::closeEvent(QCloseEvent *event)
{
    // The title bar's close button comes here without passing through act, so the controller is
    // told here as well. After a step that already closed it, FormClose returns at once.
    controller.FormClose();
    TFirstForm::closeEvent(event);
}
