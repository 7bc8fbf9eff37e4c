/*
 * Turns a focus event into a two-argument callback, the widget losing focus first and the one
 * gaining it second.
 */
#include "director/EventListenerFocus.h"

#include "director/EventFocus.h"

namespace brim {

EventListenerFocus* EventListenerFocus::create()
{
    return makeAutoreleased<EventListenerFocus>();
}

bool EventListenerFocus::init()
{
    auto forward = [this](Event* event) {
        auto* focusEvent = static_cast<EventFocus*>(event);
        // Cleared after filing is possible; a missing callback must not throw.
        if (onFocusChanged) onFocusChanged(focusEvent->getWidgetLoseFocus(), focusEvent->getWidgetGetFocus());
    };
    return EventListener::init(Type::FOCUS, LISTENER_ID, forward);
}

EventListenerFocus* EventListenerFocus::clone()
{
    EventListenerFocus* copy = create();
    // create takes no callback and may return null, so the callback is copied only once a listener
    // exists.
    if (copy) {
        copy->onFocusChanged = onFocusChanged;
    }
    return copy;
}

}  // namespace brim
