// The program entry: one instance at a time, the development runtime's
// root from the first argument, then the application's run loop.

#include <cstdio>
#include <cstdlib>

#include "AppDelegate.h"
#include "ProcessRestart.h"
#include "RuntimeRoot.h"
#include "SingleInstanceGuard.h"
#include "platform/linux/HeapTuning.h"
#ifdef TUNEBRIM_HAS_DEV_RUNTIME
#include "RuntimeLaunch.h"
#endif

int main(int argc, char** argv) {
    // Before the window and its rasteriser allocate anything: per-frame
    // scratch buffers then stay in the heap (see HeapTuning.h).
    brim::platform::keepFrameBuffersInHeap();
    // Held until the process ends; a lock that cannot be taken for another
    // reason than a running instance leaves the game unguarded.
    static SingleInstanceGuard guard;
    if (guard.acquire() == SingleInstanceGuard::Result::AlreadyRunning) {
        std::fputs("TuneBrim is already running\n", stderr);
        return 0;
    }
    if (argc >= 2) {
        runtimeRootPath = argv[1];
    }
    setRestartCommandLine(argc, argv, &guard);
#ifdef TUNEBRIM_HAS_DEV_RUNTIME
    runtime::startDevelopmentRuntime(
        runtime::readRuntimeLaunchOptions(argc, argv, [](const char* name) { return std::getenv(name); }),
        runtimeRootPath);
#endif

    int result = 0;
    {
        AppDelegate app;
        result = brim::Application::getInstance()->run();
    }
#ifdef TUNEBRIM_HAS_DEV_RUNTIME
    runtime::stopDevelopmentRuntime();
#endif
    return brim::exitStatusForRunResult(result);
}
