// The functions of the module "cc.DrawPrimitives" with point lists or
// segment counts (tools/bindgen/tables/checked_draw_primitives.py gives the
// rest): each checks its arguments, raises the argument error naming it when
// one does not fit, and draws at once through the engine's immediate-mode
// primitives (inside a GL node's draw handler, while the renderer runs the
// node's command).

#include <memory>
#include <vector>

#include <tolua++.h>

#include "2d/DrawPrimitives.h"
#include "2d/actions/SplineActions.h"
#include "scripting/lua/LuaTypeConversions.h"
#include "scripting/lua/LuaValueConversions.h"
#include "scripting/lua/generated/CheckedArguments.h"
#include "scripting/lua/manual/GLBindings.h"

namespace brim {
namespace manual {

namespace {

using checked::colourAt;
using checked::pointAt;
using checked::requireArguments;
using checked::toEnum;
using checked::toFloat;

// Far past any visible curve; the engine makes one vertex per segment, and
// four billion of them (a count of -1) cannot be had.
constexpr uint32_t kMostSegments = DrawPrimitives::kMaxSegments;

/** The segment count at index; more than kMostSegments raises the argument error. */
uint32_t segmentsAt(lua_State* L, int index, const char* errorText) {
    const uint32_t segments = toEnum(L, index);
    if (segments > kMostSegments) checked::raiseArgumentError(L, errorText, index, "segment count up to 1048576");
    return segments;
}

/** An optional number: 1 when absent. */
float scaleAt(lua_State* L, int index) { return lua_gettop(L) >= index ? toFloat(L, index) : 1.0f; }

/**
 * Checks that the elements 1..count of the list at index 1 are tables, or
 * raises the error of the function's text naming the first one that is not
 * (left on the stack for the message); nothing is allocated yet.
 */
void checkPointList(lua_State* L, uint32_t count, const char* errorText) {
    for (uint32_t k = 1; k <= count; ++k) {
        lua_rawgeti(L, 1, int(k));
        tolua_Error error;
        if (!tolua_istable(L, -1, 0, &error)) checked::raiseArgumentError(L, errorText, &error);
        lua_pop(L, 1);
    }
}

/** The count points of the list at index 1, checked by checkPointList. */
std::vector<Vec2> readPointList(lua_State* L, uint32_t count) {
    std::vector<Vec2> points(count);
    for (uint32_t k = 1; k <= count; ++k) {
        lua_rawgeti(L, 1, int(k));
        readVec2FromLua(L, -1, &points[k - 1]);
        lua_pop(L, 1);
    }
    return points;
}

/** The count of a counted point list, its elements checked; 0 draws nothing. */
uint32_t checkedCount(lua_State* L, const char* errorText) {
    const uint32_t count = toEnum(L, 2);
    checkPointList(L, count, errorText);
    return count;
}

int drawPoints(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'drawPoints'.";
    requireArguments(L, "tn", kErrorText);
    if (const uint32_t count = checkedCount(L, kErrorText)) {
        DrawPrimitives::drawPoints(readPointList(L, count).data(), count);
    }
    return 0;
}

int drawPoly(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'ccDrawPoly'.";
    requireArguments(L, "tnb", kErrorText);
    if (const uint32_t count = checkedCount(L, kErrorText)) {
        DrawPrimitives::drawPoly(readPointList(L, count).data(), count, lua_toboolean(L, 3));
    }
    return 0;
}

int drawSolidPoly(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'drawSolidPoly'.";
    requireArguments(L, "tnt", kErrorText);
    if (const uint32_t count = checkedCount(L, kErrorText)) {
        DrawPrimitives::drawSolidPoly(readPointList(L, count).data(), count, colourAt(L, 3));
    }
    return 0;
}

int drawCircle(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'drawCircle'.";
    requireArguments(L, "tnnnbNN", kErrorText);
    const uint32_t segments = segmentsAt(L, 4, kErrorText);
    DrawPrimitives::drawCircle(pointAt(L, 1), toFloat(L, 2), toFloat(L, 3), segments, lua_toboolean(L, 5),
                               scaleAt(L, 6), scaleAt(L, 7));
    return 0;
}

int drawSolidCircle(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'drawSolidCircle'.";
    requireArguments(L, "tnnnNN", kErrorText);
    const uint32_t segments = segmentsAt(L, 4, kErrorText);
    DrawPrimitives::drawSolidCircle(pointAt(L, 1), toFloat(L, 2), toFloat(L, 3), segments, scaleAt(L, 5),
                                    scaleAt(L, 6));
    return 0;
}

int drawQuadBezier(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'drawQuadBezier'.";
    requireArguments(L, "tttn", kErrorText);
    const uint32_t segments = segmentsAt(L, 4, kErrorText);
    DrawPrimitives::drawQuadBezier(pointAt(L, 1), pointAt(L, 2), pointAt(L, 3), segments);
    return 0;
}

int drawCubicBezier(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'drawCubicBezier'.";
    requireArguments(L, "ttttn", kErrorText);
    const uint32_t segments = segmentsAt(L, 5, kErrorText);
    DrawPrimitives::drawCubicBezier(pointAt(L, 1), pointAt(L, 2), pointAt(L, 3), pointAt(L, 4), segments);
    return 0;
}

/** The points of the whole list at index 1 as an autoreleased point array;
 *  null when the list holds no points or an element is no point table. */
PointArray* splinePoints(lua_State* L) {
    Vec2* read = nullptr;
    int count = 0;
    if (!readVec2ArrayFromLua(L, 1, &read, &count) || count == 0) return nullptr;
    std::unique_ptr<Vec2[]> points(read);
    PointArray* array = PointArray::create(count);
    if (!array) return nullptr;
    for (int i = 0; i < count; ++i) array->addControlPoint(points[i]);
    return array;
}

int drawCatmullRom(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'drawCatmullRom'.";
    requireArguments(L, "tn", kErrorText);
    const uint32_t segments = segmentsAt(L, 2, kErrorText);
    if (PointArray* points = splinePoints(L)) DrawPrimitives::drawCatmullRom(points, segments);
    return 0;
}

int drawCardinalSpline(lua_State* L) {
    constexpr const char* kErrorText = "#ferror in function 'drawCardinalSpline'.";
    requireArguments(L, "tnn", kErrorText);
    const uint32_t segments = segmentsAt(L, 3, kErrorText);
    if (PointArray* points = splinePoints(L)) {
        DrawPrimitives::drawCardinalSpline(points, toFloat(L, 2), segments);
    }
    return 0;
}

const luaL_Reg kFunctions[] = {
    {"drawPoints", drawPoints},
    {"drawPoly", drawPoly},
    {"drawSolidPoly", drawSolidPoly},
    {"drawCircle", drawCircle},
    {"drawSolidCircle", drawSolidCircle},
    {"drawQuadBezier", drawQuadBezier},
    {"drawCubicBezier", drawCubicBezier},
    {"drawCatmullRom", drawCatmullRom},
    {"drawCardinalSpline", drawCardinalSpline},
};

}  // namespace

void openDrawPrimitivesModule(lua_State* L) {
    register_draw_primitives_functions(L);
    tolua_module(L, "DrawPrimitives", 0);
    tolua_beginmodule(L, "DrawPrimitives");
    for (const luaL_Reg& function : kFunctions) tolua_function(L, function.name, function.func);
    tolua_endmodule(L);
}

}  // namespace manual
}  // namespace brim
