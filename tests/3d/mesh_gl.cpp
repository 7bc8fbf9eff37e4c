// Meshes under a real GL context: the attribute layout each create form
// builds, the bytes that reach the GL buffers (also after a context loss),
// and the cache's ownership rules.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "3d/Mesh.h"
#include "3d/MeshCache.h"
#include "foundation/AutoreleasePool.h"

#include "../renderer/gl_test_context.h"

namespace {

using brim::Mesh;
using brim::MeshCache;
using brim::MeshVertexAttrib;

// Reads count elements back from a GL buffer and leaves the target unbound. T must match what was
// uploaded, as the size asked for is count * sizeof(T): 15 floats are 60 bytes.
template <class T>
std::vector<T> bufferContents(GLenum target, unsigned int buffer, size_t count) {
    std::vector<T> contents(count);
    glBindBuffer(target, buffer);
    glGetBufferSubData(target, 0, GLsizeiptr(count * sizeof(T)), contents.data());
    glBindBuffer(target, 0);
    return contents;
}

class MeshGL : public brim::testing::GLTestContext {
protected:
    // Drops the cache's references first and the autorelease pool's after them, so neither keeps a
    // mesh for the next test. A test that retains a mesh must release it itself.
    void TearDown() override {
        MeshCache::destroyInstance();
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

const std::vector<float> kPositions = {0, 0, 0, 1, 0, 0, 1, 1, 0};
const std::vector<uint16_t> kTriangle = {0, 1, 2};

TEST_F(MeshGL, SeparateArraysInterleaveAsPositionNormalTexture) {
    struct Case {
        const char* name;
        std::vector<float> normals, texcoords;
        std::vector<int> slots;
        int stride;
    };
    // Strides are in bytes, four for each float: 12 for a position, 12 + 8 = 20 with texcoords, 12
    // + 12 + 8 = 32 with normals as well. The last slot list is 0, 3, 2 because normals go before
    // texcoords inside a vertex, whatever their slot numbers.
    const Case cases[] = {
        {"positions only", {}, {}, {0}, 12},
        {"with texcoords", {}, {0, 0, 1, 0, 1, 1}, {0, 2}, 20},
        {"with normals and texcoords", {0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 1, 1}, {0, 3, 2}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* mesh = Mesh::create(kPositions, c.normals, c.texcoords, kTriangle);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getVertexSizeInBytes(), c.stride);
        ASSERT_EQ(mesh->getMeshVertexAttribCount(), int(c.slots.size()));
        int offset = 0;
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const MeshVertexAttrib attrib = mesh->getMeshVertexAttribute(int(i));
            EXPECT_EQ(attrib.vertexAttrib, c.slots[i]);
            EXPECT_EQ(attrib.type, unsigned(GL_FLOAT));
            // Vertex 1 of each attribute sits one stride further on.
            const float* second = mesh->getRenderData().vertices.data() + (c.stride + offset) / 4;
            // The sum of stride and offset is in bytes, so dividing by 4 gave a float index.
            // Vertex 1 has position (1, 0, 0), normal (0, 0, 1) and texcoord (1, 0), so its first
            // float is 1, 0 and 1 for slots 0, 3 and 2.
            EXPECT_EQ(second[0], c.slots[i] == 0 ? 1.0f : c.slots[i] == 3 ? 0.0f : 1.0f);
            offset += attrib.attribSizeBytes;
            EXPECT_TRUE(mesh->hasVertexAttrib(c.slots[i]));
        }
        EXPECT_EQ(offset, c.stride);
        EXPECT_FALSE(mesh->hasVertexAttrib(5));
        EXPECT_EQ(mesh->getPrimitiveType(), unsigned(GL_TRIANGLES));
        EXPECT_EQ(mesh->getIndexFormat(), unsigned(GL_UNSIGNED_SHORT));
        EXPECT_EQ(mesh->getIndexCount(), 3);
    }
}

TEST_F(MeshGL, ArraysThatDisagreeGiveNoMesh) {
    const std::vector<float> none;
    // Two floats do not make one vertex. In the next two calls three vertices need nine normal
    // floats and six texcoord floats, so three and four are refused.
    EXPECT_EQ(Mesh::create(std::vector<float>{0, 0}, none, none, kTriangle), nullptr);
    EXPECT_EQ(Mesh::create(kPositions, {0, 0, 1}, {}, kTriangle), nullptr);
    EXPECT_EQ(Mesh::create(kPositions, {}, {0, 0, 1, 1}, kTriangle), nullptr);
    // An index past the last vertex would have the GPU read past the buffer.
    EXPECT_EQ(Mesh::create(kPositions, {}, {}, {0, 1, 3}), nullptr);
    EXPECT_EQ(Mesh::create(kPositions, 9, {0, 1, 3}, {{3, GL_FLOAT, 0, 12}}), nullptr);
    EXPECT_EQ(Mesh::create(kPositions, 9, kTriangle, {}), nullptr);

    // Leftover floats are ignored, and the other arrays match the rounded count.
    std::vector<float> ragged = kPositions;
    // Ten floats are three vertices and one left over. The mesh keeps 3 * (3 + 2) = 15 floats, so
    // six texcoord floats are the right number.
    ragged.push_back(7);
    Mesh* mesh = Mesh::create(ragged, {}, {0, 0, 1, 0, 1, 1}, kTriangle);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getRenderData().vertexCount, 3);
    EXPECT_EQ(mesh->getRenderData().vertices.size(), 15u);
}

TEST_F(MeshGL, InterleavedDataCountsEveryComponentAsAFloat) {
    const std::vector<MeshVertexAttrib> attribs = {{3, GL_FLOAT, 0, 12}, {4, GL_UNSIGNED_BYTE, 1, 4}};
    const std::vector<float> vertices(3 * 7, 0.5f);
    // The second argument does not decide the layout: 12345 matches nothing here, and the vertex
    // size still comes from the attributes, (3 + 4) * 4 = 28 bytes. The colour takes four floats
    // although its record says 4 bytes.
    Mesh* mesh = Mesh::create(vertices, 12345, kTriangle, attribs);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getVertexSizeInBytes(), 28);
    EXPECT_EQ(mesh->getMeshVertexAttribute(1).attribSizeBytes, 4);  // kept as given
    // Outside the list: an empty record.
    for (int index : {-1, 2, 1000}) {
        const MeshVertexAttrib none = mesh->getMeshVertexAttribute(index);
        EXPECT_EQ(none.size, 0);
        EXPECT_EQ(none.attribSizeBytes, 0);
    }
}

TEST_F(MeshGL, BuffersHoldTheArraysAlsoAfterRestore) {
    Mesh* mesh = Mesh::create(kPositions, {}, {0, 0, 1, 0, 1, 1}, kTriangle);
    ASSERT_NE(mesh, nullptr);
    const std::vector<float> expected = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1};
    EXPECT_TRUE(glIsBuffer(mesh->getVertexBuffer()));
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, mesh->getVertexBuffer(), 15), expected);
    EXPECT_EQ(bufferContents<uint16_t>(GL_ELEMENT_ARRAY_BUFFER, mesh->getIndexBuffer(), 3), kTriangle);

    // After a context loss the old names mean nothing: restore makes new ones
    // from the CPU copy and leaves the old numbers alone.
    const unsigned int oldVertexBuffer = mesh->getVertexBuffer();
    mesh->restore();
    // The context was not really lost here, so the old buffer still exists and GL cannot hand out
    // its name again. After a real loss that number could belong to another object, which is why
    // restore must not delete it and the test does so at the end.
    EXPECT_NE(mesh->getVertexBuffer(), oldVertexBuffer);
    EXPECT_TRUE(glIsBuffer(oldVertexBuffer));
    EXPECT_EQ(bufferContents<float>(GL_ARRAY_BUFFER, mesh->getVertexBuffer(), 15), expected);
    EXPECT_EQ(bufferContents<uint16_t>(GL_ELEMENT_ARRAY_BUFFER, mesh->getIndexBuffer(), 3), kTriangle);
    EXPECT_EQ(mesh->getIndexCount(), 3);
    glDeleteBuffers(1, &oldVertexBuffer);
}

TEST_F(MeshGL, CacheKeepsTheFirstMeshOfAKeyAndDropsOnlyUnusedOnes) {
    MeshCache* cache = MeshCache::getInstance();
    Mesh* first = Mesh::create(kPositions, {}, {}, kTriangle);
    Mesh* second = Mesh::create(kPositions, {}, {}, kTriangle);
    Mesh* held = Mesh::create(kPositions, {}, {}, kTriangle);
    EXPECT_TRUE(cache->addMesh("/models/a.c3b#", first));
    EXPECT_FALSE(cache->addMesh("/models/a.c3b#", second));
    EXPECT_EQ(cache->getMesh("/models/a.c3b#"), first);
    // The refused mesh has only the pool's reference: a failed addMesh must not retain it.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_TRUE(cache->addMesh("/models/b.c3b#", held));
    held->retain();  // as a sprite holds its mesh
    brim::PoolManager::getInstance()->getCurrentPool()->clear();

    // The pool's references are gone now, so first has only the cache's one and held has two.
    // Without the clear above, first would still count 2 and would look used.
    cache->removeUnusedMesh();
    EXPECT_EQ(cache->getMesh("/models/a.c3b#"), nullptr);
    EXPECT_EQ(cache->getMesh("/models/b.c3b#"), held);
    EXPECT_EQ(held->getReferenceCount(), 2u);
    cache->removeAllMeshes();
    EXPECT_EQ(cache->getMesh("/models/b.c3b#"), nullptr);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->release();
}

}  // namespace
