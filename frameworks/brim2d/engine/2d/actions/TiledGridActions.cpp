/*
 * Deforms a node's grid tile by tile: tiles are shaken, shuffled, shrunk, hidden, waved or slid
 * apart. Each create passes a new effect through its initWithDuration, startWithTarget prepares
 * what a single run needs, and deform rewrites the tiles for the progress it is given. Wherever
 * corners are changed, the change is made to a fresh copy from getOriginalTile and then set, so
 * offsets do not pile up from frame to frame. Two of the kinds draw a random tile order at the
 * start and replay it in every frame.
 */
#include "2d/actions/TiledGridActions.h"

#include <numeric>
#include <utility>

#include "2d/GridBase.h"
#include "2d/actions/ActionSupport.h"
#include "2d/actions/GridEffectSupport.h"
#include "director/Director.h"
#include "foundation/Log.h"

namespace brim {

namespace {

// Adds random offsets to the corners: all x first, then all y, then all z.
void shakeTile(Quad3& coords, int range, bool alsoZ) {
    // The order of the loops decides which corner gets which random number, so changing it changes
    // the shape a given random sequence produces. A tile takes eight offsets, or twelve with z.
    Vec3* corners[4] = {&coords.bl, &coords.br, &coords.tl, &coords.tr};
    for (Vec3* corner : corners) corner->x += randomOffset(range);
    for (Vec3* corner : corners) corner->y += randomOffset(range);
    if (!alsoZ) return;
    for (Vec3* corner : corners) corner->z += randomOffset(range);
}

void moveTile(Quad3& coords, const Vec3& by) {
    for (Vec3* corner : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) *corner += by;
}

void setTileDepth(Quad3& coords, float z) {
    for (Vec3* corner : {&coords.bl, &coords.br, &coords.tl, &coords.tr}) corner->z = z;
}

// 0 .. count - 1 in a random order: from the last element to the first, each
// swaps with one drawn from those up to it.
std::vector<unsigned int> shuffledOrder(unsigned int count) {
    std::vector<unsigned int> order(count);
    std::iota(order.begin(), order.end(), 0u);
    // Testing before the decrement lets the unsigned i run from count - 1 down to 0 without
    // wrapping, and a count of 0 skips the loop. The modulus i + 1 includes i itself, so an
    // element may stay where it is.
    for (unsigned int i = count; i-- > 0;) std::swap(order[i], order[unsigned(gridRandom()) % (i + 1)]);
    return order;
}

void reseedUnlessNoSeed(unsigned int seed) {
    // Any other seed restarts the random sequence, which makes the order drawn next repeatable;
    // kNoSeed carries on with the running sequence.
    if (seed != ShuffleTiles::kNoSeed) reseedGridRandom(seed);
}

}  // namespace

// --- ShakyTiles3D and ShatteredTiles3D ------------------------------------

ShakyTiles3D* ShakyTiles3D::create(float duration, const Size& gridSize, int range, bool shakeZ) {
    auto* effect = new ShakyTiles3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, range, shakeZ));
}

bool ShakyTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _range = range;
    _shakeZ = shakeZ;
    return true;
}

ShakyTiles3D* ShakyTiles3D::clone() const { return create(_duration, _gridSize, _range, _shakeZ); }

void ShakyTiles3D::deform(float) {
    forEachTile([&](const Vec2& at) {
        // New offsets are drawn in every frame from the original corners, so a tile trembles
        // around its place instead of drifting away.
        Quad3 coords = getOriginalTile(at);
        shakeTile(coords, _range, _shakeZ);
        setTile(at, coords);
    });
}

ShatteredTiles3D* ShatteredTiles3D::create(float duration, const Size& gridSize, int range, bool shatterZ) {
    auto* effect = new ShatteredTiles3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, range, shatterZ));
}

bool ShatteredTiles3D::initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _range = range;
    _once = false;
    _shatterZ = shatterZ;
    return true;
}

ShatteredTiles3D* ShatteredTiles3D::clone() const { return create(_duration, _gridSize, _range, _shatterZ); }

void ShatteredTiles3D::deform(float) {
    // The offsets are drawn in the first frame only; later frames leave the broken tiles standing
    // as they were set.
    if (_once) return;
    forEachTile([&](const Vec2& at) {
        Quad3 coords = getOriginalTile(at);
        shakeTile(coords, _range, _shatterZ);
        setTile(at, coords);
    });
    _once = true;
}

// --- ShuffleTiles ---------------------------------------------------------

ShuffleTiles* ShuffleTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    auto* effect = new ShuffleTiles();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, seed));
}

bool ShuffleTiles::initWithDuration(float duration, const Size& gridSize, unsigned int seed) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _seed = seed;
    _tilesOrder.clear();
    _tiles.clear();
    return true;
}

ShuffleTiles* ShuffleTiles::clone() const { return create(_duration, _gridSize, _seed); }

void ShuffleTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Cleared before the early return, so that a start without a grid leaves no shuffle of an
    // earlier run for deform to play.
    _tilesOrder.clear();
    _tiles.clear();
    _tilesCount = 0;
    // Only a grid that took the size makes it a sane number of tiles.
    if (!tiledGrid()) return;
    // Reseeding comes right before the shuffle, so the seed alone decides the order.
    reseedUnlessNoSeed(_seed);
    _tilesCount = wholeCount(_gridSize.width * _gridSize.height);
    _tilesOrder = shuffledOrder(_tilesCount);
    _tiles.reserve(_tilesCount);
    // The order has to be complete by now, because getDelta looks up each tile's target in it.
    forEachTile([&](const Vec2& at) { _tiles.push_back(Tile{at, at, getDelta(Size(at.x, at.y))}); });
}

Size ShuffleTiles::getDelta(const Size& position) const {
    // Tiles are numbered up each column in turn. In a grid 4 wide and 3 high, tile (2, 1) has
    // index 2 * 3 + 1 = 7.
    const float index = position.width * _gridSize.height + position.height;
    // Written as a negated range test so that a NaN index is refused too. Before a start the order
    // is empty and every position is refused.
    if (!(index >= 0.0f && index < float(_tilesOrder.size()))) {
        log("ShuffleTiles: getDelta at (%g, %g) is outside the shuffled tiles", double(position.width),
            double(position.height));
        return Size::ZERO;
    }
    // Undoes the numbering above: if entry 7 holds 3, the target is column 3 / 3 = 1, row 3 % 3 =
    // 0, and tile (2, 1) gets the delta (-1, -1).
    const unsigned int k = _tilesOrder[unsigned(index)];
    const unsigned int rows = unsigned(_gridSize.height);
    const float targetX = float(k / rows);
    const float targetY = float(k % rows);
    return Size(float(int(targetX - position.width)), float(int(targetY - position.height)));
}

void ShuffleTiles::deform(float time) {
    // The tiles were made at the start for this grid size; a grid that
    // appeared later (the start found none) has no shuffle to play.
    if (_tiles.size() != wholeCount(_gridSize.width * _gridSize.height)) return;
    std::size_t k = 0;
    forEachTile([&](const Vec2& at) {
        // k relies on forEachTile visiting the tiles in the same order as when startWithTarget
        // filled the list; both places must keep using it.
        Tile& tile = _tiles[k++];
        // Counted in cells, not points: a delta of (-2, 1) at half time is (-1, 0.5).
        tile.position = Vec2(tile.delta.width, tile.delta.height) * time;
        placeTile(at, tile);
    });
}

void ShuffleTiles::placeTile(const Vec2& position, const Tile& tile) {
    Quad3 coords = getOriginalTile(position);
    // Multiplying by the step turns cells into points: with a step of 25, -0.5 cells is -12.5
    // points, cut to -12.
    const Vec2 step = tiledGrid()->getStep();
    // Whole points, so that a tile at its target cell sits on it exactly.
    // std::trunc, not a cast through int: an eased time can move a tile past what an int holds.
    const float dx = std::trunc(step.x * tile.position.x);
    const float dy = std::trunc(step.y * tile.position.y);
    moveTile(coords, Vec3(dx, dy, 0.0f));
    setTile(position, coords);
}

// --- The fade-outs --------------------------------------------------------

template <class Kind>
Kind* FadeOutTRTiles::make(float duration, const Size& gridSize) {
    // Serves all the fade-outs. They share one deform and differ in testFunc, which rates a tile,
    // and in how transformTile shrinks it.
    auto* effect = new Kind();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize));
}

FadeOutTRTiles* FadeOutTRTiles::create(float duration, const Size& gridSize) {
    return make<FadeOutTRTiles>(duration, gridSize);
}

FadeOutTRTiles* FadeOutTRTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutTRTiles::testFunc(const Size& position, float time) {
    const Size n = _gridSize * time;
    // At time 0 nothing has been reached yet; returning 1 keeps every tile on and avoids dividing
    // by zero.
    if (n.width + n.height == 0.0f) return 1.0f;
    // On a 10 x 10 grid at time 0.5 the divisor is 10: tile (4, 4) gets 0.8 to the 6th, about
    // 0.26, and shrinks, while (5, 5) gets 1 and stays whole. Tile (0, 0) goes first.
    return powOf((position.width + position.height) / (n.width + n.height), 6.0f);
}

void FadeOutTRTiles::transformTile(const Vec2& position, float distance) {
    Quad3 coords = getOriginalTile(position);
    const Vec2 step = tiledGrid() ? tiledGrid()->getStep() : Vec2::ZERO;
    // distance is the share of the tile's size that remains. With a step of 20 and a distance of
    // 0.5, each side moves in by 5 and leaves a width of 10.
    const float dx = step.x * 0.5f * (1.0f - distance);
    const float dy = step.y * 0.5f * (1.0f - distance);
    coords.bl += Vec3(dx, dy, 0.0f);
    coords.br += Vec3(-dx, dy, 0.0f);
    coords.tl += Vec3(dx, -dy, 0.0f);
    coords.tr += Vec3(-dx, -dy, 0.0f);
    setTile(position, coords);
}

void FadeOutTRTiles::deform(float time) {
    forEachTile([&](const Vec2& at) {
        const float distance = testFunc(Size(at.x, at.y), time);
        // The last branch does more than leave tiles alone: it turns a tile on again if an eased
        // progress runs backwards.
        if (distance == 0.0f) {
            turnOffTile(at);
        } else if (distance < 1.0f) {
            transformTile(at, distance);
        } else {
            turnOnTile(at);
        }
    });
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, const Size& gridSize) {
    return make<FadeOutBLTiles>(duration, gridSize);
}

FadeOutBLTiles* FadeOutBLTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutBLTiles::testFunc(const Size& position, float time) {
    // The extent shrinks from the whole grid to nothing, so the fade begins at the far corner. On
    // a 10 x 10 grid at time 0.5, tile (9, 9) gets (10 / 18) to the 6th, about 0.03.
    const Size n = _gridSize * (1.0f - time);
    if (position.width + position.height == 0.0f) return 1.0f;
    return powOf((n.width + n.height) / (position.width + position.height), 6.0f);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, const Size& gridSize) {
    return make<FadeOutUpTiles>(duration, gridSize);
}

FadeOutUpTiles* FadeOutUpTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutUpTiles::testFunc(const Size& position, float time) {
    const Size n = _gridSize * time;
    if (n.height == 0.0f) return 1.0f;
    // Only the row counts, so whole rows fade together, from row 0 on. With 10 rows at time 0.5,
    // row 4 is shrinking and rows 5 and up are untouched.
    return powOf(position.height / n.height, 6.0f);
}

void FadeOutUpTiles::transformTile(const Vec2& position, float distance) {
    Quad3 coords = getOriginalTile(position);
    const Vec2 step = tiledGrid() ? tiledGrid()->getStep() : Vec2::ZERO;
    // Only the y values change: the bottom and top edges close in on the tile's middle while its
    // width stays.
    const float dy = step.y * 0.5f * (1.0f - distance);
    coords.bl.y += dy;
    coords.br.y += dy;
    coords.tl.y -= dy;
    coords.tr.y -= dy;
    setTile(position, coords);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, const Size& gridSize) {
    return make<FadeOutDownTiles>(duration, gridSize);
}

FadeOutDownTiles* FadeOutDownTiles::clone() const { return create(_duration, _gridSize); }

float FadeOutDownTiles::testFunc(const Size& position, float time) {
    const Size n = _gridSize * (1.0f - time);
    if (position.height == 0.0f) return 1.0f;
    // The mirror of the upward fade: the highest row falls below 1 first, since its divisor is the
    // largest.
    return powOf(n.height / position.height, 6.0f);
}

// --- TurnOffTiles ---------------------------------------------------------

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize) { return create(duration, gridSize, 0); }

TurnOffTiles* TurnOffTiles::create(float duration, const Size& gridSize, unsigned int seed) {
    auto* effect = new TurnOffTiles();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, seed));
}

bool TurnOffTiles::initWithDuration(float duration, const Size& gridSize, unsigned int seed) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _seed = seed;
    _tilesOrder.clear();
    return true;
}

TurnOffTiles* TurnOffTiles::clone() const { return create(_duration, _gridSize, _seed); }

void TurnOffTiles::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Emptied together with the count, so after a start without a grid the loop in deform has no
    // tiles to visit.
    _tilesOrder.clear();
    _tilesCount = 0;
    if (!tiledGrid()) return;  // as ShuffleTiles
    reseedUnlessNoSeed(_seed);
    _tilesCount = wholeCount(_gridSize.width * _gridSize.height);
    _tilesOrder = shuffledOrder(_tilesCount);
}

void TurnOffTiles::deform(float time) {
    // With 12 tiles, time 0.5 puts the first 6 entries of the order off. The order is fixed for
    // the run, so a tile once off stays off while the progress rises.
    const unsigned int off = wholeCount(float(_tilesCount) * time);
    const unsigned int rows = unsigned(_gridSize.height);
    for (unsigned int i = 0; i < _tilesCount; ++i) {
        const unsigned int k = _tilesOrder[i];
        // Splits the index by column and row as ShuffleTiles does: with 3 rows, 7 is tile (2, 1).
        const Vec2 at(float(unsigned(float(k) / _gridSize.height)), float(k % rows));
        if (i < off) {
            turnOffTile(at);
        } else {
            turnOnTile(at);
        }
    }
}

// --- WavesTiles3D and JumpTiles3D -----------------------------------------

WavesTiles3D* WavesTiles3D::create(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    auto* effect = new WavesTiles3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, waves, amplitude));
}

bool WavesTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _waves = waves;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

WavesTiles3D* WavesTiles3D::clone() const { return create(_duration, _gridSize, _waves, _amplitude); }

void WavesTiles3D::deform(float time) {
    // One full sine period per wave over the whole run.
    const float phase = time * kGridPi * float(_waves) * 2.0f;
    forEachTile([&](const Vec2& at) {
        Quad3 coords = getOriginalTile(at);
        // The position shifts the phase by 1 radian per 100 units of x + y, which makes the wave
        // travel diagonally. All four corners get the same depth, so each tile stays flat.
        setTileDepth(coords, sinOf(phase + (coords.bl.x + coords.bl.y) * 0.01f) * scaledAmplitude());
        setTile(at, coords);
    });
}

JumpTiles3D* JumpTiles3D::create(float duration, const Size& gridSize, unsigned int jumps, float amplitude) {
    auto* effect = new JumpTiles3D();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, gridSize, jumps, amplitude));
}

bool JumpTiles3D::initWithDuration(float duration, const Size& gridSize, unsigned int jumps, float amplitude) {
    if (!TiledGrid3DAction::initWithDuration(duration, gridSize)) return false;
    _jumps = jumps;
    _amplitude = amplitude;
    _amplitudeRate = 1.0f;
    return true;
}

JumpTiles3D* JumpTiles3D::clone() const { return create(_duration, _gridSize, _jumps, _amplitude); }

void JumpTiles3D::deform(float time) {
    const float jumpPhase = time * float(_jumps) * 2.0f;
    const float even = sinOf(kGridPi * jumpPhase) * scaledAmplitude();
    // Adding 1 before the factor of pi is half a turn, so odd tiles mirror even ones. With one
    // jump at time 0.25 the phase is 0.5: even tiles stand at the full amplitude, odd ones at its
    // negative.
    const float odd = sinOf(kGridPi * (jumpPhase + 1.0f)) * scaledAmplitude();
    forEachTile([&](const Vec2& at) {
        Quad3 coords = getOriginalTile(at);
        // Tiles whose column and row add up to an even number form one colour of a chessboard;
        // they move together, against the others.
        const bool isEven = (int(at.x) + int(at.y)) % 2 == 0;
        moveTile(coords, Vec3(0.0f, 0.0f, isEven ? even : odd));
        setTile(at, coords);
    });
}

// --- SplitRows and SplitCols ----------------------------------------------

SplitRows* SplitRows::create(float duration, unsigned int rows) {
    auto* effect = new SplitRows();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, rows));
}

bool SplitRows::initWithDuration(float duration, unsigned int rows) {
    _rows = rows;
    // One column only, so each tile is a strip across the full width of the grid.
    return TiledGrid3DAction::initWithDuration(duration, Size(1.0f, float(rows)));
}

SplitRows* SplitRows::clone() const { return create(_duration, _rows); }

void SplitRows::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    // Read once per start; a window resized during the run does not change how far the strips
    // travel.
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitRows::deform(float time) {
    for (int j = 0; float(j) < _gridSize.height; ++j) {
        const Vec2 at(0.0f, static_cast<float>(j));
        Quad3 coords = getOriginalTile(at);
        const float direction = j % 2 == 0 ? -1.0f : 1.0f;
        // With a window width of 800 and time 0.25, even rows are 200 to the left and odd rows 200
        // to the right. At time 1 each strip has moved by a full window width.
        moveTile(coords, Vec3(direction * _winSize.width * time, 0.0f, 0.0f));
        setTile(at, coords);
    }
}

SplitCols* SplitCols::create(float duration, unsigned int cols) {
    auto* effect = new SplitCols();
    return autoreleasedIfInitialised(effect, effect->initWithDuration(duration, cols));
}

bool SplitCols::initWithDuration(float duration, unsigned int cols) {
    _cols = cols;
    // A single row, so each tile is a strip over the full height.
    return TiledGrid3DAction::initWithDuration(duration, Size(float(cols), 1.0f));
}

SplitCols* SplitCols::clone() const { return create(_duration, _cols); }

void SplitCols::startWithTarget(Node* target) {
    TiledGrid3DAction::startWithTarget(target);
    _winSize = Director::getInstance()->getWinSizeInPixels();
}

void SplitCols::deform(float time) {
    for (int i = 0; float(i) < _gridSize.width; ++i) {
        const Vec2 at(static_cast<float>(i), 0.0f);
        Quad3 coords = getOriginalTile(at);
        // Even columns move towards lower y and odd ones towards higher y; with a window height of
        // 600 they are 300 from their places at half time.
        const float direction = i % 2 == 0 ? -1.0f : 1.0f;
        moveTile(coords, Vec3(0.0f, direction * _winSize.height * time, 0.0f));
        setTile(at, coords);
    }
}

}  // namespace brim
