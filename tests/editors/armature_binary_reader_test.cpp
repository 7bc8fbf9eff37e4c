/*
 * Feeds small exports to the binary reader and checks the records ArmatureDataManager holds
 * afterwards. decodeCsb turns JSON text into a node tree, gives armature displays their own text,
 * writes the tree as a container and reads that back; tests then look the records up by name. The
 * manager is one shared instance, so it is destroyed after a test and also between decodes that
 * must not see each other's records. Two tests at the end run the JSON reader on the same text as
 * well, one of them comparing text dumps of the records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "../support/StudioBinaryWriter.h"
#include "ArmatureExportText.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "../support/Angles.h"

using namespace brim;
using namespace brim::brimstudio;
using brim::testing::armatureExportWithFrames;
using brim::testing::loadedArmTrack;
using brimtest::CsbNode;
using brimtest::csbTreeFromJson;
using brimtest::writeCsb;

namespace {

// The exporter stores an armature display's name as the record's own text.
void nameArmatureDisplays(CsbNode& node)
{
    // Children are visited before the node itself is judged, so the early return below cannot cut
    // off the walk to displays nested deeper.
    for (CsbNode& child : node.children) {
        nameArmatureDisplays(child);
    }
    // The size check must come before children[1] is touched. {"name": "nested", "displayType": 1}
    // gets the text nested, while a record with displayType 2, or with another second member, is
    // left as it is.
    if (node.kind != rapidjson::kObjectType || node.children.size() < 2 || node.children[1].name != "displayType" ||
        node.children[1].text != "1") {
        return;
    }
    for (const CsbNode& member : node.children) {
        if (member.name == "name") {
            node.text = member.text;
        }
    }
}

std::string containerOf(const std::string& json)
{
    CsbNode tree = csbTreeFromJson(json.c_str());
    nameArmatureDisplays(tree);
    return writeCsb(tree);
}

// Exports are written as JSON text whose members stand in the order the
// binary form reads by position, then turned into containers.
class ArmatureBinaryReaderTest : public ::testing::Test {
protected:
    // The manager outlives the fixture object, so without this the next test could find this one's
    // records and pass on stale data.
    void TearDown() override { ArmatureDataManager::destroyInstance(); }

    // The instance is asked for on each call and not kept, because some tests destroy it midway
    // and a stored pointer would dangle.
    static ArmatureDataManager* manager() { return ArmatureDataManager::getInstance(); }

    bool decodeCsb(const std::string& json, const std::string& fileName = "anim/hero.csb")
    {
        _context._fileName = fileName;
        // Keeps the name up to and including its last slash: in anim/hero.csb rfind gives 4, so
        // the first 5 characters, anim/, remain. Without a slash npos + 1 wraps to 0 and the path
        // is empty.
        _context._basePath = fileName.substr(0, fileName.rfind('/') + 1);
        return DataReaderHelper::readBinaryExport(containerOf(json), _context);
    }

    static BoneData* bone(const std::string& name)
    {
        ArmatureData* armature = manager()->getArmatureData("hero");
        return armature ? armature->getBoneData(name) : nullptr;
    }

    // Fresh for each test, but shared by the decodeCsb calls within one; options set here
    // beforehand stay in force for the read.
    LoadContext _context;
};

// At version 0.2 a frame begins where the durations before it end: 0, then 0 + 2 = 2. The track
// closes at 2 + 3 = 5 with an added frame that repeats the last one's values, so two exported
// frames give three records.
TEST_F(ArmatureBinaryReaderTest, OldVersionsPlaceFramesByDurationsAndCloseTheTrack)
{
    ASSERT_TRUE(decodeCsb(armatureExportWithFrames("0.2", R"({"x": 1, "dr": 2, "fi": 7, "kX": 3.0}, {"x": 2, "dr": 3, "kX": -3.0})")));
    MovementBoneData* frames = loadedArmTrack();
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->_frames.size(), 3u);
    std::vector<int> indexes;
    for (FrameData* frame : frames->_frames) {
        indexes.push_back(frame->_frameIndex);
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 2, 5})) << "\"fi\" is not read before 0.3";
    EXPECT_EQ(frames->_duration, 5.0f);
    EXPECT_NE(frames->getFrameData(2), frames->getFrameData(1)) << "the closing frame is a new record";
    EXPECT_EQ(frames->getFrameData(2)->_x, 2.0f);
    EXPECT_EQ(frames->getFrameData(2)->_duration, 3);
    // From 3.0 to -3.0 is a step of 6, more than pi, so the first skew is moved by a full turn to
    // about -3.283 and the tween covers only about 0.283 radians.
    EXPECT_NEAR(frames->getFrameData(0)->_skewX, 3.0 - 2 * kPiDouble, 1e-5) << "skews are unwrapped";
}

// At version 1.2 the index is taken from "fi" and no closing frame is added, so two records
// remain. The "dr" of 4 is passed over and the duration stays 1; the first skew stays 3.0 although
// the next is -3.0.
TEST_F(ArmatureBinaryReaderTest, NewerVersionsReadFrameIndexesAndColourMembers)
{
    ASSERT_TRUE(decodeCsb(armatureExportWithFrames("1.2", R"({"x": 1, "dr": 4, "fi": 7, "kX": 3.0,
        "color": {"a": 10, "r": 20, "g": 30, "b": 40}}, {"x": 2, "fi": 9, "kX": -3.0, "color": {"a": 1}})")));
    MovementBoneData* frames = loadedArmTrack();
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->_frames.size(), 2u);
    FrameData* first = frames->getFrameData(0);
    EXPECT_EQ(first->_frameIndex, 7);
    EXPECT_EQ(first->_duration, 1);
    EXPECT_EQ(first->_skewX, 3.0f);
    EXPECT_TRUE(first->_hasColor);
    EXPECT_EQ((std::vector<int>{first->_a, first->_r, first->_g, first->_b}), (std::vector<int>{10, 20, 30, 40}));
    FrameData* partial = frames->getFrameData(1);
    EXPECT_TRUE(partial->_hasColor) << "a colour member of other than four channels still marks the colour";
    EXPECT_EQ(partial->_a, 255);
}

// At version 1.0 the colour is found by position, whatever the first member is called. The arm
// takes alpha 1 and blue 4 from "tint", not the nines of "color"; the one-value list marks the leg
// as coloured but leaves its alpha at 255; the head begins with a plain name and gets no colour.
TEST_F(ArmatureBinaryReaderTest, OldVersionsTakeTheColourFromTheFirstMember)
{
    ASSERT_TRUE(decodeCsb(R"({"armature_data": [{"__type": "", "version": 1.0, "name": "hero", "bone_data": [
        {"tint": {"a": 1, "r": 2, "g": 3, "b": 4}, "name": "arm", "color": {"a": 9, "r": 9, "g": 9, "b": 9}},
        {"tint": [5], "name": "leg"},
        {"name": "head", "color": {"a": 9, "r": 9, "g": 9, "b": 9}}]}]})"));
    ASSERT_NE(bone("arm"), nullptr);
    EXPECT_TRUE(bone("arm")->_hasColor);
    EXPECT_EQ((std::vector<int>{bone("arm")->_a, bone("arm")->_b}), (std::vector<int>{1, 4}));
    EXPECT_TRUE(bone("leg")->_hasColor);
    EXPECT_EQ(bone("leg")->_a, 255);
    EXPECT_FALSE(bone("head")->_hasColor) << "\"color\" counts only from 1.1";
}

// The stored text has to be exactly 1, so the strings "true" and "01" leave both flags unset. An
// unquoted JSON true does set them. The manager is emptied in each round so that the flags checked
// come from the export just decoded.
TEST_F(ArmatureBinaryReaderTest, FlagsAreSetByTheTextOneAlone)
{
    struct Case {
        const char* text;
        bool set;
    };
    const Case cases[] = {{"\"1\"", true}, {"\"true\"", false}, {"\"01\"", false}, {"0", false}, {"true", true}};
    for (const Case& c : cases) {
        ArmatureDataManager::destroyInstance();
        ASSERT_TRUE(decodeCsb(R"({"animation_data": [{"name": "hero", "mov_data": [{"name": "walk", "lp": )" +
                              std::string(c.text) + R"(, "mov_bone_data": [{"name": "arm", "frame_data": [
                                  {"fi": 0, "tweenFrame": )" +
                              c.text + "}]}]}]}]}"));
        MovementData* movement = manager()->getAnimationData("hero")->getMovement("walk");
        EXPECT_EQ(movement->_loop, c.set) << c.text;
        EXPECT_EQ(loadedArmTrack()->getFrameData(0)->_isTween, c.set) << c.text;
    }
}

// The first frame gives "bd_dst" but no "bd_src", so the blend source stays 770. An empty "twEP"
// gives a count of 0, not the two values of the frame before.
TEST_F(ArmatureBinaryReaderTest, FrameMembersAbsentKeepTheRecordDefaults)
{
    ASSERT_TRUE(decodeCsb(armatureExportWithFrames("0.5", R"({"fi": 0, "bd_dst": 1, "twE": -1, "dI": 2, "evt": "hit",
        "twEP": [0.25, 0.5]}, {"fi": 3, "twEP": []})")));
    FrameData* frame = loadedArmTrack()->getFrameData(0);
    EXPECT_EQ(frame->_blendFunc, BlendFunc(770, 1));
    EXPECT_EQ(frame->_tweenEasing, -1);
    EXPECT_EQ(frame->_displayIndex, 2);
    EXPECT_EQ(frame->_eventName, "hit");
    ASSERT_EQ(frame->getEasingParamCount(), 2);
    EXPECT_EQ(frame->getEasingParams()[1], 0.5f);
    EXPECT_EQ(loadedArmTrack()->getFrameData(1)->getEasingParamCount(), 0);
    EXPECT_EQ(manager()->getAnimationData("hero")->getMovement("walk")->_scale, 1.0f);
}

// A display needs displayType as its second member. Of the seven records "lost" has another key
// there and "alone" has no second member, so five displays remain, and the indexes below count
// those five.
TEST_F(ArmatureBinaryReaderTest, DisplaysAreReadByPosition)
{
    ASSERT_TRUE(decodeCsb(R"({"armature_data": [{"__type": "", "version": 1.1, "name": "hero", "bone_data": [
        {"name": "arm", "display_data": [
            {"name": "arm.png", "displayType": 0, "skin_data": [{"x": 10, "kY": 0.5, "cX": 2}]},
            {"name": "bare.png", "displayType": 0},
            {"name": "nested", "displayType": 1},
            {"name": "fire", "displayType": 2, "plist": "fire.plist"},
            {"name": "odd", "displayType": 7, "skin_data": [{"x": 10}]},
            {"name": "lost", "kind": 0},
            {"name": "alone"}]}]}]})"));
    ASSERT_NE(bone("arm"), nullptr);
    const Vector<DisplayData*>& displays = bone("arm")->_displays;
    ASSERT_EQ(displays.size(), 5u) << "a record without its display type yields no display";

    auto* skinned = dynamic_cast<SpriteDisplayData*>(displays.at(0));
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->_displayName, "arm.png");
    EXPECT_EQ(skinned->_skinTransform._x, 10.0f);
    EXPECT_EQ(skinned->_skinTransform._skewY, 0.5f);
    EXPECT_EQ(skinned->_skinTransform._skewX, 0.0f) << "the record's default, not the JSON one";
    EXPECT_EQ(skinned->_skinTransform._scaleX, 2.0f);

    auto* bare = dynamic_cast<SpriteDisplayData*>(displays.at(1));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->_skinTransform._x, 0.0f);
    EXPECT_EQ(bare->_skinTransform._scaleX, 1.0f);

    EXPECT_NE(dynamic_cast<ArmatureDisplayData*>(displays.at(2)), nullptr);
    EXPECT_EQ(displays.at(2)->_displayName, "nested") << "the record's own text";
    EXPECT_NE(dynamic_cast<ParticleDisplayData*>(displays.at(3)), nullptr);
    EXPECT_EQ(displays.at(3)->_displayName, "anim/fire.plist");
    // A type other than 0, 1 or 2 still yields a sprite record that keeps the number, but its name
    // and skin are not read: the x of 10 is dropped and stays 0.
    EXPECT_EQ(displays.at(4)->_displayType, 7);
    EXPECT_EQ(displays.at(4)->_displayName, "");
    EXPECT_EQ(dynamic_cast<SpriteDisplayData*>(displays.at(4))->_skinTransform._x, 0.0f);
}

// Vertices are stored last to first: the fourth, whose missing "y" becomes 0, leads as (4, 0), and
// (1, 1) ends the list. A contour without "vertex" still takes its place, so later indexes do not
// shift.
TEST_F(ArmatureBinaryReaderTest, ContourVerticesComeOutReversed)
{
    ASSERT_TRUE(decodeCsb(R"({"texture_data": [{"name": "arm", "width": 32, "height": 16, "pY": 0.25,
        "contour_data": [{"vertex": [{"x": 1, "y": 1}, {"x": 2, "y": 2}, {"x": 3, "y": 3}, {"x": 4}]},
                         {"other": 1}]}]})"));
    TextureData* texture = manager()->getTextureData("arm");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->_width, 32.0f);
    EXPECT_EQ(texture->_pivotX, 0.5f) << "the record's default";
    EXPECT_EQ(texture->_pivotY, 0.25f);
    ASSERT_EQ(texture->_contours.size(), 2u);
    EXPECT_EQ(texture->getContourData(0)->_vertices,
              (std::vector<Vec2>{Vec2(4, 0), Vec2(3, 3), Vec2(2, 2), Vec2(1, 1)}));
    EXPECT_TRUE(texture->getContourData(1)->_vertices.empty());
}

// Root members are read in order, and a scale counts only for records that follow it. Behind the
// armatures it comes too late and x stays 100; ahead of them x becomes 100 * 0.5 = 50.
TEST_F(ArmatureBinaryReaderTest, ContentScaleCountsFromWhereItStands)
{
    const std::string armature = R"("armature_data": [{"__type": "", "version": 1.1, "name": "hero",
        "bone_data": [{"name": "arm", "x": 100}]}])";
    ASSERT_TRUE(decodeCsb("{" + armature + R"(, "content_scale": 0.5})"));
    EXPECT_EQ(bone("arm")->_x, 100.0f);

    ArmatureDataManager::destroyInstance();
    ASSERT_TRUE(decodeCsb(R"({"content_scale": 0.5, )" + armature + "}"));
    EXPECT_EQ(bone("arm")->_x, 50.0f);
}

// A record that ends early reads as if the rest were absent. The second armature has a version but
// no name and is still stored; a display with nothing but a name adds none to the bone.
TEST_F(ArmatureBinaryReaderTest, ShortRecordsReadTheirMissingMembersAsAbsent)
{
    ASSERT_TRUE(decodeCsb(R"({"armature_data": [{"__type": ""}, {"__type": "", "version": 0.5},
        {"__type": "", "version": 1.1, "name": "hero", "bone_data": [{"name": "arm", "display_data": [{"name": "x"}]}]}]})"));
    ArmatureData* unnamed = manager()->getArmatureData("");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->_dataVersion, 0.5f);
    EXPECT_TRUE(unnamed->_bones.empty());
    ASSERT_NE(bone("arm"), nullptr);
    EXPECT_TRUE(bone("arm")->_displays.empty());
}

TEST_F(ArmatureBinaryReaderTest, SheetsAreListedAfterEverythingElse)
{
    _context._autoLoadSpriteSheets = true;
    _context._queueSpriteSheets = true;
    ASSERT_TRUE(decodeCsb(R"({"config_file_path": ["sheets/hero.png", "plain"], "texture_data": [{"name": "t"}],
                              "config_file_path": ["more.png"]})"));
    EXPECT_EQ(std::vector<std::string>(_context._spriteSheetQueue.begin(), _context._spriteSheetQueue.end()),
              (std::vector<std::string>{"sheets/hero", "plain", "more"}));
    EXPECT_NE(manager()->getTextureData("t"), nullptr);
}

// Refused are an empty input, 200 bytes that form no container, and a well-formed container whose
// root is an array. The reader is called without decodeCsb here, so the file name expected in the
// log is set by hand.
TEST_F(ArmatureBinaryReaderTest, WhatIsNoObjectContainerLoadsNothingAndIsLogged)
{
    brim::testing::LogCapture capture;
    _context._fileName = "bad.csb";
    EXPECT_FALSE(DataReaderHelper::readBinaryExport("", _context));
    EXPECT_FALSE(DataReaderHelper::readBinaryExport(std::string(200, 'x'), _context));
    EXPECT_FALSE(DataReaderHelper::readBinaryExport(writeCsb(csbTreeFromJson(R"([{"armature_data": []}])")), _context));
    const std::vector<std::string> lines = capture.take();
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("bad.csb"), std::string::npos) << line;
    }
    EXPECT_TRUE(manager()->getArmatureDatas().empty());
}

void describe(std::ostream& out, const BaseData& node)
{
    out << " x" << node._x << " y" << node._y << " z" << node._zOrder << " k" << node._skewX << "," << node._skewY
        << " c" << node._scaleX << "," << node._scaleY << " tr" << node._tweenRotate << " col" << node._hasColor << ":"
        << node._a << "," << node._r << "," << node._g << "," << node._b;
}

void describe(std::ostream& out, const FrameData& frame)
{
    // The cast selects the overload for BaseData; passing the frame itself would pick this same
    // function again and recurse without end.
    describe(out, static_cast<const BaseData&>(frame));
    out << " fi" << frame._frameIndex << " dr" << frame._duration << " tw" << frame._tweenEasing << " tf"
        << frame._isTween << " dI" << frame._displayIndex << " bd" << frame._blendFunc.src << ","
        << frame._blendFunc.dst << " evt" << frame._eventName << " ep";
    for (int i = 0; i < frame.getEasingParamCount(); ++i) {
        out << frame.getEasingParams()[i] << ",";
    }
    out << "\n";
}

template <class T, class Describe>
void describeSorted(std::ostream& out, const Map<std::string, T*>& records, Describe describeOne)
{
    // Sorting makes the text independent of the order in which the map returns its keys, so equal
    // contents give equal dumps.
    std::vector<std::string> keys = records.keys();
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        out << key << ":";
        describeOne(*records.at(key));
    }
}

// Every field of every record the manager holds, as text, sorted by name.
std::string describeAll()
{
    // Floats are printed with the stream's default of six significant digits, so 3.0 - 2 pi reads
    // -3.28319 and smaller rounding differences do not show.
    std::ostringstream out;
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    describeSorted(out, manager->getArmatureDatas(), [&](const ArmatureData& armature) {
        out << " v" << armature._dataVersion << "\n";
        describeSorted(out, armature._bones, [&](const BoneData& bone) {
            describe(out, bone);
            out << " parent" << bone._parentName << "\n";
            for (const DisplayData* display : bone._displays) {
                out << "  display" << display->_displayType << " " << display->_displayName;
                if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(display)) {
                    describe(out, sprite->_skinTransform);
                }
                out << "\n";
            }
        });
    });
    describeSorted(out, manager->getAnimationDatas(), [&](const AnimationData& animation) {
        out << " " << animation._movementNames.size() << "\n";
        describeSorted(out, animation._movements, [&](const MovementData& movement) {
            out << " dr" << movement._duration << " sc" << movement._scale << " to" << movement._durationTo << " tw"
                << movement._durationTween << " lp" << movement._loop << " e" << movement._tweenEasing << "\n";
            describeSorted(out, movement._tracks, [&](const MovementBoneData& track) {
                out << " dl" << track._delay << " sc" << track._scale << " dr" << track._duration << "\n";
                for (const FrameData* frame : track._frames) {
                    describe(out, *frame);
                }
            });
        });
    });
    describeSorted(out, manager->getTextureDatas(), [&](const TextureData& texture) {
        out << " " << texture._width << "x" << texture._height << " p" << texture._pivotX << "," << texture._pivotY
            << "\n";
        for (const ContourData* contour : texture._contours) {
            for (const Vec2& vertex : contour->_vertices) {
                out << " (" << vertex.x << "," << vertex.y << ")";
            }
            out << "\n";
        }
    });
    return out.str();
}

// Members in the binary form's positional order; every field given, so
// that no reader's own default decides.
std::string sameExport(const std::string& version)
{
    // The version is spliced in so that one text runs under old and new rules. At 0.2 the arm's
    // frames, lasting 3 and 4, stand at 0 and 3 with a closing one at 7; at 1.1 "fi" puts them at
    // 0 and 6. The scale stands first so that it applies to what follows.
    return R"({"content_scale": 0.5,
        "armature_data": [{"__type": "ArmatureData", "version": )" +
           version + R"(, "name": "hero", "bone_data": [
            {"name": "body", "x": 10, "y": -4, "z": 1, "kX": 0.5, "kY": -0.5, "cX": 2, "cY": 3,
             "color": {"a": 1, "r": 2, "g": 3, "b": 4}},
            {"name": "arm", "parent": "body", "display_data": [
                {"name": "arm.png", "displayType": 0, "skin_data": [{"x": 4, "y": 6, "cX": 1.5, "cY": 0.5, "kX": 0.1, "kY": 0.2}]},
                {"name": "gun", "displayType": 1},
                {"name": "smoke", "displayType": 2, "plist": "smoke.plist"}]}]}],
        "animation_data": [{"name": "hero", "mov_data": [
            {"name": "walk", "lp": false, "drTW": 8, "to": 2, "dr": 12, "sc": 1.5, "twE": 4, "mov_bone_data": [
                {"name": "arm", "dl": 0.25, "frame_data": [
                    {"x": 1, "y": 2, "kX": 3.0, "kY": 0.5, "dr": 3, "fi": 0, "twE": -1, "dI": 1, "bd_src": 1,
                     "bd_dst": 771, "tweenFrame": false, "evt": "step", "twEP": [0.25, 0.75],
                     "color": {"a": 100, "r": 110, "g": 120, "b": 130}},
                    {"x": 5, "y": 6, "kX": -3.0, "dr": 4, "fi": 6, "bd_src": 770, "bd_dst": 1}]}]},
            {"name": "idle", "lp": true, "mov_bone_data": []}]}],
        "texture_data": [{"name": "arm.png", "width": 32, "height": 16, "pX": 0.25, "pY": 0.75,
            "contour_data": [{"vertex": [{"x": 1, "y": 2}, {"x": 3, "y": 4}]}]}]})";
}

TEST_F(ArmatureBinaryReaderTest, OneExportInJsonAndBinaryGivesEqualRecords)
{
    for (const char* version : {"0.2", "1.1"}) {
        ArmatureDataManager::destroyInstance();
        LoadContext jsonContext;
        jsonContext._fileName = "anim/hero.json";
        // Must equal the path decodeCsb derives from anim/hero.csb, since it becomes part of the
        // particle display's name, anim/smoke.plist.
        jsonContext._basePath = "anim/";
        ASSERT_TRUE(DataReaderHelper::readJsonExport(sameExport(version), jsonContext));
        const std::string fromJson = describeAll();

        ArmatureDataManager::destroyInstance();
        ASSERT_TRUE(decodeCsb(sameExport(version)));
        EXPECT_EQ(describeAll(), fromJson) << "version " << version;
        EXPECT_NE(fromJson.find("step"), std::string::npos) << "the dump covers the frames";
    }
}

// For a missing skin skew JSON gives 1 and the container 0; for a missing pivot JSON gives 0 and
// the container 0.5. An export that has to load alike in both forms must spell these members out,
// as sameExport does.
TEST_F(ArmatureBinaryReaderTest, OnlyJsonGivesMissingSkinSkewsOneAndMissingPivotsZero)
{
    const std::string bare = R"({"armature_data": [{"__type": "", "version": 1.1, "name": "hero", "bone_data": [
        {"name": "arm", "display_data": [{"name": "arm.png", "displayType": 0, "skin_data": [{"x": 1}]}]}]}],
        "texture_data": [{"name": "arm.png"}]})";
    LoadContext jsonContext;
    ASSERT_TRUE(DataReaderHelper::readJsonExport(bare, jsonContext));
    auto* fromJson = dynamic_cast<SpriteDisplayData*>(bone("arm")->getDisplayData(0));
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(fromJson->_skinTransform._skewX, 1.0f);
    EXPECT_EQ(fromJson->_skinTransform._skewY, 1.0f);
    EXPECT_EQ(manager()->getTextureData("arm.png")->_pivotX, 0.0f);

    ArmatureDataManager::destroyInstance();
    ASSERT_TRUE(decodeCsb(bare));
    auto* fromBinary = dynamic_cast<SpriteDisplayData*>(bone("arm")->getDisplayData(0));
    ASSERT_NE(fromBinary, nullptr);
    EXPECT_EQ(fromBinary->_skinTransform._skewX, 0.0f);
    EXPECT_EQ(fromBinary->_skinTransform._skewY, 0.0f);
    EXPECT_EQ(manager()->getTextureData("arm.png")->_pivotX, 0.5f);
}

}  // namespace
