/*
 * Checks the colour conversions behind the colour picker, then the picker with its two parts, the
 * hue ring and the saturation and brightness disc. The sprite frames are made here too, so the
 * expected positions follow from the frame sizes. Colour travels two ways: setColor moves the
 * handles without sending an event, while a press on a part changes the colour and sends a value
 * event, which the journal records. The sheet has to be written before the picker is created,
 * because creation returns null without it.
 */
#include "extensions/ControlColourPicker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "ControlTestContext.h"
#include "extensions/ControlHuePicker.h"
#include "extensions/ControlSaturationBrightnessPicker.h"
#include "extensions/ControlUtils.h"
#include "platform/FileUtils.h"

namespace brim {
namespace extension {
namespace {

using Type = Control::EventType;

// Each colour goes to HSV and back, so one table checks both directions. Measured from red,
// magenta lies at (0 - 1) * 60 = -60 degrees, and a full turn is added to give 300. Black is
// marked with hue -1, unlike the other greys, which get NaN.
TEST(ControlUtilsTest, PureColoursBlackAndGreyConvertToHSV) {
    struct Case {
        const char* name;
        RGBA rgb;
        HSV hsv;
    } cases[] = {
        {"red", {1, 0, 0, 1}, {0, 1, 1}},
        {"green", {0, 1, 0, 1}, {120, 1, 1}},
        {"blue", {0, 0, 1, 1}, {240, 1, 1}},
        {"magenta wraps below 0", {1, 0, 1, 1}, {300, 1, 1}},
        {"black has no hue", {0, 0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HSV hsv = ControlUtils::HSVfromRGB(c.rgb);
        EXPECT_DOUBLE_EQ(hsv.h, c.hsv.h);
        EXPECT_DOUBLE_EQ(hsv.s, c.hsv.s);
        EXPECT_DOUBLE_EQ(hsv.v, c.hsv.v);
        const RGBA back = ControlUtils::RGBfromHSV(hsv);
        EXPECT_DOUBLE_EQ(back.r, c.rgb.r);
        EXPECT_DOUBLE_EQ(back.g, c.rgb.g);
        EXPECT_DOUBLE_EQ(back.b, c.rgb.b);
        EXPECT_DOUBLE_EQ(back.a, 1.0);
    }
}

TEST(ControlUtilsTest, AGreyHasNoHueAndConvertsBackToItself) {
    const HSV grey = ControlUtils::HSVfromRGB(RGBA{0.5, 0.5, 0.5, 1});
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(grey.h));
    EXPECT_EQ(grey.s, 0.0);
    EXPECT_EQ(grey.v, 0.5);
    const RGBA back = ControlUtils::RGBfromHSV(grey);
    EXPECT_EQ(back.r, 0.5);
    EXPECT_EQ(back.g, 0.5);
    EXPECT_EQ(back.b, 0.5);

    // Given a saturation later (as the disc does), the missing hue counts as red.
    const RGBA saturated = ControlUtils::RGBfromHSV(HSV{grey.h, 1, 1});
    EXPECT_EQ(saturated.r, 1.0);
    EXPECT_EQ(saturated.g, 0.0);
}

TEST(ControlUtilsTest, Hue360IsRedAndRectanglesUnite) {
    const RGBA red = ControlUtils::RGBfromHSV(HSV{360, 1, 1});
    EXPECT_EQ(red.r, 1.0);
    EXPECT_EQ(red.g, 0.0);
    EXPECT_EQ(red.b, 0.0);
    // The first rectangle spans x 0 to 10 and y 5 to 15, the second x -4 to 2 and y 8 to 28. The
    // union runs from (-4, 5) to (10, 28), which is 14 wide and 23 high.
    EXPECT_EQ(ControlUtils::RectUnion(Rect(0, 5, 10, 10), Rect(-4, 8, 6, 20)), Rect(-4, 5, 14, 23));
}

// The picker's sheet, generated: a 200 x 160 panel, a 164 x 144 hue ring
// and 124 x 104 disc images, all centred on (-10, 0) in the picker's space
// once placed, and a 16 x 16 handle.
class ColourPickerTest : public testing::ControlTestContext {
protected:
    // The file utilities are one shared instance, so the search paths are saved before the test's
    // folder is added. TearDown puts them back, or later tests would search this folder too.
    void SetUp() override {
        ControlTestContext::SetUp();
        searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(folder.path(), true);
    }

    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(searchPaths);
        ControlTestContext::TearDown();
    }

    // Builds one sheet entry in the plist's string form: frame(200, 0, 164, 144) gives
    // "{{200,0},{164,144}}". The source size equals the frame's size and the offset is zero, so
    // nothing counts as trimmed and a sprite gets exactly this size.
    static Value frame(int x, int y, int width, int height) {
        const std::string size = "{" + std::to_string(width) + "," + std::to_string(height) + "}";
        return Value(ValueMap{
            {"frame", Value("{{" + std::to_string(x) + "," + std::to_string(y) + "}," + size + "}")},
            {"offset", Value("{0,0}")},
            {"sourceSize", Value(size)},
            {"rotated", Value(false)},
        });
    }

    void writeSheet() {
        savePng(folder.path() + "extensions/CCControlColourPickerSpriteSheet.png", 512, 272,
                solid(512, 272, testing::rgba(testing::kWhite)));
        // The frames must not overlap or leave the 512 x 272 image. The upper row ends at x = 364
        // + 124 = 488; the lower one starts at y = 160, where the tallest upper frame ends, and
        // reaches 160 + 104 = 264.
        const ValueMap frames{
            {"menuColourPanelBackground.png", frame(0, 0, 200, 160)},
            {"huePickerBackground.png", frame(200, 0, 164, 144)},
            {"colourPickerBackground.png", frame(364, 0, 124, 104)},
            {"colourPickerOverlay.png", frame(0, 160, 124, 104)},
            {"colourPickerShadow.png", frame(124, 160, 124, 104)},
            {"colourPicker.png", frame(248, 160, 16, 16)},
        };
        savePlist(folder.path() + "extensions/CCControlColourPickerSpriteSheet.plist",
                  ValueMap{{"frames", Value(frames)},
                           {"metadata", Value(ValueMap{{"format", Value(2)},
                                                       {"textureFileName",
                                                        Value("CCControlColourPickerSpriteSheet.png")}})}});
    }

    std::vector<std::string> searchPaths;
};

TEST_F(ColourPickerTest, RedPutsTheHueHandleLeftOfTheRingAndTheDiscHandleAtTheBoxTop) {
    writeSheet();
    ControlColourPicker* picker = ControlColourPicker::create();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getContentSize(), Size(200, 160));
    ControlHuePicker* hue = picker->getHuePicker();
    ControlSaturationBrightnessPicker* disc = picker->getcolourPicker();
    ASSERT_NE(hue, nullptr);
    ASSERT_NE(disc, nullptr);
    // A start position is the centre (-10, 0) less half the frame: (-10 - 82, -72) for the ring
    // and (-10 - 62, -52) for the disc. The box side of 62 equals half the disc's width.
    EXPECT_EQ(hue->getStartPos(), Vec2(-92, -72));
    EXPECT_EQ(disc->getStartPos(), Vec2(-72, -52));
    EXPECT_EQ(disc->getBoxSize(), 62);

    testing::EventJournal* journal = journalOf(picker);
    picker->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(journal->take(), "") << "setting the colour is no user's change";
    EXPECT_EQ(picker->getColor(), Color3B(255, 0, 0));
    // Hue 0 is the angle -180 degrees: straight left of the ring's centre,
    // 164 / 2 - 15 from it.
    const Vec2 handle = hue->getSlider()->getPosition();
    EXPECT_NEAR(handle.x, -10 - 67, 1e-3);
    EXPECT_NEAR(handle.y, 0, 1e-3);
    // The box begins 35 in from the disc's corner on both axes. Full saturation is its left edge
    // and full brightness its top, so red sits at (-72 + 35, -52 + 97) = (-37, 45).
    EXPECT_EQ(disc->getSlider()->getPosition(), disc->getStartPos() + Vec2(35, 35 + 62));
    EXPECT_EQ(disc->getBackground()->getColor(), Color3B(255, 0, 0));

    // A grey has no hue: its handle rests where hue 0 puts it.
    picker->setColor(Color3B(128, 128, 128));
    EXPECT_TRUE(std::isnan(picker->getHSV().h));
    EXPECT_EQ(hue->getSlider()->getPosition(), handle);
}

// The hue ring reports to the colour picker, yet can be kept alive without it. The event sent at
// the end must find no target: a registration left behind would call into a destroyed object.
TEST_F(ColourPickerTest, PickersThatOutliveTheColourPickerNoLongerReachIt) {
    writeSheet();
    ControlColourPicker* picker = ControlColourPicker::create();
    ASSERT_NE(picker, nullptr);
    ControlHuePicker* hue = picker->getHuePicker();
    hue->retain();
    // The new colour picker is held by the autorelease pool, so clearing the pool destroys it. A
    // count of 1 then shows that only the retain above still holds the ring.
    PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(hue->getReferenceCount(), 1u) << "the colour picker is gone";
    hue->sendActionsForControlEvents(Type::VALUE_CHANGED);
    hue->release();
}

TEST_F(ColourPickerTest, TheRingTakesTouchesStrictlyBetweenItsRadii) {
    writeSheet();
    ControlColourPicker* picker = ControlColourPicker::create();
    ASSERT_NE(picker, nullptr);
    picker->setColor(Color3B(255, 0, 0));
    testing::EventJournal* journal = journalOf(picker);
    // Right of the ring's fixed centre (-10, 0), so a taken touch picks hue 180.
    struct Case {
        float distance;
        bool taken;
    } cases[] = {{59, false}, {60, true}, {79, true}, {80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // A taken touch leaves the colour at cyan, so each round has to start from red again. Hue
        // 180 with red's full saturation and brightness gives (0, 255, 255).
        picker->setColor(Color3B(255, 0, 0));
        EXPECT_EQ(press(picker->getHuePicker(), Vec2(-10 + c.distance, 0)), c.taken);
        EXPECT_EQ(journal->take(), c.taken ? "value" : "");
        EXPECT_EQ(picker->getColor(), c.taken ? Color3B(0, 255, 255) : Color3B(255, 0, 0));
    }
    EXPECT_FALSE(press(picker, Vec2(-10 + 70, 0))) << "the colour picker leaves touches to its pickers";
}

TEST_F(ColourPickerTest, TheDiscPicksSaturationAndBrightnessInItsBox) {
    writeSheet();
    ControlColourPicker* picker = ControlColourPicker::create();
    ASSERT_NE(picker, nullptr);
    // Sets the hue to 240, which a press on the disc leaves alone; the colour expected below
    // depends on it.
    picker->setColor(Color3B(0, 0, 255));
    testing::EventJournal* journal = journalOf(picker);
    ControlSaturationBrightnessPicker* disc = picker->getcolourPicker();
    // Half way across the box and a quarter up: saturation 1/2, brightness 1/4.
    const Vec2 boxOrigin = disc->getStartPos() + Vec2(35, 35);
    ASSERT_TRUE(press(disc, boxOrigin + Vec2(31, 15.5f)));
    EXPECT_EQ(journal->take(), "value");
    // Saturation falls from left to right, 1 - 31 / 62 = 0.5, while brightness rises from the
    // bottom, 15.5 / 62 = 0.25.
    EXPECT_FLOAT_EQ(disc->getSaturation(), 0.5f);
    EXPECT_FLOAT_EQ(disc->getBrightness(), 0.25f);
    // Blue is 0.25 * 255 = 63.75, red and green are 0.25 * (1 - 0.5) * 255 = 31.875. The fractions
    // are cut off, not rounded.
    EXPECT_EQ(picker->getColor(), Color3B(31, 31, 63));

    EXPECT_FALSE(press(disc, Vec2(-10, 0) + Vec2(63, 0))) << "outside the disc";
    disc->setEnabled(false);
    // This point was taken while the disc was enabled, so only the disabled state can refuse it.
    EXPECT_FALSE(press(disc, boxOrigin + Vec2(31, 15.5f)));
    EXPECT_EQ(disc->getSlider()->getOpacity(), 128);
}

// The disc is created alone on a bare node, from frames put straight into the cache, so it needs
// no sheet. The width of 124 keeps radius and box side at 62, but the height of 40 lowers the
// centre to y = 20, while the box still reaches up to 35 + 62 = 97.
TEST_F(ColourPickerTest, TheDiscHandleStaysOnTheDisc) {
    // A flat disc (124 x 40): the top of the box lies above it.
    Texture2D* image = texture(128, 128, solid(128, 128, testing::rgba(testing::kWhite)));
    image->autorelease();
    auto add = [&](const char* name, float width, float height) {
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(image, Rect(0, 0, width, height)), name);
    };
    add("colourPickerBackground.png", 124, 40);
    add("colourPickerOverlay.png", 124, 40);
    add("colourPickerShadow.png", 124, 40);
    add("colourPicker.png", 16, 16);
    Node* target = Node::create();
    ControlSaturationBrightnessPicker* disc = ControlSaturationBrightnessPicker::create(target, Vec2::ZERO);
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(target->getChildrenCount(), 4u) << "the sprites belong to the target";

    disc->updateDraggerWithHSV(HSV{0, 1, 1});
    // (35, 97) lies outside the disc of radius 62 round (62, 20): the handle
    // goes to the edge in that direction.
    const Vec2 centre(62, 20);
    const Vec2 handle = disc->getSlider()->getPosition();
    EXPECT_NEAR(handle.distance(centre), 62, 1e-3);
    // The offset (-27, 77) is about 81.6 long. Shortened to 62 it is about (-20.5, 58.5), so the
    // handle ends near (41.5, 78.5).
    const Vec2 direction = (Vec2(35, 97) - centre) * (1.0f / Vec2(35, 97).distance(centre));
    EXPECT_NEAR(handle.x, centre.x + direction.x * 62, 1e-3);
    EXPECT_NEAR(handle.y, centre.y + direction.y * 62, 1e-3);
}

TEST_F(ColourPickerTest, AMissingSheetOrFrameGivesNoPicker) {
    EXPECT_EQ(ControlColourPicker::create(), nullptr);
    // Only the backgrounds: the handle's frame is missing.
    Texture2D* image = texture(8, 8, solid(8, 8, testing::rgba(testing::kWhite)));
    image->autorelease();
    for (const char* name : {"huePickerBackground.png", "colourPickerBackground.png"}) {
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(image, Rect(0, 0, 8, 8)),
                                                        name);
    }
    // The target outlives the failed creation, so sprites already added to it have to be removed
    // again; the count of 0 at the end checks this for both parts.
    Node* target = Node::create();
    EXPECT_EQ(ControlHuePicker::create(target, Vec2::ZERO), nullptr);
    EXPECT_EQ(ControlSaturationBrightnessPicker::create(target, Vec2::ZERO), nullptr);
    EXPECT_EQ(target->getChildrenCount(), 0u) << "a failed picker takes its sprites out again";
}

}  // namespace
}  // namespace extension
}  // namespace brim
