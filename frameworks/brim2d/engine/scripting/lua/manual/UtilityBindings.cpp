// Small additions: console commands written in Lua with their replies and
// pauses, the settings singleton, the platform's processor width, and the
// module "cc.utils" with the screen capture and the search by name.

#include <chrono>
#include <string>
#include <thread>

#include <tolua++.h>

#include "2d/EngineUtils.h"
#include "2d/Node.h"
#include "director/Console.h"
#include "director/Director.h"
#include "director/Scheduler.h"
#include "platform/Application.h"
#include "platform/UserDefault.h"
#include "scripting/lua/LuaValueConversions.h"
#include "scripting/lua/manual/CoreManual.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace brim {
namespace manual {
namespace {

Console* readConsole(lua_State* L) {
    return L ? bind::readSelf<Console>(L, BRIM_MANUAL_CLASS_KEY("cc.Console")) : nullptr;
}

std::string textEntry(const ValueMap& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second.asString();
}

/** Runs on the main thread: the function gets (descriptor, text after the command name). */
void callConsoleCommand(int handler, int fd, const std::string& args) {
    callCapturedHandler(handler, [fd, &args](lua_State* state) {
        lua_pushnumber(state, fd);
        lua_pushlstring(state, args.data(), args.size());
        return 2;
    });
}

/** {name = text, help = text}, function */
int consoleAddCommand(lua_State* L) {
    ManualCall call(L, "cc.Console", "addCommand");
    Console* console = readConsole(L);
    if (!console || argumentCount(L) != 2) return call.refuse(console, "2 arguments");
    ValueMap entry;
    if (!call.check(readValueMapFromLua(L, 2, &entry), 2, "a table {name, help}") ||
        !call.check(lua_isfunction(L, 3), 3, "a function")) {
        return call.refuseArgument();
    }
    const int handler = makeHandler(L, 3);
    if (!handler) return 0;
    ScriptHandlerMgr::getInstance()->addCustomHandler(console, handler);
    Console::Command command;
    command.name = textEntry(entry, "name");
    command.help = textEntry(entry, "help");
    // The console runs its commands on its own thread; Lua only on the main one.
    command.callback = [handler](int fd, const std::string& args) {
        Director::getInstance()->getScheduler()->runInMainThread(
            [handler, fd, args]() { callConsoleCommand(handler, fd, args); });
    };
    console->addCommand(command);
    return 0;
}

/** descriptor, text: sent as it is; a closed client costs a failed send, not the process. */
int consoleSend(lua_State* L) {
    ManualCall call(L, "cc.Console", "send");
    Console* console = readConsole(L);
    if (!console || argumentCount(L) != 2) return call.refuse(console, "2 arguments");
    int fd = -1;
    std::string text;
    if (!call.read(2, &fd, "a number") || !call.read(3, &text, "a string")) return call.refuseArgument();
    Console::sendRaw(fd, text);
    return 0;
}

/** seconds: blocks the calling thread (for a script, the frames) that long. */
int consoleWait(lua_State* L) {
    // Longer, and the frames stop for what looks like a hang to the player.
    constexpr int kLongestWait = 60;
    ManualCall call(L, "cc.Console", "wait");
    Console* console = readConsole(L);
    if (!console || argumentCount(L) != 1) return call.refuse(console, "1 argument");
    // Checked before the whole seconds are taken: narrowing wraps a huge number to any other.
    double asked = 0;
    if (!call.read(2, &asked, "a number") || !call.check(asked <= kLongestWait, 2, "at most 60 seconds")) {
        return call.refuseArgument();
    }
    // Anything under a second, a negative number of any size included, waits not at all.
    if (asked >= 1) std::this_thread::sleep_for(std::chrono::seconds(static_cast<long long>(asked)));
    return 0;
}

int userDefaultGetInstance(lua_State* L) {
    if (!L) return 0;
    if (argumentCount(L) != 0) {
        return bind::refuseCount(L, "cc.UserDefault", "getInstance", argumentCount(L), "0 arguments");
    }
    pushPlainUserTypeToLua(L, UserDefault::getInstance(), "cc.UserDefault");
    return 1;
}

int applicationIsIOS64bit(lua_State* L) {
    if (!L) return 0;
    // nil is the application that does not run here; anything else must be one.
    if (!lua_isnil(L, 1) && !bind::readSelf<Application>(L, BRIM_MANUAL_CLASS_KEY("cc.Application"))) {
        return bind::refuseSelf(L, "cc.Application", "isIOS64bit");
    }
    if (argumentCount(L) != 0) {
        return bind::refuseCount(L, "cc.Application", "isIOS64bit", argumentCount(L), "0 arguments");
    }
    // Asked as the platform query is everywhere; no platform here is iOS.
    if (Application* application = Application::getInstance()) application->getTargetPlatform();
    lua_pushboolean(L, false);
    return 1;
}

/** Text at the stack position; "" when it is missing or not text. */
std::string textAt(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TSTRING ? std::string(lua_tostring(L, index), lua_objlen(L, index))
                                             : std::string();
}

/** (module,) function, file name: the function gets (written, output path) once, after a frame. */
int utilsCaptureScreen(lua_State* L) {
    ManualCall call(L, "cc.utils", "captureScreen");
    if (argumentCount(L) != 2) return call.refuseCount("2 arguments");
    if (!call.check(lua_isfunction(L, 2), 2, "a function") ||
        !call.check(lua_type(L, 3) == LUA_TSTRING, 3, "a string")) {
        return call.refuseArgument();
    }
    const int handler = makeHandler(L, 2);
    const std::string fileName = textAt(L, 3);
    utils::captureScreen(
        [handler](bool succeeded, const std::string& outputFile) {
            callCapturedHandler(handler, [succeeded, &outputFile](lua_State* state) {
                lua_pushboolean(state, succeeded);
                lua_pushlstring(state, outputFile.data(), outputFile.size());
                return 2;
            });
            releaseHandler(handler);
        },
        fileName);
    return 0;
}

/** (module,) node, name: the matches in a table, {} for none or for a value that is no node. */
int utilsFindChildren(lua_State* L) {
    Node* node = nullptr;
    if (lua_isuserdata(L, 2) && !bind::readObject(L, 2, BRIM_MANUAL_CLASS_KEY("cc.Node"), &node)) node = nullptr;
    // Scripts get {} for a value that is no node, as for a node without matches; the mistake is named.
    if (!node && !lua_isnil(L, 2)) {
        ManualCall call(L, "cc.utils", "findChildren");
        call.check(false, 2, "a cc.Node");
        call.refuseArgument();
    }
    const std::string name = textAt(L, 3);
    lua_newtable(L);
    if (!node) return 1;
    int index = 1;
    for (Node* child : utils::findChildren(*node, name)) {
        if (!child) continue;
        pushObjectToLua(L, "cc.Node", child);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

const luaL_Reg kConsoleMethods[] = {
    {"addCommand", consoleAddCommand},
    {"send", consoleSend},
    {"wait", consoleWait},
    {nullptr, nullptr},
};

}  // namespace

void extendConsoleAndSingletons(lua_State* L) {
    extendClass(L, "cc.Console", kConsoleMethods);
    addMethod(L, "cc.UserDefault", "getInstance", userDefaultGetInstance);
    addMethod(L, "cc.Application", "isIOS64bit", applicationIsIOS64bit);
}

}  // namespace manual

void register_utils_module(lua_State* L) {
    if (!L) return;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_module(L, "utils", 0);
    tolua_beginmodule(L, "utils");
    tolua_function(L, "captureScreen", manual::utilsCaptureScreen);
    tolua_function(L, "findChildren", manual::utilsFindChildren);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

}  // namespace brim
