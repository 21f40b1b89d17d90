/*
 * Shows the warehouse list with a search line and a floating editor panel, and leaves the
 * decisions to the Tanbar_ controller. User actions call the controller; its changed signal brings
 * refresh, which redraws the widgets from the controller's fields. Typed editor text goes the
 * other way through gather, which has to run before a save or an account pick. The finished signal
 * closes the dialog through done, where FormClose decides whether the controller is released, and
 * the controller's destruction takes the window with it.
 */
#include "stock/warehouses/Tanbar_Form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

Tanbar_Form::Tanbar_Form(Tanbar_ &controller, QWidget *parent) : TFirstForm(parent), c(controller)
{
    setWindowTitle(QStringLiteral("ليست انبارها"));
    setFixedSize(600, 420);
    auto *top = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    searchField = new QComboBox;
    searchField->addItems({QStringLiteral("كد انبار"), QStringLiteral("نام انبار"), QStringLiteral("توضيحات")});
    searchEdit = new QLineEdit;
    search->addWidget(searchField);
    search->addWidget(searchEdit, 1);
    top->addLayout(search);
    DBGrid1 = new QTableWidget(0, 3);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("كد"), QStringLiteral("نام انبار"), QStringLiteral("توضيحات")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid row r has to stay the same as entry r of c.shown, because c.current is a grid row;
    // sorting inside the widget would break that match.
    DBGrid1->setSortingEnabled(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    top->addWidget(DBGrid1, 1);
    auto *bar = new QHBoxLayout;
    newButton = new QPushButton(QStringLiteral("F2 جديد"));
    editButton = new QPushButton(QStringLiteral("F3 اصلاح"));
    deleteButton = new QPushButton(QStringLiteral("F5 حذف"));
    pickButton = new QPushButton(QStringLiteral("Enter انتخاب"));
    quitButton = new QPushButton(QStringLiteral("Esc خروج"));
    for (QPushButton *b : {newButton, editButton, deleteButton, pickButton, quitButton})
        bar->addWidget(b);
    top->addLayout(bar);

    // The editor floats over the list, centred.
    Panel1 = new QWidget(this);
    Panel1->setAutoFillBackground(true);
    Panel1->setFixedSize(420, 190);
    auto *panel = new QVBoxLayout(Panel1);
    codeLabel = new QLabel;
    panel->addWidget(codeLabel);
    // Returns the line's layout so that the account row can take its button and name label
    // afterwards.
    auto row = [panel](const QString &caption, QWidget *field) {
        auto *line = new QHBoxLayout;
        line->addWidget(new QLabel(caption));
        line->addWidget(field, 1);
        panel->addLayout(line);
        return line;
    };
    nameEdit = new QLineEdit;
    nameEdit->setMaxLength(50);
    row(QStringLiteral("نام انبار"), nameEdit);
    descriptionEdit = new QLineEdit;
    descriptionEdit->setMaxLength(50);
    row(QStringLiteral("توضيحات"), descriptionEdit);
    edtMoein = new QLineEdit;
    // The account code changes only through pickAccount, so gather does not read this box.
    edtMoein->setReadOnly(true);
    edtMoein->setMaxLength(10);
    edtMoein->setFixedWidth(80);
    btnMoein = new QPushButton(QStringLiteral("..."));
    btnMoein->setFixedWidth(30);
    accountLabel = new QLabel;
    QHBoxLayout *account = row(QStringLiteral("کد معين"), edtMoein);
    account->addWidget(btnMoein);
    account->addWidget(accountLabel, 2);
    auto *buttons = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("ذخيره F2"));
    cancelButton = new QPushButton(QStringLiteral("انصراف Esc"));
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    panel->addLayout(buttons);
    Panel1->hide();

    // Connected after addItems, which selects index 0 and emits this signal; an earlier connection
    // would call the controller during construction.
    connect(searchField, &QComboBox::currentIndexChanged, this, [this](int i) { c.setSearchField(i); });
    // textEdited reports typing but not setText, so putting the accepted text back after a refusal
    // does not call this handler again.
    connect(searchEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!c.setSearchText(text))
            searchEdit->setText(c.searchText);
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r) { c.current = r; });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { c.pick(); });
    connect(newButton, &QPushButton::clicked, this, [this] { c.newWarehouse(); });
    connect(editButton, &QPushButton::clicked, this, [this] { c.editWarehouse(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { c.deleteWarehouse(); });
    connect(pickButton, &QPushButton::clicked, this, [this] { c.pick(); });
    connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnMoein, &QPushButton::clicked, this, [this] { gather(); c.pickAccount(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { gather(); c.save(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { c.cancel(); });
    connect(&c, &Tanbar_::changed, this, &Tanbar_Form::refresh);
    connect(&c, &Tanbar_::finished, this, [this](int r) { done(r == 1 ? QDialog::Accepted : QDialog::Rejected); });
    // The window holds a reference to the controller and must not outlive it for long; deleteLater
    // lets running handlers finish first.
    connect(&c, &QObject::destroyed, this, &QObject::deleteLater);

    // F2 has two meanings: with the panel open it saves, otherwise it starts a new warehouse.
    bindKey(Qt::Key_F2, [this] {
        if (c.panelShown) {
            gather();
            c.save();
        } else {
            c.newWarehouse();
        }
    });
    bindKey(Qt::Key_F3, [this] { c.editWarehouse(); });
    bindKey(Qt::Key_F5, [this] { c.deleteWarehouse(); });
    bindKey(Qt::Key_F11, [this] { searchField->setFocus(); });
    bindKey(Qt::Key_F12, [this] { searchEdit->setFocus(); });
    // Esc leaves one level at a time, first the panel and then the window.
    bindKey(Qt::Key_Escape, [this] {
        if (c.panelShown)
            c.cancel();
        else
            reject();
    });
    bindEnter(DBGrid1, [this] {
        if (c.canPick)
            c.pick();
        else
            focusNextChild();
    });
    // On many layouts plus is the shifted equals key, so both open the account pick with or
    // without Shift. The box is read-only, so no typed character is lost.
    bindWidgetKey(edtMoein, Qt::Key_Plus, [this] { gather(); c.pickAccount(); });
    bindWidgetKey(edtMoein, Qt::Key_Equal, [this] { gather(); c.pickAccount(); });
}

// Only direct children are deleted here, since each of them deletes its own descendants; a
// recursive list would delete those twice.
Tanbar_Form::~Tanbar_Form()
{
    // The children go while the base form's key tables still stand.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
}

void Tanbar_Form::gather()
{
    c.name = nameEdit->text();
    c.name1 = descriptionEdit->text();
}

void Tanbar_Form::refresh()
{
    {
        // Changing the row count or the current cell emits currentCellChanged, whose handler
        // writes c.current. Shrinking from ten rows to three with row 7 current would overwrite
        // the controller's choice before it is applied below.
        const QSignalBlocker block(DBGrid1);
        DBGrid1->setRowCount(int(c.shown.size()));
        for (int r = 0; r < c.shown.size(); ++r) {
            // c.shown holds indexes into c.rows: with shown = {4, 9}, grid row 1 displays
            // c.rows[9].
            const WarehouseRow &w = c.rows[c.shown[r]];
            DBGrid1->setItem(r, 0, new QTableWidgetItem(QString::number(w.code)));
            DBGrid1->setItem(r, 1, new QTableWidgetItem(w.name));
            DBGrid1->setItem(r, 2, new QTableWidgetItem(w.name1));
        }
        if (c.current >= 0)
            DBGrid1->setCurrentCell(c.current, 0);
    }
    const bool list = !c.panelShown;
    DBGrid1->setEnabled(list);
    searchField->setEnabled(list);
    searchEdit->setEnabled(list);
    newButton->setEnabled(list && c.canChange);
    editButton->setEnabled(list && c.canChange);
    deleteButton->setEnabled(list && c.canChange);
    pickButton->setEnabled(list && c.canPick);
    {
        // Without the blocker, setCurrentIndex would call setSearchField back in the middle of a
        // redraw.
        const QSignalBlocker block(searchField);
        searchField->setCurrentIndex(c.searchField);
    }
    // setText moves the cursor to the end, so equal text is left alone while the user types in the
    // middle of it.
    if (searchEdit->text() != c.searchText)
        searchEdit->setText(c.searchText);
    // Name and description are filled only as the panel appears. A later refresh, such as one
    // after an account pick, would otherwise wipe out unsaved typing.
    const bool opening = c.panelShown && !Panel1->isVisible();
    Panel1->setVisible(c.panelShown);
    if (opening) {
        codeLabel->setText(c.codeLabel);
        nameEdit->setText(c.name);
        descriptionEdit->setText(c.name1);
        centrePanel();
        Panel1->raise();
        edtMoein->setFocus();
    }
    // Updated on every refresh, unlike the boxes above, because the account comes from the
    // controller and not from typing.
    edtMoein->setText(c.edtMoein);
    accountLabel->setText(c.accountText);
    // Returns the focus to the grid once the panel is gone, but does not take it from a search in
    // progress. Before the window is visible, FormShow makes the choice instead.
    if (list && !DBGrid1->hasFocus() && isVisible() && !searchEdit->hasFocus())
        DBGrid1->setFocus();
}

void Tanbar_Form::centrePanel()
{
    // At the fixed 600 × 420 window and 420 × 190 panel this gives (90, 115).
    Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
}

void Tanbar_Form::FormShow()
{
    c.FormShow();
    // When the controller starts with a search text, the cursor goes to its end with nothing
    // selected, so the next key extends the text instead of replacing it.
    if (!c.searchText.isEmpty()) {
        searchEdit->setFocus();
        searchEdit->deselect();
        searchEdit->setCursorPosition(int(searchEdit->text().size()));
    } else {
        DBGrid1->setFocus();
    }
}

void Tanbar_Form::resizeEvent(QResizeEvent *event)
{
    TFirstForm::resizeEvent(event);
    centrePanel();
}

void Tanbar_Form::done(int result)
{
    // FormClose is asked before the dialog closes and its answer acted on last. deleteLater keeps
    // the controller alive until the calls that led here have returned.
    const bool free = c.FormClose();
    TFirstForm::done(result);
    if (free)
        c.deleteLater();
}
