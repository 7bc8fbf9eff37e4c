// Scripts use labels, menus, particle systems, tile maps and shader
// uniforms through "cc" under a real GL context, as a game would.

#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "renderer/TextureCache.h"

#include "../sprites/sprite_test_context.h"
#include "BindingTestSupport.h"
#include "LabelTileNatives.h"

namespace {

using brim::testing::Rgba;

class LabelTileScripts : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override {
        SpriteTestContext::SetUp();
        // Two 8 x 8 cells of a char map ("0" and "1"), also the tile set image.
        Rgba pixels = solid(16, 8, {255, 0, 0, 255});
        paint(pixels, 16, 8, 0, 8, 8, {0, 0, 255, 255});
        imagePath = folder.path() + "/cells.png";
        savePng(imagePath, 16, 8, pixels);
    }

    void TearDown() override {
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        SpriteTestContext::TearDown();
    }

    std::string runScript(const std::string& name) {
        bindtest::ScopedCoreState core;
        bindtest::openLabelTileNatives(core.state());
        return core.run("imagePath = '" + imagePath + "'\nfolder = '" + folder.path() + "'\ndofile('"
                        BRIM_BINDINGS_SCRIPTS "/" + name + "')");
    }

    std::string imagePath;
};

TEST_F(LabelTileScripts, LabelsAndMenusKeepTheirDefaultsAndOverloads) {
    EXPECT_EQ(runScript("labels_menus.lua"), "");
}

TEST_F(LabelTileScripts, ParticleSystemsAndTileMapsConvertTheirTables) {
    EXPECT_EQ(runScript("particles_tilemaps.lua"), "");
}

TEST_F(LabelTileScripts, UniformsAndTextTexturesReachGL) { EXPECT_EQ(runScript("uniforms_textures.lua"), ""); }

}  // namespace
