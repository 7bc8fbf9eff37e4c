/*
 * Tests sprite frames and the cache that reads them from sprite sheets. The helpers build sheet
 * dictionaries in memory or write them with an image to the temp folder, and the tests then ask
 * the cache for frames by name. Two rules run through them: a name already in the cache keeps its
 * frame, and a sheet counts as loaded only while its frames are there, so that loading it again
 * fills in what is missing. Since a known name is not overwritten, tests that reuse a name clear
 * the cache between cases.
 */
#include "sprite_test_context.h"

#include <string>

#include "2d/Animation.h"
#include "2d/SpriteFrame.h"

namespace brim {
namespace {

// Builds a format 0 entry with separate numbers for position and size. The original height is
// negative here, and a caller can pass a negative width, because such sizes must be read without
// their sign.
ValueMap frameFormat0(float x, float y, float w, float h, int originalWidth)
{
    return ValueMap{{"x", Value(x)},          {"y", Value(y)},
                    {"width", Value(w)},      {"height", Value(h)},
                    {"offsetX", Value(1.0f)}, {"offsetY", Value(-2.0f)},
                    {"originalWidth", Value(originalWidth)}, {"originalHeight", Value(-30)}};
}

// Leaves the texture's file name out of the metadata when none is given; the tests that do so pass
// the texture to the cache directly.
ValueMap sheet(const ValueMap& frames, int format, const std::string& textureFile = "")
{
    ValueMap metadata{{"format", Value(format)}};
    if (!textureFile.empty()) {
        metadata["textureFileName"] = Value(textureFile);
    }
    return ValueMap{{"frames", Value(frames)}, {"metadata", Value(metadata)}};
}

class SpriteFrameCacheTest : public testing::SpriteTestContext {
protected:
    // A 64 x 64 sheet image in the temp folder.
    std::string writeSheetImage(const std::string& name)
    {
        const std::string path = folder.path() + name;
        savePng(path, 64, 64, solid(64, 64, {10, 20, 30, 255}));
        return path;
    }

    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, FramePixelsAndPointsFollowTheContentScale)
{
    // At a scale of 2 a point is two pixels, so the rect at 10, 10 with size 20, 20 becomes 20, 20
    // with size 40, 40 in pixels. The offset goes the other way: 4, 6 in pixels is 2, 3 in points.
    Director::getInstance()->setContentScaleFactor(2.0f);
    Texture2D* white = texture(2, 2, solid(2, 2, {255, 255, 255, 255}));
    SpriteFrame* frame = SpriteFrame::createWithTexture(white, Rect(10, 10, 20, 20));
    EXPECT_EQ(frame->getRectInPixels(), Rect(20, 20, 40, 40));
    EXPECT_EQ(frame->getOriginalSizeInPixels(), Size(40, 40));
    frame->setOffsetInPixels(Vec2(4, 6));
    EXPECT_EQ(frame->getOffset(), Vec2(2, 3));

    // Taken just before cloning, so the difference of one is the clone's own reference.
    const unsigned int before = white->getReferenceCount();
    SpriteFrame* copy = frame->clone();
    EXPECT_EQ(copy->getTexture(), white);
    EXPECT_EQ(white->getReferenceCount(), before + 1) << "the clone shares the texture";
    EXPECT_EQ(copy->getRectInPixels(), frame->getRectInPixels());

    EXPECT_EQ(SpriteFrame::create("", Rect(0, 0, 1, 1))->getTexture(), nullptr);
    // Creating a frame for a file that does not exist still gives a frame. The texture is asked
    // for twice because the first failed attempt must not change the second answer.
    SpriteFrame* missing = SpriteFrame::create(folder.path() + "absent.png", Rect(0, 0, 1, 1));
    EXPECT_EQ(missing->getTexture(), nullptr);
    EXPECT_EQ(missing->getTexture(), nullptr) << "asked again, still nothing";
    white->release();
}

TEST_F(SpriteFrameCacheTest, EachSheetFormatGivesItsFrameGeometry)
{
    // One frame in the notation of a format, followed by the geometry that must come out of it, in
    // pixels.
    struct Case {
        int format;
        ValueMap frame;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // The expected values show where the formats differ. Format 0 turns -40 and -30 into a size of
    // 40, 30. Format 1 ignores the rotated entry that format 2 obeys, though both get the same
    // dictionary. Format 3 takes the position from textureRect but the size from spriteSize, so
    // the 40, 40 in its rect is not used.
    const Case cases[] = {
        {0, frameFormat0(1, 2, 3, 4, -40), Rect(1, 2, 3, 4), false, Vec2(1, -2), Size(40, 30)},
        {1,
         ValueMap{{"frame", Value("{{5,6},{7,8}}")}, {"offset", Value("{1,1}")}, {"sourceSize", Value("{9,10}")},
                  {"rotated", Value(true)}},
         Rect(5, 6, 7, 8), false, Vec2(1, 1), Size(9, 10)},
        {2,
         ValueMap{{"frame", Value("{{5,6},{7,8}}")}, {"offset", Value("{1,1}")}, {"sourceSize", Value("{9,10}")},
                  {"rotated", Value(true)}},
         Rect(5, 6, 7, 8), true, Vec2(1, 1), Size(9, 10)},
        {3,
         ValueMap{{"spriteSize", Value("{3,4}")}, {"spriteOffset", Value("{-1,2}")},
                  {"spriteSourceSize", Value("{6,6}")}, {"textureRect", Value("{{8,9},{40,40}}")},
                  {"textureRotated", Value(true)}},
         Rect(8, 9, 3, 4), true, Vec2(-1, 2), Size(6, 6)},
    };
    Texture2D* white = texture(64, 64, solid(64, 64, {255, 255, 255, 255}));
    for (const Case& c : cases) {
        // The cases share the name f, and without this the frame of the first case would be kept
        // for the rest.
        cache()->removeSpriteFrames();
        cache()->addSpriteFramesWithDictionary(sheet(ValueMap{{"f", Value(c.frame)}}, c.format), white);
        SpriteFrame* frame = cache()->getSpriteFrame("f");
        ASSERT_NE(frame, nullptr) << "format " << c.format;
        EXPECT_EQ(frame->getRectInPixels(), c.rect) << "format " << c.format;
        EXPECT_EQ(frame->isRotated(), c.rotated) << "format " << c.format;
        EXPECT_EQ(frame->getOffsetInPixels(), c.offset) << "format " << c.format;
        EXPECT_EQ(frame->getOriginalSizeInPixels(), c.original) << "format " << c.format;
        EXPECT_EQ(frame->getTexture(), white);
    }
    white->release();
}

TEST_F(SpriteFrameCacheTest, MalformedSheetsAddNothingAndDoNotCrash)
{
    Texture2D* white = texture(2, 2, solid(2, 2, {255, 255, 255, 255}));
    // Numbered from 0 in the loop below: no frames entry, frames that are a string, a frame that
    // is a number, metadata that is a string, an unknown format 7, and a rect given as an array.
    const ValueMap sheets[] = {
        ValueMap{},
        ValueMap{{"frames", Value("not a dictionary")}},
        ValueMap{{"frames", Value(ValueMap{{"f", Value(3)}})}},
        ValueMap{{"frames", Value(ValueMap{{"f", Value(frameFormat0(0, 0, 1, 1, 1))}})},
                 {"metadata", Value("not a dictionary")}},
        sheet(ValueMap{{"f", Value(frameFormat0(0, 0, 1, 1, 1))}}, 7),
        sheet(ValueMap{{"f", Value(ValueMap{{"frame", Value(ValueVector{Value(1)})}})}}, 2),
    };
    // Follows the position in the list, so reordering the sheets means changing the two numbers
    // tested below.
    int i = 0;
    for (const ValueMap& malformed : sheets) {
        cache()->removeSpriteFrames();
        cache()->addSpriteFramesWithDictionary(malformed, white);
        SpriteFrame* frame = cache()->getSpriteFrame("f");
        if (i == 3 || i == 5) {
            // Unreadable metadata reads as format 0; an unreadable rect as the zero rect.
            ASSERT_NE(frame, nullptr) << "sheet " << i;
        } else {
            EXPECT_EQ(frame, nullptr) << "sheet " << i;
        }
        ++i;
    }
    white->release();
}

TEST_F(SpriteFrameCacheTest, ASheetLoadsOnceWithItsTextureBesideIt)
{
    // The image has the sheet's base name and folder, which is how the texture is found when no
    // file name is given.
    writeSheetImage("ui/icons.png");
    const std::string plist = folder.path() + "ui/icons.plist";
    ValueMap frames{{"a", Value(frameFormat0(0, 0, 8, 8, 8))}, {"b", Value(frameFormat0(8, 0, 8, 8, 8))}};
    savePlist(plist, ValueMap{{"frames", Value(frames)}});  // no metadata: format 0, texture from the name

    cache()->addSpriteFrames(plist);
    ASSERT_NE(cache()->getSpriteFrame("a"), nullptr);
    EXPECT_TRUE(cache()->isPlistLoaded(plist));
    SpriteFrame* first = cache()->getSpriteFrame("a");
    cache()->addSpriteFrames(plist);
    // The same pointer, so the frame was neither read again nor replaced.
    EXPECT_EQ(cache()->getSpriteFrame("a"), first) << "a second load adds nothing";

    // Losing a single frame makes the sheet count as not loaded. Otherwise the next load would be
    // skipped and b could not come back.
    cache()->removeSpriteFrameByName("b");
    EXPECT_FALSE(cache()->isPlistLoaded(plist));
    cache()->addSpriteFrames(plist);
    EXPECT_EQ(cache()->getSpriteFrame("a"), first) << "frames already there are kept";
    EXPECT_NE(cache()->getSpriteFrame("b"), nullptr) << "the missing frame comes back";

    // Removes the frames the sheet defines, so the count falls to 0 because no other sheet is in
    // the cache.
    cache()->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache()->isPlistLoaded(plist));
}

TEST_F(SpriteFrameCacheTest, ASheetWhoseTextureDoesNotLoadIsTriedAgainLater)
{
    const std::string plist = folder.path() + "sheet.plist";
    savePlist(plist, sheet(ValueMap{{"a", Value(frameFormat0(0, 0, 8, 8, 8))}}, 0, "pictures/sheet.png"));
    // The image does not exist yet. The failed load must add no frames and must not mark the sheet
    // as loaded, or the second attempt would be skipped.
    cache()->addSpriteFrames(plist);
    EXPECT_EQ(cache()->getSpriteFrame("a"), nullptr);
    EXPECT_FALSE(cache()->isPlistLoaded(plist));

    writeSheetImage("pictures/sheet.png");  // textureFileName is relative to the sheet
    cache()->addSpriteFrames(plist);
    EXPECT_NE(cache()->getSpriteFrame("a"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AliasesResolveAndRemovingByAliasRemovesTheFrame)
{
    Texture2D* white = texture(64, 64, solid(64, 64, {255, 255, 255, 255}));
    // A format 3 entry can list further names for the same frame.
    ValueMap frame{{"spriteSize", Value("{3,4}")},        {"spriteOffset", Value("{0,0}")},
                   {"spriteSourceSize", Value("{3,4}")},  {"textureRect", Value("{{0,0},{3,4}}")},
                   {"textureRotated", Value(false)},      {"aliases", Value(ValueVector{Value("a"), Value("b")})}};
    cache()->addSpriteFramesWithDictionary(sheet(ValueMap{{"icon", Value(frame)}}, 3), white);
    SpriteFrame* icon = cache()->getSpriteFrame("icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(cache()->getSpriteFrame("a"), icon);
    EXPECT_EQ(cache()->getSpriteFrame("b"), icon);

    // The alias leads to the frame's real name, and the frame is removed under that name, so icon
    // is gone as well.
    cache()->removeSpriteFrameByName("a");
    EXPECT_EQ(cache()->getSpriteFrame("icon"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrame("a"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrame("nothing"), nullptr);

    // Two sheets defining one name keep the first sheet's frame.
    cache()->addSpriteFramesWithDictionary(sheet(ValueMap{{"icon", Value(frame)}}, 3), white);
    SpriteFrame* kept = cache()->getSpriteFrame("icon");
    // A different format and rect for the same name; the pointer check shows that the newcomer is
    // dropped.
    cache()->addSpriteFramesWithDictionary(sheet(ValueMap{{"icon", Value(frameFormat0(9, 9, 1, 1, 1))}}, 0), white);
    EXPECT_EQ(cache()->getSpriteFrame("icon"), kept);
    white->release();
}

TEST_F(SpriteFrameCacheTest, UnusedFramesPurgeButOnesAnAnimationHoldsStay)
{
    Texture2D* white = texture(64, 64, solid(64, 64, {255, 255, 255, 255}));
    cache()->addSpriteFramesWithDictionary(
        sheet(ValueMap{{"held", Value(frameFormat0(0, 0, 1, 1, 1))}, {"loose", Value(frameFormat0(1, 0, 1, 1, 1))}},
              0),
        white);
    Vector<SpriteFrame*> frames;
    frames.pushBack(cache()->getSpriteFrame("held"));
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    // Clearing the pool below gives up the animation's creation reference, so it needs one of its
    // own to go on holding its frame.
    animation->retain();
    // This list holds a reference to the frame too, and would keep it in use even without the
    // animation.
    frames.clear();
    PoolManager::getInstance()->getCurrentPool()->clear();  // the frames' creation references

    // A frame is unused when the cache has the last reference to it. That is true of loose, while
    // held is also referenced through the animation.
    cache()->removeUnusedSpriteFrames();
    EXPECT_NE(cache()->getSpriteFrame("held"), nullptr);
    EXPECT_EQ(cache()->getSpriteFrame("loose"), nullptr);

    // Removal by texture does not ask who uses a frame: held leaves the cache here, though the
    // animation still refers to it.
    cache()->removeSpriteFramesFromTexture(white);
    EXPECT_EQ(cache()->getSpriteFrameCount(), 0u);
    animation->release();
    white->release();
}

}  // namespace
}  // namespace brim
