#include "scripting/lua/generated/BindingSupport.h"

#include <algorithm>

#include <tolua++.h>

#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaTypeConversions.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/LuaValueConversions.h"
#include "scripting/lua/tolua_fix.h"

namespace brim {
namespace bind {

namespace {

// Its address is the key of a class table's ancestry.
const char kAncestryKey = 0;
// Its address is the registry key of the registered class tables, in register order.
const char kClassListKey = 0;

using Word = uint64_t;
constexpr int kWordBits = 64;

/** The ids a class answers to (its own and every base's) as a bit set, kept
 *  in a userdata in the class table: word 0 counts the words that follow. */
const Word* ancestryOf(lua_State* L, int classTable) {
    lua_pushlightuserdata(L, const_cast<char*>(&kAncestryKey));
    lua_rawget(L, classTable);
    // The class table keeps the userdata, so the words stay where they are.
    const auto* words = static_cast<const Word*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return words;
}

void setAncestry(lua_State* L, int classTable, const Word* base, int id) {
    const size_t baseCount = base ? size_t(base[0]) : 0;
    const size_t count = std::max(baseCount, size_t(id / kWordBits + 1));
    lua_pushlightuserdata(L, const_cast<char*>(&kAncestryKey));
    auto* words = static_cast<Word*>(lua_newuserdata(L, (count + 1) * sizeof(Word)));
    std::fill(words, words + count + 1, Word(0));
    words[0] = count;
    if (base) std::copy(base + 1, base + 1 + baseCount, words + 1);
    words[1 + id / kWordBits] |= Word(1) << (id % kWordBits);
    lua_rawset(L, classTable);
}

bool isMethodName(const char* name) {
    // Metamethods and the binding library's own entries (".collector") stay per class.
    return name[0] != '.' && !(name[0] == '_' && name[1] == '_');
}

/** Copies the methods of the base table that the class does not define. The
 *  base got its own base's methods before, so one level is enough. */
void copyInheritedMethods(lua_State* L, int classTable, int baseTable) {
    lua_pushnil(L);
    while (lua_next(L, baseTable)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1) && isMethodName(lua_tostring(L, -2))) {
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

/** The objects' index handler. Upvalue 1 is the class table, 2 the binding
 *  library's own handler, which keeps every rule this one does not take on:
 *  number keys, properties, and fields a script added to a base class. */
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

void installIndexHandler(lua_State* L, int classTable) {
    lua_pushstring(L, "__index");
    lua_rawget(L, classTable);
    // A second registration into the same state keeps the handler it has.
    if (!lua_isfunction(L, -1) || lua_tocfunction(L, -1) == indexObject) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, "__index");
    lua_pushvalue(L, classTable);
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, indexObject, 2);
    lua_rawset(L, classTable);
    lua_pop(L, 1);
}

void pushClassList(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kClassListKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlightuserdata(L, const_cast<char*>(&kClassListKey));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

/** Gives the class table its ancestry and index handler, and enters it in the
 *  class list (once: a second registration into the state finds it there). */
void prepareClass(lua_State* L, const ClassRecord& record, int id) {
    luaL_getmetatable(L, record.luaName);
    const int classTable = lua_gettop(L);
    if (!ancestryOf(L, classTable)) {
        const Word* baseAncestry = nullptr;
        if (*record.base) {
            luaL_getmetatable(L, record.base);
            if (lua_istable(L, -1)) baseAncestry = ancestryOf(L, lua_gettop(L));
            lua_pop(L, 1);
        }
        setAncestry(L, classTable, baseAncestry, id);
        pushClassList(L);
        lua_pushvalue(L, classTable);
        lua_rawseti(L, -2, int(lua_objlen(L, -2)) + 1);
        lua_pop(L, 1);
    }
    installIndexHandler(L, classTable);
    lua_pop(L, 1);
}

enum class Membership { kMember, kOther, kUnknown };

/** Whether the userdata at index belongs to the class; kUnknown for classes
 *  registered by other means, which only the binding library can tell. */
Membership membership(lua_State* L, int index, int id) {
    if (!lua_getmetatable(L, index)) return Membership::kOther;
    const Word* words = ancestryOf(L, lua_gettop(L));
    lua_pop(L, 1);
    if (!words) return Membership::kUnknown;
    const size_t word = size_t(id) / kWordBits;
    const bool member = id >= 0 && word < words[0] && (words[1 + word] >> (id % kWordBits) & 1) != 0;
    return member ? Membership::kMember : Membership::kOther;
}

void* heldPointer(lua_State* L, int index) { return *static_cast<void**>(lua_touserdata(L, index)); }

}  // namespace

void registerClass(lua_State* L, const ClassRecord& record, int id) {
    tolua_usertype(L, record.luaName);
    tolua_cclass(L, record.shortName, record.luaName, record.base, nullptr);
    tolua_beginmodule(L, record.shortName);
    if (record.bound) {
        for (const luaL_Reg* method = record.bound->methods; method->name; ++method) {
            tolua_function(L, method->name, method->func);
        }
    }
    tolua_endmodule(L);
    prepareClass(L, record, id);
    if (record.bound && record.bound->type) {
        registerLuaTypeName(*record.bound->type, record.shortName, record.luaName);
    } else {
        luaTypeNameByShortName[record.shortName] = record.luaName;
    }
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
        lua_settop(L, list);
    }
    lua_pop(L, 1);
}

bool readArg(lua_State* L, int index, double* out) {
    // Most arguments are numbers already; numeric strings take the general path.
    if (lua_type(L, index) == LUA_TNUMBER) {
        *out = lua_tonumber(L, index);
        return true;
    }
    return readNumberFromLua(L, index, out);
}

bool readArg(lua_State* L, int index, float* out) {
    double value = 0;
    if (!readArg(L, index, &value)) return false;
    *out = float(value);
    return true;
}

bool readArg(lua_State* L, int index, int* out) { return readIntFromLua(L, index, out); }

bool readArg(lua_State* L, int index, unsigned int* out) {
    uint32_t value = 0;
    if (!readUInt32FromLua(L, index, &value)) return false;
    *out = value;
    return true;
}

bool readArg(lua_State* L, int index, uint8_t* out) {
    uint16_t value = 0;
    if (!readUInt16FromLua(L, index, &value)) return false;
    *out = uint8_t(value);
    return true;
}

bool readArg(lua_State* L, int index, bool* out) { return readBoolFromLua(L, index, out); }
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
bool readArg(lua_State* L, int index, ValueMap* out) { return readValueMapFromLua(L, index, out); }
bool readArg(lua_State* L, int index, ValueVector* out) { return readValueVectorFromLua(L, index, out); }

void push(lua_State* L, bool value) { lua_pushboolean(L, value); }
void push(lua_State* L, const std::string& value) { lua_pushlstring(L, value.data(), value.size()); }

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

bool holdsEngineObject(lua_State* L, int index) {
    index = lua::absoluteIndex(L, index);
    if (lua_type(L, index) != LUA_TUSERDATA) return false;
    void* pointer = *static_cast<void**>(lua_touserdata(L, index));
    if (!pointer) return false;
    // The object push keeps each object's one userdata in this table under
    // the object's address; a plain push never enters it.
    lua_pushstring(L, kToluaValueRoot);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool held = false;
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, pointer);
        lua_rawget(L, -2);
        held = lua_rawequal(L, -1, index) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return held;
}

namespace {

/** A userdata of the class or a derived one that still holds an object. */
void* livePointer(lua_State* L, int index, ClassKey type) {
    if (lua_type(L, index) != LUA_TUSERDATA) return nullptr;
    switch (membership(L, index, type.id)) {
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

void* selfPointer(lua_State* L, ClassKey type) { return livePointer(L, 1, type); }

bool objectPointer(lua_State* L, int index, ClassKey type, void** out) {
    if (!lua::isInStack(L, index)) return false;
    if (lua_type(L, index) == LUA_TUSERDATA) {
        const Membership found = membership(L, index, type.id);
        if (found != Membership::kUnknown) {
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
        if (pointer && holdsEngineObject(L, element)) out->push_back(static_cast<Ref*>(pointer));
        lua_pop(L, 1);
    }
    return true;
}

}  // namespace bind
}  // namespace brim
