/*
 * Declares a keyboard listener whose two callbacks are public and may each stay empty.
 * checkAvailable() needs at least one of them, and clone() copies both into a new listener.
 */
#pragma once

#include "director/EventKeyboard.h"
#include "director/EventListener.h"

#include <functional>

namespace brim {

class EventListenerKeyboard : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__cc_keyboard";

    static EventListenerKeyboard* create();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    // Both callbacks get the key code and the event it was read from.
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    friend class EventListener;
    EventListenerKeyboard() = default;
    bool init();
};

}  // namespace brim
