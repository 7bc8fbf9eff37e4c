#pragma once

#include <cstddef>

#include "2d/MeshGrid.h"
#include "foundation/math/Vec3.h"

namespace brim {

/** One tile's corners, in the order the tiled grid stores them: 12 floats. */
struct Quad3 {
    Vec3 bl;  // bottom left
    Vec3 br;  // bottom right
    Vec3 tl;  // top left
    Vec3 tr;  // top right
};
static_assert(sizeof(Quad3) == 12 * sizeof(float), "a tile is twelve packed floats");

// A mesh of separate tiles, four corners each, so that tiles can move
// apart. Tile (x, y) is tile number x * rows + y.
class TiledGrid3D : public MeshGrid<TiledGrid3D> {
public:
    TiledGrid3D() = default;

    /** Zero corners, after a log line, for a position outside the grid. */
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    /** Refuses a position outside the grid with a log line. */
    void setTile(const Vec2& position, const Quad3& coords);

    void calculateVertexPoints() override;

protected:
    double vertexCountFor(const Size& gridSize) const override;

private:
    /** The tile's first float in the vertex arrays; false after a log line when outside. */
    bool tileOffset(const Vec2& position, const char* operation, std::size_t* offset) const;
};

}  // namespace brim
