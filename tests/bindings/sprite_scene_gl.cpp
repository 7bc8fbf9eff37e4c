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
#include "../support/LogCapture.h"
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

    // The scene the script left in the global spriteScene, drawn once; null when there is none.
    brim::Scene* drawSpriteScene(bindtest::ScopedCoreState& core) {
        lua_State* L = core.state();
        lua_getglobal(L, "spriteScene");
        auto* scene = static_cast<brim::Scene*>(static_cast<brim::Ref*>(tolua_tousertype(L, -1, nullptr)));
        lua_pop(L, 1);
        if (scene) {
            scene->visit(renderer(), brim::Mat4::IDENTITY, 0);
            renderer()->render();
        }
        return scene;
    }

    std::string runScript(bindtest::ScopedCoreState& core, const std::string& name) {
        return core.run("imagePath = '" + imagePath + "'\ndofile('" BRIM_BINDINGS_SCRIPTS "/" + name + "')");
    }

    std::string imagePath;
};

TEST_F(SpriteScripts, ASceneOfLayersAndSpritesReadsBackAndDraws) {
    bindtest::ScopedCoreState core;
    ASSERT_EQ(runScript(core, "sprites.lua"), "");
    brim::Scene* scene = drawSpriteScene(core);
    ASSERT_NE(scene, nullptr);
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

// A TGA file of one column: the top row red (white in grey), the bottom
// row blue (black), stored from whichever corner the descriptor names.
std::string tga(uint8_t type, uint8_t depth, uint8_t descriptor, const std::string& pixels) {
    std::string out(18, '\0');
    out[2] = char(type);
    out[12] = 1;
    out[14] = 2;
    out[16] = char(depth);
    out[17] = char(descriptor);
    return out + pixels;
}

TEST_F(SpriteScripts, TgaSpritesShowTheirTopRowOnTop) {
    const std::string red("\0\0\xFF", 3), blue("\xFF\0\0", 3);
    const struct {
        const char* file;
        std::string bytes;
        std::array<int, 4> top, bottom;
    } files[] = {
        {"bottom.tga", tga(2, 24, 0, blue + red), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"top.tga", tga(2, 24, 0x20, red + blue), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"rle.tga", tga(10, 32, 0, "\x80" + blue + "\xFF\x80" + red + "\xFF"), {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"grey.tga", tga(3, 8, 0x20, std::string("\xFF\0", 2)), {255, 255, 255, 255}, {0, 0, 0, 255}},
    };
    std::string paths;
    for (const auto& f : files) {
        paths += "'" + folder.write(f.file, f.bytes) + "', ";
    }
    bindtest::ScopedCoreState core;
    ASSERT_EQ(core.run("local scene = cc.Scene:create()\n"
                       "for i, path in ipairs({" + paths + "}) do\n"
                       "  local sprite = cc.Sprite:create(path)\n"
                       "  sprite:setAnchorPoint({x = 0, y = 0}); sprite:setScale(8)\n"
                       "  sprite:setPosition((i - 1) * 10, 0); scene:addChild(sprite)\n"
                       "end\n"
                       "scene:retain(); spriteScene = scene"),
              "");
    brim::Scene* scene = drawSpriteScene(core);
    ASSERT_NE(scene, nullptr);
    for (size_t i = 0; i < std::size(files); ++i) {
        const int x = int(i) * 10 + 4;
        EXPECT_TRUE(brim::testing::colourNear(pixelAt(x, 14), files[i].top)) << files[i].file << " top";
        EXPECT_TRUE(brim::testing::colourNear(pixelAt(x, 1), files[i].bottom)) << files[i].file << " bottom";
    }
    scene->release();

    // A picture that is not read gives nil and one line naming the file.
    const std::string mapped = folder.write("mapped.tga", tga(1, 8, 0, std::string(2, '\0')));
    brim::testing::LogCapture log;
    ASSERT_EQ(core.run("assert(cc.Sprite:create('" + mapped + "') == nil)"), "");
    EXPECT_EQ(log.take(),
              std::vector<std::string>{"Image " + mapped + ": is a colour-mapped TGA, which is not read\n"});
}

TEST_F(SpriteScripts, NilObjectArgumentsNeverCrash) {
    bindtest::ScopedCoreState core;
    ASSERT_EQ(runScript(core, "nil_objects.lua"), "");
}

}  // namespace
