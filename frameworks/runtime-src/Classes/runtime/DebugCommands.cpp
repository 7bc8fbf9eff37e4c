/*
 * Answers the development tool's JSON requests and does the work behind them. runDebugCommand()
 * parses a request, copies its "cmd" and "seq" into the answer, lets dispatch() add "body" and
 * "code", and frames the result with its length. The commands reach files, records and the window
 * through the DebugHost, and scripts through the shared Lua engine. Apart from the requests, two
 * Lua hooks replace the search path functions so that relative paths are joined to the runtime
 * root.
 */
#include "DebugCommands.h"

#include "DebugConfig.h"
#include "FileInfoRecords.h"
#include "RootConfinedWriter.h"
#include "RuntimeRoot.h"

#include "2d/SpriteFrameCache.h"
#include "director/Director.h"
#include "foundation/JsonDepth.h"
#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "renderer/FontFNT.h"
#include "renderer/TextureCache.h"
#include "scripting/lua/LuaEngine.h"

#include <lua.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <vector>

namespace runtime {

namespace {

using Allocator = rapidjson::Document::AllocatorType;

// The allocator makes this constructor copy the text, so the value does not depend on the string's
// lifetime. The explicit length keeps embedded zero bytes.
rapidjson::Value textValue(const std::string& text, Allocator& allocator)
{
    return rapidjson::Value(text.data(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

std::string frameAnswer(const rapidjson::Document& answer)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    answer.Accept(writer);
    const std::string json(buffer.GetString(), buffer.GetSize());
    // For an unknown command "x" without "seq", the JSON text is {"cmd":"x"}, 11 bytes, so the
    // answer is the byte 0x01 followed by 11:{"cmd":"x"}. The length lets the receiver find the
    // end of the text.
    return std::string(1, '\x01') + std::to_string(json.size()) + ":" + json;
}

// Converts a JSON value into the debug configuration's form; false for a
// null, which has no Lua literal.
bool debugValueFromJson(const rapidjson::Value& json, DebugValue* value, int depth = 0)
{
    // Bounds the recursion. The outermost value has depth 0, and a value of any kind below depth
    // 32 refuses the whole configuration.
    if (depth > 32) {
        return false;
    }
    if (json.IsString()) {
        value->kind = DebugValue::Kind::String;
        value->text.assign(json.GetString(), json.GetStringLength());
    } else if (json.IsNumber()) {
        value->kind = DebugValue::Kind::Number;
        value->number = json.GetDouble();
    } else if (json.IsBool()) {
        value->kind = DebugValue::Kind::Boolean;
        value->flag = json.GetBool();
    } else if (json.IsArray() || json.IsObject()) {
        value->kind = DebugValue::Kind::Table;
        if (json.IsArray()) {
            for (const auto& element : json.GetArray()) {
                // The key stays as constructed, which marks a positional value; pushDebugValue()
                // later numbers these from 1.
                value->keys.emplace_back();
                value->values.emplace_back();
                if (!debugValueFromJson(element, &value->values.back(), depth + 1)) {
                    return false;
                }
            }
        } else {
            for (const auto& member : json.GetObject()) {
                value->keys.emplace_back();
                // The result needs no check: a name is a string, so only the depth can refuse it,
                // and the member's value, at the same depth, is then refused below.
                debugValueFromJson(member.name, &value->keys.back(), depth + 1);
                value->values.emplace_back();
                if (!debugValueFromJson(member.value, &value->values.back(), depth + 1)) {
                    return false;
                }
            }
        }
    } else {
        // One null anywhere makes the whole conversion fail, since each caller passes the false
        // on.
        return false;
    }
    return true;
}

// "debugcfg" as data: a string is a Lua table constructor of literals, or
// JSON text; any other value is taken as JSON.
bool readDebugConfig(const rapidjson::Value& request, DebugValue* config)
{
    const auto found = request.FindMember("debugcfg");
    if (found == request.MemberEnd()) {
        return false;
    }
    const rapidjson::Value& given = found->value;
    if (!given.IsString()) {
        return debugValueFromJson(given, config);
    }
    const std::string text(given.GetString(), given.GetStringLength());
    // Lua is tried first. For the text {"a":1} the Lua reader takes "a" as a positional string,
    // meets ":" where a separator must stand and refuses, so the text goes on to the JSON parser.
    if (readLuaTableLiteral(text, config)) {
        return true;
    }
    // The configuration is reset before the second attempt, because the failed Lua reading may
    // already have stored some entries in it.
    rapidjson::Document json;
    const brim::JsonParseResult parsed = brim::parseJsonBounded(json, text.data(), text.size());
    *config = DebugValue();
    // The caller logs the refusal.
    return parsed && debugValueFromJson(json, config);
}

// Returns the answer's code: 1 when the configuration is refused and nothing is run, 0 once the
// entry has been handed to the engine. A script error does not change the 0, as
// runEntryWithDebugArgs() returns nothing.
int startLogic(const rapidjson::Value& request, const DebugHost& host)
{
    DebugValue config;
    if (!readDebugConfig(request, &config)) {
        brim::log("runtime: start-logic refused: \"debugcfg\" is missing or not a table of literals");
        return 1;
    }
    runEntryWithDebugArgs(&config, host);
    return 0;
}

// Tells a missing or non-array member (present is false) from an empty array (present is true).
// The difference matters to "reload", which requires the entry script for an empty list but does
// nothing without one. Elements that are not strings are skipped.
std::vector<std::string> stringElements(const rapidjson::Value& request, const char* name, bool* present)
{
    std::vector<std::string> elements;
    const auto found = request.FindMember(name);
    *present = found != request.MemberEnd() && found->value.IsArray();
    if (*present) {
        for (const auto& element : found->value.GetArray()) {
            if (element.IsString()) {
                elements.emplace_back(element.GetString(), element.GetStringLength());
            }
        }
    }
    return elements;
}

void addMarkedNames(const std::vector<std::pair<std::string, int>>& marks, rapidjson::Value* body, Allocator& allocator)
{
    for (const auto& mark : marks) {
        // Keeps the answer free of duplicate members: a name listed twice is added once, with its
        // first mark.
        if (!body->HasMember(mark.first.c_str())) {
            body->AddMember(textValue(mark.first, allocator), rapidjson::Value(mark.second), allocator);
        }
    }
}

void reloadModules(const std::vector<std::string>& modules, const DebugHost& host, rapidjson::Value* body,
                   Allocator& allocator)
{
    const std::string entry = host.entryFile ? host.entryFile() : std::string();
    std::vector<std::pair<std::string, int>> failed;
    // The outcome for the entry script is not put in the answer; only named modules that fail
    // appear there, each with 1.
    if (modules.empty()) {
        reloadModule("", entry);
    }
    for (const std::string& module : modules) {
        if (!reloadModule(module, entry)) {
            failed.emplace_back(module, 1);
        }
    }
    addMarkedNames(failed, body, allocator);
}

void removeFiles(const std::vector<std::string>& names, const DebugHost& host, rapidjson::Value* body,
                 Allocator& allocator)
{
    std::vector<std::pair<std::string, int>> marks;
    for (const std::string& name : names) {
        // Checked before the writer is used. Without an open writer and a root, each name is
        // answered as missing.
        const bool usable = host.writer && host.writer->isOpen() && !host.root.empty();
        const auto removal = usable ? host.writer->remove(name) : RootConfinedWriter::Removal::Missing;
        // In the answer 1 stands for missing and 2 for a failed removal. A removed file gets no
        // mark, and its record is dropped so that "getfileinfo" no longer lists it.
        if (removal == RootConfinedWriter::Removal::Missing) {
            marks.emplace_back(name, 1);
        } else if (removal == RootConfinedWriter::Removal::Failed) {
            brim::log("runtime: cannot remove \"%s\" below the root", name.c_str());
            marks.emplace_back(name, 2);
        } else if (host.records) {
            host.records->remove(name);
        }
    }
    addMarkedNames(marks, body, allocator);
}

// The members a command adds to the answer.
void dispatch(const std::string& command, const rapidjson::Value& request, const DebugHost& host,
              rapidjson::Document* answer)
{
    // The body is built with the answer's own allocator because AddMember moves it into the answer
    // without copying its strings.
    Allocator& allocator = answer->GetAllocator();
    rapidjson::Value body(rapidjson::kObjectType);
    bool withBody = true;
    int code = 0;
    bool present = false;
    if (command == "start-logic") {
        withBody = false;
        code = startLogic(request, host);
    } else if (command == "reload") {
        const std::vector<std::string> modules = stringElements(request, "modulefiles", &present);
        // Without the list the answer has no body, but the code is still 0.
        withBody = present;
        if (present) {
            reloadModules(modules, host, &body, allocator);
        }
    } else if (command == "getversion") {
        // StringRef stores only the pointer, which is enough for a string literal.
        body.AddMember("version", rapidjson::StringRef(kRuntimeVersion), allocator);
    } else if (command == "getfileinfo") {
        if (host.records) {
            host.records->forEachRecord([&](const std::string& path, const std::string& stamp) {
                body.AddMember(textValue(path, allocator), textValue(stamp, allocator), allocator);
            });
        }
    } else if (command == "getEntryfile") {
        body.AddMember("entryfile", textValue(host.entryFile ? host.entryFile() : "", allocator), allocator);
    } else if (command == "getIP") {
        body.AddMember("IP", textValue(host.localAddress ? host.localAddress() : "", allocator), allocator);
    } else if (command == "remove") {
        const std::vector<std::string> names = stringElements(request, "files", &present);
        withBody = present;
        if (present) {
            removeFiles(names, host, &body, allocator);
        }
    } else {
        // "shutdownapp" and unknown commands share this branch and are answered with "cmd" and
        // "seq" alone, without a body or code.
        if (command == "shutdownapp" && host.closeWindow) {
            host.closeWindow();
        }
        return;
    }
    if (withBody) {
        answer->AddMember("body", body, allocator);
    }
    answer->AddMember("code", code, allocator);
}

// Declared early because both hooks call it before its definition.
std::string belowRoot(const std::string& path);

// Lua: self, path. Relative paths are joined to the root as they stand,
// the way uploads are.
int addSearchPathHook(lua_State* L)
{
    // The type is compared exactly because lua_isstring would accept numbers too. Calls with other
    // arguments are ignored without an error.
    if (lua_gettop(L) == 2 && lua_type(L, 2) == LUA_TSTRING) {
        std::string path = lua_tostring(L, 2);
        brim::FileUtils* files = brim::FileUtils::getInstance();
        if (!files->isAbsolutePath(path)) {
            path = belowRoot(path);
        }
        files->addSearchPath(path, false);
    }
    return 0;
}

// Lua: self, array of strings.
int setSearchPathsHook(lua_State* L)
{
    if (lua_gettop(L) != 2 || !lua_istable(L, 2)) {
        return 0;
    }
    std::vector<std::string> paths;
    brim::FileUtils* files = brim::FileUtils::getInstance();
    const int count = static_cast<int>(lua_objlen(L, 2));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, 2, i);
        // All or nothing: one element that is not a string leaves the current search paths as they
        // were, since they are set only after the loop.
        if (lua_type(L, -1) != LUA_TSTRING) {
            lua_pop(L, 1);
            return 0;
        }
        // Copied before the pop, because Lua may free the string once it is off the stack.
        std::string path = lua_tostring(L, -1);
        lua_pop(L, 1);
        paths.push_back(files->isAbsolutePath(path) ? path : belowRoot(path));
    }
    files->setSearchPaths(paths);
    return 0;
}

// One "/" between root and path, as uploads are joined; without a root
// the path stays as given rather than turning absolute.
std::string belowRoot(const std::string& path)
{
    if (runtimeRootPath.empty()) {
        return path;
    }
    // A root of "/data/dev" or "/data/dev/" turns "res" into "/data/dev/res" either way.
    const bool slashed = runtimeRootPath.back() == '/';
    return runtimeRootPath + (slashed ? "" : "/") + path;
}

// Turns a package.loaded key into a file path: "app.views.Main" becomes "app/views/Main.lua". The
// suffix has to go before the dots are replaced, or "main.lua" would end up as "main/lua.lua".
std::string moduleFileOfKey(std::string key)
{
    const std::size_t lua = key.rfind(".lua");
    if (lua != std::string::npos) {
        key.erase(lua);
    }
    for (char& c : key) {
        if (c == '.' || c == '\\') {
            c = '/';
        }
    }
    return key + ".lua";
}

}  // namespace

const char* getRuntimeVersion()
{
    return kRuntimeVersion;
}

std::string runDebugCommand(const std::string& request, const DebugHost& host)
{
    rapidjson::Document parsed;
    const brim::JsonParseResult result = brim::parseJsonBounded(parsed, request.data(), request.size());
    if (!result) {
        brim::log("runtime: a debug request is not JSON (%s)", result.describe().c_str());
        return std::string();
    }
    // FindMember needs an object, so valid JSON of another kind, such as an array, ends here
    // without an answer.
    if (!parsed.IsObject()) {
        return std::string();
    }
    const auto cmd = parsed.FindMember("cmd");
    if (cmd == parsed.MemberEnd() || !cmd->value.IsString()) {
        return std::string();
    }
    const std::string command(cmd->value.GetString(), cmd->value.GetStringLength());
    rapidjson::Document answer;
    answer.SetObject();
    Allocator& allocator = answer.GetAllocator();
    answer.AddMember("cmd", textValue(command, allocator), allocator);
    // "seq" is handed back with whatever type it came in, as a deep copy in the answer's
    // allocator, because it belongs to the other document.
    const auto seq = parsed.FindMember("seq");
    if (seq != parsed.MemberEnd()) {
        answer.AddMember("seq", rapidjson::Value(seq->value, allocator), allocator);
    }
    dispatch(command, parsed, host, &answer);
    return frameAnswer(answer);
}

void runEntryWithDebugArgs(const DebugValue* debugConfig, const DebugHost& host)
{
    brim::LuaEngine* engine = brim::LuaEngine::getInstance();
    brim::LuaStack* stack = engine->getLuaStack();
    lua_State* L = stack->getLuaState();
    if (debugConfig) {
        // require('debugger')(config, root), through the C API.
        stack->runProtected("while starting the debugger", [&] {
            lua_getglobal(L, "require");
            lua_pushstring(L, "debugger");
            // On success the debugger's function stays on the stack; the configuration and the
            // root are pushed above it as its two arguments.
            if (lua_pcall(L, 1, 1, 0) != 0) {
                brim::log("runtime: require('debugger') failed: %s", lua_tostring(L, -1));
                lua_pop(L, 1);
                return 0;
            }
            pushDebugValue(L, *debugConfig);
            lua_pushlstring(L, host.root.data(), host.root.size());
            return stack->executeFunction(2);
        });
        brim::log("debug args = require('debugger')(<debugcfg>,'%s')", host.root.c_str());
    }
    const std::string entry = host.entryFile ? host.entryFile() : std::string();
    // Runs even when the debugger could not be started, because a failure above only ends the
    // protected block.
    engine->executeScriptFile(entry.c_str());
}

bool reloadModule(const std::string& moduleFile, const std::string& entryFile)
{
    // The font, texture and file caches are purged before the require, so that the module does not
    // start with entries from before the reload. Frames and textures are touched only when there
    // is a GL view.
    brim::FontFNT::purgeCachedData();
    brim::Director* director = brim::Director::getInstance();
    if (director->getOpenGLView()) {
        brim::SpriteFrameCache::getInstance()->removeSpriteFrames();
        director->getTextureCache()->removeAllTextures();
    }
    brim::FileUtils::getInstance()->purgeCachedEntries();

    brim::LuaStack* stack = brim::LuaEngine::getInstance()->getLuaStack();
    lua_State* L = stack->getLuaState();
    const char* module = entryFile.c_str();
    return stack->runProtected("while reloading a module", [&] {
        // Any non-empty name replaces the entry here, even when no loaded module matched, so a
        // module that was not loaded before can be required too. Both strings outlive the block,
        // which keeps the pointer valid for the log.
        if (unloadMatchingModules(L, moduleFile)) module = moduleFile.c_str();
        // The name goes to require as a value, never into code.
        lua_getglobal(L, "require");
        lua_pushstring(L, module);
        if (lua_pcall(L, 1, 0, 0) != 0) {
            brim::log("runtime: reloading %s failed: %s", module, lua_tostring(L, -1));
            lua_pop(L, 1);
            return 0;
        }
        // The block gives 1 for success and 0 after a Lua error, and the comparison turns that
        // into the result.
        return 1;
    }) != 0;
}

bool unloadMatchingModules(lua_State* L, const std::string& moduleFile)
{
    if (moduleFile.empty()) {
        return false;
    }
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaded");
    std::vector<std::string> matching;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // Drops the value but keeps the key, which lua_next needs to find the following entry.
        lua_pop(L, 1);
        if (lua_type(L, -1) != LUA_TSTRING) {
            continue;  // lua_tolstring on a number key would confuse lua_next
        }
        const std::string key = lua_tostring(L, -1);
        const std::string file = moduleFileOfKey(key);
        // For "src/app/Main.lua" the key "app.Main" gives "app/Main.lua", found at 4 after a "/",
        // so it matches. For "src/DoMain.lua" the key "Main" gives "Main.lua", found at 6 after an
        // "o", so it does not.
        const std::size_t at = moduleFile.rfind(file);
        if (at != std::string::npos && (at == 0 || moduleFile[at - 1] == '/')) {
            matching.push_back(key);
        }
    }
    // With its entry set to nil, a module is loaded from its file again at the next require.
    for (const std::string& key : matching) {
        lua_pushnil(L);
        lua_setfield(L, -2, key.c_str());
    }
    // The last lua_next has popped the key, so only "package" and "loaded" are left to remove.
    lua_pop(L, 2);
    return true;
}

void installSearchPathHooks(lua_State* L)
{
    // The class table must already be in the registry; otherwise nothing is replaced. Each
    // lua_setfield pops its function, and the final pop takes the table, or whatever else was
    // found.
    lua_getfield(L, LUA_REGISTRYINDEX, "cc.FileUtils");
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, addSearchPathHook);
        lua_setfield(L, -2, "addSearchPath");
        lua_pushcfunction(L, setSearchPathsHook);
        lua_setfield(L, -2, "setSearchPaths");
    }
    lua_pop(L, 1);
}

}  // namespace runtime
