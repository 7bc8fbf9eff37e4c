/*
 * Maps a progress value t, meant to run from 0 to 1, to an eased one. tweenTo picks the curve for
 * a type and passes the optional parameters on to the custom and elastic curves, the only ones
 * that take them. The functions hold no state and can also be called directly. Most in-out curves
 * double t, run the "in" shape up to the middle and the "out" shape after it, meeting at 0.5. Back
 * and elastic curves leave the 0 to 1 range on the way.
 */
#include "2d/TweenFunction.h"

#include <cmath>

namespace brim {
namespace tweenfunc {

namespace {

// The single-precision constants the curves were authored with.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootInOut = 2.5949094f;  // 1.70158 x 1.525
// Stands in for a period of zero in elasticEaseInOut, which would otherwise divide by it.
constexpr float kElasticInOutPeriod = 0.3f * 1.5f;

// The library functions in double precision, stored back as floats.
float powD(float base, float exponent) { return static_cast<float>(std::pow(double(base), double(exponent))); }
float sinD(float x) { return static_cast<float>(std::sin(double(x))); }
float cosD(float x) { return static_cast<float>(std::cos(double(x))); }
float sqrtD(float x) { return static_cast<float>(std::sqrt(double(x))); }

// Reads only the first parameter; null selects the default period.
float elasticPeriod(const float* params) { return params ? params[0] : kDefaultElasticPeriod; }

}  // namespace

float tweenTo(float t, TweenType type, const float* params) {
    switch (type) {
    // Custom easing reads up to params[7], so a non-null array needs at least eight floats here,
    // while the elastic types need one.
    case CUSTOM_EASING: return customEase(t, params);
    case LINEAR: return linear(t);
    case SINE_EASE_IN: return sineEaseIn(t);
    case SINE_EASE_OUT: return sineEaseOut(t);
    case SINE_EASE_IN_OUT: return sineEaseInOut(t);
    case QUAD_EASE_IN: return quadEaseIn(t);
    case QUAD_EASE_OUT: return quadEaseOut(t);
    case QUAD_EASE_IN_OUT: return quadEaseInOut(t);
    case CUBIC_EASE_IN: return cubicEaseIn(t);
    case CUBIC_EASE_OUT: return cubicEaseOut(t);
    case CUBIC_EASE_IN_OUT: return cubicEaseInOut(t);
    case QUART_EASE_IN: return quartEaseIn(t);
    case QUART_EASE_OUT: return quartEaseOut(t);
    case QUART_EASE_IN_OUT: return quartEaseInOut(t);
    case QUINT_EASE_IN: return quintEaseIn(t);
    case QUINT_EASE_OUT: return quintEaseOut(t);
    case QUINT_EASE_IN_OUT: return quintEaseInOut(t);
    case EXPO_EASE_IN: return expoEaseIn(t);
    case EXPO_EASE_OUT: return expoEaseOut(t);
    case EXPO_EASE_IN_OUT: return expoEaseInOut(t);
    case CIRC_EASE_IN: return circEaseIn(t);
    case CIRC_EASE_OUT: return circEaseOut(t);
    case CIRC_EASE_IN_OUT: return circEaseInOut(t);
    case ELASTIC_EASE_IN: return elasticEaseIn(t, elasticPeriod(params));
    case ELASTIC_EASE_OUT: return elasticEaseOut(t, elasticPeriod(params));
    case ELASTIC_EASE_IN_OUT: return elasticEaseInOut(t, elasticPeriod(params));
    case BACK_EASE_IN: return backEaseIn(t);
    case BACK_EASE_OUT: return backEaseOut(t);
    case BACK_EASE_IN_OUT: return backEaseInOut(t);
    case BOUNCE_EASE_IN: return bounceEaseIn(t);
    case BOUNCE_EASE_OUT: return bounceEaseOut(t);
    case BOUNCE_EASE_IN_OUT: return bounceEaseInOut(t);
    // A type without a case of its own eases as sine in-out.
    default: return sineEaseInOut(t);
    }
}

float linear(float t) { return t; }

float sineEaseIn(float t) { return 1.0f - cosD(t * kHalfPi); }
float sineEaseOut(float t) { return sinD(t * kHalfPi); }
// The cosine falls from 1 to -1 as t goes from 0 to 1, so the result climbs from 0 to 1 and passes
// 0.5 halfway.
float sineEaseInOut(float t) { return -0.5f * (cosD(kPi * t) - 1.0f); }

float quadEaseIn(float t) { return t * t; }
float quadEaseOut(float t) { return -t * (t - 2.0f); }
float quadEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u;
    // At t = 0.75, u is 1.5 and w is 0.5, which gives -0.5 * (-0.75 - 1) = 0.875.
    const float w = u - 1.0f;
    return -0.5f * (w * (w - 2.0f) - 1.0f);
}

// The same curve as quadEaseIn, computed through pow.
float quadraticIn(float t) { return powD(t, 2.0f); }
float quadraticOut(float t) { return -(t - 2.0f) * t; }
float quadraticInOut(float t) { return quadEaseInOut(t); }

float cubicEaseIn(float t) { return t * t * t; }
float cubicEaseOut(float t) {
    const float w = t - 1.0f;
    return w * w * w + 1.0f;
}
float cubicEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u;
    // w runs from -1 to 0 over the second half, so this branch starts at 0.5 * (-1 + 2) = 0.5,
    // where the first one ends.
    const float w = u - 2.0f;
    return 0.5f * (w * w * w + 2.0f);
}

float quartEaseIn(float t) { return t * t * t * t; }
float quartEaseOut(float t) {
    const float w = t - 1.0f;
    // An even power loses the sign of w, hence the negation that cubic and quint do without: t =
    // 0.5 gives 1 - 0.0625 = 0.9375.
    return -(w * w * w * w - 1.0f);
}
float quartEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u;
    const float w = u - 2.0f;
    return -0.5f * (w * w * w * w - 2.0f);
}

float quintEaseIn(float t) { return t * t * t * t * t; }
float quintEaseOut(float t) {
    const float w = t - 1.0f;
    return w * w * w * w * w + 1.0f;
}
float quintEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u * u * u;
    const float w = u - 2.0f;
    return 0.5f * (w * w * w * w * w + 2.0f);
}

// Without the test t = 0 would give 2^-10 - 0.001, slightly below zero. At t = 1 the result is
// 0.999.
float expoEaseIn(float t) { return t == 0.0f ? 0.0f : powD(2.0f, 10.0f * (t - 1.0f)) - 0.001f; }
// The power never reaches zero, so without the test t = 1 would give about 0.99902.
float expoEaseOut(float t) { return t == 1.0f ? 1.0f : 1.0f - powD(2.0f, -10.0f * t); }
float expoEaseInOut(float t) {
    const float u = t * 2.0f;
    // The ends are not special-cased: t = 0 gives about 0.0005 and t = 1 about 0.9995.
    if (u < 1.0f) return 0.5f * powD(2.0f, 10.0f * (u - 1.0f));
    return 0.5f * (2.0f - powD(2.0f, -10.0f * (u - 1.0f)));
}

// A quarter circle: t = 0.6 gives 1 - 0.8 = 0.2. Beyond 1 the root's argument turns negative and
// the result is NaN.
float circEaseIn(float t) { return -(sqrtD(1.0f - t * t) - 1.0f); }
float circEaseOut(float t) {
    const float w = t - 1.0f;
    return sqrtD(1.0f - w * w);
}
float circEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return -0.5f * (sqrtD(1.0f - u * u) - 1.0f);
    const float w = u - 2.0f;
    return 0.5f * (sqrtD(1.0f - w * w) + 1.0f);
}

float elasticEaseIn(float t, float period) {
    // The ends are returned exactly, since the decaying sine is generally not zero there. The
    // period is a divisor below and must not be zero.
    if (t == 0.0f || t == 1.0f) return t;
    const float w = t - 1.0f;
    // The quarter-period shift puts the sine at -1 when w is 0, so the wave arrives at 1 as t
    // does.
    return -(powD(2.0f, 10.0f * w) * sinD((w - period * 0.25f) * kPi * 2.0f / period));
}
float elasticEaseOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    return powD(2.0f, -10.0f * t) * sinD((t - period * 0.25f) * kPi * 2.0f / period) + 1.0f;
}
float elasticEaseInOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    if (period == 0.0f) period = kElasticInOutPeriod;
    // v runs from -1 to 1. At v = 0 the sine is -1, so both branches give 0.5 and the halves join.
    const float v = t * 2.0f - 1.0f;
    const float angle = (v - period * 0.25f) * kPi * 2.0f / period;
    if (v < 0.0f) return -0.5f * powD(2.0f, 10.0f * v) * sinD(angle);
    return 0.5f * powD(2.0f, -10.0f * v) * sinD(angle) + 1.0f;
}

// The curve first dips below zero: t = 0.5 gives (1.35079 - 1.70158) * 0.25, about -0.088.
float backEaseIn(float t) { return (t * (kBackOvershoot + 1.0f) - kBackOvershoot) * t * t; }
float backEaseOut(float t) {
    const float w = t - 1.0f;
    // The mirror image of backEaseIn: it passes 1 and then returns, with about 1.088 at t = 0.5.
    return (w * (kBackOvershoot + 1.0f) + kBackOvershoot) * w * w + 1.0f;
}
float backEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * (u * (kBackOvershootInOut + 1.0f) - kBackOvershootInOut) * u * u;
    const float w = u - 2.0f;
    return 0.5f * (w * (kBackOvershootInOut + 1.0f) + kBackOvershootInOut) * w * w + 1.0f;
}

// Four pieces of one parabola, each shifted to its own low point; they meet at 1, where the
// bounces touch. At t = 0.5 the second piece gives 7.5625 * 0.04545^2 + 0.75, about 0.7656.
float bounceCurve(float t) {
    // The bounds are double constants, so t is compared in double precision.
    if (t < 1 / 2.75) return 7.5625f * t * t;
    if (t < 2 / 2.75) {
        t -= 0.54545456f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        t -= 0.8181818f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 0.95454544f;
    return 7.5625f * t * t + 0.984375f;
}
// Time and value are both reversed, so the small bounces come first: t = 0.5 gives 1 - 0.7656 =
// 0.2344.
float bounceEaseIn(float t) { return 1.0f - bounceCurve(1.0f - t); }
float bounceEaseOut(float t) { return bounceCurve(t); }
float bounceEaseInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - bounceCurve(1.0f - t * 2.0f));
    return 0.5f * bounceCurve(t * 2.0f - 1.0f) + 0.5f;
}

float easeIn(float t, float rate) { return powD(t, rate); }
float easeOut(float t, float rate) { return powD(t, 1.0f / rate); }
float easeInOut(float t, float rate) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * powD(u, rate);
    // The first half mirrored about the middle: t = 0.75 with rate 2 gives 1 - 0.5 * 0.25 = 0.875.
    return 1.0f - 0.5f * powD(2.0f - u, rate);
}

// A cubic Bezier through the odd entries only, with t used directly as the curve parameter; the
// even entries are not read. Values 0, 0, 1, 1 at t = 0.5 give 0.375 + 0.125 = 0.5. Null
// parameters leave t unchanged.
float customEase(float t, const float* params) {
    if (!params) return t;
    const float s = 1.0f - t;
    return params[1] * s * s * s + 3.0f * params[3] * t * s * s + 3.0f * params[5] * t * t * s +
           params[7] * t * t * t;
}

// The four weights add up to 1, so the result starts at a and ends at d; 0, 0, 10, 10 gives 5
// halfway.
float bezierAt(float a, float b, float c, float d, float t) {
    return powD(1.0f - t, 3.0f) * a + 3.0f * t * powD(1.0f - t, 2.0f) * b + 3.0f * powD(t, 2.0f) * (1.0f - t) * c +
           powD(t, 3.0f) * d;
}

}  // namespace tweenfunc
}  // namespace brim
