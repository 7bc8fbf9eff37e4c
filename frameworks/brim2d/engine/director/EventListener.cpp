/*
 * Gives listeners their common starting state and builds custom listeners on it, wrapping a typed
 * callback in the generic one that the base class stores.
 */
#include "director/EventListener.h"

#include "director/EventCustom.h"
#include "director/EventListenerCustom.h"

#include <new>

namespace brim {

// Always succeeds; the bool lets derived inits return or test it. Priority and node are not reset
// here and keep their in-class defaults.
bool EventListener::init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    // Paused and enabled are separate flags: a new listener starts enabled but still paused.
    _paused = true;
    _isEnabled = true;
    return true;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* listener = new (std::nothrow) EventListenerCustom();
    if (listener && listener->init(eventName, callback)) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    // Captures this, so the wrapper is valid only while this listener lives.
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
    return create(getListenerID(), _onCustomEvent);
}

}  // namespace brim
