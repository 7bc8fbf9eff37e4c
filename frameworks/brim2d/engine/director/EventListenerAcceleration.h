#pragma once

#include "director/EventListener.h"

#include <functional>

namespace brim {

class Acceleration;

// Must be created with a callback: it is called without a test.
class EventListenerAcceleration : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__cc_acceleration";

    using Callback = std::function<void(Acceleration*, Event*)>;

    static EventListenerAcceleration* create(const Callback& callback);

    bool checkAvailable() override { return true; }
    EventListenerAcceleration* clone() override;

protected:
    friend class EventListener;
    EventListenerAcceleration() = default;
    bool init(const Callback& callback);

    Callback onAccelerationEvent;
};

}  // namespace brim
