/*
 * Checks the armature records and the math around them on hand-built values, without loading a
 * file. The first group covers defaults, differences between two poses, copying, and how records
 * are held and looked up. The second turns poses into matrices and back and composes a bone with
 * its parent, and the last evaluates points on curves and arcs. Angles are in radians, and results
 * of trigonometry are compared with a tolerance. Records made with new are released by the test
 * itself, also where a container has taken a reference of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editors/brimstudio/ArmatureDatas.h"
#include "editors/brimstudio/ArmatureGeometry.h"
#include "editors/brimstudio/BoneTransformMath.h"
#include "foundation/math/AffineTransform.h"
#include "foundation/math/Mat4.h"

using namespace brim;
using namespace brim::brimstudio;

namespace {

// One full turn in radians, the step by which subtract brings a limited skew back within half a
// turn.
constexpr float kTwoPi = 6.2831853f;

// A record on the stack: the records are reference counted but nothing here
// retains them.
struct Pose : BaseData {
    // The third argument counts whole turns to add to a difference: 1 raises skewX by a turn and
    // lowers skewY by one.
    Pose(float skewX, float skewY, float tweenRotate = 0)
    {
        _skewX = skewX;
        _skewY = skewY;
        _tweenRotate = tweenRotate;
    }
};

TEST(ArmatureRecordsTest, FreshBaseDataIsOpaqueWhiteUnscaledWithoutColour)
{
    BaseData data;
    const Color4B color = data.getColor();
    EXPECT_EQ((std::array<int, 4>{color.r, color.g, color.b, color.a}), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_FALSE(data._hasColor);
    EXPECT_EQ(data._scaleX, 1.0f);
    EXPECT_EQ(data._scaleY, 1.0f);
}

TEST(ArmatureRecordsTest, SubtractLimitsSkewsAndAddsWholeTurnsAfterwards)
{
    struct Case {
        const char* what;
        Pose to;
        bool limit;
        float skewX, skewY;
    };
    // With limit on, 4.0 lies beyond half a turn (3.1416) and becomes 4.0 - 6.2832 = -2.2832,
    // while 3.0 stays. In the last row the turn comes after the limit: skewX goes 4.0, -2.2832,
    // 4.0 and skewY goes from 0 to -6.2832. Limiting last would wrap both values and lose the
    // requested turn.
    const Case cases[] = {
        {"limited", Pose(4.0f, -4.0f), true, 4.0f - kTwoPi, -4.0f + kTwoPi},
        {"unlimited", Pose(4.0f, -4.0f), false, 4.0f, -4.0f},
        {"within half a turn", Pose(3.0f, -3.0f), true, 3.0f, -3.0f},
        {"one turn added after the limit", Pose(4.0f, 0.0f, 1.0f), true, 4.0f - kTwoPi + kTwoPi, -kTwoPi},
    };
    for (const Case& c : cases) {
        Pose from(0, 0);
        BaseData difference;
        difference.subtract(&from, &c.to, c.limit);
        EXPECT_NEAR(difference._skewX, c.skewX, 1e-4) << c.what;
        EXPECT_NEAR(difference._skewY, c.skewY, 1e-4) << c.what;
    }
    Pose from(0, 0);
    BaseData limited;
    limited.subtract(&from, &cases[0].to, true);
    // Repeats the first row against a plain number, so that this check does not depend on kTwoPi.
    EXPECT_NEAR(limited._skewX, -2.2832f, 1e-4);
}

TEST(ArmatureRecordsTest, SubtractTakesColourWhenAnyPoseHasIt)
{
    Pose from(0, 0), to(0, 0);
    to._x = 5;
    to._scaleX = 3;
    to._zOrder = 9;
    BaseData plain;
    // A value set beforehand shows that subtract leaves the z order alone: it becomes neither 9
    // nor 0.
    plain._zOrder = 2;
    plain.subtract(&from, &to, false);
    EXPECT_EQ(plain._x, 5.0f);
    // Scales are subtracted like positions, not divided: 3 minus the default 1 gives 2.
    EXPECT_EQ(plain._scaleX, 2.0f);
    EXPECT_EQ(plain._zOrder, 2) << "z order is no part of a difference";
    EXPECT_FALSE(plain._hasColor);
    EXPECT_EQ(plain._a + plain._r + plain._g + plain._b, 0);

    // Only the start pose carries a colour here, and that is enough. The end pose still has its
    // default of 255 per channel, so red gives 255 - 10 = 245 and alpha 255 - 40 = 215.
    from._hasColor = true;
    from.setColor(Color4B(10, 20, 30, 40));
    BaseData coloured;
    coloured.subtract(&from, &to, false);
    EXPECT_TRUE(coloured._hasColor);
    EXPECT_EQ(coloured._r, 245);
    EXPECT_EQ(coloured._a, 215);
}

TEST(ArmatureRecordsTest, FrameCopyTakesTimingAndEasingButKeepsIndexAndNames)
{
    auto* source = new FrameData();
    source->_frameIndex = 12;
    source->_duration = 4;
    source->_displayIndex = 2;
    source->_tweenEasing = -1;
    source->_isTween = false;
    source->_blendFunc = BlendFunc(1, 0);
    source->_eventName = "hit";
    source->_x = 7;
    source->setEasingParams({0.1f, 0.2f, 0.3f, 0.4f});

    auto* copy = new FrameData();
    copy->_frameIndex = 3;
    // Eight old parameters against the source's four: if the copy only overwrote the front, the
    // count would stay at 8.
    copy->setEasingParams({9, 9, 9, 9, 9, 9, 9, 9});
    copy->copy(source);
    // The index tells where a frame sits in its own track, so a copy keeps its 3 instead of taking
    // 12. The event name is not taken over either.
    EXPECT_EQ(copy->_frameIndex, 3);
    EXPECT_EQ(copy->_eventName, "");
    EXPECT_EQ(copy->_duration, 4);
    EXPECT_EQ(copy->_displayIndex, 2);
    EXPECT_EQ(copy->_tweenEasing, -1);
    EXPECT_FALSE(copy->_isTween);
    EXPECT_EQ(copy->_blendFunc, BlendFunc(1, 0));
    EXPECT_EQ(copy->_x, 7.0f);
    ASSERT_EQ(copy->getEasingParamCount(), 4) << "exactly the source's parameters";
    EXPECT_EQ(copy->getEasingParams()[3], 0.4f);

    // A plain pose as source copies only the pose.
    Pose pose(1, 2);
    copy->copy(&pose);
    EXPECT_EQ(copy->_skewY, 2.0f);
    // The value 4 is left from the first copy, since a plain pose has no duration to give.
    EXPECT_EQ(copy->_duration, 4);
    source->release();
    copy->release();
}

TEST(ArmatureRecordsTest, SpriteDisplayCopyTakesTheSkinOnlyFromASpriteDisplay)
{
    auto* sprite = new SpriteDisplayData();
    sprite->_displayName = "arm.png";
    sprite->_skinTransform._x = 4;
    auto* copy = new SpriteDisplayData();
    copy->copy(sprite);
    EXPECT_EQ(copy->_displayName, "arm.png");
    EXPECT_EQ(copy->_skinTransform._x, 4.0f);

    auto* particle = new ParticleDisplayData();
    particle->_displayName = "fire.plist";
    copy->copy(particle);
    // The record remains a SpriteDisplayData object but now carries the particle type, so
    // _displayType need not match the class of the object.
    EXPECT_EQ(copy->_displayType, kDisplayParticle);
    // Still the 4 from the first copy; a source that is no sprite display leaves the skin
    // untouched.
    EXPECT_EQ(copy->_skinTransform._x, 4.0f);
    // The list type is spelled out because the pointers have different types, from which the loop
    // could not deduce a common one.
    for (Ref* record : std::initializer_list<Ref*>{sprite, copy, particle}) {
        record->release();
    }
}

TEST(ArmatureRecordsTest, ChangeDisplayToTextureCutsFromTheLastDot)
{
    EXPECT_EQ(DisplayData::changeDisplayToTexture("a.png"), "a");
    // Cutting at the first dot would give "a", the same name as for "a.png", and two different
    // pictures would share one texture name.
    EXPECT_EQ(DisplayData::changeDisplayToTexture("a.b.png"), "a.b");
    EXPECT_EQ(DisplayData::changeDisplayToTexture("sheets/hero"), "sheets/hero");
    // A dot in first place leaves no name at all, and this is not treated as an error.
    EXPECT_EQ(DisplayData::changeDisplayToTexture(".png"), "");
}

TEST(ArmatureRecordsTest, MovementOfANameAddedTwiceIsStoredOnceAndListedTwice)
{
    auto* animation = new AnimationData();
    auto* first = new MovementData();
    auto* second = new MovementData();
    first->_name = second->_name = "walk";
    animation->addMovement(first);
    animation->addMovement(second);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the replaced movement is released";
    EXPECT_EQ(animation->getMovementCount(), 1);
    EXPECT_EQ(animation->getMovement("walk"), second);
    // Each add appends to the name list without looking for duplicates, while the records are kept
    // one per name. The list can thus be longer than getMovementCount() and may repeat a name.
    EXPECT_EQ(animation->_movementNames, (std::vector<std::string>{"walk", "walk"}));
    EXPECT_EQ(animation->getMovement("run"), nullptr);
    first->release();
    second->release();
    animation->release();
}

TEST(ArmatureRecordsTest, IndexLookupsOutsideTheListGiveNull)
{
    auto* bone = new BoneData();
    auto* display = new DisplayData();
    bone->addDisplayData(display);
    auto* track = new MovementBoneData();
    auto* texture = new TextureData();
    // Index 1 is just past the bone's single display, and -1 and 1 << 30 lie far outside. The
    // track and the texture have empty lists, so there no index at all is valid.
    for (int index : {-1, 1, 1 << 30}) {
        EXPECT_EQ(bone->getDisplayData(index), nullptr) << index;
        EXPECT_EQ(track->getFrameData(index), nullptr) << index;
        EXPECT_EQ(texture->getContourData(index), nullptr) << index;
    }
    EXPECT_EQ(bone->getDisplayData(0), display);
    // The bone goes first, yet display stays valid until its own turn because the test still holds
    // the reference from new.
    for (Ref* record : std::initializer_list<Ref*>{bone, display, track, texture}) {
        record->release();
    }
}

TEST(BoneTransformMathTest, OppositeSkewsTakeTheRotationForm)
{
    Pose rotation(0.5f, -0.5f);
    rotation._scaleX = 2;
    rotation._scaleY = 3;
    rotation._x = 10;
    rotation._y = 20;
    AffineTransform affine;
    BoneTransformMath::baseDataToMatrix(&rotation, affine);
    // With skewX = 0.5 and skewY = -0.5 the pose is a pure rotation scaled by 2 and 3. The first
    // column (a, b) carries scaleX and the second (c, d) carries scaleY, so b = 2 * sin(-0.5),
    // which is where its minus sign comes from.
    EXPECT_NEAR(affine.a, 2 * std::cos(0.5), 1e-6);
    EXPECT_NEAR(affine.b, -2 * std::sin(0.5), 1e-6);
    EXPECT_NEAR(affine.c, 3 * std::sin(0.5), 1e-6);
    EXPECT_NEAR(affine.d, 3 * std::cos(0.5), 1e-6);
    EXPECT_EQ(affine.tx, 10.0f);
    EXPECT_EQ(affine.ty, 20.0f);

    Mat4 matrix;
    BoneTransformMath::baseDataToMatrix(&rotation, matrix);
    // The 4x4 matrix is stored by columns: a and b go to 0 and 1, c and d to 4 and 5, and the
    // position to 12 and 13.
    EXPECT_EQ((std::array<float, 6>{matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5], matrix.m[12], matrix.m[13]}),
              (std::array<float, 6>{affine.a, affine.b, affine.c, affine.d, affine.tx, affine.ty}));
    EXPECT_EQ(matrix.m[10], 1.0f);
    EXPECT_EQ(matrix.m[15], 1.0f);
}

TEST(BoneTransformMathTest, OtherSkewsTakeTheSkewForm)
{
    Pose skewed(0.25f, 0.75f);
    skewed._scaleX = 2;
    AffineTransform affine;
    BoneTransformMath::baseDataToMatrix(&skewed, affine);
    // The first column follows skewY (0.75) and the second skewX (0.25). As scaleY keeps its
    // default of 1, c and d are the bare sine and cosine.
    EXPECT_NEAR(affine.a, 2 * std::cos(0.75), 1e-6);
    EXPECT_NEAR(affine.b, 2 * std::sin(0.75), 1e-6);
    EXPECT_NEAR(affine.c, std::sin(0.25), 1e-6);
    EXPECT_NEAR(affine.d, std::cos(0.25), 1e-6);
}

TEST(BoneTransformMathTest, MatrixBackToRecordKeepsOtherFields)
{
    BaseData identity;
    // Starting from 5 shows that the skews are really written; a fresh record would hold 0 without
    // any work done.
    identity._skewX = identity._skewY = 5;
    identity._zOrder = 4;
    BoneTransformMath::matrixToBaseData(AffineTransform::IDENTITY, &identity);
    EXPECT_NEAR(identity._skewX, 0, 1e-6);
    EXPECT_NEAR(identity._skewY, 0, 1e-6);
    EXPECT_EQ(identity._scaleX, 1.0f);
    EXPECT_EQ(identity._scaleY, 1.0f);
    EXPECT_EQ(identity._zOrder, 4);

    // Record to matrix and back, in both matrix forms.
    Pose pose(0.3f, 0.4f);
    pose._scaleX = 1.5f;
    pose._scaleY = 0.5f;
    pose._x = -3;
    pose._y = 8;
    AffineTransform affine;
    BoneTransformMath::baseDataToMatrix(&pose, affine);
    Mat4 matrix;
    BoneTransformMath::baseDataToMatrix(&pose, matrix);
    BaseData fromAffine, fromMatrix;
    BoneTransformMath::matrixToBaseData(affine, &fromAffine);
    BoneTransformMath::matrixToBaseData(matrix, &fromMatrix);
    // Scale and skew can be told apart again because each column has its scale as length: (a, b)
    // is 1.5 * (cos 0.4, sin 0.4), so the length gives 1.5 and the direction 0.4.
    for (const BaseData* back : {&fromAffine, &fromMatrix}) {
        EXPECT_NEAR(back->_skewX, 0.3f, 1e-5);
        EXPECT_NEAR(back->_skewY, 0.4f, 1e-5);
        EXPECT_NEAR(back->_scaleX, 1.5f, 1e-5);
        EXPECT_NEAR(back->_scaleY, 0.5f, 1e-5);
        EXPECT_EQ(back->_x, -3.0f);
        EXPECT_EQ(back->_y, 8.0f);
    }
}

TEST(BoneTransformMathTest, RelativeToParentUndoesComposeWithParent)
{
    Pose parent(0.6f, -0.6f);
    parent._x = 10;
    parent._scaleX = parent._scaleY = 2;
    Pose child(0.2f, -0.2f);
    child._x = 3;
    child._y = 1;
    BaseData record;
    record.copy(&child);
    // The record is changed in place: the skews add up to 0.2 + 0.6 = 0.8 and the scales multiply
    // to 1 * 2 = 2.
    BoneTransformMath::composeWithParent(&record, &parent);
    EXPECT_NEAR(record._skewX, 0.8f, 1e-5);
    EXPECT_NEAR(record._scaleX, 2.0f, 1e-5);
    BoneTransformMath::relativeToParent(&record, &parent);
    EXPECT_NEAR(record._x, 3.0f, 1e-4);
    EXPECT_NEAR(record._y, 1.0f, 1e-4);
    EXPECT_NEAR(record._skewX, 0.2f, 1e-5);
    EXPECT_NEAR(record._scaleX, 1.0f, 1e-5);

    // The record is back at the child's own pose here, so this composes afresh: skewX becomes 0.8
    // again while the scale stays 1.
    BoneTransformMath::composeWithParentWithoutScale(&record, &parent);
    EXPECT_NEAR(record._scaleX, 1.0f, 1e-5) << "the parent's scale is left out";

    BoneTransformMath::addBaseData(&record, &child);
    // Adding and subtracting the same pose cancel out, 0.8 + 0.2 - 0.2, so skewX returns to 0.8.
    BoneTransformMath::subtractBaseData(&record, &child);
    EXPECT_NEAR(record._skewX, 0.8f, 1e-5);
}

TEST(ArmatureGeometryTest, CurveAndArcPoints)
{
    // The point p3 has two roles: it ends the quadratic curve but only pulls at the cubic one,
    // which ends at p4.
    const Vec2 p1(0, 0), p2(10, 20), p3(20, 0), p4(30, 30);
    struct Case {
        const char* what;
        Vec2 point, expected;
    };
    // At 0.5 the quadratic weights are 1/4, 1/2, 1/4, so x = 5 + 5 = 10 and y = 10. The cubic
    // weights are 1/8, 3/8, 3/8, 1/8, so x = 3.75 + 7.5 + 3.75 = 15 and y = 7.5 + 3.75 = 11.25.
    // The arc has centre (5, 5) and radius 2; halfway it stands at a quarter turn, straight above
    // the centre at (5, 7).
    const Case cases[] = {
        {"quadratic start", bezierPoint(0, p1, p2, p3), p1},
        {"quadratic middle", bezierPoint(0.5f, p1, p2, p3), Vec2(10, 10)},
        {"quadratic end", bezierPoint(1, p1, p2, p3), p3},
        {"cubic middle", bezierPoint(0.5f, p1, p2, p3, p4), Vec2(15, 11.25f)},
        {"cubic end", bezierPoint(1, p1, p2, p3, p4), p4},
        {"arc start", circlePoint(0, Vec2(5, 5), 2, 0, 3.14159265f), Vec2(7, 5)},
        {"arc middle", circlePoint(0.5f, Vec2(5, 5), 2, 0, 3.14159265f), Vec2(5, 7)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.point.x, c.expected.x, 1e-5) << c.what;
        EXPECT_NEAR(c.point.y, c.expected.y, 1e-5) << c.what;
    }
}

}  // namespace
