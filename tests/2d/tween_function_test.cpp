// The easing curves at hand-computed points and by their properties: where
// they start and end, the symmetry of the in-out forms and their continuity
// at the midpoint, and the curve tweenTo picks by number.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/TweenFunction.h"

namespace brim {
namespace {

using namespace tweenfunc;

// Holds plain functions and lambdas alike, so curves that need a period or a rate can be wrapped
// with it fixed and share one list.
struct Curve {
    const char* name;
    std::function<float(float)> f;
};

// The curves that run from exactly 0 to within float rounding of 1.
std::vector<Curve> curvesFromZeroToOne() {
    // The expoEaseIn curve is missing because it ends at 0.999; a test below covers its end
    // points. For bezierAt the first and last control values, 0 and 1, are the ends of the curve.
    return {
        {"linear", linear},
        {"sineEaseIn", sineEaseIn},
        {"sineEaseOut", sineEaseOut},
        {"sineEaseInOut", sineEaseInOut},
        {"quadEaseIn", quadEaseIn},
        {"quadEaseOut", quadEaseOut},
        {"quadEaseInOut", quadEaseInOut},
        {"quadraticIn", quadraticIn},
        {"quadraticOut", quadraticOut},
        {"quadraticInOut", quadraticInOut},
        {"cubicEaseIn", cubicEaseIn},
        {"cubicEaseOut", cubicEaseOut},
        {"cubicEaseInOut", cubicEaseInOut},
        {"quartEaseIn", quartEaseIn},
        {"quartEaseOut", quartEaseOut},
        {"quartEaseInOut", quartEaseInOut},
        {"quintEaseIn", quintEaseIn},
        {"quintEaseOut", quintEaseOut},
        {"quintEaseInOut", quintEaseInOut},
        {"circEaseIn", circEaseIn},
        {"circEaseOut", circEaseOut},
        {"circEaseInOut", circEaseInOut},
        {"elasticEaseIn", [](float t) { return elasticEaseIn(t, 0.3f); }},
        {"elasticEaseOut", [](float t) { return elasticEaseOut(t, 0.3f); }},
        {"elasticEaseInOut", [](float t) { return elasticEaseInOut(t, 0.45f); }},
        {"backEaseIn", backEaseIn},
        {"backEaseOut", backEaseOut},
        {"backEaseInOut", backEaseInOut},
        {"bounceEaseIn", bounceEaseIn},
        {"bounceEaseOut", bounceEaseOut},
        {"bounceEaseInOut", bounceEaseInOut},
        {"easeIn", [](float t) { return easeIn(t, 2.5f); }},
        {"easeOut", [](float t) { return easeOut(t, 2.5f); }},
        {"easeInOut", [](float t) { return easeInOut(t, 2.5f); }},
        {"bezierAt", [](float t) { return bezierAt(0.0f, 0.2f, 0.9f, 1.0f, t); }},
    };
}

TEST(TweenCurves, StartAtZeroAndEndAtOne) {
    for (const Curve& curve : curvesFromZeroToOne()) {
        SCOPED_TRACE(curve.name);
        // The tolerance is for rounding: a quarter turn is not exact in floats, so the cosine in
        // sineEaseIn(1) is not quite 0.
        EXPECT_NEAR(curve.f(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(curve.f(1.0f), 1.0f, 1e-6f);
    }
}

// An in-out curve is the in curve squeezed into the first half and turned
// about the centre for the second, so f(t) + f(1 - t) = 1 and the halves meet.
TEST(TweenCurves, InOutFormsArePointSymmetricAndContinuousAtTheMiddle) {
    const std::vector<Curve> inOut = {
        {"sineEaseInOut", sineEaseInOut},     {"quadEaseInOut", quadEaseInOut},
        {"cubicEaseInOut", cubicEaseInOut},   {"quartEaseInOut", quartEaseInOut},
        {"quintEaseInOut", quintEaseInOut},   {"expoEaseInOut", expoEaseInOut},
        {"circEaseInOut", circEaseInOut},     {"backEaseInOut", backEaseInOut},
        {"bounceEaseInOut", bounceEaseInOut}, {"easeInOut", [](float t) { return easeInOut(t, 3.0f); }},
        {"elasticEaseInOut", [](float t) { return elasticEaseInOut(t, 0.45f); }},
    };
    for (const Curve& curve : inOut) {
        SCOPED_TRACE(curve.name);
        // All samples lie below 0.5, so 1 - t falls in the other half and each sum tests both. For
        // quadEaseInOut, t = 0.25 gives 0.125 and 0.75 gives 0.875.
        for (float t : {0.1f, 0.25f, 0.4f, 0.49f}) {
            EXPECT_NEAR(curve.f(t) + curve.f(1.0f - t), 1.0f, 2e-5f) << "t = " << t;
        }
        // Circular in-out is vertical at the middle: approach it closely.
        EXPECT_NEAR(curve.f(0.5f - 1e-6f), curve.f(0.5f), 2e-3f);
        EXPECT_NEAR(curve.f(0.5f), 0.5f, 1e-5f);
    }
}

TEST(TweenCurves, ValuesAtHandComputedPoints) {
    // Each name spells out the arithmetic where it is not obvious. The first bounce parabola ends
    // at 1 / 2.75, about 0.364, so 0.2 uses it and 0.5 falls into the second. The rate is an
    // exponent in easeIn and its reciprocal in easeOut: 0.5^3 = 0.125, but 0.25^(1/2) = 0.5.
    // Values may leave the range 0 to 1, as backEaseIn does below and elasticEaseOut above.
    const struct {
        const char* name;
        float value;
        float expected;
    } cases[] = {
        {"sineEaseIn(0.5) = 1 - cos(pi / 4)", sineEaseIn(0.5f), 0.29289322f},
        {"sineEaseOut(0.5) = sin(pi / 4)", sineEaseOut(0.5f), 0.70710677f},
        {"quadEaseOut(0.5)", quadEaseOut(0.5f), 0.75f},
        {"quadEaseInOut(0.75) = -0.5 (0.5 (0.5 - 2) - 1)", quadEaseInOut(0.75f), 0.875f},
        {"cubicEaseOut(0.5) = (-0.5)^3 + 1", cubicEaseOut(0.5f), 0.875f},
        {"quartEaseInOut(0.25) = 0.5 * 0.5^4", quartEaseInOut(0.25f), 0.03125f},
        {"quintEaseIn(0.5)", quintEaseIn(0.5f), 0.03125f},
        {"expoEaseIn(0.5) = 2^-5 - 0.001", expoEaseIn(0.5f), 0.030250f},
        {"expoEaseOut(0.5) = 1 - 2^-5", expoEaseOut(0.5f), 0.96875f},
        {"circEaseOut(0.5) = sqrt(0.75)", circEaseOut(0.5f), 0.8660254f},
        {"backEaseIn(0.5) = (1.35079 - 1.70158) / 4", backEaseIn(0.5f), -0.0876975f},
        {"bounceCurve(0.2) = 7.5625 * 0.04", bounceCurve(0.2f), 0.3025f},
        {"bounceCurve(0.5) = 7.5625 (0.5 - 0.54545456)^2 + 0.75", bounceCurve(0.5f), 0.76562500f},
        {"easeIn(0.5, 3)", easeIn(0.5f, 3.0f), 0.125f},
        {"easeOut(0.25, 2) = sqrt(0.25)", easeOut(0.25f, 2.0f), 0.5f},
        // A period of 1: sin((0.5 - 0.25) 2 pi) = 1, so 2^-5 + 1.
        {"elasticEaseOut(0.5, 1)", elasticEaseOut(0.5f, 1.0f), 1.03125f},
        {"bezierAt(0, 1, 1, 0, 0.5) = 3 * 0.125 * 2", bezierAt(0.0f, 1.0f, 1.0f, 0.0f, 0.5f), 0.75f},
    };
    // Prints the name on failure, as the values alone do not tell which curve was wrong.
    for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-6f) << c.name;
}

TEST(TweenCurves, EndPointsTheDataDependsOn) {
    // The formula subtracts 0.001, so it reaches 1 - 0.001 at the end.
    EXPECT_FLOAT_EQ(expoEaseIn(1.0f), 0.999f) << "ends short of 1";
    // Both ends below are exact, which the bare formulas would miss: 1 - 2^-10 is about 0.99902,
    // and 2^-10 - 0.001 is slightly negative. They have to be handled as special cases.
    EXPECT_EQ(expoEaseOut(1.0f), 1.0f);
    EXPECT_EQ(expoEaseIn(0.0f), 0.0f);
    for (float t : {0.0f, 1.0f}) {
        // The elastic curves must hand back 0 and 1 unchanged, whatever the period, even a period
        // of 0.
        EXPECT_EQ(elasticEaseIn(t, 0.3f), t);
        EXPECT_EQ(elasticEaseOut(t, 0.3f), t);
        EXPECT_EQ(elasticEaseInOut(t, 0.0f), t);
    }
    // The first bound is a double: a float just below it still takes the first parabola.
    const float belowFirstBound = std::nextafter(float(1 / 2.75), 0.0f);
    EXPECT_NEAR(bounceCurve(belowFirstBound), 7.5625f * belowFirstBound * belowFirstBound, 1e-6f);
    EXPECT_NEAR(bounceCurve(1.0f), 1.0f, 1e-6f);
}

// The default period is 0.3, and 0.3 * 1.5 in floats is 0.45000002. The comparison is exact, so
// the literal has to be that float and not the one nearest to 0.45.
TEST(TweenCurves, ElasticInOutTakesAPeriodOfZeroAsOnePointFiveTimesTheDefault) {
    for (float t : {0.2f, 0.5f, 0.7f}) {
        EXPECT_EQ(elasticEaseInOut(t, 0.0f), elasticEaseInOut(t, 0.45000002f)) << t;
    }
    // Rules out that a period of 0 simply becomes 0.3.
    EXPECT_NE(elasticEaseInOut(0.2f, 0.0f), elasticEaseInOut(0.2f, 0.3f));
}

TEST(TweenCurves, CustomEaseWeighsItsOddControlValues) {
    // Without control values the time passes through unchanged.
    EXPECT_EQ(customEase(0.3f, nullptr), 0.3f);
    // Control values 0, 1/3, 2/3, 1 make the cubic the straight line; the
    // even elements are never read.
    const float straight[] = {99.0f, 0.0f, 99.0f, 1.0f / 3.0f, 99.0f, 2.0f / 3.0f, 99.0f, 1.0f};
    for (float t : {0.0f, 0.25f, 0.6f, 1.0f}) EXPECT_NEAR(customEase(t, straight), t, 1e-6f);
    // The four cubic weights add up to 1 at any time, so equal control values give that value
    // throughout.
    const float flat[] = {0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f};
    EXPECT_NEAR(customEase(0.8f, flat), 0.5f, 1e-6f);
}

TEST(TweenTo, PicksTheCurveOfTheTypeAndSineEaseInOutForUnknownTypes) {
    const float t = 0.3f;
    // The casts bring in numbers, one of them negative and one far too large, that must all end up
    // at the sine curve instead of failing.
    for (int type : {3, 31, -2, 1000}) {
        EXPECT_EQ(tweenTo(t, TweenType(type), nullptr), sineEaseInOut(t)) << type;
    }
    // The expected values come from calling the curves directly, so equality is exact and only the
    // choice of curve is tested. The shapes themselves are checked above.
    const struct {
        TweenType type;
        float expected;
    } cases[] = {
        {LINEAR, linear(t)},
        {QUAD_EASE_OUT, quadEaseOut(t)},
        {CUBIC_EASE_IN_OUT, cubicEaseInOut(t)},
        {EXPO_EASE_IN, expoEaseIn(t)},
        {CIRC_EASE_IN_OUT, circEaseInOut(t)},
        {BACK_EASE_OUT, backEaseOut(t)},
        {BOUNCE_EASE_IN_OUT, bounceEaseInOut(t)},
    };
    for (const auto& c : cases) EXPECT_EQ(tweenTo(t, c.type, nullptr), c.expected) << int(c.type);
}

TEST(TweenTo, ElasticTypesReadThePeriodOrUseZeroPointThree) {
    const float t = 0.42f;
    EXPECT_EQ(tweenTo(t, ELASTIC_EASE_IN, nullptr), elasticEaseIn(t, 0.3f));
    EXPECT_EQ(tweenTo(t, ELASTIC_EASE_OUT, nullptr), elasticEaseOut(t, 0.3f));
    // Without parameters tweenTo passes 0.3 to the in-out form too. That differs from calling it
    // directly with a period of 0, which gives 0.45000002.
    EXPECT_EQ(tweenTo(t, ELASTIC_EASE_IN_OUT, nullptr), elasticEaseInOut(t, 0.3f));
    const float params[] = {0.7f};
    EXPECT_EQ(tweenTo(t, ELASTIC_EASE_IN, params), elasticEaseIn(t, 0.7f));
    // Shows that the parameter matters at this t, so the match above cannot come from the default
    // period.
    EXPECT_NE(tweenTo(t, ELASTIC_EASE_IN, params), tweenTo(t, ELASTIC_EASE_IN, nullptr));
    // The odd elements are 0, 1, 1, 1, which gives 1 - (1 - t)^3, about 0.805 at t = 0.42. That is
    // far from t itself, the result when no parameters are passed.
    const float custom[] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    EXPECT_EQ(tweenTo(t, CUSTOM_EASING, custom), customEase(t, custom));
    EXPECT_EQ(tweenTo(t, CUSTOM_EASING, nullptr), t);
}

}  // namespace
}  // namespace brim
