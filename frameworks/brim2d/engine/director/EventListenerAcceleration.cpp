/*
 * Adapts a generic event to an acceleration callback, which receives a pointer to the reading
 * inside the event and the event itself.
 */
#include "director/EventListenerAcceleration.h"

#include "director/EventAcceleration.h"

namespace brim {

EventListenerAcceleration* EventListenerAcceleration::create(const Callback& callback)
{
    return makeAutoreleased<EventListenerAcceleration>(callback);
}

bool EventListenerAcceleration::init(const Callback& callback)
{
    auto forward = [this](Event* event) {
        auto* accEvent = static_cast<EventAcceleration*>(event);
        if (onAccelerationEvent) onAccelerationEvent(&accEvent->getAcceleration(), event);
    };
    if (!EventListener::init(Type::ACCELERATION, LISTENER_ID, forward)) {
        return false;
    }
    // The forwarder reads this member when an event arrives, so setting it after the base init is
    // early enough.
    onAccelerationEvent = callback;
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone()
{
    return create(onAccelerationEvent);
}

}  // namespace brim
