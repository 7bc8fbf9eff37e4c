#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "2d/GridBase.h"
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
class TiledGrid3D : public GridBase {
public:
    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);

    TiledGrid3D() = default;

    /** Zero corners, after a log line, for a position outside the grid. */
    Quad3 getTile(const Vec2& position) const;
    Quad3 getOriginalTile(const Vec2& position) const;
    /** Refuses a position outside the grid with a log line. */
    void setTile(const Vec2& position, const Quad3& coords);

    void blit() override;
    /** While the reuse count is above 0: the current tiles become the original ones. */
    void reuse() override;
    void calculateVertexPoints() override;

    const std::vector<float>& getVertices() const { return _mesh.vertices; }
    const std::vector<float>& getOriginalVertices() const { return _mesh.originalVertices; }
    const std::vector<float>& getTexCoordinates() const { return _mesh.texCoordinates; }
    const std::vector<uint16_t>& getIndices() const { return _mesh.indices; }

protected:
    double vertexCountFor(const Size& gridSize) const override;

private:
    /** The tile's first float in the vertex arrays; false after a log line when outside. */
    bool tileOffset(const Vec2& position, const char* operation, std::size_t* offset) const;

    Mesh _mesh;
};

}  // namespace brim
