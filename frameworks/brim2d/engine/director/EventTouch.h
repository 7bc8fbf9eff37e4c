#pragma once

#include "director/Event.h"

#include <vector>

namespace brim {

class Touch;

// The touches that changed in one step of the view's input. The event only
// lists its touches; it neither retains nor releases them.
class EventTouch : public Event {
public:
    enum class EventCode : int {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    static constexpr std::size_t kMaxTouches = 5;

    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    // The producer appends the touches of an event it has just made.
    void addTouch(Touch* touch) { _touches.push_back(touch); }

private:
    EventCode _eventCode = EventCode::BEGAN;  // set by the producer before each dispatch
    std::vector<Touch*> _touches;
};

}  // namespace brim
