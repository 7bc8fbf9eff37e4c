/*
 * Changes a node's visibility, opacity or colour over an interval. The actions here take their
 * starting value from the node in startWithTarget, and update computes the new value from that
 * start and the progress instead of from the node's current state, so rounding does not build up
 * between updates. The fades and tints share one byte interpolation. FadeIn and FadeOut reverse
 * each other by pairing: the reverse retains the original fade and reads its start opacity when it
 * starts itself.
 */
#include "2d/actions/AppearanceActions.h"

#include <limits>

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"
#include "foundation/Log.h"
#include "foundation/NumberConversion.h"

namespace brim {

namespace {

// from + (to - from) * time in float, truncated toward zero and kept to its
// low 8 bits. An eased time can be far outside 0..1 (a Bezier ease with large
// control values): a value no int holds gives 0 rather than an undefined cast.
uint8_t interpolatedByte(float from, float delta, float time) {
    // From 0 with a delta of 255, time 0.5 gives 127.5 and so 127. Results outside a byte wrap:
    // 250 plus 10 at time 1 is 260, which becomes 4, and 10 minus 20 is -10, which becomes 246.
    return static_cast<uint8_t>(truncateToInt(delta * time + from));
}

// Negation promotes the value to int, so the cast is needed to narrow it again. -32768 has no
// positive counterpart in int16_t.
int16_t negated(int16_t value) { return static_cast<int16_t>(-value); }

}  // namespace

// --- Blink --------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    auto* action = new Blink();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, int blinks) {
    // Zero is accepted and has its own meaning in update; only negative counts are refused.
    if (blinks < 0) {
        log("Blink: the number of blinks (%d) is negative", blinks);
        return false;
    }
    if (!ActionInterval::initWithDuration(duration)) return false;
    _times = blinks;
    return true;
}

Blink* Blink::clone() const { return create(_duration, _times); }

// The reverse is an identical blink: it also begins each slice hidden, not mirrored.
Blink* Blink::reverse() const { return create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _wasVisible = target->isVisible();
}

void Blink::stop() {
    // The visibility is put back before the base class stop runs, while _target is still at hand.
    if (_target) _target->setVisible(_wasVisible);
    ActionInterval::stop();
}

void Blink::update(float time) {
    // The last frame leaves the visibility alone: stop restores the start's.
    if (!_target || isDone()) return;
    // No blinks at all keep the node hidden until the end.
    const float slice = _times > 0 ? 1.0f / static_cast<float>(_times) : std::numeric_limits<float>::infinity();
    // With 2 blinks a slice is 0.5: progress 0.1 is hidden, 0.3 lies past the half at 0.25 and is
    // shown, and 0.6 is 0.1 into the second slice and hidden again. With an infinite slice the
    // comparison is false for every finite time.
    _target->setVisible(remainderOf(time, slice) > slice / 2);
}

// --- FadeTo, FadeIn, FadeOut ----------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(_duration, _endOpacity); }

FadeTo* FadeTo::reverse() const { return nullptr; }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Taken at each start, so a repeated fade begins from whatever opacity the node has by then.
    if (target) _startOpacity = target->getOpacity();
}

void FadeTo::startReturningTo(Node* target, const FadeTo* paired, uint8_t fallback) {
    // The paired opacity is read now and not when the pair was made, so a reverse can be built
    // before the original has run. The original must have started by this point, otherwise its
    // _startOpacity is still the initial 0.
    _endOpacity = paired ? paired->_startOpacity : fallback;
    // The qualified call is needed: a virtual call would come back to the startWithTarget of
    // FadeIn or FadeOut, which calls this method, and recurse without end.
    FadeTo::startWithTarget(target);
}

void FadeTo::update(float time) {
    if (!_target) return;
    const float from = _startOpacity;
    _target->setOpacity(interpolatedByte(from, static_cast<float>(_endOpacity) - from, time));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    // The 255 only fills the field at creation; startWithTarget sets the end opacity again through
    // startReturningTo.
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, 255));
}

FadeIn::~FadeIn() {
    if (_reverseAction) _reverseAction->release();
}

FadeIn* FadeIn::clone() const { return create(_duration); }

FadeTo* FadeIn::reverse() const {
    FadeOut* back = FadeOut::create(_duration);
    // The reverse holds this very object, not a clone, because it needs the start opacity that
    // this fade records when it runs. A fade in from 80 is thus reversed to end at 80 instead of
    // 0. The const_cast is there because retaining changes the object.
    back->setReverseAction(const_cast<FadeIn*>(this));
    return back;
}

void FadeIn::startWithTarget(Node* target) { startReturningTo(target, _reverseAction, 255); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, 0));
}

FadeOut::~FadeOut() {
    if (_reverseAction) _reverseAction->release();
}

FadeOut* FadeOut::clone() const { return create(_duration); }

FadeTo* FadeOut::reverse() const {
    FadeIn* back = FadeIn::create(_duration);
    // Pairs with this object itself, as FadeIn::reverse does: a fade out from 180 is reversed to
    // end at 180 instead of 255.
    back->setReverseAction(const_cast<FadeOut*>(this));
    return back;
}

void FadeOut::startWithTarget(Node* target) { startReturningTo(target, _reverseAction, 0); }

// --- TintTo, TintBy -----------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    auto* action = new TintTo();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, red, green, blue));
}

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _endColor = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const { return create(_duration, _endColor.r, _endColor.g, _endColor.b); }

TintTo* TintTo::reverse() const { return nullptr; }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startColor = target->getColor();
}

void TintTo::update(float time) {
    if (!_target) return;
    auto channel = [time](uint8_t from, uint8_t to) {
        // The difference is taken in float so that it can be negative: from 200 to 100 at time
        // 0.25 gives 200 - 25 = 175.
        return interpolatedByte(from, static_cast<float>(to) - static_cast<float>(from), time);
    };
    _target->setColor(Color3B(channel(_startColor.r, _endColor.r), channel(_startColor.g, _endColor.g),
                              channel(_startColor.b, _endColor.b)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    auto* action = new TintBy();
    return autoreleasedIfInitialised(action, action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _deltaRed = deltaRed;
    _deltaGreen = deltaGreen;
    _deltaBlue = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const { return create(_duration, _deltaRed, _deltaGreen, _deltaBlue); }

TintBy* TintBy::reverse() const {
    // Negating the deltas undoes the tint even when a channel wrapped: 250 plus 10 ends at 4, and
    // 4 minus 10 is -6, which wraps back to 250.
    return create(_duration, negated(_deltaRed), negated(_deltaGreen), negated(_deltaBlue));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    const Color3B& color = target->getColor();
    // The deltas apply to the colour found at this start, so running the action twice adds them
    // twice.
    _startRed = color.r;
    _startGreen = color.g;
    _startBlue = color.b;
}

void TintBy::update(float time) {
    if (!_target) return;
    _target->setColor(Color3B(interpolatedByte(_startRed, _deltaRed, time),
                              interpolatedByte(_startGreen, _deltaGreen, time),
                              interpolatedByte(_startBlue, _deltaBlue, time)));
}

}  // namespace brim
