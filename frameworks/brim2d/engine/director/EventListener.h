#pragma once

#include "foundation/Ref.h"

#include <functional>
#include <new>
#include <string>
#include <utility>

namespace brim {

class Event;
class Node;

// A receiver of events, filed with the dispatcher under its listener id. The
// dispatcher owns the filing state (registered, priority, node, paused); user
// code only switches a listener on and off with setEnabled.
class EventListener : public Ref {
public:
    enum class Type : int {
        UNKNOWN = 0,
        TOUCH_ONE_BY_ONE = 1,
        TOUCH_ALL_AT_ONCE = 2,
        KEYBOARD = 3,
        MOUSE = 4,
        ACCELERATION = 5,
        FOCUS = 6,
        CUSTOM = 7,
    };
    using ListenerID = std::string;

    virtual bool checkAvailable() = 0;
    // A fresh, unregistered, paused copy with the same callbacks; autoreleased.
    virtual EventListener* clone() = 0;

    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    bool isRegistered() const { return _isRegistered; }
    bool isPaused() const { return _paused; }
    int getFixedPriority() const { return _fixedPriority; }
    Node* getSceneGraphNode() const { return _node; }

protected:
    EventListener() = default;
    bool init(Type type, const ListenerID& listenerID, const std::function<void(Event*)>& callback);
    // True when the event callback is set.
    bool hasEventCallback() const { return static_cast<bool>(_onEvent); }

    // Creates, initialises and autoreleases a listener of a kind; null when
    // the kind's init fails.
    template <typename Kind, typename... Args>
    static Kind* makeAutoreleased(Args&&... args);

private:
    friend class EventDispatcher;

    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;  // 0 marks a scene-graph listener
    Node* _node = nullptr;
    bool _paused = true;
    bool _isEnabled = true;
};

template <typename Kind, typename... Args>
Kind* EventListener::makeAutoreleased(Args&&... args)
{
    auto* listener = new (std::nothrow) Kind();
    if (listener && listener->init(std::forward<Args>(args)...)) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

}  // namespace brim
