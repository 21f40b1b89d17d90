/*
 * Maps panel numbers to factories; adding a number again replaces its factory, and each make call
 * runs it anew.
 */
#include "core/db/SmsPanels.h"

#include <QHash>

namespace SmsPanels {

namespace {
QHash<int, Maker> &makers()
{
    static QHash<int, Maker> m;
    return m;
}
}

void add(int panel, Maker maker) { makers().insert(panel, std::move(maker)); }

std::unique_ptr<SmsPanelClient> make(int panel)
{
    const auto it = makers().constFind(panel);
    return it == makers().cend() ? nullptr : (*it)(panel);
}

}
