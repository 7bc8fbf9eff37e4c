#pragma once

#include "2d/actions/GridActions.h"

namespace brim {

// Effects on the shared vertices of a Grid3D. Each frame is computed from
// the original vertices (the lens and the shaker aside), so an effect at a
// progress does not depend on earlier frames.

/** Waves along the depth axis. */
class Waves3D : public AmplitudeGridAction<Grid3DAction> {
public:
    static Waves3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    Waves3D* clone() const override;

protected:
    Waves3D() = default;
    void deform(float time) override;

    unsigned int _waves = 0;
};

/** Turns a 1 x 1 grid about the y axis, as a page flipping over. */
class FlipX3D : public Grid3DAction {
public:
    static FlipX3D* create(float duration);
    bool initWithDuration(float duration);
    /** False for any grid size but 1 x 1. */
    virtual bool initWithSize(const Size& gridSize, float duration);

    FlipX3D* clone() const override;

protected:
    FlipX3D() = default;
    void deform(float time) override;
};

/** Turns a 1 x 1 grid about the x axis. */
class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);

    FlipY3D* clone() const override;

protected:
    FlipY3D() = default;
    void deform(float time) override;
};

/**
 * A lens over a circle. Computed in the first frame and again after a
 * change of position only: its other settings show from then on.
 */
class Lens3D : public Grid3DAction {
public:
    static Lens3D* create(float duration, const Size& gridSize, const Vec2& position, float radius);
    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius);

    const Vec2& getPosition() const { return _position; }
    /** A move of less than FLT_EPSILON in both x and y is ignored. */
    void setPosition(const Vec2& position);
    float getLensEffect() const { return _lensEffect; }
    void setLensEffect(float lensEffect) { _lensEffect = lensEffect; }
    bool isConcave() const { return _concave; }
    void setConcave(bool concave) { _concave = concave; }

    Lens3D* clone() const override;

protected:
    Lens3D() = default;
    void deform(float time) override;

    Vec2 _position;
    float _radius = 0.0f;
    float _lensEffect = 0.7f;
    bool _concave = false;
    bool _dirty = true;
};

/** Ripples spreading from a point over a circle. */
class Ripple3D : public AmplitudeGridAction<Grid3DAction> {
public:
    static Ripple3D* create(float duration, const Size& gridSize, const Vec2& position, float radius,
                            unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius,
                          unsigned int waves, float amplitude);

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

    Ripple3D* clone() const override;

protected:
    Ripple3D() = default;
    void deform(float time) override;

    Vec2 _position;
    float _radius = 0.0f;
    unsigned int _waves = 0;
};

/** Moves every vertex by random whole offsets in [-range, range) each frame. */
class Shaky3D : public Grid3DAction {
public:
    /** A range of 0 leaves the grid as it is. */
    static Shaky3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);

    Shaky3D* clone() const override;

protected:
    Shaky3D() = default;
    void deform(float time) override;

    int _range = 0;
    bool _shakeZ = false;
};

/** Wobbles the inner vertices in x and y; the border stays. */
class Liquid : public AmplitudeGridAction<Grid3DAction> {
public:
    static Liquid* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    Liquid* clone() const override;

protected:
    Liquid() = default;
    void deform(float time) override;

    unsigned int _waves = 0;
};

/** Waves in the plane: vertical ones move x, horizontal ones move y. */
class Waves : public AmplitudeGridAction<Grid3DAction> {
public:
    static Waves* create(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                         bool horizontal, bool vertical);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                          bool horizontal, bool vertical);

    Waves* clone() const override;

protected:
    Waves() = default;
    void deform(float time) override;

    unsigned int _waves = 0;
    bool _vertical = false;
    bool _horizontal = false;
};

/**
 * Turns the vertices about a point, each by an angle that grows with its
 * distance from the middle of the grid.
 */
class Twirl : public AmplitudeGridAction<Grid3DAction> {
public:
    static Twirl* create(float duration, const Size& gridSize, Vec2 position, unsigned int twirls, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, Vec2 position, unsigned int twirls,
                          float amplitude);

    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& position) { _position = position; }

    Twirl* clone() const override;

protected:
    Twirl() = default;
    void deform(float time) override;

    Vec2 _position;
    unsigned int _twirls = 0;
};

/** Curls the picture over like a turning page, pivoting about its line x = 0. */
class PageTurn3D : public Grid3DAction {
public:
    static PageTurn3D* create(float duration, const Size& gridSize);

    PageTurn3D* clone() const override;

protected:
    PageTurn3D() = default;
    void deform(float time) override;
};

}  // namespace brim
