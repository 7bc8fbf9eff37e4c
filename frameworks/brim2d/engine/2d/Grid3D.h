#pragma once

#include <cstddef>

#include "2d/MeshGrid.h"
#include "foundation/math/Vec3.h"

namespace brim {

// A continuous mesh of (columns + 1) x (rows + 1) shared points over the
// captured picture. Point (x, y) is element x * (rows + 1) + y of the point
// arrays; each cell is two triangles.
class Grid3D : public MeshGrid<Grid3D> {
public:
    Grid3D() = default;

    /** Zero, after a log line, for a position outside the grid. */
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    /** Refuses a position outside the grid with a log line. */
    void setVertex(const Vec2& position, const Vec3& vertex);

    void calculateVertexPoints() override;

protected:
    double vertexCountFor(const Size& gridSize) const override;

private:
    /** The point's first float in the vertex arrays; false after a log line when outside. */
    bool vertexOffset(const Vec2& position, const char* operation, std::size_t* offset) const;
};

}  // namespace brim
