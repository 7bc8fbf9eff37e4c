/*
 * Draws points, lines, curves and filled shapes at once with direct GL calls, storing no geometry
 * between calls. The drawing functions end in drawArray, which fetches the shader program on first
 * use through lazyInit. Colour and point size live in one shared static state and stay in force
 * until set again, although the solid rectangle and polygon take their own colour. After free, the
 * next drawing call sets the program up again.
 */
#include "2d/DrawPrimitives.h"

#include "2d/actions/SplineActions.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>

#include <cmath>
#include <vector>

namespace brim {
namespace DrawPrimitives {

namespace {

struct State {
    bool initialized = false;
    GLProgram* program = nullptr;
    int colorLocation = -1;
    int pointSizeLocation = -1;
    Color4F color{1.0f, 1.0f, 1.0f, 1.0f};
    float pointSize = 1.0f;
};

// A function-local static is built on first use, so colour and point size can be set before init.
State& state()
{
    static State primitives;
    return primitives;
}

bool lazyInit()
{
    State& s = state();
    if (!s.initialized) {
        s.program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_NAME_POSITION_U_COLOR);
        // A missing program leaves initialized false: this call draws nothing and the next one
        // tries again.
        if (!s.program) {
            return false;
        }
        // This reference is the one that free gives up.
        s.program->retain();
        s.colorLocation = s.program->getUniformLocation("u_color");
        s.pointSizeLocation = s.program->getUniformLocation("u_pointSize");
        // Desktop GL takes the point size from the shader only when asked to.
        glEnable(GL_PROGRAM_POINT_SIZE);
        s.initialized = true;
        Director::getInstance()->registerCache(&s, {nullptr, &DrawPrimitives::free});
    }
    return true;
}

// The common sequence: program, built-ins, colour, position array, draw, count.
void drawArray(GLenum mode, const Vec2* points, unsigned int count, const Color4F& color)
{
    if (!lazyInit() || count == 0) {
        return;
    }
    State& s = state();
    s.program->use();
    s.program->setUniformsForBuiltins();
    // Passes four floats starting at r, so it relies on Color4F holding r, g, b and a next to each
    // other in that order.
    s.program->setUniformLocationWith4fv(s.colorLocation, &color.r, 1);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POSITION);
    // With no buffer bound, the pointer below is read as a client memory address instead of a
    // buffer offset. The caller's array need only last until this function returns.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, points);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(count);
}

void drawPointArray(const Vec2* points, unsigned int count)
{
    if (!lazyInit()) {
        return;
    }
    State& s = state();
    s.program->use();
    // Set while the program is in use. drawArray uses the same program again, so the value still
    // holds for the draw.
    s.program->setUniformLocationWith1f(s.pointSizeLocation, s.pointSize);
    drawArray(GL_POINTS, points, count, s.color);
}

// Zero segments draw nothing. A count past the limit is refused before
// "segments + 1" can wrap or size a vertex array by a caller's number.
bool drawableSegments(unsigned int segments, const char* function)
{
    if (segments > kMaxSegments) {
        log("DrawPrimitives: %s with %u segments; at most %u are drawn, so nothing is", function, segments,
            kMaxSegments);
        return false;
    }
    return segments != 0;
}

// Rim points of a circle, then the centre.
std::vector<Vec2> circlePoints(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                               float scaleY)
{
    // Holds segments + 1 rim points, the last repeating the first to close the outline, and then
    // the centre. Four segments give six points: rim at 0 to 4, centre at 5.
    std::vector<Vec2> points(segments + 2, Vec2(0, 0));
    // A full turn in radians divided by the segments, which callers have checked not to be zero.
    const float coefficient = 6.2831855f / static_cast<float>(segments);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float rads = static_cast<float>(i) * coefficient;
        // The scale applies to the offset from the centre, so it stretches the circle into an
        // ellipse without moving it.
        const double x = radius * std::cos(static_cast<double>(rads + angle)) * scaleX;
        const double y = radius * std::sin(static_cast<double>(rads + angle)) * scaleY;
        points[i] = Vec2(static_cast<float>(x + center.x), static_cast<float>(y + center.y));
    }
    points[segments + 1] = center;
    return points;
}

}  // namespace

void init()
{
    lazyInit();
}

void free()
{
    State& s = state();
    // The null check and the reset below let a second call pass without another release. Colour
    // and point size are left as they were.
    if (s.program) {
        s.program->release();
    }
    s.program = nullptr;
    s.initialized = false;
}

void drawPoint(const Vec2& point)
{
    drawPointArray(&point, 1);
}

void drawPoints(const Vec2* points, unsigned int numberOfPoints)
{
    drawPointArray(points, numberOfPoints);
}

void drawLine(const Vec2& origin, const Vec2& destination)
{
    const Vec2 points[2] = {origin, destination};
    drawArray(GL_LINES, points, 2, state().color);
}

void drawRect(Vec2 origin, Vec2 destination)
{
    // Each side is a draw of its own, so a rectangle adds four batches to the renderer's count.
    drawLine(Vec2(origin.x, origin.y), Vec2(destination.x, origin.y));
    drawLine(Vec2(destination.x, origin.y), Vec2(destination.x, destination.y));
    drawLine(Vec2(destination.x, destination.y), Vec2(origin.x, destination.y));
    drawLine(Vec2(origin.x, destination.y), Vec2(origin.x, origin.y));
}

void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color)
{
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawSolidPoly(corners, 4, color);
}

void drawPoly(const Vec2* vertices, unsigned int numberOfPoints, bool closePolygon)
{
    // The loop joins the last point to the first; the strip leaves the outline open.
    drawArray(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numberOfPoints, state().color);
}

void drawSolidPoly(const Vec2* vertices, unsigned int numberOfPoints, Color4F color)
{
    // The fan starts at the first vertex, so the fill matches the outline for convex polygons.
    drawArray(GL_TRIANGLE_FAN, vertices, numberOfPoints, color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                float scaleX, float scaleY)
{
    if (!drawableSegments(segments, "drawCircle")) {
        return;
    }
    const std::vector<Vec2> points = circlePoints(center, radius, angle, segments, scaleX, scaleY);
    // The extra point is the centre, stored right after the rim, so the strip ends with a line
    // from the rim to it.
    drawArray(GL_LINE_STRIP, points.data(), segments + (drawLineToCenter ? 2 : 1), state().color);
}

void drawCircle(const Vec2& center, float radius, float angle, unsigned int segments, bool drawLineToCenter)
{
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments, float scaleX,
                     float scaleY)
{
    if (!drawableSegments(segments, "drawSolidCircle")) {
        return;
    }
    const std::vector<Vec2> points = circlePoints(center, radius, angle, segments, scaleX, scaleY);
    // Leaves the centre out: the fan starts at the first rim point, which is enough because an
    // ellipse is convex.
    drawArray(GL_TRIANGLE_FAN, points.data(), segments + 1, state().color);
}

void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments)
{
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f);
}

void drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned int segments)
{
    if (!drawableSegments(segments, "drawQuadBezier")) {
        return;
    }
    std::vector<Vec2> points(segments + 1);
    float t = 0.0f;
    // Samples all but the last point. With four segments t is 0, 0.25, 0.5 and 0.75, and the
    // destination is then stored exactly, so rounding in the summed t cannot leave the curve short
    // of it.
    for (unsigned int i = 0; i < segments; ++i) {
        const double u = 1.0 - t;
        points[i].x = static_cast<float>(u * u * origin.x + 2.0 * u * t * control.x + t * t * destination.x);
        points[i].y = static_cast<float>(u * u * origin.y + 2.0 * u * t * control.y + t * t * destination.y);
        t += 1.0f / static_cast<float>(segments);
    }
    points[segments] = destination;
    drawArray(GL_LINE_STRIP, points.data(), segments + 1, state().color);
}

void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                     unsigned int segments)
{
    if (!drawableSegments(segments, "drawCubicBezier")) {
        return;
    }
    std::vector<Vec2> points(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const double u = 1.0 - t;
        const double a = u * u * u;
        const double b = 3.0 * u * u * t;
        const double c = 3.0 * u * t * t;
        // Without the cast the product would be computed in float, unlike the other three weights.
        const double d = static_cast<double>(t) * t * t;
        points[i].x = static_cast<float>(a * origin.x + b * control1.x + c * control2.x + d * destination.x);
        points[i].y = static_cast<float>(a * origin.y + b * control1.y + c * control2.y + d * destination.y);
        t += 1.0f / static_cast<float>(segments);
    }
    points[segments] = destination;
    drawArray(GL_LINE_STRIP, points.data(), segments + 1, state().color);
}

void drawCardinalSpline(PointArray* config, float tension, unsigned int segments)
{
    if (!config || config->count() == 0 || !drawableSegments(segments, "drawCardinalSpline")) {
        return;
    }
    const ssize_t count = config->count();
    // Each control point takes an equal share of the curve, the last one
    // holding it there, so the strip ends on the last point.
    const float deltaT = 1.0f / static_cast<float>(count);
    std::vector<Vec2> points(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = static_cast<float>(i) / static_cast<float>(segments);
        ssize_t p;
        float lt;
        // Handled apart because the division below would give p = count, one past the last control
        // point.
        if (dt == 1.0f) {
            p = count - 1;
            lt = 1.0f;
        } else {
            // p is the control point whose share dt falls in and lt the position within it, from 0
            // to 1. With 4 points and 8 segments, i = 3 gives dt = 0.375, p = 1 and lt = 0.5.
            p = static_cast<ssize_t>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        // The indices asked for run from -1 to count + 1, so this relies on getControlPointAtIndex
        // accepting values outside the array.
        Vec2 p0 = config->getControlPointAtIndex(p - 1);
        Vec2 p1 = config->getControlPointAtIndex(p);
        Vec2 p2 = config->getControlPointAtIndex(p + 1);
        Vec2 p3 = config->getControlPointAtIndex(p + 2);
        points[i] = cardinalSplineAt(p0, p1, p2, p3, tension, lt);
    }
    drawArray(GL_LINE_STRIP, points.data(), segments + 1, state().color);
}

void drawCatmullRom(PointArray* points, unsigned int segments)
{
    drawCardinalSpline(points, 0.5f, segments);
}

void drawColor4F(float r, float g, float b, float a)
{
    state().color = Color4F(r, g, b, a);
}

void drawColor4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Maps bytes to the range 0 to 1: 51 becomes 0.2.
    state().color = Color4F(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void setPointSize(float pointSize)
{
    // Stored already scaled, so getPointSize returns the scaled value: 4 set at a scale factor of
    // 2 reads back as 8.
    state().pointSize = pointSize * Director::getInstance()->getContentScaleFactor();
}

Color4F getDrawColor()
{
    return state().color;
}

float getPointSize()
{
    return state().pointSize;
}

}  // namespace DrawPrimitives
}  // namespace brim
