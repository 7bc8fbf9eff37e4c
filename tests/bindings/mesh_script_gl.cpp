// A script reads a mesh through "cc.Mesh" under a real GL context, as a
// game reads a 3D sprite's mesh.

#include <gtest/gtest.h>

#include <GL/glew.h>

#include "3d/Mesh.h"
#include "scripting/lua/LuaBasicConversions.h"

#include "../renderer/gl_test_context.h"
#include "BindingTestSupport.h"

namespace {

class MeshScript : public brim::testing::GLTestContext {};

TEST_F(MeshScript, ScriptsReadTheLayoutAndBuffersOfAMesh) {
    bindtest::ScopedCoreState core;
    // Three corners with an empty second list give two attributes, position and texture
    // coordinate, so the script finds the coordinate at index 1. A vertex is 3 + 2 floats of 4
    // bytes, which makes the 20 bytes asserted below, 8 of them for the coordinate.
    brim::Mesh* mesh = brim::Mesh::create({0, 0, 0, 1, 0, 0, 1, 1, 0}, {}, {0, 0, 1, 0, 1, 1}, {0, 1, 2});
    ASSERT_NE(mesh, nullptr);
    brim::pushObjectToLua(core.state(), "cc.Mesh", mesh);
    lua_setglobal(core.state(), "mesh");
    EXPECT_EQ(core.run(R"(
        assert(tolua.type(mesh) == "cc.Mesh")
        assert(mesh:getVertexSizeInBytes() == 20)
        assert(mesh:getIndexCount() == 3)
        assert(mesh:getIndexFormat() == 0x1403 and mesh:getPrimitiveType() == 4)
        assert(mesh:getMeshVertexAttribCount() == 2)
        local texcoord = mesh:getMeshVertexAttribute(1)
        assert(texcoord.size == 2 and texcoord.type == 0x1406, "texcoord record")
        assert(texcoord.vertexAttrib == 2 and texcoord.attribSizeBytes == 8, "texcoord slot")
        local outside = mesh:getMeshVertexAttribute(7)
        assert(outside.size == 0 and outside.attribSizeBytes == 0, "outside the list")
        assert(mesh:getMeshVertexAttribute("x") == nil, "a wrong argument gives nothing")
        assert(mesh:hasVertexAttrib(2) and not mesh:hasVertexAttrib(3))
        local before = mesh:getVertexBuffer()
        assert(before ~= 0 and mesh:getIndexBuffer() ~= 0)
        mesh:restore()
        assert(mesh:getVertexBuffer() ~= before, "restore makes new buffers")
        restoredBuffer = mesh:getVertexBuffer()
    )"), "");
    // The chunk's locals are gone by now; the global carries the restored buffer's name out to
    // C++, where it is compared with the mesh's own answer.
    lua_getglobal(core.state(), "restoredBuffer");
    const auto buffer = static_cast<GLuint>(lua_tonumber(core.state(), -1));
    lua_pop(core.state(), 1);
    EXPECT_EQ(buffer, mesh->getVertexBuffer());
    // GL answers true only for a name that has been bound as a buffer and not deleted, so a
    // changed number alone would not pass for a restored buffer.
    EXPECT_TRUE(glIsBuffer(buffer));
}

}  // namespace
