/*
 * Sets up the two kinds of touch listener, one fed touch by touch and one fed whole groups. Both
 * register with the base class under their own type and ID, and both clone by creating a fresh
 * listener and copying the callbacks. They differ in what makes them usable: the first depends on
 * claiming touches, the second does not.
 */
#include "director/EventListenerTouch.h"

namespace brim {

// The dispatcher calls the touch callbacks itself, so no event callback.

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return makeAutoreleased<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::init()
{
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable()
{
    // Without onTouchBegan no touch can be claimed, so the other three callbacks alone would never
    // be reached.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    EventListenerTouchOneByOne* copy = create();
    if (copy) {
        copy->onTouchBegan = onTouchBegan;
        copy->onTouchMoved = onTouchMoved;
        copy->onTouchEnded = onTouchEnded;
        copy->onTouchCancelled = onTouchCancelled;
        // The copy starts with the same claims, held as bare pointers.
        copy->_claimedTouches = _claimedTouches;
        copy->_needSwallow = _needSwallow;
    }
    return copy;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    return makeAutoreleased<EventListenerTouchAllAtOnce>();
}

bool EventListenerTouchAllAtOnce::init()
{
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // Nothing is claimed here, so any single callback makes the listener useful.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    EventListenerTouchAllAtOnce* copy = create();
    if (copy) {
        copy->onTouchesBegan = onTouchesBegan;
        copy->onTouchesMoved = onTouchesMoved;
        copy->onTouchesEnded = onTouchesEnded;
        copy->onTouchesCancelled = onTouchesCancelled;
    }
    return copy;
}

}  // namespace brim
