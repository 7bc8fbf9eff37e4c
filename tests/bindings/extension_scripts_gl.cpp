// Extension classes from Lua: the overload orders that decide which native
// form a call reaches, and the rows where the binding differs from the
// plain mapping.

#include <cstdint>
#include <string>
#include <vector>

#include "../platform/TempFolder.h"
#include "EngineScriptFixture.h"
#include "extensions/ControlSwitch.h"
#include "extensions/ControlSwitchSprite.h"
#include "platform/Image.h"
#include "renderer/TextureCache.h"

namespace {

class ExtensionScripts : public bindtest::EngineScripts {
protected:
    void SetUp() override {
        EngineScripts::SetUp();
        const std::string folderPath = folder.path().substr(0, folder.path().size() - 1);
        std::vector<uint8_t> pixels(16 * 8 * 4, 255);
        brim::Image image;
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), 16, 8, 8, false));
        ASSERT_TRUE(image.saveToFile(folderPath + "/cells.png", false));
        ASSERT_EQ("", run("imagePath = '" + folderPath + "/cells.png'\n"
                          "function count(...) return select('#', ...) end"));
    }

    void TearDown() override {
        brim::Director::getInstance()->getTextureCache()->removeAllTextures();
        EngineScripts::TearDown();
    }

    TempFolder folder;
};

TEST_F(ExtensionScripts, Scale9SpriteTwoArgumentCreateTellsInsetsFromRectByOrder) {
    EXPECT_EQ("", run(R"(
        local insets = cc.Scale9Sprite:create({x = 2, y = 2, width = 4, height = 4}, imagePath)
        local r = insets:getCapInsets()
        assert(r.x == 2 and r.y == 2 and r.width == 4 and r.height == 4, "cap insets form")
        assert(insets:getOriginalSize().width == 16)

        local part = cc.Scale9Sprite:create(imagePath, {x = 0, y = 0, width = 8, height = 8})
        assert(part:getOriginalSize().width == 8, "rect form: " .. part:getOriginalSize().width)

        assert(tolua.type(cc.Scale9Sprite:create()) == "cc.Scale9Sprite")
        assert(cc.Scale9Sprite:create(imagePath):getOriginalSize().height == 8)
        local resized = insets:resizableSpriteWithCapInsets({x = 1, y = 1, width = 2, height = 2})
        assert(tolua.type(resized) == "cc.Scale9Sprite" and resized:getCapInsets().width == 2)
    )"));
}

TEST_F(ExtensionScripts, UpdaterCreateCountsItsCallbackPlacesAndScrollCreateNeedsTheClass) {
    EXPECT_EQ("", run(R"(
        assert(count(cc.AssetsManager:create("a", "b", "c", nil, nil)) == 0)
        local updater = cc.AssetsManager:create("https://host/p.zip", "https://host/v", "/tmp/x",
                                                function() end, 1, "ignored")
        assert(tolua.type(updater) == "cc.AssetsManager" and updater:getPackageUrl() == "https://host/p.zip")

        assert(count(cc.ScrollView.create()) == 0)
        assert(tolua.type(cc.ScrollView:create()) == "cc.ScrollView")
    )"));
}

TEST_F(ExtensionScripts, SliderCreateTakesThreeNamesOrThreeSprites) {
    EXPECT_EQ("", run(R"(
        local named = cc.ControlSlider:create(imagePath, imagePath, imagePath)
        assert(tolua.type(named) == "cc.ControlSlider" and named:getThumbSprite() ~= nil)
        local thumb = cc.Sprite:create(imagePath)
        local given = cc.ControlSlider:create(cc.Sprite:create(imagePath), cc.Sprite:create(imagePath), thumb)
        assert(given:getThumbSprite() == thumb)
        assert(count(cc.ControlSlider:create(imagePath, imagePath)) == 0)
    )"));
}

TEST_F(ExtensionScripts, SwitchSetOnAnimatesOnlyWhenAsked) {
    ASSERT_EQ("", run(R"(
        local function sprite() return cc.Sprite:create(imagePath) end
        plain = cc.ControlSwitch:create(sprite(), sprite(), sprite(), sprite())
        animated = cc.ControlSwitch:create(sprite(), sprite(), sprite(), sprite())
        plain:setOn(false)
        animated:setOn(false, true)
        assert(not plain:isOn() and not animated:isOn())
    )"));
    auto runningOn = [this](const char* name) {
        auto* control = dynamic_cast<brim::extension::ControlSwitch*>(global(name));
        return control ? control->getSwitchSprite()->getNumberOfRunningActions() : ssize_t(-1);
    };
    EXPECT_EQ(0, runningOn("plain"));
    EXPECT_EQ(1, runningOn("animated"));
}

TEST_F(ExtensionScripts, EditBoxStoredPropertiesReadBack) {
    EXPECT_EQ("", run(R"(
        local box = cc.EditBox:create({width = 100, height = 20}, cc.Scale9Sprite:create(imagePath))
        assert(tolua.type(box) == "cc.EditBox")
        box:setText("name")
        box:setPlaceHolder("your name")
        box:setMaxLength(12)
        assert(box:getText() == "name" and box:getPlaceHolder() == "your name" and box:getMaxLength() == 12)
    )"));
}

}  // namespace
