/*
 * Feeds small JSON action texts to ActionTimelineCache and checks the timelines and frames that
 * come out. Helpers build the JSON text, the fixture loads it from a temp file or straight from a
 * string, and the tests cast the resulting frames to their concrete classes to read the values.
 * The cache keeps what it has loaded under a key, so a text is parsed only when its key is new or
 * has been forgotten. The cache, the node reader and the sprite frame cache are singletons, and
 * the fixture destroys them after each test so that no entry or path carries over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <typeinfo>

#include "../platform/TempFolder.h"
#include "../support/LogCapture.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "editors/brimstudio/ActionTimelineCache.h"
#include "editors/brimstudio/NodeReader.h"
#include "foundation/AutoreleasePool.h"

using namespace brim;
using namespace brim::brimstudio::timeline;

namespace {

// An action file: duration, speed and the given timelines (JSON texts).
std::string actionFile(int duration, float speed, const std::string& timelines)
{
    // The timelines text is pasted between the brackets as it is, so it may be empty or hold
    // several objects joined by commas. std::to_string writes 0.5f as 0.500000, which is still a
    // valid JSON number.
    return "{\"action\": {\"duration\": " + std::to_string(duration) + ", \"speed\": " + std::to_string(speed) +
           ", \"timelines\": [" + timelines + "]}}";
}

std::string positionTimeline(int actionTag)
{
    // Two key frames, at index 0 and index 8. The tests look at the second one, because its values
    // differ from both zero and the first frame's.
    return "{\"frameType\": \"PositionFrame\", \"actionTag\": " + std::to_string(actionTag) +
           ", \"frames\": [{\"frameIndex\": 0, \"tween\": true, \"x\": 1, \"y\": 2},"
           " {\"frameIndex\": 8, \"x\": 9, \"y\": 10}]}";
}

// gtest builds a new fixture for each test, so the load counter starts again at 0. That cannot
// clash with old keys, since the cache was destroyed along with the previous fixture.
class TimelineCacheTest : public ::testing::Test {
protected:
    ~TimelineCacheTest() override
    {
        // A destructor's body runs before the members are destroyed, so the singletons go while
        // the pool and the temp folder still exist.
        ActionTimelineCache::destroyInstance();
        NodeReader::destroyInstance();
        SpriteFrameCache::destroyInstance();
    }

    static ActionTimelineCache* cache() { return ActionTimelineCache::getInstance(); }

    // The one timeline of a file of one timeline, loaded under its own name.
    Timeline* onlyTimeline(const std::string& timeline)
    {
        // The counter gives each load its own key, "one-1", then "one-2". With a repeated key the
        // cache would hand back the earlier action and never parse this text.
        ActionTimeline* action =
            cache()->loadAnimationActionWithContent("one-" + std::to_string(++_loaded), actionFile(10, 1, timeline));
        // EXPECT is used because gtest's ASSERT macros return without a value and so need a void
        // function. The next line turns an empty list into null for the caller to check.
        EXPECT_EQ(action->getTimelines().size(), 1u) << timeline;
        return action->getTimelines().empty() ? nullptr : action->getTimelines().at(0);
    }

    // Wraps a single frame object in a timeline of the given type and returns it as Kind, or null
    // when no frame was read or it has another class.
    template <class Kind>
    Kind* onlyFrame(const std::string& frameType, const std::string& frame)
    {
        Timeline* timeline = onlyTimeline("{\"frameType\": \"" + frameType + "\", \"frames\": [" + frame + "]}");
        if (!timeline || timeline->getFrames().empty()) return nullptr;
        // The cast also accepts a class derived from Kind. Where the exact class matters, the test
        // compares typeid instead.
        auto* kind = dynamic_cast<Kind*>(timeline->getFrames().at(0));
        EXPECT_NE(kind, nullptr) << frameType;
        return kind;
    }

    // Members are destroyed in reverse order, so the pool, declared first, outlives the folder and
    // the counter.
    AutoreleasePool pool;
    TempFolder folder;
    int _loaded = 0;
};

TEST_F(TimelineCacheTest, CreateActionClonesTheActionItReadOnce)
{
    const std::string file = folder.write("walk.json", actionFile(30, 0.5f, positionTimeline(3)));
    ActionTimeline* first = cache()->createAction(file);
    // With the file gone, the second createAction can only succeed from what the cache kept.
    std::remove(file.c_str());
    ActionTimeline* second = cache()->createAction(file);

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Both copies must carry the same values, the one made when the file was read and the one made
    // from the cache alone.
    for (ActionTimeline* action : {first, second}) {
        EXPECT_EQ(action->getDuration(), 30);
        EXPECT_FLOAT_EQ(action->getTimeSpeed(), 0.5f);
        ASSERT_EQ(action->getTimelines().size(), 1u);
        const Timeline* timeline = action->getTimelines().at(0);
        EXPECT_EQ(timeline->getActionTag(), 3);
        ASSERT_EQ(timeline->getFrames().size(), 2u);
        auto* last = static_cast<PositionFrame*>(timeline->getFrames().at(1));
        EXPECT_EQ(last->getFrameIndex(), 8u);
        EXPECT_EQ(last->getPosition(), Vec2(9, 10));
    }
    // The clone goes deep: timelines are copied too, so changing one action's timelines leaves the
    // other's alone.
    EXPECT_NE(first->getTimelines().at(0), second->getTimelines().at(0));

    // Until it is forgotten, the file is not read again.
    folder.write("walk.json", actionFile(12, 1, ""));
    // The file now says 12, but the cached action still says 30. Each later step writes a new
    // duration, so the number tells which version of the file was read.
    EXPECT_EQ(cache()->createAction(file)->getDuration(), 30);
    // The cache entry is removed by the same path that createAction was given.
    cache()->removeAction(file);
    EXPECT_EQ(cache()->createAction(file)->getDuration(), 12);
    folder.write("walk.json", actionFile(7, 1, ""));
    // purge needs no path. A result of 12 here would mean the entry from the previous step had
    // survived.
    cache()->purge();
    EXPECT_EQ(cache()->createAction(file)->getDuration(), 7);
}

TEST_F(TimelineCacheTest, CachedContentWinsOverNewContent)
{
    // The second load differs in duration, speed and timelines, so any part taken from it would
    // show. Equal pointers also show that this call returns the cached action itself, where
    // createAction returns a clone.
    ActionTimeline* cached = cache()->loadAnimationActionWithContent("shared", actionFile(5, 1, ""));
    ActionTimeline* again = cache()->loadAnimationActionWithContent("shared", actionFile(99, 2, positionTimeline(1)));
    EXPECT_EQ(again, cached);
    EXPECT_EQ(again->getDuration(), 5);
    EXPECT_TRUE(again->getTimelines().empty());
}

TEST_F(TimelineCacheTest, UnreadableContentGivesAnEmptyActionWithALogLine)
{
    brim::testing::LogCapture log;
    // The first two texts do not parse. The third parses but its root is an array, and in the
    // fourth "timelines" is a number; these two give the same empty action without a log line.
    for (const char* content : {"", "{\"action\": [1, 2", "[\"action\"]", "{\"action\": {\"timelines\": 7}}"}) {
        SCOPED_TRACE(content);
        // Each text serves as its own key, so no pass gets the action of an earlier one.
        ActionTimeline* action = cache()->loadAnimationActionWithContent(content, content);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->getDuration(), 0);
        EXPECT_FLOAT_EQ(action->getTimeSpeed(), 1.0f);
        EXPECT_TRUE(action->getTimelines().empty());
    }
    const auto lines = log.take();
    ASSERT_EQ(lines.size(), 2u);  // the two that are no JSON documents
    EXPECT_NE(lines[1].find("{\"action\": [1, 2"), std::string::npos) << lines[1];
}

TEST_F(TimelineCacheTest, TimelinesWithoutAKnownFrameTypeAreSkipped)
{
    // Four of the five are dropped: a class name that is not the file's name for the type, a
    // missing type, a type that is a number, and an unknown one. The last is kept even though it
    // has no "frames".
    const std::string timelines = "{\"frameType\": \"AnchorPointFrame\", \"frames\": [{\"x\": 1}]},"
                                  "{\"frames\": [{\"x\": 1}]}, {\"frameType\": 7}, {\"frameType\": \"Bogus\"},"
                                  "{\"frameType\": \"AnchorFrame\", \"actionTag\": 4}";
    ActionTimeline* action = cache()->loadAnimationActionWithContent("skips", actionFile(10, 1, timelines));
    ASSERT_EQ(action->getTimelines().size(), 1u);
    EXPECT_EQ(action->getTimelines().at(0)->getActionTag(), 4);
}

TEST_F(TimelineCacheTest, EachFrameTypeReadsItsKeys)
{
    struct Case {
        const char* frameType;
        const char* frame;
        // type_info cannot be copied, but its objects live until the program ends, so a reference
        // is enough.
        const std::type_info& kind;
        std::function<void(Frame*)> check;
    };
    // File names and class names differ in one place: "AnchorFrame" makes an AnchorPointFrame.
    // RotationSkewFrame is read through SkewFrame's getters, while its typeid must still match
    // exactly.
    const Case cases[] = {
        {"VisibleFrame", "{\"value\": true}", typeid(VisibleFrame),
         [](Frame* f) { EXPECT_TRUE(static_cast<VisibleFrame*>(f)->isVisible()); }},
        {"PositionFrame", "{\"x\": 3, \"y\": 4}", typeid(PositionFrame),
         [](Frame* f) { EXPECT_EQ(static_cast<PositionFrame*>(f)->getPosition(), Vec2(3, 4)); }},
        {"ScaleFrame", "{\"x\": 2, \"y\": 3}", typeid(ScaleFrame),
         [](Frame* f) { EXPECT_FLOAT_EQ(static_cast<ScaleFrame*>(f)->getScaleY(), 3.0f); }},
        {"RotationFrame", "{\"rotation\": 45}", typeid(RotationFrame),
         [](Frame* f) { EXPECT_FLOAT_EQ(static_cast<RotationFrame*>(f)->getRotation(), 45.0f); }},
        {"SkewFrame", "{\"x\": 5, \"y\": 6}", typeid(SkewFrame),
         [](Frame* f) { EXPECT_FLOAT_EQ(static_cast<SkewFrame*>(f)->getSkewY(), 6.0f); }},
        {"RotationSkewFrame", "{\"x\": 7, \"y\": 8}", typeid(RotationSkewFrame),
         [](Frame* f) { EXPECT_FLOAT_EQ(static_cast<SkewFrame*>(f)->getSkewX(), 7.0f); }},
        {"AnchorFrame", "{\"x\": 0.25, \"y\": 1}", typeid(AnchorPointFrame),
         [](Frame* f) { EXPECT_EQ(static_cast<AnchorPointFrame*>(f)->getAnchorPoint(), Vec2(0.25f, 1)); }},
        {"InnerActionFrame", "{\"innerActionType\": 2, \"startFrame\": 6}", typeid(InnerActionFrame),
         [](Frame* f) {
             EXPECT_EQ(static_cast<InnerActionFrame*>(f)->getInnerActionType(), 2);
             EXPECT_EQ(static_cast<InnerActionFrame*>(f)->getStartFrameIndex(), 6);
         }},
        {"ColorFrame", "{\"alpha\": 128, \"red\": 266, \"green\": 20, \"blue\": 30}", typeid(ColorFrame),
         [](Frame* f) {
             auto* color = static_cast<ColorFrame*>(f);
             EXPECT_EQ(color->getAlpha(), 128);
             EXPECT_EQ(color->getColor(), Color3B(10, 20, 30));  // the low byte of 266
         }},
        {"TextureFrame", "{\"value\": \"a.png\"}", typeid(TextureFrame),
         [](Frame* f) { EXPECT_EQ(static_cast<TextureFrame*>(f)->getTextureName(), "a.png"); }},
        {"EventFrame", "{\"value\": \"hit\"}", typeid(EventFrame),
         [](Frame* f) { EXPECT_EQ(static_cast<EventFrame*>(f)->getEvent(), "hit"); }},
        {"ZOrderFrame", "{\"value\": -3}", typeid(ZOrderFrame),
         [](Frame* f) { EXPECT_EQ(static_cast<ZOrderFrame*>(f)->getZOrder(), -3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameType);
        // onlyFrame needs the class at compile time. Here it changes from case to case, so the
        // frame is fetched by hand.
        Timeline* timeline = onlyTimeline(std::string("{\"frameType\": \"") + c.frameType + "\", \"frames\": [" +
                                          c.frame + "]}");
        ASSERT_NE(timeline, nullptr);
        ASSERT_EQ(timeline->getFrames().size(), 1u);
        Frame* frame = timeline->getFrames().at(0);
        // typeid of the dereferenced pointer gives the object's real class. This has to be an
        // ASSERT placed before the check, because the checks use static_cast and rely on the class
        // being right.
        ASSERT_EQ(typeid(*frame), c.kind);
        c.check(frame);
    }
}

TEST_F(TimelineCacheTest, MissingKeysTakeTheFilesDefaultsNotTheFramesOwn)
{
    auto* visible = onlyFrame<VisibleFrame>("VisibleFrame", "{\"frameIndex\": 4}");
    EXPECT_FALSE(visible->isVisible());
    EXPECT_FALSE(visible->isTween());  // no "tween": entered, never interpolated
    EXPECT_EQ(visible->getFrameIndex(), 4u);
    // A missing "x" reads as 0, not as the neutral scale of 1, so a file has to write both axes.
    auto* scale = onlyFrame<ScaleFrame>("ScaleFrame", "{\"y\": 2}");
    EXPECT_FLOAT_EQ(scale->getScaleX(), 0.0f);
    EXPECT_EQ(onlyFrame<AnchorPointFrame>("AnchorFrame", "{}")->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(onlyFrame<ColorFrame>("ColorFrame", "{\"red\": 5}")->getAlpha(), 0);
    EXPECT_TRUE(onlyFrame<EventFrame>("EventFrame", "{}")->getEvent().empty());
    EXPECT_TRUE(onlyFrame<PositionFrame>("PositionFrame", "{\"tween\": true}")->isTween());
}

TEST_F(TimelineCacheTest, TextureNamesLieInTheNodeFilesFolderUnlessTheyAreSpriteFrames)
{
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("sheet.png", Rect(0, 0, 4, 4)), "known.png");
    // The path is set directly because no node file is read here. It is simply put in front of the
    // name, so it has to end with a slash.
    NodeReader::getInstance()->setJsonPath("scenes/hero/");
    EXPECT_EQ(onlyFrame<TextureFrame>("TextureFrame", "{\"value\": \"arm.png\"}")->getTextureName(),
              "scenes/hero/arm.png");
    EXPECT_EQ(onlyFrame<TextureFrame>("TextureFrame", "{\"value\": \"known.png\"}")->getTextureName(), "known.png");
    // A missing name stays empty and does not turn into the bare folder path.
    EXPECT_TRUE(onlyFrame<TextureFrame>("TextureFrame", "{}")->getTextureName().empty());
}

}  // namespace
