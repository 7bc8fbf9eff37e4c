// "cc.XMLHttpRequest" for scripts. The methods take the shape of the
// hand-written bindings: a wrong argument count or a self that is not an
// XMLHttpRequest gives no results and no error, and one folded log line.

#include <lua.hpp>
#include <tolua++.h>

#include "foundation/AutoreleasePool.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/manual/LuaMinXmlHttpRequest.h"
#include "scripting/lua/manual/ManualSupport.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {

namespace {

// Exposes a reference-counted HTTP request to Lua as methods and properties. Every call recovers
// the native object through requestOf and gives up through a refusal when there is none; otherwise
// it converts the Lua arguments, forwards them and pushes what comes back. Methods and properties
// are listed in two tables, which register_xml_http_request walks to build the class. Lua does not
// own the requests: luaNew leaves them to the autorelease pool, and the userdata adds no
// reference. The ready state handler lives in ScriptHandlerMgr, keyed by the request.
constexpr const char* kRequestClassName = "cc.XMLHttpRequest";
// Registering and unregistering have to name the same kind, or a handler could not be found again.
constexpr auto kReadyStateKind = ScriptHandlerMgr::HandlerType::XMLHTTPREQUEST_READY_STATE_CHANGE;

// Gives null for a wrong type and for a userdata that holds no object, as happens when a script
// keeps one after the request has died. Each caller therefore tests the result before using it.
LuaMinXmlHttpRequest* requestOf(lua_State* L) {
    if (!isLuaUserType(L, 1, kRequestClassName, 0)) return nullptr;
    // The address was stored as a Ref*, so it has to be read back as one before the cast down to
    // the request type.
    return static_cast<LuaMinXmlHttpRequest*>(static_cast<Ref*>(luaUserTypePointer(L, 1)));
}

/** A string argument; nil reads as "". */
std::string stringArgument(lua_State* L, int index) {
    // Numbers are converted to their text, and the explicit length keeps zero bytes inside a
    // string.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

int refuse(lua_State* L, const char* method, const void* request, const char* counts) {
    return manual::refuseManualCall(L, kRequestClassName, method, request, counts);
}

int luaNew(lua_State* L) {
    // There is no request yet, so L merely serves as a pointer that is not null, leaving the
    // argument count as the thing refused.
    if (manual::argumentCount(L) != 0) return refuse(L, "new", L, "0 arguments");
    auto* request = new LuaMinXmlHttpRequest();
    // Balances the reference that new gave. A request that nothing else retains is released when
    // the pool drains, even while a script variable still holds the userdata.
    request->autorelease();
    // The request's own id becomes its Lua id on the first push. Should the push fail it leaves
    // nil, so there is one result either way.
    toluafixPushObject(L, int(request->_ID), &request->_luaID, request, kRequestClassName);
    return 1;
}

int luaOpen(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    const int count = manual::argumentCount(L);
    if (!request || count < 2 || count > 3) return refuse(L, "open", request, "2 or 3 arguments");
    // The count leaves out self, so the third argument is at index 4. Left out, it means
    // asynchronous; given, only false or nil makes the request synchronous, because Lua treats 0
    // as true.
    const bool async = count >= 3 ? lua_toboolean(L, 4) != 0 : true;
    request->open(stringArgument(L, 2), stringArgument(L, 3), async);
    return 0;
}

int luaSend(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request || manual::argumentCount(L) > 1) return refuse(L, "send", request, "0 or 1 arguments");
    size_t size = 0;
    // The pointer leads into Lua's own string, which stays on the stack while send runs, so it is
    // good only for that call. With no argument, or nil, send gets null and size 0.
    const char* data = manual::argumentCount(L) == 1 ? lua_tolstring(L, 2, &size) : nullptr;
    request->send(data, size);
    return 0;
}

int luaAbort(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    // Extra arguments are ignored here, so a missing request is the sole reason to refuse and the
    // count text is empty.
    if (!request) return refuse(L, "abort", nullptr, "");
    request->abort();
    return 0;
}

int luaSetRequestHeader(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request || manual::argumentCount(L) != 2) return refuse(L, "setRequestHeader", request, "2 arguments");
    request->setRequestHeader(stringArgument(L, 2), stringArgument(L, 3));
    return 0;
}

int luaGetAllResponseHeaders(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request || manual::argumentCount(L) != 0) return refuse(L, "getAllResponseHeaders", request, "0 arguments");
    const std::string all = request->getAllResponseHeaders();
    lua_pushlstring(L, all.data(), all.size());
    return 1;
}

int luaGetResponseHeader(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request || manual::argumentCount(L) != 1) return refuse(L, "getResponseHeader", request, "1 argument");
    const std::optional<std::string> value = request->getResponseHeader(stringArgument(L, 2));
    // No results read as nil in an expression, so a script can tell a header that is absent from
    // one whose value is empty.
    if (!value) return 0;
    lua_pushlstring(L, value->data(), value->size());
    return 1;
}

int registerRequestHandler(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request || manual::argumentCount(L) != 1) return refuse(L, "registerScriptHandler", request, "1 argument");
    // Tested before binding, so a value that is not a handler leaves an earlier registration in
    // place.
    if (!manual::isHandlerArgument(L, 2, kRequestClassName, "registerScriptHandler")) return 0;
    manual::bindHandler(L, 2, request, kReadyStateKind);
    return 0;
}

int unregisterRequestHandler(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request || manual::argumentCount(L) != 0) return refuse(L, "unregisterScriptHandler", request, "0 arguments");
    ScriptHandlerMgr::getInstance()->unregisterScriptHandler(request, kReadyStateKind);
    return 0;
}

// Properties. A getter is called with the object; a setter with the object
// and the one value assigned.

void pushBytes(lua_State* L, const std::vector<char>& bytes) {
    // An empty vector may return a null data pointer, so "" takes its place with length 0.
    lua_pushlstring(L, bytes.empty() ? "" : bytes.data(), bytes.size());
}

/** Every byte of the body as 1-based integers 0 to 255, the same on every read. */
void pushByteArray(lua_State* L, const std::vector<char>& bytes) {
    lua_createtable(L, int(bytes.size()), 0);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast, a platform with signed char would give -1 for the byte 0xFF instead of
        // 255.
        lua_pushinteger(L, static_cast<unsigned char>(bytes[i]));
        lua_rawseti(L, -2, int(i) + 1);
    }
}

void pushString(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

// The response type decides the Lua type of the result: a table of byte values for ARRAY_BUFFER, a
// string for every other kind. JSON also arrives as plain text, so decoding it is up to the
// script.
int getResponse(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request) return bind::refuseSelf(L, kRequestClassName, "response");
    if (request->getResponseType() == int(LuaMinXmlHttpRequest::ResponseType::ARRAY_BUFFER)) {
        pushByteArray(L, request->getResponseData());
    } else {
        pushString(L, request->getResponseText());
    }
    return 1;
}

// Gives the raw body as one Lua string whatever the response type, zero bytes included.
int getResponseData(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request) return bind::refuseSelf(L, kRequestClassName, "responseData");
    pushBytes(L, request->getResponseData());
    return 1;
}

/** A getter of one value, pushed by the form given. */
template <class Value, Value (LuaMinXmlHttpRequest::*get)() const, void (*pushValue)(lua_State*, Value),
          const char* kName>
int getter(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request) return bind::refuseSelf(L, kRequestClassName, kName);
    // The member function and the push function are template arguments, so each instance is a
    // plain lua_CFunction that needs no upvalues.
    pushValue(L, (request->*get)());
    return 1;
}

// For members that return a string by reference: there is one way to push them, so only the member
// and the name vary.
template <const std::string& (LuaMinXmlHttpRequest::*get)() const, const char* kName>
int textGetter(lua_State* L) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    if (!request) return bind::refuseSelf(L, kRequestClassName, kName);
    pushString(L, (request->*get)());
    return 1;
}

void pushInt(lua_State* L, int value) { lua_pushinteger(L, value); }
// Pushed as a number because 4294967295 does not fit a 32-bit lua_Integer, while a double holds
// every 32-bit unsigned value exactly.
void pushUnsigned(lua_State* L, unsigned int value) { lua_pushnumber(L, value); }
void pushBool(lua_State* L, bool value) { lua_pushboolean(L, value); }

/** The value assigned, when exactly one came; null after the refusal's line. */
LuaMinXmlHttpRequest* setterTarget(lua_State* L, const char* property) {
    LuaMinXmlHttpRequest* request = requestOf(L);
    // The request is tested first, so a call without one goes straight to the refusal, which also
    // covers a wrong number of values.
    if (request && manual::argumentCount(L) == 1) return request;
    refuse(L, property, request, "1 value");
    return nullptr;
}

int setResponseType(lua_State* L) {
    // One of the five kinds, 0 (string) to 4 (JSON); anything else keeps the
    // kind, with a log line, instead of storing a number no reply reads as.
    LuaMinXmlHttpRequest* request = setterTarget(L, "responseType");
    if (!request) return 0;
    const lua_Number kind = lua_tonumber(L, 2);
    // lua_tonumber gives 0 for a value that is not a number, and 0 is a valid kind, so
    // lua_isnumber has to confirm it. The range is checked before int(kind) because converting a
    // number too large for int is undefined. 2 and the string "2" pass; 1.5, 5 and NaN do not.
    if (lua_isnumber(L, 2) && kind >= 0 && kind <= int(LuaMinXmlHttpRequest::ResponseType::JSON) &&
        kind == lua_Number(int(kind))) {
        request->setResponseType(int(kind));
        return 0;
    }
    bind::Refusal refusal;
    refusal.index = 2;
    refusal.expected = "a whole number from 0 to 4";
    return bind::refuseArgument(L, kRequestClassName, "responseType", refusal);
}

int setTimeout(lua_State* L) {
    // Read as the generated bindings read unsigned numbers: -1 used to become
    // 4294967295; a number out of range keeps the timeout, with a log line.
    unsigned int timeout = 0;
    LuaMinXmlHttpRequest* request = setterTarget(L, "timeout");
    if (!request) return 0;
    // The request is changed only when the read succeeds, so after a refusal it keeps its old
    // timeout and not the 0 the local starts with.
    if (bind::readArg(L, 2, &timeout)) {
        request->setTimeout(timeout);
        return 0;
    }
    bind::Refusal refusal;
    refusal.index = 2;
    refusal.expected = "a number from 0 to 4294967295";
    return bind::refuseArgument(L, "cc.XMLHttpRequest", "timeout", refusal);
}

int setWithCredentials(lua_State* L) {
    if (LuaMinXmlHttpRequest* request = setterTarget(L, "withCredentials")) {
        // Any value is accepted by Lua's rules of truth: nil and false switch it off, while 0 and
        // "" switch it on.
        request->setWithCredentials(lua_toboolean(L, 2) != 0);
    }
    return 0;
}

// The registration loop stops at the entry with a null name, so that entry has to stay last.
const luaL_Reg kRequestMethods[] = {
    {"new", luaNew},
    {"open", luaOpen},
    {"send", luaSend},
    {"abort", luaAbort},
    {"setRequestHeader", luaSetRequestHeader},
    {"getAllResponseHeaders", luaGetAllResponseHeaders},
    {"getResponseHeader", luaGetResponseHeader},
    {"registerScriptHandler", registerRequestHandler},
    {"unregisterScriptHandler", unregisterRequestHandler},
    {nullptr, nullptr},
};

// One script property. A null set means that no native setter is registered for it.
struct Property {
    const char* name;
    lua_CFunction get;
    lua_CFunction set;
};

// Property names as template arguments, which need names with linkage.
const char kResponseType[] = "responseType";
const char kWithCredentials[] = "withCredentials";
const char kTimeout[] = "timeout";
const char kReadyState[] = "readyState";
const char kStatus[] = "status";
const char kStatusText[] = "statusText";
const char kResponseText[] = "responseText";

// Walked by range, so it needs no closing entry. The last two rows have functions of their own
// because they return the body in forms the getter templates do not cover.
const Property kProperties[] = {
    {kResponseType, getter<int, &LuaMinXmlHttpRequest::getResponseType, pushInt, kResponseType>, setResponseType},
    {kWithCredentials, getter<bool, &LuaMinXmlHttpRequest::getWithCredentials, pushBool, kWithCredentials>,
     setWithCredentials},
    {kTimeout, getter<unsigned int, &LuaMinXmlHttpRequest::getTimeout, pushUnsigned, kTimeout>, setTimeout},
    {kReadyState, getter<int, &LuaMinXmlHttpRequest::getReadyState, pushInt, kReadyState>, nullptr},
    {kStatus, getter<int, &LuaMinXmlHttpRequest::getStatus, pushInt, kStatus>, nullptr},
    {kStatusText, textGetter<&LuaMinXmlHttpRequest::getStatusText, kStatusText>, nullptr},
    {kResponseText, textGetter<&LuaMinXmlHttpRequest::getResponseText, kResponseText>, nullptr},
    {"response", getResponse, nullptr},
    {"responseData", getResponseData, nullptr},
};

}  // namespace

// Has to run before a script creates a request, since toluafixPushObject pushes nil for a class
// the state does not know. Naming "cc.Ref" as the base gives requests the methods registered
// there.
void register_xml_http_request(lua_State* L) {
    tolua_usertype(L, kRequestClassName);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    // No collector: objects live by their reference counts, never by Lua's.
    tolua_cclass(L, "XMLHttpRequest", kRequestClassName, "cc.Ref", nullptr);
    tolua_beginmodule(L, "XMLHttpRequest");
    // tolua_function and tolua_variable add to the table on top of the stack, so both loops have
    // to stay between the class's beginmodule and endmodule.
    for (const luaL_Reg* method = kRequestMethods; method->name; ++method) tolua_function(L, method->name, method->func);
    for (const Property& property : kProperties) tolua_variable(L, property.name, property.get, property.set);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    // Ties the C++ type to its Lua class name, so a push that goes by an object's run-time type
    // can find the class.
    registerLuaTypeName<LuaMinXmlHttpRequest>("XMLHttpRequest", kRequestClassName);
}

}  // namespace brim
