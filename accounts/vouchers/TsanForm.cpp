#include "TsanForm.h"

#include "VoucherModel.h"
#include "core/db/Connections.h"
#include "core/db/Permissions.h"
#include "core/ui/AmountColumns.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

TsanForm::TsanForm(vouchers::Tsan &controller, QWidget *parent) : TFirstForm(parent), c_(controller)
{
    setObjectName(QStringLiteral("san"));
    setWindowTitle(QStringLiteral("        سند حسابداري"));
    setLayoutDirection(Qt::RightToLeft);
    resize(900, 560);
    pages_ = new QStackedWidget(this);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(pages_);

    // The list.
    auto *listPage = new QWidget;
    auto *lv = new QVBoxLayout(listPage);
    list_ = new QTableView;
    listModel_ = new QSqlQueryModel(this);
    list_->setModel(listModel_);
    showAmountColumns(list_, {3});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->horizontalHeader()->setStretchLastSection(true);
    lv->addWidget(list_);
    auto *buttons = new QHBoxLayout;
    new_ = new QPushButton(QStringLiteral("جديد   F2"));
    review_ = new QPushButton(QStringLiteral("بازبيني F3"));
    edit_ = new QPushButton(QStringLiteral("اصلاح F4"));
    copy_ = new QPushButton(QStringLiteral("کپي سند F10"));
    for (QPushButton *b : {new_, review_, edit_, copy_})
        buttons->addWidget(b);
    buttons->addStretch();
    lv->addLayout(buttons);
    pages_->addWidget(listPage);

    // The editor.
    auto *editPage = new QWidget;
    auto *ev = new QVBoxLayout(editPage);
    auto *head = new QFormLayout;
    number_ = new QLabel;
    date_ = new QLineEdit;
    date_->setInputMask(QStringLiteral("9999/99/99;_"));
    date_->setReadOnly(!Permissions::allowed(257));
    sharh_ = new QLineEdit;
    barg_ = new QLineEdit;
    temporary_ = new QCheckBox(QStringLiteral("ذخيره موقت"));
    difference_ = new QLabel;
    head->addRow(QStringLiteral("شماره"), number_);
    head->addRow(QStringLiteral("تاريخ"), date_);
    head->addRow(QStringLiteral("شرح"), sharh_);
    head->addRow(QStringLiteral("تعداد ضمائم"), barg_);
    head->addRow(temporary_);
    head->addRow(QStringLiteral("مغايرت:"), difference_);
    ev->addLayout(head);
    lines_ = new QTableView;
    linesModel_ = new QSqlQueryModel(this);
    lines_->setModel(linesModel_);
    showAmountColumns(lines_, {7, 8});
    lines_->horizontalHeader()->setStretchLastSection(true);
    ev->addWidget(lines_);
    auto *editButtons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("ثبت  F2"));
    auto *cancel = new QPushButton(QStringLiteral("انصراف Esc"));
    auto *up = new QPushButton(QStringLiteral("▲"));
    auto *down = new QPushButton(QStringLiteral("▼"));
    for (QPushButton *b : {save_, cancel, up, down})
        editButtons->addWidget(b);
    editButtons->addStretch();
    ev->addLayout(editButtons);
    pages_->addWidget(editPage);

    connect(new_, &QPushButton::clicked, this, [this] { if (c_.newVoucher()) showEditor(); });
    connect(review_, &QPushButton::clicked, this, [this] { if (c_.review(currentNumber())) showEditor(); });
    connect(edit_, &QPushButton::clicked, this, [this] { if (c_.edit(currentNumber())) showEditor(); });
    connect(copy_, &QPushButton::clicked, this, [this] { if (c_.copy(currentNumber())) showEditor(); });
    connect(save_, &QPushButton::clicked, this, &TsanForm::save);
    connect(cancel, &QPushButton::clicked, this, [this] { if (c_.leave()) showList(); });
    connect(up, &QPushButton::clicked, this, [this] { takeHeader(); if (c_.step(-1)) showEditor(); });
    connect(down, &QPushButton::clicked, this, [this] { takeHeader(); if (c_.step(1)) showEditor(); });
    for (QLineEdit *e : {date_, sharh_, barg_})
        connect(e, &QLineEdit::textEdited, this, [this] { c_.change = true; });
    bindKey(Qt::Key_F2, [this] {
        if (pages_->currentIndex() == 1)
            save();
        else if (new_->isEnabled())
            new_->click();
    });
    bindKey(Qt::Key_F3, [this] { if (pages_->currentIndex() == 0 && review_->isEnabled()) review_->click(); });
    bindKey(Qt::Key_F4, [this] { if (pages_->currentIndex() == 0 && edit_->isEnabled()) edit_->click(); });
    bindKey(Qt::Key_F10, [this] { if (pages_->currentIndex() == 0 && copy_->isEnabled()) copy_->click(); });
    bindKey(Qt::Key_Escape, [this, cancel] {
        if (pages_->currentIndex() == 1)
            cancel->click();
        else
            reject();
    });
}

void TsanForm::FormShow()
{
    new_->setEnabled(Permissions::allowed(203));
    edit_->setEnabled(Permissions::allowed(204));
    review_->setEnabled(Permissions::allowed(625));
    copy_->setEnabled(Permissions::allowed(634));
    refreshList();
    showList();
}

int TsanForm::currentNumber() const
{
    QModelIndex at = list_->currentIndex();
    if (!at.isValid() && list_->selectionModel()->hasSelection())
        at = list_->selectionModel()->selectedRows().value(0);
    // Without a row in focus the list stands on the controller's current voucher.
    return at.isValid() ? listModel_->index(at.row(), 0).data().toInt() : c_.current;
}

void TsanForm::refreshList()
{
    listModel_->setQuery(
        QStringLiteral("SELECT s.code, s.date1, s.barg, s.mab, s.sharh, %1 AS vaziat, s.numberatf "
                       "FROM sa s ORDER BY s.code")
            .arg(vouchers::stateCaptionSql(QStringLiteral("s.va"))),
        mainConnection());
    const QStringList titles{QStringLiteral("شماره سند"), QStringLiteral("تاريخ"), QStringLiteral("تعداد ضمائم"),
                             QStringLiteral("مبلغ"), QStringLiteral("شرح "), QStringLiteral("وضعيت"), QStringLiteral("عطف")};
    for (int i = 0; i < titles.size(); ++i)
        listModel_->setHeaderData(i, Qt::Horizontal, titles.at(i));
    for (int row = 0; row < listModel_->rowCount(); ++row)
        if (listModel_->index(row, 0).data().toInt() == c_.current)
            list_->setCurrentIndex(listModel_->index(row, 0));
    // Otherwise on its last row.
    if (!list_->currentIndex().isValid() && listModel_->rowCount() > 0) {
        list_->setCurrentIndex(listModel_->index(listModel_->rowCount() - 1, 0));
        c_.current = listModel_->index(listModel_->rowCount() - 1, 0).data().toInt();
    }
}

void TsanForm::showEditor()
{
    number_->setText(c_.numberText());
    date_->setText(c_.header.date1);
    sharh_->setText(c_.header.sharh);
    barg_->setText(c_.header.barg);
    temporary_->setChecked(c_.header.temporary);
    save_->setEnabled(c_.savingEnabled);
    linesModel_->setQuery(
        QStringLiteral("SELECT codekol, namekol, codemoe, namemoin, codetafzele, nametafzele, sharh, bed, bes "
                       "FROM pg_temp.tmp_tempsanad ORDER BY codradif"),
        mainConnection());
    const QStringList titles{QStringLiteral("کل"), QStringLiteral("نام کل"), QStringLiteral("معين"), QStringLiteral("نام معين"),
                             QStringLiteral("تفصيلي"), QStringLiteral("نام تفصيلي"), QStringLiteral("شرح"),
                             QStringLiteral("بدهكار"), QStringLiteral("بستانكار")};
    for (int i = 0; i < titles.size(); ++i)
        linesModel_->setHeaderData(i, Qt::Horizontal, titles.at(i));
    difference_->setText(c_.difference());
    pages_->setCurrentIndex(1);
    sharh_->setFocus();
}

void TsanForm::showList()
{
    refreshList();
    pages_->setCurrentIndex(0);
    list_->setFocus();
}

void TsanForm::takeHeader()
{
    c_.header.date1 = date_->text();
    c_.header.sharh = sharh_->text();
    c_.header.barg = barg_->text();
    c_.header.temporary = temporary_->isChecked();
}

void TsanForm::save()
{
    takeHeader();
    const bool saved = c_.SaveVoucher();
    temporary_->setChecked(false);
    if (saved)
        showList();
    else if (c_.failedLine > 0)
        showEditor();
}
