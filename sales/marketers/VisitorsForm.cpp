/*
 * Lays out the marketers dialog and keeps it in step with the controller editor_, which holds the
 * rows, the options and the focus position. A user action is handed to the controller first, and
 * refresh then rebuilds the grid, footer and percent panel from what the controller now says. The
 * widgets are therefore only a picture of that state. Because rebuilding the grid raises the same
 * signal as typing, filling_ separates the two.
 */
#include "sales/marketers/VisitorsForm.h"
#include "core/values/Amounts.h"
#include "sales/marketers/Visitors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

TVizitorsForm::TVizitorsForm(TVizitors_FRM &editor, QWidget *parent) : QDialog(parent), editor_(editor)
{
    setObjectName(QStringLiteral("TVizitors_FRM"));
    setWindowTitle(QStringLiteral("ويزيتورها"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("خروج  Esc"), this);
    close->setObjectName(QStringLiteral("close_BTN"));
    auto *remove = new QPushButton(QStringLiteral("F5 حذف"), this);
    remove->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(close);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("DBGridEh1"));
    grid_->setColumnCount(7);
    QStringList titles;
    for (int c = 0; c < 7; ++c)
        titles << TVizitors_FRM::title(c);
    grid_->setHorizontalHeaderLabels(titles);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    layout->addWidget(grid_);
    footer_ = new QLabel(this);
    // In a right-to-left window Qt mirrors AlignRight to the left edge; AlignAbsolute keeps the
    // text on the physical right.
    footer_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    layout->addWidget(footer_);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pnldarsad"));
    auto *p = new QVBoxLayout(panel_);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("درصد"), panel_));
    percent_ = new QLineEdit(panel_);
    percent_->setObjectName(QStringLiteral("edtdarsad"));
    row->addWidget(percent_);
    p->addLayout(row);
    auto *goods = new QCheckBox(QStringLiteral("محاسبه بر اساس کالاها"), panel_);
    goods->setObjectName(QStringLiteral("ch_darsad_kala"));
    auto *income = new QCheckBox(QStringLiteral("محاسبه بر اساس درآمدها"), panel_);
    income->setObjectName(QStringLiteral("ch_darsad_daramad"));
    auto *sale = new QRadioButton(QStringLiteral("از مبلغ فروش"), panel_);
    sale->setObjectName(QStringLiteral("RadioButton2"));
    auto *profit = new QRadioButton(QStringLiteral("از سود فاکتور"), panel_);
    profit->setObjectName(QStringLiteral("RadioButton1"));
    for (QWidget *w : {static_cast<QWidget *>(goods), static_cast<QWidget *>(income), static_cast<QWidget *>(sale),
                       static_cast<QWidget *>(profit)})
        p->addWidget(w);
    auto *panelButtons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("F2 تائيد"), panel_);
    ok->setObjectName(QStringLiteral("BitBtn8"));
    auto *cancel = new QPushButton(QStringLiteral("Esc انصراف"), panel_);
    cancel->setObjectName(QStringLiteral("BitBtn10"));
    panelButtons->addWidget(ok);
    panelButtons->addWidget(cancel);
    p->addLayout(panelButtons);
    layout->addWidget(panel_);
    resize(720, 320);

    connect(goods, &QCheckBox::toggled, this, [this](bool on) { editor_.ch_darsad_kala = on; });
    connect(income, &QCheckBox::toggled, this, [this](bool on) { editor_.ch_darsad_daramad = on; });
    // Both radio buttons have panel_ as parent, so Qt makes them exclusive. Choosing the sale
    // button unchecks this one and emits toggled(false), so this single connection covers both
    // choices.
    connect(profit, &QRadioButton::toggled, this, [this](bool on) { editor_.RadioButton1 = on; });
    // textEdited fires for typing only, not for setText, so refresh can write the percent back
    // without calling this handler.
    connect(percent_, &QLineEdit::textEdited, this, [this](const QString &t) { editor_.edtdarsad = t; });
    connect(ok, &QPushButton::clicked, this, [this] {
        editor_.BitBtn8Click();
        refresh();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        editor_.BitBtn10Click();
        refresh();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (editor_.close_BTNClick())
            accept();
        else
            refresh();
    });
    // The row may be -1 when no cell is current, or equal to rowCount() on the blank last row;
    // both reach the controller as they are.
    connect(remove, &QPushButton::clicked, this, [this] {
        editor_.BitBtn1Click(grid_->currentRow());
        refresh();
    });
    // Raised by setItem as well as by typing, hence the filling_ test.
    connect(grid_, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (filling_)
            return;
        // The grid has one row more than the controller. With 3 stored rows, typing in the blank
        // row gives r = 3, so a row is appended before setCell addresses it.
        while (r >= editor_.rowCount())
            editor_.append();
        // Order matters: the text is stored, ColExit handles leaving the column, post handles the
        // row, and only then does refresh show the result.
        editor_.setCell(r, c, grid_->item(r, c)->text());
        editor_.ColExit(r, c);
        editor_.post(r);
        refresh();
    });
    goods->setChecked(editor_.ch_darsad_kala);
    income->setChecked(editor_.ch_darsad_daramad);
    (editor_.RadioButton1 ? profit : sale)->setChecked(true);
    refresh();
}

void TVizitorsForm::refresh()
{
    filling_ = true;
    // One extra row stays blank for a new entry.
    grid_->setRowCount(editor_.rowCount() + 1);
    for (int r = 0; r <= editor_.rowCount(); ++r)
        for (int c = 0; c < 7; ++c) {
            QString text = r < editor_.rowCount() ? editor_.cell(r, c) : QString();
            if (c == 0 && r < editor_.rowCount())
                text = QString::number(r + 1);
            // The controller keeps the unformatted text; only the displayed copy of column 5 is
            // formatted.
            if (c == 5 && !text.isEmpty())
                text = TAmounts::vel(text);
            auto *item = new QTableWidgetItem(text);
            if (c == 0 || c == 3)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The table owns the new item and deletes the one it replaces, so item pointers must
            // not be kept across a refresh.
            grid_->setItem(r, c, item);
        }
    for (int c = 0; c < 7; ++c)
        grid_->setColumnHidden(c, !editor_.columnShown(c));
    // Column 3 takes the wider size while column 4 is hidden.
    grid_->setColumnWidth(3, editor_.columnShown(4) ? 160 : 288);
    footer_->setText(QStringLiteral("تعداد: %1    جمع مبلغ: %2")
                         .arg(editor_.rowCount())
                         .arg(TAmounts::vel(editor_.footerSum().toString())));
    panel_->setVisible(editor_.pnldarsadShown);
    // The grid is locked while the percent panel is open, so rows cannot change under it.
    grid_->setEnabled(!editor_.pnldarsadShown);
    percent_->setText(editor_.edtdarsad);
    // A negative focusRow means the controller asks for no move.
    if (editor_.focusRow >= 0)
        grid_->setCurrentCell(editor_.focusRow, editor_.focusColumn);
    filling_ = false;
}

void TVizitorsForm::keyPressEvent(QKeyEvent *event)
{
    const int row = grid_->currentRow(), column = grid_->currentColumn();
    // Escape closes the window only while the percent panel is hidden; otherwise it goes to
    // FormKeyDown. It must not fall through to QDialog, whose own Escape handling rejects the
    // dialog even if the controller refused to close.
    if (event->key() == Qt::Key_Escape && !editor_.pnldarsadShown) {
        if (editor_.close_BTNClick())
            accept();
        refresh();
        return;
    }
    if (editor_.FormKeyDown(event->key(), row, column)) {
        refresh();
        return;
    }
    QDialog::keyPressEvent(event);
}
