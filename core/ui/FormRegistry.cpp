/*
 * Keeps process-wide tables of form entries and of the view that belongs to each document
 * controller, so that callers can open, reuse and free forms by name. A modal run passes through
 * byClass, createView, prepare, the declines check, runModal, the reader and release, in that
 * order. A plain form is deleted directly, while a document is freed through its controller, whose
 * destruction takes the view along. The tables have no locking and the objects are widgets, so
 * calls belong on the GUI thread.
 */
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"

#include <QDialog>

#include <QHash>
#include <memory>

namespace FormRegistry {

namespace {
QMap<QString, Entry> &entries()
{
    static QMap<QString, Entry> map;
    return map;
}

// Each document controller's view, while both exist.
QHash<const QObject *, QPointer<QWidget>> &views()
{
    static QHash<const QObject *, QPointer<QWidget>> map;
    return map;
}

QHash<QString, ViewMaker> &subViews()
{
    static QHash<QString, ViewMaker> map;
    return map;
}

// A live view is reused. The table holds guarded pointers, so a view freed alone reads as null
// here and a new one takes its place.
QWidget *viewFor(const Entry &entry, QObject &controller)
{
    if (QWidget *view = views().value(&controller))
        return view;
    QWidget *view = entry.createView(controller);
    views().insert(&controller, view);
    // The view goes with its controller; a view freed alone leaves the controller to its owner.
    QObject::connect(&controller, &QObject::destroyed, [key = &controller] { views().remove(key); });
    // With the view as context, this connection ends if the view goes first, so it is not deleted
    // twice. The signal comes from the controller's QObject destructor, so the view's destructor
    // can no longer call the controller's own class.
    QObject::connect(&controller, &QObject::destroyed, view, [view] { delete view; });
    return view;
}

}

Setup parseSetup(const QString &text)
{
    Setup setup;
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first "=" splits: "Open=a=b" gives Open the value "a=b". An item without one
        // gets an empty value, a repeated key keeps its last value, and spaces are not trimmed.
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            setup.insert(item, QString());
        else
            setup.insert(item.left(eq), item.mid(eq + 1));
    }
    return setup;
}

void add(Entry entry) { entries().insert(entry.className, std::move(entry)); }
void remove(const QString &className) { entries().remove(className); }
bool isRegistered(const QString &className) { return entries().contains(className); }
QStringList classNames() { return entries().keys(); }

// The pointer leads into the table itself, so it holds only while the class stays registered. Case
// matters here, unlike in byInstance.
const Entry *byClass(const QString &className)
{
    auto it = entries().constFind(className);
    return it == entries().constEnd() ? nullptr : &it.value();
}

const Entry *byInstance(const QString &instanceName)
{
    for (const Entry &e : entries())
        if (e.instanceName.compare(instanceName, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

QObject *controllerOf(const QWidget *view)
{
    if (!view)
        return nullptr;
    for (auto it = views().constBegin(); it != views().constEnd(); ++it)
        if (it.value() == view)
            return const_cast<QObject *>(it.key());
    return nullptr;
}

// Asks for the controller alone, so that, unlike currentView, no view is made by the question.
bool holds(const Entry &entry)
{
    if (entry.isDocument())
        return entry.currentController() != nullptr;
    return entry.current && entry.current() != nullptr;
}

QWidget *currentView(const Entry &entry)
{
    if (!entry.isDocument())
        return entry.current ? entry.current() : nullptr;
    QObject *controller = entry.currentController();
    return controller ? viewFor(entry, *controller) : nullptr;
}

QWidget *createView(const Entry &entry, bool store)
{
    if (!entry.isDocument()) {
        QWidget *form = entry.create();
        if (store)
            entry.store(form);
        return form;
    }
    QObject *controller = entry.createController();
    // Stored before the view is made, so that code in the view's constructor already finds the
    // controller in the global.
    if (store)
        entry.storeController(controller);
    return viewFor(entry, *controller);
}

void prepare(const Entry &entry, QWidget &view, const Setup &setup)
{
    if (!entry.isDocument()) {
        if (entry.prepare)
            entry.prepare(view, setup);
        return;
    }
    if (QObject *controller = controllerOf(&view); controller && entry.prepareController)
        entry.prepareController(*controller, setup);
}

void release(const Entry &entry, QWidget *view)
{
    if (!view)
        return;
    if (!entry.isDocument()) {
        // A form opened by openModal was not stored, so whatever else the global holds must stay
        // there.
        if (entry.current && entry.current() == view)
            entry.store(nullptr);
        delete view;
        return;
    }
    QObject *controller = controllerOf(view);
    if (!controller) {
        delete view;
        return;
    }
    if (entry.currentController() == controller)
        entry.storeController(nullptr);
    delete controller;   // its view with it
}

bool freeInstance(const QString &instanceName)
{
    const Entry *e = byInstance(instanceName);
    if (!e)
        return false;
    if (e->isDocument()) {
        QObject *controller = e->currentController();
        // Emptied before the delete, so that nothing run by the destructor finds a half-destroyed
        // controller. An empty global still gives true, as deleting null does nothing.
        e->storeController(nullptr);
        delete controller;
        return true;
    }
    QWidget *w = e->current();
    e->store(nullptr);
    delete w;
    return true;
}

namespace {
int run(const QString &className, const Setup &setup, bool store, const Reader &read)
{
    const Entry *entry = byClass(className);
    if (!entry)
        return -1;
    QWidget *view = createView(*entry, store);
    if (!view)
        return -1;
    prepare(*entry, *view, setup);
    int result = 0;
    QObject *prepared = controllerOf(view);
    // A declined form is freed without being shown or read. Its 0 equals QDialog::Rejected, so the
    // caller cannot tell the two apart.
    if (entry->declines && entry->declines(prepared ? *prepared : static_cast<QObject &>(*view))) {
        release(*entry, view);
        return 0;
    }
    // A view that is no QDialog is not shown: the result stays 0, and the reader still runs.
    if (auto *dialog = qobject_cast<QDialog *>(view))
        result = runModal(*dialog);
    if (read) {
        QObject *controller = controllerOf(view);
        read(controller ? *controller : static_cast<QObject &>(*view));
    }
    release(*entry, view);
    return result;
}
}

int runRegistered(const QString &className, const Setup &setup, const Reader &read) { return run(className, setup, true, read); }

int openModal(const QString &className, const Setup &setup, const Reader &read) { return run(className, setup, false, read); }

void addView(const QString &className, ViewMaker make) { subViews().insert(className, std::move(make)); }

int runView(const QString &className, QObject &controller)
{
    ViewMaker make = subViews().value(className);
    if (!make)
        if (const Entry *entry = byClass(className); entry && entry->createView)
            make = entry->createView;
    if (!make)
        return -1;
    // Only the view is owned here. It is not entered in views(), so controllerOf does not find it,
    // and the caller must keep the controller alive until the call returns.
    std::unique_ptr<QWidget> view(make(controller));
    if (!view)
        return 0;   // closed while it was prepared
    auto *dialog = qobject_cast<QDialog *>(view.get());
    return dialog ? runModal(*dialog) : -1;
}

}
