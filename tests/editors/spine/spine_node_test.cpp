/*
 * Draws and animates skeleton nodes from real files and checks the result by pixels, batch counts,
 * bone values and log lines. SetUp writes a page image and its atlas to a folder, writeSkeleton
 * adds the JSON that a test needs, and a node is then created from both by name. Drawing tests
 * render one frame through drawFrame and read the screen back. Animation tests instead drive the
 * node through the director's scheduler or by calling update, and look at the pose or at what was
 * reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../sprites/sprite_test_context.h"
#include "../../support/LogCapture.h"
#include "director/Scheduler.h"
#include "editors/spine/SkeletonAnimation.h"
#include "editors/spine/runtime/AnimationState.h"
#include "editors/spine/runtime/Animation.h"
#include "editors/spine/runtime/Skeleton.h"
#include "editors/spine/runtime/SkeletonData.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"

using namespace brim;
using brim::testing::rgba;
using brim::testing::Rgba;

namespace {

using Colour = std::array<int, 4>;
const Colour kRed{255, 0, 0, 255};
const Colour kGreen{0, 255, 0, 255};
const Colour kYellow{255, 255, 0, 255};
const Colour kBlack{0, 0, 0, 255};

// A 32 x 16 page of a red and a green 16 x 16 region, and skeletons over it
// written as a game's files would be, in a folder that is the only search path.
class SpineNodeTest : public brim::testing::SpriteTestContext {
protected:
    void SetUp() override
    {
        SpriteTestContext::SetUp();
        // Search paths belong to the shared FileUtils instance, so the old ones are kept for
        // TearDown to put back.
        _searchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({folder.path()});
        // Names found under the earlier paths must not be answered from the cache, or a test could
        // get a file from another folder.
        FileUtils::getInstance()->purgeCachedEntries();
        Rgba pixels = solid(32, 16, rgba(kRed));
        paint(pixels, 32, 16, 0, 16, 16, rgba(kGreen));
        savePng(folder.path() + "page.png", 32, 16, pixels);
        folder.write("hero.atlas", "\npage.png\nsize: 32,16\nred\n  xy: 0, 0\n  size: 16, 16\n"
                                   "green\n  xy: 16, 0\n  size: 16, 16\n");
    }

    void TearDown() override
    {
        // The shared paths go back before the base class tears down, so later tests don't look in
        // this test's folder.
        FileUtils::getInstance()->setSearchPaths(_searchPaths);
        FileUtils::getInstance()->purgeCachedEntries();
        SpriteTestContext::TearDown();
    }

    // Slots (name, region, x, additive) on the root bone, with a "turn" animation of the arm bone.
    void writeSkeleton(const std::vector<std::tuple<std::string, std::string, int, bool>>& slots,
                       const std::string& file = "hero.json")
    {
        // Builds two JSON lists in step, one of slots and one of skin entries. A slot's attachment
        // carries the slot's own name and reaches its region by "path", so several slots can show
        // the same region.
        std::string slotList;
        std::string skin;
        for (const auto& [name, region, x, additive] : slots) {
            // The comma goes in front of later entries, since JSON allows none after the last.
            slotList += std::string(slotList.empty() ? "" : ",") + R"({"name": ")" + name +
                        R"(", "bone": "root", "attachment": ")" + name + R"(", "additive": )" +
                        (additive ? "true" : "false") + "}";
            skin += std::string(skin.empty() ? "" : ",") + "\"" + name + R"(": {")" + name + R"(": {"path": ")" +
                    region + R"(", "x": )" + std::to_string(x) + R"(, "width": 16, "height": 16}})";
        }
        // "turn" takes the arm from 0 to 90 degrees in one second, so at 0.5 seconds it stands at
        // 45. The slots hang on the root, so this turn does not move them.
        folder.write(file, R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 40}],
            "slots": [)" + slotList + R"(], "skins": {"default": {)" + skin + R"(}},
            "animations": {"turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
                           "rest": {}}})");
    }

    static void drawFrame(Node* node)
    {
        // Screen and counters are both cleared first, so pixels and batch counts belong to this
        // frame alone. The visit hands over the draw work, and render carries it out.
        clearScreen();
        renderer()->clearDrawStats();
        node->visit(renderer(), Mat4(), Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }

    std::vector<std::string> _searchPaths;
};

TEST_F(SpineNodeTest, ASkeletonDrawsItsRegionsWhereItsBonesPlaceThem)
{
    writeSkeleton({{"a", "red", 0, false}, {"b", "green", 16, false}});
    auto* node = spine::Skeleton::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    // Regions are 16 × 16 and centred on their x. Red therefore covers x 16 to 32 and green x 32
    // to 48, both from y 24 to 40. The black samples lie above and to the left of that.
    node->setPosition(24, 32);
    drawFrame(node);
    EXPECT_EQ(pixelAt(24, 32), kRed);
    EXPECT_EQ(pixelAt(40, 32), kGreen);
    EXPECT_EQ(pixelAt(24, 50), kBlack);
    EXPECT_EQ(pixelAt(4, 32), kBlack);
    // One page, one blend mode: one draw call.
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
}

TEST_F(SpineNodeTest, AdditiveSlotsDrawInTheirOwnBatchesAndAddTheirColour)
{
    writeSkeleton({{"a", "red", 0, false}, {"b", "green", 8, true}, {"c", "red", 40, false}});
    auto* node = spine::Skeleton::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    // Red covers x 8 to 24, the additive green 16 to 32 and the second red 48 to 64. The samples
    // at 12, 20 and 28 thus hit red alone, the overlap, and green alone.
    node->setPosition(16, 32);
    drawFrame(node);
    // The third slot blends like the first, but joining them would break the slot order, so it
    // needs a batch of its own.
    EXPECT_EQ(renderer()->getDrawnBatches(), 3);
    EXPECT_EQ(pixelAt(12, 32), kRed);
    EXPECT_EQ(pixelAt(20, 32), kYellow); // green added over red
    EXPECT_EQ(pixelAt(28, 32), kGreen);
    EXPECT_EQ(pixelAt(56, 32), kRed);
}

TEST_F(SpineNodeTest, MoreRegionsThanThePageAtlasHoldsDoubleItsCapacity)
{
    std::vector<std::tuple<std::string, std::string, int, bool>> slots;
    for (int index = 0; index < 9; ++index) {
        // Slot n covers x 8 + 2n to 24 + 2n on screen, so neighbours overlap widely and a sample
        // shows which slot was drawn last there.
        slots.emplace_back("s" + std::to_string(index), index % 2 ? "green" : "red", index * 2, false);
    }
    writeSkeleton(slots);
    auto* node = spine::Skeleton::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    node->setPosition(16, 32);
    drawFrame(node);
    // The cast holds because writeSkeleton's attachments are regions.
    const auto* region = static_cast<const spine::runtime::RegionAttachment*>(node->getSkeleton()->slots[0].attachment);
    TextureAtlas* atlas = node->getTextureAtlas(*region);
    ASSERT_TRUE(atlas);
    // Full at the fifth quad: those four are drawn and the room doubles to eight.
    EXPECT_EQ(atlas->getCapacity(), 8);
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    // Four quads go out when the atlas is full, and the other five fit into the eight places and
    // follow in a second batch.
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
    EXPECT_EQ(pixelAt(32, 32), kRed); // the last slot, drawn last
    // Slots 0 to 5 cover this pixel. Slot 5 comes last and is odd, hence green, which shows that
    // the order survives the split.
    EXPECT_EQ(pixelAt(18, 32), kGreen);
}

TEST_F(SpineNodeTest, ColoursFollowTheQuadRuleStraightAndPremultiplied)
{
    writeSkeleton({{"a", "red", 0, false}});
    auto* node = spine::Skeleton::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    spine::runtime::Slot& slot = node->getSkeleton()->slots[0];
    // Set on the pose itself. No update runs before the draws, so nothing puts the setup colour
    // back.
    slot.r = 0.5f;
    slot.a = 0.5f;
    node->setColor(Color3B(255, 128, 255));
    node->setOpacity(255);
    node->setPremultipliedAlpha(false);
    node->setPosition(32, 32);
    drawFrame(node);
    // Straight: red 255 * 0.5 over black at alpha 0.5 (a premultiplied page texture adds it whole).
    const Colour straight = pixelAt(32, 32);
    // Just this flag changes between the two frames, so a difference in red comes from how alpha
    // enters the colour.
    node->setPremultipliedAlpha(true);
    drawFrame(node);
    const Colour premultiplied = pixelAt(32, 32);
    EXPECT_LT(premultiplied[0], straight[0]);
    // The node's green of 128 tints a texture without green, so the product stays 0.
    EXPECT_EQ(premultiplied[1], 0);
}

TEST_F(SpineNodeTest, TimeScaleSpeedsOrFreezesAndOnlyARunningNodeAdvances)
{
    writeSkeleton({{"a", "red", 0, false}});
    auto* node = spine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->setAnimation(0, "turn", true));
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->update(0.25f);
    // The node has not entered yet, so the scheduler's step must not reach it.
    EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0);

    node->onEnter();
    node->setTimeScale(2);
    scheduler->update(0.25f);
    // A step of 0.25 seconds at double speed is 0.5 seconds, half of "turn", so the arm stands at
    // 45 degrees.
    EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0.5f);
    EXPECT_NEAR(node->findBone("arm")->rotation, 45, 1e-3f);
    node->setTimeScale(0);
    scheduler->update(0.25f);
    EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0.5f);
    node->onExit();
    // The scale goes back to 1 so that the time can stand still only because the node has left,
    // not because it is frozen.
    node->setTimeScale(1);
    scheduler->update(0.25f);
    EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0.5f);
}

TEST_F(SpineNodeTest, AnUnknownAnimationLogsAndKeepsTheCurrentOne)
{
    writeSkeleton({{"a", "red", 0, false}});
    auto* node = spine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    node->setAnimation(0, "turn", true);
    // Capturing starts after the valid call, so the two lines counted below come from the two
    // unknown names.
    brim::testing::LogCapture log;
    EXPECT_EQ(node->setAnimation(0, "jump", true), nullptr);
    EXPECT_EQ(node->addAnimation(0, "jump", true), nullptr);
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Spine: Animation not found: jump\n");
    EXPECT_EQ(node->getCurrent(0)->animation->name, "turn");
    // Called without a track number, it empties track 0, the one in use here.
    node->clearTrack();
    EXPECT_EQ(node->getCurrent(0), nullptr);
}

TEST_F(SpineNodeTest, LoopsCutFromHugeStepsAreOneLineOfTheEngineLog)
{
    writeSkeleton({{"a", "red", 0, false}});
    auto* node = spine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->setAnimation(0, "turn", true));
    node->onEnter();
    brim::testing::LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        // "turn" lasts one second, so each step passes 5000 loops. Three such steps must still
        // leave a single line in the log.
        Director::getInstance()->getScheduler()->update(5000.0f);
    }
    // Leaving takes the node off the scheduler, so later updates no longer reach it.
    node->onExit();
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "spine: animation \"turn\" passed 5000 loops in one update; only the last 1000 are reported\n");
}

TEST_F(SpineNodeTest, ListenersHearTheStatesEventsWithTheNode)
{
    // Derives from Ref because the selector type is a member pointer of Ref, which the static_cast
    // below converts to.
    struct Listener : Ref {
        void heard(spine::SkeletonAnimation* node, int track, int type, const spine::runtime::Event*, int loops)
        {
            from = node;
            // Packs a call into one number: hundreds for loops, tens for type, units for track.
            // 121 is type 2 on track 1 with one loop.
            types.push_back(type * 10 + track + loops * 100);
        }
        spine::SkeletonAnimation* from = nullptr;
        std::vector<int> types;
    } listener;
    writeSkeleton({{"a", "red", 0, false}});
    auto* node = spine::SkeletonAnimation::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    node->setAnimationListener(&listener, static_cast<spine::SEL_AnimationStateEvent>(&Listener::heard));
    node->setAnimation(1, "turn", false);
    // Called directly, so the node need not have entered. One second is the whole length of
    // "turn", which brings the second call, 121, after the first, 1.
    node->update(1.0f);
    EXPECT_EQ(listener.from, node);
    EXPECT_EQ(listener.types, (std::vector<int>{1, 121}));
}

TEST_F(SpineNodeTest, ScaleZeroReadsAtTheInverseContentScaleFactor)
{
    writeSkeleton({{"a", "red", 0, false}});
    Director::getInstance()->setContentScaleFactor(2);
    // With the scale left out, the inverse of the factor 2 is used: the arm's 40 becomes 20.
    auto* node = spine::Skeleton::createWithFile("hero.json", "hero.atlas");
    ASSERT_TRUE(node);
    EXPECT_FLOAT_EQ(node->findBone("arm")->data->length, 20);
}

TEST_F(SpineNodeTest, ASkeletonWhollyAtNegativeCoordinatesHasNegativeRightAndTopEdges)
{
    writeSkeleton({{"a", "red", -40, false}});
    auto* node = spine::Skeleton::createWithFile("hero.json", "hero.atlas", 1);
    ASSERT_TRUE(node);
    // The region spans x -48 to -32 and, with this y, -38 to -22. A maximum that started its
    // search from 0 would report 0 for both edges.
    node->getSkeleton()->y = -30;
    const Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMaxX(), -32);
    EXPECT_FLOAT_EQ(box.getMaxY(), -22);
    EXPECT_FLOAT_EQ(box.size.width, 16);
}

TEST_F(SpineNodeTest, FilesThatCannotBeLoadedMakeNoNode)
{
    writeSkeleton({{"a", "red", 0, false}});
    // Cut off inside the bone list, so the file is found but its JSON cannot be parsed.
    folder.write("bad.json", "{\"bones\": [");
    brim::testing::LogCapture log;
    EXPECT_EQ(spine::Skeleton::createWithFile("missing.json", "hero.atlas", 1), nullptr);
    EXPECT_EQ(spine::SkeletonAnimation::createWithFile("hero.json", "missing.atlas", 1), nullptr);
    EXPECT_EQ(spine::SkeletonAnimation::createWithFile("bad.json", "hero.atlas", 1), nullptr);
    // One line for each failed creation: no failure is silent, and none is reported twice.
    EXPECT_EQ(log.take().size(), 3u);
}

TEST_F(SpineNodeTest, APageWhoseImageIsMissingDrawsNothingOfItsRegions)
{
    writeSkeleton({{"a", "red", 0, false}});
    // The page's image is never written, but the size line lets the regions be read, so the node
    // is still made.
    folder.write("lost.atlas", "\nlost.png\nsize: 32,16\nred\n  xy: 0, 0\n  size: 16, 16\n");
    brim::testing::LogCapture log;
    auto* node = spine::Skeleton::createWithFile("hero.json", "lost.atlas", 1);
    ASSERT_TRUE(node);
    node->setPosition(32, 32);
    drawFrame(node);
    EXPECT_EQ(pixelAt(32, 32), kBlack);
    // Black pixels alone could also come from a quad drawn without a texture; the count shows that
    // no batch was issued.
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
}

}  // namespace
