// A script builds a scene of layers and sprites from an image file under a
// real GL context: what it set reads back in Lua, and the scene it leaves
// draws its layers and sprites where it put them.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "2d/Node.h"
#include "2d/Scene.h"
#include "renderer/TextureCache.h"

#include "../sprites/sprite_test_context.h"
#include "BindingTestSupport.h"

namespace {

using brim::testing::Rgba;

class SpriteScripts : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override {
        SpriteTestContext::SetUp();
        Rgba pixels = solid(16, 8, {0, 255, 0, 255});
        paint(pixels, 16, 8, 0, 8, 8, {0, 0, 255, 255});
        imagePath = folder.path() + "/halves.png";
        savePng(imagePath, 16, 8, pixels);
    }

    void TearDown() override {
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        SpriteTestContext::TearDown();
    }

    std::string runScript(bindtest::ScopedCoreState& core, const std::string& name) {
        return core.run("imagePath = '" + imagePath + "'\ndofile('" BRIM_BINDINGS_SCRIPTS "/" + name + "')");
    }

    std::string imagePath;
};

TEST_F(SpriteScripts, ASceneOfLayersAndSpritesReadsBackAndDraws) {
    bindtest::ScopedCoreState core;
    ASSERT_EQ(runScript(core, "sprites.lua"), "");
    lua_State* L = core.state();
    lua_getglobal(L, "spriteScene");
    auto* scene = static_cast<brim::Scene*>(static_cast<brim::Ref*>(tolua_tousertype(L, -1, nullptr)));
    lua_pop(L, 1);
    ASSERT_NE(scene, nullptr);

    scene->visit(renderer(), brim::Mat4::IDENTITY, 0);
    renderer()->render();
    const struct {
        const char* what;
        int x, y;
        std::array<int, 4> rgba;
    } expected[] = {
        {"background", 30, 40, {255, 0, 0, 255}},
        {"whole image, left half", 10, 16, {0, 255, 0, 255}},
        {"whole image, right half", 21, 16, {0, 0, 255, 255}},
        {"texture rectangle", 48, 48, {0, 0, 255, 255}},
        {"sprite frame", 48, 16, {0, 255, 0, 255}},
        {"dot", 4, 60, {255, 255, 255, 255}},
    };
    for (const auto& e : expected) {
        EXPECT_TRUE(brim::testing::colourNear(pixelAt(e.x, e.y), e.rgba)) << e.what;
    }
    scene->release();
}

TEST_F(SpriteScripts, NilObjectArgumentsNeverCrash) {
    bindtest::ScopedCoreState core;
    ASSERT_EQ(runScript(core, "nil_objects.lua"), "");
}

}  // namespace
