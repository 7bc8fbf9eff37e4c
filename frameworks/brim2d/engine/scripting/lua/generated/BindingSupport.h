#pragma once

// The thin layer under the generated bindings of the module "cc": one reader
// per argument form, one push per result form, the checked read of the object
// a method is called on, and the class registration. Readers answer false
// without a message or a Lua error, so that a binding whose arguments do not
// convert returns no results; the binding then logs one line through the
// refuse functions below, which name what went wrong.

#include <cstdint>
#include <sys/types.h>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <lua.hpp>

#include "foundation/Ref.h"
#include "foundation/Types.h"
#include "foundation/Value.h"
#include "foundation/Vector.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "scripting/lua/LuaBasicConversions.h"
#include "scripting/lua/LuaObjectBlock.h"

namespace brim {

class Vec4;
struct FontDefinition;
struct MeshVertexAttrib;
struct TTFConfig;

namespace bind {

/** An exported C entry of a hot method, stored as a plain function pointer;
 *  the method's Lua chunk declares its real type to the FFI. */
using HotEntry = void (*)();
constexpr int kMaxHotEntries = 4;

/** A method that games call for many objects every frame. On LuaJIT a Lua
 *  function made by chunk replaces the binding in the class table (and in
 *  the tables of derived classes that inherit it): it calls the entries
 *  through the FFI, which the JIT compiles into the script's own trace, and
 *  calls the binding for any call the entries do not take. */
struct HotMethod {
    const char* name;  // null ends a list
    lua_CFunction binding;
    const char* chunk;  // run with the entries' addresses, answers the function's maker
    HotEntry entries[kMaxHotEntries];
};

/** The engine side of a registered class: its run-time type and methods. */
struct BoundClass {
    const std::type_info* type;
    const luaL_Reg* methods;  // ends with {nullptr, nullptr}
    const HotMethod* hot = nullptr;  // ends with a null name; null for none
};

/** What a hot entry that answers a number answers for a refused call. */
constexpr double kHotRefused = __builtin_nan("");

/** The object a hot entry is called on, from its userdata's block; null once
 *  the engine freed it. The Lua side has checked that the userdata's
 *  metatable is a class table of the class or a derived one, so the block
 *  holds that class's object in its first word, as every object of the class
 *  does (selfPointer reads the same word once it knows the class). */
template <class T>
[[gnu::always_inline]] inline T* hotSelf(void* userdata) {
    static_assert(std::is_base_of_v<Ref, T>, "hot methods are methods of engine objects");
    return static_cast<T*>(static_cast<Ref*>(*static_cast<void* const*>(userdata)));
}

/** One entry of the module's register order; bound is null for a class with
 *  no engine side yet. */
struct ClassRecord {
    const char* shortName;
    const char* luaName;
    const char* base;  // "" for none
    const BoundClass* bound;
};

/** A module's class and its position in the register order. */
struct ModuleClass {
    ClassRecord record;
    int id;
};

/** A class as the object checks name it: its position in the register order,
 *  and its Lua name for objects of classes registered by other means. */
struct ClassKey {
    int id;
    const char* luaName;
};

/**
 * Registers the class (id: its position in the register order, every base
 * before the classes derived from it) and its methods in the current module,
 * and enters it in both type-name maps (the run-time one only when it has an
 * engine side). So that an object check does not depend on how deep the
 * class sits, the class also gets the set of ids it answers to, and its
 * objects an index handler that tries the class table before the binding
 * library's own rules (see inheritBaseMethods).
 */
void registerClass(lua_State* L, const ClassRecord& record, int id);

/** The key of a class of the module "cc"; id -1 for a name it does not register. */
ClassKey coreClassKey(const char* luaName);

/** What a number argument takes when it is not a plain number (a numeric
 *  string, say): the general reader's rules. */
bool readNonNumberArg(lua_State* L, int index, double* out);

/** lua_tonumber with its success flag: whether the value is a number or a
 *  numeric string. LuaJIT has it as one VM call; the reference Lua 5.1 has
 *  no lua_tonumberx, where only a 0 needs the second call that tells a real
 *  zero from a value that is no number. */
inline lua_Number toNumber(lua_State* L, int index, bool* isNumber) {
#if defined(LUAJIT_VERSION) || LUA_VERSION_NUM >= 502
    int converted = 0;
    const lua_Number value = lua_tonumberx(L, index, &converted);
    *isNumber = converted != 0;
#else
    const lua_Number value = lua_tonumber(L, index);
    *isNumber = value != 0 || lua_isnumber(L, index);
#endif
    return value;
}

// Plain numbers are most arguments of most calls: their read stays inline,
// one VM call, whose success flag is the type check; what it does not take
// goes to the general reader, which refuses it.
inline bool readArg(lua_State* L, int index, double* out) {
    bool isNumber = false;
    const lua_Number value = toNumber(L, index, &isNumber);
    if (!isNumber) return readNonNumberArg(L, index, out);
    *out = value;
    return true;
}

inline bool readArg(lua_State* L, int index, float* out) {
    double value = 0;
    if (!readArg(L, index, &value)) return false;
    *out = float(value);
    return true;
}

bool readArg(lua_State* L, int index, int* out);
bool readArg(lua_State* L, int index, unsigned int* out);
/** The low 8 bits of the integer truncation (300 gives 44). */
bool readArg(lua_State* L, int index, uint8_t* out);
/** A boolean, or nil for false: one type test and the read. */
inline bool readArg(lua_State* L, int index, bool* out) {
    const int type = lua_type(L, index);
    if (type != LUA_TBOOLEAN && type != LUA_TNIL) return false;
    *out = lua_toboolean(L, index) != 0;
    return true;
}
/** A signed size (an index), read as readSSizeFromLua reads it. */
bool readArg(lua_State* L, int index, ssize_t* out);
bool readArg(lua_State* L, int index, std::string* out);
bool readArg(lua_State* L, int index, Vec2* out);
bool readArg(lua_State* L, int index, Vec3* out);
bool readArg(lua_State* L, int index, Size* out);
bool readArg(lua_State* L, int index, Rect* out);
bool readArg(lua_State* L, int index, Color3B* out);
bool readArg(lua_State* L, int index, Color4B* out);
bool readArg(lua_State* L, int index, Color4F* out);
bool readArg(lua_State* L, int index, Mat4* out);
bool readArg(lua_State* L, int index, AffineTransform* out);
bool readArg(lua_State* L, int index, BlendFunc* out);
bool readArg(lua_State* L, int index, std::vector<std::string>* out);
/** The numbers of an array table, truncated; other elements are skipped. */
bool readArg(lua_State* L, int index, std::vector<int>* out);
/** The numbers of an array table; other elements are skipped. */
bool readArg(lua_State* L, int index, std::vector<float>* out);
bool readArg(lua_State* L, int index, ValueMap* out);
bool readArg(lua_State* L, int index, ValueVector* out);
bool readArg(lua_State* L, int index, Vec4* out);
/** Keys are read back from their decimal text; other keys are skipped. */
bool readArg(lua_State* L, int index, ValueMapIntKey* out);
/** Missing or mistyped fields take the configuration's defaults. */
bool readArg(lua_State* L, int index, TTFConfig* out);
bool readArg(lua_State* L, int index, FontDefinition* out);
/** Any value readValueFromLua takes: a number, boolean, string or table. */
bool readArg(lua_State* L, int index, Value* out);

void push(lua_State* L, bool value);
void push(lua_State* L, const std::string& value);
/** Nil for a null string. */
void push(lua_State* L, const char* value);
void push(lua_State* L, const Vec2& value);
void push(lua_State* L, const Vec3& value);
void push(lua_State* L, const Size& value);
void push(lua_State* L, const Rect& value);
void push(lua_State* L, const Color3B& value);
void push(lua_State* L, const Color4B& value);
void push(lua_State* L, const Color4F& value);
void push(lua_State* L, const Mat4& value);
void push(lua_State* L, const AffineTransform& value);
void push(lua_State* L, const BlendFunc& value);
void push(lua_State* L, const std::vector<std::string>& value);
void push(lua_State* L, const ValueMap& value);
void push(lua_State* L, const ValueVector& value);
void push(lua_State* L, const MeshVertexAttrib& value);
void push(lua_State* L, const Vec4& value);
/** Keys as their decimal text, so that scripts index them like any table. */
void push(lua_State* L, const ValueMapIntKey& value);
void push(lua_State* L, const TTFConfig& value);
void push(lua_State* L, const FontDefinition& value);
/** A number, boolean or string, or a table for a vector or map; nil for none
 *  and for a byte, which scripts have no form of. */
void push(lua_State* L, const Value& value);

template <class T>
void pushNumber(lua_State* L, T value) {
    if constexpr (std::is_enum_v<T>) {
        lua_pushnumber(L, lua_Number(static_cast<std::underlying_type_t<T>>(value)));
    } else {
        lua_pushnumber(L, lua_Number(value));
    }
}

/** The first argument of a call that failed to convert: its stack index and
 *  the form it takes. Bindings try the reads of each overload in turn. */
struct Refusal {
    int index = 0;  // 0 while every read passed
    const char* expected = nullptr;

    bool check(bool read, int at, const char* form) {
        if (!read && index == 0) {
            index = at;
            expected = form;
        }
        return read;
    }
};

// Each refuse function logs one warning naming the class and method (the
// arguments as positions after self) and returns 0, the binding's count of
// results. Repeats of one method and position are folded: the first line,
// then at most one line a second with the count of refusals since, so a
// wrong call made every frame cannot flood the log.

/** An argument that did not convert: the form it takes and what it was. */
int refuseArgument(lua_State* L, const char* luaClass, const char* method, const Refusal& refusal);
/** A call with an argument count the method does not take (counts: "1 or 2 arguments");
 *  a count below 0 (not even a self or class table) is refused as a wrong self. */
int refuseCount(lua_State* L, const char* luaClass, const char* method, int argc, const char* counts);
/** A method whose self (argument 1) holds no live object of the class: a
 *  released object, or a call made with '.' instead of ':'. */
int refuseSelf(lua_State* L, const char* luaClass, const char* method);
/** A call refused for a reason of its own, said in why. */
int refuseCall(lua_State* L, const char* luaClass, const char* method, const char* why);

/** What the value at index is, for a refusal line: its Lua type, or the
 *  class of a userdata ("a released cc.Sprite" when it holds no object). */
std::string describeValue(lua_State* L, int index);

/** The clock the folding reads, in seconds; null restores the steady clock.
 *  For tests, which cannot wait seconds per case. */
void setRefusalClock(double (*now)());

/** Whether the userdata at index came from the object push, and so holds a
 *  Ref address rather than a pointer of its declared class. */
bool holdsEngineObject(lua_State* L, int index);

/** selfPointer for a value that is no object block of the class: the
 *  class's table of ancestry, then the binding library's own check. */
void* checkedSelfPointer(lua_State* L, ClassKey type);

/** The pointer held by argument 1 when it is a live userdata of the class or
 *  of a class derived from it; null for anything else (nil, a plain value, a
 *  class table, an unrelated or destroyed object). Every bound call checks
 *  its object here: an engine object's own block answers at once. Always
 *  inlined, so the class id, a constant in each binding, folds into one word
 *  and one bit to test, and the call saves a frame of its own. */
[[gnu::always_inline]] inline void* selfPointer(lua_State* L, ClassKey type) {
    const lua::ObjectBlock* block = lua::objectBlockAt(L, 1);
    if (block && block->isA(type.id)) return block->object;
    return checkedSelfPointer(L, type);
}

/** Whether the value at index is nil or a userdata of the class or a derived
 *  one; its pointer (null for nil or a destroyed object) goes to out. */
bool objectPointer(lua_State* L, int index, ClassKey type, void** out);

/** The elements 1..#t of the table that are live userdata of the class or a
 *  derived one, as Ref addresses; false when the value is not a table. */
bool readEngineObjects(lua_State* L, int index, ClassKey type, std::vector<Ref*>* out);

template <class T>
T* castUserdata(lua_State* L, int index, void* pointer) {
    if (!pointer) return nullptr;
    if constexpr (std::is_base_of_v<Ref, T>) {
        return static_cast<T*>(static_cast<Ref*>(pointer));
    } else if constexpr (std::is_polymorphic_v<T>) {
        // A view protocol reached through a userdata of an engine class.
        if (holdsEngineObject(L, index)) return dynamic_cast<T*>(static_cast<Ref*>(pointer));
        return static_cast<T*>(pointer);
    } else {
        return static_cast<T*>(pointer);
    }
}

/** Inlined into each binding, as selfPointer is, for the same reasons. */
template <class T>
[[gnu::always_inline]] inline T* readSelf(lua_State* L, ClassKey type) {
    return castUserdata<T>(L, 1, selfPointer(L, type));
}

/** Nil (a null pointer) or a userdata of the class or a derived one. */
template <class T>
bool readObject(lua_State* L, int index, ClassKey type, T** out) {
    void* pointer = nullptr;
    if (!objectPointer(L, index, type, &pointer)) return false;
    *out = castUserdata<T>(L, index, pointer);
    return true;
}

/** An object array: elements of another class are skipped. */
template <class T>
bool readObjects(lua_State* L, int index, ClassKey type, Vector<T*>* out) {
    static_assert(std::is_base_of_v<Ref, T>, "object arrays hold engine objects");
    std::vector<Ref*> objects;
    if (!readEngineObjects(L, index, type, &objects)) return false;
    for (Ref* object : objects) {
        if (T* typed = dynamic_cast<T*>(object)) out->pushBack(typed);
    }
    return true;
}

/** An object array whose every element 1..#t is a live object of the class
 *  (or a derived one): one stray element fails the whole read, so a setter
 *  that replaces a list never takes part of it. */
template <class T>
bool readObjectsStrict(lua_State* L, int index, ClassKey type, Vector<T*>* out) {
    static_assert(std::is_base_of_v<Ref, T>, "object arrays hold engine objects");
    std::vector<Ref*> objects;
    if (!readEngineObjects(L, index, type, &objects)) return false;
    if (objects.size() != lua_objlen(L, index)) return false;
    Vector<T*> typed;
    for (Ref* object : objects) {
        auto* element = dynamic_cast<T*>(object);
        if (!element) return false;
        typed.pushBack(element);
    }
    *out = std::move(typed);
    return true;
}

/** Empties every plain userdata of exactly the class, for a singleton the
 *  engine has just destroyed: calls through one a script kept answer nothing
 *  instead of reaching freed memory, and the next push makes a new one. */
void emptyPlainObjects(lua_State* L, const char* type);

/** Makes the class's collector delete what the userdata holds, then hands the
 *  userdata at index to the binding library's collection: without a collector
 *  of its own the library would free() an object that new made, skipping its
 *  destructor. Only userdata handed over this way are ever collected. False
 *  when the value is no userdata (its class is not registered). */
bool ownPlainUserdata(lua_State* L, int index, lua_CFunction collector);

/** The pointer the userdata being collected (argument 1) holds. */
void* collectedPointer(lua_State* L);

template <class T>
int deleteCollected(lua_State* L) {
    delete static_cast<T*>(collectedPointer(L));
    return 0;
}

/** The plain userdata at index, just pushed for object, owns it from now on;
 *  an object that no userdata could take (nil was pushed) is deleted. */
template <class T>
void ownByUserdata(lua_State* L, int index, T* object) {
    static_assert(!std::is_base_of_v<Ref, T>, "an engine object is owned by its reference count");
    if (!ownPlainUserdata(L, index, &deleteCollected<T>)) delete object;
}

}  // namespace bind
}  // namespace brim
