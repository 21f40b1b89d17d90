/*
 * Builds the averaging dialog and carries data between its widgets and the controller, which does
 * all the calculating. A button, a key or a finished field runs takeInput, then one controller
 * method, then refresh, so the controller works on what is on screen and the screen then shows its
 * answer. FormShow has to run before the dates and results mean anything, and done() tells the
 * controller about the closing.
 */
#include "treasury/received/averaging/TfrmrasForm.h"

#include "core/values/Amounts.h"
#include "treasury/received/averaging/frmras.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

// The controller is kept by reference, so it must outlive the dialog. Nothing is read from it
// here; the widgets stay empty until the first refresh.
TfrmrasForm::TfrmrasForm(Tfrmras &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("frmras"));
    setWindowTitle(QStringLiteral("محاسبه راس"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setLayoutDirection(Qt::RightToLeft);
    auto *root = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    root->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("تاريخ روز :"), this));
    edit_date = new QLineEdit(this);
    edit_date->setObjectName(QStringLiteral("edit_date"));
    // With this mask an untouched field reads as "//", not as an empty text. QLineEdit also holds
    // back editingFinished while the mask is not filled, so an unfinished date does not reach
    // edit_dateExit.
    edit_date->setInputMask(QStringLiteral("9999/99/99"));
    top->addWidget(edit_date);
    top->addWidget(new QLabel(QStringLiteral("درصد :"), this));
    Edit_Darsad = new QLineEdit(this);
    Edit_Darsad->setObjectName(QStringLiteral("Edit_Darsad"));
    // The pattern also accepts an empty text. That matters because editingFinished is not raised
    // for unacceptable input, and Edit_DarsadExit is what turns a blank percentage into "0".
    Edit_Darsad->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), Edit_Darsad));
    top->addWidget(Edit_Darsad);
    normal = new QRadioButton(QStringLiteral("راس گيري عادي"), this);
    reverse = new QRadioButton(QStringLiteral("راس گيري معکوس"), this);
    top->addWidget(normal);
    top->addWidget(reverse);

    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(4);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    root->addWidget(StringGrid1);

    panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_entry"));
    auto *pl = new QHBoxLayout(panel);
    pl->addWidget(new QLabel(QStringLiteral("تاریخ چک"), panel));
    panelDate = new QLineEdit(panel);
    panelDate->setObjectName(QStringLiteral("panelDate"));
    panelDate->setInputMask(QStringLiteral("9999/99/99"));
    pl->addWidget(panelDate);
    pl->addWidget(new QLabel(QStringLiteral("مبلغ چک"), panel));
    panelAmount = new QLineEdit(panel);
    panelAmount->setObjectName(QStringLiteral("panelAmount"));
    // Seventeen characters hold thirteen digits with their four separators, as in
    // 9,999,999,999,999.
    panelAmount->setMaxLength(17);
    pl->addWidget(panelAmount);
    auto *ok = new QPushButton(QStringLiteral("تاييد"), panel);
    auto *out = new QPushButton(QStringLiteral("خروج"), panel);
    pl->addWidget(ok);
    pl->addWidget(out);
    root->addWidget(panel);

    auto *labels = new QGridLayout;
    root->addLayout(labels);
    // The value label is passed as a reference to a pointer, so the call fills the member itself
    // and refresh can write to it later.
    const auto pair = [&](int r, int col, const QString &caption, QLabel *&value) {
        labels->addWidget(new QLabel(caption, this), r, col);
        value = new QLabel(this);
        labels->addWidget(value, r, col + 1);
    };
    pair(0, 0, QStringLiteral("تعداد سطرها :"), lblRows);
    pair(0, 2, QStringLiteral("   راس   :"), lblRas);
    pair(1, 0, QStringLiteral("جمع مبلغ چکها:"), lblTotal);
    pair(1, 2, QStringLiteral("سود (30روز) :"), lblProfit);
    pair(2, 0, QStringLiteral("مانده :"), lblRemainder);
    labels->addWidget(new QLabel(QStringLiteral("روز"), this), 0, 4);

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    auto *add = new QPushButton(QStringLiteral("جديد F2"), this);
    auto *edit = new QPushButton(QStringLiteral("اصلاح  F3"), this);
    auto *del = new QPushButton(QStringLiteral("حذف  F4"), this);
    auto *print = new QPushButton(QStringLiteral("چاپ F7"), this);
    auto *close = new QPushButton(QStringLiteral("خروج F6"), this);
    for (QPushButton *b : {add, edit, del, print, close})
        buttons->addWidget(b);

    // Wraps a controller call between takeInput and refresh. Without the first the controller
    // would work on old text, and refresh would then write that old text over what the user typed.
    const auto act = [this](auto &&handler) {
        return [this, handler] {
            takeInput();
            handler();
            refresh();
        };
    };
    // These four are named because a button and a function key share each of them; the other
    // handlers are wrapped where they are connected.
    const auto onNew = act([this] { controller.newClick(); });
    const auto onEdit = act([this] { controller.editClick(); });
    const auto onDelete = act([this] { controller.deleteClick(); });
    const auto onPrint = act([this] { controller.printClick(); });
    connect(add, &QPushButton::clicked, this, onNew);
    connect(edit, &QPushButton::clicked, this, onEdit);
    connect(del, &QPushButton::clicked, this, onDelete);
    connect(print, &QPushButton::clicked, this, onPrint);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, act([this] { controller.confirmClick(); }));
    connect(out, &QPushButton::clicked, this, act([this] { controller.cancelClick(); }));
    connect(normal, &QRadioButton::clicked, this, act([this] { controller.RadioGroupClick(false); }));
    connect(reverse, &QRadioButton::clicked, this, act([this] { controller.RadioGroupClick(true); }));
    connect(edit_date, &QLineEdit::editingFinished, this, act([this] { controller.edit_dateExit(); }));
    connect(Edit_Darsad, &QLineEdit::editingFinished, this, act([this] { controller.Edit_DarsadExit(); }));
    connect(panelDate, &QLineEdit::editingFinished, this, act([this] { controller.panelDateExit(); }));
    // Regroups the amount while it is typed: the separators are dropped with everything else that
    // is not a digit, and the number is written back, so leading zeros go too. setText does not
    // raise textEdited, so this does not call itself.
    connect(panelAmount, &QLineEdit::textEdited, this, [this](const QString &t) {
        QString digits;
        for (QChar ch : t)
            if (ch.isDigit())
                digits += ch;
        QString grouped = digits.isEmpty() ? QString() : TAmounts::vel(QString::number(digits.toLongLong()));
        panelAmount->setText(grouped);
        panelAmount->setCursorPosition(int(grouped.size()));
    });
    // An emptied amount becomes "0", the same start value newClick gives.
    connect(panelAmount, &QLineEdit::editingFinished, this, [this] {
        if (panelAmount->text().trimmed().isEmpty())
            panelAmount->setText(QStringLiteral("0"));
    });
    // Only the first argument of the signal, the new current row, is taken. It can be -1 when no
    // cell is current, which editClick and deleteClick turn away by their range test.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row) { controller.Row = row; });
    bindKey(Qt::Key_F2, onNew);
    bindKey(Qt::Key_F3, onEdit);
    bindKey(Qt::Key_F4, onDelete);
    bindKey(Qt::Key_F6, [this] { reject(); });
    bindKey(Qt::Key_F7, onPrint);
    bindKey(Qt::Key_Escape, [this] { escape(); });
}

// With the entry panel open, Escape only cancels the entry; a second press, or one with no panel,
// closes the dialog.
void TfrmrasForm::escape()
{
    if (controller.panelShown) {
        controller.cancelClick();
        refresh();
        return;
    }
    reject();
}

void TfrmrasForm::takeInput()
{
    controller.edit_date = edit_date->text();
    controller.Edit_Darsad = Edit_Darsad->text();
    controller.panelDate = panelDate->text();
    controller.panelAmount = panelAmount->text();
    // With no current cell the controller keeps its own row instead of receiving -1.
    controller.Row = StringGrid1->currentRow() < 0 ? controller.Row : StringGrid1->currentRow();
}

void TfrmrasForm::FormShow()
{
    // The controller sets today's dates and recalculates first, since refresh only copies what it
    // finds there.
    controller.FormShow();
    refresh();
}

// Writes the whole controller state to the widgets. The setText and setChecked calls raise neither
// textEdited nor clicked, so filling the fields does not count as user input.
void TfrmrasForm::refresh()
{
    edit_date->setText(controller.edit_date);
    Edit_Darsad->setText(controller.Edit_Darsad);
    normal->setChecked(!controller.reverse);
    reverse->setChecked(controller.reverse);
    StringGrid1->setRowCount(int(controller.StringGrid1.size()));
    for (int r = 0; r < controller.StringGrid1.size(); ++r)
        for (int c = 0; c < 4; ++c) {
            // setItem hands the new item to the table, which deletes the one it replaces. A row
            // with fewer than four cells shows blanks, as value() returns an empty text past the
            // end.
            auto *item = new QTableWidgetItem(controller.StringGrid1[r].value(c));
            item->setTextAlignment(Qt::AlignCenter);
            StringGrid1->setItem(r, c, item);
        }
    panel->setVisible(controller.panelShown);
    panelDate->setText(controller.panelDate);
    panelAmount->setText(controller.panelAmount);
    panelDate->setStyleSheet(controller.panelDateError ? QStringLiteral("background-color: rgb(255, 255, 167);") : QString());
    lblRows->setText(controller.lblRows);
    lblRas->setText(controller.lblRas);
    lblTotal->setText(controller.lblTotal);
    lblProfit->setText(controller.lblProfit);
    lblRemainder->setText(controller.lblRemainder);
    if (controller.focused == QLatin1String("panelDate") && controller.panelShown)
        panelDate->setFocus();
    else if (controller.focused == QLatin1String("edit_date"))
        edit_date->setFocus();
    // The focus wish is good for one refresh; if it stayed, each later refresh would pull the
    // cursor back to that field.
    controller.focused.clear();
}

// QDialog's accept and reject both end here, so the controller is emptied however the dialog is
// left. The grid rows are gone by the time exec() returns.
void TfrmrasForm::done(int result)
{
    controller.FormClose();
    TFirstForm::done(result);
}
