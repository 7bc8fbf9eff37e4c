/*
 * Declares a mouse listener with one callback each for button down, button up, movement and
 * scrolling. Callbacks may be set at any time, since the choice between them is made when an event
 * arrives.
 */
#pragma once

#include "director/EventListener.h"

#include <functional>

namespace brim {

class EventMouse;

// Always accepted by the dispatcher, even without callbacks.
class EventListenerMouse : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__cc_mouse";

    static EventListenerMouse* create();

    // Needs no callback check, because an event whose callback is empty is simply ignored.
    bool checkAvailable() override { return true; }
    EventListenerMouse* clone() override;

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

protected:
    friend class EventListener;
    EventListenerMouse() = default;
    bool init();
};

}  // namespace brim
