#include "core/ui/FormRegistry.h"

namespace FormRegistry {

namespace {
QMap<QString, Entry> &entries()
{
    static QMap<QString, Entry> map;
    return map;
}
}

Setup parseSetup(const QString &text)
{
    Setup setup;
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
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

bool freeInstance(const QString &instanceName)
{
    const Entry *e = byInstance(instanceName);
    if (!e)
        return false;
    QWidget *w = e->current();
    e->store(nullptr);
    delete w;
    return true;
}

}
