/*
 * Combines actions into larger ones and hands each part its share of the running time. An init
 * method retains the parts and, except in RepeatForever, derives the duration from theirs; update
 * then converts the composite's progress into progress for the parts. Sequence and Spawn hold two
 * parts, so longer lists become nested pairs. Repeat replays its part by counting boundaries in
 * its own progress, while RepeatForever steps its part directly. Starting has to come before
 * updating, because split points, boundaries and repetition counts are set there.
 */
#include "2d/actions/CompositeActions.h"

#include <algorithm>
#include <cfloat>

#include "2d/Node.h"
#include "2d/actions/ActionSupport.h"
#include "foundation/Log.h"

namespace brim {

namespace {

// Left-folds a null-ended argument list into nested pairs.
template <typename Pair>
Pair* foldArgumentList(FiniteTimeAction* first, va_list rest, const char* creator) {
    if (refuseNull(first, creator, "first action")) return nullptr;
    FiniteTimeAction* folded = first;
    bool paired = false;
    // The terminating null ends the loop. A list a, b, c becomes Pair(Pair(a, b), c). If one
    // pairing fails, its null is refused as the first action of the next, so the failure carries
    // through to the result.
    while (FiniteTimeAction* next = va_arg(rest, FiniteTimeAction*)) {
        folded = Pair::createWithTwoActions(folded, next);
        paired = true;
    }
    // A lone action still has to come back as a Pair, so an action without duration fills the
    // second place.
    if (!paired) return Pair::createWithTwoActions(first, ExtraAction::create());
    // The cast holds because at least one round ran, so folded came from
    // Pair::createWithTwoActions and is no longer the caller's first action.
    return static_cast<Pair*>(folded);
}

template <typename Pair>
Pair* foldVector(const Vector<FiniteTimeAction*>& actions, const char* creator) {
    if (actions.empty()) {
        log("%s: no actions given", creator);
        return nullptr;
    }
    if (actions.size() == 1) return Pair::createWithTwoActions(actions.at(0), ExtraAction::create());
    Pair* folded = Pair::createWithTwoActions(actions.at(0), actions.at(1));
    // Starts at 2 because the first pair used up elements 0 and 1. A failed pairing ends the loop
    // and null is returned.
    for (std::size_t i = 2; i < actions.size() && folded; ++i) {
        folded = Pair::createWithTwoActions(folded, actions.at(i));
    }
    return folded;
}

void releaseIfHeld(Ref* object) {
    // A part is still null when init refused its arguments, and the destructor of such an object
    // has nothing to give back.
    if (object) object->release();
}

// Progress in [0, 1] of a part that covers `share` of its parent's time; a
// parent that had its duration set to 0 later must not divide by it.
float shareOf(float partDuration, float ownDuration) {
    // A part of 1 second in a parent of 4 gets 0.25. With both durations 0 the floor makes this 0
    // / FLT_EPSILON, which is 0 and not NaN.
    return partDuration / std::max(ownDuration, FLT_EPSILON);
}

}  // namespace

// --- Sequence -------------------------------------------------------------

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list rest;
    va_start(rest, first);
    Sequence* result = createFromArgumentList(first, rest);
    // The result is kept in a local because va_end has to run before the function returns.
    va_end(rest);
    return result;
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    return foldVector<Sequence>(actions, "Sequence::create");
}

Sequence* Sequence::createFromArgumentList(FiniteTimeAction* first, va_list rest) {
    return foldArgumentList<Sequence>(first, rest, "Sequence::create");
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    auto* sequence = new Sequence();
    return autoreleasedIfInitialised(sequence, sequence->initWithTwoActions(first, second));
}

bool Sequence::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (refuseNull(first, "Sequence", "first action") || refuseNull(second, "Sequence", "second action")) {
        return false;
    }
    // The parts play back to back, so the durations add up: 1 and 3 seconds give 4.
    initWithDuration(first->getDuration() + second->getDuration());
    assignRetained(_firstAction, first);
    assignRetained(_secondAction, second);
    return true;
}

Sequence::~Sequence() {
    releaseIfHeld(_firstAction);
    releaseIfHeld(_secondAction);
}

Sequence* Sequence::clone() const {
    // The local fixes the order of the two clones, second part first; as two arguments of one call
    // their order would be left to the compiler.
    FiniteTimeAction* second = _secondAction->clone();
    return createWithTwoActions(_firstAction->clone(), second);
}

Sequence* Sequence::reverse() const {
    // Backwards, the last part comes first: A then B turns into reversed B then reversed A. Both
    // results are checked before pairing, since either part may have no reverse.
    FiniteTimeAction* second = _secondAction->reverse();
    FiniteTimeAction* first = _firstAction->reverse();
    if (!second || !first) return nullptr;
    return createWithTwoActions(second, first);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Parts of 1 and 3 seconds split at 0.25. Neither part is started here; update starts each one
    // when progress enters it, so the second part begins from the state the first has left.
    _splitPoint = shareOf(_firstAction->getDuration(), _duration);
    _lastIndex = -1;
}

void Sequence::stop() {
    // Just the part updated last can still be running, because update stops the other one when it
    // crosses the split. After a full run that is the second part. With -1 no part has been
    // started, so there is none to stop.
    if (_lastIndex != -1) partAt(_lastIndex)->stop();
    ActionInterval::stop();
}

void Sequence::update(float time) {
    int index;
    float partProgress;
    // Progress exactly on the split belongs to the second part. With a split of 0 this branch is
    // reached by negative progress alone, and the check below avoids dividing by 0.
    if (time < _splitPoint) {
        index = 0;
        partProgress = _splitPoint != 0.0f ? time / _splitPoint : 1.0f;
    } else {
        index = 1;
        // With a split at 0.25, progress 0.5 gives the second part 0.25 / 0.75, about 0.33. A
        // split of 1 means the second part takes no time, so it gets its full progress at once.
        partProgress = _splitPoint == 1.0f ? 1.0f : (time - _splitPoint) / (1.0f - _splitPoint);
    }

    if (index == 1) {
        if (_lastIndex == -1) {
            // Reached past the split in the first update: the first part
            // still runs, complete, before the second starts.
            _firstAction->startWithTarget(_target);
            _firstAction->update(1.0f);
            _firstAction->stop();
        } else if (_lastIndex == 0) {
            // The first part may have stopped short of its end: with a split at 0.25 and updates
            // at 0.2 and 0.3 it last saw 0.8. It needs the final 1 before it is stopped.
            _firstAction->update(1.0f);
            _firstAction->stop();
        }
    } else if (_lastIndex == 1) {
        // Progress went backwards over the split.
        _secondAction->update(0.0f);
        // The second part has just been put back to its beginning, so the first part is started
        // below with the second undone. A ReverseTime around a sequence takes this path, since it
        // feeds falling progress.
        _secondAction->stop();
    }

    FiniteTimeAction* part = partAt(index);
    // An instant part runs once, however many updates land on it.
    if (index == _lastIndex && part->isDone()) return;
    // A part is started on entry and not on later updates, as a restart would make it take its
    // starting state afresh in mid-run.
    if (index != _lastIndex) part->startWithTarget(_target);
    part->update(partProgress);
    // Recorded last, since the checks above compare against the part of the previous update; stop
    // relies on it too.
    _lastIndex = index;
}

// --- Spawn ----------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list rest;
    va_start(rest, first);
    Spawn* result = createFromArgumentList(first, rest);
    va_end(rest);
    return result;
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    return foldVector<Spawn>(actions, "Spawn::create");
}

Spawn* Spawn::createFromArgumentList(FiniteTimeAction* first, va_list rest) {
    return foldArgumentList<Spawn>(first, rest, "Spawn::create");
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    auto* spawn = new Spawn();
    return autoreleasedIfInitialised(spawn, spawn->initWithTwoActions(first, second));
}

bool Spawn::initWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (refuseNull(first, "Spawn", "first action") || refuseNull(second, "Spawn", "second action")) {
        return false;
    }
    // Both durations are read before padding, because first and second may be replaced below.
    const float firstDuration = first->getDuration();
    const float secondDuration = second->getDuration();
    if (!initWithDuration(std::max(firstDuration, secondDuration))) return false;

    // The shorter part waits out the longer one, so both end together.
    if (firstDuration > secondDuration) {
        // Update gives both parts the same progress, which is right only if they last equally
        // long. With parts of 3 and 1 seconds, the second becomes a Sequence of itself and a 2
        // second delay.
        second = Sequence::createWithTwoActions(second, DelayTime::create(firstDuration - secondDuration));
    } else if (firstDuration < secondDuration) {
        first = Sequence::createWithTwoActions(first, DelayTime::create(secondDuration - firstDuration));
    }
    assignRetained(_firstAction, first);
    assignRetained(_secondAction, second);
    return true;
}

Spawn::~Spawn() {
    releaseIfHeld(_firstAction);
    releaseIfHeld(_secondAction);
}

Spawn* Spawn::clone() const {
    // The stored parts are cloned together with their padding.
    FiniteTimeAction* first = _firstAction->clone();
    return createWithTwoActions(first, _secondAction->clone());
}

Spawn* Spawn::reverse() const {
    // Padding is reversed too: a 1 second action followed by a 2 second delay becomes the delay
    // followed by the reversed action. What ended early going forwards therefore begins late going
    // backwards.
    FiniteTimeAction* first = _firstAction->reverse();
    FiniteTimeAction* second = _secondAction->reverse();
    if (!first || !second) return nullptr;
    return createWithTwoActions(first, second);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike in Sequence, both parts run from the beginning, so both are started here and both are
    // stopped in stop.
    _firstAction->startWithTarget(target);
    _secondAction->startWithTarget(target);
}

void Spawn::stop() {
    _firstAction->stop();
    _secondAction->stop();
    ActionInterval::stop();
}

void Spawn::update(float time) {
    if (_firstAction) _firstAction->update(time);
    if (_secondAction) _secondAction->update(time);
}

// --- Repeat ---------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    auto* repeat = new Repeat();
    return autoreleasedIfInitialised(repeat, repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (refuseNull(action, "Repeat", "action")) return false;
    // The duration uses the count as asked for, before the reduction for instant actions below.
    if (!initWithDuration(action->getDuration() * static_cast<float>(times))) return false;
    _times = times;
    assignRetained(_innerAction, action);
    _innerIsInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    // An instant action is performed once per boundary crossed, one fewer
    // than the count; a count of 0 stays 0 instead of wrapping around.
    if (_innerIsInstant && _times > 0) --_times;
    _repetitionsDone = 0;
    return true;
}

Repeat::~Repeat() { releaseIfHeld(_innerAction); }

// Passing _times would lose one repetition of an instant action per copy, because init subtracts
// again. Asked for 3, it stores 2, and requestedTimes gives back 3.
Repeat* Repeat::clone() const { return create(_innerAction->clone(), requestedTimes()); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = _innerAction->reverse();
    if (!reversed) return nullptr;
    return create(reversed, requestedTimes());
}

// Completion goes by the count and not by elapsed time, so a repeat with _times at 0 is done from
// the outset.
bool Repeat::isDone() const { return _repetitionsDone == _times; }

float Repeat::repetitionShare() const { return shareOf(_innerAction->getDuration(), _duration); }

float Repeat::boundaryAfter(unsigned int repetitions) const {
    // With four repetitions of equal length the share is 0.25, so the boundaries are 0.25, 0.5,
    // 0.75 and 1.
    const float boundary = repetitionShare() * static_cast<float>(repetitions + 1);
    // The sum of the shares can round to just below 1. The last repetition
    // of an interval action must end at the end, not be completed and
    // restarted before it: a relative action would play once more.
    if (!_innerIsInstant && repetitions + 1 >= _times) return std::max(boundary, 1.0f);
    return boundary;
}

void Repeat::startWithTarget(Node* target) {
    // Clearing the count lets the same object be run again; the first boundary is worked out from
    // the durations as they are at this start.
    _repetitionsDone = 0;
    ActionInterval::startWithTarget(target);
    _nextBoundary = boundaryAfter(0);
    _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float time) {
    if (time < _nextBoundary) {
        // Inside a repetition the whole passes drop out: with 4 repetitions, progress 0.3 makes
        // 1.2, and the inner action gets 0.2.
        _innerAction->update(remainderOf(static_cast<float>(_times) * time, 1.0f));
        return;
    }
    // One long frame can cross several boundaries: from 0.2 to 0.8 with a share of 0.25, three
    // repetitions are completed here. For an instant action of no duration the boundaries are all
    // 0, so the first progress above 0 performs it _times times.
    while (time > _nextBoundary && _repetitionsDone < _times) {
        _innerAction->update(1.0f);
        ++_repetitionsDone;
        _innerAction->stop();
        // Stopping and starting again lets the next repetition begin from the state this one ended
        // in.
        _innerAction->startWithTarget(_target);
        _nextBoundary = boundaryAfter(_repetitionsDone);
    }
    // The last repetition counts as done at the end.
    if (time >= 1.0f && _repetitionsDone < _times) ++_repetitionsDone;
    // An instant action has been performed in the loop above; going on would perform it again.
    if (_innerIsInstant) return;

    if (_repetitionsDone == _times) {
        _innerAction->update(1.0f);
        _innerAction->stop();
        return;
    }
    // The progress into the repetition that has just begun, in the inner action's own units.
    const float share = repetitionShare();
    // The start of the current repetition is its end minus one share. At 0.8 with a share of 0.25
    // and the boundary at 1, that is 0.8 - 0.75 = 0.05, or 0.2 of a repetition. Progress exactly
    // on a boundary skips the loop and gives 1, the end of the repetition.
    const float sinceBoundary = time - (_nextBoundary - share);
    _innerAction->update(share > 0.0f ? std::min(1.0f, sinceBoundary / share) : 1.0f);
}

// --- RepeatForever --------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* repeat = new RepeatForever();
    return autoreleasedIfInitialised(repeat, repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (refuseNull(action, "RepeatForever", "action")) return false;
    assignRetained(_innerAction, action);
    return true;
}

RepeatForever::~RepeatForever() { releaseIfHeld(_innerAction); }

RepeatForever* RepeatForever::clone() const {
    auto* copy = new RepeatForever();
    return autoreleasedIfInitialised(copy, copy->initWithAction(_innerAction->clone()));
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = _innerAction->reverse();
    if (!reversed) return nullptr;
    return create(reversed);
}

bool RepeatForever::isDone() const { return false; }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    // The inner action runs on its own clock here, which isDone and getElapsed below depend on.
    // The base step is not called, so this object's own clock is not advanced.
    _innerAction->step(dt);
    if (!_innerAction->isDone()) return;

    // The time by which this frame ran past the end starts the next pass.
    const float duration = _innerAction->getDuration();
    // Read before the restart, while the clock still belongs to the finished pass. A 1 second
    // action at 1.25 carries 0.25 over.
    float overshoot = _innerAction->getElapsed() - duration;
    // Whole passes missed in a long frame are dropped, not played: 2.3 seconds over a 1 second
    // action leaves 0.3. A duration of 0 is kept away from the division.
    if (duration > 0.0f && overshoot > duration) overshoot = remainderOf(overshoot, duration);
    _innerAction->startWithTarget(_target);
    // A step of 0 precedes the carried time, so the overshoot is not the first step of the new
    // pass.
    _innerAction->step(0.0f);
    _innerAction->step(overshoot);
}

// The work is done in step. A parent that drives its parts through update, such as Sequence,
// therefore does not move the inner action.
void RepeatForever::update(float) {}

// --- DelayTime ------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* delay = new DelayTime();
    return autoreleasedIfInitialised(delay, delay->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(_duration); }

DelayTime* DelayTime::reverse() const { return create(_duration); }

void DelayTime::update(float) {}

// --- ReverseTime ----------------------------------------------------------

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    // Checked before the allocation because clone is called on the action below.
    if (refuseNull(action, "ReverseTime", "action")) return nullptr;
    auto* reverse = new ReverseTime();
    return autoreleasedIfInitialised(reverse, reverse->initWithAction(action->clone()));
}

bool ReverseTime::initWithAction(FiniteTimeAction* action) {
    // A clone can be null (a script callback without a handler).
    if (refuseNull(action, "ReverseTime", "action")) return false;
    if (!initWithDuration(action->getDuration())) return false;
    assignRetained(_innerAction, action);
    return true;
}

ReverseTime::~ReverseTime() { releaseIfHeld(_innerAction); }

ReverseTime* ReverseTime::clone() const {
    auto* copy = new ReverseTime();
    // Goes through init and not create, which would clone the inner action a second time.
    return autoreleasedIfInitialised(copy, copy->initWithAction(_innerAction->clone()));
}

ReverseTime* ReverseTime::reverse() const {
    // Playing this backwards plays the action forwards. A reversal of this
    // reversal does that for any kind of action and stays a ReverseTime.
    return create(const_cast<ReverseTime*>(this));
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void ReverseTime::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float time) {
    // The inner action is started normally, but the first progress it sees is near 1, and it ends
    // at 0.
    if (_innerAction) _innerAction->update(1.0f - time);
}

// --- TargetedAction -------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* targeted = new TargetedAction();
    return autoreleasedIfInitialised(targeted, targeted->initWithTarget(target, action));
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (refuseNull(target, "TargetedAction", "target") || refuseNull(action, "TargetedAction", "action")) {
        return false;
    }
    if (!initWithDuration(action->getDuration())) return false;
    assignRetained(_forcedTarget, target);
    assignRetained(_innerAction, action);
    return true;
}

TargetedAction::~TargetedAction() {
    releaseIfHeld(_forcedTarget);
    releaseIfHeld(_innerAction);
}

// The inner action is started on the forced target, so it must never be null.
void TargetedAction::setForcedTarget(Node* forcedTarget) {
    if (!forcedTarget) {
        log("TargetedAction::setForcedTarget: a null node is refused, the target stays");
        return;
    }
    // The new node is used from the next start; an inner action already running stays on the node
    // it was started with.
    assignRetained(_forcedTarget, forcedTarget);
}

TargetedAction* TargetedAction::clone() const {
    auto* copy = new TargetedAction();
    // The copy acts on the same node: the inner action is cloned, the forced target is shared and
    // retained again.
    return autoreleasedIfInitialised(copy, copy->initWithTarget(_forcedTarget, _innerAction->clone()));
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* reversed = _innerAction->reverse();
    if (!reversed) return nullptr;
    auto* copy = new TargetedAction();
    return autoreleasedIfInitialised(copy, copy->initWithTarget(_forcedTarget, reversed));
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The node passed in is recorded by the base class alone; the inner action gets the forced
    // one.
    _innerAction->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() { _innerAction->stop(); }

void TargetedAction::update(float time) { _innerAction->update(time); }

// --- ExtraAction ----------------------------------------------------------

ExtraAction* ExtraAction::create() { return autoreleasedIfInitialised(new ExtraAction(), true); }

ExtraAction* ExtraAction::clone() const { return create(); }

ExtraAction* ExtraAction::reverse() const { return create(); }

// There is no clock to advance and no effect to apply. As the second part of a sequence it puts
// the split at 1, leaving all the time to its partner.
void ExtraAction::step(float) {}

void ExtraAction::update(float) {}

}  // namespace brim
