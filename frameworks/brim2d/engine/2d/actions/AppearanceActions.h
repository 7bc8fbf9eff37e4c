#pragma once

#include <cstdint>

#include "2d/actions/Action.h"
#include "foundation/Types.h"

namespace brim {

/**
 * Blinks the target: in each of `blinks` equal slices of the time it is
 * hidden for the first half and shown for the second. It ends in the
 * visibility it started with.
 */
class Blink : public ActionInterval {
public:
    /** Null, with a log line, for a negative number of blinks. */
    static Blink* create(float duration, int blinks);
    bool initWithDuration(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Blink() = default;

    int _times = 0;
    bool _wasVisible = false;
};

/** Fades the target's opacity to a value; the start is taken at each start. */
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    /** Null: an absolute fade has no reverse. */
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    FadeTo() = default;

    /** Starts a fade whose end is the start opacity of `paired`, or `fallback` without one. */
    void startReturningTo(Node* target, const FadeTo* paired, uint8_t fallback);

    uint8_t _endOpacity = 0;
    uint8_t _startOpacity = 0;
};

/**
 * Fades the target in to full opacity or, when paired with the fade it
 * reverses, back to that fade's start opacity. The paired action is
 * retained, so it lives as long as this one may start; pairing two fades
 * with each other makes a cycle that keeps both alive.
 */
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    void setReverseAction(FadeTo* action) { assignRetained(_reverseAction, action); }

    /** The paired action is not copied. */
    FadeIn* clone() const override;
    /** A FadeOut that returns to where this fade started. */
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    ~FadeIn() override;

protected:
    FadeIn() = default;

    FadeTo* _reverseAction = nullptr;  // retained
};

/**
 * Fades the target out to zero opacity or, when paired with the fade it
 * reverses, back to that fade's start opacity. The paired action is
 * retained, as by FadeIn.
 */
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    void setReverseAction(FadeTo* action) { assignRetained(_reverseAction, action); }

    /** The paired action is not copied. */
    FadeOut* clone() const override;
    /** A FadeIn that returns to where this fade started. */
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;

    ~FadeOut() override;

protected:
    FadeOut() = default;

    FadeTo* _reverseAction = nullptr;  // retained
};

/** Tints the target to a colour; the start is taken at each start. */
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    TintTo* clone() const override;
    /** Null: an absolute tint has no reverse. */
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    TintTo() = default;

    Color3B _endColor;
    Color3B _startColor;
};

/** Tints the target by per-channel deltas; a channel that leaves 0..255 wraps around. */
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    TintBy() = default;

    int16_t _deltaRed = 0;
    int16_t _deltaGreen = 0;
    int16_t _deltaBlue = 0;
    int16_t _startRed = 0;
    int16_t _startGreen = 0;
    int16_t _startBlue = 0;
};

}  // namespace brim
