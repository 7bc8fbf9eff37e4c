/*
 * Sorts mouse events by type into four optional callbacks. init() registers one lambda with the
 * base class; it picks the callback that matches the event and calls it only if it is set.
 */
#include "director/EventListenerMouse.h"

#include "director/EventMouse.h"

namespace brim {

EventListenerMouse* EventListenerMouse::create()
{
    return makeAutoreleased<EventListenerMouse>();
}

bool EventListenerMouse::init()
{
    auto forward = [this](Event* event) {
        auto* mouseEvent = static_cast<EventMouse*>(event);
        // A pointer avoids copying the std::function for each event. It stays null for types
        // without a callback, such as MOUSE_NONE.
        const std::function<void(EventMouse*)>* callback = nullptr;
        switch (mouseEvent->getMouseEventType()) {
        case EventMouse::MouseEventType::MOUSE_DOWN:
            callback = &onMouseDown;
            break;
        case EventMouse::MouseEventType::MOUSE_UP:
            callback = &onMouseUp;
            break;
        case EventMouse::MouseEventType::MOUSE_MOVE:
            callback = &onMouseMove;
            break;
        case EventMouse::MouseEventType::MOUSE_SCROLL:
            callback = &onMouseScroll;
            break;
        default:
            break;
        }
        // The first test covers a type without a callback, the second a callback nobody has set;
        // calling an empty std::function would throw.
        if (callback && *callback) {
            (*callback)(mouseEvent);
        }
    };
    return EventListener::init(Type::MOUSE, LISTENER_ID, forward);
}

EventListenerMouse* EventListenerMouse::clone()
{
    // create() gives the copy a lambda bound to itself, so only the public callbacks need copying.
    EventListenerMouse* copy = create();
    if (copy) {
        copy->onMouseDown = onMouseDown;
        copy->onMouseUp = onMouseUp;
        copy->onMouseMove = onMouseMove;
        copy->onMouseScroll = onMouseScroll;
    }
    return copy;
}

}  // namespace brim
