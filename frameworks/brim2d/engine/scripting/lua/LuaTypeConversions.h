#pragma once

// Conversions of numbers, booleans, strings and the engine's small value
// types between Lua and native code. A reader takes a stack position and a
// destination, writes the converted value and answers true; it answers false
// (no message, no Lua error, destination untouched) when the value does not
// fit, and leaves the stack as it found it. A position counted from the top
// means the value there when the reader is called. A pusher pushes exactly
// one new value.
//
// Table types read their fields by name ({x, y}, {width, height}, {r, g, b},
// ...): a missing field or one that holds no number reads as 0, so a table
// reader fails only on a value that is not a table.

#include <string>
#include <sys/types.h>

#include <cstdint>

struct lua_State;

namespace brim {
class Mat4;
class Rect;
class Size;
class Vec2;
class Vec3;
class Vec4;
struct AffineTransform;
struct BlendFunc;
struct Color3B;
struct Color4B;
struct Color4F;
struct FontDefinition;
struct MeshVertexAttrib;
struct TTFConfig;
struct Uniform;
struct VertexAttrib;
}  // namespace brim

namespace brim {

bool readVec2FromLua(lua_State* L, int lo, Vec2* out);
bool readVec3FromLua(lua_State* L, int lo, Vec3* out);
bool readVec4FromLua(lua_State* L, int lo, Vec4* out);
bool readSizeFromLua(lua_State* L, int lo, Size* out);
/** {x, y, width, height}. */
bool readRectFromLua(lua_State* L, int lo, Rect* out);
/** Channels truncated to an integer and cut to their low 8 bits (256 is 0, -1 is 255). */
bool readColor3BFromLua(lua_State* L, int lo, Color3B* out);
bool readColor4BFromLua(lua_State* L, int lo, Color4B* out);
bool readColor4FFromLua(lua_State* L, int lo, Color4F* out);
bool readAffineTransformFromLua(lua_State* L, int lo, AffineTransform* out);
/** Elements 1..16 (in storage order) of an array; elements past its length
 *  keep what the destination held. */
bool readMat4FromLua(lua_State* L, int lo, Mat4* out);
/** {src, dst}. */
bool readBlendFuncFromLua(lua_State* L, int lo, BlendFunc* out);
/** {location, size, type, name}: a field holding no number reads as 0, a name that is
 *  neither string nor number as "". */
bool readUniformFromLua(lua_State* L, int lo, Uniform* out);
/** {index, size, type, name}, read like a uniform. */
bool readVertexAttribFromLua(lua_State* L, int lo, VertexAttrib* out);
/** {fontFilePath, fontSize, glyphs, customGlyphs, distanceFieldEnabled,
 *  outlineSize}; glyphs default to the NeHe set, the rest to 0, "" and false.
 *  The custom characters point into a copy that lives as long as the process
 *  (one per distinct text), so the configuration outlives the Lua string. */
bool readTTFConfigFromLua(lua_State* L, int lo, TTFConfig* out);
/** {fontName, fontSize, fontAlignmentH, fontAlignmentV, fontFillColor,
 *  fontDimensions, shadowEnabled, shadowOffset, shadowBlur, shadowOpacity,
 *  strokeEnabled, strokeColor, strokeSize}. Missing keys give "Arial", size
 *  32, left/top alignment, white fill, no shadow and no stroke; the
 *  dimensions are kept. The shadow fields are read whenever "shadowEnabled"
 *  is present, an enabled shadow starting from offset (5, 5), blur 1 and
 *  opacity 1; the stroke fields only for an enabled stroke, which starts blue
 *  with size 1. */
bool readFontDefinitionFromLua(lua_State* L, int lo, FontDefinition* out);

// Numbers (or strings holding numbers), truncated toward zero.
bool readIntFromLua(lua_State* L, int lo, int* out);
bool readLongFromLua(lua_State* L, int lo, long* out);
bool readSSizeFromLua(lua_State* L, int lo, ssize_t* out);
bool readLongLongFromLua(lua_State* L, int lo, long long* out);
/** The low 16 bits of the 32-bit truncation; bindings read bytes this way. */
bool readUInt16FromLua(lua_State* L, int lo, uint16_t* out);
bool readUShortFromLua(lua_State* L, int lo, unsigned short* out);
/** The low 32 bits of the 64-bit truncation (-1 is 4294967295). */
bool readUInt32FromLua(lua_State* L, int lo, uint32_t* out);
bool readULongFromLua(lua_State* L, int lo, unsigned long* out);
bool readNumberFromLua(lua_State* L, int lo, double* out);
/** A boolean or nil (false). */
bool readBoolFromLua(lua_State* L, int lo, bool* out);
/** A string, a number (its Lua text) or nil (empty); up to the first zero byte. */
bool readStringFromLua(lua_State* L, int lo, std::string* out);

void pushVec2ToLua(lua_State* L, const Vec2& value);
void pushVec3ToLua(lua_State* L, const Vec3& value);
void pushVec4ToLua(lua_State* L, const Vec4& value);
void pushSizeToLua(lua_State* L, const Size& value);
void pushRectToLua(lua_State* L, const Rect& value);
void pushColor3BToLua(lua_State* L, const Color3B& value);
void pushColor4BToLua(lua_State* L, const Color4B& value);
void pushColor4FToLua(lua_State* L, const Color4F& value);
void pushAffineTransformToLua(lua_State* L, const AffineTransform& value);
void pushMat4ToLua(lua_State* L, const Mat4& value);
void pushBlendFuncToLua(lua_State* L, const BlendFunc& value);
void pushUniformToLua(lua_State* L, const Uniform& value);
void pushVertexAttribToLua(lua_State* L, const VertexAttrib& value);
/** "size", "type", "vertexAttrib" and "attribSizeBytes". */
void pushMeshVertexAttribToLua(lua_State* L, const MeshVertexAttrib& value);
/** "customGlyphs" is "" when the configuration has none. */
void pushTTFConfigToLua(lua_State* L, const TTFConfig& value);
void pushFontDefinitionToLua(lua_State* L, const FontDefinition& value);
/** An array of {x, y} tables; empty for a count below 1. */
void pushVec2ArrayToLua(lua_State* L, const Vec2* points, int count);

}  // namespace brim
