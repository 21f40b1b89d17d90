// TBoundForm<Controller>: a document's view declared as a table. A view lists its controls (edit
// boxes bound to the controller's text fields, labels, buttons bound to its methods, check and
// radio boxes, combo boxes, panels, and widgets it makes itself) with their places; the form makes
// the widgets, finds them by name, writes the boxes into the controller before every step
// (`takeInput`), runs one step at a time (`act`: a step that moves the focus leaves the other
// box's exit for later), and shows the controller's state again (`refresh`): texts, which
// controls are shown and enabled (`shown(name)`, `enabled(name)`), where the focus goes.
//
// Places: a control goes on the next row of its panel (the window when none is named), its
// caption in `column` and itself after it; `at(row, column)` fixes the cell, `beside(name)` puts it
// in the cell of a control declared before it, `bar()` in the button row under everything; a
// panel `in()` a page control (a QTabWidget placed with `widget`) is one of its pages.
#pragma once

#include "core/ui/FirstForm.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <type_traits>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;

namespace bound {

enum class Kind { Edit, Label, Text, Button, Check, Radio, Combo, Panel, Widget };

enum Flag : unsigned {
    NoFocus = 1u << 0,       // Tab passes over it (the "..." buttons)
    Digits = 1u << 1,        // the box takes digits only
    ReadOnly = 1u << 2,
    ValuesRight = 1u << 3,   // a value label kept on the right side, numbers too
    Editable = 1u << 4,      // a combo box that takes typed text
    Sorted = 1u << 5,        // a combo box's items shown sorted
    KeepEnter = 1u << 6,     // Enter ends the edit there instead of moving on
    Highlight = 1u << 7,     // light yellow while it has the focus
    Plain = 1u << 8,         // a panel without a frame (panels are group boxes otherwise)
    UpDown = 1u << 9,        // Up and Down move to the previous and next box
    LeaveExit = 1u << 10,    // the exit runs whenever the box loses the focus, also with its mask unfilled
};

// How the view follows the controller's `focused`.
enum class Focus {
    Off,         // the view never moves the focus
    Requested,   // a name the controller writes into `focused` gets the focus; then it is emptied
    Tracked,     // `focused` holds the focused control's name before each step; a step that changes it moves the focus
};

// One control, untyped: what the controller's fields and methods became.
struct Decl {
    Kind kind = Kind::Edit;
    QString name{}, text{}, caption{}, captionName{};
    unsigned flags = 0;
    int length = 0;
    QString panel{}, beside{};
    int row = -1, column = 0, rowSpan = 1, columnSpan = 1;
    int columnStretch = -1, rowStretch = -1;   // of the grid cell it takes
    QStringList fixedItems{};
    QString tip{};
    QList<int> keys{};          // the form's keys that run `click`
    int pickerKind = -1;        // a code box that opens the picker of this kind
    QString pickerName{};

    std::function<QString()> read{};
    std::function<void(const QString &)> write{};
    std::function<bool()> isOn{};
    std::function<void(bool)> turn{};
    std::function<int()> index{};
    std::function<void(int)> choose{};
    std::function<QStringList()> items{};

    std::function<void()> exit{}, change{}, click{}, pick{}, picked{};
    QList<std::pair<int, std::function<void()>>> keySteps{};   // keys in this control and their steps
    QWidget *widget = nullptr;
};

template <class C>
using Step = std::function<void(C &)>;

template <class C, class M>
Step<C> stepOf(M method)
{
    if constexpr (std::is_member_function_pointer_v<M>)
        return [method](C &c) { (c.*method)(); };
    else
        return Step<C>(std::move(method));
}

// A control of controller C, declared with a builder: edit("cod_b", &Thav::cod_b, 10).caption("...").exit(&Thav::cod_bExit).
template <class C>
struct Control {
    Decl decl{};
    QString C::*text = nullptr;
    bool C::*flag = nullptr;
    int C::*number = nullptr;
    QStringList C::*list = nullptr;
    Step<C> exitStep{}, changeStep{}, clickStep{}, pickStep{}, pickedStep{};
    QList<std::pair<int, Step<C>>> keySteps{};
    bool radioValue = true;
    int radioIndex = -1;

    Control &caption(const QString &t, const QString &name = {}) { decl.caption = t; decl.captionName = name; return *this; }
    Control &at(int row, int column = 0, int rowSpan = 1, int columnSpan = 1)
    {
        decl.row = row; decl.column = column; decl.rowSpan = rowSpan; decl.columnSpan = columnSpan;
        return *this;
    }
    Control &span(int columns) { decl.columnSpan = columns; return *this; }
    Control &in(const QString &panel) { decl.panel = panel; return *this; }
    Control &beside(const QString &name) { decl.beside = name; return *this; }
    Control &bar() { decl.panel = QStringLiteral("#bar"); return *this; }
    Control &wide(int s) { decl.columnStretch = s; return *this; }
    Control &tall(int s) { decl.rowStretch = s; return *this; }
    Control &flags(unsigned f) { decl.flags |= f; return *this; }
    Control &length(int n) { decl.length = n; return *this; }
    Control &tip(const QString &t) { decl.tip = t; return *this; }
    Control &items(const QStringList &fixed) { decl.fixedItems = fixed; return *this; }
    Control &items(QStringList C::*from) { list = from; return *this; }
    Control &index(int C::*field) { number = field; return *this; }
    Control &key(int k) { decl.keys << k; return *this; }
    template <class M> Control &exit(M m) { exitStep = stepOf<C>(m); return *this; }
    template <class M> Control &change(M m) { changeStep = stepOf<C>(m); return *this; }
    template <class M> Control &click(M m) { clickStep = stepOf<C>(m); return *this; }
    // A key in the control runs the step; plus() is "+".
    template <class M> Control &on(int key, M m) { keySteps.append({key, stepOf<C>(m)}); return *this; }
    template <class M> Control &plus(M m) { return on(Qt::Key_Plus, m); }
    // The keypad's "+" or Ctrl+"=" runs the step (a code box's list).
    template <class M> Control &pick(M m) { pickStep = stepOf<C>(m); return *this; }
    // The code box opens the picker of `kind` for "+" or a typed letter; `afterPick` runs then.
    template <class M> Control &picker(int kind, M afterPick, const QString &nameLabel = {})
    {
        decl.pickerKind = kind; decl.pickerName = nameLabel; pickedStep = stepOf<C>(afterPick);
        return *this;
    }
};

template <class C>
Control<C> make(Kind kind, const QString &name, const QString &shown = {})
{
    Control<C> c;
    c.decl.kind = kind;
    c.decl.name = name;
    c.decl.text = shown;
    return c;
}

// A line edit bound to a text field.
template <class C>
Control<C> edit(const QString &name, QString C::*field, int length = 0)
{
    auto c = make<C>(Kind::Edit, name);
    c.text = field;
    c.decl.length = length;
    return c;
}
// A label showing a text field.
template <class C>
Control<C> label(const QString &name, QString C::*field)
{
    auto c = make<C>(Kind::Label, name);
    c.text = field;
    return c;
}
// A fixed text (a caption the controller may hide by its name).
template <class C>
Control<C> text(const QString &name, const QString &shown)
{
    return make<C>(Kind::Text, name, shown);
}
template <class C, class M>
Control<C> button(const QString &name, const QString &shown, M click)
{
    auto c = make<C>(Kind::Button, name, shown);
    c.clickStep = stepOf<C>(click);
    return c;
}
// A "..." button beside its box, passed over by Tab.
template <class C, class M>
Control<C> dots(const QString &name, M click)
{
    return button<C>(name, QStringLiteral("..."), click).flags(NoFocus);
}
// A check box bound to a flag; `click` runs after the flag is set.
template <class C>
Control<C> check(const QString &name, const QString &shown, bool C::*field)
{
    auto c = make<C>(Kind::Check, name, shown);
    c.flag = field;
    return c;
}
// A radio button that sets `field` to `value`: a flag, or one choice of several.
template <class C>
Control<C> radio(const QString &name, const QString &shown, bool C::*field, bool value)
{
    auto c = make<C>(Kind::Radio, name, shown);
    c.flag = field, c.radioValue = value;
    return c;
}
template <class C>
Control<C> radio(const QString &name, const QString &shown, int C::*field, int value)
{
    auto c = make<C>(Kind::Radio, name, shown);
    c.number = field, c.radioIndex = value;
    return c;
}
// A combo box bound to its text (`items`, `index` and `Editable` say more).
template <class C>
Control<C> combo(const QString &name, QString C::*field = nullptr)
{
    auto c = make<C>(Kind::Combo, name);
    c.text = field;
    return c;
}
// A panel: a grid of its own that controls name with in().
template <class C>
Control<C> panel(const QString &name, const QString &title = {})
{
    return make<C>(Kind::Panel, name, title);
}
// A widget the view made itself (a grid, spin arrows, ...), placed and named like the others.
template <class C>
Control<C> widget(const QString &name, QWidget *w)
{
    auto c = make<C>(Kind::Widget, name);
    c.decl.widget = w;
    return c;
}

}

// The untyped part: widget creation, named lookup, the step guard, showing the state.
class TBoundView : public TFirstForm {
    Q_OBJECT
public:
    explicit TBoundView(QWidget *parent = nullptr);
    ~TBoundView() override;

    QWidget *named(const QString &name) const { return named_.value(name); }
    // The caption label beside a control; null when it has none.
    QWidget *captionOf(const QString &name) const { return captions_.value(named(name)); }
    void refresh();
    void FormShow() override;

    // Takes the input, runs `step`, shows the outcome; one step at a time.
    void act(const std::function<void()> &step);
    bool busy() const { return busy_; }

protected:
    void build(const QList<bound::Decl> &controls);
    // A widget the view placed itself (inside a widget of the table) found by name, shown and
    // enabled as the controller answers, and a place the controller's focus request reaches.
    void addNamed(const QString &name, QWidget *w) { named_.insert(name, w); }
    // Writes the boxes into the controller's fields.
    void takeInput();
    // Leaving a box while the window goes must not reach the controller: the signals go first.
    void unwire();
    // The name of the control that has the focus (or holds the focused widget).
    QString focusedName() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Extra steps of a view: after the controls are shown, after the input is taken, on show.
    QList<std::function<void()>> afterRefresh_, afterTake_;
    std::function<void()> onShow_{};

    // What the controller answers; the typed form fills them in.
    virtual bool controlShown(const QString &) const { return true; }
    virtual bool controlEnabled(const QString &) const { return true; }
    virtual QString requestedFocus() const { return {}; }
    virtual void setRequestedFocus(const QString &) {}
    // True when the step closed the document (the view then closes, accepted or not).
    virtual bool closeIfDone() { return false; }
    bound::Focus focusMode_ = bound::Focus::Requested;

private:
    struct Cell;
    QGridLayout *gridOf(const QString &panel);
    void place(const bound::Decl &s, QWidget *w);
    void wire(const bound::Decl &s, QWidget *w);
    void refreshControl(const bound::Decl &s, QWidget *w);
    QList<bound::Decl> decls_;
    QHash<QString, QWidget *> named_;
    QHash<QWidget *, QWidget *> captions_;       // a control's caption, shown and hidden with it
    QHash<QString, QGridLayout *> grids_;
    QHash<QString, int> nextRow_;
    QHash<QString, QHBoxLayout *> cells_;        // the cell each control sits in
    QHash<QWidget *, std::function<void()>> pickKeys_;
    QSet<QWidget *> pages_;
    QHBoxLayout *bar_ = nullptr;
    bool busy_ = false;
    bool unwired_ = false;
};

template <class Controller>
class TBoundForm : public TBoundView {
public:
    explicit TBoundForm(Controller &c, QWidget *parent = nullptr) : TBoundView(parent), controller(c)
    {
        if constexpr (requires { c.refreshView = [] {}; })
            controller.refreshView = [this] { refresh(); };
    }
    ~TBoundForm() override
    {
        if constexpr (requires { controller.refreshView = nullptr; })
            controller.refreshView = nullptr;
        unwire();
    }
    Controller &controller;

    using TBoundView::act;
    template <class M>
        requires std::is_member_function_pointer_v<M>
    void act(M method)
    {
        act([this, method] { (controller.*method)(); });
    }
    // A step of the controller, run through act(), for a view's own connections.
    template <class M>
    std::function<void()> step(M method)
    {
        auto s = bound::stepOf<Controller>(method);
        return [this, s] { act([this, s] { s(controller); }); };
    }

protected:
    // The table's rows, by kind (see namespace bound).
    using Ctl = bound::Control<Controller>;
    static Ctl edit(const QString &name, QString Controller::*field, int length = 0) { return bound::edit(name, field, length); }
    static Ctl label(const QString &name, QString Controller::*field) { return bound::label(name, field); }
    static Ctl text(const QString &name, const QString &shown) { return bound::text<Controller>(name, shown); }
    template <class M>
    static Ctl button(const QString &name, const QString &shown, M click) { return bound::button<Controller>(name, shown, click); }
    template <class M>
    static Ctl dots(const QString &name, M click) { return bound::dots<Controller>(name, click); }
    static Ctl check(const QString &name, const QString &shown, bool Controller::*field) { return bound::check(name, shown, field); }
    static Ctl radio(const QString &name, const QString &shown, bool Controller::*field, bool value)
    {
        return bound::radio(name, shown, field, value);
    }
    static Ctl radio(const QString &name, const QString &shown, int Controller::*field, int value)
    {
        return bound::radio(name, shown, field, value);
    }
    static Ctl combo(const QString &name, QString Controller::*field = nullptr) { return bound::combo(name, field); }
    static Ctl panel(const QString &name, const QString &title = {}) { return bound::panel<Controller>(name, title); }
    static Ctl widget(const QString &name, QWidget *w) { return bound::widget<Controller>(name, w); }

    void build(const QList<bound::Control<Controller>> &controls)
    {
        QList<bound::Decl> decls;
        for (const auto &c : controls)
            decls << bind(c);
        TBoundView::build(decls);
    }

    bool controlShown(const QString &name) const override
    {
        if constexpr (requires { controller.shown(name); })
            return controller.shown(name);
        return true;
    }
    bool controlEnabled(const QString &name) const override
    {
        if constexpr (requires { controller.enabled(name); })
            return controller.enabled(name);
        return true;
    }
    QString requestedFocus() const override
    {
        if constexpr (requires { controller.focused; })
            return controller.focused;
        return {};
    }
    void setRequestedFocus(const QString &name) override
    {
        if constexpr (requires { controller.focused = name; })
            controller.focused = name;
    }
    bool closeIfDone() override
    {
        if constexpr (requires { bool(controller.closed); }) {
            if (!controller.closed)
                return false;
            bool ok = false;
            if constexpr (requires { bool(controller.accepted); })
                ok = controller.accepted;
            else if constexpr (requires { bool(controller.saved); })
                ok = bool(controller.saved);
            ok ? accept() : reject();
            return true;
        }
        return false;
    }

private:
    std::function<void()> onController(const bound::Step<Controller> &s)
    {
        if (!s)
            return {};
        return [this, s] { s(controller); };
    }
    bound::Decl bind(const bound::Control<Controller> &c)
    {
        bound::Decl s = c.decl;
        if (auto f = c.text) {
            s.read = [this, f] { return controller.*f; };
            s.write = [this, f](const QString &t) { controller.*f = t; };
        }
        if (auto f = c.list)
            s.items = [this, f] { return controller.*f; };
        if (s.kind == bound::Kind::Radio) {
            if (auto f = c.flag) {
                const bool v = c.radioValue;
                s.isOn = [this, f, v] { return controller.*f == v; };
                s.turn = [this, f, v](bool) { controller.*f = v; };
            } else if (auto n = c.number) {
                const int v = c.radioIndex;
                s.isOn = [this, n, v] { return controller.*n == v; };
                s.turn = [this, n, v](bool) { controller.*n = v; };
            }
        } else {
            if (auto f = c.flag) {
                s.isOn = [this, f] { return controller.*f; };
                s.turn = [this, f](bool on) { controller.*f = on; };
            }
            if (auto n = c.number) {
                s.index = [this, n] { return controller.*n; };
                s.choose = [this, n](int i) { controller.*n = i; };
            }
        }
        s.exit = onController(c.exitStep);
        s.change = onController(c.changeStep);
        s.click = onController(c.clickStep);
        for (const auto &[key, step] : c.keySteps)
            s.keySteps.append({key, onController(step)});
        s.pick = onController(c.pickStep);
        s.picked = onController(c.pickedStep);
        return s;
    }
};
