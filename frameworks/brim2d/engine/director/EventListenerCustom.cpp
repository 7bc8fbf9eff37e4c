/*
 * Builds listeners for named custom events; the event name serves as the listener id under which
 * the base files them.
 */
#include "director/EventListenerCustom.h"

#include "director/EventCustom.h"

namespace brim {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    return makeAutoreleased<EventListenerCustom>(eventName, callback);
}

bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    // The cast is unchecked and relies on only custom events arriving under this id.
    auto forward = [this](Event* event) {
        if (_onCustomEvent) {
            _onCustomEvent(static_cast<EventCustom*>(event));
        }
    };
    return EventListener::init(Type::CUSTOM, listenerId, forward);
}

bool EventListenerCustom::checkAvailable()
{
    return hasEventCallback() && _onCustomEvent;
}

EventListenerCustom* EventListenerCustom::clone()
{
    // Going through create gives the copy a forwarder bound to itself, not to this listener.
    return create(getListenerID(), _onCustomEvent);
}

}  // namespace brim
