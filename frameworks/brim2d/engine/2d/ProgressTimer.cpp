/*
 * Builds the visible part of a sprite as its own vertices and draws them in place of the sprite. A
 * new percentage runs updateRadial or updateBar, which work out points in the unit square;
 * setVertex maps each one through the sprite's quad to a position and a texture coordinate. The
 * vertices stay in _vertexData between frames, and setters that make them stale empty it, which
 * stops drawing until the percentage changes. draw only queues a command; onDraw reads the
 * vertices when the renderer runs it.
 */
#include "2d/ProgressTimer.h"

#include "2d/Sprite.h"
#include "director/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GL/glew.h>

#include <cfloat>
#include <cstddef>
#include <new>
#include <utility>

namespace brim {

namespace {

constexpr float kTwoPi = 6.2831855f;

// The corners of the unit square in the order the radial sweep passes them.
const Vec2 kBoundary[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};
// The same four corners for a counter-clockwise sweep, which meets the upper left one first.
const Vec2 kReverseBoundary[4] = {Vec2(0, 1), Vec2(0, 0), Vec2(1, 0), Vec2(1, 1)};

float clampUnit(float value)
{
    // Written as a negation so that not-a-number, which fails each comparison, also gives 0.
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return value > 1.0f ? 1.0f : value;
}

Vec2 lerp(const Vec2& a, const Vec2& b, float t)
{
    return a * (1.0f - t) + b * t;
}

// The interval [low, high] shifted, not shrunk, to lie within [0, 1].
void shiftIntoUnit(float* low, float* high)
{
    // A bar with midpoint 0 at 50 percent arrives as [-0.25, 0.25] and leaves as [0, 0.5]: it
    // keeps its width and grows from the edge.
    if (*low < 0.0f) {
        *high += -*low;
        *low = 0.0f;
    }
    if (*high > 1.0f) {
        *low -= *high - 1.0f;
        *high = 1.0f;
    }
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    auto* timer = new (std::nothrow) ProgressTimer();
    if (timer && timer->initWithSprite(sprite)) {
        timer->autorelease();
        return timer;
    }
    delete timer;
    return nullptr;
}

ProgressTimer::~ProgressTimer()
{
    if (_sprite) {
        _sprite->release();
    }
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    setPercentage(0.0f);
    // On a repeated init the call above may have rebuilt vertices with the old settings, and
    // setSprite leaves them alone when the sprite is unchanged, so they are dropped here.
    _vertexData.clear();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    _barChangeRate = Vec2(1, 1);
    setSprite(sprite);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

void ProgressTimer::setPercentage(float percentage)
{
    // Compares the value as passed, before clamping: 150 on a full timer goes on and rebuilds,
    // while 100 returns at once. An equal value also returns when a setter has emptied the
    // vertices, so it does not bring them back.
    if (percentage == _percentage) {
        return;
    }
    if (percentage < 0.0f) {
        _percentage = 0.0f;
    } else if (!(percentage < 100.0f)) {
        // Not-a-number ends up here too, because it is not below 100.
        _percentage = 100.0f;
    } else {
        _percentage = percentage;
    }
    updateProgress();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint)
{
    _midpoint = Vec2(clampUnit(midpoint.x), clampUnit(midpoint.y));
}

void ProgressTimer::setType(Type type)
{
    if (type != _type) {
        // A fan and a strip order their vertices differently, so onDraw must not draw the old ones
        // under the new type.
        _vertexData.clear();
        _type = type;
    }
}

void ProgressTimer::setReverseDirection(bool reverse)
{
    if (reverse != _reverseDirection) {
        // The direction changes the corner order of the fan and the vertex count of the bar (4 or
        // 8), so the old vertices cannot be reused.
        _vertexData.clear();
        _reverseDirection = reverse;
    }
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (sprite == _sprite) {
        return;
    }
    assignRetained(_sprite, sprite);
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    // The vertices hold positions and texture coordinates taken from the previous sprite's quad.
    _vertexData.clear();
}

uint8_t ProgressTimer::getOpacity() const
{
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

void ProgressTimer::setOpacity(uint8_t opacity)
{
    if (!_sprite) {
        Node::setOpacity(opacity);
        return;
    }
    _sprite->setOpacity(opacity);
    // The colour is held by the sprite, so the vertices already built are recoloured from its
    // quad; their geometry stays as it is.
    updateColor();
}

const Color3B& ProgressTimer::getColor() const
{
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setColor(const Color3B& color)
{
    if (!_sprite) {
        Node::setColor(color);
        return;
    }
    _sprite->setColor(color);
    updateColor();
}

void ProgressTimer::updateColor()
{
    if (!_sprite || _vertexData.empty()) {
        return;
    }
    // One corner's colour is used for the whole shape; differing corner colours of the sprite are
    // not carried over.
    const Color4B color = _sprite->getQuad().tl.colors;
    for (V2F_C4B_T2F& vertex : _vertexData) {
        vertex.colors = color;
    }
}

Vec2 ProgressTimer::boundaryTexCoord(int index) const
{
    if (index < 0 || index >= 4) {
        return Vec2::ZERO;
    }
    return _reverseDirection ? kReverseBoundary[index] : kBoundary[index];
}

Tex2F ProgressTimer::textureCoordFromAlphaPoint(Vec2 alpha) const
{
    if (!_sprite) {
        return Tex2F(0, 0);
    }
    const V3F_C4B_T2F_Quad& quad = _sprite->getQuad();
    const Tex2F& min = quad.bl.texCoords;
    const Tex2F& max = quad.tr.texCoords;
    // A rotated frame runs across the texture: its x axis is the texture's v.
    if (_sprite->isTextureRectRotated()) {
        // For a rotated frame the point (0.25, 1) is looked up as (1, 0.25): u comes from the
        // height and v from the width. Positions need no such swap, so vertexFromAlphaPoint has
        // none.
        std::swap(alpha.x, alpha.y);
    }
    return Tex2F(min.u * (1.0f - alpha.x) + max.u * alpha.x, min.v * (1.0f - alpha.y) + max.v * alpha.y);
}

Vec2 ProgressTimer::vertexFromAlphaPoint(const Vec2& alpha) const
{
    if (!_sprite) {
        return Vec2::ZERO;
    }
    const V3F_C4B_T2F_Quad& quad = _sprite->getQuad();
    const Vec2 min(quad.bl.vertices.x, quad.bl.vertices.y);
    const Vec2 max(quad.tr.vertices.x, quad.tr.vertices.y);
    return Vec2(min.x * (1.0f - alpha.x) + max.x * alpha.x, min.y * (1.0f - alpha.y) + max.y * alpha.y);
}

void ProgressTimer::setVertex(std::size_t index, const Vec2& alpha)
{
    // Leaves the colour alone: freshly assigned vertices are zeroed, so the callers must also run
    // updateColor.
    _vertexData[index].texCoords = textureCoordFromAlphaPoint(alpha);
    _vertexData[index].vertices = vertexFromAlphaPoint(alpha);
}

void ProgressTimer::updateProgress()
{
    if (_type == Type::RADIAL) {
        updateRadial();
    } else if (_type == Type::BAR) {
        updateBar();
    }
}

// Finds where the ray at the current angle leaves the unit square and makes a fan of the midpoint,
// 12 o'clock, the corners already passed and that exit point.
void ProgressTimer::updateRadial()
{
    if (!_sprite) {
        return;
    }
    const float alpha = _percentage / 100.0f;
    // A clockwise sweep is expressed as the rest of a full turn: 25 percent rotates by three
    // quarters of it, which ends at 3 o'clock.
    const float angle = kTwoPi * (_reverseDirection ? alpha : 1.0f - alpha);
    // The sweep starts at 12 o'clock; the top edge is split there in two halves.
    const Vec2 topMid(_midpoint.x, 1.0f);
    const Vec2 percentagePt = topMid.rotateByAngle(_midpoint, angle);

    int index = 0;
    Vec2 hit;
    // The two ends share the same hit point and cannot be told apart by the ray, so they are set
    // directly: an empty fan without corners, or a full one with all four.
    if (alpha == 0.0f) {
        hit = topMid;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        float minT = FLT_MAX;
        // Unreversed with a centred midpoint, edge 0 is the right half of the top, 1 the right
        // side, 2 the bottom, 3 the left side and 4 the left half of the top. The edge number
        // therefore equals the number of corners passed. At 25 percent the ray meets edge 1 at (1,
        // 0.5), giving four vertices: midpoint, (0.5, 1), (1, 1), (1, 0.5).
        for (int i = 0; i <= 4; ++i) {
            Vec2 edgeStart = boundaryTexCoord(i % 4);
            Vec2 edgeEnd = boundaryTexCoord((i + 3) % 4);
            if (i == 0) {
                edgeEnd = lerp(edgeStart, edgeEnd, 1.0f - _midpoint.x);
            } else if (i == 4) {
                edgeStart = lerp(edgeStart, edgeEnd, 1.0f - _midpoint.x);
            }
            float s = 0.0f;
            float t = 0.0f;
            if (!Vec2::isLineIntersect(edgeStart, edgeEnd, _midpoint, percentagePt, &s, &t)) {
                continue;
            }
            // Both top halves lie on one line and give the same t, so only s tells which half was
            // hit. The full sides need no such test: the midpoint is inside the square, so the
            // nearest line ahead is the side really met.
            if ((i == 0 || i == 4) && !(s >= 0.0f && s <= 1.0f)) {
                continue;
            }
            // A negative t is a crossing behind the midpoint, such as the left side when the ray
            // points right.
            if (t >= 0.0f && t < minT) {
                minT = t;
                index = i;
            }
        }
        hit = _midpoint + (percentagePt - _midpoint) * minT;
    }

    // Midpoint, 12 o'clock, the corners passed, the hit point.
    const std::size_t count = static_cast<std::size_t>(index) + 3;
    // While the sweep stays on one edge the count is unchanged and only the last vertex moves;
    // passing a corner rebuilds the fan.
    const bool rebuilt = _vertexData.size() != count;
    if (rebuilt) {
        _vertexData.assign(count, V2F_C4B_T2F{});
    }
    updateColor();
    if (rebuilt) {
        setVertex(0, _midpoint);
        setVertex(1, topMid);
        for (int i = 0; i < index; ++i) {
            setVertex(static_cast<std::size_t>(i) + 2, boundaryTexCoord(i));
        }
    }
    setVertex(count - 1, hit);
}

void ProgressTimer::updateBar()
{
    if (!_sprite) {
        return;
    }
    const float alpha = _percentage / 100.0f;
    // Half the box's extent on each axis. At 50 percent a rate of 1 gives 0.25, a box half as wide
    // as the sprite; a rate of 0 gives 0.5, the full width at any percentage.
    const Vec2 offset = Vec2((1.0f - _barChangeRate.x) + alpha * _barChangeRate.x,
                             (1.0f - _barChangeRate.y) + alpha * _barChangeRate.y) * 0.5f;
    Vec2 min = _midpoint - offset;
    Vec2 max = _midpoint + offset;
    shiftIntoUnit(&min.x, &max.x);
    shiftIntoUnit(&min.y, &max.y);

    if (!_reverseDirection) {
        if (_vertexData.size() != 4) {
            _vertexData.assign(4, V2F_C4B_T2F{});
        }
        setVertex(0, Vec2(min.x, max.y));
        setVertex(1, Vec2(min.x, min.y));
        setVertex(2, Vec2(max.x, max.y));
        setVertex(3, Vec2(max.x, min.y));
    } else {
        // Two strips: the square's left side to the box's, the box's right side to the square's.
        if (_vertexData.size() != 8) {
            _vertexData.assign(8, V2F_C4B_T2F{});
            // The outer corners do not move with the percentage, so they are written only when the
            // array is made; the inner four follow the box on each update.
            setVertex(0, Vec2(0, 1));
            setVertex(1, Vec2(0, 0));
            setVertex(6, Vec2(1, 1));
            setVertex(7, Vec2(1, 0));
        }
        setVertex(2, Vec2(min.x, max.y));
        setVertex(3, Vec2(min.x, min.y));
        setVertex(4, Vec2(max.x, max.y));
        setVertex(5, Vec2(max.x, min.y));
    }
    // Comes last because a newly assigned array has zeroed colours.
    updateColor();
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_vertexData.empty() || !_sprite) {
        return;
    }
    _customCommand.init(_globalZOrder);
    // The transform is copied, but the vertices and the sprite are read through this when the
    // command runs, so the timer must live until then.
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    // Checked again because the sprite or the vertices may have been dropped since draw queued the
    // command.
    if (!program || !_sprite || _vertexData.empty()) {
        return;
    }
    program->use();
    program->setUniformsForBuiltins(transform);
    const BlendFunc blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    Texture2D* texture = _sprite->getTexture();
    GL::bindTexture2D(texture ? texture->getName() : 0);

    constexpr GLsizei kStride = sizeof(V2F_C4B_T2F);
    const auto* base = reinterpret_cast<const unsigned char*>(_vertexData.data());
    // With no buffer bound, GL takes the pointers below as client memory; otherwise they would
    // count as offsets into the bound buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, kStride,
                          base + offsetof(V2F_C4B_T2F, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kStride,
                          base + offsetof(V2F_C4B_T2F, texCoords));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          base + offsetof(V2F_C4B_T2F, colors));

    const GLsizei count = static_cast<GLsizei>(_vertexData.size());
    int drawCalls = 1;
    if (_type == Type::RADIAL) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, count);
    } else if (!_reverseDirection) {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count);
    } else {
        // Eight vertices make two separate strips of four; a single strip would also fill the box
        // between them.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, count / 2);
        glDrawArrays(GL_TRIANGLE_STRIP, 4, count / 2);
        drawCalls = 2;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(drawCalls);
    renderer->addDrawnVertices(count);
}

}  // namespace brim
