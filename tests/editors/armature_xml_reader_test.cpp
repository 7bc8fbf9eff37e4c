/*
 * Feeds small skeleton and atlas XML texts to DataReaderHelper::readXmlExport and checks the
 * bones, movements, frames and textures that come out. Text goes in through decode() or
 * firstFrame(), the reader files its records with the ArmatureDataManager singleton, and walk()
 * and track() look them up there. When a LoadContext has _holdRecords set, the records stay in the
 * context and are checked there. The singleton is state shared by the tests, so it is destroyed
 * after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/LogCapture.h"
#include "editors/brimstudio/ArmatureDataManager.h"
#include "editors/brimstudio/BoneTransformMath.h"
#include "editors/brimstudio/DataReaderHelper.h"
#include "../support/Angles.h"

using namespace brim;
using namespace brim::brimstudio;

namespace {

// Radians in one degree, cut to nine digits, so angles are compared with EXPECT_NEAR. Multiplying
// turns degrees to radians and dividing goes back: 3.0 / kDegree is about 171.887.
constexpr double kDegree = 0.017453292;

class ArmatureXmlReaderTest : public ::testing::Test {
protected:
    // Without this, the "hero" of one test would still be found by the next, and a lookup could
    // pass on old records.
    void TearDown() override { ArmatureDataManager::destroyInstance(); }

    static ArmatureDataManager* manager() { return ArmatureDataManager::getInstance(); }

    // The file name is the key of the config record and appears in the log line of a refused text,
    // so tests on either rely on "hero.xml". The context is a member so that a test can set flags
    // before the call and read held records after it.
    bool decode(const std::string& xml)
    {
        _context._fileName = "hero.xml";
        return DataReaderHelper::readXmlExport(xml, _context);
    }

    // An armature "hero" with the bones "body" and "arm" (child of body),
    // and one movement "walk" whose tracks are given.
    static std::string withTracks(const std::string& tracks, const std::string& version = "1.0")
    {
        // The literal is cut where the version and the tracks are inserted. "body" has no parent
        // attribute, which has to read as an empty parent name, and the second display of "arm" is
        // marked as an armature so that both display kinds occur.
        return R"(<skeleton version=")" + version + R"(">
            <armatures><armature name="hero">
                <b name="body" z="1"/><b name="arm" parent="body" z="2"><d name="arm.png"/><d name="gun" isArmature="1"/></b>
            </armature></armatures>
            <animations><animation name="hero"><mov name="walk" dr="12" to="3" drTW="20" lp="0" twE="NaN">)" +
               tracks + "</mov></animation></animations></skeleton>";
    }

    static std::string withFrames(const std::string& frames, const std::string& version = "1.0")
    {
        return withTracks(R"(<b name="body">)" + frames + "</b>", version);
    }

    // Gives null when the animation or the movement is missing, so a test can stop at an ASSERT
    // instead of crashing. track() passes the null on in the same way.
    static MovementData* walk()
    {
        AnimationData* animation = manager()->getAnimationData("hero");
        return animation ? animation->getMovement("walk") : nullptr;
    }

    static MovementBoneData* track(const std::string& bone)
    {
        MovementData* movement = walk();
        return movement ? movement->getMovementBoneData(bone) : nullptr;
    }

    // Tests call this repeatedly, so the manager is initialised again before each read and "hero"
    // is looked up afresh. Check one frame before asking for the next. The context is local and
    // has no file name, so _context stays untouched. Null means that the read failed or that there
    // is no "body" track.
    static FrameData* firstFrame(const std::string& frame, const std::string& version = "1.0")
    {
        manager()->init();
        LoadContext context;
        if (!DataReaderHelper::readXmlExport(withFrames(frame, version), context) || !track("body")) {
            return nullptr;
        }
        return track("body")->getFrameData(0);
    }

    LoadContext _context;
};

TEST_F(ArmatureXmlReaderTest, BonesCarryNamesOrderAndDisplaysOnly)
{
    ASSERT_TRUE(decode(withFrames("")));
    ArmatureData* armature = manager()->getArmatureData("hero");
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->_dataVersion, ArmatureData::kDefaultDataVersion);
    BoneData* arm = armature->getBoneData("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->_parentName, "body");
    EXPECT_EQ(arm->_zOrder, 2);
    ASSERT_EQ(arm->_displays.size(), 2u);
    EXPECT_EQ(arm->getDisplayData(0)->_displayType, kDisplaySprite);
    EXPECT_EQ(arm->getDisplayData(0)->_displayName, "arm.png");
    // isArmature="1" has to select the derived display class; the cast gives null for a plain
    // display.
    EXPECT_NE(dynamic_cast<ArmatureDisplayData*>(arm->getDisplayData(1)), nullptr);
    EXPECT_EQ(armature->getBoneData("body")->_parentName, "");

    MovementData* movement = walk();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->_duration, 12);
    EXPECT_EQ(movement->_durationTo, 3);
    EXPECT_EQ(movement->_durationTween, 20);
    EXPECT_FALSE(movement->_loop);
    // The twE of this movement is the text "NaN". It has to end as the number 0, not as a
    // floating-point not-a-number.
    EXPECT_EQ(movement->_tweenEasing, 0);
    EXPECT_EQ(manager()->getConfigFileRecord("hero.xml")->_animationNames, std::vector<std::string>{"hero"});
}

TEST_F(ArmatureXmlReaderTest, AnglesTurnToRadiansAndYPointsUp)
{
    // The file's y axis points down, so y and skewY change sign while x and skewX keep theirs: y
    // 10 becomes -10, and kY 90 becomes -1.5708 radians. cY is left out, so the vertical scale has
    // to stay 1.
    FrameData* frame = firstFrame(R"(<f kX="90" kY="90" x="4" y="10" cX="2" twR="1" dI="1" z="3"/>)");
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR(frame->_skewX, 1.5708, 1e-4);
    EXPECT_NEAR(frame->_skewY, -1.5708, 1e-4);
    EXPECT_EQ(frame->_x, 4.0f);
    EXPECT_EQ(frame->_y, -10.0f);
    EXPECT_EQ(frame->_scaleX, 2.0f);
    EXPECT_EQ(frame->_scaleY, 1.0f);
    EXPECT_EQ(frame->_tweenRotate, 1.0f);
    EXPECT_EQ(frame->_displayIndex, 1);
    EXPECT_EQ(frame->_zOrder, 3);

    // From format version 2.0 positions carry the engine's names.
    frame = firstFrame(R"(<f x="4" y="10" brim2d_x="6" brim2d_y="12"/>)", "2.0");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->_x, 6.0f);
    EXPECT_EQ(frame->_y, -12.0f);
    // There is no fallback to the old name: a 2.0 frame that has only y stays at 0 and does not
    // become -10.
    frame = firstFrame(R"(<f y="10"/>)", "2.0");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->_y, 0.0f);
}

TEST_F(ArmatureXmlReaderTest, EasingAndBlendAttributesMapToTheEngineNumbers)
{
    // Easing 2 is expected to become 3, while 5 passes through unchanged. "NaN", text that is no
    // number and a missing attribute all end as 0.
    const std::pair<const char*, int> easings[] = {{R"(twE="NaN")", 0}, {R"(twE="2")", 3}, {R"(twE="5")", 5},
                                                   {R"(twE="fast")", 0}, {"", 0}};
    for (const auto& [attribute, expected] : easings) {
        FrameData* frame = firstFrame("<f " + std::string(attribute) + "/>");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->_tweenEasing, expected) << attribute;
    }

    struct Blend {
        const char* attribute;
        BlendFunc expected;
    };
    // A missing bd gives the same pair as bd="0", {770, 771}. bd="7" gives {1, 771} instead, so
    // the two cases cannot share one default.
    const Blend blends[] = {{R"(bd="0")", {770, 771}}, {R"(bd="3")", {774, 771}}, {R"(bd="5")", {1, 769}},
                            {R"(bd="8")", {770, 1}},   {R"(bd="7")", {1, 771}},   {"", {770, 771}}};
    for (const Blend& blend : blends) {
        FrameData* frame = firstFrame("<f " + std::string(blend.attribute) + "/>");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->_blendFunc, blend.expected) << blend.attribute;
    }
}

TEST_F(ArmatureXmlReaderTest, ColourTransformsScaleMultipliersAndAddOffsets)
{
    struct Case {
        const char* attributes;
        std::vector<int> argb;
    };
    // A channel is its multiplier times 2.55 plus its offset, with the fraction cut off. For
    // aM="50" a="10" that is 127.5 + 10 = 137.5, stored as 137. Alpha, red and green default to
    // multiplier 100 and offset 0, so they stay at 255 when not given. Blue with bM="40" is 102 +
    // 100 = 202, and with b="7" it is 0 + 7.
    const Case cases[] = {
        {R"(aM="100" a="0")", {255, 255, 255, 100}},
        {R"(aM="50" a="10" rM="0" r="20" gM="20" bM="100" b="-5")", {137, 20, 51, 250}},
        // Blue's own defaults: multiplier 0, addition 100.
        {R"(rM="50")", {255, 127, 255, 100}},
        {R"(bM="40")", {255, 255, 255, 202}},
        {R"(b="7")", {255, 255, 255, 7}},
        {"", {255, 255, 255, 100}},
    };
    for (const Case& c : cases) {
        FrameData* frame = firstFrame(R"(<f><colorTransform )" + std::string(c.attributes) + "/></f>");
        ASSERT_NE(frame, nullptr);
        // The flag follows the presence of the colorTransform element, not its attributes: the
        // last case has none and still sets it.
        EXPECT_TRUE(frame->_hasColor) << c.attributes;
        EXPECT_EQ((std::vector<int>{frame->_a, frame->_r, frame->_g, frame->_b}), c.argb) << c.attributes;
    }
    FrameData* plain = firstFrame("<f/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->_hasColor);
}

TEST_F(ArmatureXmlReaderTest, FramesArePlacedByDurationsAndClosedByANewCopy)
{
    // A frame starts where the durations before it end: 5, 3 and 4 give the starts 0, 5 and 8, and
    // their sum 12 is both the track's duration and the index of the closing frame.
    ASSERT_TRUE(decode(withTracks(R"(<b name="body" sc="2" dl="0.5"><f dr="5"/><f dr="3"/><f dr="4" x="7" evt="hit"/></b>
                                     <b name="arm"/>)")));
    MovementBoneData* body = track("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->_scale, 2.0f);
    EXPECT_EQ(body->_delay, -0.5f) << "a positive delay loses one frame";
    ASSERT_EQ(body->_frames.size(), 4u);
    std::vector<int> indexes;
    for (FrameData* frame : body->_frames) {
        indexes.push_back(frame->_frameIndex);
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 5, 8, 12}));
    EXPECT_EQ(body->_duration, 12.0f);
    // The closing frame is an object of its own that takes over position and duration from the
    // last frame. Its event name stays empty, so "hit" stands on one frame and not on two.
    FrameData* closing = body->getFrameData(3);
    EXPECT_NE(closing, body->getFrameData(2));
    EXPECT_EQ(closing->_x, 7.0f);
    EXPECT_EQ(closing->_duration, 4);
    EXPECT_EQ(closing->_eventName, "") << "names are not copied";

    MovementBoneData* arm = track("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_TRUE(arm->_frames.empty()) << "a track without frames gets no closing frame";
}

TEST_F(ArmatureXmlReaderTest, DurationsThatAddUpPastAnIntStillPlaceTheirFrames)
{
    // The two durations add up to 4000000000, above the int limit of 2147483647, so the running
    // sum needs a wider type. The second start, 2000000000, still fits. Three frames are expected
    // because the closing copy is added here too; its index is not checked.
    ASSERT_TRUE(decode(withFrames(R"(<f dr="2000000000"/><f dr="2000000000"/>)")));
    MovementBoneData* body = track("body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->_frames.size(), 3u);
    EXPECT_EQ(body->getFrameData(0)->_frameIndex, 0);
    EXPECT_EQ(body->getFrameData(1)->_frameIndex, 2000000000);
    EXPECT_EQ(body->_duration, 4.0e9f);
}

TEST_F(ArmatureXmlReaderTest, SkewsAreUnwrappedTowardsTheNextFrame)
{
    // From 3 to -3 radians is a step of -6, more than half a turn. The earlier frame is moved by a
    // full turn to 3 - 6.2832 = -3.2832, which leaves a short way of 0.2832 to the next one. The
    // later frame keeps its value.
    const std::string there = std::to_string(3.0 / kDegree);
    const std::string back = std::to_string(-3.0 / kDegree);
    ASSERT_TRUE(decode(withFrames(R"(<f kX=")" + there + R"("/><f kX=")" + back + R"("/>)")));
    MovementBoneData* body = track("body");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->getFrameData(0)->_skewX, 3.0 - 2 * kPiDouble, 1e-4);
    EXPECT_NEAR(body->getFrameData(1)->_skewX, -3.0, 1e-4);
}

TEST_F(ArmatureXmlReaderTest, TracksKeepTheFirstOfABoneAndOnlyTheArmaturesBones)
{
    ASSERT_TRUE(decode(withTracks(R"(<b name="body"><f x="1"/></b><b name="body"><f x="2"/><f x="3"/></b>
                                     <b name="leg"><f/></b>)")));
    ASSERT_NE(track("body"), nullptr);
    // One frame read plus its closing copy. The second "body" track is dropped as a whole; merging
    // it would give more frames, and replacing the first would give x 2.
    EXPECT_EQ(track("body")->_frames.size(), 2u);
    EXPECT_EQ(track("body")->getFrameData(0)->_x, 1.0f);
    EXPECT_EQ(walk()->_tracks.size(), 1u) << "the armature has no leg";
}

TEST_F(ArmatureXmlReaderTest, ChildFramesAreExpressedInTheParentFrameOfTheirTime)
{
    // The body moves from x 10 to 20 at frame 2; the arm stays 5 to its right.
    ASSERT_TRUE(decode(withTracks(R"(<b name="arm"><f dr="1" x="15"/><f dr="1" x="15"/><f dr="1" x="25"/></b>
                                     <b name="body"><f dr="2" x="10"/><f dr="2" x="20"/></b>)")));
    // The arm's frames start at 0, 1 and 2, the body's at 0 and 2. So the arm is measured against
    // x 10 twice and then against x 20: 15 - 10, 15 - 10 and 25 - 20 are all 5. The arm's track
    // comes before the body's in the text, so the parent's poses have to be found whatever the
    // order of the tracks.
    MovementBoneData* arm = track("arm");
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->_frames.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(arm->getFrameData(i)->_x, 5.0f, 1e-5) << i;
    }
    EXPECT_EQ(track("body")->getFrameData(1)->_x, 20.0f) << "a bone at the top keeps its frames";

    // The parent's pose is converted as a frame's is: degrees, y and skewY turned.
    ASSERT_TRUE(decode(withTracks(R"(<b name="arm"><f x="3" y="-10"/></b><b name="body"><f x="1" y="2" kX="90" kY="60"/></b>)")));
    // The expected pose is built from values converted by hand and then passed through the same
    // helper, so this checks the conversion of the parent's pose and not the transform maths
    // itself.
    BaseData expected;
    expected._x = 3;
    expected._y = 10;
    BaseData parentPose;
    parentPose._x = 1;
    parentPose._y = -2;
    parentPose._skewX = float(90 * kDegree);
    parentPose._skewY = float(-60 * kDegree);
    // Works in place: expected holds the arm's own pose before the call and the pose relative to
    // the body after it.
    BoneTransformMath::relativeToParent(&expected, &parentPose);
    FrameData* turned = track("arm")->getFrameData(0);
    EXPECT_NEAR(turned->_x, expected._x, 1e-4);
    EXPECT_NEAR(turned->_y, expected._y, 1e-4);
    EXPECT_NEAR(turned->_skewX, expected._skewX, 1e-4);
    EXPECT_NEAR(turned->_skewY, expected._skewY, 1e-4);
    // Guards against a pass in which neither side was transformed: 3 is the x written in the file.
    EXPECT_NE(turned->_x, 3.0f);
}

TEST_F(ArmatureXmlReaderTest, AnimationsWithoutTheirArmatureAreSkippedAndLogged)
{
    // Has to exist before the decode, since it collects what is logged from then on.
    brim::testing::LogCapture capture;
    // The read as a whole still succeeds. Only the animation is left out, with one line that names
    // it.
    ASSERT_TRUE(decode(R"(<skeleton><animations><animation name="ghost"><mov name="walk"/></animation></animations>
                          </skeleton>)"));
    EXPECT_EQ(manager()->getAnimationData("ghost"), nullptr);
    const std::vector<std::string> lines = capture.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ghost"), std::string::npos) << lines[0];
}

TEST_F(ArmatureXmlReaderTest, AnimationsFindTheirArmatureInTheSameFileFirst)
{
    // The manager holds another "hero" without an arm; a background load
    // holds the file's own records back, so only the file can tell.
    auto* other = new ArmatureData();
    other->_name = "hero";
    manager()->addArmatureData("hero", other, "other.xml");
    // Gives up the reference from new once the manager has the armature. The lookup below works on
    // what the manager holds.
    other->release();
    _context._holdRecords = true;
    ASSERT_TRUE(decode(withTracks(R"(<b name="arm"><f/></b>)")));
    // Held records have not reached the manager, so the animation is found only in the context.
    EXPECT_EQ(manager()->getAnimationData("hero"), nullptr);
    ASSERT_EQ(_context._records._animations.size(), 1u);
    // The manager's "hero" has no bones, and tracks of bones unknown to the armature are dropped.
    // An "arm" track therefore proves that the armature in the file was used.
    EXPECT_NE(_context._records._animations.at(0)->getMovement("walk")->getMovementBoneData("arm"), nullptr);

    // An animation alone in its file takes the manager's armature.
    auto* loaded = new ArmatureData();
    auto* leg = new BoneData();
    leg->_name = "leg";
    loaded->addBoneData(leg);
    leg->release();
    manager()->addArmatureData("walker", loaded, "walker.xml");
    loaded->release();
    // A fresh context, so that the armature and animation held from the first read play no part in
    // this one.
    LoadContext alone;
    alone._holdRecords = true;
    ASSERT_TRUE(DataReaderHelper::readXmlExport(R"(<skeleton><animations><animation name="walker">
        <mov name="walk"><b name="leg"><f/></b></mov></animation></animations></skeleton>)",
                                                alone));
    ASSERT_EQ(alone._records._animations.size(), 1u);
    EXPECT_NE(alone._records._animations.at(0)->getMovement("walk")->getMovementBoneData("leg"), nullptr);
}

TEST_F(ArmatureXmlReaderTest, SubTexturesTurnPixelPivotsIntoFractions)
{
    // The pivots become fractions of the size: x is 10 / 40 = 0.25, and y is counted from the
    // other edge, (120 - 30) / 120 = 0.75. In version 2.0 the brim2d_ names are the ones read, so
    // pX="0" and pY="0" must not win.
    ASSERT_TRUE(decode(R"(<atlas version="2.0"><TextureAtlas>
        <SubTexture name="arm" brim2d_pX="10" brim2d_pY="30" pX="0" pY="0" width="40" height="120">
            <con><con_vt x="1" y="2"/><con_vt x="3"/></con><con/>
        </SubTexture>
        <SubTexture name="flat" pX="10" pY="30" width="0" height="120"/>
        <SubTexture/>
    </TextureAtlas></atlas>)"));
    TextureData* arm = manager()->getTextureData("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->_pivotX, 0.25f);
    EXPECT_EQ(arm->_pivotY, 0.75f);
    ASSERT_EQ(arm->_contours.size(), 2u);
    // Vertices have their y turned as frames do, and a missing y counts as 0. The empty con
    // element still makes a contour, one without vertices.
    EXPECT_EQ(arm->getContourData(0)->_vertices, (std::vector<Vec2>{Vec2(1, -2), Vec2(3, 0)}));
    EXPECT_TRUE(arm->getContourData(1)->_vertices.empty());

    TextureData* flat = manager()->getTextureData("flat");
    ASSERT_NE(flat, nullptr);
    // A width of 0 cannot be divided by. Both pivots then stay at 0.5, even though the height is
    // not 0.
    EXPECT_EQ(flat->_pivotX, 0.5f) << "no width: the centre stays";
    EXPECT_EQ(flat->_pivotY, 0.5f);
    EXPECT_NE(manager()->getTextureData(""), nullptr) << "no name: an empty one";
}

TEST_F(ArmatureXmlReaderTest, TextThatIsNoXmlIsRefusedAndLogged)
{
    brim::testing::LogCapture capture;
    // In turn: nothing at all, elements left open, text without an element, and a closing tag that
    // does not match.
    for (const char* text : {"", "<skeleton><armatures>", "not xml at all", "<a></b>"}) {
        EXPECT_FALSE(decode(text)) << text;
    }
    const std::vector<std::string> lines = capture.take();
    // One line for each refused text, four texts in all.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("hero.xml"), std::string::npos) << lines[0];
    // The second text opens an armatures element before it breaks off, and no armature may be left
    // from it.
    EXPECT_TRUE(manager()->getArmatureDatas().empty());
}

}  // namespace
