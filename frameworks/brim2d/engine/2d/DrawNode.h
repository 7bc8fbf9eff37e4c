#pragma once

#include "2d/Node.h"
#include "foundation/Types.h"
#include "renderer/CustomCommand.h"

#include <cstdint>
#include <functional>

namespace brim {

// Accumulates solid shapes as coloured triangles in one growing vertex
// buffer and draws them all with one draw call a frame. Shapes stay until
// clear. Round dots and segment caps come from the texture coordinates and
// the "ShaderPositionLengthTextureColor" program, which keeps only the
// fragments within length 1.
class DrawNode : public Node {
public:
    static DrawNode* create();

    DrawNode() = default;
    ~DrawNode() override;
    bool init() override;

    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Needs at least two points; fewer are refused.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void drawQuadraticBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                             unsigned int segments, const Color4F& color);
    void drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                         unsigned int segments, const Color4F& color);
    void clear();

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void onDraw(const Mat4& transform, uint32_t flags);

    // The vertices appended so far.
    const V2F_C4B_T2F* getVertices() const { return _buffer; }
    int getVertexCount() const { return _bufferCount; }
    int getCapacity() const { return _bufferCapacity; }

private:
    // False when the buffer cannot grow; the shape is then dropped.
    bool ensureCapacity(int count);
    void append(const Vec2& position, const Color4B& color, const Tex2F& texCoords);
    void setVertexPointers();
    void appendCurveFan(const Vec2& origin, const Vec2& destination, unsigned int segments, const Color4F& color,
                        const std::function<Vec2(double t)>& pointAt);

    unsigned int _vao = 0;
    unsigned int _vbo = 0;
    int _bufferCapacity = 0;
    int _bufferCount = 0;
    V2F_C4B_T2F* _buffer = nullptr;
    BlendFunc _blendFunc{1, 771};  // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    CustomCommand _customCommand;
    bool _dirty = false;
};

}  // namespace brim
