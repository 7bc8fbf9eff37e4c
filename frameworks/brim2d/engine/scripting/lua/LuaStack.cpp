#include "scripting/lua/LuaStack.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <lua.hpp>

#include "foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/ZipUtils.h"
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

const char* const kTracebackFunction = "__G__TRACKBACK__";

void setOwner(lua_State* L, LuaStack* stack) {
    lua_pushlightuserdata(L, const_cast<char*>(&kOwnerKey));
    lua_pushlightuserdata(L, stack);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

/** A zlib or gzip header; anything else is loaded without trying to inflate
 *  it, which would only log a failure for every plain payload. */
bool looksCompressed(const unsigned char* data, uint32_t length) {
    if (length < 2) return false;
    if (ZipUtils::isGZipBuffer(data, length)) return true;
    const unsigned header = unsigned(data[0]) << 8 | data[1];
    return (data[0] & 0x0f) == 8 && (data[0] >> 4) <= 7 && header % 31 == 0;
}

/** Runs require on the name without splicing the name into code. */
int requireModule(LuaStack* stack, const char* name) {
    lua_State* L = stack->getLuaState();
    if (luaL_loadstring(L, "require((...))") != 0) {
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
    luaL_openlibs(_state);
    setOwner(_state, this);
    toluafixOpen(_state);
    lua_register(_state, "print", luaPrint);
    preloadLuaExtensions(_state);
    // The map describes the classes of the current state only.
    luaTypeNameByTypeId.clear();
    registerLuaModules(_state);
    addLuaLoader(fileUtilsLuaLoader);
    return true;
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
    luaL_loadstring(_state, code);
    // A compile error leaves its message, which executeFunction drops.
    return executeFunction(0);
}

int LuaStack::executeScriptFile(const char* file) {
    if (!file) return 0;
    return requireModule(this, file);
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

int LuaStack::insertTracebackBelow(int functionIndex) {
    lua_getglobal(_state, kTracebackFunction);
    if (!lua_isfunction(_state, -1)) {
        lua_pop(_state, 1);
        return 0;
    }
    // functionIndex counted before the handler was pushed.
    lua_insert(_state, functionIndex - 1);
    return lua_gettop(_state) + functionIndex;
}

int LuaStack::executeFunction(int numArgs) {
    const int functionIndex = -(numArgs + 1);
    if (!lua_isfunction(_state, functionIndex)) {
        lua_pop(_state, numArgs + 1);
        return 0;
    }
    const int traceback = insertTracebackBelow(functionIndex);

    ++_callFromLuaDepth;
    const int error = lua_pcall(_state, numArgs, 1, traceback);
    --_callFromLuaDepth;

    int result = 0;
    if (!error) {
        if (lua_isnumber(_state, -1)) {
            result = int(lua_tointeger(_state, -1));
        } else if (lua_isboolean(_state, -1)) {
            result = lua_toboolean(_state, -1);
        }
    }
    // The result or the error value, and the message handler.
    lua_pop(_state, traceback ? 2 : 1);
    return result;
}

int LuaStack::executeFunctionByHandler(int handler, int numArgs) {
    int result = 0;
    if (pushFunctionByHandler(handler)) {
        if (numArgs > 0) lua_insert(_state, -(numArgs + 1));
        result = executeFunction(numArgs);
    }
    lua_settop(_state, 0);
    return result;
}

int LuaStack::executeFunction(int handler, int numArgs, int numResults, const ResultReader& reader) {
    const int base = lua_gettop(_state) - numArgs;
    // A handler without a function is a failure, and its arguments go with it.
    if (!pushFunctionByHandler(handler)) {
        lua_settop(_state, base);
        return 0;
    }
    if (numArgs > 0) lua_insert(_state, -(numArgs + 1));
    const int traceback = insertTracebackBelow(-(numArgs + 1));

    ++_callFromLuaDepth;
    const int error = lua_pcall(_state, numArgs, numResults, traceback);
    --_callFromLuaDepth;

    if (error) {
        lua_settop(_state, base);
        return 0;
    }
    if (numResults > 0 && reader) reader(_state, numResults);
    if (traceback) lua_remove(_state, traceback);
    return 1;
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
    if (!data) return 0;
    if (size > INT_MAX) {
        log("Lua loader: \"%s\" is too large to load", found.c_str());
        std::free(data);
        return 0;
    }

    const char* chunk = reinterpret_cast<const char*>(data);
    if (LuaStack* stack = LuaStack::fromState(L)) {
        stack->luaLoadBuffer(L, chunk, int(size), found.c_str());
    } else {
        luaL_loadbuffer(L, chunk, size_t(size), found.c_str());
    }
    std::free(data);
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
