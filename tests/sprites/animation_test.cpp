/*
 * Tests animations and the cache that builds them from dictionaries and plist files. The fixture
 * puts two named sprite frames into the sprite frame cache, and the animation descriptions then
 * refer to those names, so a name that is absent there stands for a missing frame. The tests
 * follow the data from frames and their delay units to a duration, then through both dictionary
 * formats, and last from files on disk, where the sprite sheet has to load before the animation
 * can find its frames.
 */
#include "sprite_test_context.h"

#include <string>

#include "2d/Animation.h"
#include "2d/SpriteFrame.h"

namespace brim {
namespace {

class AnimationTest : public testing::SpriteTestContext {
protected:
    void SetUp() override
    {
        // The base class goes first here and in TearDown, so the fixture's own reference to the
        // texture is still held while the base tears down.
        SpriteTestContext::SetUp();
        white = texture(64, 64, solid(64, 64, {255, 255, 255, 255}));
        for (const char* name : {"walk1", "walk2"}) {
            // These two names are the ones the dictionaries below can find; the name gone is never
            // added.
            SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(white, Rect(0, 0, 8, 8)),
                                                            name);
        }
    }
    void TearDown() override
    {
        SpriteTestContext::TearDown();
        white->release();
    }

    // Every call makes a new sprite frame on the shared texture, so frames from two calls are
    // separate objects.
    AnimationFrame* frameOf(float units) { return AnimationFrame::create(frame(), units, ValueMap()); }
    SpriteFrame* frame() { return SpriteFrame::createWithTexture(white, Rect(0, 0, 4, 4)); }

    // A format 2 entry is a dictionary with a delay of its own, where format 1 has just the
    // frame's name.
    static ValueMap format2Frame(const std::string& name, float units)
    {
        return ValueMap{{"spriteframe", Value(name)}, {"delayUnits", Value(units)}};
    }

    // Owned by the fixture from SetUp until TearDown releases it.
    Texture2D* white = nullptr;
};

TEST_F(AnimationTest, DurationIsTheDelayUnitsTimesTheDelayPerUnit)
{
    Vector<SpriteFrame*> spriteFrames;
    for (int i = 0; i < 3; ++i) {
        spriteFrames.pushBack(frame());
    }
    // Frames made from bare sprite frames count one unit each, so three of them at 0.1 seconds
    // last 0.3 seconds.
    Animation* even = Animation::createWithSpriteFrames(spriteFrames, 0.1f);
    EXPECT_FLOAT_EQ(even->getTotalDelayUnits(), 3.0f);
    EXPECT_FLOAT_EQ(even->getDuration(), 0.3f);
    EXPECT_EQ(even->getLoops(), 1u);

    Vector<AnimationFrame*> frames;
    frames.pushBack(frameOf(1));
    frames.pushBack(frameOf(2));
    frames.pushBack(frameOf(0.5f));
    // The units add up to 1 + 2 + 0.5 = 3.5, and 3.5 times 0.2 seconds is 0.7.
    Animation* uneven = Animation::create(frames, 0.2f);
    EXPECT_FLOAT_EQ(uneven->getDuration(), 0.7f);

    // The total is a stored number and not a sum over the current frames, so it stays at 3.5 even
    // with an empty list. Code that swaps frames cannot rely on the duration following.
    uneven->setFrames(Vector<AnimationFrame*>());
    EXPECT_FLOAT_EQ(uneven->getTotalDelayUnits(), 3.5f) << "setFrames does not recount";
}

TEST_F(AnimationTest, AnimationClonesShareFramesWhileFrameClonesCopyTheirSpriteFrame)
{
    Vector<AnimationFrame*> frames;
    frames.pushBack(frameOf(1));
    Animation* original = Animation::create(frames, 0.1f, 3);
    original->setRestoreOriginalFrame(true);
    Animation* copy = original->clone();
    EXPECT_EQ(copy->getLoops(), 3u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    // Writing through the copy and reading through the original shows that both lists hold the
    // same frame object.
    copy->getFrames().at(0)->setDelayUnits(5);
    EXPECT_FLOAT_EQ(original->getFrames().at(0)->getDelayUnits(), 5.0f);

    // Cloning the frame itself goes one level deeper: the sprite frame is a new object with an
    // equal rect.
    AnimationFrame* frameCopy = original->getFrames().at(0)->clone();
    EXPECT_NE(frameCopy->getSpriteFrame(), original->getFrames().at(0)->getSpriteFrame());
    EXPECT_EQ(frameCopy->getSpriteFrame()->getRect(), original->getFrames().at(0)->getSpriteFrame()->getRect());
}

TEST_F(AnimationTest, TheCacheReadsBothFormatsAndSkipsMissingFrames)
{
    AnimationCache* cache = AnimationCache::getInstance();
    // Without a properties entry the dictionary is read as format 1, where frames lists names and
    // delay is the time per unit. One of the three names of walk is missing, which leaves two
    // frames; ghost has no name that can be found.
    cache->addAnimationsWithDictionary(
        ValueMap{{"animations",
                  Value(ValueMap{
                      {"walk", Value(ValueMap{{"frames", Value(ValueVector{Value("walk1"), Value("gone"),
                                                                           Value("walk2")})},
                                              {"delay", Value(0.25f)}})},
                      {"ghost", Value(ValueMap{{"frames", Value(ValueVector{Value("gone")})}, {"delay", Value(1)}})},
                  })}},
        "anims.plist");
    Animation* walk = cache->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.25f);
    EXPECT_EQ(cache->getAnimation("ghost"), nullptr) << "format 1 stores no animation without frames";

    // The sheet list is empty because the frames it would bring are already in the cache.
    const ValueMap properties{{"format", Value(2)}, {"spritesheets", Value(ValueVector())}};
    // Of the three entries of run, just the first gives a frame: the second names a missing one
    // and the third is a string instead of a dictionary. That leaves 2 units, and at 0.1 seconds
    // per unit the duration is 0.2.
    cache->addAnimationsWithDictionary(
        ValueMap{{"properties", Value(properties)},
                 {"animations",
                  Value(ValueMap{
                      {"run", Value(ValueMap{{"delayPerUnit", Value(0.1f)},
                                             {"restoreOriginalFrame", Value(true)},
                                             {"frames", Value(ValueVector{Value(format2Frame("walk1", 2)),
                                                                          Value(format2Frame("gone", 1)),
                                                                          Value("not a frame")})}})},
                      {"still", Value(ValueMap{{"loops", Value(0)},
                                               {"frames", Value(ValueVector{Value(format2Frame("gone", 1))})}})},
                  })}},
        "anims.plist");
    Animation* run = cache->getAnimation("run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getLoops(), 1u) << "no loops key: once";
    EXPECT_TRUE(run->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(run->getTotalDelayUnits(), 2.0f);
    EXPECT_FLOAT_EQ(run->getDuration(), 0.2f);
    Animation* still = cache->getAnimation("still");
    ASSERT_NE(still, nullptr) << "format 2 stores an animation even without frames";
    // An explicit 0 is kept and not replaced by the default of one loop.
    EXPECT_EQ(still->getLoops(), 0u);
    EXPECT_TRUE(still->getFrames().empty());

    // Neither this call with format 3 nor the next one with a string for its animations has an
    // expectation after it: the test asks that they return.
    cache->addAnimationsWithDictionary(
        ValueMap{{"properties", Value(ValueMap{{"format", Value(3)}})}, {"animations", Value(ValueMap{})}}, "x");
    cache->addAnimationsWithDictionary(ValueMap{{"animations", Value("not a dictionary")}}, "x");
}

TEST_F(AnimationTest, SheetsNamedByTheFileLoadBeforeItsAnimations)
{
    savePng(folder.path() + "hero.png", 16, 16, solid(16, 16, {1, 2, 3, 255}));
    // The sheet has no metadata, so its texture is looked for under the sheet's own name,
    // hero.png.
    savePlist(folder.path() + "hero.plist",
              ValueMap{{"frames", Value(ValueMap{{"hero1", Value(ValueMap{{"x", Value(0)},
                                                                         {"y", Value(0)},
                                                                         {"width", Value(8)},
                                                                         {"height", Value(8)}})}})}});
    const std::string animations = folder.path() + "hero-anims.plist";
    // The sheet is listed by its bare name, and the check on the full path below shows that it is
    // found beside the animation file.
    savePlist(animations,
              ValueMap{{"properties", Value(ValueMap{{"format", Value(2)},
                                                     {"spritesheets", Value(ValueVector{Value("hero.plist")})}})},
                       {"animations",
                        Value(ValueMap{{"idle", Value(ValueMap{{"frames", Value(ValueVector{
                                                                              Value(format2Frame("hero1", 1))})}})}})}});
    AnimationCache::getInstance()->addAnimations(animations);
    Animation* idle = AnimationCache::getInstance()->getAnimation("idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(idle->getFrames().size(), 1u);
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isPlistLoaded(folder.path() + "hero.plist"));

    Animation* replacement = Animation::create();
    // Keeps the old animation alive after it is replaced, so that its count can still be read. The
    // count is compared with an earlier reading because other holders may add to it.
    idle->retain();
    const unsigned int held = idle->getReferenceCount();
    AnimationCache::getInstance()->addAnimation(replacement, "idle");
    EXPECT_EQ(idle->getReferenceCount(), held - 1) << "the replaced animation is released";
    idle->release();
}

}  // namespace
}  // namespace brim
