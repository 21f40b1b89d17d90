// Registry of form classes by their class name: the main window's actions create their target
// forms through it. A subsystem registers each form once, with its global instance and the hook
// that applies an action's caller codes and fields ("key=value;..." of the action table).
//
// Two kinds of entry. A plain form is its own global instance. A document is split: the class
// with the document's own name is the controller (a QObject with the document's public methods and caller
// codes, working with no window), the global instance points to it, and its thin view
// `<Name>Form` is made over it when an action opens it; a driver uses the controller alone.
// Globals are guarded pointers (QPointer), empty as soon as their object goes.
#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace FormRegistry {

// The action's set-up, parsed: caller=1, mode=4, show_test=1, Open=..., disable=<button>...
using Setup = QMap<QString, QString>;
Setup parseSetup(const QString &text);

struct Entry {
    QString className{};
    QString instanceName{};
    // A plain form.
    std::function<QWidget *()> create{};            // a new form (no parent)
    std::function<QWidget *()> current{};           // what the global instance holds
    std::function<void(QWidget *)> store{};         // writes (or empties) the global instance
    std::function<void(QWidget &, const Setup &)> prepare{};
    // A document: its controller in the global instance, and the view made over a controller.
    std::function<QObject *()> createController{};
    std::function<QObject *()> currentController{};
    std::function<void(QObject *)> storeController{};
    std::function<QWidget *(QObject &controller)> createView{};
    std::function<void(QObject &, const Setup &)> prepareController{};
    // True when the prepared form is not to be shown (a document that refused its set-up and
    // told the user why); runRegistered and openModal then free it and give 0.
    std::function<bool(QObject &)> declines{};

    bool isDocument() const { return bool(createController); }
};

void add(Entry entry);
void remove(const QString &className);
bool isRegistered(const QString &className);
// Every registered class name, sorted.
QStringList classNames();
// By class name, or by global instance name for the long-lived forms.
const Entry *byClass(const QString &className);
const Entry *byInstance(const QString &instanceName);

// What an action shows: the form the global holds, or the view of the controller it holds
// (made when the controller has none yet); null when the global is empty.
QWidget *currentView(const Entry &entry);
// Whether the global instance holds anything.
bool holds(const Entry &entry);
// A new form, or a new controller with its view; written into the global instance when `store`.
QWidget *createView(const Entry &entry, bool store);
// Applies an action's set-up to the form, or to the controller of a document's view.
void prepare(const Entry &entry, QWidget &view, const Setup &setup);
// Frees a view made through the registry (and a document's controller with it); the global
// instance is emptied when it held it.
void release(const Entry &entry, QWidget *view);
// The controller under a document's view; null for a plain form.
QObject *controllerOf(const QWidget *view);

// Frees what the global instance holds and empties it; false when nothing is registered.
bool freeInstance(const QString &instanceName);

// What the caller reads from a form that ran modally, before it goes: its controller (a
// document's) or the form itself.
using Reader = std::function<void(QObject &)>;
// Makes the registered form (stored in its global while it runs), applies the set-up, shows it
// modally and frees it: the dialog's result, or -1 when the class is not registered.
int runRegistered(const QString &className, const Setup &setup, const Reader &read = {});
// The same for a form another subsystem opens with a set-up, without touching its global.
int openModal(const QString &className, const Setup &setup, const Reader &read = {});

// The view of a document's controller that its caller owns (a sub-document: a cheque of a
// voucher, a line's editor), made over it, shown modally and freed: the dialog's result, or -1
// when no view is registered for the class.
int runView(const QString &className, QObject &controller);
// Makes a sub-document's view; null when the document closed while the view prepared it (it is
// then not shown, and runView gives 0).
using ViewMaker = std::function<QWidget *(QObject &controller)>;
void addView(const QString &className, ViewMaker make);

namespace detail {
// The global instance read and written as a Base pointer.
template <class Base, class T>
std::function<Base *()> reader(QPointer<T> *slot)
{
    return [slot] { return static_cast<Base *>(slot->data()); };
}
template <class Base, class T>
std::function<void(Base *)> writer(QPointer<T> *slot)
{
    return [slot](Base *object) { *slot = static_cast<T *>(object); };
}
template <class Base, class T>
std::function<void(Base &, const Setup &)> preparer(std::function<void(T &, const Setup &)> prepare)
{
    if (!prepare)
        return {};
    return [prepare](Base &object, const Setup &s) { prepare(static_cast<T &>(object), s); };
}
}

// Registers T with its global pointer (`QPointer<Tfish> fish`): create makes a T, store writes it.
template <class T>
void registerForm(const QString &className, const QString &instanceName, QPointer<T> &instance,
                  std::function<void(T &, const Setup &)> prepare = {})
{
    add({.className = className, .instanceName = instanceName,
         .create = [] { return static_cast<QWidget *>(new T(nullptr)); },
         .current = detail::reader<QWidget>(&instance), .store = detail::writer<QWidget>(&instance),
         .prepare = detail::preparer<QWidget>(std::move(prepare))});
}

// Registers the view of a controller that is only opened as a sub-document.
template <class Controller, class View>
void registerView(const QString &className)
{
    addView(className, [](QObject &c) { return static_cast<QWidget *>(new View(static_cast<Controller &>(c))); });
}

// Registers a document: `Controller` (the document's class, constructed with a parent object or
// none) in the global `instance`, and its view `View`, constructed over a controller. The
// action's set-up goes to the controller.
template <class Controller, class View>
void registerDocument(const QString &className, const QString &instanceName, QPointer<Controller> &instance,
                      std::function<void(Controller &, const Setup &)> prepare = {})
{
    add({.className = className, .instanceName = instanceName,
         .createController = [] { return static_cast<QObject *>(new Controller(nullptr)); },
         .currentController = detail::reader<QObject>(&instance), .storeController = detail::writer<QObject>(&instance),
         .createView = [](QObject &c) { return static_cast<QWidget *>(new View(static_cast<Controller &>(c))); },
         .prepareController = detail::preparer<QObject>(std::move(prepare))});
}

}
