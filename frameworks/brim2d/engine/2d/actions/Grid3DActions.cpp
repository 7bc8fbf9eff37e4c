/*
 * Bends the vertices of a grid into waves, flips, a lens, ripples, shaking, twirls and a page
 * turn. A creator passes its settings to an init method, which lets the grid base class accept
 * duration and grid size before it stores the rest, and hands the outcome to
 * autoreleasedIfInitialised. While the action runs, GridAction::update calls deform with the
 * progress; deform reads original vertices, works out their new places and writes them back with
 * setVertex. The wave effects share wavePhase and the two flips share flipCell, while the lens
 * does its work only when its dirty flag is up.
 */
#include "2d/actions/Grid3DActions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "2d/actions/ActionSupport.h"
#include "2d/actions/GridEffectSupport.h"

namespace brim {

namespace {

// The phase of a wave effect at a progress: t pi waves 2.
float wavePhase(float time, unsigned int waves) { return time * kGridPi * float(waves) * 2.0f; }

}  // namespace

// --- Waves3D --------------------------------------------------------------

Waves3D* Waves3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    auto* effect = new Waves3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, waves, amplitude));
}

bool Waves3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    _waves = waves;
    _amplitude = amplitude;
    // Starts at full strength. A wrapper such as AccelAmplitude can change the rate before each
    // frame when it finds an AmplitudeEffect.
    _amplitudeRate = 1.0f;
    return true;
}

// Passes on the unscaled amplitude, and initWithDuration puts the rate back to 1, so a rate set
// while this action was running does not reach the clone.
Waves3D* Waves3D::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }

void Waves3D::deform(float time) {
    const float phase = wavePhase(time, _waves);
    forEachVertex([&](const Vec2& at) {
        Vec3 v = getOriginalVertex(at);
        // Crests run diagonally, along lines where x + y is constant, and the factor 0.01 puts
        // them about 628 units of x + y apart. With 1 wave at time 0.25 the phase is pi / 2, so a
        // vertex at (0, 0) rises by the whole scaled amplitude.
        v.z += sinOf(phase + (v.x + v.y) * 0.01f) * scaledAmplitude();
        setVertex(at, v);
    });
}

// --- FlipX3D and FlipY3D --------------------------------------------------

namespace {

// The corners of a 1 x 1 grid that a flip lifts towards the viewer and those
// it lowers; which are which depends on whether the grid is mirrored.
struct FlipCorners {
    Vec2 lifted[2];
    Vec2 lowered[2];
};

// Flips the cell about the axis of the other component: `along` is the
// component that folds over (x for a flip about the y axis).
void flipCell(Grid3DAction& flip, float time, float Vec3::*along, const FlipCorners& normal,
              const FlipCorners& mirrored) {
    const Vec3 c11 = flip.getOriginalVertex(Vec2(1, 1));
    const Vec3 c00 = flip.getOriginalVertex(Vec2(0, 0));
    // In a mirrored grid the corner (0, 0) has the larger coordinate. Either way `edge` ends up as
    // the larger of the two, and the lifted pair is the side at the smaller one.
    const bool isNormal = c11.*along > c00.*along;
    const FlipCorners& corners = isNormal ? normal : mirrored;
    const float edge = isNormal ? c11.*along : c00.*along;
    const float angle = kGridPi * time;
    // Grows from 0 to `edge` over the action. For an edge of 100 it is 0 at the start, about 29.3
    // at time 0.5 (100 - 100 * cos 45 degrees) and 100 at the end, when the two sides have changed
    // places.
    const float folded = edge - edge * cosOf(angle * 0.5f);
    // The depth peaks at a quarter of the edge halfway through and is cut to whole units: for an
    // edge of 100 it is 17 at time 0.25 (from 17.7) and 25 at time 0.5.
    const float lift = static_cast<float>(std::fabs(std::floor(double(edge * sinOf(angle) * 0.25f))));
    for (const Vec2& at : corners.lifted) {
        Vec3 v = flip.getOriginalVertex(at);
        // Assigned, not added, so the lifted side is taken to start at coordinate 0. The lowered
        // side moves back from its own coordinate instead, to 70.7 when `folded` is 29.3.
        v.*along = folded;
        v.z += lift;
        flip.setVertex(at, v);
    }
    for (const Vec2& at : corners.lowered) {
        Vec3 v = flip.getOriginalVertex(at);
        v.*along -= folded;
        v.z -= lift;
        flip.setVertex(at, v);
    }
}

}  // namespace

FlipX3D* FlipX3D::create(float duration) {
    auto* effect = new FlipX3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration));
}

// The base is named because this overload hides the inherited two-argument one. The grid is fixed
// at the single cell that flipCell works on.
bool FlipX3D::initWithDuration(float duration) { return GridAction::initWithDuration(duration, Size(1, 1)); }

bool FlipX3D::initWithSize(const Size& gridSize, float duration) {
    if (gridSize != Size(1, 1)) return false;  // the flip moves the four corners of one cell
    return GridAction::initWithDuration(duration, gridSize);
}

FlipX3D* FlipX3D::clone() const {
    auto* copy = new FlipX3D();
    return autoreleasedIfInitialised(copy, copy->initWithSize(_gridSize, _duration));
}

void FlipX3D::deform(float time) {
    // x folds over here, so each pair of corners is a column of the cell. The mirrored set swaps
    // the two columns.
    flipCell(*this, time, &Vec3::x, FlipCorners{{Vec2(0, 0), Vec2(0, 1)}, {Vec2(1, 0), Vec2(1, 1)}},
             FlipCorners{{Vec2(1, 0), Vec2(1, 1)}, {Vec2(0, 0), Vec2(0, 1)}});
}

FlipY3D* FlipY3D::create(float duration) {
    auto* effect = new FlipY3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration));
}

// Needs its own override, since the inherited clone would build a FlipX3D. The one-cell check of
// initWithSize still applies.
FlipY3D* FlipY3D::clone() const {
    auto* copy = new FlipY3D();
    return autoreleasedIfInitialised(copy, copy->initWithSize(_gridSize, _duration));
}

void FlipY3D::deform(float time) {
    // y folds over here, so each pair of corners is a row of the cell.
    flipCell(*this, time, &Vec3::y, FlipCorners{{Vec2(0, 0), Vec2(1, 0)}, {Vec2(0, 1), Vec2(1, 1)}},
             FlipCorners{{Vec2(0, 1), Vec2(1, 1)}, {Vec2(0, 0), Vec2(1, 0)}});
}

// --- Lens3D ---------------------------------------------------------------

Lens3D* Lens3D::create(float duration, const Size& gridSize, const Vec2& position, float radius) {
    auto* effect = new Lens3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, position, radius));
}

bool Lens3D::initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    _position = Vec2(-1, -1);
    setPosition(position);
    _radius = radius;
    _lensEffect = 0.7f;
    _concave = false;
    // Raised outright, because a requested position of (-1, -1) equals the placeholder above and
    // setPosition would return before marking anything.
    _dirty = true;
    return true;
}

void Lens3D::setPosition(const Vec2& position) {
    if (position.equals(_position)) return;
    _position = position;
    _dirty = true;
}

Lens3D* Lens3D::clone() const { return create(_duration, _gridSize, _position, _radius); }

void Lens3D::deform(float) {
    // The mesh keeps the vertices written by an earlier pass, so the lens stays visible without
    // being computed again.
    if (!_dirty) return;
    forEachVertex([&](const Vec2& at) {
        Vec3 v = getOriginalVertex(at);
        Vec2 vect = _position - Vec2(v.x, v.y);
        const float r = vect.length();
        if (r < _radius) {
            float pre = (_radius - r) / _radius;
            // Keeps log away from 0, whose result would be minus infinity, should the quotient
            // underflow for a vertex almost on the rim.
            if (pre == 0.0f) pre = 0.001f;
            const float logPre = static_cast<float>(std::log(double(pre)));
            // Equals radius * pre ^ lensEffect. For radius 100, distance 50 and effect 0.7 that is
            // 100 * 0.5 ^ 0.7, about 61.6, and the vertex then moves by 61.6 * 0.7, about 43 units
            // of depth.
            const float newR = static_cast<float>(std::exp(double(logPre * _lensEffect))) * _radius;
            // A zero vector has no direction to normalise, so a vertex exactly on the centre keeps
            // its depth.
            if (vect.length() > 0.0f) {
                vect.normalize();
                const Vec2 scaled = vect * newR;
                v.z += (_concave ? -1.0f : 1.0f) * scaled.length() * _lensEffect;
            }
        }
        // Vertices outside the circle are written too; after a move of the lens this puts those it
        // has left back in their original places.
        setVertex(at, v);
    });
    _dirty = false;
}

// --- Ripple3D -------------------------------------------------------------

Ripple3D* Ripple3D::create(float duration, const Size& gridSize, const Vec2& position, float radius,
                           unsigned int waves, float amplitude) {
    auto* effect = new Ripple3D();
    const bool initialised = effect->initWithDuration(duration, gridSize, position, radius, waves, amplitude);
    return autoreleasedIfInitialised(effect, initialised);
}

bool Ripple3D::initWithDuration(float duration, const Size& gridSize, const Vec2& position, float radius,
                                unsigned int waves, float amplitude) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    _position = position;
    _radius = radius;
    _waves = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

Ripple3D* Ripple3D::clone() const { return create(_duration, _gridSize, _position, _radius, _waves, _amplitude); }

void Ripple3D::deform(float time) {
    const float phase = wavePhase(time, _waves);
    forEachVertex([&](const Vec2& at) {
        Vec3 v = getOriginalVertex(at);
        const float r = (_position - Vec2(v.x, v.y)).length();
        // The strict comparison also covers a radius of 0: no distance is below it, so the
        // division by the radius is not reached.
        if (r < _radius) {
            const float fromEdge = _radius - r;
            // Fades the ripple out towards the rim by the square of the remaining distance.
            // Halfway out the rate is 0.25, so a scaled amplitude of 10 moves the vertex by at
            // most 2.5.
            const float rate = powOf(fromEdge / _radius, 2.0f);
            // The phase rises with time and with the distance from the rim, so a crest has to move
            // outwards to keep the same sine. Crests lie about 63 units apart.
            v.z += sinOf(phase + fromEdge * 0.1f) * scaledAmplitude() * rate;
        }
        setVertex(at, v);
    });
}

// --- Shaky3D --------------------------------------------------------------

Shaky3D* Shaky3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    auto* effect = new Shaky3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, range, shakeZ));
}

bool Shaky3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    _range = range;
    _shakeZ = shakeZ;
    return true;
}

Shaky3D* Shaky3D::clone() const { return create(_duration, _gridSize, _range, _shakeZ); }

void Shaky3D::deform(float) {
    forEachVertex([&](const Vec2& at) {
        Vec3 v = getOriginalVertex(at);
        // Each component draws its own offset, and starts from the original vertex, so the shaking
        // does not add up to a drift over the frames.
        v.x += randomOffset(_range);
        v.y += randomOffset(_range);
        if (_shakeZ) v.z += randomOffset(_range);
        setVertex(at, v);
    });
}

// --- Liquid ---------------------------------------------------------------

Liquid* Liquid::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    auto* effect = new Liquid();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, waves, amplitude));
}

bool Liquid::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    _waves = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

Liquid* Liquid::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }

void Liquid::deform(float time) {
    const float phase = wavePhase(time, _waves);
    // The border keeps its place, so the picture's edges stay put.
    for (int i = 1; float(i) < _gridSize.width; ++i) {
        // Vertices are numbered 0 to width and 0 to height, and both loops leave out the first and
        // the last. A 4 x 3 grid has 20 vertices, of which 3 * 2 = 6 move; a grid only one cell
        // wide or high has no inner vertex and stays still.
        for (int j = 1; float(j) < _gridSize.height; ++j) {
            const Vec2 at(static_cast<float>(i), static_cast<float>(j));
            Vec3 v = getOriginalVertex(at);
            v.x += sinOf(phase + v.x * 0.01f) * scaledAmplitude();
            v.y += sinOf(phase + v.y * 0.01f) * scaledAmplitude();
            setVertex(at, v);
        }
    }
}

// --- Waves ----------------------------------------------------------------

Waves* Waves::create(float duration, const Size& gridSize, unsigned int waves, float amplitude, bool horizontal,
                     bool vertical) {
    auto* effect = new Waves();
    const bool initialised = effect->initWithDuration(duration, gridSize, waves, amplitude, horizontal, vertical);
    return autoreleasedIfInitialised(effect, initialised);
}

bool Waves::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude,
                             bool horizontal, bool vertical) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    _waves = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    _horizontal = horizontal;
    _vertical = vertical;
    return true;
}

Waves* Waves::clone() const { return create(_duration, _gridSize, _waves, _amplitude, _horizontal, _vertical); }

void Waves::deform(float time) {
    const float phase = wavePhase(time, _waves);
    forEachVertex([&](const Vec2& at) {
        Vec3 v = getOriginalVertex(at);
        if (_vertical) v.x += sinOf(phase + v.y * 0.01f) * scaledAmplitude();
        // With both flags set, v.x has already been shifted by the line above, so swapping the two
        // lines would change the shape.
        if (_horizontal) v.y += sinOf(phase + v.x * 0.01f) * scaledAmplitude();
        setVertex(at, v);
    });
}

// --- Twirl ----------------------------------------------------------------

Twirl* Twirl::create(float duration, const Size& gridSize, Vec2 position, unsigned int twirls, float amplitude) {
    auto* effect = new Twirl();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, position, twirls, amplitude));
}

bool Twirl::initWithDuration(float duration, const Size& gridSize, Vec2 position, unsigned int twirls,
                             float amplitude) {
    if (!Grid3DAction::initWithDuration(duration, gridSize)) return false;
    _position = position;
    _twirls = twirls;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

Twirl* Twirl::clone() const { return create(_duration, _gridSize, _position, _twirls, _amplitude); }

void Twirl::deform(float time) {
    const Vec2 c = _position;
    const float amp = 0.1f * scaledAmplitude();
    // The added quarter turn makes this minus the sine of the phase, so it is 0 at the start and,
    // for the whole number of twirls, 0 again at the end: the picture begins and finishes
    // untwisted.
    const float turn = cosOf(kGridHalfPi + wavePhase(time, _twirls));
    forEachVertex([&](const Vec2& at) {
        // Measured in grid cells from the vertex index, whereas the rotation below uses vertex
        // coordinates about `c`. The angle therefore depends on the grid size: at the corner of a
        // 10 x 10 grid the length is 7.07, which with `amp` 0.1 and `turn` -1 gives about -0.71
        // radians.
        const Vec2 fromMiddle(at.x - _gridSize.width * 0.5f, at.y - _gridSize.height * 0.5f);
        const float a = fromMiddle.length() * turn * amp;
        const float sinA = sinOf(a);
        const float cosA = cosOf(a);
        Vec3 v = getOriginalVertex(at);
        // A plain rotation about `c`, so the distance of a vertex from that point does not change.
        // Both offsets are taken before v is overwritten, as each needs the old x and y.
        const float dx = sinA * (v.y - c.y) + cosA * (v.x - c.x);
        const float dy = cosA * (v.y - c.y) - sinA * (v.x - c.x);
        v.x = c.x + dx;
        v.y = c.y + dy;
        setVertex(at, v);
    });
}

// --- PageTurn3D -----------------------------------------------------------

PageTurn3D* PageTurn3D::create(float duration, const Size& gridSize) {
    auto* effect = new PageTurn3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize));
}

PageTurn3D* PageTurn3D::clone() const { return create(_duration, _gridSize); }

void PageTurn3D::deform(float time) {
    // Holds the apex of the cone still for the first quarter, after which it sinks with the square
    // of the time: `ay` is -100 up to time 0.25 and -381.25 at time 1.
    const float late = time - 0.25f > 0.0f ? time - 0.25f : 0.0f;
    const float ay = -100.0f - late * late * 500.0f;
    // Falls from pi / 2 to 0, quickly at first because of the root: at time 0.25 it is already pi
    // / 4.
    const float theta = sqrtOf(time) * -kGridHalfPi + kGridHalfPi;
    // At the end theta reaches 0: the page lies flat on the other side and
    // the curl radius goes to 0. Dividing by sinTheta must stay finite.
    float sinTheta = sinOf(theta);
    // Replaces a sine too close to 0 by the smallest divisor allowed, keeping its sign.
    if (std::fabs(sinTheta) < FLT_EPSILON) sinTheta = std::signbit(sinTheta) ? -FLT_EPSILON : FLT_EPSILON;
    const float cosTheta = cosOf(theta);
    forEachVertex([&](const Vec2& at) {
        Vec3 p = getOriginalVertex(at);
        // Distance from the apex (0, ay). For a vertex with y of 0 or more it is at least 100, so
        // the division by it below is well defined.
        const float bigR = sqrtOf(p.x * p.x + (p.y - ay) * (p.y - ay));
        const float r = bigR * sinTheta;
        // Only a grid reused from an earlier deformation can leave asin's domain.
        const float alpha = static_cast<float>(std::asin(std::clamp(double(p.x / bigR), -1.0, 1.0)));
        // Wraps the page round a cone: the angle at the apex becomes a larger angle on the smaller
        // circle of radius `r`. At time 0 sinTheta is 1, so (100, 0) with the apex at -100 gives
        // an angle of 45 degrees and lands on (100, 0) again.
        const float beta = alpha / sinTheta;
        const float cosBeta = cosOf(beta);
        // A vertex wrapped more than half way round is held on the pivot line x = 0, so that it
        // does not swing out to negative x.
        p.x = double(beta) <= M_PI ? r * sinOf(beta) : 0.0f;
        p.y = (bigR + ay) - r * (1.0f - cosBeta) * sinTheta;
        p.z = r * (1.0f - cosBeta) * cosTheta / 7.0f;
        if (p.z < 0.5f) p.z = 0.5f;  // keeps the page in front of what lies behind it
        setVertex(at, p);
    });
}

}  // namespace brim
