/*
 * Builds the window where goods groups are browsed in a tree and added or changed in a panel below
 * it. The controller c holds the state: a handler calls gather() where typed values matter, then a
 * method of c, and c answers through changed(), which runs refresh(), or finished(), which closes
 * the window. c.panelShown splits the window into two modes, one with the tree and its buttons
 * enabled, the other with the entry panel visible. Focus requests travel in c.focus and are used
 * up by applyFocus() at the end of refresh().
 */
#include "goods/TGkala_FRMForm.h"
#include "core/ui/Captions.h"
#include "core/ui/CodeTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The shop clients are not part of this program yet: their buttons show, disabled.
const QString kNoShopExchange = QStringLiteral("تبادل گروه های کالا با سایت در این نسخه ساخته نشده است");

// No parent is given here: the layout that later takes the edit hands it to that row's widget,
// which then owns it.
QLineEdit *lineEdit(int maxLength)
{
    auto *e = new QLineEdit;
    e->setMaxLength(maxLength);
    return e;
}

// A row of the panel that the settings or flags may hide: its label and its fields; the last
// field takes the room left when `lastStretches`.
QWidget *panelRow(const QString &label, const QList<QWidget *> &fields, bool lastStretches = false)
{
    // The row is a widget of its own so that one setVisible() in refresh() hides label and fields
    // together; a bare layout has no such call.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(label);
    caption->setMinimumWidth(90);
    layout->addWidget(caption);
    // With edtMoein, moeinButton, moeinName and lastStretches, the stretch factors are 0, 0 and 1,
    // so the name label takes the spare width. Without lastStretches they are all 0 and the
    // stretch added below takes it.
    for (QWidget *f : fields)
        layout->addWidget(f, lastStretches && f == fields.last() ? 1 : 0);
    if (!lastStretches)
        layout->addStretch();
    return row;
}

}

// Creates the widgets, connects them and binds the keys, but copies nothing from c; the content
// arrives with the first refresh().
TGkala_FRMForm::TGkala_FRMForm(TGkala_FRM &controller, QWidget *parent) : TFirstForm(parent), c(controller)
{
    setObjectName(QStringLiteral("Gkala_FRM"));
    setWindowTitle(QStringLiteral("گروه کالا"));
    setFixedSize(620, 680);
    auto *top = new QVBoxLayout(this);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("جستجو")));
    searchBox = new QLineEdit;
    searchBox->setObjectName(QStringLiteral("searchBox"));
    searchRow->addWidget(searchBox, 1);
    top->addLayout(searchRow);

    dbgrid1 = new QTreeWidget;
    dbgrid1->setObjectName(QStringLiteral("dbgrid1"));
    dbgrid1->setHeaderHidden(true);
    dbgrid1->setLayoutDirection(Qt::RightToLeft);
    // A double click on a group chooses it (see the connection below), so it must not open an
    // editor in the tree.
    dbgrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(dbgrid1, 1);
    auto *describe = new QHBoxLayout;
    describe->addWidget(new QLabel(QStringLiteral("توضيحات :")));
    sharhLine = new QLabel;
    sharhLine->setObjectName(QStringLiteral("sharhLine"));
    describe->addWidget(sharhLine, 1);
    top->addLayout(describe);
    filterBox = new QCheckBox;
    Captions::setCaption(filterBox, QStringLiteral("اعمال محدوديت زير &گروه ها"));
    top->addWidget(filterBox);

    auto *bar = new QHBoxLayout;
    newButton = new QPushButton(QStringLiteral("جديد  F2"));
    editButton = new QPushButton(QStringLiteral("اصلاح F4"));
    deleteButton = new QPushButton(QStringLiteral("حذف   F5"));
    chooseButton = new QPushButton(QStringLiteral("انتخاب En"));
    exitButton = new QPushButton(QStringLiteral("خروج Esc"));
    sendButton = new QPushButton(QStringLiteral("ارسال به سایت"));
    receiveButton = new QPushButton(QStringLiteral("دریافت از سایت"));
    // Without autoDefault, Enter does not press a button and stays free for the bindEnter()
    // handlers. Without focus, a click leaves the cursor in the field being typed in.
    for (QPushButton *b : {newButton, editButton, deleteButton, chooseButton, exitButton, sendButton, receiveButton}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
    }
    for (QPushButton *b : {sendButton, receiveButton}) {
        b->setEnabled(false);
        b->setToolTip(kNoShopExchange);
    }
    top->addLayout(bar);

    panel = new QFrame;
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    // The panel keeps the height of its fields; the tree takes the rest.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *fields = new QVBoxLayout(panel);
    edtMoein = lineEdit(10);
    edtMoein->setObjectName(QStringLiteral("edtMoein"));
    // The account is not typed: c.pickAccount() supplies it and refresh() shows it, which is why
    // gather() does not read this edit.
    edtMoein->setReadOnly(true);
    edtMoein->setMaximumWidth(90);
    moeinButton = new QPushButton(QStringLiteral("..."));
    moeinButton->setAutoDefault(false);
    moeinButton->setFocusPolicy(Qt::NoFocus);
    moeinButton->setFixedWidth(32);
    moeinName = new QLabel;
    moeinName->setObjectName(QStringLiteral("moeinName"));
    fields->addWidget(panelRow(QStringLiteral("کد معين"), {edtMoein, moeinButton, moeinName}, true));
    parentBox = new QComboBox;
    parentBox->setObjectName(QStringLiteral("parentBox"));
    parentBox->setMinimumWidth(260);
    fields->addWidget(panelRow(QStringLiteral("گروه اصلي"), {parentBox}));
    codeEdit = lineEdit(25);
    codeEdit->setObjectName(QStringLiteral("codeEdit"));
    fields->addWidget(panelRow(QStringLiteral("کد گروه"), {codeEdit}));
    nameEdit = lineEdit(50);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    nameEdit->setMinimumWidth(300);
    fields->addWidget(panelRow(QStringLiteral("نام گروه"), {nameEdit}));
    sharhEdit = lineEdit(50);
    sharhEdit->setObjectName(QStringLiteral("sharhEdit"));
    sharhEdit->setMinimumWidth(300);
    fields->addWidget(panelRow(QStringLiteral("توضيحات"), {sharhEdit}));
    scoreEdit = lineEdit(9);
    scoreEdit->setObjectName(QStringLiteral("scoreEdit"));
    // Nine characters and a top of 999999999 agree with each other and keep the number inside a
    // 32-bit int.
    scoreEdit->setValidator(new QIntValidator(0, 999999999, scoreEdit));
    // The row is kept in a member, unlike the rows above, because refresh() shows or hides it by
    // c.scoreShown.
    scoreRow = panelRow(QStringLiteral("امتياز کالا"), {scoreEdit});
    fields->addWidget(scoreRow);
    siteEdit = lineEdit(50);
    siteEdit->setObjectName(QStringLiteral("siteEdit"));
    siteRow = panelRow(QStringLiteral("کد سایت"), {siteEdit});
    fields->addWidget(siteRow);
    soodEdit = lineEdit(10);
    soodEdit->setObjectName(QStringLiteral("soodEdit"));
    soodEdit->setMaximumWidth(90);
    profitRow = panelRow(QStringLiteral("سود روزانه"), {soodEdit, new QLabel(QStringLiteral("%"))});
    fields->addWidget(profitRow);
    auto *buttons = new QHBoxLayout;
    saveButton = new QPushButton(QStringLiteral("ثبت  F2"));
    cancelButton = new QPushButton(QStringLiteral("انصراف  Esc"));
    for (QPushButton *b : {saveButton, cancelButton}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    fields->addLayout(buttons);
    top->addWidget(panel);

    connect(newButton, &QPushButton::clicked, &c, &TGkala_FRM::newGroup);
    connect(editButton, &QPushButton::clicked, &c, &TGkala_FRM::editGroup);
    connect(deleteButton, &QPushButton::clicked, &c, &TGkala_FRM::deleteGroup);
    connect(chooseButton, &QPushButton::clicked, this, [this] {
        gather();
        c.choose();
    });
    connect(exitButton, &QPushButton::clicked, &c, &TGkala_FRM::close);
    // Clicking this button does not take the focus from the field, so gather() is what brings the
    // last typed text to c before save() reads it.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        gather();
        c.save();
    });
    connect(cancelButton, &QPushButton::clicked, &c, &TGkala_FRM::cancel);
    connect(moeinButton, &QPushButton::clicked, this, [this] {
        gather();
        c.pickAccount();
    });
    connect(searchBox, &QLineEdit::textEdited, &c, &TGkala_FRM::search);
    // editingFinished also comes when the edit loses the focus because its panel is being hidden.
    // The test keeps such a call from checking a percent that is no longer on screen.
    connect(soodEdit, &QLineEdit::editingFinished, this, [this] {
        if (!c.panelShown || !c.profitShown)
            return;
        gather();
        c.checkPercent();
    });
    // setCurrent() must come before current(), or the line would show the description of the group
    // just left. current() is null when no group is current, and the line is then emptied.
    connect(dbgrid1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        c.setCurrent(codeOfItem(item));
        const GoodsGroupRow *g = c.current();
        sharhLine->setText(g ? g->sharh : QString());
    });
    connect(dbgrid1, &QTreeWidget::itemDoubleClicked, this, [this] {
        gather();
        c.choose();
    });
    connect(&c, &TGkala_FRM::changed, this, &TGkala_FRMForm::refresh);
    connect(&c, &TGkala_FRM::finished, this, [this](int result) { done(result); });
    // The window holds a reference to c, so it goes when c goes. deleteLater() leaves the deletion
    // to the event loop, after the running handlers are done.
    connect(&c, &QObject::destroyed, this, &QObject::deleteLater);

    // F2 has two meanings: it saves while the panel is shown and starts a new group while
    // browsing. gather() runs first in both cases and skips the panel fields when the panel is
    // hidden.
    bindKey(Qt::Key_F2, [this] {
        gather();
        c.panelShown ? c.save() : c.newGroup();
    });
    bindKey(Qt::Key_F4, [this] { c.editGroup(); });
    // F5 is bound for the whole window, so the search box is excepted here: a group is not deleted
    // while a search is being typed.
    bindKey(Qt::Key_F5, [this] {
        if (focusWidget() != searchBox)
            c.deleteGroup();
    });
    // Escape leaves one level at a time: first the panel, then, from browsing, the window.
    bindKey(Qt::Key_Escape, [this] { c.panelShown ? c.cancel() : c.close(); });
    // Delete is bound to these two widgets and not to the window, because in the search box and
    // the panel's edits it has to go on erasing text.
    for (QWidget *w : {static_cast<QWidget *>(dbgrid1), static_cast<QWidget *>(filterBox)})
        bindWidgetKey(w, Qt::Key_Delete, [this] { c.deleteGroup(); });
    bindEnter(dbgrid1, [this] { enter(); });
    bindEnter(searchBox, [this] { enter(); });
    bindEnter(filterBox, [this] { enter(); });
    // Enter on the main group goes to the code when it may change, else to the name.
    bindEnter(parentBox, [this] { (codeEdit->isEnabled() ? codeEdit : nameEdit)->setFocus(); });
    // The account box is read-only: the keypad's "+" opens the account picker.
    bindWidgetKey(edtMoein, Qt::Key_Plus, [this] {
        gather();
        c.pickAccount();
    });
}

// QObject would delete the children too, but not before the TFirstForm part of this object is
// gone. Direct children are enough, since each deletes its own; listing deeper ones would delete
// them twice.
TGkala_FRMForm::~TGkala_FRMForm()
{
    // The children go while the base form's key tables still stand.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
}

void TGkala_FRMForm::FormShow()
{
    c.FormShow();
}

void TGkala_FRMForm::enter()
{
    gather();
    c.choose();
}

// Copies the widgets into c and is the counterpart of refresh(). Call it before a method of c that
// uses typed values or may cause a refresh(), since refresh() writes c's values over the fields.
void TGkala_FRMForm::gather()
{
    // The filter box belongs to browsing, so it is read even when the panel is hidden. The panel's
    // fields are skipped then, as they may still hold text from an earlier entry.
    c.filterBoxChecked = filterBox->isChecked();
    if (!c.panelShown)
        return;
    // Row 0 is the blank entry, and index -1 means no selection; both give -1, no main group. For
    // a later row the group's code is in the item data, not in its text.
    c.parent = parentBox->currentIndex() > 0 ? parentBox->currentData().toInt() : -1;
    c.code = codeEdit->text();
    c.name = nameEdit->text();
    c.sharh = sharhEdit->text();
    c.score = scoreEdit->text();
    c.site = siteEdit->text();
    c.sood = soodEdit->text();
}

// Acts for line edits of this window while the panel is shown; the window() test leaves alone the
// edits of other windows, such as an open picker.
bool TGkala_FRMForm::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down walk the panel's fields (the main-group list keeps them for its own choices).
    if (event->type() == QEvent::KeyPress && c.panelShown && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this && qobject_cast<QLineEdit *>(watched)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // Returning true consumes the key, so the edit does not handle it as well after the
            // focus has moved.
            key == Qt::Key_Down ? focusNextChild() : focusPreviousChild();
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

// Redraws the whole window from c. Texts are overwritten without a comparison, so anything typed
// and not yet gathered is lost here.
void TGkala_FRMForm::refresh()
{
    {
        // Refilling the tree changes its current item several times. Without the block each change
        // would call c.setCurrent() and replace the very c.gkalaCode that is restored below.
        const QSignalBlocker block(dbgrid1);
        QList<CodeTreeNode> nodes;
        for (const GoodsGroupRow &g : c.rows)
            nodes.append({g.code, g.parent, TGkala_FRM::namek(g)});
        const QHash<int, QTreeWidgetItem *> items = fillCodeTree(dbgrid1, nodes);
        dbgrid1->expandAll();
        // value() gives null when the current group is not among the rows, and the tree then
        // stands on no item.
        dbgrid1->setCurrentItem(items.value(c.gkalaCode));
    }
    const GoodsGroupRow *g = c.current();
    // The blocked signal did not update this line, so it is set by hand.
    sharhLine->setText(g ? g->sharh : QString());
    // While the panel is open the tree and its actions are disabled, so the current group cannot
    // change under the entry being edited.
    const bool browsing = !c.panelShown;
    for (QWidget *w : {static_cast<QWidget *>(dbgrid1), static_cast<QWidget *>(searchBox), static_cast<QWidget *>(filterBox),
                       static_cast<QWidget *>(newButton), static_cast<QWidget *>(editButton),
                       static_cast<QWidget *>(deleteButton), static_cast<QWidget *>(exitButton)})
        w->setEnabled(browsing);
    chooseButton->setEnabled(browsing && c.chooseEnabled);
    filterBox->setVisible(c.filterBoxShown);
    filterBox->setChecked(c.filterBoxChecked);
    sendButton->setVisible(c.sendShown);
    receiveButton->setVisible(c.receiveShown);
    receiveButton->setText(c.receiveCaption);
    panel->setVisible(c.panelShown);
    if (c.panelShown) {
        edtMoein->setText(c.edtMoein);
        moeinName->setText(c.moeinName);
        {
            const QSignalBlocker block(parentBox);
            parentBox->clear();
            // The blank first row carries -1, the value of c.parent for no main group. With
            // parents 5 and 7, c.parent 7 is found at index 2; a code that is not listed gives -1,
            // which max() turns into row 0.
            parentBox->addItem(QString(), -1);
            for (const GoodsGroupRow &p : c.parents)
                parentBox->addItem(QString::number(p.code) + QStringLiteral(" - ") + p.name, p.code);
            parentBox->setCurrentIndex(std::max(0, parentBox->findData(c.parent)));
        }
        codeEdit->setText(c.code);
        // This must be set before applyFocus(), which asks codeEdit->isEnabled() to choose between
        // the code and the name.
        codeEdit->setEnabled(c.codeEnabled);
        nameEdit->setText(c.name);
        sharhEdit->setText(c.sharh);
        scoreEdit->setText(c.score);
        siteEdit->setText(c.site);
        soodEdit->setText(c.sood);
        scoreRow->setVisible(c.scoreShown);
        siteRow->setVisible(c.siteShown);
        profitRow->setVisible(c.profitShown);
    }
    // Comes last because a disabled widget does not take the focus: the enabling and showing above
    // has to be finished.
    applyFocus();
}

void TGkala_FRMForm::applyFocus()
{
    // The request is taken and cleared before setFocus(), since moving the focus can make soodEdit
    // emit editingFinished and lead back into c. Clearing also keeps the next refresh() from
    // moving the cursor again.
    const TGkala_FRM::Field f = c.focus;
    c.focus = TGkala_FRM::Field::None;
    QWidget *target = nullptr;
    switch (f) {
    case TGkala_FRM::Field::Tree:
        target = dbgrid1;
        break;
    case TGkala_FRM::Field::Account:
        target = edtMoein;
        break;
    case TGkala_FRM::Field::Parent:
        target = parentBox;
        break;
    case TGkala_FRM::Field::Code:
        // A locked code cannot take the focus, so the request falls to the name.
        target = codeEdit->isEnabled() ? codeEdit : nameEdit;
        break;
    case TGkala_FRM::Field::Name:
        target = nameEdit;
        break;
    case TGkala_FRM::Field::Percent:
        target = soodEdit;
        break;
    case TGkala_FRM::Field::None:
        break;
    }
    if (target)
        target->setFocus();
}
