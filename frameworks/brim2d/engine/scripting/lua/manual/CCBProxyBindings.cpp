// "cc.CCBProxy": scripts load BrimBuilder documents and bind the loaded menu
// items and controls to Lua functions. A wrong call gives no results and one
// folded log line.

#include <string>

#include <tolua++.h>

#include "2d/MenuItem.h"
#include "editors/brimbuilder/CCBReader.h"
#include "extensions/Control.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/manual/CCBProxy.h"
#include "scripting/lua/manual/ExtensionBindings.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace brim {

namespace {

constexpr const char* kProxyClassName = "cc.CCBProxy";

/** The engine object of class T at index; null for nil, another class or a non-object. */
template <class T>
T* engineObjectAt(lua_State* L, int index) {
    if (!lua_isuserdata(L, index) || !manual::isEngineObject(L, index)) return nullptr;
    return dynamic_cast<T*>(static_cast<Ref*>(luaUserTypePointer(L, index)));
}

int create(lua_State* L) {
    if (manual::argumentCount(L) != 0) {
        return bind::refuseCount(L, kProxyClassName, "create", manual::argumentCount(L), "0 arguments");
    }
    CCBProxy* proxy = CCBProxy::create();
    if (!proxy) return 0;
    pushObjectToLua(L, kProxyClassName, proxy);
    return 1;
}

int createCCBReader(lua_State* L) {
    auto* proxy = engineObjectAt<CCBProxy>(L, 1);
    if (!proxy || manual::argumentCount(L) != 0) {
        return manual::refuseManualCall(L, kProxyClassName, "createCCBReader", proxy, "0 arguments");
    }
    pushObjectToLua(L, "cc.CCBReader", proxy->createCCBReader());
    return 1;
}

/** file name, reader [, set owner (true)] */
int readCCBFromFile(lua_State* L) {
    manual::ManualCall call(L, kProxyClassName, "readCCBFromFile");
    auto* proxy = engineObjectAt<CCBProxy>(L, 1);
    const int argc = manual::argumentCount(L);
    if (!proxy || argc < 2 || argc > 3) return call.refuse(proxy, "2 or 3 arguments");
    std::string fileName;
    bool setOwner = true;
    if (!call.read(2, &fileName, "a string") || (argc == 3 && !call.read(4, &setOwner, "a boolean"))) {
        return call.refuseArgument();
    }
    Node* root = proxy->readCCBFromFile(fileName.c_str(), engineObjectAt<CCBReader>(L, 3), setOwner);
    root ? pushObjectToLua(L, "cc.Node", root) : lua_pushnil(L);
    return 1;
}

int getNodeTypeName(lua_State* L) {
    auto* proxy = engineObjectAt<CCBProxy>(L, 1);
    if (!proxy || manual::argumentCount(L) != 1) {
        return manual::refuseManualCall(L, kProxyClassName, "getNodeTypeName", proxy, "1 argument");
    }
    const char* name = proxy->getNodeTypeName(engineObjectAt<Node>(L, 2));
    name ? lua_pushstring(L, name) : lua_pushnil(L);
    return 1;
}

/**
 * node, function [, events mask (1)]. Each bound kind gets an id of its own:
 * the registry releases the id of a kind when that kind is rebound, and the
 * other kinds must keep their function.
 */
int setCallback(lua_State* L) {
    manual::ManualCall call(L, kProxyClassName, "setCallback");
    auto* proxy = engineObjectAt<CCBProxy>(L, 1);
    const int argc = manual::argumentCount(L);
    if (!proxy || argc < 2 || argc > 3) return call.refuse(proxy, "2 or 3 arguments");
    int mask = 1;
    auto* node = engineObjectAt<Node>(L, 2);
    if (!call.check(dynamic_cast<MenuItem*>(node) || dynamic_cast<extension::Control*>(node), 2,
                    "a cc.MenuItem or cc.Control") ||
        !call.check(lua_isfunction(L, 3), 3, "a function") || (argc == 3 && !call.read(4, &mask, "a number"))) {
        return call.refuseArgument();
    }
    if (dynamic_cast<MenuItem*>(node)) {
        proxy->setCallback(node, manual::makeHandler(L, 3), mask);
    } else if (dynamic_cast<extension::Control*>(node)) {
        for (int bit = 0; bit < extension::Control::kEventCount; ++bit) {
            if (mask & (1 << bit)) proxy->setCallback(node, manual::makeHandler(L, 3), 1 << bit);
        }
    }
    return 0;
}

}  // namespace

int register_ccb_proxy(lua_State* L) {
    tolua_open(L);
    tolua_usertype(L, kProxyClassName);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_module(L, "cc", 0);
    tolua_beginmodule(L, "cc");
    tolua_cclass(L, "CCBProxy", kProxyClassName, "cc.Layer", nullptr);
    tolua_beginmodule(L, "CCBProxy");
    tolua_function(L, "create", create);
    tolua_function(L, "createCCBReader", createCCBReader);
    tolua_function(L, "readCCBFromFile", readCCBFromFile);
    tolua_function(L, "getNodeTypeName", getNodeTypeName);
    tolua_function(L, "setCallback", setCallback);
    tolua_endmodule(L);
    tolua_endmodule(L);
    tolua_endmodule(L);
    // Type id only: no short name, so no lookup by "CCBProxy" is taken over.
    luaTypeNameByTypeId[typeid(CCBProxy).name()] = kProxyClassName;
    return 1;
}

}  // namespace brim
