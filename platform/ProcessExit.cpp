/*
 * Keeps one optional hook and a list of clean-ups in globals without a lock; a set hook replaces
 * both the clean-ups and the exit.
 */
#include "platform/ProcessExit.h"

#include <QCoreApplication>
#include <cstdlib>
#include <vector>

namespace ProcessExit {

namespace {
Hook g_exitHook;
std::vector<std::function<void()>> g_cleanups;
}

void setHook(Hook hook) { g_exitHook = std::move(hook); }
void clearHook() { g_exitHook = nullptr; }
void addCleanup(std::function<void()> cleanup) { g_cleanups.push_back(std::move(cleanup)); }

void runCleanups()
{
    // Moved out first, so a clean-up that calls back into here does not run the list again.
    auto cleanups = std::move(g_cleanups);
    g_cleanups.clear();
    for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it) {
        try { (*it)(); } catch (...) {}
    }
}

void endProcess(int code)
{
    if (g_exitHook) {
        g_exitHook(code);
        return;
    }
    runCleanups();
    // Skips static destructors and atexit handlers.
    std::_Exit(code);
}

}
