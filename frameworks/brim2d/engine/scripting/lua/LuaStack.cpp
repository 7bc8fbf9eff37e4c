#include "scripting/lua/LuaStack.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/ZipUtils.h"
#include "scripting/lua/LuaDeprecatedConversions.h"
#include "scripting/lua/LuaModules.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/tolua_fix.h"
#include "scripting/lua/xxtea.h"

// LuaSocket's C openers. Its own header pulls in a compatibility header that
// Debian does not ship for Lua 5.1, so they are declared here.
extern "C" int luaopen_socket_core(lua_State* L);
extern "C" int luaopen_mime_core(lua_State* L);

namespace brim {

namespace {

// The address is the registry key under which a state knows its stack.
const char kOwnerKey = 0;
// Registry keys of the native functions every protected call starts with.
// Kept in the state rather than made per call: making one is an allocation,
// which may run a collection step before a message handler is in place.
const char kWorkKey = 0;
const char kEngineHandlerKey = 0;
const char kCollectKey = 0;

const char* const kTracebackFunction = "__G__TRACKBACK__";

/** A piece of engine work run by LuaStack::runProtected. */
struct ProtectedWork {
    LuaStack* stack;
    const std::function<int()>* run;
    const char* where;
    int result;
};

/** The message handler of calls made while the scripts have none of their
 *  own: the error text followed by the traceback of where it happened, taken
 *  before the failed call unwinds, so that the error can be logged. */
int engineMessageHandler(lua_State* L) {
    if (!lua_isstring(L, 1)) {
        lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        lua_replace(L, 1);
    }
    lua_settop(L, 1);
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceback");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, 1);
            // Level 2 starts the traceback at the function that raised the
            // error, leaving out this handler.
            lua_pushinteger(L, 2);
            if (lua_pcall(L, 2, 1, 0) == 0 && lua_isstring(L, -1)) return 1;
        }
    }
    // The scripts took debug.traceback away: the message alone.
    lua_settop(L, 1);
    return 1;
}

/** The text of an error value, without converting it: a conversion can
 *  allocate, and the report of a failed call must not fail itself. */
const char* errorText(lua_State* L) {
    return lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no message)";
}

/** Where a called function was defined, read before the call: the one line
 *  a call that ran out of memory leaves can say no more, for Lua calls no
 *  message handler then and the error has no position. */
struct CalledFunction {
    lua_Debug info;
    bool known;
};

CalledFunction calledFunctionAt(lua_State* L, int index) {
    CalledFunction called;
    lua_pushvalue(L, index);
    called.known = lua_getinfo(L, ">S", &called.info) != 0;
    return called;
}

struct Where {
    char text[LUA_IDSIZE + 48];
};

/** Formatted only for a call that ran out of memory, the one report that
 *  uses it. */
Where whereFailed(int status, const CalledFunction& called) {
    Where where{""};
    if (status != LUA_ERRMEM) return where;
    const lua_Debug& info = called.info;
    if (!called.known || !info.what || std::strcmp(info.what, "C") == 0) {
        std::snprintf(where.text, sizeof where.text, "while calling a native function");
    } else if (std::strcmp(info.what, "main") == 0) {
        std::snprintf(where.text, sizeof where.text, "while running the chunk %s", info.short_src);
    } else {
        std::snprintf(where.text, sizeof where.text, "while calling the function at %s:%d", info.short_src,
                      info.linedefined);
    }
    return where;
}

void setOwner(lua_State* L, LuaStack* stack) {
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
    lua_pushlightuserdata(L, stack);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void storeNative(lua_State* L, const char& key, lua_CFunction function) {
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_pushcfunction(L, function);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

/** Pushes the stored function without allocating; made afresh only in a
 *  state that has none stored. */
void pushNative(lua_State* L, const char& key, lua_CFunction function) {
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1)) return;
    lua_pop(L, 1);
    lua_pushcfunction(L, function);
}

int collectGarbage(lua_State* L) {
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

/** After memory ran out the state is full of what the failed call left, and
 *  Lua collects none of it before it next finds no memory: without a
 *  collection the next allocation fails too, and the game cannot go on. */
void logOutOfMemory(lua_State* L, const char* where) {
    log("[LUA ERROR] not enough memory %s", where);
    // Called through a function the state keeps: making one could fail too.
    pushNative(L, kCollectKey, collectGarbage);
    if (lua_pcall(L, 0, 0, 0) != 0) {
        log("[LUA ERROR] %s (while collecting garbage)", errorText(L));
        lua_pop(L, 1);
    }
}

/** A zlib or gzip header; anything else is loaded without trying to inflate
 *  it, which would only log a failure for every plain payload. */
bool looksCompressed(const unsigned char* data, uint32_t length) {
    if (length < 2) return false;
    if (ZipUtils::isGZipBuffer(data, length)) return true;
    const unsigned header = unsigned(data[0]) << 8 | data[1];
    return (data[0] & 0x0f) == 8 && (data[0] >> 4) <= 7 && header % 31 == 0;
}

std::string joinedSearchPaths() {
    std::string joined;
    for (const std::string& path : FileUtils::getInstance()->getSearchPaths()) {
        joined += (joined.empty() ? "\"" : ", \"") + path + "\"";
    }
    return joined.empty() ? "none" : joined;
}

/** Runs require on the name without splicing the name into code. */
int requireModule(LuaStack* stack, const char* name) {
    lua_State* L = stack->getLuaState();
    // Named so that errors and tracebacks point at the require, not at
    // this line of code.
    static const char kCode[] = "require((...))";
    if (luaL_loadbuffer(L, kCode, sizeof kCode - 1, "=require") != 0) {
        lua_pop(L, 1);
        return 0;
    }
    lua_pushstring(L, name);
    return stack->executeFunction(1);
}

std::string moduleFileStem(const char* moduleName) {
    std::string name(moduleName);
    const size_t suffix = name.rfind(".lua");
    if (suffix != std::string::npos) name.erase(suffix);
    for (char& c : name) {
        if (c == '.') c = '/';
    }
    return name;
}

std::string packagePath(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    const char* path = lua_tostring(L, -1);
    std::string result = path ? path : "";
    lua_pop(L, 2);
    return result;
}

/** For each package.path prefix in order, "<prefix><stem>.luac" then ".lua";
 *  the first that exists, or "". */
std::string findScript(const std::string& path, const std::string& stem) {
    FileUtils* files = FileUtils::getInstance();
    size_t start = 0;
    while (true) {
        const size_t end = path.find(';', start);
        std::string entry = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (entry.compare(0, 2, "./") == 0) entry.erase(0, 2);
        const std::string prefix = entry.substr(0, entry.find("?.lua"));
        for (const char* extension : {".luac", ".lua"}) {
            std::string candidate = prefix + stem + extension;
            if (files->isFileExist(candidate)) return candidate;
        }
        if (end == std::string::npos) return std::string();
        start = end + 1;
    }
}

}  // namespace

LuaStack::LuaStack() = default;

LuaStack::~LuaStack() {
    cleanupXXTEAKeyAndSign();
    if (_state) lua_close(_state);
}

LuaStack* LuaStack::create() {
    auto* stack = new LuaStack();
    stack->init();
    stack->autorelease();
    return stack;
}

LuaStack* LuaStack::attach(lua_State* L) {
    auto* stack = new LuaStack();
    stack->_state = L;
    setOwner(L, stack);
    stack->storeNatives();
    stack->autorelease();
    return stack;
}

LuaStack* LuaStack::fromState(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* stack = static_cast<LuaStack*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return stack;
}

bool LuaStack::init() {
    _state = luaL_newstate();
    // LuaJIT can fail here when it finds no memory it can address.
    if (!_state) {
        log("Lua: cannot create a script state: out of memory");
        return false;
    }
    // Opening allocates throughout, and nothing protects it yet.
    if (lua_cpcall(_state, openState, this) != 0) {
        log("Lua: cannot open the script state: %s", errorText(_state));
        lua_pop(_state, 1);
        return false;
    }
    return true;
}

int LuaStack::openState(lua_State* L) {
    auto* stack = static_cast<LuaStack*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    luaL_openlibs(L);
    setOwner(L, stack);
    stack->storeNatives();
    toluafixOpen(L);
    lua_register(L, "print", luaPrint);
    preloadLuaExtensions(L);
    // The map describes the classes of the current state only.
    luaTypeNameByTypeId.clear();
    registerLuaModules(L);
    stack->addLuaLoader(fileUtilsLuaLoader);
    return 0;
}

void LuaStack::addSearchPath(const char* path) {
    const int top = lua_gettop(_state);
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "path");
    const char* current = lua_tostring(_state, -1);
    lua_pushfstring(_state, "%s;%s/?.lua", current ? current : "", path ? path : "");
    lua_setfield(_state, -3, "path");
    lua_settop(_state, top);
}

void LuaStack::addLuaLoader(lua_CFunction loader) {
    if (!loader) return;
    const int top = lua_gettop(_state);
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaders");
    const int count = int(lua_objlen(_state, -1));
    for (int i = count; i >= 2; --i) {
        lua_rawgeti(_state, -1, i);
        lua_rawseti(_state, -2, i + 1);
    }
    lua_pushcfunction(_state, loader);
    lua_rawseti(_state, -2, 2);
    lua_setfield(_state, -2, "loaders");
    lua_settop(_state, top);
}

int LuaStack::reload(const char* moduleName) {
    if (!moduleName || !*moduleName) return 1;
    const int top = lua_gettop(_state);
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaded");
    lua_getfield(_state, -1, moduleName);
    if (!lua_isnil(_state, -1)) {
        lua_pushnil(_state);
        lua_setfield(_state, -3, moduleName);
    }
    lua_settop(_state, top);
    return requireModule(this, moduleName);
}

void LuaStack::removeScriptObjectByObject(Ref* object) {
    if (object) toluafixRemoveObjectByRefId(_state, object->_luaID);
}

void LuaStack::removeScriptHandler(int handler) {
    toluafixRemoveFunctionByRefId(_state, handler);
}

int LuaStack::reallocateScriptHandler(int handler) {
    if (!pushFunctionByHandler(handler)) return -1;
    const int newHandler = toluafixRefFunction(_state, -1);
    lua_pop(_state, 1);
    return newHandler;
}

int LuaStack::executeString(const char* code) {
    if (!code) return 0;
    // No message handler sees a compile error, so it is logged here; its
    // message is then dropped by executeFunction as not a function.
    if (luaL_loadstring(_state, code) != 0) log("[LUA ERROR] %s", lua_tostring(_state, -1));
    return executeFunction(0);
}

int LuaStack::executeScriptFile(const char* file) {
    if (!file) return 0;
    if (!findsScript(file)) {
        log("[LUA ERROR] cannot find entry script %s (package.path \"%s\", search paths %s)", file,
            packagePath(_state).c_str(), joinedSearchPaths().c_str());
    }
    return requireModule(this, file);
}

bool LuaStack::findsScript(const char* moduleName) {
    if (!moduleName) return false;
    const int top = lua_gettop(_state);
    lua_getglobal(_state, "package");
    lua_getfield(_state, -1, "loaded");
    lua_getfield(_state, -1, moduleName);
    lua_getfield(_state, -3, "preload");
    lua_getfield(_state, -1, moduleName);
    const bool known = lua_toboolean(_state, -3) || !lua_isnil(_state, -1);
    lua_settop(_state, top);
    return known || !findScript(packagePath(_state), moduleFileStem(moduleName)).empty();
}

int LuaStack::executeGlobalFunction(const char* functionName) {
    if (!functionName) return 0;
    lua_getglobal(_state, functionName);
    // A non-function is dropped by executeFunction.
    return executeFunction(0);
}

void LuaStack::clean() {
    lua_settop(_state, 0);
}

void LuaStack::pushInt(int value) {
    lua_pushinteger(_state, value);
}

void LuaStack::pushFloat(float value) {
    lua_pushnumber(_state, value);
}

void LuaStack::pushLong(long value) {
    lua_pushnumber(_state, lua_Number(value));
}

void LuaStack::pushBoolean(bool value) {
    lua_pushboolean(_state, value);
}

void LuaStack::pushString(const char* text, int length) {
    lua_pushlstring(_state, text ? text : "", text && length > 0 ? size_t(length) : 0);
}

void LuaStack::pushString(const char* text) {
    lua_pushstring(_state, text ? text : "");
}

void LuaStack::pushNil() {
    lua_pushnil(_state);
}

void LuaStack::pushObject(Ref* object, const char* typeName) {
    if (!object) {
        lua_pushnil(_state);
        return;
    }
    toluafixPushObject(_state, int(object->_ID), &object->_luaID, object, typeName);
}

void LuaStack::pushLuaValue(const LuaValue& value) {
    switch (value.getType()) {
    case LuaValueType::INTEGER:
        pushInt(value.intValue());
        break;
    case LuaValueType::FLOAT:
        pushFloat(value.floatValue());
        break;
    case LuaValueType::BOOLEAN:
        pushBoolean(value.booleanValue());
        break;
    case LuaValueType::STRING:
        pushString(value.stringValue().c_str());
        break;
    case LuaValueType::DICT:
        pushLuaValueDict(value.dictValue());
        break;
    case LuaValueType::ARRAY:
        pushLuaValueArray(value.arrayValue());
        break;
    case LuaValueType::OBJECT:
        pushObject(value.ccobjectValue(), value.getObjectTypename().c_str());
        break;
    }
}

void LuaStack::pushLuaValueDict(const LuaValueDict& dict) {
    lua_newtable(_state);
    for (const auto& entry : dict) {
        lua_pushlstring(_state, entry.first.data(), entry.first.size());
        pushLuaValue(entry.second);
        lua_rawset(_state, -3);
    }
}

void LuaStack::pushLuaValueArray(const LuaValueArray& array) {
    lua_newtable(_state);
    int index = 1;
    for (const LuaValue& element : array) {
        pushLuaValue(element);
        lua_rawseti(_state, -2, index++);
    }
}

bool LuaStack::pushFunctionByHandler(int handler) {
    toluafixGetFunctionByRefId(_state, handler);
    if (lua_isfunction(_state, -1)) return true;
    lua_pop(_state, 1);
    return false;
}

LuaStack::MessageHandler LuaStack::insertMessageHandlerBelow(int functionIndex) {
    lua_getglobal(_state, kTracebackFunction);
    const bool engine = !lua_isfunction(_state, -1);
    if (engine) {
        lua_pop(_state, 1);
        pushNative(_state, kEngineHandlerKey, engineMessageHandler);
    }
    // functionIndex counted before the handler was pushed.
    lua_insert(_state, functionIndex - 1);
    return {lua_gettop(_state) + functionIndex, engine};
}

int LuaStack::executeFunction(int numArgs) {
    const int functionIndex = -(numArgs + 1);
    if (!lua_isfunction(_state, functionIndex)) {
        lua_pop(_state, numArgs + 1);
        return 0;
    }
    const CalledFunction called = calledFunctionAt(_state, functionIndex);
    const MessageHandler handler = insertMessageHandlerBelow(functionIndex);

    ++_callFromLuaDepth;
    const int error = lua_pcall(_state, numArgs, 1, handler.index);
    --_callFromLuaDepth;

    int result = 0;
    if (error) {
        reportFailedCall(error, handler, whereFailed(error, called).text);
    } else {
        if (lua_isnumber(_state, -1)) {
            result = int(lua_tointeger(_state, -1));
        } else if (lua_isboolean(_state, -1)) {
            result = lua_toboolean(_state, -1);
        }
    }
    // The result or the error value, and the message handler.
    lua_pop(_state, 2);
    return result;
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs) {
    // Not an empty stack: the engine calls handlers while a coroutine runs,
    // and below the arguments lie coroutine.resume's, the coroutine itself.
    const int base = std::max(lua_gettop(_state) - std::max(numArgs, 0), 0);
    int result = 0;
    if (pushFunctionByHandler(handler)) {
        if (numArgs > 0) lua_insert(_state, -(numArgs + 1));
        result = executeFunction(numArgs);
    }
    lua_settop(_state, base);
    return result;
}

int LuaStack::runProtected(const char* where, const std::function<int()>& work) {
    ProtectedWork job{this, &work, where, 0};
    const int top = lua_gettop(_state);
    const int status = lua_cpcall(_state, runWorkUnderHandler, &job);
    if (status == LUA_ERRMEM) {
        logOutOfMemory(_state, where);
    } else if (status != 0) {
        log("[LUA ERROR] %s (%s)", errorText(_state), where);
    }
    lua_settop(_state, top);
    return job.result;
}

void LuaStack::storeNatives() {
    storeNative(_state, kWorkKey, runWork);
    storeNative(_state, kEngineHandlerKey, engineMessageHandler);
    storeNative(_state, kCollectKey, collectGarbage);
}

int LuaStack::runWorkUnderHandler(lua_State* L) {
    auto* job = static_cast<ProtectedWork*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    pushNative(L, kWorkKey, runWork);
    lua_pushlightuserdata(L, job);
    // An error the work raises outside its calls (a finalizer's) is a script
    // error like any other: the same handler sees it.
    const MessageHandler handler = job->stack->insertMessageHandlerBelow(-2);
    const int status = lua_pcall(L, 1, 0, handler.index);
    if (status != 0) job->stack->reportFailedCall(status, handler, job->where);
    return 0;
}

int LuaStack::runWork(lua_State* L) {
    auto* job = static_cast<ProtectedWork*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    job->result = (*job->run)();
    return 0;
}

int LuaStack::callHandler(int handler, const ArgumentWriter& writeArguments, const char* where) {
    return runProtected(where, [&] {
        const int numArgs = writeArguments ? writeArguments(_state) : 0;
        return executeFunctionByHandler(handler, numArgs);
    });
}

void LuaStack::reportFailedCall(int status, const MessageHandler& handler, const char* where) {
    if (status == LUA_ERRMEM) {
        // Lua calls no message handler for it: nobody else reports it.
        logOutOfMemory(_state, where);
    } else if (handler.engine) {
        log("[LUA ERROR] %s", errorText(_state));
    } else if (status == LUA_ERRERR) {
        log("[LUA ERROR] %s failed while handling an error", kTracebackFunction);
    }
}

int LuaStack::executeFunction(int handler, int numArgs, int numResults, const ResultReader& reader) {
    const int base = lua_gettop(_state) - numArgs;
    // A handler without a function is a failure, and its arguments go with it.
    if (!pushFunctionByHandler(handler)) {
        lua_settop(_state, base);
        return 0;
    }
    if (numArgs > 0) lua_insert(_state, -(numArgs + 1));
    const CalledFunction called = calledFunctionAt(_state, -(numArgs + 1));
    const MessageHandler messageHandler = insertMessageHandlerBelow(-(numArgs + 1));

    ++_callFromLuaDepth;
    const int error = lua_pcall(_state, numArgs, numResults, messageHandler.index);
    --_callFromLuaDepth;

    if (error) {
        reportFailedCall(error, messageHandler, whereFailed(error, called).text);
        lua_settop(_state, base);
        return 0;
    }
    if (numResults > 0 && reader) reader(_state, numResults);
    lua_remove(_state, messageHandler.index);
    return 1;
}

int LuaStack::executeFunctionReturnArray(int handler, int numArgs, int numResults, __Array& results) {
    const int base = lua_gettop(_state) - numArgs;
    const int called = executeFunction(handler, numArgs, numResults, [&results](lua_State* L, int count) {
        popResultsToArray(L, count, &results);
    });
    lua_settop(_state, base);
    return called && numResults > 0 ? 1 : 0;
}

bool LuaStack::handleAssert(const char* message) {
    if (_callFromLuaDepth == 0) return false;
    lua_pushfstring(_state, "ASSERT FAILED ON LUA EXECUTE: %s", message ? message : "unknown");
    lua_error(_state);
    return true;  // not reached: lua_error unwinds
}

void LuaStack::setXXTEAKeyAndSign(const char* key, int keyLength, const char* sign, int signLength) {
    cleanupXXTEAKeyAndSign();
    if (!key || !sign || keyLength <= 0 || signLength <= 0) {
        _xxteaEnabled = false;
        return;
    }
    _xxteaKey = static_cast<char*>(std::malloc(size_t(keyLength)));
    _xxteaSign = static_cast<char*>(std::malloc(size_t(signLength)));
    if (!_xxteaKey || !_xxteaSign) {
        cleanupXXTEAKeyAndSign();
        _xxteaEnabled = false;
        return;
    }
    std::memcpy(_xxteaKey, key, size_t(keyLength));
    std::memcpy(_xxteaSign, sign, size_t(signLength));
    _xxteaKeyLength = keyLength;
    _xxteaSignLength = signLength;
    _xxteaEnabled = true;
}

void LuaStack::cleanupXXTEAKeyAndSign() {
    if (_xxteaKey) {
        // The key does not outlive its use in freed memory.
        std::memset(_xxteaKey, 0, size_t(_xxteaKeyLength));
        std::free(_xxteaKey);
    }
    std::free(_xxteaSign);
    _xxteaKey = nullptr;
    _xxteaSign = nullptr;
    _xxteaKeyLength = 0;
    _xxteaSignLength = 0;
}

int LuaStack::luaLoadBuffer(lua_State* L, const char* chunk, int chunkSize, const char* chunkName) {
    // Compared as text: a zero byte in the chunk's head is a mismatch.
    const bool signedChunk = _xxteaEnabled && _xxteaSign && chunk && chunkSize >= _xxteaSignLength &&
                             std::strncmp(chunk, _xxteaSign, size_t(_xxteaSignLength)) == 0;
    if (signedChunk) return loadSignedChunk(L, chunk, chunkSize, chunkName);
    return luaL_loadbuffer(L, chunk, size_t(chunkSize), chunkName);
}

int LuaStack::loadSignedChunk(lua_State* L, const char* chunk, int chunkSize, const char* chunkName) {
    uint32_t plainLength = 0;
    unsigned char* plain = xxteaDecryptBuffer(
        reinterpret_cast<const unsigned char*>(chunk) + _xxteaSignLength,
        uint32_t(chunkSize - _xxteaSignLength), reinterpret_cast<unsigned char*>(_xxteaKey),
        uint32_t(_xxteaKeyLength), &plainLength);
    if (!plain) {
        lua_pushfstring(L, "%s: signed chunk does not decrypt (wrong script key or damaged file)",
                        chunkName ? chunkName : "?");
        return LUA_ERRSYNTAX;
    }

    unsigned char* inflated = nullptr;
    ssize_t inflatedLength = 0;
    if (looksCompressed(plain, plainLength)) {
        inflatedLength = ZipUtils::inflateMemory(plain, ssize_t(plainLength), &inflated);
    }
    int status;
    if (inflatedLength > 0) {
        status = luaL_loadbuffer(L, reinterpret_cast<char*>(inflated), size_t(inflatedLength), chunkName);
        std::free(inflated);
    } else {
        status = luaL_loadbuffer(L, reinterpret_cast<char*>(plain), plainLength, chunkName);
    }
    std::free(plain);
    return status;
}

int fileUtilsLuaLoader(lua_State* L) {
    const char* moduleName = luaL_checkstring(L, 1);
    const std::string found = findScript(packagePath(L), moduleFileStem(moduleName));
    if (found.empty()) return 0;

    ssize_t size = 0;
    unsigned char* data = FileUtils::getInstance()->getFileData(found, "rb", &size);
    if (!data) {
        // require goes on to the next loader, whose message would not say why.
        log("[LUA ERROR] cannot read \"%s\"", found.c_str());
        return 0;
    }
    if (size > INT_MAX) {
        log("Lua loader: \"%s\" is too large to load", found.c_str());
        std::free(data);
        return 0;
    }

    const char* chunk = reinterpret_cast<const char*>(data);
    LuaStack* stack = LuaStack::fromState(L);
    const int status = stack ? stack->luaLoadBuffer(L, chunk, int(size), found.c_str())
                             : luaL_loadbuffer(L, chunk, size_t(size), found.c_str());
    std::free(data);
    // Logged here as well as returned: require only reports the message when
    // no later loader finds the module.
    if (status != 0) log("[LUA ERROR] cannot load \"%s\": %s", found.c_str(), lua_tostring(L, -1));
    return 1;
}

int luaPrint(lua_State* /*L*/) {
    return 0;
}

void preloadLuaExtensions(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, luaopen_socket_core);
    lua_setfield(L, -2, "socket.core");
    lua_pushcfunction(L, luaopen_mime_core);
    lua_setfield(L, -2, "mime.core");
    lua_pop(L, 2);
}

}  // namespace brim
