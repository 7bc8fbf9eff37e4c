/*
 * Restarts the program in place through exec, using a copy of the command line recorded earlier. A
 * successful exec does not return, so the lines after it run on failure alone.
 */
#include "ProcessRestart.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SingleInstanceGuard.h"
#include "foundation/Log.h"

namespace {

std::vector<std::string> s_arguments;
SingleInstanceGuard* s_guard = nullptr;

}  // namespace

void setRestartCommandLine(int argc, char** argv, SingleInstanceGuard* guard) {
    s_arguments.assign(argv, argv + argc);
    s_guard = guard;
}

void restartProcess() {
    if (s_arguments.empty()) {
        brim::log("Restart: the command line is not known");
        return;
    }
    std::vector<char*> argv;
    for (std::string& argument : s_arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    // Noted before the release, so that a failed restart takes the guard back just when it was
    // held.
    const bool guarded = s_guard && s_guard->holds();
    if (guarded) {
        s_guard->release();
    }
    // exec throws away unwritten stdio buffers.
    std::fflush(nullptr);
    ::execv("/proc/self/exe", argv.data());
    ::execvp(argv[0], argv.data());
    brim::log("Restart: the program could not be started again");
    if (guarded) {
        s_guard->acquire();
    }
}
