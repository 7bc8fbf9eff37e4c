// A script makes the clipping, progress, streak and render-target nodes
// through "cc" under a real GL context and reads back what it set; the save
// it queues is written by the next render pass.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"

#include "../sprites/sprite_test_context.h"
#include "BindingTestSupport.h"

namespace {

using brim::testing::Rgba;

class EffectScripts : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override {
        SpriteTestContext::SetUp();
        imagePath = folder.path() + "halves.png";
        savePng(imagePath, 16, 8, solid(16, 8, {0, 255, 0, 255}));
        setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    }

    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        SpriteTestContext::TearDown();
    }

    std::string imagePath;
};

TEST_F(EffectScripts, EachNodeMadeThroughCcReadsBackWhatTheScriptSet) {
    bindtest::ScopedCoreState core;
    renderer()->clean();
    ASSERT_EQ(core.run("imagePath = '" + imagePath + "'\ndofile('" BRIM_BINDINGS_SCRIPTS "/effect_nodes.lua')"), "");
    const std::string saved = brim::FileUtils::getInstance()->getWritablePath() + "effects.png";
    EXPECT_FALSE(std::filesystem::exists(saved));
    renderer()->render();
    EXPECT_TRUE(std::filesystem::exists(saved));
}

}  // namespace
