#pragma once

#include "2d/Node.h"
#include "foundation/Types.h"
#include "renderer/CustomCommand.h"

#include <cstdint>
#include <vector>

namespace brim {

class Sprite;

/**
 * Shows part of a sprite by a percentage: as a radial sweep around a
 * midpoint, clockwise from 12 o'clock, or as a bar growing from the
 * midpoint along the axes the change rate selects. The timer builds its
 * own vertices from the sprite's quad and draws them with the sprite's
 * texture and blend function; the sprite itself is not drawn.
 *
 * Points are given in the unit square over the sprite: (0, 0) is its
 * quad's lower-left corner, (1, 1) its upper-right one. The vertices are
 * rebuilt only when the percentage changes; a change of type, direction
 * or sprite shows nothing until then.
 */
class ProgressTimer : public Node {
public:
    enum class Type : int {
        RADIAL = 0,
        BAR = 1,
    };

    /** A timer over the sprite (null draws nothing). */
    static ProgressTimer* create(Sprite* sprite);

    ~ProgressTimer() override;

    bool initWithSprite(Sprite* sprite);

    Type getType() const { return _type; }
    void setType(Type type);
    bool isReverseDirection() const { return _reverseDirection; }
    /** Reversed, the radial sweep turns counter-clockwise and the bar shows the outside of its box. */
    void setReverseDirection(bool reverse);
    float getPercentage() const { return _percentage; }
    /** Clamped to [0, 100]; not a number gives 100. */
    void setPercentage(float percentage);
    Sprite* getSprite() const { return _sprite; }
    /** Retained; the content size becomes the sprite's (zero for null). */
    void setSprite(Sprite* sprite);
    const Vec2& getMidpoint() const { return _midpoint; }
    /** Clamped to the unit square. */
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    /** How much each axis of a bar follows the percentage: 1 fully, 0 not at all. */
    void setBarChangeRate(const Vec2& barChangeRate) { _barChangeRate = barChangeRate; }

    uint8_t getOpacity() const override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    /** The vertices drawn: a fan around the midpoint (radial) or strips (bar). */
    const std::vector<V2F_C4B_T2F>& getVertices() const { return _vertexData; }

protected:
    ProgressTimer() = default;

    void updateColor() override;

private:
    void updateProgress();
    void updateRadial();
    void updateBar();
    void setVertex(std::size_t index, const Vec2& alpha);
    Vec2 boundaryTexCoord(int index) const;
    Tex2F textureCoordFromAlphaPoint(Vec2 alpha) const;
    Vec2 vertexFromAlphaPoint(const Vec2& alpha) const;
    void onDraw(const Mat4& transform, uint32_t flags);

    Type _type = Type::RADIAL;
    Vec2 _midpoint;
    Vec2 _barChangeRate;
    float _percentage = 0.0f;
    Sprite* _sprite = nullptr;
    std::vector<V2F_C4B_T2F> _vertexData;
    CustomCommand _customCommand;
    bool _reverseDirection = false;
};

}  // namespace brim
