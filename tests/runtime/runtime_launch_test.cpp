// The development runtime starts only when asked for, on loopback unless
// another address is given.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RuntimeLaunch.h"

namespace {

struct Case {
    const char* label;
    std::vector<const char*> arguments;  // after the program name
    std::map<std::string, std::string> environment;
    // Independent of valid: a run can ask for the runtime and still carry settings that cannot be
    // used.
    bool requested;
    bool valid;
    std::string address;
    int port;
};

TEST(RuntimeLaunch, OnlyAnExplicitSwitchStartsIt)
{
    // The first argument is taken as the root whatever it looks like, so a switch counts from the
    // second one on. Settings are read even when nothing was requested, and a command line port of
    // 7001 beats 7000 from the environment. Port 0 is valid, 70000 exceeds the 16-bit range, and
    // "60x" is refused despite its leading digits. Rows with a bad value expect the default
    // address and port.
    const Case cases[] = {
        {"no arguments", {}, {}, false, true, "127.0.0.1", 6020},
        {"root only", {"/game"}, {}, false, true, "127.0.0.1", 6020},
        {"switch as the root is a root", {"--dev-runtime"}, {}, false, true, "127.0.0.1", 6020},
        {"switch after the root", {"/game", "--dev-runtime"}, {}, true, true, "127.0.0.1", 6020},
        {"port and address", {"/game", "--dev-runtime", "--dev-runtime-port=7000", "--dev-runtime-address=0.0.0.0"},
         {}, true, true, "0.0.0.0", 7000},
        {"settings alone do not switch on", {"/game", "--dev-runtime-port=7000"}, {}, false, true, "127.0.0.1", 7000},
        {"environment", {"/game"}, {{"TUNEBRIM_DEV_RUNTIME", "1"}, {"TUNEBRIM_DEV_RUNTIME_PORT", "0"}},
         true, true, "127.0.0.1", 0},
        {"environment off", {"/game"}, {{"TUNEBRIM_DEV_RUNTIME", "0"}}, false, true, "127.0.0.1", 6020},
        {"command line wins", {"/game", "--dev-runtime-port=7001"}, {{"TUNEBRIM_DEV_RUNTIME_PORT", "7000"}},
         false, true, "127.0.0.1", 7001},
        {"bad port", {"/game", "--dev-runtime", "--dev-runtime-port=70000"}, {}, true, false, "127.0.0.1", 6020},
        {"not a number", {"/game"}, {{"TUNEBRIM_DEV_RUNTIME", "1"}, {"TUNEBRIM_DEV_RUNTIME_PORT", "60x"}},
         true, false, "127.0.0.1", 6020},
        {"empty address", {"/game", "--dev-runtime", "--dev-runtime-address="}, {}, true, false, "127.0.0.1", 6020},
    };
    for (const Case& c : cases) {
        // With the program name at index 0, a row's first argument lands at index 1. Unlike main's
        // argv, the list has no closing null pointer, so the reader must keep to the count.
        std::vector<const char*> argv{"tunebrim"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // Stands in for getenv: null means unset. The returned pointer stays valid because the row
        // outlives the call.
        const auto lookup = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        const auto options = runtime::readRuntimeLaunchOptions(static_cast<int>(argv.size()), argv.data(), lookup);
        EXPECT_EQ(options.requested, c.requested) << c.label;
        EXPECT_EQ(options.valid, c.valid) << c.label;
        EXPECT_EQ(options.fileServer.address, c.address) << c.label;
        EXPECT_EQ(options.fileServer.port, c.port) << c.label;
    }
}

TEST(RuntimeLaunch, NothingListensWithoutTheSwitch)
{
    runtime::RuntimeLaunchOptions off;
    // If a start slipped through by mistake, port 0 would let the system pick a free port instead
    // of clashing with a used one.
    off.fileServer.port = 0;
    EXPECT_FALSE(runtime::startDevelopmentRuntime(off, "/tmp"));
    runtime::RuntimeLaunchOptions invalid = off;
    // Being requested is not enough; invalid options must also prevent the start.
    invalid.requested = true;
    invalid.valid = false;
    EXPECT_FALSE(runtime::startDevelopmentRuntime(invalid, "/tmp"));
    EXPECT_FALSE(runtime::FileServer::getInstance()->isRunning());
    // Stopping must also work when nothing was started.
    runtime::stopDevelopmentRuntime();
}

}  // namespace
