#pragma once
// The switch that starts the development runtime. Nothing listens unless a
// developer asks for it: an option after the root argument, or the
// environment. "config.json" has no say.
//
//   tunebrim <root> --dev-runtime [--dev-runtime-port=N] [--dev-runtime-address=A]
//   TUNEBRIM_DEV_RUNTIME=1 [TUNEBRIM_DEV_RUNTIME_PORT=N] [TUNEBRIM_DEV_RUNTIME_ADDRESS=A]
//
// Options on the command line win over the environment.

#include <functional>
#include <string>

#include "FileServer.h"

namespace runtime {

struct RuntimeLaunchOptions {
    bool requested = false;
    // False when a setting could not be read; the runtime then stays off.
    bool valid = true;
    FileServerSettings fileServer;
};

using EnvironmentLookup = std::function<const char*(const char* name)>;

// Reads the switch and the settings from the arguments after the root
// (argv[2] on) and from the environment; bad values are logged.
RuntimeLaunchOptions readRuntimeLaunchOptions(int argc, const char* const* argv, const EnvironmentLookup& environment);

// Starts the process-wide file server on the root when the options ask for
// it; true when it listens.
bool startDevelopmentRuntime(const RuntimeLaunchOptions& options, const std::string& root);
void stopDevelopmentRuntime();

}  // namespace runtime
