// "cc.WebSocket" for scripts. Unlike most hand-written bindings these check
// every argument and raise an error naming the function. The objects belong
// to Lua's collector, which deletes them.

#include <lua.hpp>
#include <tolua++.h>

#include <cstring>
#include <string>
#include <vector>

#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedString.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/generated/BindingSupport.h"
#include "scripting/lua/generated/CheckedArguments.h"
#include "scripting/lua/manual/LuaWebSocket.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {

namespace {

// Puts native web socket connections behind a Lua class. Each entry point first checks the whole
// stack, from the class table or object at index 1 to the absence of surplus arguments, and only
// then touches native state. The three creators differ in the protocol list they build and meet in
// pushNewConnection, which hands the object to Lua's collector; collect is the other end of that
// ownership. Event handlers are kept in ScriptHandlerMgr under the socket's address and an event
// kind. register_web_socket has to run before register_web_socket_manual, which adds its two
// methods to the class table the first one creates.
constexpr const char* kWebSocketClassName = "cc.WebSocket";

using checked::raiseArgumentError;

/** The object at index 1 when it is one; the checks have passed. */
LuaWebSocket* self(lua_State* L) { return static_cast<LuaWebSocket*>(tolua_tousertype(L, 1, nullptr)); }

// Creators are called with a colon on the class, so index 1 holds the class table; the methods
// below expect an instance there instead.
bool isClassCall(lua_State* L, tolua_Error* error) { return tolua_isusertable(L, 1, kWebSocketClassName, 0, error); }
bool isObjectCall(lua_State* L, tolua_Error* error) { return tolua_isusertype(L, 1, kWebSocketClassName, 0, error); }

/** A URL or protocol name: a Lua string itself, not a number that would read as one. */
bool isText(lua_State* L, int index, tolua_Error* error)
{
    // lua_isstring would accept a number too, so the exact type is compared.
    if (lua_type(L, index) == LUA_TSTRING)
        return true;
    error->index = index;
    error->array = 0;
    error->type = "string";
    return false;
}

std::string stringAt(lua_State* L, int index)
{
    // The length comes from Lua, so zero bytes inside the string are kept.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

/** A connection to the URL at index 2, pushed as a userdata that Lua's collector owns. */
int pushNewConnection(lua_State* L, const std::vector<std::string>* protocols)
{
    auto* ws = new LuaWebSocket();
    ws->init(ws, stringAt(L, 2), protocols);
    tolua_pushusertype(L, ws, kWebSocketClassName);
    // tolua++ runs a class's collector only for userdata registered here; without this line
    // collect would not run for the connection and it would leak.
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

int createWebSocket(lua_State* L)
{
    tolua_Error error;
    // The tests run left to right and stop at the first failure, so error describes the first
    // wrong argument. The last one refuses a call with anything at index 3.
    if (!isClassCall(L, &error) || !isText(L, 2, &error) || !tolua_isnoobj(L, 3, &error))
        return raiseArgumentError(L, "#ferror in function 'create'.", &error);
    return pushNewConnection(L, nullptr);
}

int createByAProtocol(lua_State* L)
{
    tolua_Error error;
    if (!isClassCall(L, &error) || !isText(L, 2, &error) || !isText(L, 3, &error) ||
        !tolua_isnoobj(L, 4, &error))
        return raiseArgumentError(L, "#ferror in function 'createByAProtocol'.", &error);
    const std::vector<std::string> protocols = {stringAt(L, 3)};
    return pushNewConnection(L, &protocols);
}

/** The names of the string objects of the array, in order, up to its first empty slot. */
std::vector<std::string> protocolNames(const __Array* array)
{
    std::vector<std::string> names;
    // tolua++'s type check lets nil through, so a nil array arrives here as null and gives an
    // empty list.
    if (!array)
        return names;
    for (Ref* element : *array) {
        if (!element)
            break;
        // Elements of other types are skipped rather than ending the list: "chat", a number
        // object, "v2", an empty slot, "x" gives "chat" and "v2".
        if (const auto* name = dynamic_cast<const __String*>(element))
            names.emplace_back(name->getCString());
    }
    return names;
}

int createByProtocolArray(lua_State* L)
{
    tolua_Error error;
    if (!isClassCall(L, &error) || !isText(L, 2, &error) || !tolua_isusertype(L, 3, "CCArray", 0, &error) ||
        !tolua_isnoobj(L, 4, &error))
        return raiseArgumentError(L, "#ferror in function 'createByProtocolArray'.", &error);
    // The userdata holds a Ref address, so the void pointer has to become a Ref* before it is cast
    // down to the array type.
    const std::vector<std::string> protocols =
        protocolNames(static_cast<const __Array*>(static_cast<Ref*>(tolua_tousertype(L, 3, nullptr))));
    return pushNewConnection(L, &protocols);
}

int getReadyState(lua_State* L)
{
    tolua_Error error;
    if (!isObjectCall(L, &error) || !tolua_isnoobj(L, 2, &error))
        return raiseArgumentError(L, "#ferror in function 'getReadyState'.", &error);
    LuaWebSocket* ws = self(L);
    // A null self, such as a nil that passed the type check, reads as -1 here, where close and
    // sendString refuse the call.
    lua_pushinteger(L, ws ? int(ws->getReadyState()) : -1);
    return 1;
}

int close(lua_State* L)
{
    tolua_Error error;
    if (!isObjectCall(L, &error) || !tolua_isnoobj(L, 2, &error))
        return raiseArgumentError(L, "#ferror in function 'close'.", &error);
    LuaWebSocket* ws = self(L);
    if (!ws)
        return bind::refuseSelf(L, kWebSocketClassName, "close");
    ws->close();
    return 0;
}

int sendString(lua_State* L)
{
    tolua_Error error;
    if (!isObjectCall(L, &error) || !tolua_isstring(L, 2, 0, &error) || !tolua_isnoobj(L, 3, &error))
        return raiseArgumentError(L, "#ferror in function 'sendString'.", &error);
    LuaWebSocket* ws = self(L);
    size_t length = 0;
    const char* data = lua_tolstring(L, 2, &length);
    if (!ws)
        return bind::refuseSelf(L, kWebSocketClassName, "sendString");
    // nil passes tolua_isstring but has no text, so nothing is sent. An empty string is not null
    // and does go out, as an empty text message.
    if (!data)
        return 0;
    // A text message cannot carry a zero byte: such data goes out as binary, whole.
    if (std::memchr(data, '\0', length))
        ws->send(reinterpret_cast<const unsigned char*>(data), unsigned(length));
    else
        ws->send(std::string(data, length));
    return 0;
}

// The socket's four events, 0 (open) to 3 (error); any other number would
// name a handler kind of another class, or none.
constexpr lua_Number kLastEvent = 3;

// Turns a script's event number into a handler kind by adding it to WEBSOCKET_OPEN, so 2 gives the
// kind two places after it. This needs the four socket kinds to stay consecutive and in event
// order in the enumeration.
ScriptHandlerMgr::HandlerType kindOf(lua_State* L, int index, const char* errorText)
{
    const lua_Number event = lua_tonumber(L, index);
    // The range is tested in negated form so that NaN, which fails both comparisons, is refused
    // before int(event) is evaluated. The last test refuses fractions: 1.5 becomes 1, which
    // differs.
    if (!(event >= 0 && event <= kLastEvent) || event != lua_Number(int(event)))
        raiseArgumentError(L, errorText, index, "event kind 0 to 3");
    return ScriptHandlerMgr::HandlerType(int(ScriptHandlerMgr::HandlerType::WEBSOCKET_OPEN) + int(event));
}

int registerScriptHandler(lua_State* L)
{
    tolua_Error error;
    if (!isObjectCall(L, &error) || !toluafixIsFunction(L, 2, "LUA_FUNCTION", 0, &error) ||
        !tolua_isnumber(L, 3, 0, &error) || !tolua_isnoobj(L, 4, &error))
        return raiseArgumentError(L, "#ferror in function 'registerScriptHandler'.", &error);
    const ScriptHandlerMgr::HandlerType kind = kindOf(L, 3, "#ferror in function 'registerScriptHandler'.");
    LuaWebSocket* ws = self(L);
    if (!ws)
        return bind::refuseSelf(L, kWebSocketClassName, "registerScriptHandler");
    // The function is stored under a new id only after the event and the object have passed, since
    // a stored function stays referenced until its id is removed. The cast fixes which base
    // address serves as the key; unregisterScriptHandler has to use the same one.
    ScriptHandlerMgr::getInstance()->registerScriptHandler(static_cast<network::WebSocket*>(ws),
                                                           toluafixRefFunction(L, 2), kind);
    return 0;
}

int unregisterScriptHandler(lua_State* L)
{
    tolua_Error error;
    if (!isObjectCall(L, &error) || !tolua_isnumber(L, 2, 0, &error) || !tolua_isnoobj(L, 3, &error))
        return raiseArgumentError(L, "#ferror in function 'unregisterScriptHandler'.", &error);
    const ScriptHandlerMgr::HandlerType kind = kindOf(L, 2, "#ferror in function 'unregisterScriptHandler'.");
    LuaWebSocket* ws = self(L);
    if (!ws)
        return bind::refuseSelf(L, kWebSocketClassName, "unregisterScriptHandler");
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(static_cast<network::WebSocket*>(ws), kind);
    return 0;
}

int collect(lua_State* L)
{
    // Deleting null does nothing, so a userdata that no longer holds an object is harmless here.
    delete self(L);
    return 0;
}

}  // namespace

// Each tolua_beginmodule leaves its table on the stack for the calls that follow, so the three
// need three matching tolua_endmodule calls. Passing collect to tolua_cclass is what lets the
// registration in pushNewConnection take effect.
void register_web_socket(lua_State* L)
{
    tolua_usertype(L, kWebSocketClassName);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_cclass(L, "WebSocket", kWebSocketClassName, "", collect);
    tolua_beginmodule(L, "WebSocket");
    tolua_function(L, "create", createWebSocket);
    tolua_function(L, "createByAProtocol", createByAProtocol);
    tolua_function(L, "createByProtocolArray", createByProtocolArray);
    tolua_function(L, "getReadyState", getReadyState);
    tolua_function(L, "close", close);
    tolua_function(L, "sendString", sendString);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
}

int register_web_socket_manual(lua_State* L)
{
    lua_pushstring(L, kWebSocketClassName);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // The class table sits in the registry under the class name. If the class has not been
    // registered there is no table, and nothing is added.
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "registerScriptHandler");
        lua_pushcfunction(L, registerScriptHandler);
        lua_rawset(L, -3);
        lua_pushstring(L, "unregisterScriptHandler");
        lua_pushcfunction(L, unregisterScriptHandler);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return 1;
}

}  // namespace brim
