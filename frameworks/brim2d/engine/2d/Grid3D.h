#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "2d/GridBase.h"
#include "foundation/math/Vec3.h"

namespace brim {

// A continuous mesh of (columns + 1) x (rows + 1) shared points over the
// captured picture. Point (x, y) is element x * (rows + 1) + y of the point
// arrays; each cell is two triangles.
class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);

    Grid3D() = default;

    /** Zero, after a log line, for a position outside the grid. */
    Vec3 getVertex(const Vec2& position) const;
    Vec3 getOriginalVertex(const Vec2& position) const;
    /** Refuses a position outside the grid with a log line. */
    void setVertex(const Vec2& position, const Vec3& vertex);

    void blit() override;
    /** While the reuse count is above 0: the current vertices become the original ones. */
    void reuse() override;
    void calculateVertexPoints() override;

    const std::vector<float>& getVertices() const { return _mesh.vertices; }
    const std::vector<float>& getOriginalVertices() const { return _mesh.originalVertices; }
    const std::vector<float>& getTexCoordinates() const { return _mesh.texCoordinates; }
    const std::vector<uint16_t>& getIndices() const { return _mesh.indices; }

protected:
    double vertexCountFor(const Size& gridSize) const override;

private:
    /** The point's first float in the vertex arrays; false after a log line when outside. */
    bool vertexOffset(const Vec2& position, const char* operation, std::size_t* offset) const;

    Mesh _mesh;
};

}  // namespace brim
