#include "scripting/lua/generated/ClassTables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <lua.hpp>
#include <tolua++.h>

#include "foundation/Log.h"
#include "scripting/lua/LuaObjectBlock.h"
#include "scripting/lua/generated/BindingSupport.h"
#include "scripting/lua/generated/LuaCoreBindings.h"

// A class table is also the metatable of its objects. Once complete, it holds
// every method its objects can call, so it serves as their __index table
// itself: the VM finds a method without calling into C, and LuaJIT compiles
// the lookup. The binding library's own rules need the object, so objects
// that need them get an index handler instead:
//   - objects with their own Lua table (a peer, made by tolua.setpeer or by
//     setting a field on the object), which comes before the class: they are
//     moved to the class's "peer form", a metatable that tolua++ takes for
//     the class but whose __index is the handler;
//   - objects of classes with properties or an index operator (".get",
//     ".geti" on the class or a base): the class keeps the handler.

namespace brim {
namespace bind {

namespace {

// Their addresses are keys in a class table.
const char kAncestryKey = 0;
const char kHandlerKey = 0;
const char kPeerFormKey = 0;
// Its address is the registry key of the registered class tables, in register order.
const char kClassListKey = 0;

void* key(const char& address) { return const_cast<char*>(&address); }

void rawGetKey(lua_State* L, int table, const char& address) {
    lua_pushlightuserdata(L, key(address));
    lua_rawget(L, table);
}

/** table[address] = the value on top, which is popped. */
void rawSetKey(lua_State* L, int table, const char& address) {
    lua_pushlightuserdata(L, key(address));
    lua_insert(L, -2);
    lua_rawset(L, table);
}

using Word = lua::AncestryWord;
constexpr int kWordBits = lua::kAncestryWordBits;

/** The ids a class answers to (its own and every base's) as a bit set, kept
 *  in a userdata in the class table: word 0 counts the words that follow. */
const Word* ancestryOf(lua_State* L, int classTable) {
    rawGetKey(L, classTable, kAncestryKey);
    // The class table keeps the userdata, so the words stay where they are.
    const auto* words = static_cast<const Word*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return words;
}

void setAncestry(lua_State* L, int classTable, const Word* base, int id) {
    const size_t baseCount = base ? size_t(base[0]) : 0;
    const size_t count = std::max(baseCount, size_t(id / kWordBits + 1));
    auto* words = static_cast<Word*>(lua_newuserdata(L, (count + 1) * sizeof(Word)));
    std::fill(words, words + count + 1, Word(0));
    words[0] = count;
    if (base) std::copy(base + 1, base + 1 + baseCount, words + 1);
    words[1 + id / kWordBits] |= Word(1) << (id % kWordBits);
    rawSetKey(L, classTable, kAncestryKey);
}

void pushClassList(lua_State* L) {
    rawGetKey(L, LUA_REGISTRYINDEX, kClassListKey);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    rawSetKey(L, LUA_REGISTRYINDEX, kClassListKey);
}

bool isMethodName(const char* name) {
    // Metamethods and the binding library's own entries (".collector") stay per class.
    return name[0] != '.' && !(name[0] == '_' && name[1] == '_');
}

/** Whether the entry on top (key at -2, value at -1) is a method. */
bool isMethodEntry(lua_State* L) {
    return lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1) && isMethodName(lua_tostring(L, -2));
}

/** Copies the methods of the base table that the class does not define. The
 *  base got its own base's methods before, so one level is enough. */
void copyInheritedMethods(lua_State* L, int classTable, int baseTable) {
    lua_pushnil(L);
    while (lua_next(L, baseTable)) {
        if (isMethodEntry(L)) {
            lua_pushvalue(L, -2);
            lua_rawget(L, classTable);
            const bool defined = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (!defined) {
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                lua_rawset(L, classTable);
            }
        }
        lua_pop(L, 1);
    }
}

/** The index handler. Upvalue 1 is the class table, 2 the binding library's
 *  own handler, which keeps every rule this one does not take on: number
 *  keys, properties, and fields a script added to a base class later. */
int indexObject(lua_State* L) {
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_type(L, 2) == LUA_TSTRING) {
        // The object's own Lua table comes first, so scripts can override methods per object.
        lua_getfenv(L, 1);
        if (!lua_rawequal(L, -1, TOLUA_NOPEER)) {
            lua_pushvalue(L, 2);
            lua_gettable(L, -2);
            if (!lua_isnil(L, -1)) return 1;
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        lua_pushvalue(L, 2);
        lua_rawget(L, lua_upvalueindex(1));
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

bool hasPeer(lua_State* L, int object) {
    lua_getfenv(L, object);
    const bool peer = !lua_rawequal(L, -1, TOLUA_NOPEER);
    lua_pop(L, 1);
    return peer;
}

/** registry[copy] = registry[original]: the class name tolua++ keeps per metatable. */
void copyClassName(lua_State* L, int original, int copy) {
    lua_pushvalue(L, copy);
    lua_pushvalue(L, original);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

/** tolua_super[copy] = the bases of original and original's own name: the
 *  library then takes an object of the copy for one of the class and its
 *  bases, and keeps the copy when the object is pushed again. */
void copySuperClasses(lua_State* L, int original, int copy) {
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    const int supers = lua_gettop(L);
    if (!lua_istable(L, supers)) {
        lua_pop(L, 1);
        return;
    }
    lua_newtable(L);
    const int names = lua_gettop(L);
    lua_pushvalue(L, original);
    lua_rawget(L, supers);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, names);
        }
    }
    lua_pop(L, 1);
    lua_pushvalue(L, original);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushboolean(L, 1);
    lua_rawset(L, names);
    lua_pushvalue(L, copy);
    lua_pushvalue(L, names);
    lua_rawset(L, supers);
    lua_pop(L, 2);
}

/** Pushes the class's peer form, made on first use: the class table's
 *  entries other than its methods (events, the library's own entries, the
 *  ancestry), the handler as __index, the same base. */
void pushPeerForm(lua_State* L, int classTable) {
    rawGetKey(L, classTable, kPeerFormKey);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    const int form = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, classTable)) {
        if (isMethodEntry(L)) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, form);
    }
    lua_pushstring(L, "__index");
    rawGetKey(L, classTable, kHandlerKey);
    lua_rawset(L, form);
    if (lua_getmetatable(L, classTable)) lua_setmetatable(L, form);
    copyClassName(L, classTable, form);
    copySuperClasses(L, classTable, form);
    lua_pushvalue(L, form);
    rawSetKey(L, classTable, kPeerFormKey);
}

/** Moves an object that has a peer from its class table to the peer form. */
void usePeerFormIfNeeded(lua_State* L, int object) {
    if (lua_type(L, object) != LUA_TUSERDATA || !hasPeer(L, object) || !lua_getmetatable(L, object)) return;
    const int classTable = lua_gettop(L);
    // Another library's userdata (a file) has an environment of its own, and
    // a metatable that is no class of the bindings.
    if (!ancestryOf(L, classTable)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, "__index");
    lua_rawget(L, classTable);
    const bool tableForm = lua_rawequal(L, -1, classTable) != 0;
    lua_pop(L, 1);
    if (tableForm) {
        pushPeerForm(L, classTable);
        lua_setmetatable(L, object);
    }
    lua_pop(L, 1);
}

/** Calls upvalue 1 with the arguments, then moves argument 1 to its peer
 *  form when the call gave it a peer. */
int callThenCheckPeer(lua_State* L) {
    const int argc = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    for (int i = 1; i <= argc; ++i) lua_pushvalue(L, i);
    lua_call(L, argc, 0);
    usePeerFormIfNeeded(L, 1);
    return 0;
}

/** Wraps the function at table[name] in wrapper, whose upvalue 1 it
 *  becomes; once, so a second registration into the state leaves it be. */
void wrapFunction(lua_State* L, int table, const char* name, lua_CFunction wrapper) {
    lua_pushstring(L, name);
    lua_rawget(L, table);
    if (!lua_isfunction(L, -1) || lua_tocfunction(L, -1) == wrapper) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, wrapper, 1);
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, table);
}

void wrapWithPeerCheck(lua_State* L, int table, const char* name) { wrapFunction(L, table, name, callThenCheckPeer); }

/** Properties and index operators need the object, so the handler. */
bool needsHandler(lua_State* L, int classTable) {
    lua_pushvalue(L, classTable);
    bool needed = false;
    while (!needed && lua_istable(L, -1) && ancestryOf(L, lua_gettop(L))) {
        const int table = lua_gettop(L);
        lua_pushstring(L, ".get");
        lua_rawget(L, table);
        lua_pushstring(L, ".geti");
        lua_rawget(L, table);
        needed = lua_istable(L, -2) || lua_isfunction(L, -1);
        lua_pop(L, 2);
        if (!lua_getmetatable(L, table)) lua_pushnil(L);
        lua_remove(L, table);
    }
    lua_pop(L, 1);
    return needed;
}

void chooseIndexForm(lua_State* L, int classTable) {
    lua_pushstring(L, "__index");
    if (needsHandler(L, classTable)) {
        rawGetKey(L, classTable, kHandlerKey);
    } else {
        lua_pushvalue(L, classTable);
    }
    lua_rawset(L, classTable);
}

void installHandler(lua_State* L, int classTable) {
    rawGetKey(L, classTable, kHandlerKey);
    const bool installed = !lua_isnil(L, -1);
    lua_pop(L, 1);
    lua_pushstring(L, "__index");
    lua_rawget(L, classTable);
    if (installed || !lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, classTable);
    lua_insert(L, -2);
    lua_pushcclosure(L, indexObject, 2);
    lua_pushvalue(L, -1);
    rawSetKey(L, classTable, kHandlerKey);
    lua_pushstring(L, "__index");
    lua_insert(L, -2);
    lua_rawset(L, classTable);
}

/** Calls upvalue 1 (tolua.cast) with the arguments; the object it answers
 *  may have a new metatable, whose ancestry its block then takes. */
int castThenStamp(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    stampObjectClass(L, -1);
    return 1;
}

void wrapToluaFunctions(lua_State* L) {
    lua_getglobal(L, "tolua");
    if (lua_istable(L, -1)) {
        wrapWithPeerCheck(L, lua_gettop(L), "setpeer");
        wrapFunction(L, lua_gettop(L), "cast", castThenStamp);
    }
    lua_pop(L, 1);
}

/** Upvalue 1: the VM's debug.setmetatable. The hot methods know an object's
 *  class by its userdata's metatable alone and then read the object from the
 *  block, so a userdata may not take a class's metatable, nor an object block
 *  another metatable: either would have them read a block that holds no
 *  object of the class (a proxy's holds no bytes at all). */
int checkedSetmetatable(lua_State* L) {
    const bool engineObject = lua::objectBlockAt(L, 1) != nullptr;
    const bool classMetatable = lua_type(L, 1) == LUA_TUSERDATA && lua_istable(L, 2) && ancestryOf(L, 2);
    if (engineObject || classMetatable) {
        refuseCall(L, "debug", "setmetatable",
                   engineObject ? "an engine object keeps its class's metatable, so it gives nil"
                                : "only the engine gives a userdata an engine class's metatable, so it gives nil");
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void guardDebugSetmetatable(lua_State* L) {
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) wrapFunction(L, lua_gettop(L), "setmetatable", checkedSetmetatable);
    lua_pop(L, 1);
}

}  // namespace

void prepareClassTable(lua_State* L, const char* luaName, const char* base, int id) {
    luaL_getmetatable(L, luaName);
    const int classTable = lua_gettop(L);
    // A second registration into the same state finds the class prepared.
    if (!ancestryOf(L, classTable)) {
        const Word* baseAncestry = nullptr;
        if (*base) {
            luaL_getmetatable(L, base);
            if (lua_istable(L, -1)) baseAncestry = ancestryOf(L, lua_gettop(L));
            lua_pop(L, 1);
        }
        setAncestry(L, classTable, baseAncestry, id);
        pushClassList(L);
        lua_pushvalue(L, classTable);
        lua_rawseti(L, -2, int(lua_objlen(L, -2)) + 1);
        lua_pop(L, 1);
    }
    installHandler(L, classTable);
    lua_pop(L, 1);
}

bool isClassMetatable(lua_State* L, int table, int classTable) {
    if (lua_rawequal(L, table, classTable)) return true;
    rawGetKey(L, classTable, kPeerFormKey);
    const bool peerForm = lua_rawequal(L, -1, table) != 0;
    lua_pop(L, 1);
    return peerForm;
}

Membership classMembership(lua_State* L, int index, int id) {
    // Every bound call checks its object here: relative indices and one pop
    // keep it to the fewest VM calls.
    if (!lua_getmetatable(L, index)) return Membership::kOther;
    lua_pushlightuserdata(L, key(kAncestryKey));
    lua_rawget(L, -2);
    const auto* words = static_cast<const Word*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    if (!words) return Membership::kUnknown;
    const size_t word = size_t(id) / kWordBits;
    const bool member = id >= 0 && word < words[0] && (words[1 + word] >> (id % kWordBits) & 1) != 0;
    return member ? Membership::kMember : Membership::kOther;
}

void stampObjectClass(lua_State* L, int index) {
    lua::ObjectBlock* block = lua::objectBlockAt(L, index);
    if (!block) return;
    if (!lua_getmetatable(L, index)) {
        block->ancestry = nullptr;
        return;
    }
    block->ancestry = ancestryOf(L, lua_gettop(L));
    lua_pop(L, 1);
}

namespace {

struct HotClass {
    int id;
    const HotMethod* methods;
};

// Registration runs once per Lua state, and tests open many: the lists are
// the same each time, so each list of a class is kept once (a class may have
// a generated list and a hand-written one).
std::mutex s_hotGuard;
std::vector<HotClass> s_hotClasses;

std::vector<HotClass> hotClasses() {
    std::lock_guard<std::mutex> lock(s_hotGuard);
    return s_hotClasses;
}

bool answersTo(const Word* words, int id) {
    const size_t word = size_t(id) / kWordBits;
    return words && id >= 0 && word < words[0] && (words[1 + word] >> (id % kWordBits) & 1) != 0;
}

/** Runs the method's chunk with its entries' addresses: the maker of its Lua
 *  function on top, or nothing and one line when the chunk fails (the
 *  bindings then stay as they are). */
bool pushHotMaker(lua_State* L, const HotMethod& method) {
    if (luaL_loadbuffer(L, method.chunk, std::strlen(method.chunk), method.name) == 0) {
        int count = 0;
        for (HotEntry entry : method.entries) {
            if (!entry) break;
            lua_pushlightuserdata(L, reinterpret_cast<void*>(entry));
            ++count;
        }
        if (lua_pcall(L, count, 1, 0) == 0) return true;
    }
    logAt(LogLevel::kWarning, "Lua: the FFI form of %s cannot be made (%s); its binding stays", method.name,
          lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
}

/** Replaces the binding of the method in every class table that answers to
 *  the class with the id and still holds that binding (a class with a
 *  binding of its own, or a hand-written one, keeps it). One function serves
 *  them all, as the one binding did, so a derived class still shows the
 *  method as its base's. */
void installHotMethod(lua_State* L, int list, int id, const HotMethod& method) {
    if (!pushHotMaker(L, method)) return;
    const int maker = lua_gettop(L);
    const int count = int(lua_objlen(L, list));
    // The metatables the method's objects have: the class tables that answer
    // to the class (not their peer forms, whose objects take the binding).
    lua_newtable(L);
    const int classes = lua_gettop(L);
    std::vector<int> holders;
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, i);
        const int classTable = lua_gettop(L);
        if (answersTo(ancestryOf(L, classTable), id)) {
            lua_pushvalue(L, classTable);
            lua_pushboolean(L, 1);
            lua_rawset(L, classes);
            lua_pushstring(L, method.name);
            lua_rawget(L, classTable);
            if (lua_tocfunction(L, -1) == method.binding) holders.push_back(i);
        }
        lua_settop(L, classes);
    }
    lua_pushcfunction(L, method.binding);
    lua_insert(L, classes);
    if (lua_pcall(L, 2, 1, 0) != 0) {
        logAt(LogLevel::kWarning, "Lua: the FFI form of %s cannot be made (%s); its binding stays", method.name,
              lua_tostring(L, -1));
        lua_settop(L, maker - 1);
        return;
    }
    const int function = lua_gettop(L);
    for (int i : holders) {
        lua_rawgeti(L, list, i);
        lua_pushstring(L, method.name);
        lua_pushvalue(L, function);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_settop(L, maker - 1);
}

}  // namespace

void rememberHotMethods(int id, const HotMethod* methods) {
    std::lock_guard<std::mutex> lock(s_hotGuard);
    for (const HotClass& known : s_hotClasses) {
        if (known.id == id && known.methods == methods) return;
    }
    s_hotClasses.push_back({id, methods});
}

void installHotMethods(lua_State* L) {
#if defined(LUAJIT_VERSION)
    pushClassList(L);
    const int list = lua_gettop(L);
    for (const HotClass& hot : hotClasses()) {
        for (const HotMethod* method = hot.methods; method->name; ++method) {
            installHotMethod(L, list, hot.id, *method);
        }
    }
    lua_pop(L, 1);
#else
    // The reference VM has no FFI: its bindings are the methods.
    (void)L;
#endif
}

void inheritBaseMethods(lua_State* L) {
    pushClassList(L);
    const int list = lua_gettop(L);
    const int count = int(lua_objlen(L, list));
    // Bases come first in the list, so each base is complete when its classes copy from it.
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, i);
        const int classTable = lua_gettop(L);
        // Classes without base hang under the binding library's root, which has no ancestry.
        if (lua_getmetatable(L, classTable) && ancestryOf(L, lua_gettop(L))) {
            copyInheritedMethods(L, classTable, lua_gettop(L));
        }
        lua_settop(L, classTable);
        chooseIndexForm(L, classTable);
        wrapWithPeerCheck(L, classTable, "__newindex");
        lua_settop(L, list);
    }
    lua_pop(L, 1);
    wrapToluaFunctions(L);
    guardDebugSetmetatable(L);
}

}  // namespace bind
}  // namespace brim
