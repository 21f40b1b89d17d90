/*
 * Keeps one table of handlers by action name, in which a later registration replaces an earlier
 * one.
 */
#include "core/ActionHandlers.h"

#include <QHash>

namespace {

QHash<QString, ActionHandler> &handlers()
{
    static QHash<QString, ActionHandler> h;
    return h;
}

}

void registerActionHandler(const QString &name, ActionHandler handler) { handlers().insert(name, std::move(handler)); }

// The pointer leads into the table itself, so do not keep it across a later registration.
const ActionHandler *actionHandler(const QString &name)
{
    const auto it = handlers().constFind(name);
    return it == handlers().constEnd() ? nullptr : &it.value();
}
