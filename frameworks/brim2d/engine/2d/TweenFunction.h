#pragma once

namespace brim {
namespace tweenfunc {

// Easing curves: each maps a normalised time t (0 at the start, 1 at the
// end) to an eased progress. The ease actions call them from their update
// step and the armature animations pick one by number through tweenTo. All
// are pure single-precision functions; the library's pow, sin, cos and sqrt
// run in double precision and their results are stored back as floats, so
// the curves match data authored against them to the last bit.

// The curve numbers tweenTo understands; any other number gives SINE_EASE_IN_OUT.
enum TweenType : int {
    CUSTOM_EASING = -1,
    LINEAR = 0,
    SINE_EASE_IN,
    SINE_EASE_OUT,
    SINE_EASE_IN_OUT,
    QUAD_EASE_IN,
    QUAD_EASE_OUT,
    QUAD_EASE_IN_OUT,
    CUBIC_EASE_IN,
    CUBIC_EASE_OUT,
    CUBIC_EASE_IN_OUT,
    QUART_EASE_IN,
    QUART_EASE_OUT,
    QUART_EASE_IN_OUT,
    QUINT_EASE_IN,
    QUINT_EASE_OUT,
    QUINT_EASE_IN_OUT,
    EXPO_EASE_IN,
    EXPO_EASE_OUT,
    EXPO_EASE_IN_OUT,
    CIRC_EASE_IN,
    CIRC_EASE_OUT,
    CIRC_EASE_IN_OUT,
    ELASTIC_EASE_IN,
    ELASTIC_EASE_OUT,
    ELASTIC_EASE_IN_OUT,
    BACK_EASE_IN,
    BACK_EASE_OUT,
    BACK_EASE_IN_OUT,
    BOUNCE_EASE_IN,
    BOUNCE_EASE_OUT,
    BOUNCE_EASE_IN_OUT,
    TWEEN_EASING_MAX,
};

/** The period of the elastic curves when tweenTo is given no parameters. */
constexpr float kDefaultElasticPeriod = 0.3f;

/**
 * The curve of the type at t. params may be null; element 0 is the period
 * of the elastic curves, elements 1, 3, 5 and 7 the control values of the
 * custom curve.
 */
float tweenTo(float t, TweenType type, const float* params);

float linear(float t);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);

float quadEaseIn(float t);
float quadEaseOut(float t);
float quadEaseInOut(float t);

float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);

float cubicEaseIn(float t);
float cubicEaseOut(float t);
float cubicEaseInOut(float t);

float quartEaseIn(float t);
float quartEaseOut(float t);
float quartEaseInOut(float t);

float quintEaseIn(float t);
float quintEaseOut(float t);
float quintEaseInOut(float t);

/** Ends at 0.999, not 1. */
float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);

float circEaseIn(float t);
float circEaseOut(float t);
float circEaseInOut(float t);

/** t itself at 0 and 1. The period must not be 0. */
float elasticEaseIn(float t, float period);
/** t itself at 0 and 1. The period must not be 0. */
float elasticEaseOut(float t, float period);
/** t itself at 0 and 1; a period of 0 means 0.3 x 1.5. */
float elasticEaseInOut(float t, float period);

/** Overshoots by 1.70158 (1.70158 x 1.525 in the in-out form). */
float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);

/** The four falling parabolas that the bounce curves are made of. */
float bounceCurve(float t);
float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);

/** The cubic of control values params[1], [3], [5], [7]; linear for null params. */
float customEase(float t, const float* params);

/** The cubic Bezier polynomial of the four control values at t. */
float bezierAt(float a, float b, float c, float d, float t);

}  // namespace tweenfunc
}  // namespace brim
