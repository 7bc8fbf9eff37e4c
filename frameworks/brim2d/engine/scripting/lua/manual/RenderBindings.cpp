// Rendering calls that take raw arrays, GL enumeration numbers or callbacks:
// blend functions, shader programs with their uniforms and vertex attribute
// pointers, texture parameters, asynchronous texture loading, polygons of
// the draw node, a batch node's sprites, tile data and the orbit camera's
// spherical position.

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "2d/AtlasNode.h"
#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "2d/MotionStreak.h"
#include "2d/ParticleBatchNode.h"
#include "2d/ParticleSystem.h"
#include "2d/Sprite.h"
#include "2d/SpriteBatchNode.h"
#include "2d/TMXLayer.h"
#include "2d/TMXTiledMap.h"
#include "2d/actions/CameraActions.h"
#include "foundation/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scripting/lua/LuaConversionSupport.h"
#include "scripting/lua/LuaTypeConversions.h"
#include "scripting/lua/LuaValueConversions.h"
#include "scripting/lua/manual/CoreManual.h"
#include "scripting/lua/manual/ManualSupport.h"

namespace brim {
namespace manual {
namespace {

// Turns the script class name into the key that bind::readSelf looks up, and gives null for a null
// state. The result can be null for a wrong or absent self, so each method here tests it before
// touching the object.
template <class T>
T* readSelfOf(lua_State* L, const char* luaName) {
    return L ? bind::readSelf<T>(L, bind::coreClassKey(luaName)) : nullptr;
}

// --- blend functions --------------------------------------------------------------------------

/** source factor, destination factor: one template for every class with a blend function. */
template <class T, const char* const* kLuaName>
int setBlendFunc(lua_State* L) {
    if (!**kLuaName) return 0;
    ManualCall call(L, *kLuaName, "setBlendFunc");
    T* node = readSelfOf<T>(L, *kLuaName);
    // The count leaves self out, so 2 arguments sit at stack indexes 2 and 3, with self at 1. The
    // same offset of one holds for every read in the methods below.
    if (!node || argumentCount(L) != 2) return call.refuse(node, "2 arguments");
    // Both factors are read before the node is touched, so a refused second argument leaves the
    // old blend function whole. They are read as int and then cast, so a negative number would
    // wrap: -1 becomes 4294967295.
    int source = 0, destination = 0;
    if (!call.read(2, &source, "a number") || !call.read(3, &destination, "a number")) return call.refuseArgument();
    node->setBlendFunc(BlendFunc(uint32_t(source), uint32_t(destination)));
    return 0;
}

// A string literal cannot be a template argument, but the address of a named pointer with static
// storage can. The templates therefore take a pointer to one of these constants and reach the text
// with one dereference.
extern const char* const kAtlasNode;
extern const char* const kDrawNode;
extern const char* const kLayerColor;
extern const char* const kMotionStreak;
extern const char* const kParticleBatchNode;
extern const char* const kParticleSystem;
extern const char* const kSprite;
extern const char* const kSpriteBatchNode;
const char* const kAtlasNode = "cc.AtlasNode";
const char* const kDrawNode = "cc.DrawNode";
const char* const kLayerColor = "cc.LayerColor";
const char* const kMotionStreak = "cc.MotionStreak";
const char* const kParticleBatchNode = "cc.ParticleBatchNode";
const char* const kParticleSystem = "cc.ParticleSystem";
const char* const kSprite = "cc.Sprite";
const char* const kSpriteBatchNode = "cc.SpriteBatchNode";

// Uses one constant both as the class that receives the method and as the class name setBlendFunc
// reads self by, so the two cannot drift apart. T has to be the C++ class behind that name, since
// self is read as a T.
template <class T, const char* const* kLuaName>
void addSetBlendFunc(lua_State* L) {
    addMethod(L, *kLuaName, "setBlendFunc", setBlendFunc<T, kLuaName>);
}

// --- programs and their uniforms --------------------------------------------------------------

GLProgram* readProgram(lua_State* L) { return readSelfOf<GLProgram>(L, "cc.GLProgram"); }

/** vertex shader file, fragment shader file */
int programCreate(lua_State* L) {
    ManualCall call(L, "cc.GLProgram", "create");
    // There is no self object to report for a creating call, hence refuseCount in place of refuse.
    // Index 1 still holds what the method was called on, so the file names are at 2 and 3.
    if (argumentCount(L) != 2) return call.refuseCount("2 arguments");
    std::string vertexFile, fragmentFile;
    if (!call.read(2, &vertexFile, "a string") || !call.read(3, &fragmentFile, "a string")) {
        return call.refuseArgument();
    }
    // Autoreleased straight after construction, so no later step here has to delete the program.
    // The push comes last, once the shader files have been handed over.
    auto* program = new GLProgram();
    program->autorelease();
    program->initWithFilenames(vertexFile, fragmentFile);
    pushObjectToLua(L, "cc.GLProgram", program);
    return 1;
}

// With no arguments to read, there is no need for a ManualCall: the one refusal is made directly,
// and the program pointer passed to it tells a bad self (null) from a wrong count.
int programGetProgram(lua_State* L) {
    GLProgram* program = readProgram(L);
    if (!program || argumentCount(L) != 0) {
        return refuseManualCall(L, "cc.GLProgram", "getProgram", program, "0 arguments");
    }
    lua_pushnumber(L, program->getProgram());
    return 1;
}

/** name: the record as a table, or nil when the program has none of the name. */
template <class Record, Record* (GLProgram::*kFind)(const std::string&), void (*kPush)(lua_State*, const Record&),
          const char* const* kMethod>
int programFind(lua_State* L) {
    ManualCall call(L, "cc.GLProgram", *kMethod);
    GLProgram* program = readProgram(L);
    if (!program || argumentCount(L) != 1) return call.refuse(program, "1 argument");
    // The exact type is tested because lua_isstring would also accept a number, and lua_tostring
    // would then rewrite that stack slot into a string. Past this test lua_tostring cannot return
    // null, which the std::string built from it below requires.
    if (!call.check(lua_type(L, 2) == LUA_TSTRING, 2, "a string")) return call.refuseArgument();
    const Record* record = (program->*kFind)(lua_tostring(L, 2));
    // kPush takes a reference, so a null record must be turned into nil here and never
    // dereferenced. Either branch leaves exactly one value, matching the returned 1.
    if (record) {
        kPush(L, *record);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

/** location, then one to four floats: a float, vec2, vec3 or vec4 uniform. */
int programSetUniformLocationF32(lua_State* L) {
    ManualCall call(L, "cc.GLProgram", "setUniformLocationF32");
    GLProgram* program = readProgram(L);
    // A null program gives argc 0, which lies outside 2 to 5, so the single range test below
    // catches a bad self and a bad count alike. From there on the program is known to be non-null.
    const int argc = program ? argumentCount(L) : 0;
    if (argc < 2 || argc > 5) return call.refuse(program, "2 to 5 arguments");
    int location = 0;
    float f[4] = {};
    if (!call.read(2, &location, "a number")) return call.refuseArgument();
    // The location is one of the counted arguments, so argc - 1 floats follow it from index 3.
    // Three floats after the location make argc 4: indexes 3, 4 and 5 fill f[0] to f[2], and the
    // switch picks the 3f setter.
    for (int i = 0; i < argc - 1; ++i) {
        if (!call.read(3 + i, &f[i], "a number")) return call.refuseArgument();
    }
    switch (argc - 1) {
    case 1: program->setUniformLocationWith1f(location, f[0]); break;
    case 2: program->setUniformLocationWith2f(location, f[0], f[1]); break;
    case 3: program->setUniformLocationWith3f(location, f[0], f[1], f[2]); break;
    // Reached with four floats only, because the range test has already limited argc - 1 to 1
    // through 4.
    default: program->setUniformLocationWith4f(location, f[0], f[1], f[2], f[3]); break;
    }
    return 0;
}

// No shader declares arrays this large; a count beyond it is a script's
// mistake that would otherwise ask for gigabytes of scratch values.
constexpr unsigned int kMaxUniformArrayValues = 1u << 16;

/** location, table, count: count vectors (or matrices) of kComponents values each,
 *  fields absent from the table reading as 0. */
template <class Element, unsigned int kComponents,
          void (GLProgram::*kSetter)(int, const Element*, unsigned int), const char* const* kMethod>
int programSetUniformArray(lua_State* L) {
    ManualCall call(L, "cc.GLProgram", *kMethod);
    GLProgram* program = readProgram(L);
    if (!program || argumentCount(L) != 3) return call.refuse(program, "3 arguments");
    int location = 0;
    unsigned int count = 0;
    if (!call.read(2, &location, "a number") || !call.check(lua_istable(L, 3), 3, "an array of numbers") ||
        !call.read(4, &count, "a number")) {
        return call.refuseArgument();
    }
    // Dividing the limit keeps the test free of overflow, which count * kComponents in unsigned
    // int would not be. With 16 components up to 65536 / 16 = 4096 matrices pass; with 9 the limit
    // rounds down to 7281, which is 65529 values.
    if (count > kMaxUniformArrayValues / kComponents) {
        return call.refuseWhy("asks for more uniform values than any shader holds");
    }
    // The vector holds values while the setter is told the number of vectors or matrices, so its
    // size must be count * kComponents for the setter to stay inside it. A count of 0 passes the
    // checks and reaches the setter with no values.
    std::vector<Element> values(std::size_t(count) * kComponents);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The table is flat, one element after another, and Lua counts from 1. With 3 components,
        // the second value of the second vector is at 1 * 3 + 1 + 1 = 5.
        lua_rawgeti(L, 3, int(i + 1));
        // A number no int holds must not reach a plain cast.
        if constexpr (std::is_integral_v<Element>) {
            values[i] = lua::truncateToInt32(lua_tonumber(L, -1));
        } else {
            values[i] = Element(lua_tonumber(L, -1));
        }
        // Each value is popped before the next is fetched. Otherwise a large array would push up
        // to 65536 slots, far more than the stack space Lua guarantees a C function.
        lua_pop(L, 1);
    }
    (program->*kSetter)(location, values.data(), count);
    return 0;
}

// --- program states and textures --------------------------------------------------------------

/**
 * name, size, type, normalized, stride, then an offset into the bound vertex
 * buffer, or a table of floats and its length. The state keeps its own copy
 * of the floats, since it reads them whenever it draws.
 */
int programStateSetVertexAttribPointer(lua_State* L) {
    ManualCall call(L, "cc.GLProgramState", "setVertexAttribPointer");
    auto* state = readSelfOf<GLProgramState>(L, "cc.GLProgramState");
    const int argc = state ? argumentCount(L) : 0;
    // The count alone chooses the form: 6 arguments end in an offset, 7 end in a table and its
    // length. A null state gives 0 and is refused here too.
    if (argc != 6 && argc != 7) return call.refuse(state, "6 or 7 arguments");
    std::string name;
    int size = 0, stride = 0;
    unsigned int type = 0;
    bool normalized = false;
    if (!call.read(2, &name, "a string") || !call.read(3, &size, "a number") || !call.read(4, &type, "a number") ||
        !call.read(5, &normalized, "a boolean") || !call.read(6, &stride, "a number")) {
        return call.refuseArgument();
    }
    if (argc == 6) {
        int offset = 0;
        if (!call.read(7, &offset, "a number")) return call.refuseArgument();
        // GL takes an offset into a bound buffer through its pointer parameter, so the number
        // itself becomes the pointer value: offset 12 is passed as address 12 and points at no
        // memory of ours. Going through intptr_t widens the int to pointer size before the cast.
        state->setVertexAttribPointer(name, size, type, normalized, stride,
                                      reinterpret_cast<const void*>(intptr_t(offset)));
        return 0;
    }
    // The stated length must equal the table's own: 8 floats with length 8 pass, with length 6
    // they are refused. The sign is tested before the cast to size_t, where a negative length
    // would turn into a huge one.
    int length = 0;
    if (!call.check(lua_istable(L, 7), 7, "an array of numbers") ||
        !call.check(bind::readArg(L, 8, &length) && length >= 0 && lua_objlen(L, 7) == std::size_t(length), 8,
                    "the array's length")) {
        return call.refuseArgument();
    }
    std::vector<float> values(std::size_t(length), 0.0f);
    for (int i = 0; i < length; ++i) {
        lua_rawgeti(L, 7, i + 1);
        // An entry that is no number reads as 0, as lua_tonumber does; only the table's length is
        // checked, not its contents.
        values[std::size_t(i)] = float(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state->setVertexAttribPointer(name, size, type, normalized, stride, std::move(values));
    return 0;
}

/** minifying filter, magnifying filter, wrap S, wrap T */
int textureSetTexParameters(lua_State* L) {
    ManualCall call(L, "cc.Texture2D", "setTexParameters");
    auto* texture = readSelfOf<Texture2D>(L, "cc.Texture2D");
    if (!texture || argumentCount(L) != 4) return call.refuse(texture, "4 arguments");
    // Filled as a local first, so the texture is changed only after all four numbers have been
    // read. A refused wrap mode does not leave new filters behind.
    Texture2D::TexParams params{};
    if (!call.read(2, &params.minFilter, "a number") || !call.read(3, &params.magFilter, "a number") ||
        !call.read(4, &params.wrapS, "a number") || !call.read(5, &params.wrapT, "a number")) {
        return call.refuseArgument();
    }
    texture->setTexParameters(params);
    return 0;
}

/** path, function: the function gets the texture (nil when the load failed), once. */
int textureCacheAddImageAsync(lua_State* L) {
    auto* cache = readSelfOf<TextureCache>(L, "cc.TextureCache");
    if (!cache || argumentCount(L) != 2) {
        return refuseManualCall(L, "cc.TextureCache", "addImageAsync", cache, "2 arguments");
    }
    ManualCall call(L, "cc.TextureCache", "addImageAsync");
    // Checked before makeHandler, so a refused call creates no handler that would then need
    // releasing.
    if (!call.check(lua_isfunction(L, 3), 3, "a function")) return call.refuseArgument();
    std::string path;
    // A path that is not a string stays empty and is still sent to the cache, so it is not refused
    // here. A number counts as no string either.
    if (lua_type(L, 2) == LUA_TSTRING) path = lua_tostring(L, 2);
    // The handler is a plain int, captured by value, because the callback can run after this
    // function has returned and its Lua stack slots are gone. From here on the callback owns the
    // handler.
    const int handler = makeHandler(L, 3);
    cache->addImageAsync(path, [handler](Texture2D* texture) {
        // The inner function pushes the arguments for the script function and returns how many it
        // pushed, here one. It is given the state to push on, so the L of the original call is not
        // captured.
        callCapturedHandler(handler, [texture](lua_State* state) {
            pushObjectToLua(state, "cc.Texture2D", texture);
            return 1;
        });
        // Released after the call, never before, since the call still needs the handler. This is
        // the only release, so the callback must run once: a second run would use a handler
        // already given up.
        releaseHandler(handler);
    });
    return 0;
}

// --- draw nodes and batch nodes ---------------------------------------------------------------

/** points, count, fill colour, border width, border colour */
int drawNodeDrawPolygon(lua_State* L) {
    ManualCall call(L, "cc.DrawNode", "drawPolygon");
    auto* node = readSelfOf<DrawNode>(L, "cc.DrawNode");
    if (!node || argumentCount(L) != 5) return call.refuse(node, "5 arguments");
    unsigned int count = 0;
    // Points past the table's end are missing points: nothing is drawn.
    if (!call.check(lua_istable(L, 2), 2, "an array of points") ||
        !call.check(bind::readArg(L, 3, &count) && count > 0 && count <= lua_objlen(L, 2), 3,
                    "a count from 1 to the array's length")) {
        return call.refuseArgument();
    }
    // The count was checked to be from 1 to the table's length, so the vector is never empty and
    // its size is bounded by what the script really passed.
    std::vector<Vec2> points(count);
    for (unsigned int i = 0; i < count; ++i) {
        lua_rawgeti(L, 2, int(i + 1));
        // The point is read by its absolute index, the current top. Self and five arguments fill
        // indexes 1 to 6, so each point lands at 7. Testing for a table first keeps other values
        // away from readArg.
        const bool read = lua_istable(L, -1) && bind::readArg(L, lua_gettop(L), &points[i]);
        // Popped before the result is checked, so the refusal and the next round both start with
        // only the arguments on the stack.
        lua_pop(L, 1);
        if (!call.check(read, 2, "an array of points")) return call.refuseArgument();
    }
    // The colours and the width are read after the points, and drawing starts once everything has
    // been accepted, so a bad argument never leaves a partly drawn polygon.
    Color4F fill, border;
    float borderWidth = 0;
    if (!call.check(readColor4FFromLua(L, 4, &fill), 4, "a table {r, g, b, a}") ||
        !call.read(5, &borderWidth, "a number") ||
        !call.check(readColor4FFromLua(L, 6, &border), 6, "a table {r, g, b, a}")) {
        return call.refuseArgument();
    }
    node->drawPolygon(points.data(), int(count), fill, borderWidth, border);
    return 0;
}

/** The batch node's sprites, in atlas order; the table holds them as any push does. */
int spriteBatchNodeGetDescendants(lua_State* L) {
    auto* batch = readSelfOf<SpriteBatchNode>(L, "cc.SpriteBatchNode");
    if (!batch || argumentCount(L) != 0) {
        return refuseManualCall(L, "cc.SpriteBatchNode", "getDescendants", batch, "0 arguments");
    }
    // Held as a local vector, so the loop walks a fixed list whatever the pushes below do.
    const std::vector<Sprite*> sprites = batch->getDescendants();
    lua_newtable(L);
    // Counts the sprites pushed, not the positions visited, so skipped nulls leave no hole: A,
    // null, B becomes t[1] = A, t[2] = B. A hole would end ipairs early and make the table's
    // length unreliable.
    int index = 1;
    for (Sprite* sprite : sprites) {
        if (!sprite) continue;
        pushObjectToLua(L, "cc.Sprite", sprite);
        // The sprite is on top and the table right below it, hence -2. lua_rawseti pops the
        // sprite, which brings the table back to the top for the next round and for the return.
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

// --- tile maps and the orbit camera -----------------------------------------------------------

TMXLayer* readTileLayer(lua_State* L) { return readSelfOf<TMXLayer>(L, "cc.TMXLayer"); }

/** position [, flags]: the gid and the tile's flags (0 unless asked for). */
int tileLayerGetTileGIDAt(lua_State* L) {
    ManualCall call(L, "cc.TMXLayer", "getTileGIDAt");
    TMXLayer* layer = readTileLayer(L);
    const int argc = layer ? argumentCount(L) : 0;
    if (argc != 1 && argc != 2) return call.refuse(layer, "1 or 2 arguments");
    Vec2 position;
    if (!call.read(2, &position, "a table {x, y}")) return call.refuseArgument();
    // Only the presence of a second argument matters; its value is not read. Without it the layer
    // gets a null pointer, flags keeps its 0, and the script still receives two results.
    TMXTileFlags flags = TMXTileFlags(0);
    const uint32_t gid = layer->getTileGIDAt(position, argc == 2 ? &flags : nullptr);
    lua_pushnumber(L, gid);
    lua_pushnumber(L, uint32_t(flags));
    return 2;
}

/** array of gids, row by row from the top */
int tileLayerSetTiles(lua_State* L) {
    ManualCall call(L, "cc.TMXLayer", "setTiles");
    TMXLayer* layer = readTileLayer(L);
    if (!layer || argumentCount(L) != 1) return call.refuse(layer, "1 argument");
    if (!call.check(lua_istable(L, 2), 2, "an array of numbers")) return call.refuseArgument();
    const std::size_t length = lua_objlen(L, 2);
    // An empty table returns before setTiles is called, so the layer keeps its tiles instead of
    // being filled with padding.
    if (length == 0) return 0;
    // Only the layer's cells are read; the layer pads a shorter table.
    const std::size_t cells = std::min(length, layer->getCellCount());
    // Sized by the smaller of the two: for a layer of 100 cells a table of 120 gives 100 gids, and
    // a table of 60 gives 60.
    std::vector<uint32_t> gids(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        lua_rawgeti(L, 2, int(i + 1));
        const lua_Number value = lua_tonumber(L, -1);
        // Converting a double outside the range of uint32_t is undefined in C++, so such values
        // become 0 first: -1 gives 0, and so does NaN, which fails both comparisons. A fraction is
        // cut, 3.7 giving 3. The full 32 bits are let through.
        gids[i] = value >= 0 && value <= lua_Number(UINT32_MAX) ? uint32_t(value) : 0;
        lua_pop(L, 1);
    }
    layer->setTiles(std::move(gids));
    return 0;
}

int tiledMapGetPropertiesForGID(lua_State* L) {
    ManualCall call(L, "cc.TMXTiledMap", "getPropertiesForGID");
    auto* map = readSelfOf<TMXTiledMap>(L, "cc.TMXTiledMap");
    if (!map || argumentCount(L) != 1) return call.refuse(map, "1 argument");
    int gid = 0;
    if (!call.read(2, &gid, "a number")) return call.refuseArgument();
    // The result count is measured instead of assumed, so it matches whatever pushValueToLua
    // leaves. With self and the gid the top is 2; one pushed value makes it 3 and 1 is returned.
    const int top = lua_gettop(L);
    pushValueToLua(L, map->getPropertiesForGID(gid));
    return lua_gettop(L) - top;
}

/** three numbers, ignored: radius, zenith and azimuth */
int orbitCameraSphericalRadius(lua_State* L) {
    auto* camera = readSelfOf<OrbitCamera>(L, "cc.OrbitCamera");
    if (!camera || argumentCount(L) != 3) {
        // The three arguments are never read, yet a call without exactly three is refused.
        return refuseManualCall(L, "cc.OrbitCamera", "sphericalRadius", camera, "3 arguments");
    }
    // These are outputs: the camera fills them through the pointers, and they go back as three
    // separate results in the same order.
    float radius = 0, zenith = 0, azimuth = 0;
    camera->sphericalRadius(&radius, &zenith, &azimuth);
    lua_pushnumber(L, radius);
    lua_pushnumber(L, zenith);
    lua_pushnumber(L, azimuth);
    return 3;
}

// Method names as template arguments, which need names with linkage.
extern const char* const kGetUniform;
extern const char* const kGetVertexAttrib;
extern const char* const kWith2iv;
extern const char* const kWith3iv;
extern const char* const kWith4iv;
extern const char* const kWithMatrix2fv;
extern const char* const kWithMatrix3fv;
extern const char* const kWithMatrix4fv;
const char* const kGetUniform = "getUniform";
const char* const kGetVertexAttrib = "getVertexAttrib";
const char* const kWith2iv = "setUniformLocationWith2iv";
const char* const kWith3iv = "setUniformLocationWith3iv";
const char* const kWith4iv = "setUniformLocationWith4iv";
const char* const kWithMatrix2fv = "setUniformLocationWithMatrix2fv";
const char* const kWithMatrix3fv = "setUniformLocationWithMatrix3fv";
const char* const kWithMatrix4fv = "setUniformLocationWithMatrix4fv";

// The number in each array entry is the values per element, so it must match what the setter
// reads: 2, 3 or 4 for the vectors, and 4, 9 or 16 for the square matrices. Too small a number
// would make the setter read past the vector. The name constants serve as key and as refusal text
// at once, and the null pair ends the list.
const luaL_Reg kProgramMethods[] = {
    {"create", programCreate},
    {"getProgram", programGetProgram},
    {kGetUniform, programFind<Uniform, &GLProgram::getUniform, &pushUniformToLua, &kGetUniform>},
    {kGetVertexAttrib,
     programFind<VertexAttrib, &GLProgram::getVertexAttrib, &pushVertexAttribToLua, &kGetVertexAttrib>},
    {"setUniformLocationF32", programSetUniformLocationF32},
    {kWith2iv, programSetUniformArray<int, 2, &GLProgram::setUniformLocationWith2iv, &kWith2iv>},
    {kWith3iv, programSetUniformArray<int, 3, &GLProgram::setUniformLocationWith3iv, &kWith3iv>},
    {kWith4iv, programSetUniformArray<int, 4, &GLProgram::setUniformLocationWith4iv, &kWith4iv>},
    {kWithMatrix2fv, programSetUniformArray<float, 4, &GLProgram::setUniformLocationWithMatrix2fv, &kWithMatrix2fv>},
    {kWithMatrix3fv, programSetUniformArray<float, 9, &GLProgram::setUniformLocationWithMatrix3fv, &kWithMatrix3fv>},
    {kWithMatrix4fv, programSetUniformArray<float, 16, &GLProgram::setUniformLocationWithMatrix4fv, &kWithMatrix4fv>},
    {nullptr, nullptr},
};
const luaL_Reg kTileLayerMethods[] = {
    {"getTileGIDAt", tileLayerGetTileGIDAt},
    {"setTiles", tileLayerSetTiles},
    {nullptr, nullptr},
};

}  // namespace

// Installs all the methods above into their script classes. The class name given here has to be
// the one the method itself reads self by, or a correct object would be looked up under another
// class. Classes with several methods use a list and extendClass, those with one use addMethod.
void extendRenderingClasses(lua_State* L) {
    addSetBlendFunc<AtlasNode, &kAtlasNode>(L);
    addSetBlendFunc<DrawNode, &kDrawNode>(L);
    addSetBlendFunc<LayerColor, &kLayerColor>(L);
    addSetBlendFunc<MotionStreak, &kMotionStreak>(L);
    addSetBlendFunc<ParticleBatchNode, &kParticleBatchNode>(L);
    addSetBlendFunc<ParticleSystem, &kParticleSystem>(L);
    addSetBlendFunc<Sprite, &kSprite>(L);
    addSetBlendFunc<SpriteBatchNode, &kSpriteBatchNode>(L);
    extendClass(L, "cc.GLProgram", kProgramMethods);
    addMethod(L, "cc.GLProgramState", "setVertexAttribPointer", programStateSetVertexAttribPointer);
    addMethod(L, "cc.Texture2D", "setTexParameters", textureSetTexParameters);
    addMethod(L, "cc.TextureCache", "addImageAsync", textureCacheAddImageAsync);
    addMethod(L, "cc.DrawNode", "drawPolygon", drawNodeDrawPolygon);
    addMethod(L, "cc.SpriteBatchNode", "getDescendants", spriteBatchNodeGetDescendants);
    extendClass(L, "cc.TMXLayer", kTileLayerMethods);
    addMethod(L, "cc.TMXTiledMap", "getPropertiesForGID", tiledMapGetPropertiesForGID);
    addMethod(L, "cc.OrbitCamera", "sphericalRadius", orbitCameraSphericalRadius);
}

}  // namespace manual
}  // namespace brim
