/*
 * Turns vertex arrays into one interleaved float array with 16-bit indices and uploads both to GL
 * buffers. Each create() fills the CPU copy through its init method, then finishCreate() checks
 * the indices before buildBuffers() uploads anything. The CPU copy stays after the upload, which
 * lets restore() fill new buffers once a context is lost. Creating, restoring and destroying a
 * mesh that has buffers makes GL calls, so a context must be current.
 */
#include "3d/Mesh.h"

#include <GL/glew.h>

#include <algorithm>

#include "foundation/Log.h"

namespace brim {

namespace {

constexpr int kFloatBytes = 4;

// Every attribute counts as floats, whatever its type says: the readers
// store all vertex data as floats.
int attribSum(const std::vector<MeshVertexAttrib>& attribs) {
    // Sizes are in components: attributes of 3, 3 and 2 floats give 12 + 12 + 8 = 32 bytes per
    // vertex.
    int sum = 0;
    for (const MeshVertexAttrib& attrib : attribs) sum += attrib.size * kFloatBytes;
    return sum;
}

MeshVertexAttrib floatAttrib(int size, int slot) {
    return {size, GL_FLOAT, slot, size * kFloatBytes};
}

// first and count are in floats, not vertices, and source must hold at least first + count of
// them. initFromArrays() ensures this by comparing the array sizes before it appends.
void appendRange(std::vector<float>* out, const std::vector<float>& source, size_t first, size_t count) {
    out->insert(out->end(), source.begin() + first, source.begin() + first + count);
}

}  // namespace

Mesh* Mesh::create(const std::vector<float>& positions, const std::vector<float>& normals,
                   const std::vector<float>& texcoords, const std::vector<uint16_t>& indices) {
    auto* mesh = new Mesh();
    return finishCreate(mesh, mesh->initFromArrays(positions, normals, texcoords, indices));
}

Mesh* Mesh::create(const std::vector<float>& vertices, int /*vertexSizeInFloat*/,
                   const std::vector<uint16_t>& indices, const std::vector<MeshVertexAttrib>& attribs) {
    auto* mesh = new Mesh();
    return finishCreate(mesh, mesh->initInterleaved(vertices, indices, attribs));
}

// Takes over the mesh from both create() overloads. A rejected mesh is deleted before it has any
// GL buffer, so its destructor finds no name to delete. An accepted one is autoreleased, so a
// caller that keeps it must retain it.
Mesh* Mesh::finishCreate(Mesh* mesh, bool initialised) {
    if (!initialised || !mesh->indicesWithinVertices()) {
        delete mesh;
        return nullptr;
    }
    mesh->buildBuffers();
    mesh->autorelease();
    return mesh;
}

Mesh::~Mesh() { freeBuffers(); }

bool Mesh::initFromArrays(const std::vector<float>& positions, const std::vector<float>& normals,
                          const std::vector<float>& texcoords, const std::vector<uint16_t>& indices) {
    RenderMeshData& data = _renderData;
    data.vertexAttribs.clear();
    // Whole positions only: 10 floats give 3 vertices and the last float is dropped. Normals and
    // texture coordinates, when given, must then match exactly, with 9 and 6 floats.
    data.vertexCount = int(positions.size() / 3);
    const size_t count = size_t(data.vertexCount);
    if (count == 0) return false;
    if (!normals.empty() && normals.size() != 3 * count) return false;
    if (!texcoords.empty() && texcoords.size() != 2 * count) return false;

    data.vertexAttribs.push_back(floatAttrib(3, kAttribPosition));
    if (!normals.empty()) data.vertexAttribs.push_back(floatAttrib(3, kAttribNormal));
    if (!texcoords.empty()) data.vertexAttribs.push_back(floatAttrib(2, kAttribTexCoord));

    data.vertices.clear();
    data.vertexSizeBytes = attribSum(data.vertexAttribs);
    data.vertices.reserve(size_t(data.vertexSizeBytes) * count / kFloatBytes);
    // Appends in the order in which the attributes were pushed above. Attribute offsets are sums
    // of the sizes before them, so a different order here would feed one attribute's floats to
    // another.
    for (size_t i = 0; i < count; ++i) {
        appendRange(&data.vertices, positions, 3 * i, 3);
        if (!normals.empty()) appendRange(&data.vertices, normals, 3 * i, 3);
        if (!texcoords.empty()) appendRange(&data.vertices, texcoords, 2 * i, 2);
    }
    data.indices = indices;
    return true;
}

bool Mesh::initInterleaved(const std::vector<float>& vertices, const std::vector<uint16_t>& indices,
                           const std::vector<MeshVertexAttrib>& attribs) {
    _renderData.vertices = vertices;
    _renderData.indices = indices;
    _renderData.vertexAttribs = attribs;
    _renderData.vertexSizeBytes = attribSum(attribs);
    // An empty list, or sizes that add up to nothing, would leave no stride by which to split the
    // floats into vertices.
    if (_renderData.vertexSizeBytes <= 0) {
        log("Mesh: the vertex attributes give a vertex of %d bytes", _renderData.vertexSizeBytes);
        return false;
    }
    return true;
}

// A 16-bit index past the last whole vertex would make the GPU read beyond
// the vertex buffer.
bool Mesh::indicesWithinVertices() const {
    if (_renderData.indices.empty()) return true;
    // With 32-byte vertices and 50 floats, 8 floats per vertex give 6 whole vertices, so 5 is the
    // largest valid index. The count comes from the float array itself, so the check works after
    // either init method.
    const size_t floatsPerVertex = size_t(_renderData.vertexSizeBytes) / kFloatBytes;
    const size_t vertexCount = floatsPerVertex ? _renderData.vertices.size() / floatsPerVertex : 0;
    const uint16_t largest = *std::max_element(_renderData.indices.begin(), _renderData.indices.end());
    if (largest >= vertexCount) {
        log("Mesh: index %u points past the %zu vertices", unsigned(largest), vertexCount);
        return false;
    }
    return true;
}

MeshVertexAttrib Mesh::getMeshVertexAttribute(int index) const {
    if (index < 0 || index >= getMeshVertexAttribCount()) return {};
    return _renderData.vertexAttribs[size_t(index)];
}

bool Mesh::hasVertexAttrib(int slot) const {
    return std::any_of(_renderData.vertexAttribs.begin(), _renderData.vertexAttribs.end(),
                       [slot](const MeshVertexAttrib& attrib) { return attrib.vertexAttrib == slot; });
}

void Mesh::restore() {
    // The context that owned the old names is gone: deleting them would hit
    // whatever the new context has under those numbers.
    _vertexBuffer = 0;
    _indexBuffer = 0;
    // Must follow the zeroing: buildBuffers() starts with freeBuffers(), which would otherwise try
    // to delete the old names.
    buildBuffers();
}

void Mesh::buildBuffers() {
    freeBuffers();
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_renderData.vertices.size() * sizeof(float)),
                 _renderData.vertices.data(), GL_STATIC_DRAW);
    // Unbinding keeps later buffer calls on this target from changing the mesh's data.
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_renderData.indices.size() * sizeof(uint16_t)),
                 _renderData.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    _primitiveType = GL_TRIANGLES;
    _indexFormat = GL_UNSIGNED_SHORT;
    _indexCount = int(_renderData.indices.size());
}

// Skips zero names and zeroes each name afterwards, so a repeated call deletes nothing twice. The
// index count drops to 0 along with the buffers, and buildBuffers() sets it again after the
// upload.
void Mesh::freeBuffers() {
    for (unsigned int* buffer : {&_vertexBuffer, &_indexBuffer}) {
        if (*buffer && glIsBuffer(*buffer)) {
            glDeleteBuffers(1, buffer);
        }
        *buffer = 0;
    }
    _indexCount = 0;
    _primitiveType = GL_TRIANGLES;
    _indexFormat = GL_UNSIGNED_SHORT;
}

}  // namespace brim
