#pragma once

#include <cstdint>
#include <vector>

#include "3d/MeshVertexAttrib.h"
#include "foundation/Ref.h"

namespace brim {

/** A mesh's CPU copy: interleaved floats, 16-bit triangle indices, and the
 *  attributes in interleaving order. */
struct RenderMeshData {
    int vertexSizeBytes = 0;
    int vertexCount = 0;
    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    std::vector<MeshVertexAttrib> vertexAttribs;
};

/**
 * The geometry of one model, kept twice: on the CPU, so that a lost GL
 * context can be rebuilt, and in a vertex and an index buffer for drawing.
 * Attribute k starts at the sum of the sizes of the attributes before it.
 */
class Mesh : public Ref {
public:
    /** From separate arrays (3 floats per position and normal, 2 per texture
     *  coordinate; normals and texcoords may be empty). Null when the arrays
     *  disagree or an index points past the vertices. */
    static Mesh* create(const std::vector<float>& positions, const std::vector<float>& normals,
                        const std::vector<float>& texcoords, const std::vector<uint16_t>& indices);
    /** From interleaved data. vertexSizeInFloat is not consulted. Null when
     *  the attributes have no size or an index points past the vertices. */
    static Mesh* create(const std::vector<float>& vertices, int vertexSizeInFloat,
                        const std::vector<uint16_t>& indices, const std::vector<MeshVertexAttrib>& attribs);

    ~Mesh() override;

    unsigned int getVertexBuffer() const { return _vertexBuffer; }
    unsigned int getIndexBuffer() const { return _indexBuffer; }
    int getIndexCount() const { return _indexCount; }
    unsigned int getIndexFormat() const { return _indexFormat; }
    unsigned int getPrimitiveType() const { return _primitiveType; }
    int getVertexSizeInBytes() const { return _renderData.vertexSizeBytes; }
    int getMeshVertexAttribCount() const { return int(_renderData.vertexAttribs.size()); }
    /** The attribute at index; an all-zero record outside the list. */
    MeshVertexAttrib getMeshVertexAttribute(int index) const;
    bool hasVertexAttrib(int slot) const;
    const RenderMeshData& getRenderData() const { return _renderData; }

    /** Rebuilds both buffers from the CPU copy after the GL context was
     *  lost; the old names are forgotten, not deleted. */
    void restore();

private:
    Mesh() = default;

    bool initFromArrays(const std::vector<float>& positions, const std::vector<float>& normals,
                        const std::vector<float>& texcoords, const std::vector<uint16_t>& indices);
    bool initInterleaved(const std::vector<float>& vertices, const std::vector<uint16_t>& indices,
                         const std::vector<MeshVertexAttrib>& attribs);
    bool indicesWithinVertices() const;
    static Mesh* finishCreate(Mesh* mesh, bool initialised);
    void buildBuffers();
    void freeBuffers();

    unsigned int _primitiveType = 0x0004;  // GL_TRIANGLES
    unsigned int _indexFormat = 0x1403;    // GL_UNSIGNED_SHORT
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
    int _indexCount = 0;
    RenderMeshData _renderData;
};

}  // namespace brim
