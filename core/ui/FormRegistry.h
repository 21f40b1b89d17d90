// Registry of form classes by their class name: the main window's actions create their target
// forms through it. A subsystem registers each form once, with its global instance and the hook
// that applies an action's caller codes and fields ("key=value;..." of the action table).
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace FormRegistry {

// The action's set-up, parsed: caller=1, mode=4, show_test=1, Open=..., disable=<button>...
using Setup = QMap<QString, QString>;
Setup parseSetup(const QString &text);

struct Entry {
    QString className;
    QString instanceName;
    std::function<QWidget *()> create;            // a new form (no parent)
    std::function<QWidget *()> current;           // what the global instance holds
    std::function<void(QWidget *)> store;         // writes (or empties) the global instance
    std::function<void(QWidget &, const Setup &)> prepare;
};

void add(Entry entry);
void remove(const QString &className);
bool isRegistered(const QString &className);
// By class name, or by global instance name for the long-lived forms.
const Entry *byClass(const QString &className);
const Entry *byInstance(const QString &instanceName);

// Frees what the global instance holds and empties it; false when nothing is registered.
bool freeInstance(const QString &instanceName);

// Registers T with its global pointer (`Tfish *fish`): create makes a T, store writes `instance`.
template <class T>
void registerForm(const QString &className, const QString &instanceName, T *&instance,
                  std::function<void(T &, const Setup &)> prepare = {})
{
    T **slot = &instance;
    Entry e;
    e.className = className;
    e.instanceName = instanceName;
    e.create = [] { return static_cast<QWidget *>(new T(nullptr)); };
    e.current = [slot] { return static_cast<QWidget *>(*slot); };
    e.store = [slot](QWidget *w) { *slot = static_cast<T *>(w); };
    if (prepare)
        e.prepare = [prepare](QWidget &w, const Setup &s) { prepare(static_cast<T &>(w), s); };
    add(std::move(e));
}

}
