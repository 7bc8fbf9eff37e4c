#pragma once

#include "2d/Node.h"
#include "2d/TextureProtocol.h"
#include "foundation/Types.h"
#include "renderer/CustomCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brim {

class Texture2D;

/**
 * A fading textured ribbon behind a moving point. Each frame the node
 * samples its head position, appends it as a ribbon point when it moved
 * far enough, ages every point by the frame time, drops the expired ones,
 * fades the rest by their remaining life and turns them into a triangle
 * strip of the stroke width.
 *
 * The position setters move only the ribbon's head: the node itself stays
 * at its parent's origin, so the ribbon's points are in the parent's space.
 * Nothing is recorded until a position has been set once.
 */
class MotionStreak : public Node, public TextureProtocol {
public:
    /** Null when the fade is not a positive time of at most kMaxFade seconds. */
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color,
                                const std::string& imagePath);
    /** The same with a texture (null draws nothing). */
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    /** The longest point life accepted, in seconds; it bounds the point arrays. */
    static constexpr float kMaxFade = 3600.0f;

    ~MotionStreak() override;

    /**
     * fade: the life of a point in seconds; minSeg: the least distance
     * between points, -1 for a fifth of the stroke; stroke: the width.
     */
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);

    /** Recolours the current points, keeping their fading alpha. */
    void tintWithColor(const Color3B& color);
    /** Empties the ribbon. */
    void reset();

    bool isFastMode() const { return _fastMode; }
    /** On, only new points get strip vertices; off, the whole strip is rebuilt every frame. */
    void setFastMode(bool fastMode) { _fastMode = fastMode; }
    bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }

    Texture2D* getTexture() const override { return _texture; }
    /** Retained. */
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    BlendFunc getBlendFunc() const override { return _blendFunc; }

    // The position family moves the head.
    void setPosition(const Vec2& position) override;
    void setPosition(float x, float y) override;
    const Vec2& getPosition() const override { return _positionR; }
    void getPosition(float* x, float* y) const override;
    void setPositionX(float x) override;
    float getPositionX() const override { return _positionR.x; }
    void setPositionY(float y) override;
    float getPositionY() const override { return _positionR.y; }

    uint8_t getOpacity() const override { return 0; }
    void setOpacity(uint8_t) override {}
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() const override { return false; }

    void update(float delta) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The ribbon as it stands, for inspection.
    unsigned int getMaxPoints() const { return _maxPoints; }
    unsigned int getPointCount() const { return _pointCount; }
    /** The squared least distance between points. */
    float getMinSegment() const { return _minSeg; }
    const Vec2* getPointPositions() const { return _pointVertexes.data(); }
    const float* getPointStates() const { return _pointState.data(); }
    /** Two per point. */
    const Vec2* getStripVertices() const { return _vertices.data(); }
    /** RGBA of the two vertices of each point. */
    const uint8_t* getStripColors() const { return _colorPointer.data(); }
    const Tex2F* getStripTexCoords() const { return _texCoords.data(); }

protected:
    MotionStreak() = default;

private:
    void markHeadSet();
    void ageAndDropPoints(float delta);
    bool headIsFarEnough() const;
    void appendHead();
    void setPointAlpha(unsigned int index, uint8_t alpha);
    void onDraw(const Mat4& transform, uint32_t flags);

    bool _fastMode = false;
    bool _startingPositionInitialized = false;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc;
    Vec2 _positionR;
    float _stroke = 0.0f;
    float _fadeDelta = 0.0f;
    float _minSeg = 0.0f;
    unsigned int _maxPoints = 0;
    unsigned int _pointCount = 0;
    unsigned int _previousPointCount = 0;
    std::vector<Vec2> _pointVertexes;
    std::vector<float> _pointState;
    std::vector<Vec2> _vertices;
    std::vector<uint8_t> _colorPointer;
    std::vector<Tex2F> _texCoords;
    CustomCommand _customCommand;
};

}  // namespace brim
