#pragma once

#include <cstdint>
#include <vector>

#include "2d/GridBase.h"

namespace brim {

// What the two mesh kinds share: their creation, their arrays and their
// drawing and reuse of them. Kind is the grid class itself.
template <class Kind>
class MeshGrid : public GridBase {
public:
    static Kind* create(const Size& gridSize) { return makeGrid<Kind>(gridSize); }
    static Kind* create(const Size& gridSize, Texture2D* texture, bool flipped)
    {
        return makeGrid<Kind>(gridSize, texture, flipped);
    }

    void blit() override { drawMesh(_mesh); }
    /** While the reuse count is above 0: the current vertices become the original ones. */
    void reuse() override { reuseMesh(_mesh); }

    const std::vector<float>& getVertices() const { return _mesh.vertices; }
    const std::vector<float>& getOriginalVertices() const { return _mesh.originalVertices; }
    const std::vector<float>& getTexCoordinates() const { return _mesh.texCoordinates; }
    const std::vector<uint16_t>& getIndices() const { return _mesh.indices; }

protected:
    Mesh _mesh;
};

}  // namespace brim
