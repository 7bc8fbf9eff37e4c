/*
 * Builds a grid mesh in which every tile owns its four corners, and reads or replaces single tiles
 * in it. calculateVertexPoints lays out the vertices and keeps a second copy of them. The tile
 * accessors turn a position into an offset through tileOffset, which relies on the same tile order
 * as the build. setTile writes to the working vertices only, so getOriginalTile keeps returning
 * the tile as built.
 */
#include "2d/TiledGrid3D.h"

#include <cstring>

#include "foundation/Log.h"

namespace brim {

namespace {

constexpr std::size_t kFloatsPerTile = 12;

// The corner order here, in writeTile and in calculateVertexPoints must stay the same, or corners
// would be swapped.
Quad3 readTile(const float* floats) {
    Quad3 tile;
    for (Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr}) {
        *corner = Vec3(floats[0], floats[1], floats[2]);
        floats += 3;
    }
    return tile;
}

void writeTile(float* floats, const Quad3& tile) {
    for (const Vec3* corner : {&tile.bl, &tile.br, &tile.tl, &tile.tr}) {
        *floats++ = corner->x;
        *floats++ = corner->y;
        *floats++ = corner->z;
    }
}

}  // namespace

// Computed in double so that a large grid cannot overflow an integer; 10 x 8 tiles need 320
// vertices.
double TiledGrid3D::vertexCountFor(const Size& gridSize) const {
    return 4.0 * double(gridSize.width) * double(gridSize.height);
}

void TiledGrid3D::calculateVertexPoints() {
    if (!_texture) return;
    // The mesh is filled aside and moved in at the end, so _mesh is never half built.
    Mesh mesh = emptyMesh();
    const std::size_t tiles = std::size_t(mesh.columns) * mesh.rows;
    mesh.vertices.assign(tiles * kFloatsPerTile, 0.0f);
    mesh.texCoordinates.assign(tiles * 8, 0.0f);
    mesh.indices.assign(tiles * 6, 0);

    float* vertex = mesh.vertices.data();
    float* texCoord = mesh.texCoordinates.data();
    // Columns are the outer loop, which gives tile (x, y) the number x * rows + y that tileOffset
    // computes.
    for (unsigned int x = 0; x < mesh.columns; ++x) {
        for (unsigned int y = 0; y < mesh.rows; ++y) {
            const float x1 = float(x) * _step.x;
            const float x2 = x1 + _step.x;
            const float y1 = float(y) * _step.y;
            const float y2 = y1 + _step.y;
            // With a step of 32 x 32, tile (1, 2) spans (32, 64) to (64, 96).
            const float corners[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
            for (const auto& corner : corners) {
                *vertex++ = corner[0];
                *vertex++ = corner[1];
                *vertex++ = 0.0f;
                *texCoord++ = textureU(corner[0]);
                *texCoord++ = textureV(corner[1]);
            }
        }
    }
    for (std::size_t tile = 0; tile < tiles; ++tile) {
        // Indices are 16 bits wide, which is enough for 65536 vertices, or 16384 tiles.
        const auto first = uint16_t(tile * 4);
        // Two triangles share the edge from bottom right to top left: tile 3 uses 12, 13, 14 and
        // 13, 14, 15.
        const uint16_t indices[6] = {first, uint16_t(first + 1), uint16_t(first + 2),
                                     uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 3)};
        std::memcpy(&mesh.indices[tile * 6], indices, sizeof(indices));
    }
    mesh.originalVertices = mesh.vertices;
    _mesh = std::move(mesh);
}

bool TiledGrid3D::tileOffset(const Vec2& position, const char* operation, std::size_t* offset) const {
    const float columns = float(_mesh.columns);
    const float rows = float(_mesh.rows);
    // Written so that NaN fails too.
    const bool inside = position.x >= 0.0f && position.y >= 0.0f && position.x < columns && position.y < rows;
    // The conversion is skipped for a refused position, since turning NaN or a negative float into
    // an unsigned number is undefined. Tile (2, 3) in a grid of 5 rows is number 13, at float 156.
    const auto index = inside ? std::size_t(position.x * rows + position.y) : 0;
    // The second test checks that the whole tile lies within the vertex array, whatever the stored
    // column and row counts say.
    if (!inside || (index + 1) * kFloatsPerTile > _mesh.vertices.size()) {
        log("TiledGrid3D: %s at (%g, %g) is outside the %u x %u grid", operation, double(position.x),
            double(position.y), _mesh.columns, _mesh.rows);
        return false;
    }
    *offset = index * kFloatsPerTile;
    return true;
}

Quad3 TiledGrid3D::getTile(const Vec2& position) const {
    std::size_t offset = 0;
    return tileOffset(position, "getTile", &offset) ? readTile(&_mesh.vertices[offset]) : Quad3();
}

Quad3 TiledGrid3D::getOriginalTile(const Vec2& position) const {
    std::size_t offset = 0;
    return tileOffset(position, "getOriginalTile", &offset) ? readTile(&_mesh.originalVertices[offset]) : Quad3();
}

void TiledGrid3D::setTile(const Vec2& position, const Quad3& coords) {
    std::size_t offset = 0;
    if (tileOffset(position, "setTile", &offset)) writeTile(&_mesh.vertices[offset], coords);
}

}  // namespace brim
