/*
 * Collects shapes as triangles in a CPU array and copies them to a GL buffer when they are
 * rendered. Each shape method first reserves its full vertex count with ensureCapacity, then
 * appends and sets _dirty, so a shape is stored whole or not at all. draw only queues a command;
 * onDraw runs later, uploads if _dirty is set and draws whatever the array then holds. init has to
 * run first, since onDraw returns early without a vertex buffer.
 */
#include "2d/DrawNode.h"

#include "2d/DrawPrimitives.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "platform/Configuration.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <new>
#include <vector>

namespace brim {

namespace {

constexpr int kInitialCapacity = 512;
constexpr GLsizei kStride = sizeof(V2F_C4B_T2F);

// A script's channels can lie outside 0..1: the colour's own conversion clamps them.
Color4B toColor4B(const Color4F& color) { return Color4B(color); }

Tex2F toTex2F(const Vec2& v)
{
    return Tex2F(v.x, v.y);
}

bool usesVAO()
{
    return Configuration::getInstance()->supportsShareableVAO();
}

}  // namespace

DrawNode* DrawNode::create()
{
    auto* node = new (std::nothrow) DrawNode();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

DrawNode::~DrawNode()
{
    // The array comes from realloc, so it goes back through free and not delete.
    std::free(_buffer);
    if (_vbo) {
        glDeleteBuffers(1, &_vbo);
    }
    if (_vao) {
        glDeleteVertexArrays(1, &_vao);
        GL::bindVAO(0);
    }
}

bool DrawNode::init()
{
    _blendFunc = BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));
    // Starting from a capacity of 0, this allocates exactly 512 vertices.
    ensureCapacity(kInitialCapacity);

    if (usesVAO()) {
        glGenVertexArrays(1, &_vao);
        // Bound before the attribute setup below, so the vertex array object records the pointers
        // and onDraw needs only to bind it again.
        GL::bindVAO(_vao);
    }
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStride) * _bufferCapacity, _buffer, GL_STREAM_DRAW);
    if (usesVAO()) {
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        setVertexPointers();
        GL::bindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    _dirty = true;
    return true;
}

// The offsets refer to the buffer bound to GL_ARRAY_BUFFER at the time of the call, so callers
// bind _vbo first. Colour bytes are normalised: 255 reaches the shader as 1.0.
void DrawNode::setVertexPointers()
{
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                          reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
}

bool DrawNode::ensureCapacity(int count)
{
    if (count < 0) {
        return false;
    }
    if (_bufferCount + count <= _bufferCapacity) {
        return true;
    }
    // At least doubles, and always makes enough room. With 500 of 512 used, asking for 18 gives
    // 1024, and asking for 3000 gives 3512.
    const int capacity = _bufferCapacity + std::max(_bufferCapacity, count);
    // The result is kept apart from _buffer because a failed realloc leaves the old block valid,
    // and with it the shapes already stored.
    void* grown = std::realloc(_buffer, static_cast<std::size_t>(capacity) * sizeof(V2F_C4B_T2F));
    if (!grown) {
        log("DrawNode: cannot grow the vertex buffer to %d vertices; the shape is dropped", capacity);
        return false;
    }
    _buffer = static_cast<V2F_C4B_T2F*>(grown);
    _bufferCapacity = capacity;
    return true;
}

// Does no bounds check: the caller has reserved the room with ensureCapacity.
void DrawNode::append(const Vec2& position, const Color4B& color, const Tex2F& texCoords)
{
    _buffer[_bufferCount++] = V2F_C4B_T2F{position, color, texCoords};
}

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _customCommand.init(_globalZOrder);
    // The transform is captured by value because the command runs after draw has returned. The
    // node is captured as a bare pointer and must still exist then.
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void DrawNode::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program || !_vbo) {
        return;
    }
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // Uploads the whole capacity, though the draw call below reads only the first _bufferCount
        // vertices.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kStride) * _bufferCapacity, _buffer, GL_STREAM_DRAW);
        _dirty = false;
    }
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        // Without a vertex array object nothing remembers the attribute setup, so it is repeated
        // for each draw.
        GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        setVertexPointers();
    }
    glDrawArrays(GL_TRIANGLES, 0, _bufferCount);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(_bufferCount);
}

// Two triangles form a square whose texture coordinates run from -1 to 1, so their length is the
// distance from the centre in radii. With radius 10, a fragment 5 to the right has length 0.5 and
// is kept, while a corner has about 1.41 and is cut.
void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    if (!ensureCapacity(6)) {
        return;
    }
    const Color4B c = toColor4B(color);
    const Vec2 a(pos.x - radius, pos.y - radius);
    const Vec2 b(pos.x - radius, pos.y + radius);
    const Vec2 cc(pos.x + radius, pos.y + radius);
    const Vec2 d(pos.x + radius, pos.y - radius);
    append(a, c, Tex2F(-1, -1));
    append(b, c, Tex2F(-1, 1));
    append(cc, c, Tex2F(1, 1));
    append(a, c, Tex2F(-1, -1));
    append(cc, c, Tex2F(1, 1));
    append(d, c, Tex2F(1, -1));
    _dirty = true;
}

// Six triangles: two for the body and two for each cap, the caps reaching one radius past the
// ends. The body's coordinates vary only across the line, so its full width is kept, while the cap
// corners exceed length 1 and are cut round.
void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    if (!ensureCapacity(18)) {
        return;
    }
    const Color4B c = toColor4B(color);
    const Vec2 a = from;
    const Vec2 b = to;
    const Vec2 n = (b - a).getPerp().getNormalized();
    // Turning twice by a right angle makes t point from b back to a, which is why subtracting tw
    // at b moves outwards. From (0, 0) to (10, 0) with radius 2, tw is (-2, 0) and the strip spans
    // x from -2 to 12.
    const Vec2 t = n.getPerp();
    const Vec2 nw = n * radius;
    const Vec2 tw = t * radius;
    const Vec2 p0 = b - (nw + tw);
    const Vec2 p1 = b + (nw - tw);
    const Vec2 p2 = b - nw;
    const Vec2 p3 = b + nw;
    const Vec2 p4 = a - nw;
    const Vec2 p5 = a + nw;
    const Vec2 p6 = a - (nw - tw);
    const Vec2 p7 = a + (nw + tw);

    const struct {
        Vec2 position;
        Vec2 texCoords;
    } vertices[18] = {
        {p0, -(n + t)}, {p1, n - t}, {p2, -n}, {p3, n},     {p1, n - t}, {p2, -n},
        {p3, n},        {p4, -n},    {p2, -n}, {p3, n},     {p4, -n},    {p5, n},
        {p6, t - n},    {p4, -n},    {p5, n},  {p6, t - n}, {p7, n + t}, {p5, n},
    };
    for (const auto& vertex : vertices) {
        append(vertex.position, c, toTex2F(vertex.texCoords));
    }
    _dirty = true;
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!points || count < 2) {
        log("DrawNode::drawPolygon: a polygon needs at least 2 points, got %d", count);
        return;
    }
    struct Extrusion {
        Vec2 offset;
        Vec2 n;
    };
    std::vector<Extrusion> extrusions(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Adding count before the modulo keeps the index from going negative: at i = 0 it wraps to
        // the last point.
        const Vec2 v0 = points[(i - 1 + count) % count];
        const Vec2 v1 = points[i];
        const Vec2 v2 = points[(i + 1) % count];
        const Vec2 n1 = (v1 - v0).getPerp().getNormalized();
        const Vec2 n2 = (v2 - v1).getPerp().getNormalized();
        // Scales the sum of the two edge normals so that moving a corner by the offset moves both
        // its edges by exactly one unit. At a right angle the dot product is 0, the scale 1 and
        // the offset the plain sum; on a straight run the dot product is 1 and the scale 0.5,
        // giving back the normal.
        const auto scale = static_cast<float>(1.0 / (static_cast<double>(n1.dot(n2)) + 1.0));
        extrusions[static_cast<std::size_t>(i)] = {(n1 + n2) * scale, n2};
    }

    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // count - 2 fill triangles plus two for each edge make 3 * count - 2. A quad takes 10
    // triangles, or 30 vertices.
    if (!ensureCapacity(3 * (3 * count - 2))) {
        return;
    }
    const Color4B fill = toColor4B(fillColor);
    const Color4B border = toColor4B(borderColor);
    // With an outline the fill reaches the points themselves and the border covers its edge.
    // Without one it stops short by half a unit, where the edge strips below begin.
    const float inset = outline ? 0.0f : 0.5f;
    // A fan from the first point, which fits convex polygons. Two points give no fill, only edge
    // strips.
    for (int i = 0; i < count - 2; ++i) {
        append(points[0] - extrusions[0].offset * inset, fill, Tex2F(0, 0));
        append(points[i + 1] - extrusions[static_cast<std::size_t>(i + 1)].offset * inset, fill, Tex2F(0, 0));
        append(points[i + 2] - extrusions[static_cast<std::size_t>(i + 2)].offset * inset, fill, Tex2F(0, 0));
    }

    // The strip lies on both sides of the edge, so a borderWidth of 2 gives a band 4 wide.
    const float width = outline ? borderWidth : 0.5f;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        const Vec2 n0 = extrusions[static_cast<std::size_t>(i)].n;
        const Vec2 offset0 = extrusions[static_cast<std::size_t>(i)].offset;
        const Vec2 offset1 = extrusions[static_cast<std::size_t>(j)].offset;
        const Vec2 inner0 = points[i] - offset0 * width;
        const Vec2 inner1 = points[j] - offset1 * width;
        const Vec2 outer0 = points[i] + offset0 * width;
        const Vec2 outer1 = points[j] + offset1 * width;
        if (outline) {
            append(inner0, border, toTex2F(-n0));
            append(inner1, border, toTex2F(-n0));
            append(outer1, border, toTex2F(n0));
            append(inner0, border, toTex2F(-n0));
            append(outer0, border, toTex2F(n0));
            append(outer1, border, toTex2F(n0));
        } else {
            append(inner0, fill, Tex2F(0, 0));
            append(inner1, fill, Tex2F(0, 0));
            append(outer1, fill, toTex2F(n0));
            append(inner0, fill, Tex2F(0, 0));
            append(outer0, fill, toTex2F(n0));
            append(outer1, fill, toTex2F(n0));
        }
    }
    _dirty = true;
}

// Zero texture coordinates have length 0 throughout, so the shader's length test cuts nothing.
void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color)
{
    if (!ensureCapacity(3)) {
        return;
    }
    const Color4B c = toColor4B(color);
    append(p1, c, Tex2F(0, 0));
    append(p2, c, Tex2F(0, 0));
    append(p3, c, Tex2F(0, 0));
    _dirty = true;
}

void DrawNode::appendCurveFan(const Vec2& origin, const Vec2& destination, unsigned int segments,
                              const Color4F& color, const std::function<Vec2(double t)>& pointAt)
{
    // "(segments + 1) * 3" overflowed an int for a script's huge count.
    if (segments > DrawPrimitives::kMaxSegments) {
        log("DrawNode: a curve of %u segments is more than the %u drawn; it is dropped", segments,
            DrawPrimitives::kMaxSegments);
        return;
    }
    if (segments == 0 || !ensureCapacity(static_cast<int>(segments + 1) * 3)) {
        return;
    }
    // A fan from the origin fills the region between the curve and its chord.
    const Color4B c = toColor4B(color);
    // At t = 0 the point is the origin, so the first triangle has two equal corners and no area.
    // Four segments thus store five triangles, or 15 vertices.
    Vec2 last = destination;
    float t = 0.0f;
    for (unsigned int i = 0; i < segments + 1; ++i) {
        const Vec2 point = pointAt(t);
        append(origin, c, Tex2F(0, 0));
        append(last, c, Tex2F(0, 0));
        append(point, c, Tex2F(0, 0));
        last = point;
        t += 1.0f / static_cast<float>(segments);
    }
    _dirty = true;
}

void DrawNode::drawQuadraticBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                                   unsigned int segments, const Color4F& color)
{
    // The three weights sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
    appendCurveFan(origin, destination, segments, color, [&](double t) {
        const double u = 1.0 - t;
        return Vec2(static_cast<float>(u * u * origin.x + 2.0 * u * t * control.x + t * t * destination.x),
                    static_cast<float>(u * u * origin.y + 2.0 * u * t * control.y + t * t * destination.y));
    });
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                               const Vec2& destination, unsigned int segments, const Color4F& color)
{
    appendCurveFan(origin, destination, segments, color, [&](double t) {
        const double u = 1.0 - t;
        // The four weights sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        const double a = u * u * u;
        const double b = 3.0 * u * u * t;
        const double c = 3.0 * u * t * t;
        const double d = t * t * t;
        return Vec2(static_cast<float>(a * origin.x + b * control1.x + c * control2.x + d * destination.x),
                    static_cast<float>(a * origin.y + b * control1.y + c * control2.y + d * destination.y));
    });
}

void DrawNode::clear()
{
    // Keeps the memory and capacity for the next shapes.
    _bufferCount = 0;
    _dirty = true;
}

}  // namespace brim
