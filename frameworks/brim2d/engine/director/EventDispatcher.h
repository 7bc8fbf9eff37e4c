#pragma once

#include "foundation/Ref.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace brim {

class Event;
class EventCustom;
class EventListener;
class EventListenerCustom;
class Node;

// The hub through which events reach their listeners. Starts disabled; the
// Director enables it when its view is installed. Listeners may be added and
// removed from inside a callback: additions take effect after the outermost
// dispatch, removals at once.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);
    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    // Listeners tied to nodes.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void setDirtyForNode(Node* node);

    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

private:
    using ListenerList = std::vector<EventListener*>;

    void registerListener(EventListener* listener);
    void insertListener(EventListener* listener);
    void removeFromList(ListenerList& list, EventListener* listener);
    void sortFixedPriorityListeners(ListenerList& list);
    void sweepListeners();
    void addPendingListeners();
    static std::string listenerIdOfEvent(Event* event);

    // Fixed-priority listeners by listener id, sorted lazily.
    std::unordered_map<std::string, ListenerList> _fixedListenersById;
    std::unordered_map<std::string, bool> _dirtyById;
    std::vector<EventListener*> _pendingListeners;  // each holds the dispatcher's reference
    int _inDispatch = 0;
    bool _isEnabled = false;
};

}  // namespace brim
