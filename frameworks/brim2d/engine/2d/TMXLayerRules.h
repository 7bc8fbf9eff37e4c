#pragma once

#include <cstdint>

#include "foundation/Value.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace brim {

class Mat4;
class Node;
class Sprite;
class TMXLayerInfo;

// The rules both tile layer kinds (the sprite-batch layer and the fast
// layer) share, so that one map shows the same cells at the same places
// whichever layer draws it.

/**
 * The record's cell array for a layer node: taken over when the record
 * still owns it (clearing its _ownsTiles), else copied, so no two owners free
 * one array. Null when memory runs out.
 */
uint32_t* takeTMXCells(TMXLayerInfo* layerInfo, int cells);

/** A copy of the entry, or an empty Value: what every tile-map property query answers. */
template <class Map, class Key>
Value tmxValueOrEmpty(const Map& values, const Key& key)
{
    auto found = values.find(key);
    return found == values.end() ? Value() : found->second;
}

/** The layer's offset (in tiles, as the file gives it) in pixels. */
Vec2 tmxLayerOffsetInPixels(int orientation, const Size& mapTileSize, const Vec2& offsetInTiles);

/** The cell index of a cell coordinate, or -1 outside the layer or its `cellCount` cells. */
int tmxCellIndex(const Size& layerSize, int cellCount, const Vec2& tileCoordinate);

/** The vertex Z a layer gives its tiles, from its "cc_vertexz" property. */
struct TMXVertexZ {
    bool automatic = false;
    int fixed = 0;

    /** Automatic Z puts the far rows (the top ones) deepest. */
    int forTile(int orientation, const Size& layerSize, const Vec2& tileCoordinate) const;
};

/**
 * Reads "cc_vertexz" (and, for "automatic", "cc_alpha_func"). Automatic
 * vertex Z switches the node to the alpha-test program: tiles in depth need
 * their transparent texels dropped, not blended, or they would hide what is
 * drawn behind them later.
 */
TMXVertexZ readTMXVertexZ(const ValueMap& properties, Node* layer);

/**
 * Turns and mirrors a tile sprite whose anchor is (0, 0) and whose lower
 * left corner is at `corner` as the cell's flip flags say: a diagonal flip
 * is a quarter turn about the tile's centre, with a mirror where the other
 * two flags ask for one.
 */
void applyTMXTileFlips(Sprite* sprite, const Vec2& corner, uint32_t gid);

/**
 * The rectangle of a layer's plane (z = 0 in its own space) that the
 * projection in use shows through the layer's transform: the bounds of the
 * plane's points under the view's four corners, whatever the target is (the
 * window or a render texture of any size). False when no such rectangle
 * bounds what shows: a corner's line of sight misses the plane or meets it
 * behind the eye. A collapsed layer (a transform without inverse) shows
 * nothing: an empty rectangle.
 */
bool tmxViewedRect(const Mat4& projection, const Mat4& transform, Rect* viewed);

/** The projection in use: the window's, or that of the render texture being drawn into. */
Mat4 tmxCurrentProjection();

}  // namespace brim
