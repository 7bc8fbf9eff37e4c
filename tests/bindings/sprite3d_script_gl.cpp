// A script shows a 3D model and plays its skeletal animation through
// "cc.Sprite3D", "cc.Animation3D" and "cc.Animate3D", as a game does.

#include <gtest/gtest.h>

#include "../3d/BundleWriter.h"
#include "../3d/ModelCaches.h"
#include "../platform/TempFolder.h"
#include "../renderer/gl_test_context.h"
#include "BindingTestSupport.h"

namespace {

// Writes two small model files and has one Lua script load them, checking meshes, blend tables and
// animation spans from inside Lua. The fixture supplies the GL context, a temporary folder and a
// search path, so the script can name files without a directory. The files have to be written
// before the script runs. The model caches are destroyed after the test.
class Sprite3DScript : public brim::testing::GLTestContext {
protected:
    void TearDown() override { bundletest::destroyModelCaches(); }
    TempFolder folder;
    // Declared after folder because its initialiser reads folder.path(); members are built in
    // order of declaration.
    bundletest::ScopedSearchPath searchPath{folder.path()};
};

TEST_F(Sprite3DScript, ScriptsShowModelsAndPlayTheirAnimations) {
    folder.write("tri.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf 1/1 2/1 3/1\n");
    bundletest::Model model;
    // The second numbers are floats per attribute: 3 + 2 + 4 + 4 = 13, so each vertex added below
    // must have 13 values.
    model.attribs = {{0, 3}, {2, 2}, {4, 4}, {5, 4}};
    // Position, texture coordinates, blend weights and indices: all on the hip.
    const float corners[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    for (const auto& corner : corners) {
        // The 1 is the first blend weight and the last four zeros are bone indices, so bone 0
        // moves the vertex alone.
        model.vertices.insert(model.vertices.end(), {corner[0], corner[1], 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    }
    model.indices = {0, 1, 2};
    model.hasSkin = true;
    model.skinBones = {{"hip", bundletest::Matrix()}};
    model.boneTree = {"hip", bundletest::Matrix(), {}};
    model.hasAnimation = true;
    // The script reads this back as the duration of walk.
    model.animationLength = 2.0f;
    model.animatedBones = {{"hip", {{0, {0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0}}, {1, {0, 0, 0, 1}, {1, 1, 1}, {5, 0, 0}}}}};
    folder.write("man.c3b", bundletest::toC3b(model));

    bindtest::ScopedCoreState core;
    // Starting at 0.5 for 10 seconds is accepted although it runs past the 2-second end. A start
    // at 5 or -1 lies outside the animation and gives nil, as does NaN.
    EXPECT_EQ(core.run(R"(
        local tri = cc.Sprite3D:create("tri.obj")
        assert(tolua.type(tri) == "cc.Sprite3D")
        assert(tolua.type(tri:getMesh()) == "cc.Mesh" and tri:getMesh():getIndexCount() == 3)
        local blend = tri:getBlendFunc()
        assert(blend.src == 0x302 and blend.dst == 0x303, "default blend")
        tri:setBlendFunc({src = 1, dst = 0x303})
        assert(tri:getBlendFunc().src == 1, "blend table read")
        tri:setTexture("missing.png")
        assert(cc.Sprite3D:create("nothing.obj") == nil)
        assert(cc.Sprite3D:create("tri.obj", "missing.png") ~= nil)

        local man = cc.Sprite3D:create("man.c3b")
        local walk = cc.Animation3D:create("man.c3b")
        assert(tolua.type(walk) == "cc.Animation3D" and walk:getDuration() == 2)
        assert(cc.Animation3D:create("man.c3b", "") == walk, "one object per file and name")
        local play = cc.Animate3D:create(walk, 0.5, 10)
        assert(tolua.type(play) == "cc.Animate3D")
        play:setSpeed(-2)
        assert(play:getSpeed() == -2)
        play:setWeight(-0.5)
        assert(play:getWeight() == 0.5)
        assert(cc.Animate3D:create(nil) == nil, "no animation gives nothing")
        -- Spans outside the animation gave NaN and negative durations.
        assert(cc.Animate3D:create(walk, 0/0, 0/0) == nil)
        assert(cc.Animate3D:create(walk, 5, 1) == nil)
        assert(cc.Animate3D:create(walk, -1, 1) == nil)
        man:runAction(cc.Animate3D:create(walk))
        assert(man:getNumberOfRunningActions() == 1)
        man:stopAllActions()
    )"), "");
}

}  // namespace
