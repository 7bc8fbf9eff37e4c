#include "scripting/lua/LuaTypeConversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include <lua.hpp>

#include "foundation/Types.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "scripting/lua/LuaConversionSupport.h"

namespace brim {

namespace {

using lua::absoluteIndex;
using lua::isTable;
using lua::truncateToInt64;

/** The field's number: 0 for nil and for values that are no number. */
double numberField(lua_State* L, int table, const char* key) {
    lua_pushstring(L, key);
    lua_gettable(L, table);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

bool readFloatFields(lua_State* L, int lo, std::initializer_list<std::pair<const char*, float*>> fields) {
    if (!L || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    for (const auto& field : fields) *field.second = float(numberField(L, table, field.first));
    return true;
}

bool readByteFields(lua_State* L, int lo, std::initializer_list<std::pair<const char*, uint8_t*>> fields) {
    if (!L || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    for (const auto& field : fields) {
        *field.second = uint8_t(lua::truncateToInt32(numberField(L, table, field.first)));
    }
    return true;
}

void pushNumberFields(lua_State* L, std::initializer_list<std::pair<const char*, double>> fields) {
    lua_newtable(L);
    for (const auto& field : fields) {
        lua_pushstring(L, field.first);
        lua_pushnumber(L, field.second);
        lua_rawset(L, -3);
    }
}

void pushIntegerFields(lua_State* L, std::initializer_list<std::pair<const char*, int>> fields) {
    lua_newtable(L);
    for (const auto& field : fields) {
        lua_pushstring(L, field.first);
        lua_pushinteger(L, field.second);
        lua_rawset(L, -3);
    }
}

/** The number at lo, or false when it is neither a number nor a numeric string. */
bool numberAt(lua_State* L, int lo, double* out) {
    if (!L || !out || lua_gettop(L) < std::abs(lo) || !lua_isnumber(L, lo)) return false;
    *out = lua_tonumber(L, lo);
    return true;
}

}  // namespace

bool readVec2FromLua(lua_State* L, int lo, Vec2* out) {
    return out && readFloatFields(L, lo, {{"x", &out->x}, {"y", &out->y}});
}

bool readVec3FromLua(lua_State* L, int lo, Vec3* out) {
    return out && readFloatFields(L, lo, {{"x", &out->x}, {"y", &out->y}, {"z", &out->z}});
}

bool readVec4FromLua(lua_State* L, int lo, Vec4* out) {
    return out && readFloatFields(L, lo, {{"x", &out->x}, {"y", &out->y}, {"z", &out->z}, {"w", &out->w}});
}

bool readSizeFromLua(lua_State* L, int lo, Size* out) {
    return out && readFloatFields(L, lo, {{"width", &out->width}, {"height", &out->height}});
}

bool readRectFromLua(lua_State* L, int lo, Rect* out) {
    return out && readFloatFields(L, lo,
                                  {{"x", &out->origin.x},
                                   {"y", &out->origin.y},
                                   {"width", &out->size.width},
                                   {"height", &out->size.height}});
}

bool readColor3BFromLua(lua_State* L, int lo, Color3B* out) {
    return out && readByteFields(L, lo, {{"r", &out->r}, {"g", &out->g}, {"b", &out->b}});
}

bool readColor4BFromLua(lua_State* L, int lo, Color4B* out) {
    return out && readByteFields(L, lo, {{"r", &out->r}, {"g", &out->g}, {"b", &out->b}, {"a", &out->a}});
}

bool readColor4FFromLua(lua_State* L, int lo, Color4F* out) {
    return out && readFloatFields(L, lo, {{"r", &out->r}, {"g", &out->g}, {"b", &out->b}, {"a", &out->a}});
}

bool readAffineTransformFromLua(lua_State* L, int lo, AffineTransform* out) {
    return out && readFloatFields(L, lo,
                                  {{"a", &out->a},
                                   {"b", &out->b},
                                   {"c", &out->c},
                                   {"d", &out->d},
                                   {"tx", &out->tx},
                                   {"ty", &out->ty}});
}

bool readMat4FromLua(lua_State* L, int lo, Mat4* out) {
    if (!L || !out || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    const int count = std::min(int(lua_objlen(L, table)), 16);
    for (int i = 1; i <= count; ++i) {
        lua_pushinteger(L, i);
        lua_gettable(L, table);
        out->m[i - 1] = lua_isnumber(L, -1) ? float(lua_tonumber(L, -1)) : 0.0f;
        lua_pop(L, 1);
    }
    return true;
}

bool readBlendFuncFromLua(lua_State* L, int lo, BlendFunc* out) {
    if (!L || !out || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    out->src = uint32_t(truncateToInt64(numberField(L, table, "src")));
    out->dst = uint32_t(truncateToInt64(numberField(L, table, "dst")));
    return true;
}

bool readIntFromLua(lua_State* L, int lo, int* out) {
    double value = 0;
    if (!out || !numberAt(L, lo, &value)) return false;
    *out = lua::truncateToInt32(value);
    return true;
}

bool readLongFromLua(lua_State* L, int lo, long* out) {
    int value = 0;
    if (!out || !readIntFromLua(L, lo, &value)) return false;
    *out = value;
    return true;
}

bool readSSizeFromLua(lua_State* L, int lo, ssize_t* out) {
    int value = 0;
    if (!out || !readIntFromLua(L, lo, &value)) return false;
    *out = value;
    return true;
}

bool readLongLongFromLua(lua_State* L, int lo, long long* out) {
    double value = 0;
    if (!out || !numberAt(L, lo, &value)) return false;
    *out = truncateToInt64(value);
    return true;
}

bool readUInt16FromLua(lua_State* L, int lo, uint16_t* out) {
    int value = 0;
    if (!out || !readIntFromLua(L, lo, &value)) return false;
    *out = uint16_t(value);
    return true;
}

bool readUShortFromLua(lua_State* L, int lo, unsigned short* out) {
    long long value = 0;
    if (!out || !readLongLongFromLua(L, lo, &value)) return false;
    *out = static_cast<unsigned short>(value);
    return true;
}

bool readUInt32FromLua(lua_State* L, int lo, uint32_t* out) {
    long long value = 0;
    if (!out || !readLongLongFromLua(L, lo, &value)) return false;
    *out = uint32_t(value);
    return true;
}

bool readULongFromLua(lua_State* L, int lo, unsigned long* out) {
    uint32_t value = 0;
    if (!out || !readUInt32FromLua(L, lo, &value)) return false;
    *out = value;
    return true;
}

bool readNumberFromLua(lua_State* L, int lo, double* out) {
    return out && numberAt(L, lo, out);
}

bool readBoolFromLua(lua_State* L, int lo, bool* out) {
    if (!L || !out || lua_gettop(L) < std::abs(lo)) return false;
    if (!lua_isnil(L, lo) && !lua_isboolean(L, lo)) return false;
    *out = lua_toboolean(L, lo) != 0;
    return true;
}

bool readStringFromLua(lua_State* L, int lo, std::string* out) {
    if (!L || !out || lua_gettop(L) < std::abs(lo)) return false;
    if (!lua_isnil(L, lo) && !lua_isstring(L, lo)) return false;
    *out = lua::textAt(L, lo);
    return true;
}

void pushVec2ToLua(lua_State* L, const Vec2& value) {
    if (L) pushNumberFields(L, {{"x", value.x}, {"y", value.y}});
}

void pushVec3ToLua(lua_State* L, const Vec3& value) {
    if (L) pushNumberFields(L, {{"x", value.x}, {"y", value.y}, {"z", value.z}});
}

void pushVec4ToLua(lua_State* L, const Vec4& value) {
    if (L) pushNumberFields(L, {{"x", value.x}, {"y", value.y}, {"z", value.z}, {"w", value.w}});
}

void pushSizeToLua(lua_State* L, const Size& value) {
    if (L) pushNumberFields(L, {{"width", value.width}, {"height", value.height}});
}

void pushRectToLua(lua_State* L, const Rect& value) {
    if (!L) return;
    pushNumberFields(L, {{"x", value.origin.x},
                         {"y", value.origin.y},
                         {"width", value.size.width},
                         {"height", value.size.height}});
}

void pushColor3BToLua(lua_State* L, const Color3B& value) {
    if (L) pushIntegerFields(L, {{"r", value.r}, {"g", value.g}, {"b", value.b}});
}

void pushColor4BToLua(lua_State* L, const Color4B& value) {
    if (L) pushIntegerFields(L, {{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}});
}

void pushColor4FToLua(lua_State* L, const Color4F& value) {
    if (L) pushNumberFields(L, {{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}});
}

void pushAffineTransformToLua(lua_State* L, const AffineTransform& value) {
    if (!L) return;
    pushNumberFields(L, {{"a", value.a},
                         {"b", value.b},
                         {"c", value.c},
                         {"d", value.d},
                         {"tx", value.tx},
                         {"ty", value.ty}});
}

void pushMat4ToLua(lua_State* L, const Mat4& value) {
    if (!L) return;
    lua_newtable(L);
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, value.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

void pushBlendFuncToLua(lua_State* L, const BlendFunc& value) {
    if (L) pushNumberFields(L, {{"src", double(value.src)}, {"dst", double(value.dst)}});
}

void pushVec2ArrayToLua(lua_State* L, const Vec2* points, int count) {
    if (!L) return;
    lua_newtable(L);
    for (int i = 0; points && i < count; ++i) {
        pushVec2ToLua(L, points[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

}  // namespace brim
