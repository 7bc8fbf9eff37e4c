#pragma once

// What the hand-written bindings share: adding methods to a class table the
// generated module registered, reading `self` cheaply, making handler ids,
// and the two readers that turn Lua values into engine lists. A hand-written
// binding answers a wrong call (argument count, conversion, null self) with
// no results and no Lua error.

#include <lua.hpp>

#include "foundation/Ref.h"
#include "foundation/Vector.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaStack.h"
#include "scripting/lua/ScriptHandlerMgr.h"
#include "scripting/lua/generated/BindingSupport.h"

namespace brim {
namespace manual {

/**
 * Adds the methods (ending with {nullptr, nullptr}) to the class table of
 * the Lua class; a later method of the same name replaces an earlier one.
 * A class that is not registered is left alone.
 */
void extendClass(lua_State* L, const char* luaName, const luaL_Reg* methods);

/** extendClass with one method. */
void addMethod(lua_State* L, const char* luaName, const char* method, lua_CFunction function);

/** The key of a class of the module "cc", looked up once per call site. */
#define BRIM_MANUAL_CLASS_KEY(luaName)                                      \
    ([]() -> const ::brim::bind::ClassKey& {                                \
        static const ::brim::bind::ClassKey key = ::brim::bind::coreClassKey(luaName); \
        return key;                                                         \
    }())

/** The arguments after self (or after the class table of a static creator). */
inline int argumentCount(lua_State* L) { return lua_gettop(L) - 1; }

/** The refusal line of a hand-written method (folded as the generated
 *  bindings' are): a self that holds no live object when self is null, else
 *  a call with arguments other than the counts it takes ("1 argument").
 *  Returns 0, the call's count of results. */
inline int refuseManualCall(lua_State* L, const char* luaClass, const char* method, const void* self,
                            const char* counts) {
    if (!self) return bind::refuseSelf(L, luaClass, method);
    return bind::refuseCount(L, luaClass, method, argumentCount(L), counts);
}

/**
 * The refusals of one hand-written call, named by its Lua class and method.
 * Each refuse logs one folded line as the generated bindings' refusals do and
 * returns 0, the call's count of results. The checks take stack indexes (self
 * or the class table is 1); the line counts arguments after it.
 */
class ManualCall {
public:
    ManualCall(lua_State* L, const char* luaClass, const char* method)
        : _L(L), _luaClass(luaClass), _method(method) {}

    /** A self that holds no live object of the class. */
    int refuseSelf() const { return bind::refuseSelf(_L, _luaClass, _method); }
    /** A count of arguments the call does not take (counts: "1 or 2 arguments"). */
    int refuseCount(const char* counts) const {
        return bind::refuseCount(_L, _luaClass, _method, argumentCount(_L), counts);
    }
    /** refuseSelf for a null self, else refuseCount. */
    int refuse(const void* self, const char* counts) const { return self ? refuseCount(counts) : refuseSelf(); }

    /** Whether the read of the argument at index passed; the first that failed
     *  is the one refuseArgument names. */
    bool check(bool read, int index, const char* form) { return _refusal.check(read, index, form); }
    template <class T>
    bool read(int index, T* out, const char* form) {
        return check(bind::readArg(_L, index, out), index, form);
    }
    /** The first argument that failed its check. */
    int refuseArgument() const {
        if (_refusal.index == 0) return refuseWhy("its arguments are of no form it takes");
        return bind::refuseArgument(_L, _luaClass, _method, _refusal);
    }
    /** A call refused for a reason of its own. */
    int refuseWhy(const char* why) const { return bind::refuseCall(_L, _luaClass, _method, why); }

private:
    lua_State* _L;
    const char* _luaClass;
    const char* _method;
    bind::Refusal _refusal;
};

/** The handler id of the value at index: 0 for anything but a function. */
int makeHandler(lua_State* L, int index);

/** Whether the value at index is a function, or nil for none; when not, the
 *  call's one refusal line names it: any other value would be bound as a
 *  handler never called, silently. */
inline bool isHandlerArgument(lua_State* L, int index, const char* luaClass, const char* method) {
    ManualCall call(L, luaClass, method);
    if (call.check(lua_isfunction(L, index) || lua_isnil(L, index), index, "a function or nil")) return true;
    call.refuseArgument();
    return false;
}

/** Binds a new handler id of the value at index to the object under the kind,
 *  releasing the object's earlier one. */
void bindHandler(lua_State* L, int index, void* object, ScriptHandlerMgr::HandlerType kind);

/** Releases a handler id (its function leaves the registry). */
void releaseHandler(int handler);

/** The state the script engine calls handlers in (a script may call a binding
 *  from a coroutine of its own); null without a Lua engine. */
lua_State* handlerState();

/** Calls the function of a captured handler id with the values that
 *  writeArguments pushes onto the handler state (it returns their count); its
 *  first result as an integer, 0 without a Lua engine. The pushing runs
 *  protected with the call (LuaStack::runProtected), and the stack ends as it
 *  was. */
int callCapturedHandler(int handler, const LuaStack::ArgumentWriter& writeArguments);

/** Binds the handler the source has under the kind, as a new id of the same
 *  function, to the copy; the new id, or 0 when the source has none. */
int copyHandler(Ref* source, Ref* copy, ScriptHandlerMgr::HandlerType kind);

/** Whether the userdata at index is a live "cc.Ref" or of a class derived from it. */
bool isEngineObject(lua_State* L, int index);

/**
 * The engine objects of the array table at index, in order, into out (which
 * retains them). Elements that are not userdata, hold no object or hold
 * one of another class are skipped; false when L or out is missing or the value is not a table.
 */
template <class T>
bool readTableToVector(lua_State* L, int index, Vector<T*>* out) {
    if (!L || !out || !lua_istable(L, index)) return false;
    const int length = int(lua_objlen(L, index));
    for (int i = 1; i <= length; ++i) {
        lua_rawgeti(L, index, i);
        // Checked, unlike a bare cast: a userdata of a plain type holds no object.
        if (lua_isuserdata(L, -1) && isEngineObject(L, -1)) {
            if (auto* object = dynamic_cast<T*>(static_cast<Ref*>(luaUserTypePointer(L, -1)))) {
                out->pushBack(object);
            }
        }
        lua_pop(L, 1);
    }
    return true;
}

/**
 * The count arguments from index 2 into out (which retains them): values that
 * are not userdata are skipped, and one userdata that is no engine object
 * fails the whole read. False too for a missing L or a count of 0.
 */
template <class T>
bool readVarargsToVector(lua_State* L, int count, Vector<T*>* out) {
    if (!L || !out || count <= 0) return false;
    Vector<T*> read;
    for (int index = 2; index <= count + 1; ++index) {
        if (!lua_isuserdata(L, index)) continue;
        if (!isEngineObject(L, index)) return false;
        if (auto* object = dynamic_cast<T*>(static_cast<Ref*>(luaUserTypePointer(L, index)))) {
            read.pushBack(object);
        }
    }
    for (T* object : read) out->pushBack(object);
    return true;
}

}  // namespace manual
}  // namespace brim
