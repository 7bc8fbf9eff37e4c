/*
 * Declares the listener for named custom events, created through a factory that returns an
 * autoreleased object or null.
 */
#pragma once

#include "director/EventListener.h"

#include <functional>
#include <string>

namespace brim {

class EventCustom;

// Receives the custom events of exactly one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

protected:
    // The base's makeAutoreleased calls the protected constructor and init, so it needs this
    // access.
    friend class EventListener;
    EventListenerCustom() = default;
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

    std::function<void(EventCustom*)> _onCustomEvent;
};

}  // namespace brim
