/*
 * Registers an entry for each class name that creates a bare QWidget and logs each set-up in a
 * list shared with the entries; the destructor removes them by name.
 */
#include "support/FormStandIns.h"

#include <QWidget>
#include <memory>

namespace kdtest {

FormStandIns::FormStandIns(const QStringList &classNames)
    : classNames_(classNames), calls_(std::make_shared<QList<StandInCall>>())
{
    for (const QString &name : classNames) {
        FormRegistry::Entry e;
        e.className = name;
        // Drops the first letter: "Tdar_s" gives "dar_s".
        e.instanceName = name.mid(1);
        // Not a dialog: opening it shows nothing and waits on nothing.
        e.create = [] { return new QWidget; };
        e.current = [] { return static_cast<QWidget *>(nullptr); };
        e.store = [](QWidget *) {};
        // Holds the shared list, not `this`, so the log stays valid while a copy of the entry
        // exists.
        e.prepare = [calls = calls_, name](QWidget &, const FormRegistry::Setup &s) { calls->append({name, s}); };
        FormRegistry::add(e);
    }
}

FormStandIns::~FormStandIns()
{
    for (const QString &name : classNames_)
        FormRegistry::remove(name);
}

QStringList FormStandIns::classesOpened() const
{
    QStringList out;
    for (const StandInCall &c : *calls_)
        out << c.className;
    return out;
}

}
