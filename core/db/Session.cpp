/*
 * Switches the current session by pointer, copying the values across at each change.
 */
#include "core/db/Session.h"

namespace {
Session g_program;
Session *g_current = nullptr;
}

Session &session() { return g_current ? *g_current : g_program; }

void makeSessionCurrent(Session &owned)
{
    if (g_current == &owned)
        return;
    // Must precede the pointer change, after which session() is owned itself.
    owned = session();
    g_current = &owned;
}

void releaseSession(Session &owned)
{
    if (g_current != &owned)
        return;
    g_program = owned;
    g_current = nullptr;
}
