#pragma once

#include "2d/TiledGrid3D.h"
#include "2d/actions/Action.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec3.h"

namespace brim {

class GridBase;
class Grid3D;
class NodeGrid;

/**
 * Deforms what a NodeGrid shows. At its start a grid action installs a
 * fresh, active grid of its size and kind on the node, or, when the node's
 * grid was kept for reuse (ReuseGrid) and matches in size and kind, builds
 * on that grid's current geometry. The grid outlives the action: the node
 * goes on showing the last frame until a StopGrid or another grid action.
 *
 * A target that is not a NodeGrid, or a grid size the grids refuse, leaves
 * the node alone and the updates do nothing; so do updates while the
 * node's grid is one the action did not expect (another size or kind).
 */
class GridAction : public ActionInterval {
public:
    bool initWithDuration(float duration, const Size& gridSize);

    const Size& getGridSize() const { return _gridSize; }
    /** A new autoreleased grid of this action's size and kind; null when the size is refused. */
    virtual GridBase* getGrid() { return nullptr; }

    /** A ReverseTime around a copy: the effect with its progress running from 1 to 0. */
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    /** Deforms the node's grid when it is one this action can address. */
    void update(float time) override;

protected:
    GridAction() = default;

    /** Whether the grid is of this action's kind (mesh or tiles). */
    virtual bool isOwnKind(const GridBase* grid) const = 0;
    /** Writes the geometry at the progress; only called while currentGrid() is set. */
    virtual void deform(float time) = 0;
    /** The node's grid when it is of this action's kind and size, else null. */
    GridBase* currentGrid() const;
    /** The grid being deformed, found once per update; otherwise looked up. */
    GridBase* addressedGrid() const { return _deformedGrid ? _deformedGrid : currentGrid(); }

    Size _gridSize;
    NodeGrid* _gridNodeTarget = nullptr;  // the target as a grid node, not retained
    GridBase* _deformedGrid = nullptr;    // set only while deform runs
};

/** Base of the effects that move the shared vertices of a Grid3D. */
class Grid3DAction : public GridAction {
public:
    GridBase* getGrid() override;

    /** Zero (and no write) while the node has no grid this action can address. */
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    void setVertex(const Vec2& position, const Vec3& vertex);

protected:
    Grid3DAction() = default;

    bool isOwnKind(const GridBase* grid) const override;
    Grid3D* meshGrid() const;

    /** Calls visit(position) for every vertex, column by column. */
    template <typename Visit>
    void forEachVertex(Visit visit) {
        for (int i = 0; float(i) < _gridSize.width + 1.0f; ++i) {
            for (int j = 0; float(j) < _gridSize.height + 1.0f; ++j) visit(Vec2(float(i), float(j)));
        }
    }
};

/** Base of the effects that move the separate tiles of a TiledGrid3D. */
class TiledGrid3DAction : public GridAction {
public:
    GridBase* getGrid() override;

    /** Zero corners (and no write) while the node has no grid this action can address. */
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    void setTile(const Vec2& position, const Quad3& coords);

protected:
    TiledGrid3DAction() = default;

    bool isOwnKind(const GridBase* grid) const override;
    TiledGrid3D* tiledGrid() const;
    /** The original tile back in place. */
    void showTile(const Vec2& position) { setTile(position, getOriginalTile(position)); }
    /** All four corners at the origin: the tile disappears. */
    void hideTile(const Vec2& position) { setTile(position, Quad3()); }

    /** Calls visit(position) for every tile, column by column. */
    template <typename Visit>
    void forEachTile(Visit visit) {
        for (int i = 0; float(i) < _gridSize.width; ++i) {
            for (int j = 0; float(j) < _gridSize.height; ++j) visit(Vec2(float(i), float(j)));
        }
    }
};

/**
 * What the effects with an amplitude share: the amplitude and the factor
 * that scales it, which the amplitude wrappers drive. (ActionInterval's own
 * amplitude-rate accessors do nothing.)
 */
class AmplitudeEffect {
public:
    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }

protected:
    AmplitudeEffect() = default;
    virtual ~AmplitudeEffect() = default;

    /** Amplitude times rate: the scale of this frame's displacement. */
    float scaledAmplitude() const { return _amplitude * _amplitudeRate; }

    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
};

/** A grid effect of the kind Base with an amplitude; its own accessors hide ActionInterval's. */
template <class Base>
class AmplitudeGridAction : public Base, public AmplitudeEffect {
public:
    using AmplitudeEffect::getAmplitudeRate;
    using AmplitudeEffect::setAmplitudeRate;

protected:
    AmplitudeGridAction() = default;
};

/**
 * Runs a grid effect while changing its amplitude rate over time: pow(f(t),
 * rate) with f given by the kind. An inner action without an amplitude is
 * only run. Null inner actions are refused.
 */
class AmplitudeWrapper : public ActionInterval {
public:
    bool initWithAction(Action* action, float duration);

    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }
    ActionInterval* getInnerAction() const { return _innerAction; }

    void startWithTarget(Node* target) override;
    void update(float time) override;

    ~AmplitudeWrapper() override;

protected:
    AmplitudeWrapper() = default;

    /** The curve before the exponent, 0 .. 1 over the progress. */
    virtual float curveAt(float time) const = 0;

    /** A new wrapper of the kind around the action, or null (the action null too). */
    template <class Kind>
    static Kind* wrap(Action* action, float duration);

    float _rate = 1.0f;
    ActionInterval* _innerAction = nullptr;
    AmplitudeEffect* _effect = nullptr;  // the inner action when it has an amplitude, found once
};

/** Grows the amplitude from 0 to full. */
class AccelAmplitude : public AmplitudeWrapper {
public:
    /** Null for a null action or one that is not an interval action. */
    static AccelAmplitude* create(Action* action, float duration);

    AccelAmplitude* clone() const override;
    /** Null when the inner action has no reverse. */
    AccelAmplitude* reverse() const override;

protected:
    friend class AmplitudeWrapper;
    AccelAmplitude() = default;

    float curveAt(float time) const override { return time; }
};

/** Shrinks the amplitude from full to 0. */
class DeccelAmplitude : public AmplitudeWrapper {
public:
    /** Null for a null action or one that is not an interval action. */
    static DeccelAmplitude* create(Action* action, float duration);

    DeccelAmplitude* clone() const override;
    /** Null when the inner action has no reverse. */
    DeccelAmplitude* reverse() const override;

protected:
    friend class AmplitudeWrapper;
    DeccelAmplitude() = default;

    float curveAt(float time) const override { return 1.0f - time; }
};

/** Grows the amplitude to full at half time and back to 0. */
class AccelDeccelAmplitude : public AmplitudeWrapper {
public:
    /** Null for a null action or one that is not an interval action. */
    static AccelDeccelAmplitude* create(Action* action, float duration);

    AccelDeccelAmplitude* clone() const override;
    /** Null when the inner action has no reverse. */
    AccelDeccelAmplitude* reverse() const override;

protected:
    friend class AmplitudeWrapper;
    AccelDeccelAmplitude() = default;

    float curveAt(float time) const override;
};

/** Switches the target's active grid off; the node draws plainly again. */
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();

    StopGrid* clone() const override;
    StopGrid* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    StopGrid() = default;

    NodeGrid* _gridNodeTarget = nullptr;  // not retained
};

/** Lets the next `times` grid actions build on the target's active grid. */
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);
    bool initWithTimes(int times);

    ReuseGrid* clone() const override;
    ReuseGrid* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ReuseGrid() = default;

    NodeGrid* _gridNodeTarget = nullptr;  // not retained
    int _times = 0;
};

}  // namespace brim
