// Ending the process "at once with exit code 0", as the program does on its ways out.
// Tests replace the ending with a hook that records the code; callers return right after.
#pragma once

#include <functional>

namespace ProcessExit {
using Hook = std::function<void(int code)>;
// Runs the registered clean-ups (such as stopping the embedded database), then ends the process.
void endProcess(int code);
void setHook(Hook hook);   // tests
void clearHook();
// Clean-up run before the process ends (last registered runs first).
void addCleanup(std::function<void()> cleanup);
void runCleanups();
}
