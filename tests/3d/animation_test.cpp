// Keyframe curves, animations read from bundles and their cache, and the
// timing of the action that plays them (speed, reversal, slices, weight).
// Playing on real bones is shown in sprite3d_gl.cpp.

#include <gtest/gtest.h>

#include <cmath>

#include "2d/Node.h"
#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "foundation/AutoreleasePool.h"

#include "BundleTestSupport.h"

namespace {

using namespace bundletest;
using brim::Animate3D;
using brim::Animation3D;
using brim::Animation3DCache;
using brim::Animation3DData;
using Curve3 = brim::AnimationCurve<3>;
using Type = Curve3::EvaluateType;

// The base fixture resets only the loader and the search paths, so this one also drops the cached
// animations and the autoreleased objects of a test.
class AnimationTest : public BundleTest {
protected:
    void TearDown() override {
        // The cache goes first, then the pool, so that neither still holds an animation when the
        // base class takes the loader away.
        Animation3DCache::destroyInstance();
        brim::PoolManager::getInstance()->getCurrentPool()->clear();
        BundleTest::TearDown();
    }

    // An animation of the given length with no bones.
    static Animation3D* animationOf(float seconds) {
        Animation3DData data;
        data.totalTime = seconds;
        return Animation3D::createWithData(data);
    }
};

const Type kAllTypes[] = {Type::INT_LINEAR, Type::INT_NEAR, Type::INT_QUAT_SLERP, Type::INT_USER_FUNCTION};

TEST_F(AnimationTest, CurvesEvaluateBetweenAndOutsideTheirKeys) {
    const float oneTime[] = {0.3f};
    const float oneValue[] = {7, 8, 9};
    Curve3* single = Curve3::create(oneTime, oneValue, 1);
    // With a single key there is nothing to interpolate, so the evaluation type and the time must
    // make no difference, even before and after the key.
    for (Type type : kAllTypes) {
        for (float time : {-1.0f, 0.0f, 0.3f, 0.9f, 5.0f}) {
            float out[3] = {};
            single->evaluate(time, out, type);
            EXPECT_EQ(out[0], 7);
            EXPECT_EQ(out[2], 9);
        }
    }

    const float times[] = {0.0f, 0.5f, 1.0f};
    const float values[] = {0, 0, 0, 10, 20, 30, 20, 20, 20};
    Curve3* curve = Curve3::create(times, values, 3);
    struct Case {
        float time;
        Type type;
        float expected[3];
    };
    // Times outside the keys take the end values. At 0.25, halfway between the first two keys,
    // linear gives (5, 10, 15). For the nearest key, 0.25 is a tie that goes to the earlier key,
    // while 0.26 already picks the one at 0.5.
    const Case cases[] = {
        {-0.5f, Type::INT_LINEAR, {0, 0, 0}},     {2.0f, Type::INT_LINEAR, {20, 20, 20}},
        {0.25f, Type::INT_LINEAR, {5, 10, 15}},   {0.5f, Type::INT_LINEAR, {10, 20, 30}},
        {0.75f, Type::INT_LINEAR, {15, 20, 25}},  {0.25f, Type::INT_NEAR, {0, 0, 0}},
        {0.26f, Type::INT_NEAR, {10, 20, 30}},    {0.8f, Type::INT_NEAR, {20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // No expected value is -1, so a component that evaluate leaves unwritten shows up as a
        // failure.
        float out[3] = {-1, -1, -1};
        curve->evaluate(c.time, out, c.type);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.expected[k], 1e-4f);
    }
    // The index is that of the key opening the interval: 0.75 lies between keys 1 and 2. Past the
    // last key there is no interval, hence -1.
    EXPECT_EQ(curve->determineIndex(0.75f), 1);
    EXPECT_EQ(curve->determineIndex(3.0f), -1);
}

TEST_F(AnimationTest, QuaternionCurvesSlerp) {
    const float times[] = {0.0f, 1.0f};
    const float s = std::sqrt(0.5f);
    // The second key is a quarter turn about z. Halfway is 45 degrees, whose half angle is pi/8,
    // giving about 0.383 and 0.924; averaging the components would give 0.354 and 0.854 and fail.
    const float values[] = {0, 0, 0, 1, 0, 0, s, s};
    brim::AnimationCurve<4>* curve = brim::AnimationCurve<4>::create(times, values, 2);
    float out[4];
    curve->evaluate(0.5f, out, brim::AnimationCurve<4>::EvaluateType::INT_QUAT_SLERP);
    EXPECT_NEAR(out[2], std::sin(float(M_PI) / 8), 1e-4f);
    EXPECT_NEAR(out[3], std::cos(float(M_PI) / 8), 1e-4f);
}

// One bone whose keys at 0 and 1 span the full 2 seconds and move it from x = 0 to x = 4.
Model walkingModel() {
    Model model = squareModel();
    model.hasAnimation = true;
    model.animationLength = 2.0f;
    model.animatedBones = {{"hip", {{0, {0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0}}, {1, {0, 0, 0, 1}, {2, 2, 2}, {4, 0, 0}}}}};
    return model;
}

TEST_F(AnimationTest, AnimationsComeFromTheBundleAndTheCache) {
    folder.write("walk.c3t", toC3t(walkingModel()));
    Animation3D* walk = Animation3D::create("walk.c3t");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getDuration(), 2.0f);
    const Animation3D::Curve* hip = walk->getBoneCurveByName("hip");
    ASSERT_NE(hip, nullptr);
    ASSERT_NE(hip->translateCurve, nullptr);
    float at[3];
    // Curves take the fraction of the animation, not seconds, so 0.5 means one second in, where x
    // is 2.
    hip->translateCurve->evaluate(0.5f, at, Type::INT_LINEAR);
    EXPECT_FLOAT_EQ(at[0], 2.0f);
    EXPECT_EQ(walk->getBoneCurveByName("knee"), nullptr);

    // No name and an empty name share one cache entry. Another name gets an object of its own,
    // although the file's single animation, with the id "take", is what it is filled from.
    EXPECT_EQ(Animation3D::create("walk.c3t"), walk);
    EXPECT_EQ(Animation3D::create("walk.c3t", ""), walk);
    Animation3D* named = Animation3D::create("walk.c3t", "other");
    EXPECT_NE(named, walk);
    EXPECT_EQ(named->getDuration(), 2.0f);

    // A bundle without an animation and a file that does not exist both end in null.
    folder.write("still.c3t", toC3t(squareModel()));
    EXPECT_EQ(Animation3D::create("still.c3t"), nullptr);
    EXPECT_EQ(Animation3D::create("nowhere.c3t"), nullptr);
}

TEST_F(AnimationTest, BonesGetOnlyTheCurvesTheyHaveKeysFor) {
    Animation3DData data;
    data.totalTime = 1;
    data.rotationKeys["arm"] = {{0.0f, brim::Quaternion()}};
    // An entry with an empty key list counts the same as no entry at all, which is the case for
    // the scale keys here.
    data.translationKeys["arm"] = {};
    Animation3D* animation = Animation3D::createWithData(data);
    const Animation3D::Curve* arm = animation->getBoneCurveByName("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NE(arm->rotCurve, nullptr);
    EXPECT_EQ(arm->translateCurve, nullptr);
    EXPECT_EQ(arm->scaleCurve, nullptr);
}

TEST_F(AnimationTest, SlicesAndSpeedSetTheTiming) {
    // The requested 10 seconds are cut to the 1.5 that remain after 0.5. Start and last are
    // fractions of the 2 seconds, and last is the length of the slice, not its end: 1.5 / 2 =
    // 0.75.
    Animate3D* slice = Animate3D::create(animationOf(2.0f), 0.5f, 10.0f);
    EXPECT_FLOAT_EQ(slice->getDuration(), 1.5f);
    EXPECT_FLOAT_EQ(slice->getStart(), 0.25f);
    EXPECT_FLOAT_EQ(slice->getLast(), 0.75f);

    Animate3D* whole = Animate3D::create(animationOf(2.0f));
    EXPECT_FLOAT_EQ(whole->getDuration(), 2.0f);
    whole->setSpeed(-2.0f);
    EXPECT_EQ(whole->getSpeed(), -2.0f);
    // reverse() returns another action and leaves this one at -2, which the next line and the
    // steps below rely on.
    EXPECT_EQ(whole->reverse()->getSpeed(), 2.0f);
    EXPECT_EQ(whole->reverse()->reverse()->getSpeed(), -2.0f);

    // Twice as fast: done after half the duration of frames.
    brim::Node* node = brim::Node::create();
    whole->startWithTarget(node);
    whole->step(0.0f);
    // Progress uses the size of the speed, not its sign: 0.6 seconds count as 1.2 of 2, and 0.4
    // more reach the end.
    whole->step(0.6f);
    EXPECT_FALSE(whole->isDone());
    whole->step(0.4f);
    EXPECT_TRUE(whole->isDone());

    whole->setWeight(-0.5f);
    EXPECT_EQ(whole->getWeight(), 0.5f);

    // A zero-length animation gives no fractions to divide out, so the action has to fall back to
    // the whole range, 0 and 1.
    Animate3D* still = Animate3D::create(animationOf(0.0f), 0.0f, 1.0f);
    EXPECT_EQ(still->getStart(), 0.0f);
    EXPECT_EQ(still->getLast(), 1.0f);
    EXPECT_EQ(Animate3D::create(nullptr), nullptr);
}

TEST_F(AnimationTest, ClonesCarryTheRunningState) {
    Animate3D* action = Animate3D::create(animationOf(4.0f), 1.0f, 2.0f);
    action->setSpeed(-3.0f);
    action->setWeight(2.0f);
    action->startWithTarget(brim::Node::create());
    action->step(0.0f);
    action->step(0.1f);
    Animate3D* copy = action->clone();
    // One step of 0.1 at a speed of 3 in size makes 0.3 elapsed, which the copy takes over. Its
    // slice stays 1 / 4 and 2 / 4 of the same animation object, which the two actions share.
    EXPECT_FLOAT_EQ(copy->getElapsed(), 0.3f);
    EXPECT_EQ(copy->getSpeed(), -3.0f);
    EXPECT_EQ(copy->getWeight(), 2.0f);
    EXPECT_EQ(copy->getStart(), 0.25f);
    EXPECT_EQ(copy->getLast(), 0.5f);
    EXPECT_EQ(copy->getDuration(), 2.0f);
    EXPECT_EQ(copy->getAnimation(), action->getAnimation());
}

}  // namespace
