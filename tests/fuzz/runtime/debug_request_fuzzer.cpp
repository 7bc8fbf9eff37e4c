// The development tool's requests and the "debugcfg" reader on arbitrary
// bytes: no crash, no hang, no over-read. The first byte picks the target;
// removals act only inside a scratch root of the fuzzer's own.

#include <lua.hpp>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "DebugCommands.h"
#include "DebugConfig.h"
#include "RootConfinedWriter.h"

namespace {

const runtime::DebugHost& host()
{
    static runtime::RootConfinedWriter writer;
    static const runtime::DebugHost fuzzHost = [] {
        char pattern[] = "/tmp/debug-request-fuzz-XXXXXX";
        runtime::DebugHost made;
        made.root = mkdtemp(pattern);
        writer.openRoot(made.root);
        made.writer = &writer;
        made.entryFile = [] { return std::string("no-such-entry.lua"); };
        made.localAddress = [] { return std::string("127.0.0.1"); };
        return made;
    }();
    return fuzzHost;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) {
        runtime::DebugValue value;
        if (runtime::readLuaTableLiteral(text, &value)) {
            lua_State* L = luaL_newstate();
            runtime::pushDebugValue(L, value);
            lua_close(L);
        }
    } else {
        runtime::runDebugCommand(text, host());
    }
    return 0;
}
