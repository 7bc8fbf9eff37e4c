/*
 * Feeds JSON text straight to the armature reader and checks the records it leaves in the manager,
 * or the sheet names it leaves in the load context. Each case calls decode(), which prepares the
 * context and runs the reader, and then looks records up by name. Much of the expected outcome
 * hangs on the version number in the text, which decides how frames are placed, whether skews are
 * unwrapped and whether colours count. The manager is shared by the whole process, so cases that
 * decode several texts destroy it between rounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "ArmatureExportText.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "../support/Angles.h"

using namespace brim;
using namespace brim::brimstudio;
using brim::testing::armatureExportWithFrames;
using brim::testing::loadedArmTrack;

namespace {

class ArmatureJsonReaderTest : public ::testing::Test {
protected:
    // The manager outlives the fixture, so without this a later test could find records of an
    // earlier one.
    void TearDown() override { ArmatureDataManager::destroyInstance(); }

    static ArmatureDataManager* manager() { return ArmatureDataManager::getInstance(); }

    // Returns what the reader returns: true when the text parses, even if it yields no usable
    // records.
    bool decode(const std::string& json, const std::string& fileName = "hero.json")
    {
        _context._fileName = fileName;
        // Keeps the folder with its slash: "anim/hero.ExportJson" gives "anim/". Without a slash,
        // rfind returns npos, adding 1 wraps it to 0, and the base path is empty.
        _context._basePath = fileName.substr(0, fileName.rfind('/') + 1);
        return DataReaderHelper::readJsonExport(json, _context);
    }

    // Lives as long as the test, so flags and queued sheets carry over from one decode() to the
    // next.
    LoadContext _context;
};

TEST_F(ArmatureJsonReaderTest, ByteOrderMarkIsSkippedAndPositionsFollowTheContentScale)
{
    ASSERT_TRUE(decode("\xEF\xBB\xBF" R"({"content_scale": 0.5, "armature_data": [{"name": "hero",
        "bone_data": [{"name": "arm", "parent": "body", "x": 100, "y": -40, "kX": 0.5, "cY": 2, "z": 3,
            "display_data": [{"displayType": 0, "name": "arm.png", "skin_data": [{"x": 10, "y": 4, "kY": 0.25}]}]}]}]})",
                       "anim/hero.ExportJson"));
    ArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(armature, nullptr);
    BoneData* bone = armature->getBoneData("arm");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->_parentName, "body");
    // Positions are multiplied by the content scale, 100 * 0.5 = 50 and -40 * 0.5 = -20, whereas
    // skews and scales are taken as written. The missing cX leaves scaleX at 1.
    EXPECT_EQ(bone->_x, 50.0f);
    EXPECT_EQ(bone->_y, -20.0f);
    EXPECT_EQ(bone->_skewX, 0.5f);
    EXPECT_EQ(bone->_scaleX, 1.0f);
    EXPECT_EQ(bone->_scaleY, 2.0f);
    EXPECT_EQ(bone->_zOrder, 3);
    EXPECT_EQ(armature->_dataVersion, 0.1f) << "no version: the oldest";

    auto* sprite = dynamic_cast<SpriteDisplayData*>(bone->getDisplayData(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->_displayName, "arm.png");
    // The content scale applies to the skin's offset as well: 10 becomes 5 and 4 becomes 2.
    EXPECT_EQ(sprite->_skinTransform._x, 5.0f);
    EXPECT_EQ(sprite->_skinTransform._y, 2.0f);
    EXPECT_EQ(sprite->_skinTransform._skewX, 1.0f) << "a skin without kX has skew 1";
    EXPECT_EQ(sprite->_skinTransform._skewY, 0.25f);
}

TEST_F(ArmatureJsonReaderTest, DisplayKindsFollowDisplayType)
{
    ASSERT_TRUE(decode(R"({"armature_data": [{"name": "boom", "bone_data": [{"name": "b", "display_data": [
        {"displayType": 1, "name": "flame"},
        {"displayType": 2, "plist": "fire.plist", "name": "ignored"},
        {"displayType": 7, "name": "ignored"},
        {"name": "plain.png"}]}]}]})",
                       "fx/boom.json"));
    BoneData* bone = manager()->getArmatureData("boom")->getBoneData("b");
    ASSERT_EQ(bone->_displays.size(), 4u);
    EXPECT_NE(dynamic_cast<ArmatureDisplayData*>(bone->getDisplayData(0)), nullptr);
    EXPECT_EQ(bone->getDisplayData(0)->_displayName, "flame");
    EXPECT_NE(dynamic_cast<ParticleDisplayData*>(bone->getDisplayData(1)), nullptr);
    // A particle takes its name from "plist" and not from "name", and the folder of the export is
    // put in front. Names of armatures and sprites stay as written.
    EXPECT_EQ(bone->getDisplayData(1)->_displayName, "fx/fire.plist");
    EXPECT_NE(dynamic_cast<SpriteDisplayData*>(bone->getDisplayData(2)), nullptr);
    // An unknown type falls back to a sprite record that keeps the number 7 but reads no name. A
    // display with no type at all is an ordinary sprite and does get its name.
    EXPECT_EQ(bone->getDisplayData(2)->_displayType, 7);
    EXPECT_EQ(bone->getDisplayData(2)->_displayName, "");
    EXPECT_EQ(bone->getDisplayData(3)->_displayType, kDisplaySprite);
    EXPECT_EQ(bone->getDisplayData(3)->_displayName, "plain.png");
}

TEST_F(ArmatureJsonReaderTest, DataVersionChoosesBetweenDurationsAndFrameIndexes)
{
    struct Case {
        const char* version;
        const char* frame;
        int frameIndex, duration;
    };
    // Before 0.3 a frame is described by its duration "dr" (1 if missing) and "fi" is ignored.
    // From 0.3 on it is the other way round: "fi" gives the index (0 if missing) and the duration
    // stays 1.
    const Case cases[] = {
        {"0.2", R"({"dr": 3, "fi": 9})", 0, 3},
        {"0.2", R"({"fi": 9})", 0, 1},
        {"0.35", R"({"dr": 3, "fi": 9})", 9, 1},
        {"0.35", R"({"dr": 3})", 0, 1},
    };
    for (const Case& c : cases) {
        // Each round uses the same names, so an empty manager makes sure that the track found
        // comes from this round's text.
        ArmatureDataManager::destroyInstance();
        ASSERT_TRUE(decode(armatureExportWithFrames(c.version, c.frame)));
        ASSERT_NE(loadedArmTrack(), nullptr);
        FrameData* frame = loadedArmTrack()->getFrameData(0);
        EXPECT_EQ(frame->_frameIndex, c.frameIndex) << c.version << " " << c.frame;
        EXPECT_EQ(frame->_duration, c.duration) << c.version << " " << c.frame;
    }
}

TEST_F(ArmatureJsonReaderTest, OldFramesArePlacedByTheirDurationsAndClosedByACopy)
{
    ASSERT_TRUE(decode(armatureExportWithFrames("0.2", R"({"dr": 2, "x": 1}, {"dr": 2, "x": 2}, {"dr": 3, "x": 3, "evt": "end"})")));
    MovementBoneData* frames = loadedArmTrack();
    ASSERT_NE(frames, nullptr);
    // Three frames become four, because a copy of the last one marks where the track ends.
    ASSERT_EQ(frames->_frames.size(), 4u);
    std::vector<int> indexes;
    for (FrameData* frame : frames->_frames) {
        indexes.push_back(frame->_frameIndex);
    }
    // Each index is the sum of the durations before it: 0, then 2, then 2 + 2 = 4. The closing
    // copy stands at 4 + 3 = 7, which is also the length of the track.
    EXPECT_EQ(indexes, (std::vector<int>{0, 2, 4, 7}));
    EXPECT_EQ(frames->_duration, 7.0f);
    EXPECT_EQ(frames->getFrameData(3)->_x, 3.0f);
    // The closing copy takes over the last frame's pose and its duration of 3, although nothing
    // follows it.
    EXPECT_EQ(frames->getFrameData(3)->_duration, 3);
    EXPECT_EQ(frames->getFrameData(2)->_eventName, "end");

    // From 0.3 on the file places its frames and the track has no closing copy.
    ArmatureDataManager::destroyInstance();
    ASSERT_TRUE(decode(armatureExportWithFrames("0.3", R"({"fi": 0}, {"fi": 5})")));
    EXPECT_EQ(loadedArmTrack()->_frames.size(), 2u);
    // In this layout the track's length is not derived from its frames: it stays 0 even though the
    // last index is 5.
    EXPECT_EQ(loadedArmTrack()->_duration, 0.0f);
}

TEST_F(ArmatureJsonReaderTest, SkewsBefore1Point0AreUnwrappedTowardsTheNextFrame)
{
    const std::string frames = R"({"fi": 0, "kX": 3.0, "kY": -3.0}, {"fi": 5, "kX": -3.0, "kY": 3.0})";
    ASSERT_TRUE(decode(armatureExportWithFrames("0.5", frames)));
    // From 3.0 to the next frame's -3.0 is 6.0, more than half a turn, so the earlier frame moves
    // by a whole turn to 3.0 - 6.2832 = -3.2832. The step left is 0.2832, and tweening takes the
    // short way round. kY mirrors this with -3.0 + 6.2832 = 3.2832.
    EXPECT_NEAR(loadedArmTrack()->getFrameData(0)->_skewX, 3.0 - 2 * kPiDouble, 1e-5);
    EXPECT_NEAR(loadedArmTrack()->getFrameData(0)->_skewY, -3.0 + 2 * kPiDouble, 1e-5);
    // The last frame has no successor to be aligned with and keeps its value.
    EXPECT_EQ(loadedArmTrack()->getFrameData(1)->_skewX, -3.0f);

    ArmatureDataManager::destroyInstance();
    ASSERT_TRUE(decode(armatureExportWithFrames("1.0", frames)));
    EXPECT_EQ(loadedArmTrack()->getFrameData(0)->_skewX, 3.0f);
}

TEST_F(ArmatureJsonReaderTest, FrameMembersAndEasingParametersReachTheRecord)
{
    ASSERT_TRUE(decode(armatureExportWithFrames("1.1", R"({"fi": 0, "twE": -1, "dI": 2, "bd_src": 1, "bd_dst": 1,
        "tweenFrame": false, "twEP": [0.1, 0.2, "x", 0.4], "color": {"r": 10, "a": 128}}, {"fi": 4})")));
    FrameData* frame = loadedArmTrack()->getFrameData(0);
    EXPECT_EQ(frame->_tweenEasing, -1);
    EXPECT_EQ(frame->_displayIndex, 2);
    EXPECT_EQ(frame->_blendFunc, BlendFunc(1, 1));
    EXPECT_FALSE(frame->_isTween);
    // The odd element keeps its place as 0 instead of being dropped; otherwise 0.4 would slide to
    // index 2 and the count would be 3.
    ASSERT_EQ(frame->getEasingParamCount(), 4);
    EXPECT_EQ(frame->getEasingParams()[2], 0.0f) << "an element of another kind reads 0";
    EXPECT_EQ(frame->getEasingParams()[3], 0.4f);
    EXPECT_TRUE(frame->_hasColor);
    // Channels missing from the colour member default to 255, so only red and alpha differ from
    // opaque white.
    EXPECT_EQ((std::vector<int>{frame->_r, frame->_g, frame->_b, frame->_a}), (std::vector<int>{10, 255, 255, 128}));

    FrameData* plain = loadedArmTrack()->getFrameData(1);
    // These are the blend factors a frame gets when it names neither "bd_src" nor "bd_dst".
    EXPECT_EQ(plain->_blendFunc, BlendFunc(770, 771));
    EXPECT_TRUE(plain->_isTween);
    EXPECT_EQ(plain->getEasingParamCount(), 0);
    // Without parameters the pointer is null, so callers have to look at the count before reading
    // an element.
    EXPECT_EQ(plain->getEasingParams(), nullptr);
    EXPECT_FALSE(plain->_hasColor);
}

TEST_F(ArmatureJsonReaderTest, ColourMemberCountsOnlyFrom1Point1)
{
    for (const char* version : {"1.0", "1.1"}) {
        ArmatureDataManager::destroyInstance();
        ASSERT_TRUE(decode(R"({"armature_data": [{"name": "hero", "version": )" + std::string(version) +
                           R"(, "bone_data": [{"name": "arm", "color": {"g": 7}}]}]})"));
        BoneData* bone = manager()->getArmatureData("hero")->getBoneData("arm");
        const bool newer = std::string(version) == "1.1";
        // At 1.0 the member is passed over completely: the flag stays off and green keeps its
        // default of 255 instead of 7.
        EXPECT_EQ(bone->_hasColor, newer) << version;
        EXPECT_EQ(bone->_g, newer ? 7 : 255) << version;
    }
}

TEST_F(ArmatureJsonReaderTest, MovementScaleCountsOnlyWithADuration)
{
    struct Case {
        const char* members;
        float scale;
        int duration;
    };
    // The scale "sc" is read only next to a numeric "dr". A duration given as the text "10" counts
    // as missing, so both values keep their defaults, 0 and 1. The loop flag and "to" do not
    // depend on it.
    const Case cases[] = {
        {R"("sc": 2)", 1.0f, 0},
        {R"("dr": 10, "sc": 2)", 2.0f, 10},
        {R"("dr": "10", "sc": 2)", 1.0f, 0},
    };
    for (const Case& c : cases) {
        ArmatureDataManager::destroyInstance();
        ASSERT_TRUE(decode(R"({"animation_data": [{"name": "hero", "mov_data": [{"name": "walk", "lp": false, "to": 4, )" +
                           std::string(c.members) + "}]}]}"));
        MovementData* movement = manager()->getAnimationData("hero")->getMovement("walk");
        EXPECT_EQ(movement->_scale, c.scale) << c.members;
        EXPECT_EQ(movement->_duration, c.duration) << c.members;
        EXPECT_FALSE(movement->_loop);
        EXPECT_EQ(movement->_durationTo, 4);
    }
}

TEST_F(ArmatureJsonReaderTest, AnimationsWithoutArmatureReadTheOldestLayout)
{
    ASSERT_TRUE(decode(R"({"animation_data": [{"name": "hero", "mov_data": [{"name": "walk",
        "mov_bone_data": [{"name": "arm", "dl": 0.5, "frame_data": [{"dr": 5, "fi": 3}]}]}]}]})"));
    ASSERT_NE(loadedArmTrack(), nullptr);
    EXPECT_EQ(loadedArmTrack()->_delay, 0.5f);
    // With no armature in the text to supply a version, the layout before 0.3 applies: "fi" 3 is
    // ignored and "dr" 5 counts. One frame therefore gives a track of length 5 and two entries,
    // the second being the closing copy.
    EXPECT_EQ(loadedArmTrack()->_duration, 5.0f);
    EXPECT_EQ(loadedArmTrack()->_frames.size(), 2u);
}

TEST_F(ArmatureJsonReaderTest, TexturesTakeZeroPivotsAndReversedVertices)
{
    ASSERT_TRUE(decode(R"({"texture_data": [{"name": "arm", "width": 32, "height": 16, "pY": 0.25,
        "contour_data": [{"vertex": [{"x": 1, "y": 1}, {"x": 2, "y": 2}, {"x": 3, "y": 3}]}]}]})"));
    TextureData* texture = manager()->getTextureData("arm");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->_width, 32.0f);
    // The text has no "pX", and a missing pivot reads as 0.
    EXPECT_EQ(texture->_pivotX, 0.0f);
    EXPECT_EQ(texture->_pivotY, 0.25f);
    ContourData* contour = texture->getContourData(0);
    ASSERT_NE(contour, nullptr);
    ASSERT_EQ(contour->_vertices.size(), 3u);
    // Vertices are stored in the opposite order to the file, so 1, 2, 3 becomes 3, 2, 1 and the
    // outline runs the other way round.
    EXPECT_EQ(contour->_vertices[0], Vec2(3, 3));
    EXPECT_EQ(contour->_vertices[1], Vec2(2, 2));
    EXPECT_EQ(contour->_vertices[2], Vec2(1, 1));
}

TEST_F(ArmatureJsonReaderTest, SpriteSheetListIsCutAndEndsAtTheFirstEntryWithoutText)
{
    // With both flags set the names are only collected in the queue, so the sheets need not exist
    // for this test.
    _context._autoLoadSpriteSheets = true;
    _context._queueSpriteSheets = true;
    ASSERT_TRUE(decode(R"({"config_file_path": ["sheets/hero.png", "plain", "a.b.png", 5, "after.png"]})",
                       "anim/hero.ExportJson"));
    // Names lose what follows their last dot, "plain" has none and stays whole, and the folder
    // "anim/" is not added yet. The number 5 ends the list, so "after.png" behind it is never
    // reached.
    EXPECT_EQ(std::vector<std::string>(_context._spriteSheetQueue.begin(), _context._spriteSheetQueue.end()),
              (std::vector<std::string>{"sheets/hero", "plain", "a.b"}));

    // The names from the first decode are still in the context and would make the emptiness check
    // fail.
    _context._spriteSheetQueue.clear();
    _context._autoLoadSpriteSheets = false;
    ASSERT_TRUE(decode(R"({"config_file_path": ["sheets/hero.png"]})"));
    EXPECT_TRUE(_context._spriteSheetQueue.empty()) << "sheets only when auto-loading";
}

TEST_F(ArmatureJsonReaderTest, BadTextGivesNoRecordsAndIsLogged)
{
    brim::testing::LogCapture capture;
    struct Case {
        const char* what;
        std::string text;
        bool parses;
    };
    // The first three texts do not parse, so they must return false and register nothing, not even
    // the "hero" that could be read before the cut. The last one is valid JSON with members of the
    // wrong kind; it returns true, and such members are skipped or read as defaults.
    const Case cases[] = {
        {"empty", "", false},
        {"only a mark", "\xEF\xBB\xBF", false},
        {"cut short", R"({"armature_data": [{"name": "hero")", false},
        {"members of other kinds", R"({"content_scale": "2", "armature_data": {"name": "x"},
            "animation_data": [5, null, [1], {"name": 7, "mov_data": "walk"}],
            "texture_data": [{"contour_data": [{"vertex": [7, null]}]}]})", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.text, "bad.json"), c.parses) << c.what;
    }
    // The name "x" sits in an object where a list is expected, so no armature comes of it. None of
    // the four animation entries has a name given as text, so they all land under the same key and
    // only one record remains.
    EXPECT_EQ(manager()->getArmatureData("x"), nullptr);
    EXPECT_EQ(manager()->getArmatureDatas().size(), 0u);
    // The odd animation entries still become unnamed records; nothing else.
    EXPECT_EQ(manager()->getAnimationDatas().size(), 1u);
    const std::vector<std::string> lines = capture.take();
    // One line for each text that fails to parse; the valid text with odd members logs nothing.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("bad.json"), std::string::npos) << lines[0];
}

}  // namespace
