#include "core/ui/FormRegistry.h"
#include "companies/frmbackup.h"
#include "core/ui/name_fosh.h"
#include "parties/list_name.h"
#include "settings/mash.h"
#include "settings/user.h"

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

void registerKnownForms()
{
    registerForm<Tlist_name>(QStringLiteral("Tlist_name"), QStringLiteral("list_name"), list_name,
                             [](Tlist_name &f, const Setup &s) {
                                 if (s.contains(QStringLiteral("test_show")))
                                     f.test_show = s.value(QStringLiteral("test_show")).toInt();
                             });
    registerForm<Tmash>(QStringLiteral("Tmash"), QStringLiteral("mash"), mash);
    registerForm<Tuser>(QStringLiteral("Tuser"), QStringLiteral("user"), user);
    registerForm<Tname_fosh>(QStringLiteral("Tname_fosh"), QStringLiteral("name_fosh"), name_fosh);
    registerForm<Tfrmbackup>(QStringLiteral("Tfrmbackup"), QStringLiteral("frmbackup"), frmbackup,
                             [](Tfrmbackup &f, const Setup &s) {
                                 if (s.value(QStringLiteral("objHasMsg")) == QLatin1String("True"))
                                     f.objHasMsg = true;
                             });
}

}
