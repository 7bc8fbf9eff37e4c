#pragma once

#include <vector>

#include "2d/actions/GridActions.h"

namespace brim {

// Effects on the separate tiles of a TiledGrid3D.

/** Moves every tile corner by random whole offsets in [-range, range) each frame. */
class ShakyTiles3D : public TiledGrid3DAction {
public:
    /** A range of 0 leaves the tiles where they are. */
    static ShakyTiles3D* create(float duration, const Size& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shakeZ);

    ShakyTiles3D* clone() const override;

protected:
    ShakyTiles3D() = default;
    void deform(float time) override;

    int _range = 0;
    bool _shakeZ = false;
};

/**
 * Shakes the tiles once, in the first frame after the object's first
 * start, and leaves them so. A second start of the same object leaves its
 * fresh grid whole; a clone shatters again.
 */
class ShatteredTiles3D : public TiledGrid3DAction {
public:
    /** A range of 0 leaves the tiles where they are. */
    static ShatteredTiles3D* create(float duration, const Size& gridSize, int range, bool shatterZ);
    bool initWithDuration(float duration, const Size& gridSize, int range, bool shatterZ);

    ShatteredTiles3D* clone() const override;

protected:
    ShatteredTiles3D() = default;
    void deform(float time) override;

    int _range = 0;
    bool _once = false;
    bool _shatterZ = false;
};

/** One tile of a shuffle, in cells: where it is, its own place and the way to its target place. */
struct Tile {
    Vec2 position;
    Vec2 startPosition;
    Size delta;
};

/**
 * Slides every tile to another cell, in an order drawn at each start. A
 * seed other than kNoSeed restarts the effects' random sequence first, so
 * that one seed always gives one order.
 */
class ShuffleTiles : public TiledGrid3DAction {
public:
    /** Keeps drawing from the sequence as it stands. */
    static constexpr unsigned int kNoSeed = 4294967295u;

    static ShuffleTiles* create(float duration, const Size& gridSize, unsigned int seed);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);

    /** Cells from the tile at the position to its target cell; zero outside the grid. */
    Size getDelta(const Size& position) const;

    ShuffleTiles* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    ShuffleTiles() = default;
    void deform(float time) override;
    void placeTile(const Vec2& position, const Tile& tile);

    unsigned int _seed = 0;
    unsigned int _tilesCount = 0;
    std::vector<unsigned int> _tilesOrder;
    std::vector<Tile> _tiles;
};

/**
 * Shrinks the tiles and switches them off along the diagonal from the
 * bottom-left corner towards the top-right. testFunc gives a tile's state
 * at a progress: 0 off, below 1 shrunk by that much, else whole.
 */
class FadeOutTRTiles : public TiledGrid3DAction {
public:
    static FadeOutTRTiles* create(float duration, const Size& gridSize);

    virtual float testFunc(const Size& position, float time);
    virtual void transformTile(const Vec2& position, float distance);
    void turnOnTile(const Vec2& position) { showTile(position); }
    void turnOffTile(const Vec2& position) { hideTile(position); }

    FadeOutTRTiles* clone() const override;

protected:
    FadeOutTRTiles() = default;
    void deform(float time) override;
    template <class Kind>
    static Kind* make(float duration, const Size& gridSize);
};

/** The diagonal fade from the top-right corner towards the bottom-left. */
class FadeOutBLTiles : public FadeOutTRTiles {
public:
    static FadeOutBLTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& position, float time) override;

    FadeOutBLTiles* clone() const override;

protected:
    friend class FadeOutTRTiles;
    FadeOutBLTiles() = default;
};

/** Rows shrink vertically and switch off from the bottom up. */
class FadeOutUpTiles : public FadeOutTRTiles {
public:
    static FadeOutUpTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& position, float time) override;
    void transformTile(const Vec2& position, float distance) override;

    FadeOutUpTiles* clone() const override;

protected:
    friend class FadeOutTRTiles;
    FadeOutUpTiles() = default;
};

/** Rows shrink vertically and switch off from the top down. */
class FadeOutDownTiles : public FadeOutUpTiles {
public:
    static FadeOutDownTiles* create(float duration, const Size& gridSize);

    float testFunc(const Size& position, float time) override;

    FadeOutDownTiles* clone() const override;

protected:
    friend class FadeOutTRTiles;
    FadeOutDownTiles() = default;
};

/**
 * Switches the tiles off one by one in an order drawn at each start; at
 * progress t the first t of them are off. Seeded as ShuffleTiles; without
 * a seed the order is the one of seed 0.
 */
class TurnOffTiles : public TiledGrid3DAction {
public:
    static TurnOffTiles* create(float duration, const Size& gridSize);
    static TurnOffTiles* create(float duration, const Size& gridSize, unsigned int seed);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int seed);

    void turnOnTile(const Vec2& position) { showTile(position); }
    void turnOffTile(const Vec2& position) { hideTile(position); }

    TurnOffTiles* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    TurnOffTiles() = default;
    void deform(float time) override;

    unsigned int _seed = 0;
    unsigned int _tilesCount = 0;
    std::vector<unsigned int> _tilesOrder;
};

/** Waves along the depth axis that keep every tile flat. */
class WavesTiles3D : public AmplitudeGridAction<TiledGrid3DAction> {
public:
    static WavesTiles3D* create(float duration, const Size& gridSize, unsigned int waves, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int waves, float amplitude);

    WavesTiles3D* clone() const override;

protected:
    WavesTiles3D() = default;
    void deform(float time) override;

    unsigned int _waves = 0;
};

/** Tiles jump along the depth axis, neighbours in opposite phase. */
class JumpTiles3D : public AmplitudeGridAction<TiledGrid3DAction> {
public:
    static JumpTiles3D* create(float duration, const Size& gridSize, unsigned int jumps, float amplitude);
    bool initWithDuration(float duration, const Size& gridSize, unsigned int jumps, float amplitude);

    JumpTiles3D* clone() const override;

protected:
    JumpTiles3D() = default;
    void deform(float time) override;

    unsigned int _jumps = 0;
};

/** Rows slide out of the window: even ones to the left, odd ones to the right. */
class SplitRows : public TiledGrid3DAction {
public:
    static SplitRows* create(float duration, unsigned int rows);
    bool initWithDuration(float duration, unsigned int rows);

    SplitRows* clone() const override;
    /** Takes the window size in pixels, which the rows travel. */
    void startWithTarget(Node* target) override;

protected:
    SplitRows() = default;
    void deform(float time) override;

    unsigned int _rows = 0;
    Size _winSize;
};

/** Columns slide out of the window: even ones downwards, odd ones upwards. */
class SplitCols : public TiledGrid3DAction {
public:
    static SplitCols* create(float duration, unsigned int cols);
    bool initWithDuration(float duration, unsigned int cols);

    SplitCols* clone() const override;
    /** Takes the window size in pixels, which the columns travel. */
    void startWithTarget(Node* target) override;

protected:
    SplitCols() = default;
    void deform(float time) override;

    unsigned int _cols = 0;
    Size _winSize;
};

}  // namespace brim
