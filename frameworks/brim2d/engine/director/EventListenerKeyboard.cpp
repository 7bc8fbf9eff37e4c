/*
 * Turns one generic event callback into separate pressed and released callbacks. init() hands the
 * base class a lambda that sorts each event by its pressed state and reads the public callbacks at
 * that moment, so they can be set or replaced after create().
 */
#include "director/EventListenerKeyboard.h"

namespace brim {

EventListenerKeyboard* EventListenerKeyboard::create()
{
    return makeAutoreleased<EventListenerKeyboard>();
}

bool EventListenerKeyboard::init()
{
    // The lambda captures this listener, so it must not be carried over to another one; clone()
    // goes through create() and gets its own.
    auto forward = [this](Event* event) {
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        if (keyEvent->isPressed()) {
            if (onKeyPressed) {
                onKeyPressed(keyEvent->getKeyCode(), event);
            }
        } else if (onKeyReleased) {
            onKeyReleased(keyEvent->getKeyCode(), event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, forward);
}

bool EventListenerKeyboard::checkAvailable()
{
    // One callback is enough, because the lambda skips whichever is empty.
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    EventListenerKeyboard* copy = create();
    if (copy) {
        copy->onKeyPressed = onKeyPressed;
        copy->onKeyReleased = onKeyReleased;
    }
    return copy;
}

}  // namespace brim
