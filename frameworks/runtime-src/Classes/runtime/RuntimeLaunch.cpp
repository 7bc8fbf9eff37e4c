#include "RuntimeLaunch.h"

#include "foundation/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace runtime {

namespace {

constexpr char kSwitchOption[] = "--dev-runtime";
constexpr char kPortOption[] = "--dev-runtime-port=";
constexpr char kAddressOption[] = "--dev-runtime-address=";
constexpr char kSwitchVariable[] = "TUNEBRIM_DEV_RUNTIME";
constexpr char kPortVariable[] = "TUNEBRIM_DEV_RUNTIME_PORT";
constexpr char kAddressVariable[] = "TUNEBRIM_DEV_RUNTIME_ADDRESS";

// Set when the process-wide server was asked to listen, so an exit without
// the runtime makes no server at all.
bool runtimeStarted = false;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool isOnText(const std::string& text)
{
    return text == "1" || text == "on" || text == "yes" || text == "true";
}

void readPort(const std::string& text, const char* source, RuntimeLaunchOptions* options)
{
    char* end = nullptr;
    errno = 0;
    const long port = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || port < 0 || port > 65535) {
        brim::log("runtime: %s \"%s\" is not a port number; the development runtime stays off", source, text.c_str());
        options->valid = false;
        return;
    }
    options->fileServer.port = static_cast<int>(port);
}

void readAddress(const std::string& text, const char* source, RuntimeLaunchOptions* options)
{
    if (text.empty()) {
        brim::log("runtime: %s is empty; the development runtime stays off", source);
        options->valid = false;
        return;
    }
    options->fileServer.address = text;
}

}  // namespace

RuntimeLaunchOptions readRuntimeLaunchOptions(int argc, const char* const* argv, const EnvironmentLookup& environment)
{
    RuntimeLaunchOptions options;
    if (const char* value = environment(kSwitchVariable)) {
        options.requested = isOnText(value);
    }
    if (const char* value = environment(kPortVariable)) {
        readPort(value, kPortVariable, &options);
    }
    if (const char* value = environment(kAddressVariable)) {
        readAddress(value, kAddressVariable, &options);
    }
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == kSwitchOption) {
            options.requested = true;
        } else if (startsWith(argument, kPortOption)) {
            readPort(argument.substr(std::strlen(kPortOption)), kPortOption, &options);
        } else if (startsWith(argument, kAddressOption)) {
            readAddress(argument.substr(std::strlen(kAddressOption)), kAddressOption, &options);
        }
    }
    return options;
}

bool startDevelopmentRuntime(const RuntimeLaunchOptions& options, const std::string& root)
{
    if (!options.requested || !options.valid) {
        return false;
    }
    FileServerSettings settings = options.fileServer;
    settings.root = root;
    runtimeStarted = true;
    return FileServer::getInstance()->listenOnTCP(settings);
}

void stopDevelopmentRuntime()
{
    if (runtimeStarted) {
        FileServer::getInstance()->stop();
    }
}

}  // namespace runtime
