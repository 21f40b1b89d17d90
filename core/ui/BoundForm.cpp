/*
 * Turns a table of control declarations into widgets and carries values between them and the
 * functions bound to them. build creates and places everything first and connects it afterwards;
 * it installs the window's layout, so it runs once, before the first refresh. Controller steps go
 * through act, which reads the boxes, runs the step and then either stops because the view closed
 * or shows the new state. The busy_ flag, shared by act and the event filter, keeps one step from
 * starting inside another. unwire cuts the connections before the controller and the widgets go
 * away.
 */
#include "core/ui/BoundForm.h"

#include "core/ui/Captions.h"
#include "core/ui/EditKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

using bound::Kind;

namespace {
// Has to equal the panel name that Control::bar() sets in the header, since place recognises the
// button row by this text.
const QString kBar = QStringLiteral("#bar");

// A combo box that is not editable has no line edit, so it gives null like any other widget.
QLineEdit *lineOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e;
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->lineEdit();
    return nullptr;
}
}

TBoundView::TBoundView(QWidget *parent) : TFirstForm(parent)
{
    setLayoutDirection(Qt::RightToLeft);
}

TBoundView::~TBoundView() { unwire(); }

// The flag is needed besides the disconnects because the event filter is no connection and would
// still run a LeaveExit step. Each widget in named_ is dereferenced here, so a registered widget
// must live until this has run. An editable combo's line edit sends signals of its own and is cut
// separately. A second call, from the base destructor, does nothing more.
void TBoundView::unwire()
{
    unwired_ = true;
    for (QWidget *w : std::as_const(named_)) {
        disconnect(w, nullptr, this, nullptr);
        if (auto *c = qobject_cast<QComboBox *>(w); c && c->lineEdit())
            disconnect(c->lineEdit(), nullptr, this, nullptr);
    }
}

QGridLayout *TBoundView::gridOf(const QString &panel) { return grids_.value(panel); }

void TBoundView::build(const QList<bound::Decl> &controls)
{
    decls_ = controls;
    auto *root = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    root->addLayout(top);
    // The window's own grid is stored under the empty name, which is also the panel name of a
    // control that names none.
    grids_.insert(QString(), top);
    bool tall = false;
    for (bound::Decl &s : decls_) {
        QWidget *w = s.widget;
        switch (s.kind) {
        case Kind::Edit: {
            auto *e = new QLineEdit(this);
            if (s.length > 0)
                e->setMaxLength(s.length);
            // The pattern also accepts an empty text. QLineEdit holds back editingFinished on
            // Enter while its validator is not satisfied, so an emptied box can still run its
            // exit.
            if (s.flags & bound::Digits)
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
            e->setReadOnly(s.flags & bound::ReadOnly);
            w = e;
            break;
        }
        case Kind::Label: {
            // AlignAbsolute matters because the view runs right to left, where a plain AlignRight
            // is mirrored to the left edge.
            auto *l = new QLabel(this);
            // Numbers read left to right: keep every value on the right side all the same.
            if (s.flags & bound::ValuesRight)
                l->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            w = l;
            break;
        }
        case Kind::Text: w = new QLabel(s.text, this); break;
        case Kind::Button: w = new QPushButton(s.text, this); break;
        case Kind::Check: w = new QCheckBox(s.text, this); break;
        case Kind::Radio: w = new QRadioButton(s.text, this); break;
        case Kind::Combo: {
            auto *c = new QComboBox(this);
            if (s.flags & bound::Editable) {
                // The line edit exists only once the combo is editable, so this comes before the
                // length limit.
                c->setEditable(true);
                c->setInsertPolicy(QComboBox::NoInsert);
                if (s.length > 0)
                    c->lineEdit()->setMaxLength(s.length);
            }
            c->addItems(s.fixedItems);
            w = c;
            break;
        }
        case Kind::Panel: {
            QWidget *p = (s.flags & bound::Plain) ? new QWidget(this) : new QGroupBox(s.text, this);
            auto *g = new QGridLayout(p);
            if (s.flags & bound::Plain)
                g->setContentsMargins(0, 0, 0, 0);
            grids_.insert(s.name, g);
            w = p;
            break;
        }
        case Kind::Widget: break;
        }
        if (!w)
            continue;
        s.widget = w;
        // A widget that brings its own object name keeps it. focusedName searches by object name,
        // so such a widget is found there only if that name is registered too.
        if (w->objectName().isEmpty())
            w->setObjectName(s.name);
        if (s.flags & bound::NoFocus)
            w->setFocusPolicy(Qt::NoFocus);
        if (!s.tip.isEmpty())
            w->setToolTip(s.tip);
        named_.insert(s.name, w);
        place(s, w);
        tall = tall || s.rowStretch > 0;
    }
    // With no stretching row, this takes the spare height and keeps the rows together at the top.
    if (!tall)
        root->addStretch(1);
    if (bar_)
        root->addLayout(bar_);
    // Wiring waits until all widgets exist, because a code box may name a picker label that is
    // declared after it.
    for (const bound::Decl &s : std::as_const(decls_))
        if (s.widget)
            wire(s, s.widget);
}

void TBoundView::place(const bound::Decl &s, QWidget *w)
{
    QLabel *caption = nullptr;
    if (!s.caption.isEmpty() || !s.captionName.isEmpty()) {
        auto *label = new QLabel(this);
        Captions::setBuddyCaption(label, s.caption, w);
        caption = label;
        captions_.insert(w, caption);
        if (!s.captionName.isEmpty()) {
            caption->setObjectName(s.captionName);
            named_.insert(s.captionName, caption);
        }
    }
    // In a shared cell a button keeps its own width and the other controls take the rest.
    const int grow = s.kind == Kind::Button ? 0 : 1;
    // A panel inside a page control is one of its pages, its text the page's title.
    if (auto *pages = qobject_cast<QTabWidget *>(named_.value(s.panel)); pages && s.kind == Kind::Panel) {
        pages->addTab(w, s.text);
        pages_.insert(w);
        return;
    }
    if (s.panel == kBar) {
        if (!bar_)
            bar_ = new QHBoxLayout;
        if (caption)
            bar_->addWidget(caption);
        bar_->addWidget(w);
        return;
    }
    if (QHBoxLayout *cell = cells_.value(s.beside)) {
        if (caption)
            cell->addWidget(caption);
        cell->addWidget(w, grow);
        // The shared cell is stored under this control's name too, so a third control can be put
        // beside the second.
        cells_.insert(s.name, cell);
        return;
    }
    // A panel must be declared before the controls inside it; a name not known yet puts the
    // control in the window's grid.
    QGridLayout *grid = gridOf(s.panel);
    if (!grid)
        grid = gridOf(QString());
    int &next = nextRow_[s.panel];
    const int row = s.row >= 0 ? s.row : next;
    // A caption takes the given column and pushes the control one further: with column 0 the
    // control sits in column 1, and columnStretch applies to column 1.
    int column = s.column;
    if (caption)
        grid->addWidget(caption, row, column++);
    auto *cell = new QHBoxLayout;
    cell->setContentsMargins(0, 0, 0, 0);
    cell->addWidget(w, grow);
    grid->addLayout(cell, row, column, s.rowSpan, s.columnSpan);
    cells_.insert(s.name, cell);
    if (s.columnStretch >= 0)
        grid->setColumnStretch(column, s.columnStretch);
    if (s.rowStretch >= 0)
        grid->setRowStretch(row, s.rowStretch);
    // The next free row only moves down. If it is 2, a control at row 5 spanning 2 rows makes it
    // 7, while one placed at row 0 leaves it at 2.
    next = std::max(next, row + s.rowSpan);
}

void TBoundView::wire(const bound::Decl &s, QWidget *w)
{
    // Wraps a step so that it runs through act, with input taken before it and the view refreshed
    // after it.
    const auto run = [this](std::function<void()> step) { return [this, step] { act(step); }; };
    for (const auto &[key, step] : s.keySteps)
        bindWidgetKey(w, key, run(step));
    // eventFilter looks up the watched object itself, so an editable combo is entered by its inner
    // line edit.
    if (s.pick)
        if (QLineEdit *line = lineOf(w); line || w)
            pickKeys_.insert(line ? line : w, run(s.pick));
    if (s.flags & bound::KeepEnter)
        keepEnter(w);
    if (s.flags & bound::UpDown) {
        bindWidgetKey(w, Qt::Key_Down, [this] { focusNextPrevChild(true); });
        bindWidgetKey(w, Qt::Key_Up, [this] { focusNextPrevChild(false); });
    }
    if (s.click)
        for (int key : s.keys)
            bindKey(key, run(s.click));
    switch (s.kind) {
    case Kind::Edit: {
        auto *e = static_cast<QLineEdit *>(w);
        // Typing goes into the field at once; leaving the box runs its step.
        const auto write = s.write;
        const auto change = s.change;
        // textEdited reports the user's typing but not setText, so a refresh that fills the box
        // does not come back here as input.
        connect(e, &QLineEdit::textEdited, this, [this, write, change](const QString &t) {
            if (write)
                write(t);
            if (change)
                act(change);
        });
        // A box that leaves on every focus change runs its exit from the event filter.
        if (s.exit && !(s.flags & bound::LeaveExit))
            connect(e, &QLineEdit::editingFinished, this, run(s.exit));
        if (s.pickerKind >= 0)
            bindPicker(e, s.pickerKind, named(s.pickerName), s.picked ? run(s.picked) : std::function<void()>());
        break;
    }
    case Kind::Button:
        if (s.click)
            connect(static_cast<QPushButton *>(w), &QPushButton::clicked, this, run(s.click));
        break;
    case Kind::Check:
    case Kind::Radio: {
        auto *b = static_cast<QAbstractButton *>(w);
        const auto turn = s.turn;
        const auto click = s.click;
        if (click)
            connect(b, &QAbstractButton::clicked, this, [this, turn, click](bool on) {
                // The flag is set inside the step, after the input is taken and before click runs,
                // so click already sees the new value. A box without a click step only stores its
                // flag and refreshes nothing, so a flag that other controls depend on needs one.
                act([turn, click, on] {
                    if (turn)
                        turn(on);
                    click();
                });
            });
        else if (turn)
            connect(b, &QAbstractButton::toggled, this, [turn, radio = s.kind == Kind::Radio](bool on) {
                // A radio's turn ignores its argument and writes the button's own value. If a
                // choice moves from value 1 to value 2, button 1 going off would otherwise write
                // 1.
                if (on || !radio)
                    turn(on);
            });
        break;
    }
    case Kind::Combo: {
        auto *c = static_cast<QComboBox *>(w);
        if (c->isEditable()) {
            if (const auto write = s.write)
                connect(c, &QComboBox::currentTextChanged, this, [write](const QString &t) { write(t); });
            if (s.exit)
                connect(c->lineEdit(), &QLineEdit::editingFinished, this, run(s.exit));
        } else {
            const auto choose = s.choose;
            const auto write = s.write;
            const auto change = s.change;
            const auto exit = s.exit;
            // activated comes from the user's choice and not from setCurrentIndex, so a refresh
            // does not start a step. The new index and text are stored first because change and
            // exit may read them, and one act around all four gives a single refresh.
            connect(c, &QComboBox::activated, this, [this, c, choose, write, change, exit](int i) {
                act([c, i, choose, write, change, exit] {
                    if (choose)
                        choose(i);
                    if (write)
                        write(c->currentText());
                    if (change)
                        change();
                    if (exit)
                        exit();
                });
            });
        }
        break;
    }
    default: break;
    }
}

void TBoundView::takeInput()
{
    for (const bound::Decl &s : std::as_const(decls_)) {
        if (!s.write || !s.widget)
            continue;
        // The kind is tested because a label bound to a text field has a write function too. A
        // combo that is not editable has already stored its choice when it was made.
        if (s.kind == Kind::Edit)
            s.write(static_cast<QLineEdit *>(s.widget)->text());
        else if (s.kind == Kind::Combo && (s.flags & bound::Editable))
            s.write(static_cast<QComboBox *>(s.widget)->currentText());
    }
    for (const auto &take : std::as_const(afterTake_))
        take();
}

QString TBoundView::focusedName() const
{
    // The focus may be on a widget inside a registered one, so the search climbs through the
    // parents. Comparing the pointer rules out an unrelated widget with the same object name. The
    // result is empty when the focus is outside the registered controls.
    for (QWidget *f = QApplication::focusWidget(); f; f = f->parentWidget())
        if (named_.value(f->objectName()) == f)
            return f->objectName();
    return {};
}

void TBoundView::act(const std::function<void()> &step)
{
    // A refresh moving the focus ends another box's edit: that exit waits for the next action.
    if (busy_)
        return;
    const QScopedValueRollback guard(busy_, true);
    takeInput();
    // The name is noted before the step so that a changed request can be told from the focus the
    // user already had.
    const QString before = focusedName();
    if (focusMode_ == bound::Focus::Tracked)
        setRequestedFocus(before);
    step();
    // A closed view is already accepted or rejected, so it is neither refreshed nor given the
    // focus.
    if (closeIfDone())
        return;
    // The refresh comes before the focus move, so a control that this step has just shown or
    // enabled can receive it.
    refresh();
    if (focusMode_ == bound::Focus::Tracked && requestedFocus() != before)
        if (QWidget *f = named(requestedFocus()); f && f->isVisible() && f->isEnabled())
            f->setFocus();
}

// onShow_ runs first so that the values it prepares are displayed at once. In Requested mode
// refresh places the focus itself, which leaves only Tracked to handle here.
void TBoundView::FormShow()
{
    if (onShow_)
        onShow_();
    refresh();
    if (focusMode_ == bound::Focus::Tracked)
        if (QWidget *f = named(requestedFocus()); f && f->isVisible() && f->isEnabled())
            f->setFocus();
}

void TBoundView::refreshControl(const bound::Decl &s, QWidget *w)
{
    switch (s.kind) {
    case Kind::Edit:
        // Setting the text moves the cursor to the end, so an unchanged box is left alone and the
        // user can go on typing in the middle.
        if (auto *e = static_cast<QLineEdit *>(w); s.read && e->text() != s.read())
            e->setText(s.read());
        break;
    case Kind::Label:
        if (s.read)
            static_cast<QLabel *>(w)->setText(s.read());
        break;
    case Kind::Check:
    case Kind::Radio:
        if (s.isOn)
            static_cast<QAbstractButton *>(w)->setChecked(s.isOn());
        break;
    case Kind::Combo: {
        auto *c = static_cast<QComboBox *>(w);
        if (s.items) {
            QStringList items = s.items();
            if (s.flags & bound::Sorted)
                items.sort();
            // The text to keep selected comes from the bound field, else from the index, else from
            // the box itself. An index of -1 gives an empty text, because value() tolerates
            // positions outside the list.
            const QString text = s.read ? s.read() : s.index ? items.value(s.index()) : c->currentText();
            editkeys::refill(c, items, text);
        } else if (s.index) {
            const QSignalBlocker blocker(c);
            c->setCurrentIndex(s.index());
        } else if (s.read && c->currentText() != s.read()) {
            // Without the blocker, an editable combo would send currentTextChanged and write into
            // the controller during the refresh. In a fixed list a text that is not found gives
            // -1, which clears the selection.
            const QSignalBlocker blocker(c);
            c->isEditable() ? c->setEditText(s.read()) : c->setCurrentIndex(c->findText(s.read()));
        }
        break;
    }
    default: break;
    }
}

void TBoundView::refresh()
{
    for (const bound::Decl &s : std::as_const(decls_))
        if (s.widget)
            refreshControl(s, s.widget);
    // This pass covers named_ rather than the declarations, so widgets added with addNamed and
    // captions with a name of their own are shown and enabled by the same answers.
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        const bool on = controlShown(it.key());
        // The page control shows its pages itself.
        if (!pages_.contains(it.value()))
            it.value()->setVisible(on);
        it.value()->setEnabled(controlEnabled(it.key()));
        // A caption goes with its control, unless the controller names it.
        if (QWidget *caption = captions_.value(it.value()); caption && caption->objectName().isEmpty())
            caption->setVisible(on);
    }
    for (const auto &more : std::as_const(afterRefresh_))
        more();
    // The focus comes last because visibility is settled only now. The request is emptied even
    // when its control is hidden, so it cannot take effect at some later refresh.
    if (focusMode_ == bound::Focus::Requested) {
        if (QWidget *w = named(requestedFocus()); w && w->isVisible())
            w->setFocus();
        setRequestedFocus(QString());
    }
}

bool TBoundView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !busy_ && !pickKeys_.isEmpty()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The main keyboard's plus does not match, as it lacks the keypad modifier, and so it can
        // still be typed.
        const bool pickKey = ((key->modifiers() & Qt::KeypadModifier) && key->key() == Qt::Key_Plus)
                             || ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Equal);
        if (pickKey)
            if (auto it = pickKeys_.constFind(qobject_cast<QWidget *>(watched)); it != pickKeys_.constEnd()) {
                const auto open = it.value();
                open();
                // Consuming the event keeps the plus sign out of the box.
                return true;
            }
    }
    // Qt also sends FocusOut when another window becomes active, so such an exit can run
    // repeatedly without the user moving to another box. The event is not consumed and goes on to
    // the highlight and the base class.
    if (event->type() == QEvent::FocusOut && !unwired_)
        for (const bound::Decl &s : std::as_const(decls_))
            if ((s.flags & bound::LeaveExit) && s.exit && s.widget == watched) {
                act(s.exit);
                break;
            }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        for (const bound::Decl &s : std::as_const(decls_))
            if ((s.flags & bound::Highlight) && s.widget && (watched == s.widget || watched == lineOf(s.widget))) {
                // The field being typed in is light yellow.
                static_cast<QWidget *>(watched)->setStyleSheet(
                    event->type() == QEvent::FocusIn ? QStringLiteral("background-color: rgb(255, 255, 167);") : QString());
                break;
            }
    return TFirstForm::eventFilter(watched, event);
}
