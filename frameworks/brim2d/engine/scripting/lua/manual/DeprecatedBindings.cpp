#include "scripting/lua/manual/DeprecatedBindings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <lua.hpp>
#include <tolua++.h>

#include "2d/MatrixStackForwarders.h"
#include "deprecated/DeprecatedArray.h"
#include "deprecated/DeprecatedString.h"
#include "foundation/math/Mat4.h"
#include "scripting/lua/LuaTypeNames.h"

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

/** "CCSprite": the object as "Sprite" when that is a user type, else as
 *  "cc.Sprite"; nil for a null object or a name no user type answers to,
 *  so the script never receives whatever else the stack held. */
int castToShortenedName(lua_State* L, const char* name) {
    void* object = lua_islightuserdata(L, 1) ? lua_touserdata(L, 1) : tolua_tousertype(L, 1, nullptr);
    std::string shortened = name + 2;
    if (!shortened.empty() && !isUserType(L, shortened)) shortened = "cc." + shortened;
    if (!object || shortened.empty() || !isUserType(L, shortened)) {
        lua_pushnil(L);
    } else {
        tolua_pushusertype(L, object, shortened.c_str());
    }
    return 1;
}

/** Upvalue 1: the binding runtime's own cast. */
int castWithOldNames(lua_State* L) {
    const char* name = lua_tostring(L, 2);
    if (name && isShortenedOldName(name)) return castToShortenedName(L, name);
    if (name) {
        const auto full = luaTypeNameByShortName.find(name);
        if (full != luaTypeNameByShortName.end()) {
            lua_pushstring(L, full->second.c_str());
            lua_replace(L, 2);
        }
    }
    const int base = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, LUA_MULTRET);
    return lua_gettop(L) - base;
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
        lua_getfield(L, -1, "cast");
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, castWithOldNames, 1);
            lua_setfield(L, -2, "cast");
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 2);
}

}  // namespace brim
