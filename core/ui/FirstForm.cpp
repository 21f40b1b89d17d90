#include "core/ui/FirstForm.h"
#include "platform/PhysicalKeys.h"
#include "core/ui/EditKeys.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/Lookups.h"
#include "core/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

namespace {
const QList<int> kBindable{Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7,
                           Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12, Qt::Key_Escape};

QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Fmain"))
            return w;
    return nullptr;
}

// A grid whose rows are chosen, never edited: Tab from cell to cell would move nothing a person
// sees, and would keep the focus in the grid for good.
bool readOnlyRowGrid(QWidget *w)
{
    auto *view = qobject_cast<QAbstractItemView *>(w);
    return view && view->tabKeyNavigation() && view->editTriggers() == QAbstractItemView::NoEditTriggers
        && view->selectionBehavior() == QAbstractItemView::SelectRows;
}

// Fields in which Enter means "next field"; buttons, grids and text areas keep their own Enter.
bool entersNext(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
        || (qobject_cast<QAbstractButton *>(w) && w->inherits("QCheckBox")) || w->inherits("QRadioButton");
}
}

TFirstForm::TFirstForm(QWidget *parent) : QDialog(parent)
{
    // A window of its own (its own task-bar entry) with the system menu and maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setLayoutDirection(Qt::RightToLeft);
    resize(784, 602);
    qApp->installEventFilter(this);
}

TFirstForm::~TFirstForm()
{
    qApp->removeEventFilter(this);
    // The children are deleted by ~QWidget, after this object's tables are gone: their
    // destroyed signals must no longer reach the handlers that edit those tables.
    for (auto it = widgetKeys_.cbegin(); it != widgetKeys_.cend(); ++it)
        disconnect(it.key().first, &QObject::destroyed, this, nullptr);
    for (auto it = pickers_.cbegin(); it != pickers_.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
}

void TFirstForm::bindKey(int key, std::function<void()> handler)
{
    if (!kBindable.contains(key))
        return;
    if (handler)
        keys_.insert(key, std::move(handler));
    else
        keys_.remove(key);
}

void TFirstForm::bindEnter(QWidget *widget, std::function<void()> handler)
{
    bindWidgetKey(widget, Qt::Key_Return, std::move(handler));
}

void TFirstForm::keepEnter(QWidget *widget)
{
    if (widget && !ownEnter_.contains(widget))
        ownEnter_.append(widget);
}

void TFirstForm::bindWidgetKey(QWidget *widget, int key, std::function<void()> handler)
{
    if (!widgetKeys_.contains({widget, key}))
        connect(widget, &QObject::destroyed, this, [this, widget, key] { widgetKeys_.remove({widget, key}); });
    widgetKeys_.insert({widget, key}, std::move(handler));
}

void TFirstForm::bindPicker(QLineEdit *code, int kind, QWidget *name, std::function<void()> afterPick,
                            int operationType)
{
    pickers_.insert(code, {kind, name, std::move(afterPick), operationType});
    connect(code, &QObject::destroyed, this, [this, code] { pickers_.remove(code); });
}

bool TFirstForm::handleKey(QWidget *target, QKeyEvent *event)
{
    if (CtrlSOpensLayoutSettings && PhysicalKeys::latinKey(event) == Qt::Key_S
        && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier) {
        ShowFormLayoutSettings(this);
        return true;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // The keypad's Enter is Enter.
    const int key = event->key() == Qt::Key_Enter ? int(Qt::Key_Return) : event->key();
    if (auto it = widgetKeys_.constFind({target, key}); it != widgetKeys_.constEnd()) {
        const auto handler = it.value();   // a copy: the handler may close or rebind
        handler();
        return true;
    }
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && readOnlyRowGrid(target)) {
        focusNextPrevChild(key == Qt::Key_Tab);
        return true;
    }
    if (kBindable.contains(key)) {
        if (auto it = keys_.constFind(key); it != keys_.constEnd()) {
            const auto handler = it.value();
            handler();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(target); edit && pickers_.contains(edit)) {
        // One reading of the typed key for every form: Persian digits count as digits.
        const QChar c = editkeys::typedChar(event);
        const QString typed = c.isNull() ? (key == Qt::Key_Backspace ? QStringLiteral("\b") : QString()) : QString(c);
        const PickerField field = pickers_.value(edit);
        if (KeyOpensPicker(field.kind, typed) && !edit->isReadOnly()) {
            if (PickCodeWithLabel(field.kind, edit, field.name, typed, field.operationType) && field.afterPick)
                field.afterPick();
            return true;
        }
    }
    if (editkeys::isEnter(event)) {
        if (ownEnter_.contains(target))
            return false;
        if (EnterMovesFocus && entersNext(target)) {
            if (auto *combo = qobject_cast<QComboBox *>(target); combo && combo->view() && combo->view()->isVisible())
                return false;
            focusNextChild();
            return true;
        }
    }
    return false;
}

namespace {
// Disabled with its opener for a moment (a child window of a disabled parent is disabled with it),
// a window loses its focused field: it gets it back.
void giveFocusBack(QWidget &window, const QPointer<QWidget> &kept)
{
    if (!window.focusWidget() && kept && kept->window() == &window && kept->isEnabled())
        kept->setFocus();
}
}

bool TFirstForm::eventFilter(QObject *watched, QEvent *event)
{
    // The form itself takes the focus when it shows with no field focused: not a field to go back
    // to, and the first field takes it over.
    if (event->type() == QEvent::FocusIn && watched == this)
        focusFirstFieldLater();
    if (event->type() == QEvent::FocusIn && watched != this && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        focusKept_ = static_cast<QWidget *>(watched);
        // However the focus came (Tab, Enter, the form's own choice), a form in scroll areas
        // shows the focused field.
        ScreenFit::showInView(focusKept_);
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // Only the keys of this form's own window (not of a dialog it opened).
    if (w->window() != this)
        return false;
    return handleKey(w, static_cast<QKeyEvent *>(event));
}

void TFirstForm::keyPressEvent(QKeyEvent *event)
{
    // Enter that a box keeps ends there, not on the dialog's default button.
    if (editkeys::isEnter(event) && ownEnter_.contains(focusWidget())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFirstForm::setVisible(bool visible)
{
    if (reparenting_) {
        QDialog::setVisible(visible);
        return;
    }
    if (visible && !isVisible())
        openOverModalWindow();
    QDialog::setVisible(visible);
    if (visible) {
        keepEnabledOverOpener();
        giveFocusBack(*this, focusKept_);
        raise();
        activateWindow();
    } else if (opener_) {
        const QPointer<QWidget> back = opener_;
        leaveOpener();
        returnTo(back);
    }
}

// The window this form was shown over takes the keys again, on the field it had: a window
// manager may leave the keyboard with the closed window, and the keys then go nowhere.
void TFirstForm::returnTo(QWidget *opener)
{
    if (!opener || !opener->isVisible() || !opener->isWindow())
        return;
    opener->activateWindow();
    if (auto *form = qobject_cast<TFirstForm *>(opener))
        giveFocusBack(*form, form->focusKept_);
}

// A form without a parent, shown while a modal window is up, would be blocked by that window
// (and a window manager may put it under it): it takes the modal window as its parent, and a
// modeless form blocks its opener as the opener's modal child, until it hides again.
void TFirstForm::openOverModalWindow()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (parentWidget() || !modal || modal == this || isAncestorOf(modal))
        return;
    reparenting_ = true;
    // A dialog window, so the window manager knows it as transient for its opener and keeps it
    // above: a plain window beside a modal one went under it once a message box over it closed.
    ownFlags_ = windowFlags();
    // A new parent takes the focus from the form's widgets; the field the form chose keeps it.
    const QPointer<QWidget> focused = focusWidget();
    if (focused)
        focusKept_ = focused;
    setParent(modal, (ownFlags_ & ~Qt::WindowType_Mask) | Qt::Dialog);
    if (focused)
        focused->setFocus();
    opener_ = modal;
    if (!testAttribute(Qt::WA_ShowModal) && windowModality() == Qt::NonModal) {
        setWindowModality(Qt::WindowModal);
        modalityLent_ = true;
    }
    reparenting_ = false;
}

// Hidden again, the form is a window of its own as it was made: long-lived forms are shown over
// other openers later and must not go with this one.
void TFirstForm::leaveOpener()
{
    reparenting_ = true;
    opener_ = nullptr;
    if (modalityLent_)
        setWindowModality(Qt::NonModal);
    modalityLent_ = false;
    setParent(nullptr, ownFlags_);
    reparenting_ = false;
}

// A window is not disabled with the window it is a child of (an opener that disables itself while
// its child is open, as the goods list does for the record and the payment vouchers list for the
// voucher); only its own setEnabled(false) disables it.
void TFirstForm::keepEnabledOverOpener()
{
    if (!parentWidget() || !isWindow() || !isVisible() || isEnabled() || testAttribute(Qt::WA_ForceDisabled))
        return;
    setEnabled(true);
    giveFocusBack(*this, focusKept_);
}



void TFirstForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        keepEnabledOverOpener();
    // A window manager may hand the activation to this form while a modal window it opened is up
    // (a dialog over that window has just closed): that window takes it, as the keys belong there.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this && modal->isVisible())
            for (const QWidget *p = modal->parentWidget(); p; p = p->parentWidget())
                if (p == this) {
                    modal->activateWindow();
                    break;
                }
}

void TFirstForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
    // After the form's own show steps, which may show or hide parts of it.
    ScreenFit::fit(this);
    focusFirstFieldLater();
    if (focusWidget())
        focusKept_ = focusWidget();
    // A form its show steps maximised is not moved (a move would take it out of that state).
    if (!centred_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        centred_ = true;
        centreOnMainWindow();
    }
}

// Show steps that chose no field leave the keys on the first one, where a person starts. Later:
// the parts the fitting put in scroll areas show only then (their layouts show them queued), and
// until they do, an activation finds no field and gives the form itself the focus.
void TFirstForm::focusFirstFieldLater()
{
    QMetaObject::invokeMethod(this, [this] {
        if (isVisible() && (!focusWidget() || focusWidget() == this))
            focusFirstField();
    }, Qt::QueuedConnection);
}

void TFirstForm::focusFirstField()
{
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisibleTo(this)
            && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TFirstForm::centreOnMainWindow()
{
    const QWidget *main = mainWindow();
    const QRect area = main ? main->frameGeometry()
                            : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768));
    // A form not yet framed by the window manager has no frame in its geometry: its title bar is
    // allowed for, or a form as tall as the room would lose it above the screen's top.
    const bool framed = frameGeometry() != geometry();
    const QMargins margins = ScreenFit::frameMargins(this);
    QRect frame = geometry().marginsAdded(margins);
    frame.moveCenter(area.center());
    // Never off the screen: a tall form over a small main window would lose its title bar.
    if (const QScreen *s = screen()) {
        const QRect free = s->availableGeometry();
        frame.moveLeft(qBound(free.left(), frame.left(), qMax(free.left(), free.right() - frame.width() + 1)));
        frame.moveTop(qBound(free.top(), frame.top(), qMax(free.top(), free.bottom() - frame.height() + 1)));
    }
    // Before the window manager frames it, a window's position is that of its own area.
    move(framed ? frame.topLeft() : frame.topLeft() + QPoint(margins.left(), margins.top()));
}
