// 3D sprites under a real GL context: loading models of both kinds and
// sharing them through the caches, the program each model draws with, the
// pixels of a textured cube and of a skinned arm that an Animate3D turns,
// and how several animations mix on one bone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Bundle3D.h"
#include "3d/Mesh.h"
#include "3d/MeshCache.h"
#include "3d/MeshSkin.h"
#include "3d/Sprite3D.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureCache.h"

#include "../sprites/sprite_test_context.h"
#include "../support/LogCapture.h"
#include "BundleWriter.h"
#include "ModelCaches.h"

namespace {

using namespace bundletest;
using brim::Animate3D;
using brim::Animation3D;
using brim::Animation3DData;
using brim::Director;
using brim::Mat4;
using brim::Sprite3D;
using brim::testing::rgba;

const std::array<int, 4> kBlack = {0, 0, 0, 255};
const std::array<int, 4> kRed = {255, 0, 0, 255};
const std::array<int, 4> kBlue = {0, 0, 255, 255};
const std::array<int, 4> kGreen = {0, 255, 0, 255};

// A cube of side 32 around the origin. The front face samples the texture's
// left half and the back face, drawn after it, the right half: only depth
// test or culling keeps the front colour in front.
const char* const kCubeObj = R"(mtllib cube.mtl
v -16 -16 -16
v 16 -16 -16
v 16 16 -16
v -16 16 -16
v -16 -16 16
v 16 -16 16
v 16 16 16
v -16 16 16
vt 0.125 0.5
vt 0.875 0.5
usemtl skin
f 5/1 6/1 7/1 8/1
f 2/2 1/2 4/2 3/2
f 6/2 2/2 3/2 7/2
f 1/2 5/2 8/2 4/2
f 8/2 7/2 3/2 4/2
f 1/2 2/2 6/2 5/2
)";

// A two-bone arm: "shoulder" at the origin, "elbow" 16 along x; a 6 x 6
// square around (28, 0) hangs on the elbow alone.
Model armModel(bool withBlendWeights) {
    // Each vertex holds position, texture coordinates, four blend weights if wanted, and four bone
    // indices. attribs lists location and float count in that same order, so the two must change
    // together: 13 floats with weights, 9 without.
    Model model;
    model.attribs = {{0, 3}, {2, 2}, {4, 4}, {5, 4}};
    if (!withBlendWeights) model.attribs = {{0, 3}, {2, 2}, {5, 4}};
    const float corners[4][2] = {{25, -3}, {31, -3}, {31, 3}, {25, 3}};
    for (const auto& corner : corners) {
        model.vertices.insert(model.vertices.end(), {corner[0], corner[1], 0, 0.5f, 0.5f});
        if (withBlendWeights) model.vertices.insert(model.vertices.end(), {1, 0, 0, 0});
        model.vertices.insert(model.vertices.end(), {1, 0, 0, 0});
    }
    model.indices = {0, 1, 2, 0, 2, 3};
    model.texture = "arm.png";
    model.hasSkin = true;
    // The elbow's skin matrix undoes its place in the bone tree, so at rest the square stays where
    // its vertices say: x = 28 becomes 12 in the elbow's space, then 28 again.
    model.skinBones = {{"shoulder", Matrix()}, {"elbow", Matrix::translation(-16, 0, 0)}};
    model.boneTree = {"shoulder", Matrix(), {{"elbow", Matrix::translation(16, 0, 0), {}}}};
    // Over one second the elbow turns a quarter about z.
    const float s = std::sqrt(0.5f);
    model.hasAnimation = true;
    model.animationLength = 1.0f;
    // Both keys repeat the translation of 16, so only the rotation changes. The quaternion (0, 0,
    // s, s) holds the sine and cosine of 45 degrees, half the quarter turn.
    model.animatedBones = {{"elbow", {{0, {0, 0, 0, 1}, {1, 1, 1}, {16, 0, 0}}, {1, {0, 0, s, s}, {1, 1, 1}, {16, 0, 0}}}}};
    return model;
}

// Writes the model and texture files to a folder on the search path, so tests can create sprites
// by bare file name. TearDown empties the model and texture caches, which could otherwise hand the
// next test something loaded under the same name.
class Sprite3DGL : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override {
        SpriteTestContext::SetUp();
        // Two red texels, then two blue. With four across, u = 0.125 is the middle of the first
        // and 0.875 the middle of the last, both clear of the colour border.
        savePng(folder.path() + "halves.png", 4, 1,
                {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});
        savePng(folder.path() + "green.png", 2, 2, solid(2, 2, rgba(kGreen)));
        savePng(folder.path() + "arm.png", 2, 2, solid(2, 2, rgba(kRed)));
        folder.write("cube.mtl", "newmtl skin\nmap_Kd halves.png\n");
        folder.write("cube.obj", kCubeObj);
    }
    void TearDown() override {
        destroyModelCaches();
        SpriteTestContext::TearDown();
        Director::getInstance()->getTextureCache()->removeAllTextures();
    }

    // The sprites passed here have no parent, so with the identity transform their own position
    // places them on screen. Clearing first keeps pixels of an earlier draw from passing for this
    // one.
    void drawAlone(Sprite3D* sprite) {
        clearScreen();
        sprite->visit(renderer(), Mat4::IDENTITY, 0);
        renderer()->render();
    }

    static std::string programOf(Sprite3D* sprite) {
        for (const char* key : {brim::GLProgramCache::SHADER_3D_POSITION, brim::GLProgramCache::SHADER_3D_POSITION_TEXTURE,
                                brim::GLProgramCache::SHADER_3D_SKINPOSITION_TEXTURE}) {
            if (sprite->getGLProgramState()->getGLProgram() == brim::GLProgramCache::getInstance()->getGLProgram(key)) {
                return key;
            }
        }
        return "";
    }

    ScopedSearchPath searchPath{folder.path()};
    brim::testing::LogCapture logs;
};

// Centred on (32, 32), the cube covers 16 to 48 on both axes, so (20, 44) is inside and (58, 32)
// outside. Blue in the middle would mean the back face had won.
TEST_F(Sprite3DGL, TexturedCubeShowsItsFrontFace) {
    Sprite3D* cube = Sprite3D::create("cube.obj");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(programOf(cube), "Shader3DPositionTexture");
    ASSERT_NE(cube->getTexture(), nullptr);
    cube->setPosition(32, 32);
    drawAlone(cube);
    EXPECT_EQ(pixelAt(32, 32), kRed);
    EXPECT_EQ(pixelAt(20, 44), kRed);
    EXPECT_EQ(pixelAt(5, 5), kBlack);
    EXPECT_EQ(pixelAt(58, 32), kBlack);
    // Depth test and culling are switched off again after the draw.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

// Sharing a program does not mean sharing a vertex layout: the cube has 8 floats a vertex and the
// quad 5. Each sprite therefore needs its own program state to hold its attribute offsets.
TEST_F(Sprite3DGL, SpritesOfOneProgramEachDrawWithTheirOwnMeshLayout) {
    // A bundle quad of position and texture coordinates only, beside the
    // OBJ cube's position, normal and texture coordinates: one program.
    Model quad = armModel(false);
    quad.attribs = {{0, 3}, {2, 2}};
    quad.vertices.clear();
    for (const float x : {25.0f, 31.0f, 31.0f, 25.0f}) {
        // size() / 5 is the number of the corner being added, 0 to 3. Corners 2 and 3 get y = 3,
        // which rebuilds the arm's square in the shorter layout.
        const float y = (quad.vertices.size() / 5 == 2 || quad.vertices.size() / 5 == 3) ? 3.0f : -3.0f;
        quad.vertices.insert(quad.vertices.end(), {x, y, 0, 0.5f, 0.5f});
    }
    quad.hasSkin = false;
    quad.hasAnimation = false;
    folder.write("quad.c3b", toC3b(quad));
    Sprite3D* cube = Sprite3D::create("cube.obj");
    Sprite3D* flat = Sprite3D::create("quad.c3b");
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(programOf(cube), programOf(flat));
    EXPECT_NE(cube->getGLProgramState(), flat->getGLProgramState());

    // The cube, built first, still draws as it does alone.
    cube->setPosition(32, 32);
    drawAlone(cube);
    EXPECT_EQ(pixelAt(32, 32), kRed);
    EXPECT_EQ(pixelAt(20, 44), kRed);
    EXPECT_EQ(pixelAt(5, 5), kBlack);
    flat->setPosition(20, 20);
    drawAlone(flat);
    // The square's centre (28, 0) lands here. The next point, (36, 32), was under the cube in the
    // previous draw, so black there also shows that the screen was cleared.
    EXPECT_EQ(pixelAt(48, 20), kRed);
    EXPECT_EQ(pixelAt(36, 32), kBlack);
}

TEST_F(Sprite3DGL, ModelsLoadOnceAndKeepAnExplicitTexture) {
    folder.write("Crate.OBJ", kCubeObj);
    Sprite3D* capital = Sprite3D::create("Crate.OBJ");
    ASSERT_NE(capital, nullptr);

    Sprite3D* first = Sprite3D::create("cube.obj");
    ASSERT_NE(first, nullptr);
    // The file now has a face but no vertices, so a second sprite with the same mesh must come
    // from the cache.
    TempFolder::writeTo(folder.path() + "cube.obj", "f 1 2 3\n");
    Sprite3D* second = Sprite3D::create("cube.obj");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getMesh(), first->getMesh());
    EXPECT_EQ(second->getTexture(), first->getTexture());

    Sprite3D* green = Sprite3D::create("cube.obj", "green.png");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->getTexture(), Director::getInstance()->getTextureCache()->addImage("green.png"));
    green->setPosition(32, 32);
    drawAlone(green);
    EXPECT_EQ(pixelAt(32, 32), kGreen);

    for (const char* bad : {"cube.fbx", "obj", "", "none.obj", "none.c3b"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Sprite3D::create(bad), nullptr);
    }
}

// At rest the square's centre (28, 0) shows at (48, 20). Relative to the elbow it is (12, 0),
// which a quarter turn takes to (0, 12); that is (16, 12) in the model and (36, 32) on screen.
TEST_F(Sprite3DGL, SkinnedArmMovesWhenItsElbowTurns) {
    folder.write("arm.c3t", toC3t(armModel(true)));
    Sprite3D* arm = Sprite3D::create("arm.c3t");
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(arm->getSkin(), nullptr);
    EXPECT_EQ(programOf(arm), "Shader3DSkinPositionTexture");
    arm->setPosition(20, 20);
    drawAlone(arm);
    EXPECT_EQ(pixelAt(48, 20), kRed);
    EXPECT_EQ(pixelAt(36, 32), kBlack);

    Animation3D* turn = Animation3D::create("arm.c3t");
    ASSERT_NE(turn, nullptr);
    Animate3D* action = Animate3D::create(turn);
    action->startWithTarget(arm);
    // The first step only starts the clock, so the second one is needed to cover the whole
    // one-second clip.
    action->step(0.0f);
    action->step(1.0f);
    drawAlone(arm);
    EXPECT_EQ(pixelAt(36, 32), kRed);
    EXPECT_EQ(pixelAt(48, 20), kBlack);

    // Played backwards from the start, the arm is turned at once.
    arm->getSkin()->getRootBone()->resetPose();
    Animate3D* back = action->reverse();
    back->startWithTarget(arm);
    // The reversed clip begins at the last key, so time 0 must already show the turn. Without the
    // pose reset above, the turn left by the first action could hide a reverse() that does
    // nothing.
    back->step(0.0f);
    drawAlone(arm);
    EXPECT_EQ(pixelAt(36, 32), kRed);
}

TEST_F(Sprite3DGL, BundleSpritesShareTheMeshButNotTheBones) {
    folder.write("arm.c3b", toC3b(armModel(true)));
    Sprite3D* first = Sprite3D::create("arm.c3b");
    ASSERT_NE(first, nullptr);
    // With the bundle reader gone and the file spoiled, the second sprite can only be built from
    // what the caches kept.
    brim::Bundle3D::destroyInstance();
    TempFolder::writeTo(folder.path() + "arm.c3b", "broken");
    Sprite3D* second = Sprite3D::create("arm.c3b");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getMesh(), first->getMesh());
    EXPECT_EQ(second->getTexture(), first->getTexture());
    ASSERT_NE(second->getSkin(), nullptr);
    EXPECT_NE(second->getSkin(), first->getSkin());
    EXPECT_NE(second->getSkin()->getBoneByName("elbow"), first->getSkin()->getBoneByName("elbow"));
}

// Skinning needs blend weights in the vertices and a bone count the program can hold. When either
// is missing, the sprite keeps its skin object but draws with the plain textured program.
TEST_F(Sprite3DGL, SkinsTheProgramCannotHoldDrawUnskinned) {
    folder.write("flat.c3t", toC3t(armModel(false)));
    Sprite3D* flat = Sprite3D::create("flat.c3t");
    ASSERT_NE(flat, nullptr);
    EXPECT_NE(flat->getSkin(), nullptr);
    EXPECT_FALSE(flat->isSkinned());
    EXPECT_EQ(programOf(flat), "Shader3DPositionTexture");

    Model many = armModel(true);
    for (int b = 0; b < 60; ++b) {
        const std::string name = "extra" + std::to_string(b);
        many.skinBones.push_back({name, Matrix()});
        many.boneTree.children.push_back({name, Matrix(), {}});
    }
    folder.write("many.c3t", toC3t(many));
    // Drops earlier log lines, so that what is found after create() concerns the skin of 2 + 60
    // bones.
    logs.take();
    Sprite3D* crowded = Sprite3D::create("many.c3t");
    ASSERT_NE(crowded, nullptr);
    EXPECT_EQ(crowded->getSkin()->getSkinBoneCount(), 62u);
    EXPECT_EQ(programOf(crowded), "Shader3DPositionTexture");
    EXPECT_FALSE(logs.take().empty());
    crowded->setPosition(20, 20);
    drawAlone(crowded);
    EXPECT_EQ(pixelAt(48, 20), kRed);
}

TEST_F(Sprite3DGL, ThePaletteIsNotLeftInTheSharedProgramState) {
    folder.write("arm.c3t", toC3t(armModel(true)));
    brim::GLProgramState* shared = nullptr;
    {
        Sprite3D* arm = Sprite3D::create("arm.c3t");
        ASSERT_NE(arm, nullptr);
        arm->retain();
        drawAlone(arm);
        shared = arm->getGLProgramState();
        shared->retain();  // the state outlives its sprite only here
        // This and the pool's clearing drop both references to the sprite, so it dies while the
        // retained state lives on.
        arm->release();
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    brim::UniformValue* palette = shared->getUniformValue("u_matrixPalette");
    // A callback still set here would outlive the sprite it was set for; a missing value or one
    // without a callback will do.
    EXPECT_TRUE(palette == nullptr || !palette->usesCallback());
    shared->release();
}

class Animate3DGL : public Sprite3DGL {
protected:
    // An animation holding the elbow at one translation.
    static Animation3D* holdAt(float x) {
        Animation3DData data;
        data.totalTime = 1.0f;
        data.translationKeys["elbow"] = {{0.0f, brim::Vec3(x, 0, 0)}};
        return Animation3D::createWithData(data);
    }
};

// The mix is a weighted mean: 4 at the default weight of 1 and 8 at weight 3 give (4 + 24) / 4 =
// 7.
TEST_F(Animate3DGL, WeightsMixActionsBoneByBone) {
    folder.write("arm.c3t", toC3t(armModel(true)));
    Sprite3D* arm = Sprite3D::create("arm.c3t");
    ASSERT_NE(arm, nullptr);
    brim::Bone3D* elbow = arm->getSkin()->getBoneByName("elbow");

    Animate3D* light = Animate3D::create(holdAt(4));
    Animate3D* heavy = Animate3D::create(holdAt(8));
    heavy->setWeight(3);
    for (Animate3D* action : {light, heavy}) {
        action->startWithTarget(arm);
        action->update(0.5f);
    }
    // Called for its effect, not its result: it brings the bones' world matrices up to date. The
    // shoulder sits at the origin, so m[12], the x translation, is the elbow's own x.
    arm->getSkin()->getMatrixPalette();
    EXPECT_FLOAT_EQ(elbow->getWorldMat().m[12], 7.0f);
    // The elbow's rotation comes from the bind pose only: no rotation keys.
    EXPECT_FLOAT_EQ(elbow->getWorldMat().m[0], 1.0f);

    Animate3D* idle = Animate3D::create(holdAt(100));
    idle->setWeight(0);
    idle->startWithTarget(arm);
    idle->update(0.5f);
    arm->getSkin()->getMatrixPalette();
    EXPECT_FLOAT_EQ(elbow->getWorldMat().m[12], 7.0f);

    // A target that is no skinned sprite is left alone.
    brim::Node* plain = brim::Node::create();
    Animate3D* stray = Animate3D::create(holdAt(1));
    stray->startWithTarget(plain);
    stray->update(0.5f);
    // The OBJ cube is a Sprite3D without a skin, the second kind of unfit target; the calls only
    // have to return.
    stray->startWithTarget(Sprite3D::create("cube.obj"));
    stray->update(0.5f);
}

}  // namespace
