/*
 * Shared ground of the Lua class bindings: it registers class tables, reads arguments, pushes
 * results, finds the native pointer behind a userdata and reports calls that cannot be made. A
 * reader answers false for an argument that does not fit, and a binding can then return one of the
 * refuse functions, which log a warning and yield 0 results instead of raising a Lua error. Class
 * checks go by the numeric id given at registration and fall back on tolua++'s check by name when
 * the id settles nothing. Repeated refusals share one table of folds under a mutex.
 */
#include "scripting/lua/generated/BindingSupport.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include <tolua++.h>

#include <cstdio>

#include "foundation/Log.h"

#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaTypeConversions.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/LuaValueConversions.h"
#include "scripting/lua/generated/ClassTables.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace bind {

namespace {

// The elements 1..#t of an array table that are numbers, converted; only
// numbers count: a numeric string is skipped like any other element.
template <class Number, class Convert>
bool readNumbers(lua_State* L, int index, std::vector<Number>* out, Convert convert) {
    if (!lua::isTable(L, index)) return false;
    // Pinned before the loop pushes anything, because a relative index such as -1 would then point
    // at the element instead of the table.
    const int table = lua::absoluteIndex(L, index);
    const int count = int(lua_objlen(L, table));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, table, i);
        // Testing lua_type rather than lua_isnumber is what keeps numeric strings out: {1, "2", 3}
        // appends 1 and 3. What the vector already held stays in front.
        if (lua_type(L, -1) == LUA_TNUMBER) out->push_back(convert(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
    return true;
}

}  // namespace

// The order matters: tolua_usertype creates the metatable that tolua_cclass fills, the methods go
// in between beginmodule and endmodule, and prepareClassTable runs once they are there. A record
// without bound still becomes a class, with no methods of its own.
void registerClass(lua_State* L, const ClassRecord& record, int id) {
    tolua_usertype(L, record.luaName);
    tolua_cclass(L, record.shortName, record.luaName, record.base, nullptr);
    tolua_beginmodule(L, record.shortName);
    if (record.bound) {
        // The method array ends with an entry whose name is null.
        for (const luaL_Reg* method = record.bound->methods; method->name; ++method) {
            tolua_function(L, method->name, method->func);
        }
    }
    tolua_endmodule(L);
    prepareClassTable(L, record.luaName, record.base, id);
    if (record.bound && record.bound->hot) rememberHotMethods(id, record.bound->hot);
    // With a type at hand the name is registered for that type; otherwise only the short name can
    // be mapped to the Lua name.
    if (record.bound && record.bound->type) {
        registerLuaTypeName(*record.bound->type, record.shortName, record.luaName);
    } else {
        luaTypeNameByShortName[record.shortName] = record.luaName;
    }
}

bool readNonNumberArg(lua_State* L, int index, double* out) { return readNumberFromLua(L, index, out); }

bool readArg(lua_State* L, int index, int* out) {
    // Plain numbers take the short way here; any other value is left to the general conversion,
    // which decides whether it can serve as an int.
    if (lua_type(L, index) == LUA_TNUMBER) {
        *out = lua::truncateToInt32(lua_tonumber(L, index));
        return true;
    }
    return readIntFromLua(L, index, out);
}

// Unsigned arguments are counts, sizes, indices and ids: a negative number or
// one past 32 bits would wrap into a huge count (a Repeat of -1 ran its
// action 4.3 billion times), so such a number refuses the call; the
// refusal's line names the number.
bool readArg(lua_State* L, int index, unsigned int* out) {
    double value = 0;
    if (!readArg(L, index, &value)) return false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    // Fractions truncate toward zero: -0.5 becomes 0 and 4294967295.5 becomes 4294967295, while -1
    // and 4294967296 are refused.
    if (!(value > -1.0 && value < 4294967296.0)) return false;
    *out = unsigned(value);
    return true;
}

// Reads 16 bits and keeps the low eight, so 300 arrives as 44. The destination is written only on
// success.
bool readArg(lua_State* L, int index, uint8_t* out) {
    uint16_t value = 0;
    if (!readUInt16FromLua(L, index, &value)) return false;
    *out = uint8_t(value);
    return true;
}

bool readArg(lua_State* L, int index, ssize_t* out) { return readSSizeFromLua(L, index, out); }
bool readArg(lua_State* L, int index, std::string* out) { return readStringFromLua(L, index, out); }
bool readArg(lua_State* L, int index, Vec2* out) { return readVec2FromLua(L, index, out); }
bool readArg(lua_State* L, int index, Vec3* out) { return readVec3FromLua(L, index, out); }
bool readArg(lua_State* L, int index, Size* out) { return readSizeFromLua(L, index, out); }
bool readArg(lua_State* L, int index, Rect* out) { return readRectFromLua(L, index, out); }
bool readArg(lua_State* L, int index, Color3B* out) { return readColor3BFromLua(L, index, out); }
bool readArg(lua_State* L, int index, Color4B* out) { return readColor4BFromLua(L, index, out); }
bool readArg(lua_State* L, int index, Color4F* out) { return readColor4FFromLua(L, index, out); }
bool readArg(lua_State* L, int index, Mat4* out) { return readMat4FromLua(L, index, out); }
bool readArg(lua_State* L, int index, AffineTransform* out) {
    return readAffineTransformFromLua(L, index, out);
}
bool readArg(lua_State* L, int index, BlendFunc* out) { return readBlendFuncFromLua(L, index, out); }
bool readArg(lua_State* L, int index, std::vector<std::string>* out) {
    return readStringVectorFromLua(L, index, out);
}
// Goes through readNumbers instead of readIntVectorFromLua, so elements follow the numbers-only
// rule and the same truncation as a single int argument.
bool readArg(lua_State* L, int index, std::vector<int>* out) {
    return readNumbers(L, index, out, [](double value) { return lua::truncateToInt32(value); });
}
bool readArg(lua_State* L, int index, std::vector<float>* out) {
    return readNumbers(L, index, out, [](double value) { return float(value); });
}

bool readArg(lua_State* L, int index, ValueMap* out) { return readValueMapFromLua(L, index, out); }
bool readArg(lua_State* L, int index, ValueVector* out) { return readValueVectorFromLua(L, index, out); }
bool readArg(lua_State* L, int index, Vec4* out) { return readVec4FromLua(L, index, out); }
bool readArg(lua_State* L, int index, ValueMapIntKey* out) { return readValueMapIntKeyFromLua(L, index, out); }
bool readArg(lua_State* L, int index, TTFConfig* out) { return readTTFConfigFromLua(L, index, out); }
bool readArg(lua_State* L, int index, FontDefinition* out) { return readFontDefinitionFromLua(L, index, out); }
bool readArg(lua_State* L, int index, Value* out) { return readValueFromLua(L, index, out); }

void push(lua_State* L, bool value) { lua_pushboolean(L, value); }
// The length is passed along so that a string with zero bytes inside reaches Lua whole.
void push(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }

// Without this overload a C string would convert to bool, which the language prefers to building a
// std::string, and the script would receive true.
void push(lua_State* L, const char* value) {
    if (value) {
        lua_pushstring(L, value);
    } else {
        lua_pushnil(L);
    }
}

void push(lua_State* L, const Vec2& value) { pushVec2ToLua(L, value); }
void push(lua_State* L, const Vec3& value) { pushVec3ToLua(L, value); }
void push(lua_State* L, const Size& value) { pushSizeToLua(L, value); }
void push(lua_State* L, const Rect& value) { pushRectToLua(L, value); }
void push(lua_State* L, const Color3B& value) { pushColor3BToLua(L, value); }
void push(lua_State* L, const Color4B& value) { pushColor4BToLua(L, value); }
void push(lua_State* L, const Color4F& value) { pushColor4FToLua(L, value); }
void push(lua_State* L, const Mat4& value) { pushMat4ToLua(L, value); }
void push(lua_State* L, const AffineTransform& value) { pushAffineTransformToLua(L, value); }
void push(lua_State* L, const BlendFunc& value) { pushBlendFuncToLua(L, value); }
void push(lua_State* L, const std::vector<std::string>& value) { pushStringVectorToLua(L, value); }
void push(lua_State* L, const ValueMap& value) { pushValueMapToLua(L, value); }
void push(lua_State* L, const ValueVector& value) { pushValueVectorToLua(L, value); }
void push(lua_State* L, const MeshVertexAttrib& value) { pushMeshVertexAttribToLua(L, value); }
void push(lua_State* L, const Vec4& value) { pushVec4ToLua(L, value); }
void push(lua_State* L, const ValueMapIntKey& value) { pushValueMapIntKeyToLua(L, value); }
void push(lua_State* L, const TTFConfig& value) { pushTTFConfigToLua(L, value); }
void push(lua_State* L, const FontDefinition& value) { pushFontDefinitionToLua(L, value); }
void push(lua_State* L, const Value& value) {
    // The binding reports one result: a value the conversion leaves out
    // must not hand the script whatever was on top of the stack.
    const int top = lua_gettop(L);
    pushValueToLua(L, value);
    if (lua_gettop(L) == top) lua_pushnil(L);
}

// Tells whether the value is the very userdata that the object push recorded for its address. A
// second userdata holding the same address fails, as does one whose pointer has been cleared.
bool holdsEngineObject(lua_State* L, int index) {
    // The pushes below would shift a relative index, and the comparison would then look at the
    // wrong slot.
    index = lua::absoluteIndex(L, index);
    void** word = lua::heldWordAt(L, index);
    if (!word || !*word) return false;
    void* pointer = *word;
    // The object push keeps each object's one userdata in this table under
    // the object's address; a plain push never enters it.
    lua_pushstring(L, kToluaValueRoot);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool held = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_rawget(L, -2);
        // An address without an entry yields nil, which is not equal to the userdata, so it needs
        // no test of its own.
        held = lua_rawequal(L, -1, index) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return held;
}

namespace {

void* heldPointer(lua_State* L, int index) {
    void** word = lua::heldWordAt(L, index);
    return word ? *word : nullptr;
}

/** A userdata of the class or a derived one that still holds an object. */
void* livePointer(lua_State* L, int index, ClassKey type) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    // The id check settles most of the work without string lookups; only kUnknown goes on to
    // tolua++. A member whose object was released gives null here, just like a value of another
    // class.
    switch (classMembership(L, index, type.id)) {
    case Membership::kMember:
        return heldPointer(L, index);
    case Membership::kOther:
        return nullptr;
    case Membership::kUnknown:
        break;
    }
    // The binding runtime's checks want a position counted from the bottom.
    index = lua::absoluteIndex(L, index);
    tolua_Error error;
    if (!tolua_isusertype(L, index, type.luaName, 0, &error)) return nullptr;
    return tolua_tousertype(L, index, nullptr);
}

}  // namespace

// A null answer is reported by the caller (refuseSelf), which names the
// method as well as the class.
void* checkedSelfPointer(lua_State* L, ClassKey type) { return livePointer(L, 1, type); }

namespace {

// A steady clock never jumps back when the system time is set, so the fold window cannot stretch
// or shrink with it.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Atomic because setRefusalClock may swap the function while another thread is logging a refusal.
std::atomic<double (*)()> s_refusalClock{&steadySeconds};

struct Fold {
    double lastLine = 0;
    unsigned held = 0;  // refusals since the last line
};

// The shortest time between two lines under one key.
constexpr double kFoldSeconds = 1.0;

/** Logs the text under the key, folding repeats (see refuseArgument). */
int logRefusal(const std::string& key, const std::string& text) {
    static std::mutex guard;
    static std::unordered_map<std::string, Fold> folds;
    const double now = s_refusalClock.load()();
    std::lock_guard<std::mutex> lock(guard);
    // try_emplace inserts a fresh fold only for a new key. The flag is needed because a new fold's
    // lastLine of 0 would look recent to a clock that starts near 0.
    auto [entry, first] = folds.try_emplace(key);
    Fold& fold = entry->second;
    if (!first && now - fold.lastLine < kFoldSeconds) {
        ++fold.held;
        return 0;
    }
    if (fold.held == 0) {
        logAt(LogLevel::kWarning, "%s", text.c_str());
    } else {
        // The count adds the present refusal to the held ones: with refusals at 0, 0.2, 0.5 and 2
        // s, the first is logged, two are held and the last reports "3 times in the last 2 s".
        // Held refusals show up only when a later one comes under the same key.
        logAt(LogLevel::kWarning, "%s (%u times in the last %.0f s)", text.c_str(), fold.held + 1,
              now - fold.lastLine);
    }
    fold.held = 0;
    fold.lastLine = now;
    return 0;
}

std::string callName(const char* luaClass, const char* method) { return std::string(luaClass) + ":" + method; }

}  // namespace

std::string describeValue(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TNONE) return "nothing";
    if (type == LUA_TNIL) return "nil";
    if (type == LUA_TNUMBER) {
        char number[48];
        std::snprintf(number, sizeof number, "the number %g", lua_tonumber(L, index));
        return number;
    }
    if (type != LUA_TUSERDATA) return std::string("a ") + lua_typename(L, type);
    // tolua_typename leaves its string on the stack, and Lua may collect it once it is popped, so
    // it is copied first.
    const std::string typeName = tolua_typename(L, index);
    lua_pop(L, 1);
    void** word = lua::heldWordAt(L, index);
    const bool released = word && *word == nullptr;
    return (released ? "a released " : "a ") + typeName;
}

int refuseArgument(lua_State* L, const char* luaClass, const char* method, const Refusal& refusal) {
    const std::string call = callName(luaClass, method);
    // Stack slot 1 holds the self or class table, so slot 2 is what the script's author counts as
    // argument 1. The position is part of the key, which lets refusals of different arguments fold
    // separately.
    const int position = refusal.index - 1;
    return logRefusal(call + "#" + std::to_string(position),
                      call + ": argument " + std::to_string(position) + " must be " +
                          (refusal.expected ? refusal.expected : "another value") + ", got " +
                          describeValue(L, refusal.index) + "; the call did nothing");
}

int refuseCount(lua_State* L, const char* luaClass, const char* method, int argc, const char* counts) {
    // No self or class table at all: a static function called with '.'.
    if (argc < 0) return refuseSelf(L, luaClass, method);
    const std::string call = callName(luaClass, method);
    return logRefusal(call + "#count", call + ": takes " + counts + ", got " + std::to_string(argc) +
                                           "; the call did nothing");
}

int refuseSelf(lua_State* L, const char* luaClass, const char* method) {
    const std::string call = callName(luaClass, method);
    void** word = lua::heldWordAt(L, 1);
    const bool released = word && *word == nullptr;
    // A null word inside a userdata means the object is gone, which calls for a different hint
    // than a value of the wrong class, most often a method called with '.' instead of ':'.
    if (released) {
        return logRefusal(call + "#self", call + ": called on " + describeValue(L, 1) +
                                              " (the engine freed it); the call did nothing");
    }
    return logRefusal(call + "#self", call + ": called on " + describeValue(L, 1) + ", not a " + luaClass +
                                          " (call methods with ':'); the call did nothing");
}

int refuseCall(lua_State* L, const char* luaClass, const char* method, const char* why) {
    (void)L;
    const std::string call = callName(luaClass, method);
    return logRefusal(call + "#call", call + ": " + why + "; the call did nothing");
}

// Null brings back the steady clock.
void setRefusalClock(double (*now)()) { s_refusalClock = now ? now : &steadySeconds; }

// Tries the cheapest proof first: an object block with the class id, then membership by id, then
// the check by name. True means the value has the right class, not that an object is there: a
// released userdata answers true with a null pointer, which the caller must handle. On false the
// output is untouched.
bool objectPointer(lua_State* L, int index, ClassKey type, void** out) {
    if (!lua::isInStack(L, index)) return false;
    if (const lua::ObjectBlock* block = lua::objectBlockAt(L, index); block && block->isA(type.id)) {
        *out = block->object;
        return true;
    }
    if (lua_type(L, index) == LUA_TUSERDATA) {
        const Membership found = classMembership(L, index, type.id);
        if (found != Membership::kUnknown) {
            // A definite "other class" ends the search; only an unknown answer may go on to the
            // check by name.
            if (found == Membership::kOther) return false;
            *out = heldPointer(L, index);
            return true;
        }
    }
    if (!isLuaUserType(L, index, type.luaName, 0)) return false;
    *out = luaUserTypePointer(L, index);
    return true;
}

bool readEngineObjects(lua_State* L, int index, ClassKey type, std::vector<Ref*>* out) {
    if (!lua::isTable(L, index)) return false;
    const int table = lua::absoluteIndex(L, index);
    const int count = int(lua_objlen(L, table));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, table, i);
        const int element = lua_gettop(L);
        void* pointer = livePointer(L, element, type);
        // Both tests are needed: the first proves the class and a live pointer, the second that
        // the object push made the userdata, which the cast from void* to Ref* relies on. Elements
        // that fail are skipped without a gap.
        if (pointer && holdsEngineObject(L, element)) out->push_back(static_cast<Ref*>(pointer));
        lua_pop(L, 1);
    }
    return true;
}

namespace {

/** Whether the binding library's collection holds the address at index
 *  (a light userdata key of the address-to-userdata table). */
bool isOwnedByUserdata(lua_State* L, int index) {
    // The key is read again after two pushes, when an index such as -2 would no longer reach it.
    const int key = lua::absoluteIndex(L, index);
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool owned = false;
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, key);
        lua_rawget(L, -2);
        owned = !lua_isnil(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return owned;
}

}  // namespace

// Makes Lua's collection free the object behind the userdata. The collector is stored in the
// metatable, so it is shared by the userdata that use this metatable, while tolua_register_gc
// marks just this one address as owned. A value without a metatable is refused and the stack left
// as it was.
bool ownPlainUserdata(lua_State* L, int index, lua_CFunction collector) {
    const int userdata = lua::absoluteIndex(L, index);
    if (lua_type(L, userdata) != LUA_TUSERDATA || !lua_getmetatable(L, userdata)) return false;
    lua_pushstring(L, ".collector");
    lua_pushcfunction(L, collector);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    tolua_register_gc(L, userdata);
    return true;
}

// For use inside a collector, where Lua passes the dying userdata as argument 1. The block's first
// word is the object's address, and null comes back for a value that is no userdata.
void* collectedPointer(lua_State* L) {
    void* block = lua_touserdata(L, 1);
    return block ? *static_cast<void**>(block) : nullptr;
}

// Clears the pointer in the class's userdata that do not own their object, so that scripts still
// holding one get a refusal instead of reaching a deleted object. Dropping the table entry as well
// lets a new object at the same address get a fresh userdata rather than the emptied one. A class
// that was never registered is left alone.
void emptyPlainObjects(lua_State* L, const char* type) {
    luaL_getmetatable(L, type);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const int metatable = lua_gettop(L);
    // tolua++ keeps the address-to-userdata table along a class hierarchy,
    // else in the registry.
    lua_pushstring(L, "tolua_ubox");
    // A raw read, so that a metamethod of the class is not run during the lookup.
    lua_rawget(L, metatable);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, LUA_REGISTRYINDEX);
    }
    if (lua_istable(L, -1)) {
        const int ubox = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, ubox)) {
            bool ofClass = false;
            if (lua_type(L, -1) == LUA_TUSERDATA && lua_getmetatable(L, -1)) {
                // isClassMetatable is given absolute positions: the userdata's metatable on top
                // and the class's own below.
                ofClass = isClassMetatable(L, lua_gettop(L), metatable);
                lua_pop(L, 1);
            }
            // A userdata that owns its object holds no singleton.
            if (ofClass && !isOwnedByUserdata(L, -2)) {
                *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
                // Clearing a field that exists keeps the traversal valid.
                lua_pushvalue(L, -2);
                lua_pushnil(L);
                lua_rawset(L, ubox);
            }
            // Pops the value but keeps the key, which lua_next needs to find the following entry.
            lua_pop(L, 1);
        }
    }
    // Cuts the stack back to its height on entry, whichever tables were pushed on the way.
    lua_settop(L, metatable - 1);
}

}  // namespace bind
}  // namespace brim
