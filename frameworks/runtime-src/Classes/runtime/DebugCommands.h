#pragma once
// The development tool's requests, sent as JSON through the debug
// console's "sendrequest" and run on the main thread: start the game under
// the debugger, reload modules, report versions, entry, address and the
// upload records, remove uploaded files, close the game.

#include <functional>
#include <string>

struct lua_State;

namespace runtime {

class FileInfoRecords;
class RootConfinedWriter;
struct DebugValue;

constexpr const char* kRuntimeVersion = "1.3";
const char* getRuntimeVersion();

// What the requests reach outside the runtime; the launch fills it from
// the host, tests with their own.
struct DebugHost {
    std::string root;
    // Removals go through it, and only when it is open.
    const RootConfinedWriter* writer = nullptr;
    // Unset: "getfileinfo" answers an empty body, "remove" keeps the records.
    FileInfoRecords* records = nullptr;
    std::function<std::string()> entryFile;
    std::function<std::string()> localAddress;
    std::function<void()> closeWindow;
};

// Runs one request; the answer as sent: 0x01, the JSON text's length in
// bytes, ":", the JSON text. Empty when the request earns no answer.
std::string runDebugCommand(const std::string& request, const DebugHost& host);

// With a configuration, calls require('debugger') with it and the root;
// then requires the entry script.
void runEntryWithDebugArgs(const DebugValue* debugConfig, const DebugHost& host);

// Purges the caches, forgets the modules the file name matches and
// requires it again (the entry script for an empty name). True when the
// require ran without a Lua error.
bool reloadModule(const std::string& moduleFile, const std::string& entryFile);

// Forgets every loaded module whose file the name ends with, at a "/" or
// the start; false for an empty name.
bool unloadMatchingModules(lua_State* L, const std::string& moduleFile);

// Makes relative search paths given by scripts through "cc.FileUtils"
// land below the root, as uploads do.
void installSearchPathHooks(lua_State* L);

}  // namespace runtime
