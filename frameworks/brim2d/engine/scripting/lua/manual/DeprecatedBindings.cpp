#include "scripting/lua/manual/DeprecatedBindings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <typeinfo>

#include <lua.hpp>
#include <tolua++.h>

#include "2d/MatrixStackForwarders.h"
#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedString.h"
#include "foundation/Ref.h"
#include "foundation/math/Mat4.h"
#include "scripting/lua/LuaTypeNames.h"
#include "scripting/lua/generated/BindingSupport.h"
#include "scripting/lua/generated/ClassTables.h"

namespace brim {
namespace manual {

__Array* arrayWithCapacity(unsigned int capacity) {
    return __Array::createWithCapacity(int(std::min(capacity, kMostArrayCapacity)));
}

__String* stringWithData(const char* data, std::size_t available, unsigned int length) {
    // A length past the script's string would read beyond its bytes.
    const std::size_t kept = std::min<std::size_t>(available, length);
    return __String::createWithData(reinterpret_cast<const unsigned char*>(data), kept);
}

}  // namespace manual

namespace {

// --- The geometry constructors: plain tables with the fields the scripting
// core reads as a point, a rectangle or a size.

struct Geometry {
    const char* className;
    const char* const* fields;
    int fieldCount;
};

constexpr const char* kPointFields[] = {"x", "y"};
constexpr const char* kRectFields[] = {"x", "y", "width", "height"};
constexpr const char* kSizeFields[] = {"width", "height"};

const Geometry kPoint = {"CCPoint", kPointFields, 2};
const Geometry kRect = {"CCRect", kRectFields, 4};
const Geometry kSize = {"CCSize", kSizeFields, 2};

/** The class table, then either every field as a number or nothing at all. */
int constructGeometry(lua_State* L, const Geometry& geometry) {
    tolua_Error error;
    bool withValues = tolua_isusertable(L, 1, geometry.className, 0, &error);
    for (int field = 0; withValues && field < geometry.fieldCount; ++field) {
        withValues = tolua_isnumber(L, 2 + field, 0, &error);
    }
    withValues = withValues && tolua_isnoobj(L, 2 + geometry.fieldCount, &error);
    if (!withValues && !(tolua_isusertable(L, 1, geometry.className, 0, &error) && tolua_isnoobj(L, 2, &error))) {
        tolua_error(L, "#ferror in function 'new'.", &error);
        return 0;
    }
    lua_createtable(L, 0, geometry.fieldCount);
    for (int field = 0; field < geometry.fieldCount; ++field) {
        lua_pushnumber(L, withValues ? tolua_tonumber(L, 2 + field, 0) : 0);
        lua_setfield(L, -2, geometry.fields[field]);
    }
    return 1;
}

int newPoint(lua_State* L) { return constructGeometry(L, kPoint); }
int newRect(lua_State* L) { return constructGeometry(L, kRect); }
int newSize(lua_State* L) { return constructGeometry(L, kSize); }

void registerGeometry(lua_State* L, const char* className, lua_CFunction construct) {
    tolua_usertype(L, className);
    tolua_cclass(L, className, className, "", nullptr);
    tolua_beginmodule(L, className);
    // ".call" lets a script call the class table itself: CCPoint(3, 4).
    for (const char* entry : {"new", "new_local", ".call"}) tolua_function(L, entry, construct);
    tolua_endmodule(L);
}

// --- kmGLLoadMatrix: a table of up to 16 numbers in column-major order over
// the identity.

constexpr int kMatrixElements = 16;

int loadMatrix(lua_State* L) {
    tolua_Error error;
    const bool table = tolua_istable(L, 1, 0, &error) && tolua_isnoobj(L, 2, &error);
    const int elements = table ? std::min(int(lua_objlen(L, 1)), kMatrixElements) : 0;
    if (!table || !tolua_isnumberarray(L, 1, elements, 0, &error)) {
        tolua_error(L, "#ferror in function 'kmGLLoadMatrix'.", &error);
        return 0;
    }
    Mat4 matrix = Mat4::IDENTITY;
    for (int element = 0; element < elements; ++element) {
        matrix.m[element] = float(tolua_tofieldnumber(L, 1, element + 1, 0));
    }
    kmGLLoadMatrix(&matrix);
    return 0;
}

// --- The cast that knows the old names.

/** Old names that the prefix path must not shorten: classes of the older
 *  interface registered under their "CC" names. */
constexpr const char* kKeptOldNames[] = {"CCBAnimationManager", "CCString", "CCPoint", "CCRect", "CCSize", "CCArray"};

bool isShortenedOldName(const char* name) {
    if (std::strncmp(name, "CC", 2) != 0) return false;
    return std::none_of(std::begin(kKeptOldNames), std::end(kKeptOldNames),
                        [name](const char* kept) { return std::strstr(name, kept) != nullptr; });
}

bool isUserType(lua_State* L, const std::string& name) {
    luaL_getmetatable(L, name.c_str());
    const bool registered = lua_istable(L, -1);
    lua_pop(L, 1);
    return registered;
}

/** "CCSprite": "Sprite" when that is a user type, else "cc.Sprite"; "" when
 *  neither is. */
std::string shortenedClassName(lua_State* L, const char* name) {
    std::string shortened = name + 2;
    if (!shortened.empty() && !isUserType(L, shortened)) shortened = "cc." + shortened;
    return !shortened.empty() && isUserType(L, shortened) ? shortened : std::string();
}

/** Whether the value is a full userdata whose metatable the binding runtime
 *  registered (it keeps each class's metatable mapped to the class name). */
bool isBoundObject(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool bound = lua_isstring(L, -1) != 0;
    lua_pop(L, 1);
    return bound;
}

/** Whether the class is the base or lists it among its bases. */
bool derivesFrom(lua_State* L, const std::string& className, const std::string& base) {
    if (className == base) return true;
    lua_pushstring(L, "tolua_super");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    luaL_getmetatable(L, className.c_str());
    lua_rawget(L, -2);
    bool derives = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, base.c_str());
        derives = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 2);
    return derives;
}

/** The older containers' classes name no run-time type: their objects are
 *  told by their C++ class. */
bool isOlderContainerOf(const Ref* object, const std::string& className) {
    if (className == "CCString") return dynamic_cast<const __String*>(object) != nullptr;
    if (className == "CCArray") return dynamic_cast<const __Array*>(object) != nullptr;
    return false;
}

/** Whether the value at 1 may be handed on as the target class: a bound
 *  object whose own class is the target or derives from it. Anything else
 *  pushed as the target would have its methods read memory of another kind. */
bool castable(lua_State* L, const std::string& target) {
    if (!isBoundObject(L, 1) || !isUserType(L, target)) return false;
    tolua_Error error{};
    if (tolua_isusertype(L, 1, "cc.Ref", 0, &error)) {
        auto* object = static_cast<Ref*>(tolua_tousertype(L, 1, nullptr));
        if (!object) return false;
        if (isOlderContainerOf(object, target)) return true;
        if (const char* own = findLuaTypeName(typeid(*object))) return derivesFrom(L, own, target);
    }
    // Of a class the engine does not name: only what the value already is.
    const std::string current = tolua_typename(L, 1);
    lua_pop(L, 1);
    return derivesFrom(L, current, target);
}

/** Upvalue 1: the binding runtime's own cast. */
int castWithOldNames(lua_State* L) {
    const char* name = lua_tostring(L, 2);
    std::string target = name ? name : "";
    const bool oldName = name && isShortenedOldName(name);
    if (oldName) {
        target = shortenedClassName(L, name);
    } else if (name) {
        const auto full = luaTypeNameByShortName.find(name);
        if (full != luaTypeNameByShortName.end()) target = full->second;
    }
    if (lua_isnil(L, 1) || (oldName && target.empty())) {
        lua_pushnil(L);
        return 1;
    }
    if (!name || !castable(L, target)) {
        const std::string why = std::string("a ") + luaL_typename(L, 1) + " is no engine object of class " +
                                (name ? name : "(no class name)") + ", so it gives nil";
        bind::refuseCall(L, "tolua", "cast", why.c_str());
        lua_pushnil(L);
        return 1;
    }
    if (oldName) {
        tolua_pushusertype(L, tolua_tousertype(L, 1, nullptr), target.c_str());
        bind::stampObjectClass(L, -1);
        return 1;
    }
    lua_pushstring(L, target.c_str());
    lua_replace(L, 2);
    const int base = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, LUA_MULTRET);
    return lua_gettop(L) - base;
}

/** Upvalue 1: the runtime's setpeer. Only a bound object takes a peer (a
 *  table or nil): another userdata's environment belongs to its library. */
int checkedSetpeer(lua_State* L) {
    lua_settop(L, 2);
    if (!isBoundObject(L, 1) || (!lua_istable(L, 2) && !lua_isnil(L, 2))) {
        const std::string why = std::string("wants an engine object and a table or nil, not a ") +
                                luaL_typename(L, 1) + " and a " + luaL_typename(L, 2);
        return bind::refuseCall(L, "tolua", "setpeer", why.c_str());
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 0);
    return 0;
}

/** Upvalue 1: the runtime's inherit. It writes into a table the instance of a bound object. */
int checkedInherit(lua_State* L) {
    lua_settop(L, 2);
    if (!lua_istable(L, 1) || !isBoundObject(L, 2)) {
        const std::string why = std::string("wants a table and an engine object, not a ") + luaL_typename(L, 1) +
                                " and a " + luaL_typename(L, 2);
        return bind::refuseCall(L, "tolua", "inherit", why.c_str());
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, 2, 0);
    return 0;
}

/** Puts the wrapper around tolua's function of that name, when there is one. */
void wrapToluaFunction(lua_State* L, const char* name, lua_CFunction wrapper) {
    lua_getfield(L, -1, name);
    if (lua_isfunction(L, -1)) {
        lua_pushcclosure(L, wrapper, 1);
        lua_setfield(L, -2, name);
    } else {
        lua_pop(L, 1);
    }
}

}  // namespace

void register_deprecated_bindings(lua_State* L) {
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    registerGeometry(L, "CCPoint", newPoint);
    registerGeometry(L, "CCRect", newRect);
    registerGeometry(L, "CCSize", newSize);
    register_deprecated_containers(L);
    register_deprecated_labels(L);
    tolua_function(L, "kmGLLoadMatrix", loadMatrix);
    tolua_endmodule(L);
}

void register_deprecated_extensions(lua_State* L) {
    lua_getglobal(L, "_G");
    lua_getfield(L, -1, "tolua");
    if (lua_istable(L, -1)) {
        wrapToluaFunction(L, "cast", castWithOldNames);
        wrapToluaFunction(L, "setpeer", checkedSetpeer);
        wrapToluaFunction(L, "inherit", checkedInherit);
    }
    lua_pop(L, 2);
}

}  // namespace brim
