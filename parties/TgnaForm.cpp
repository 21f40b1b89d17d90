/*
 * Builds the person-group dialog and keeps it in step with its controller, c. Button clicks and
 * keys are passed to c, which answers with two signals: changed makes refresh() redraw the tree,
 * the buttons and the edit panel from c's fields, and finished closes the dialog with a result.
 * What the user types goes the other way through gather(). It has to run before a controller call
 * that needs the typed values or may end in a redraw, because refresh() overwrites the panel with
 * what c holds.
 */
#include "parties/TgnaForm.h"
#include "platform/PhysicalKeys.h"
#include "core/ui/CodeTree.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TgnaForm::TgnaForm(Tgna &controller, QWidget *parent) : TFirstForm(parent), c(controller)
{
    setObjectName(QStringLiteral("gna"));
    setWindowTitle(QStringLiteral("فهرست اشخاص"));
    setFixedSize(560, 600);
    auto *top = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("جديد  F2"));
    BitBtn2 = new QPushButton(QStringLiteral("اصلاح F4"));
    BitBtn3 = new QPushButton(QStringLiteral("حذف   F5"));
    BitBtn4 = new QPushButton(QStringLiteral("انتخاب Enter"));
    BitBtn5 = new QPushButton(QStringLiteral("خروج Esc"));
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5}) {
        // A QDialog lets Enter press an auto-default button; with that off, Enter on the tree is
        // left to enter().
        b->setAutoDefault(false);
        // Without a focus policy, a click on the bar leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
    }
    top->addLayout(bar);
    dbtreegsh = new QTreeWidget;
    dbtreegsh->setObjectName(QStringLiteral("dbtreegsh"));
    dbtreegsh->setHeaderHidden(true);
    dbtreegsh->setLayoutDirection(Qt::RightToLeft);
    dbtreegsh->setEditTriggers(QAbstractItemView::NoEditTriggers);
    top->addWidget(dbtreegsh, 1);

    Panel3 = new QFrame;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *grid = new QGridLayout(Panel3);
    edtMoein = new QLineEdit;
    edtMoein->setObjectName(QStringLiteral("edtMoein"));
    edtMoein->setReadOnly(true);
    edtMoein->setMaximumWidth(90);
    BitBtn8 = new QPushButton(QStringLiteral("..."));
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn8->setAutoDefault(false);
    BitBtn8->setFocusPolicy(Qt::NoFocus);
    BitBtn8->setFixedWidth(32);
    lbMoeinName = new QLabel;
    lbMoeinName->setObjectName(QStringLiteral("lbMoeinName"));
    auto *account = new QHBoxLayout;
    account->addWidget(edtMoein);
    account->addWidget(BitBtn8);
    account->addWidget(lbMoeinName, 1);
    grid->addWidget(new QLabel(QStringLiteral("کد معين")), 0, 0);
    grid->addLayout(account, 0, 1);
    ngkala = new QLineEdit;
    ngkala->setObjectName(QStringLiteral("ngkala"));
    ngkala->setMaxLength(25);
    ngkala->setStyleSheet(QStringLiteral("QLineEdit:focus { background: rgb(255, 255, 167); }"));
    grid->addWidget(new QLabel(QStringLiteral("نام گروه")), 1, 0);
    grid->addWidget(ngkala, 1, 1);
    dbcmbGroup = new QComboBox;
    dbcmbGroup->setObjectName(QStringLiteral("dbcmbGroup"));
    grid->addWidget(new QLabel(QStringLiteral("'گروه اصلی")), 2, 0);
    grid->addWidget(dbcmbGroup, 2, 1);
    auto *buttons = new QHBoxLayout;
    BitBtn6 = new QPushButton(QStringLiteral("ذخيره F2"));
    BitBtn7 = new QPushButton(QStringLiteral("انصراف Esc"));
    for (QPushButton *b : {BitBtn6, BitBtn7}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 3, 0, 1, 2);
    top->addWidget(Panel3);
    setTabOrder(edtMoein, ngkala);
    setTabOrder(ngkala, dbcmbGroup);
    setTabOrder(dbcmbGroup, BitBtn6);
    setTabOrder(BitBtn6, BitBtn7);

    connect(BitBtn1, &QPushButton::clicked, &c, &Tgna::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, &c, &Tgna::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, &c, &Tgna::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, &c, &Tgna::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
    // Goes through save() rather than straight to the controller, so the typed name and main group
    // are copied first. Cancelling needs no such copy and is connected directly.
    connect(BitBtn6, &QPushButton::clicked, this, &TgnaForm::save);
    connect(BitBtn7, &QPushButton::clicked, &c, &Tgna::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, [this] {
        gather();
        c.BitBtn8Click();
    });
    // refresh() blocks this signal while it refills the tree, so a rebuild does not change the
    // controller's current group.
    connect(dbtreegsh, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { c.setCurrent(codeOfItem(item)); });
    connect(dbtreegsh, &QTreeWidget::itemDoubleClicked, &c, [this] { c.BitBtn4Click(); });
    connect(&c, &Tgna::changed, this, &TgnaForm::refresh);
    connect(&c, &Tgna::finished, this, [this](int result) { done(result); });
    // The form keeps only a reference to the controller, so it schedules its own deletion once the
    // controller is gone.
    connect(&c, &QObject::destroyed, this, &QObject::deleteLater);

    // F2 has two meanings, as the button captions show: it saves while the edit panel is open and
    // starts a new group while browsing.
    bindKey(Qt::Key_F2, [this] {
        if (c.panelShown)
            save();
        else
            c.BitBtn1Click();
    });
    bindKey(Qt::Key_F4, [this] { c.BitBtn2Click(); });
    bindKey(Qt::Key_F5, [this] { c.BitBtn3Click(); });
    bindKey(Qt::Key_Escape, [this] { escape(); });
    bindEnter(dbtreegsh, [this] { enter(); });
    // The account box is read-only: the keypad's "+" opens the account picker.
    bindWidgetKey(edtMoein, Qt::Key_Plus, [this] {
        gather();
        c.BitBtn8Click();
    });
}

// Only direct children are listed, since each of them deletes its own children. A recursive list
// would also hold the grandchildren, and they would be deleted twice.
TgnaForm::~TgnaForm()
{
    // The children go while the base form's key tables still stand.
    qDeleteAll(findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly));
}

// Copies the typed name and the chosen main group into the controller. The account code is left
// out because its box is read-only and is filled from c.
void TgnaForm::gather()
{
    c.ngkala = ngkala->text();
    // Entry 0 is the blank one that refresh() adds, and an empty combo has index -1; both give -1,
    // no main group. A group with code 7 at index 2 gives 7.
    c.dbcmbGroup = dbcmbGroup->currentIndex() > 0 ? dbcmbGroup->currentData().toInt() : -1;
}

void TgnaForm::save()
{
    gather();
    c.BitBtn6Click();
}

// Enter on the tree picks the current group when choosing is allowed and the panel is closed;
// otherwise it just moves the focus on.
void TgnaForm::enter()
{
    if (!c.panelShown && c.chooseEnabled)
        c.BitBtn4Click();
    else
        focusNextChild();
}

// While the panel is open, Escape goes to the controller's cancel instead of closing the dialog.
void TgnaForm::escape()
{
    if (c.panelShown)
        c.BitBtn7Click();
    else
        reject();
}

// Handles the two shortcuts with modifiers and passes the rest to the base form. The widget test
// comes before the cast, and the window test keeps out keys meant for other windows. Both
// shortcuts gather first, so a redraw does not lose typed text, and return true so that the key
// goes no further.
bool TgnaForm::eventFilter(QObject *watched, QEvent *event)
{
    // Alt+L and Ctrl+= carry modifiers, which the base form's keys leave alone.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift and keypad flags are masked out, while Ctrl and Alt must match exactly: Ctrl+Alt+L
        // does not count as Alt+L.
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // key() follows the active keyboard layout, and on a Persian one the L key gives another
        // letter, so the key is looked up through latinKey().
        if (mods == Qt::AltModifier && PhysicalKeys::latinKey(key) == Qt::Key_L) {
            gather();
            c.unlockAccount();
            return true;
        }
        if (mods == Qt::ControlModifier && key->key() == Qt::Key_Equal && watched == edtMoein) {
            gather();
            c.BitBtn8Click();
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

// Redraws the whole window from the controller. The panel's fields are written only while it is
// shown, and the focus is set last because a disabled widget does not take it.
void TgnaForm::refresh()
{
    {
        // Clearing and refilling the tree moves its current item. Unblocked, that would reach
        // c.setCurrent() and replace the group that is selected again below.
        const QSignalBlocker block(dbtreegsh);
        QList<CodeTreeNode> nodes;
        for (const PersonGroupRow &g : c.qrygsh)
            nodes.append({g.code, g.parent, Tgna::namek(g)});
        const QHash<int, QTreeWidgetItem *> items = fillCodeTree(dbtreegsh, nodes);
        // Branches the user had collapsed open again at each refresh.
        dbtreegsh->expandAll();
        if (const PersonGroupRow *g = c.current())
            dbtreegsh->setCurrentItem(items.value(g->code));
    }
    const bool browsing = !c.panelShown;
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5})
        b->setEnabled(browsing);
    BitBtn4->setEnabled(c.chooseEnabled && browsing);
    // The tree is locked during an edit, so the current group cannot be changed from it while the
    // panel is open.
    dbtreegsh->setEnabled(browsing);
    Panel3->setVisible(c.panelShown);
    BitBtn8->setEnabled(c.accountEnabled);
    edtMoein->setEnabled(c.accountEnabled);
    if (c.panelShown) {
        ngkala->setText(c.ngkala);
        edtMoein->setText(c.edtMoein);
        lbMoeinName->setText(c.lbMoeinName);
        const QSignalBlocker block(dbcmbGroup);
        dbcmbGroup->clear();
        // The blank entry carries -1, the same value gather() writes when no main group is chosen.
        dbcmbGroup->addItem(QString(), -1);
        for (const PersonGroupRow &g : c.qrygsh_drp)
            dbcmbGroup->addItem(g.name, g.code);
        // findData() returns -1 for a code that is not in the list, and max() turns that into 0,
        // the blank entry. With codes 4 and 9 listed, 9 selects index 2 and 5 selects index 0.
        dbcmbGroup->setCurrentIndex(std::max(0, dbcmbGroup->findData(c.dbcmbGroup)));
    }
    applyFocus();
}

// Carries out the controller's focus request once. It is reset to None before use, so a later
// refresh does not pull the focus away from where the user has moved it.
void TgnaForm::applyFocus()
{
    const Tgna::Field f = c.focus;
    c.focus = Tgna::Field::None;
    switch (f) {
    case Tgna::Field::Tree:
        dbtreegsh->setFocus();
        break;
    case Tgna::Field::Name:
        ngkala->setFocus();
        break;
    // The account box is disabled when the account may not be changed; the name box then takes the
    // focus instead.
    case Tgna::Field::Moein:
        (edtMoein->isEnabled() ? static_cast<QWidget *>(edtMoein) : ngkala)->setFocus();
        break;
    case Tgna::Field::None:
        break;
    }
}

// Nothing is drawn here or in the constructor: the window fills when the controller emits changed.
void TgnaForm::FormShow()
{
    c.FormShow();
}
