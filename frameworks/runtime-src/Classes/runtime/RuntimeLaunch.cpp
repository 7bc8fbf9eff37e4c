/*
 * Decides from the environment and the command line whether the development runtime runs, then
 * starts and stops it. startDevelopmentRuntime() opens the file server at once and leaves two
 * hooks: one for each opened Lua state, and one that replaces the first start with the debug
 * console and a waiting screen. Uploads can therefore arrive before the session begins, and their
 * records wait in memory until beginDebugSession() loads the file. One process-wide DebugSession,
 * never deleted, ties these steps together, so pointers into it stay valid in callbacks.
 */
#include "RuntimeLaunch.h"

#include "ConfigReader.h"
#include "ConnectWaitLayer.h"
#include "ConsoleCustomCommand.h"
#include "FileInfoRecords.h"
#include "ScriptStart.h"
#include "SimulatorShell.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "foundation/Log.h"
#include "platform/GLView.h"

#include <memory>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace runtime {

namespace {

// The two options that take a value include the "=", so what follows the prefix is the value
// itself.
constexpr char kSwitchOption[] = "--dev-runtime";
constexpr char kPortOption[] = "--dev-runtime-port=";
constexpr char kAddressOption[] = "--dev-runtime-address=";
constexpr char kSwitchVariable[] = "TUNEBRIM_DEV_RUNTIME";
constexpr char kPortVariable[] = "TUNEBRIM_DEV_RUNTIME_PORT";
constexpr char kAddressVariable[] = "TUNEBRIM_DEV_RUNTIME_ADDRESS";

constexpr float kRecordsWriteInterval = 5.0f;
constexpr char kRecordsWriteKey[] = "fileinfo";

// Set when the process-wide server was asked to listen, so an exit without
// the runtime makes no server at all.
bool runtimeStarted = false;

// What runs beside the file server once the game has launched: the
// console's "sendrequest", the upload records and their 5-second save.
struct DebugSession {
    // Separate from the file server's own writer. The records keep a pointer to it after load(),
    // so it must live as long as they do.
    RootConfinedWriter writer;
    FileInfoRecords records;
    std::unique_ptr<ConsoleCustomCommand> command;
};

DebugSession* debugSession()
{
    static DebugSession* const session = new DebugSession();
    return session;
}

DebugHost makeDebugHost(const std::string& root, DebugSession* session)
{
    // The host points into the session. The entry file and the address are looked up at each call,
    // not fixed here.
    DebugHost host;
    host.root = root;
    host.writer = &session->writer;
    host.records = &session->records;
    host.entryFile = [] { return ConfigReader::getInstance()->getEntryFile(); };
    host.localAddress = [] { return getLocalIPAddress(); };
    host.closeWindow = [] {
        simulator::SimulatorShell* shell = simulator::SimulatorShell::getInstance();
        if (shell->view()) {
            shell->dispatch(simulator::kExit);
        }
    };
    return host;
}

// Every start: the hooks in the fresh Lua state, and the records' save,
// which a restart's clearing of the timers would otherwise end.
void onLuaStateOpened(lua_State* L)
{
    installSearchPathHooks(L);
    DebugSession* session = debugSession();
    // Each tick rewrites the file whole, changed or not. Before beginDebugSession() has loaded the
    // records, write() has no writer and just returns false.
    brim::Director::getInstance()->getScheduler()->schedule(
        [session](float) { session->records.write(); }, session, kRecordsWriteInterval, false, kRecordsWriteKey);
}

// The first start, in place of the entry script: the console and the
// records, then the waiting screen.
void beginDebugSession(const std::string& root)
{
    DebugSession* session = debugSession();
    session->writer.openRoot(root);
    // A writer that did not open is accepted here: the records then stay in memory and the session
    // goes on.
    session->records.load(session->writer);
    session->command = std::make_unique<ConsoleCustomCommand>(makeDebugHost(root, session));
    brim::Director* director = brim::Director::getInstance();
    // Without the console the session still continues, as uploads do not depend on it.
    if (!session->command->install(director->getConsole(), ConfigReader::getInstance()->getConsolePort())) {
        brim::log("runtime: the debug console does not listen; \"sendrequest\" cannot be reached");
    }
    brim::Scene* scene = brim::Scene::create();
    scene->addChild(ConnectWaitLayer::create(session->command->host()));
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}

bool startsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so "--dev" does not match
    // "--dev-runtime-port=" and nothing is read past its end.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The match is exact, case included: "true" switches on, while "TRUE" and "0" count as off.
bool isOnText(const std::string& text)
{
    return text == "1" || text == "on" || text == "yes" || text == "true";
}

// The whole text must be a number from 0 to 65535. "6020" is taken; "6020x" stops at the "x", and
// "65536" is out of range. Once valid is false nothing here sets it back, so a good port read
// later does not make up for a bad one.
void readPort(const std::string& text, const char* source, RuntimeLaunchOptions* options)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old error would look like a bad
    // port.
    errno = 0;
    const long port = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || port < 0 || port > 65535) {
        brim::log("runtime: %s \"%s\" is not a port number; the development runtime stays off", source, text.c_str());
        options->valid = false;
        return;
    }
    options->fileServer.port = static_cast<int>(port);
}

// Only emptiness is checked here; an address that cannot be bound fails later, when the server
// listens.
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

// The environment is read first and the arguments after it, so an argument wins: port 7000 from
// the variable and 7001 from the option give 7001. Likewise the switch option turns on what the
// variable turned off.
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
    FileServer* server = FileServer::getInstance();
    FileInfoRecords* records = &debugSession()->records;
    // Set before listening, because the write thread may call it as soon as the server runs.
    server->setFirstPartHook([records](const std::string& path, std::uint64_t stamp) { records->set(path, stamp); });
    if (!server->listenOnTCP(settings)) {
        return false;
    }
    // Installed only once the server listens, so a failed start leaves the game's normal launch as
    // it was. The root is captured by value because the override runs after this call has
    // returned.
    setLuaStateOpenedHook(onLuaStateOpened);
    setFirstStartOverride([root] { beginDebugSession(root); });
    return true;
}

void stopDevelopmentRuntime()
{
    if (runtimeStarted) {
        // Stopping joins the write thread, so no upload can add a record after the final save
        // below.
        FileServer::getInstance()->stop();
        // The last uploads' records, which the 5-second save may not have
        // caught yet.
        debugSession()->records.write();
    }
}

}  // namespace runtime
