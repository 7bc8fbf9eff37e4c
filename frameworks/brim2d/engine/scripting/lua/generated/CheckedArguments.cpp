/*
 * Checks a call's Lua arguments, raises the argument errors and converts tables into values and
 * buffers. The checks run on the bare stack before a buffer exists, since a raised error may
 * longjmp past the destructor that would free it. Each array reader differs only in the conversion
 * it hands to readArray.
 */
#include "scripting/lua/generated/CheckedArguments.h"

#include "scripting/lua/LuaTypeConversions.h"

namespace brim {
namespace checked {

namespace {

// The third argument of tolua_isnumber lets an absent argument pass, which is all that separates
// 'N' from 'n'.
bool checkOne(lua_State* L, char kind, int index, tolua_Error* error) {
    switch (kind) {
    case 'n':
        return tolua_isnumber(L, index, 0, error);
    case 'N':
        return tolua_isnumber(L, index, 1, error);
    case 't':
        return tolua_istable(L, index, 0, error);
    case 's':
        return tolua_isstring(L, index, 0, error);
    case 'b':
        return tolua_isboolean(L, index, 0, error);
    default:
        return false;
    }
}

}  // namespace

bool checkArguments(lua_State* L, const char* kinds, tolua_Error* error) {
    int index = 1;
    for (const char* kind = kinds; *kind; ++kind, ++index) {
        if (!checkOne(L, *kind, index, error)) return false;
    }
    // The index is now one past the last kind: for "nt" it is 3, so a third argument fails, even
    // an explicit nil.
    return tolua_isnoobj(L, index, error);
}

bool requireArguments(lua_State* L, const char* kinds, const char* errorText) {
    tolua_Error error;
    if (!checkArguments(L, kinds, &error)) raiseArgumentError(L, errorText, &error);
    return true;
}

int raiseArgumentError(lua_State* L, const char* errorText, tolua_Error* error) {
    tolua_error(L, errorText, error);
    return 0;
}

// Builds the record a failed check would have filled; a zero array field selects the wording for a
// single value.
int raiseArgumentError(lua_State* L, const char* errorText, int index, const char* expected) {
    tolua_Error error;
    error.index = index;
    error.array = 0;
    error.type = expected;
    return raiseArgumentError(L, errorText, &error);
}

// The phrase takes the place of a type name in the message.
int raiseLengthError(lua_State* L, const char* errorText, int index) {
    return raiseArgumentError(L, errorText, index, "length covering the data");
}

Vec2 pointAt(lua_State* L, int index) {
    Vec2 point;
    readVec2FromLua(L, index, &point);
    return point;
}

Color4F colourAt(lua_State* L, int index) {
    Color4F colour;
    readColor4FFromLua(L, index, &colour);
    return colour;
}

Buffer<float> readFloats(lua_State* L, int index, int32_t length) {
    return readArray<float>(L, index, length, [](double value) { return float(value); });
}

// 4294967295 wraps to -1.
Buffer<int32_t> readInts(lua_State* L, int index, int32_t length) {
    return readArray<int32_t>(L, index, length, [](double value) { return bind::checkedInt(value); });
}

// 300 is stored as 44 and -1 as 255.
Buffer<uint8_t> readBytes(lua_State* L, int index, int32_t length) {
    return readArray<uint8_t>(L, index, length, [](double value) { return uint8_t(bind::checkedUnsigned(value)); });
}

// 65537 is stored as 1.
Buffer<uint16_t> readShorts(lua_State* L, int index, int32_t length) {
    return readArray<uint16_t>(L, index, length, [](double value) { return uint16_t(bind::checkedUnsigned(value)); });
}

Buffer<uint32_t> readUnsigned(lua_State* L, int index, int32_t length) {
    return readArray<uint32_t>(L, index, length, [](double value) { return bind::checkedUnsigned(value); });
}

}  // namespace checked
}  // namespace brim
