#pragma once

#include "director/EventListener.h"
#include "foundation/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace brim {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

// The hub through which events reach their listeners. Listeners are filed by
// listener id, either with a fixed priority or with the drawing order of
// their node (scene-graph priority). Dispatch runs in three bands: fixed
// priorities below 0, then scene-graph listeners from the node drawn last to
// the node drawn first, then fixed priorities of 0 and above.
//
// Starts disabled; the Director enables it when its view is installed. Any
// operation may be called from inside a callback: additions take effect after
// the outermost dispatch, removals at once (the entry stays, unregistered,
// until the outermost dispatch sweeps it).
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The listener must not be registered already, and the node not be null
    // and have this dispatcher as its own.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // 0 is the mark of a scene-graph listener: a fixed priority is any other value.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    // Keeps the listeners filed under the reserved application-event names.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    // Only fixed-priority listeners are affected.
    void setPriority(EventListener* listener, int fixedPriority);

    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    // Called by a node whose local or global z-order changed: the listeners
    // of the node and of every node below it rank anew.
    void setDirtyForNode(Node* node);

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);

private:
    using ListenerList = std::vector<EventListener*>;

    // The node's own listeners rank anew at the next dispatch.
    void markNodeDirty(Node* node);

    enum DirtyFlag : int {
        DIRTY_NONE = 0,
        DIRTY_FIXED = 1,
        DIRTY_SCENE_GRAPH = 2,
    };

    // The listeners of one id. Holds no references of its own.
    struct ListenerLists {
        std::unique_ptr<ListenerList> fixedListeners;
        std::unique_ptr<ListenerList> sceneGraphListeners;
        // After a fixed sort: entries below priority 0, the start of the rest.
        std::size_t negativeCount = 0;

        void add(EventListener* listener);
        bool empty() const;
    };

    using ListenerCall = std::function<bool(EventListener*)>;

    void registerListener(EventListener* listener);
    void insertListener(EventListener* listener);
    ListenerLists* findListenerLists(const std::string& listenerId);
    void attachListenerToNode(Node* node, EventListener* listener);
    void detachListenerFromNode(Node* node, EventListener* listener);
    void unregisterFromList(ListenerList& list, EventListener* listener);
    void removeListenersForId(const std::string& listenerId);
    void removePendingListenersWhere(const std::function<bool(EventListener*)>& matches);
    void setPausedForTarget(Node* target, bool paused, bool recursive);

    void markDirty(const std::string& listenerId, int flag);
    void flushDirtyNodes();
    void sortListeners(const std::string& listenerId);
    void sortFixedPriorityListeners(const std::string& listenerId);
    void sortSceneGraphListeners(const std::string& listenerId, Node* root);
    void visitNodeForPriority(Node* node, bool isRoot);

    bool callListeners(ListenerLists& lists, const ListenerCall& call);
    void dispatchTouches(EventTouch* event);
    void sweepListeners(Event* event);
    void sweepListenersOfId(const std::string& listenerId);
    static std::string listenerIdOfEvent(Event* event);

    std::unordered_map<std::string, std::unique_ptr<ListenerLists>> _listenersById;
    std::unordered_map<std::string, int> _dirtyFlagsById;
    std::unordered_map<Node*, std::vector<EventListener*>> _listenersByNode;
    std::unordered_map<Node*, int> _nodePriority;
    std::map<float, std::vector<Node*>> _nodesByGlobalZ;  // scratch of the scene-graph sort
    std::vector<EventListener*> _pendingListeners;        // each holds the dispatcher's reference
    std::set<Node*> _dirtyNodes;
    int _dispatchDepth = 0;
    bool _isEnabled = false;
    int _nodePriorityCounter = 0;
    std::set<std::string> _reservedCustomIds;
};

}  // namespace brim
