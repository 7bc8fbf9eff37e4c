/*
 * Copies engine values such as vectors, colours, matrices, shader variables and font settings
 * between native structs and Lua tables, and reads plain numbers, booleans and strings from the
 * Lua stack. The readers return false and leave the target untouched on a null state, a null
 * target or a value of the wrong kind; a table with missing fields is still accepted. Reads go
 * through metatables, while writes are raw because they fill tables just created here. The pushers
 * leave one new table on top, or nothing for a null state. Helpers restore the stack height, so
 * readers can nest.
 */
#include "scripting/lua/LuaTypeConversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <unordered_set>
#include <utility>

#include <lua.hpp>

#include "3d/MeshVertexAttrib.h"
#include "foundation/FontDefinition.h"
#include "foundation/Types.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/TTFConfig.h"
#include "scripting/lua/LuaConversionSupport.h"

namespace brim {

namespace {

using lua::absoluteIndex;
using lua::isTable;
using lua::truncateToInt64;

/** The field's number: 0 for nil and for values that are no number. */
double numberField(lua_State* L, int table, const char* key) {
    // The table index must be absolute: once the key is pushed, a relative -1 would name the key
    // instead of the table. The fetch replaces the key with the value, so one pop restores the
    // height.
    lua_pushstring(L, key);
    lua_gettable(L, table);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

// The table check comes before any write, so a failed read changes nothing. After it, each listed
// field is overwritten: reading {x=3} into a vector holding (7, 9) gives (3, 0), not (3, 9).
bool readFloatFields(lua_State* L, int lo, std::initializer_list<std::pair<const char*, float*>> fields) {
    if (!L || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    for (const auto& field : fields) *field.second = float(numberField(L, table, field.first));
    return true;
}

// Numbers lose their fraction and then keep just the low eight bits; they are not clamped. 300 is
// stored as 44 and -1 as 255.
bool readByteFields(lua_State* L, int lo, std::initializer_list<std::pair<const char*, uint8_t*>> fields) {
    if (!L || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    for (const auto& field : fields) {
        *field.second = uint8_t(lua::truncateToInt32(numberField(L, table, field.first)));
    }
    return true;
}

/** Keeps table[key] (fetched through metatables) on top of the stack while it lives. */
class FieldOnTop {
public:
    // Takes an absolute table index, since the key is pushed before the table is looked up.
    FieldOnTop(lua_State* L, int table, const char* key) : _L(L) {
        lua_pushstring(L, key);
        lua_gettable(L, table);
    }
    // Pops whatever is on top, so code running during the guard's life must leave the stack
    // balanced, and guards must end in reverse order of creation. The braces around guards in the
    // readers below serve to pop one field before the next is fetched.
    ~FieldOnTop() { lua_pop(_L, 1); }
    // A copy would pop a second value that belongs to someone else.
    FieldOnTop(const FieldOnTop&) = delete;
    FieldOnTop& operator=(const FieldOnTop&) = delete;

    // Only nil counts as absent; a field holding false is present.
    bool present() const { return !lua_isnil(_L, -1); }

private:
    lua_State* _L;
};

/** The field's number (0 for a value that is none); fallback when the field is absent. */
double numberFieldOr(lua_State* L, int table, const char* key, double fallback) {
    // The result is computed before the guard pops the value. The fallback covers nil alone: with
    // a fallback of 32, a missing field gives 32 but the text "abc" gives 0.
    FieldOnTop field(L, table, key);
    return field.present() ? lua_tonumber(L, -1) : fallback;
}

/** The field through lua_tointeger when it holds a number (or a numeric string); fallback otherwise. */
int integerFieldOr(lua_State* L, int table, const char* key, int fallback) {
    // Stricter than numberFieldOr about what counts as a value: "12" gives 12, while "abc", a
    // table or nil all give the fallback.
    FieldOnTop field(L, table, key);
    return lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : fallback;
}

/** The field's text (Lua's form of a number); "" for other values. */
std::string textField(lua_State* L, int table, const char* key) {
    // The returned string is built while the Lua value is still on the stack, so it does not
    // depend on that value after the pop.
    FieldOnTop field(L, table, key);
    return lua::textAt(L, -1);
}

/** True only for the boolean true: 1 or "yes" are not flags. */
bool booleanField(lua_State* L, int table, const char* key) {
    FieldOnTop field(L, table, key);
    return lua_isboolean(L, -1) && lua_toboolean(L, -1);
}

/** A lasting copy of custom glyph characters: configurations are copied by
 *  value and keep only the pointer, long after the Lua string is collected.
 *  Scripts name few distinct glyph sets, so each text is kept once, for the
 *  life of the process; never destroyed, so labels torn down at exit still
 *  point at live characters. Node-based set: the characters never move. */
const char* keptGlyphText(const std::string& text) {
    // Inserting a text already in the set returns the existing element, so equal texts share one
    // pointer. Rehashing moves buckets but not elements, which keeps earlier pointers valid.
    static auto* kept = new std::unordered_set<std::string>;
    return kept->insert(text).first->c_str();
}

// Setters of the table on top of the stack, bypassing metatables.

void setNumberField(lua_State* L, const char* key, double value) {
    // With key and value pushed, the table that was on top lies at -3; the raw set pops both and
    // leaves the table on top for the next setter.
    lua_pushstring(L, key);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

// Lua makes its own copy of the text up to the first zero byte, so the caller's buffer may go away
// afterwards. A null value would push nil and leave the key out of the table.
void setStringField(lua_State* L, const char* key, const char* value) {
    lua_pushstring(L, key);
    lua_pushstring(L, value);
    lua_rawset(L, -3);
}

void setBooleanField(lua_State* L, const char* key, bool value) {
    lua_pushstring(L, key);
    lua_pushboolean(L, value);
    lua_rawset(L, -3);
}

// Relies on the nested push leaving exactly one table, which puts the outer table at -3. That
// holds for a non-null state, which the calling pusher has already checked.
void setSizeField(lua_State* L, const char* key, const Size& value) {
    lua_pushstring(L, key);
    pushSizeToLua(L, value);
    lua_rawset(L, -3);
}

void setColor3BField(lua_State* L, const char* key, const Color3B& value) {
    lua_pushstring(L, key);
    pushColor3BToLua(L, value);
    lua_rawset(L, -3);
}

// Leaves the new table on top. Floats are widened to double on the way, so 0.1f shows up in a
// script as about 0.10000000149.
void pushNumberFields(lua_State* L, std::initializer_list<std::pair<const char*, double>> fields) {
    lua_newtable(L);
    for (const auto& field : fields) setNumberField(L, field.first, field.second);
}

void pushIntegerFields(lua_State* L, std::initializer_list<std::pair<const char*, int>> fields) {
    lua_newtable(L);
    for (const auto& field : fields) {
        lua_pushstring(L, field.first);
        lua_pushinteger(L, field.second);
        lua_rawset(L, -3);
    }
}

/** Uniforms and vertex attributes differ only in the key and type of their first field. */
template <typename Record, typename First>
bool readShaderVariable(lua_State* L, int lo, Record* out, const char* firstKey, First Record::*first) {
    // The member pointer selects which field of the record receives the number under firstKey,
    // converted to that field's own type. All four fields are overwritten; missing numbers become
    // 0 and a missing name becomes empty.
    if (!L || !out || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    out->*first = static_cast<First>(integerFieldOr(L, table, firstKey, 0));
    out->size = integerFieldOr(L, table, "size", 0);
    out->type = static_cast<unsigned int>(integerFieldOr(L, table, "type", 0));
    out->name = textField(L, table, "name");
    return true;
}

// Writes the same four keys that readShaderVariable reads, so a record can make the round trip.
// The state must not be null; the public pushers check it.
template <typename Record, typename First>
void pushShaderVariable(lua_State* L, const Record& value, const char* firstKey, First Record::*first) {
    lua_newtable(L);
    setNumberField(L, firstKey, double(value.*first));
    setNumberField(L, "size", value.size);
    setNumberField(L, "type", double(value.type));
    setStringField(L, "name", value.name.c_str());
}

/** The shadow fields are read whenever the flag's key is there, even to say false. */
void readShadowFields(lua_State* L, int table, FontShadow* shadow) {
    {
        // Without the flag, the other shadow keys are ignored. A flag that is not a boolean, such
        // as 1, leaves enabled as the caller set it, yet the remaining shadow fields are still
        // read.
        FieldOnTop flag(L, table, "shadowEnabled");
        if (!flag.present()) return;
        readBoolFromLua(L, -1, &shadow->enabled);
    }
    // Defaults go in before the fields are read, so omitted ones keep them: shadowEnabled=true
    // with shadowBlur=3 gives offset 5 by 5, blur 3 and opacity 1. For a disabled shadow, omitted
    // fields keep what the struct held before.
    if (shadow->enabled) {
        shadow->offset = Size(5, 5);
        shadow->blur = 1;
        shadow->opacity = 1;
    }
    {
        // A value that is not a table leaves the offset alone. A table replaces both sides, so
        // {width=2} gives 2 by 0 and not 2 by 5.
        FieldOnTop offset(L, table, "shadowOffset");
        if (offset.present()) readSizeFromLua(L, -1, &shadow->offset);
    }
    shadow->blur = float(numberFieldOr(L, table, "shadowBlur", shadow->blur));
    shadow->opacity = float(numberFieldOr(L, table, "shadowOpacity", shadow->opacity));
}

/** Unlike the shadow, a disabled stroke keeps the colour and size it had. */
void readStrokeFields(lua_State* L, int table, FontStroke* stroke) {
    {
        // As with the shadow, a missing flag ends the read and a non-boolean one leaves enabled
        // unchanged.
        FieldOnTop flag(L, table, "strokeEnabled");
        if (!flag.present()) return;
        readBoolFromLua(L, -1, &stroke->enabled);
    }
    if (!stroke->enabled) return;
    // Starting values for an enabled stroke, set before the reads so that omitted keys fall back
    // to size 1 and blue. A strokeColor table replaces all three channels: {r=255} gives pure red,
    // with no blue left over.
    stroke->size = 1;
    stroke->color = Color3B(0, 0, 255);
    {
        FieldOnTop colour(L, table, "strokeColor");
        if (colour.present()) readColor3BFromLua(L, -1, &stroke->color);
    }
    stroke->size = float(numberFieldOr(L, table, "strokeSize", stroke->size));
}

/** The number at lo, or false when it is neither a number nor a numeric string. */
bool numberAt(lua_State* L, int lo, double* out) {
    // The height check rejects positions beyond the current frame: with two values on the stack, 3
    // and -3 both fail. Numeric strings such as "12" pass.
    if (!L || !out || lua_gettop(L) < std::abs(lo) || !lua_isnumber(L, lo)) return false;
    *out = lua_tonumber(L, lo);
    return true;
}

}  // namespace

// The null test must come first, because the field addresses in the list are formed from out. The
// readers below that build such lists follow the same order.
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

// Channels wrap rather than saturate, as readByteFields describes, so scripts should pass 0 to
// 255.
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

// Elements 1 to 16 go to m[0] to m[15] in storage order, and extra ones are ignored. Unlike the
// vector readers, a short table leaves the rest alone: three elements set m[0] to m[2] and keep
// m[3] to m[15].
bool readMat4FromLua(lua_State* L, int lo, Mat4* out) {
    if (!L || !out || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    // In Lua 5.1 this length ignores metatables although the element fetch honours them. An empty
    // table that supplies its elements through __index therefore has count 0 and changes nothing,
    // yet the read succeeds.
    const int count = std::min(int(lua_objlen(L, table)), 16);
    for (int i = 1; i <= count; ++i) {
        lua_pushinteger(L, i);
        lua_gettable(L, table);
        // An element that is not a number becomes 0 instead of failing the whole read.
        out->m[i - 1] = lua_isnumber(L, -1) ? float(lua_tonumber(L, -1)) : 0.0f;
        lua_pop(L, 1);
    }
    return true;
}

bool readBlendFuncFromLua(lua_State* L, int lo, BlendFunc* out) {
    if (!L || !out || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    // Going through 64 bits lets the full unsigned 32-bit range through; 3000000000 would not fit
    // a signed int.
    out->src = uint32_t(truncateToInt64(numberField(L, table, "src")));
    out->dst = uint32_t(truncateToInt64(numberField(L, table, "dst")));
    return true;
}

bool readUniformFromLua(lua_State* L, int lo, Uniform* out) {
    return readShaderVariable(L, lo, out, "location", &Uniform::location);
}

bool readVertexAttribFromLua(lua_State* L, int lo, VertexAttrib* out) {
    return readShaderVariable(L, lo, out, "index", &VertexAttrib::index);
}

// Each field is overwritten, so nothing from an earlier configuration survives a successful read.
bool readTTFConfigFromLua(lua_State* L, int lo, TTFConfig* out) {
    if (!L || !out || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    out->fontFilePath = textField(L, table, "fontFilePath");
    out->fontSize = integerFieldOr(L, table, "fontSize", 0);
    out->glyphs = GlyphCollection(integerFieldOr(L, table, "glyphs", int(GlyphCollection::NEHE)));
    // The text returned by textField is a temporary that dies at the end of this statement, while
    // the configuration stores just a pointer; hence the kept copy. A missing field yields a
    // pointer to an empty string, not null.
    out->customGlyphs = keptGlyphText(textField(L, table, "customGlyphs"));
    out->distanceFieldEnabled = booleanField(L, table, "distanceFieldEnabled");
    out->outlineSize = integerFieldOr(L, table, "outlineSize", 0);
    return true;
}

bool readFontDefinitionFromLua(lua_State* L, int lo, FontDefinition* out) {
    if (!L || !out || !isTable(L, lo)) return false;
    const int table = absoluteIndex(L, lo);
    // The shadow and stroke readers do not touch these flags when their keys are absent, so a
    // reused definition would otherwise keep its old effects. The fill colour is reset for the
    // same reason.
    out->shadow.enabled = false;
    out->stroke.enabled = false;
    out->fontFillColor = Color3B(255, 255, 255);
    {
        // "Arial" replaces only a missing name; a present value that is not text gives an empty
        // name.
        FieldOnTop name(L, table, "fontName");
        out->fontName = name.present() ? lua::textAt(L, -1) : "Arial";
    }
    // A missing size gives 32, 24.9 gives 24, and text that is no number gives 0.
    out->fontSize = lua::truncateToInt32(numberFieldOr(L, table, "fontSize", 32));
    out->hAlignment = TextHAlignment(lua::truncateToInt32(numberFieldOr(L, table, "fontAlignmentH", 0)));
    out->vAlignment = TextVAlignment(lua::truncateToInt32(numberFieldOr(L, table, "fontAlignmentV", 0)));
    {
        FieldOnTop fill(L, table, "fontFillColor");
        if (fill.present()) readColor3BFromLua(L, -1, &out->fontFillColor);
    }
    {
        // No default is set here: without the key, the definition keeps the dimensions it came
        // with.
        FieldOnTop dimensions(L, table, "fontDimensions");
        if (dimensions.present()) readSizeFromLua(L, -1, &out->dimensions);
    }
    readShadowFields(L, table, &out->shadow);
    readStrokeFields(L, table, &out->stroke);
    return true;
}

// Drops the fraction towards zero: 3.7 gives 3 and -3.7 gives -3.
bool readIntFromLua(lua_State* L, int lo, int* out) {
    double value = 0;
    if (!out || !numberAt(L, lo, &value)) return false;
    *out = lua::truncateToInt32(value);
    return true;
}

// Goes through int, so the result stays within 32 bits even where long has 64.
bool readLongFromLua(lua_State* L, int lo, long* out) {
    int value = 0;
    if (!out || !readIntFromLua(L, lo, &value)) return false;
    *out = value;
    return true;
}

// Uses the int path too; widening keeps the sign, so -1 stays -1.
bool readSSizeFromLua(lua_State* L, int lo, ssize_t* out) {
    int value = 0;
    if (!out || !readIntFromLua(L, lo, &value)) return false;
    *out = value;
    return true;
}

// Lua 5.1 numbers are normally doubles, exact for whole numbers up to 2^53. 9007199254740993 has
// already become 9007199254740992 before it gets here.
bool readLongLongFromLua(lua_State* L, int lo, long long* out) {
    double value = 0;
    if (!out || !numberAt(L, lo, &value)) return false;
    *out = truncateToInt64(value);
    return true;
}

// Keeps the low sixteen bits: 65537 gives 1 and -1 gives 65535.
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

// Reads 64 bits first so that values above the int range, such as 3000000000, arrive intact;
// larger ones keep their low 32 bits.
bool readUInt32FromLua(lua_State* L, int lo, uint32_t* out) {
    long long value = 0;
    if (!out || !readLongLongFromLua(L, lo, &value)) return false;
    *out = uint32_t(value);
    return true;
}

// Limited to 32 bits whatever the width of unsigned long: 4294967296 gives 0, and -1 gives
// 4294967295.
bool readULongFromLua(lua_State* L, int lo, unsigned long* out) {
    uint32_t value = 0;
    if (!out || !readUInt32FromLua(L, lo, &value)) return false;
    *out = value;
    return true;
}

bool readNumberFromLua(lua_State* L, int lo, double* out) {
    return out && numberAt(L, lo, out);
}

// An explicit nil succeeds as false, but a missing argument fails the height check. Numbers and
// strings are refused, although Lua itself would treat them as true.
bool readBoolFromLua(lua_State* L, int lo, bool* out) {
    if (!L || !out || lua_gettop(L) < std::abs(lo)) return false;
    if (!lua_isnil(L, lo) && !lua_isboolean(L, lo)) return false;
    *out = lua_toboolean(L, lo) != 0;
    return true;
}

// Accepts numbers as well, since Lua counts them as convertible to strings. Nil succeeds too,
// while booleans and tables are refused.
bool readStringFromLua(lua_State* L, int lo, std::string* out) {
    if (!L || !out || lua_gettop(L) < std::abs(lo)) return false;
    if (!lua_isnil(L, lo) && !lua_isstring(L, lo)) return false;
    *out = lua::textAt(L, lo);
    return true;
}

// Callers that store the result under a key or index rely on exactly one value being pushed.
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

// Writes m[0] to m[15] at 1 to 16, the order readMat4FromLua expects. Each raw set pops the
// number, so the table is back on top for the next turn.
void pushMat4ToLua(lua_State* L, const Mat4& value) {
    if (!L) return;
    lua_newtable(L);
    for (int i = 0; i < 16; ++i) {
        lua_pushnumber(L, value.m[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

// A double holds each unsigned 32-bit value exactly, so the factors survive the round trip.
void pushBlendFuncToLua(lua_State* L, const BlendFunc& value) {
    if (L) pushNumberFields(L, {{"src", double(value.src)}, {"dst", double(value.dst)}});
}

void pushUniformToLua(lua_State* L, const Uniform& value) {
    if (L) pushShaderVariable(L, value, "location", &Uniform::location);
}

void pushVertexAttribToLua(lua_State* L, const VertexAttrib& value) {
    if (L) pushShaderVariable(L, value, "index", &VertexAttrib::index);
}

void pushMeshVertexAttribToLua(lua_State* L, const MeshVertexAttrib& value) {
    if (L) {
        pushNumberFields(L, {{"size", double(value.size)}, {"type", double(value.type)},
                             {"vertexAttrib", double(value.vertexAttrib)},
                             {"attribSizeBytes", double(value.attribSizeBytes)}});
    }
}

void pushTTFConfigToLua(lua_State* L, const TTFConfig& value) {
    if (!L) return;
    lua_newtable(L);
    setStringField(L, "fontFilePath", value.fontFilePath.c_str());
    setNumberField(L, "fontSize", value.fontSize);
    setNumberField(L, "glyphs", int(value.glyphs));
    // A null pointer must be replaced here, because pushing it would store nil and drop the key.
    setStringField(L, "customGlyphs", value.customGlyphs ? value.customGlyphs : "");
    setBooleanField(L, "distanceFieldEnabled", value.distanceFieldEnabled);
    setNumberField(L, "outlineSize", value.outlineSize);
}

// Uses the keys readFontDefinitionFromLua reads, and writes shadow and stroke details even when
// disabled. Reading the table back restores a disabled shadow's details but skips a disabled
// stroke's colour and size.
void pushFontDefinitionToLua(lua_State* L, const FontDefinition& value) {
    if (!L) return;
    lua_newtable(L);
    setStringField(L, "fontName", value.fontName.c_str());
    setNumberField(L, "fontSize", value.fontSize);
    setNumberField(L, "fontAlignmentH", int(value.hAlignment));
    setNumberField(L, "fontAlignmentV", int(value.vAlignment));
    setColor3BField(L, "fontFillColor", value.fontFillColor);
    setSizeField(L, "fontDimensions", value.dimensions);
    setBooleanField(L, "shadowEnabled", value.shadow.enabled);
    setSizeField(L, "shadowOffset", value.shadow.offset);
    setNumberField(L, "shadowBlur", value.shadow.blur);
    setNumberField(L, "shadowOpacity", value.shadow.opacity);
    setBooleanField(L, "strokeEnabled", value.stroke.enabled);
    setColor3BField(L, "strokeColor", value.stroke.color);
    setNumberField(L, "strokeSize", value.stroke.size);
}

// A null array or a count of zero or less gives an empty table, not nil, so scripts can iterate
// over the result either way.
void pushVec2ArrayToLua(lua_State* L, const Vec2* points, int count) {
    if (!L) return;
    lua_newtable(L);
    for (int i = 0; points && i < count; ++i) {
        // Each point becomes its own table on top of the list; the raw set pops it into place,
        // with points[0] at index 1.
        pushVec2ToLua(L, points[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

}  // namespace brim
