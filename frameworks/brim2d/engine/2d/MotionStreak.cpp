/*
 * Draws a fading ribbon behind a moving head position. The position setters just record the head;
 * update() then ages the stored points, drops the expired ones, adds the head when it has moved
 * far enough and refreshes the ribbon geometry. Parallel arrays share the point index: point i
 * owns one life value and one position, vertices and texture coordinates 2i and 2i + 1, and colour
 * bytes 8i to 8i + 7. draw() queues a command, and onDraw() later sends the arrays to OpenGL as a
 * triangle strip.
 */
#include "2d/MotionStreak.h"

#include "2d/PolylineStrip.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <GL/glew.h>

#include <new>

namespace brim {

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& imagePath)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(imagePath);
    return create(fade, minSeg, stroke, color, texture);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    auto* streak = new (std::nothrow) MotionStreak();
    if (streak && streak->initWithFade(fade, minSeg, stroke, color, texture)) {
        streak->autorelease();
        return streak;
    }
    delete streak;
    return nullptr;
}

MotionStreak::~MotionStreak()
{
    // The check covers a streak whose initialisation was refused before a texture was set.
    if (_texture) {
        _texture->release();
    }
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture)
{
    // The fade sizes the point arrays and divides the frame time.
    if (!(fade > 0.0f && fade <= kMaxFade)) {
        log("MotionStreak: a fade of %g s is not a positive time of at most %g s", static_cast<double>(fade),
            static_cast<double>(kMaxFade));
        return false;
    }
    // The node itself sits at the origin, as the ribbon's points carry the head's coordinates. The
    // base version is named because this class's own setter would move the head instead.
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    ignoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;
    _positionR = Vec2::ZERO;
    _fastMode = true;
    // A minSeg of -1 asks for a fifth of the stroke. The value is then squared to compare with
    // squared distances: a stroke of 10 gives 2, stored as 4.
    _minSeg = minSeg == -1.0f ? stroke / 5.0f : minSeg;
    _minSeg *= _minSeg;
    _stroke = stroke;
    _fadeDelta = 1.0f / fade;
    // The capacity allows for one new point per update at 60 updates a second, plus two: a fade of
    // 0.5 s gives 32 points. The arrays keep this size, so _pointCount must not pass it.
    _maxPoints = 2 + static_cast<unsigned int>(fade * 60.0f);
    _pointCount = 0;
    _previousPointCount = 0;
    _pointState.assign(_maxPoints, 0.0f);
    _pointVertexes.assign(_maxPoints, Vec2::ZERO);
    _vertices.assign(2 * std::size_t(_maxPoints), Vec2::ZERO);
    _texCoords.assign(2 * std::size_t(_maxPoints), Tex2F());
    _colorPointer.assign(8 * std::size_t(_maxPoints), 0);
    _blendFunc = BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_NAME_POSITION_TEXTURE_COLOR));
    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::setTexture(Texture2D* texture)
{
    assignRetained(_texture, texture);
}

void MotionStreak::markHeadSet()
{
    _startingPositionInitialized = true;
}

void MotionStreak::setPosition(const Vec2& position)
{
    markHeadSet();
    _positionR = position;
}

void MotionStreak::setPosition(float x, float y)
{
    setPosition(Vec2(x, y));
}

// Reports the head, not the node's own position, which initialisation puts at the origin. Both
// pointers must be valid.
void MotionStreak::getPosition(float* x, float* y) const
{
    *x = _positionR.x;
    *y = _positionR.y;
}

void MotionStreak::setPositionX(float x)
{
    // Setting one coordinate is enough to start the streak; the other keeps its last value, zero
    // after initialisation.
    markHeadSet();
    _positionR.x = x;
}

void MotionStreak::setPositionY(float y)
{
    markHeadSet();
    _positionR.y = y;
}

void MotionStreak::tintWithColor(const Color3B& color)
{
    setColor(color);
    // The loop runs over vertices, two per point with four bytes each. It leaves out the fourth
    // byte, since alpha holds the point's fade. Points added later take their colour from the
    // displayed colour.
    for (unsigned int i = 0; i < _pointCount * 2; ++i) {
        _colorPointer[i * 4] = color.r;
        _colorPointer[i * 4 + 1] = color.g;
        _colorPointer[i * 4 + 2] = color.b;
    }
}

void MotionStreak::reset()
{
    // The old array contents stay but are overwritten as points are added. The head stays set, so
    // the next update starts a new ribbon there.
    _pointCount = 0;
}

void MotionStreak::setPointAlpha(unsigned int index, uint8_t alpha)
{
    // Both vertices of a point fade together: point 2 has its alphas in bytes 19 and 23.
    _colorPointer[index * 8 + 3] = alpha;
    _colorPointer[index * 8 + 7] = alpha;
}

void MotionStreak::ageAndDropPoints(float delta)
{
    // Survivors move down over the expired points, oldest first.
    unsigned int removed = 0;
    for (unsigned int i = 0; i < _pointCount; ++i) {
        // Life runs from 1 down to 0, and delta arrives as a share of the fade time. With a fade
        // of 0.5 s, a frame of 1/60 s takes away 1/30.
        _pointState[i] -= delta;
        if (_pointState[i] <= 0.0f) {
            ++removed;
            continue;
        }
        // The target index is at most the source index, so no unread point is overwritten. With
        // points 0 and 1 expired, point 2 moves to 0. Alpha is left out of the copy because it is
        // recomputed from the remaining life; a life of 0.5 gives 127.
        const unsigned int j = i - removed;
        if (removed > 0) {
            _pointState[j] = _pointState[i];
            _pointVertexes[j] = _pointVertexes[i];
            _vertices[j * 2] = _vertices[i * 2];
            _vertices[j * 2 + 1] = _vertices[i * 2 + 1];
            for (unsigned int channel = 0; channel < 3; ++channel) {
                _colorPointer[j * 8 + channel] = _colorPointer[i * 8 + channel];
                _colorPointer[j * 8 + 4 + channel] = _colorPointer[i * 8 + 4 + channel];
            }
        }
        setPointAlpha(j, static_cast<uint8_t>(_pointState[j] * 255.0f));
    }
    _pointCount -= removed;
}

bool MotionStreak::headIsFarEnough() const
{
    // A full array refuses new points until one expires, which keeps appendHead() within bounds.
    if (_pointCount >= _maxPoints) {
        return false;
    }
    if (_pointCount > 0) {
        if (_pointVertexes[_pointCount - 1].distanceSquared(_positionR) < _minSeg) {
            return false;
        }
        // The point before the last must also be clear, by a distance about 1.41 times the
        // minimum, which stops the ribbon from folding back on itself. With a stored value of 4
        // and points at (0, 0) and (2, 0), a head back at (0, 0) passes the first test, as 4 is
        // not below 4, but fails here, as 0 is below 8.
        if (_pointCount > 1 && _pointVertexes[_pointCount - 2].distanceSquared(_positionR) < _minSeg * 2.0f) {
            return false;
        }
    }
    return true;
}

void MotionStreak::appendHead()
{
    const unsigned int n = _pointCount;
    _pointVertexes[n] = _positionR;
    _pointState[n] = 1.0f;
    const Color3B& color = getDisplayedColor();
    for (unsigned int vertex = 0; vertex < 2; ++vertex) {
        uint8_t* rgba = &_colorPointer[n * 8 + vertex * 4];
        rgba[0] = color.r;
        rgba[1] = color.g;
        rgba[2] = color.b;
        rgba[3] = 255;
    }
    // A single point has no direction to widen across, so its vertices wait for the second point,
    // and indexes 0 and 1 are then built together. From the third point on, just the new index n
    // is built and the earlier vertices are kept.
    if (_fastMode && n > 0) {
        if (n > 1) {
            lineToPolygon(_pointVertexes.data(), _stroke, _vertices.data(), n, 1);
        } else {
            lineToPolygon(_pointVertexes.data(), _stroke, _vertices.data(), 0, 2);
        }
    }
    ++_pointCount;
}

void MotionStreak::update(float delta)
{
    if (!_startingPositionInitialized) {
        return;
    }
    // Ageing comes first, so a slot freed in this update can take the new point, and that point
    // starts with its full life.
    ageAndDropPoints(delta * _fadeDelta);
    if (headIsFarEnough()) {
        appendHead();
    }
    if (!_fastMode) {
        lineToPolygon(_pointVertexes.data(), _stroke, _vertices.data(), 0, _pointCount);
    }
    // The coordinates depend on the index and the count alone, so they stay valid when one point
    // expires and another is added in the same update. Four points get v values of 0, 0.25, 0.5
    // and 0.75.
    if (_pointCount > 0 && _pointCount != _previousPointCount) {
        const float step = 1.0f / static_cast<float>(_pointCount);
        for (unsigned int i = 0; i < _pointCount; ++i) {
            const float v = step * static_cast<float>(i);
            _texCoords[i * 2] = Tex2F(0, v);
            _texCoords[i * 2 + 1] = Tex2F(1, v);
        }
        _previousPointCount = _pointCount;
    }
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // One point gives two vertices, too few for a triangle.
    if (_pointCount <= 1 || !_texture) {
        return;
    }
    _customCommand.init(_globalZOrder);
    // The transform is captured by value because the function runs after draw() has returned. The
    // streak must outlive the queued command, which is its own member and captures this.
    _customCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void MotionStreak::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program || !_texture) {
        return;
    }
    program->use();
    program->setUniformsForBuiltins(transform);
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::bindTexture2D(_texture->getName());

    // With no buffer bound, the pointers below are read as client memory; with one bound they
    // would be taken as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _vertices.data());
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords.data());
    // Normalising maps the colour bytes from 0 to 255 onto 0 to 1.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, _colorPointer.data());
    // Five points give 10 vertices, which the strip turns into 8 triangles.
    const GLsizei vertexCount = static_cast<GLsizei>(_pointCount * 2);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, vertexCount);

    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->addDrawnBatches(1);
    renderer->addDrawnVertices(vertexCount);
}

}  // namespace brim
