/*
 * Builds a grid mesh whose neighbouring cells share their corner points, and gives access to
 * single points by grid position. calculateVertexPoints fills a fresh mesh from the step and
 * texture held by the base and then replaces the old one. The accessors turn a position into an
 * array offset through vertexOffset, which turns bad positions away.
 */
#include "2d/Grid3D.h"

#include <algorithm>

#include "foundation/Log.h"

namespace brim {

double Grid3D::vertexCountFor(const Size& gridSize) const {
    // Computed in double so that huge sizes cannot wrap around before the limit check. 255 x 255
    // cells need 256 * 256 = 65536 points, exactly the most allowed.
    return (double(gridSize.width) + 1.0) * (double(gridSize.height) + 1.0);
}

void Grid3D::calculateVertexPoints() {
    // textureU and textureV dereference the texture, and a flip set before initialisation can lead
    // here without one.
    if (!_texture) return;
    Mesh mesh = emptyMesh();
    const unsigned int columns = mesh.columns;
    const unsigned int rows = mesh.rows;
    const std::size_t points = std::size_t(columns + 1) * (rows + 1);
    mesh.vertices.assign(points * 3, 0.0f);
    mesh.texCoordinates.assign(points * 2, 0.0f);
    mesh.indices.assign(std::size_t(columns) * rows * 6, 0);

    for (unsigned int x = 0; x < columns; ++x) {
        for (unsigned int y = 0; y < rows; ++y) {
            const float x1 = float(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = float(y) * _step.y;
            const float y2 = y1 + _step.y;
            // Points run up each column first. With 2 columns and 3 rows, cell (1, 2) gets a = 1 *
            // 4 + 2 = 6, b = 10, c = 11 and d = 7.
            const auto a = uint16_t(x * (rows + 1) + y);
            const auto b = uint16_t((x + 1) * (rows + 1) + y);
            const auto c = uint16_t((x + 1) * (rows + 1) + y + 1);
            const auto d = uint16_t(x * (rows + 1) + y + 1);

            const uint16_t cell[6] = {a, b, d, b, c, d};
            // Cells, unlike points, are stored row by row: in that 2 x 3 grid, cell (1, 2) starts
            // at index (2 * 2 + 1) * 6 = 30 of 36.
            std::copy(cell, cell + 6, mesh.indices.begin() + std::ptrdiff_t((y * columns + x) * 6));

            const uint16_t corners[4] = {a, b, c, d};
            const float positions[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
            // A shared corner is written again by each cell that touches it, and the last one
            // written stays.
            for (int i = 0; i < 4; ++i) {
                float* vertex = &mesh.vertices[std::size_t(corners[i]) * 3];
                vertex[0] = positions[i][0];
                vertex[1] = positions[i][1];
                vertex[2] = 0.0f;
                float* texCoord = &mesh.texCoordinates[std::size_t(corners[i]) * 2];
                texCoord[0] = textureU(positions[i][0]);
                texCoord[1] = textureV(positions[i][1]);
            }
        }
    }
    mesh.originalVertices = mesh.vertices;
    // Replaced only once complete, so a failed allocation above leaves the old mesh as it was.
    _mesh = std::move(mesh);
}

bool Grid3D::vertexOffset(const Vec2& position, const char* operation, std::size_t* offset) const {
    const float columns = float(_mesh.columns);
    const float rows = float(_mesh.rows);
    // Written so that NaN fails too.
    const bool inside = position.x >= 0.0f && position.y >= 0.0f && position.x <= columns && position.y <= rows;
    // Converted only when inside, because casting a negative or NaN float to an unsigned type is
    // undefined.
    const auto index = inside ? std::size_t(position.x * (rows + 1.0f) + position.y) : 0;
    // The size test also covers a mesh not built yet: (0, 0) passes the range test of a 0 x 0
    // grid, but the vertex array is still empty.
    if (!inside || (index + 1) * 3 > _mesh.vertices.size()) {
        log("Grid3D: %s at (%g, %g) is outside the %u x %u grid", operation, double(position.x),
            double(position.y), _mesh.columns, _mesh.rows);
        return false;
    }
    *offset = index * 3;
    return true;
}

Vec3 Grid3D::getVertex(const Vec2& position) const {
    std::size_t offset = 0;
    if (!vertexOffset(position, "getVertex", &offset)) return Vec3();
    return Vec3(_mesh.vertices[offset], _mesh.vertices[offset + 1], _mesh.vertices[offset + 2]);
}

Vec3 Grid3D::getOriginalVertex(const Vec2& position) const {
    std::size_t offset = 0;
    if (!vertexOffset(position, "getOriginalVertex", &offset)) return Vec3();
    return Vec3(_mesh.originalVertices[offset], _mesh.originalVertices[offset + 1],
                _mesh.originalVertices[offset + 2]);
}

void Grid3D::setVertex(const Vec2& position, const Vec3& vertex) {
    std::size_t offset = 0;
    if (!vertexOffset(position, "setVertex", &offset)) return;
    // Only the current vertices change; getOriginalVertex keeps returning the undeformed point
    // until the originals are refreshed.
    _mesh.vertices[offset] = vertex.x;
    _mesh.vertices[offset + 1] = vertex.y;
    _mesh.vertices[offset + 2] = vertex.z;
}

}  // namespace brim
