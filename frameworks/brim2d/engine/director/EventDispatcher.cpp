/*
 * Files listeners under an id, in one list for fixed priorities and one for scene-graph nodes, and
 * calls them when an event with that id arrives. Negative priorities come first, then nodes from
 * the topmost down, then the other priorities, until a call ends the walk. The dispatcher owns one
 * reference to each listener it holds. While a dispatch runs the lists keep their length: new
 * listeners wait in a pending list, and removed ones are marked unregistered and dropped by a
 * later sweep. Sorting is lazy: changes set dirty flags, and the next dispatch of the id sorts.
 */
#include "director/EventDispatcher.h"

#include "2d/Node.h"
#include "2d/Scene.h"
#include "director/Director.h"
#include "director/EventCustom.h"
#include "director/EventListenerCustom.h"
#include "director/EventListenerTouch.h"
#include "director/EventTouch.h"
#include "foundation/Log.h"

#include <algorithm>

namespace brim {

namespace {

// Room reserved up front, not a limit: a longer list simply reallocates.
constexpr std::size_t kListenerListCapacity = 100;
constexpr std::size_t kPendingCapacity = 50;

// Asked right before each call, not once per dispatch. A listener that an earlier callback
// removed, paused or disabled is still in the list, and this test is what skips it.
bool isEligible(const EventListener* listener)
{
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Decrements the dispatch depth on every way out of a dispatch.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : _depth(depth) { ++_depth; }
    ~DepthGuard() { --_depth; }
    // A copy would lower the depth twice for one increase, and the dispatcher would edit its lists
    // while a walk is still using them.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& _depth;
};

}  // namespace

// ListenerLists ------------------------------------------------------------

void EventDispatcher::ListenerLists::add(EventListener* listener)
{
    // Priority 0 stands for the scene graph, so the listener's priority has to be set before it is
    // filed. A list is made when its first listener arrives.
    std::unique_ptr<ListenerList>& list =
        listener->getFixedPriority() != 0 ? fixedListeners : sceneGraphListeners;
    if (!list) {
        list = std::make_unique<ListenerList>();
        list->reserve(kListenerListCapacity);
    }
    list->push_back(listener);
}

// A list that was not made yet, or that a sweep reset, counts as empty.
bool EventDispatcher::ListenerLists::empty() const
{
    return (!fixedListeners || fixedListeners->empty()) &&
           (!sceneGraphListeners || sceneGraphListeners->empty());
}

// Construction -------------------------------------------------------------

EventDispatcher::EventDispatcher()
    : _reservedCustomIds{"event_come_to_foreground", "event_come_to_background", "event_renderer_recreated"}
{
    _pendingListeners.reserve(kPendingCapacity);
}

EventDispatcher::~EventDispatcher()
{
    // Nothing is reserved any more: every filed listener gets its reference back.
    _reservedCustomIds.clear();
    removeAllEventListeners();
}

// Adding -------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // A registered listener is refused, so it cannot be filed twice or for two nodes at once.
    if (!listener || !node || listener->_isRegistered || !listener->checkAvailable()) {
        return;
    }
    // Only the node's own dispatcher hears of the node's end; any other would
    // keep calling the listener with a node that is gone.
    if (node->getEventDispatcher() != this) {
        log("EventDispatcher: a scene-graph listener is filed only with its node's own dispatcher");
        return;
    }
    // These fields come before registerListener, because insertListener picks the list and the
    // node from them.
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_isRegistered = true;
    // Stays paused until its node runs.
    registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    // Priority 0 is refused because ListenerLists::add would file such a listener with the
    // scene-graph ones, although it has no node to be ordered by.
    if (!listener || fixedPriority == 0 || listener->_isRegistered || !listener->checkAvailable()) {
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_isRegistered = true;
    listener->_paused = false;
    registerListener(listener);
}

// Priority 1 places the callback after the scene-graph listeners of the same event. The returned
// pointer is the handle for removeEventListener.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// The dispatcher takes its reference here, for pending listeners as well; insertListener takes
// none later. A listener added inside a callback is filed when the outermost dispatch ends, so it
// misses the event being sent.
void EventDispatcher::registerListener(EventListener* listener)
{
    listener->retain();
    if (_dispatchDepth > 0) {
        _pendingListeners.push_back(listener);
    } else {
        insertListener(listener);
    }
}

void EventDispatcher::insertListener(EventListener* listener)
{
    std::unique_ptr<ListenerLists>& lists = _listenersById[listener->_listenerID];
    if (!lists) {
        lists = std::make_unique<ListenerLists>();
    }
    lists->add(listener);
    if (listener->_fixedPriority != 0) {
        markDirty(listener->_listenerID, DIRTY_FIXED);
        return;
    }
    Node* node = listener->_node;
    markDirty(listener->_listenerID, DIRTY_SCENE_GRAPH);
    // Attached before the resume below, which finds the node's listeners through this map. The
    // resume reaches every listener of the node, the new one included, and marks the node for
    // sorting.
    attachListenerToNode(node, listener);
    if (node->isRunning()) {
        resumeEventListenersForTarget(node);
    }
}

EventDispatcher::ListenerLists* EventDispatcher::findListenerLists(const std::string& listenerId)
{
    auto found = _listenersById.find(listenerId);
    return found == _listenersById.end() ? nullptr : found->second.get();
}

void EventDispatcher::attachListenerToNode(Node* node, EventListener* listener)
{
    _listenersByNode[node].push_back(listener);
}

void EventDispatcher::detachListenerFromNode(Node* node, EventListener* listener)
{
    auto found = _listenersByNode.find(node);
    if (found == _listenersByNode.end()) {
        return;
    }
    std::vector<EventListener*>& list = found->second;
    auto it = std::find(list.begin(), list.end(), listener);
    if (it != list.end()) {
        list.erase(it);
    }
    // A node has an entry only while it has listeners: markNodeDirty and visitNodeForPriority take
    // the bare presence of the key to mean just that.
    if (list.empty()) {
        _listenersByNode.erase(found);
    }
}

// Removing -----------------------------------------------------------------

// Unregisters a listener that sits in the list. Outside a dispatch the entry
// goes and the dispatcher's reference with it; during one, the sweep at the
// end of the outermost dispatch does that.
void EventDispatcher::unregisterFromList(ListenerList& list, EventListener* listener)
{
    listener->_isRegistered = false;
    // The node has to be detached while _node still names it. Clearing _node afterwards keeps the
    // listener from pointing at a node that may go before it does.
    if (listener->_node) {
        detachListenerFromNode(listener->_node, listener);
        listener->_node = nullptr;
    }
    if (_dispatchDepth == 0) {
        // The result of find is used unchecked: callers pass a listener they have just seen in
        // this list. The release comes last because it may destroy the listener.
        list.erase(std::find(list.begin(), list.end(), listener));
        listener->release();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener) {
        return;
    }
    // Unregistering may release the last reference to the listener: keep its id.
    const std::string listenerID = listener->_listenerID;
    auto entry = _listenersById.find(listenerID);
    if (entry != _listenersById.end()) {
        ListenerLists& lists = *entry->second;
        bool found = false;
        // Pairs each list with its own dirty flag. A listener sits in one of the two, so the
        // search ends at the first hit.
        for (auto [list, flag] : {std::make_pair(lists.sceneGraphListeners.get(), DIRTY_SCENE_GRAPH),
                                  std::make_pair(lists.fixedListeners.get(), DIRTY_FIXED)}) {
            if (list && std::find(list->begin(), list->end(), listener) != list->end()) {
                // A listener removed once during a dispatch is already unregistered.
                if (listener->_isRegistered || _dispatchDepth == 0) {
                    unregisterFromList(*list, listener);
                }
                // Removal keeps the order but can make negativeCount wrong, and the next sort
                // counts again. With priorities -2, -1, 5 the count is 2; once -2 is gone, a count
                // still at 2 would call 5 ahead of the scene-graph listeners.
                markDirty(listenerID, flag);
                found = true;
                break;
            }
        }
        // During a dispatch the entry stays even when empty, since callListeners may be holding a
        // reference to it. The flags go first: entry->first dies with the entry.
        if (lists.empty() && _dispatchDepth == 0) {
            _dirtyFlagsById.erase(entry->first);
            _listenersById.erase(entry);
        }
        if (found) {
            return;
        }
    }
    // Reached when neither list holds the listener, so it can only be one that still waits to be
    // filed.
    removePendingListenersWhere([listener](EventListener* pending) { return pending == listener; });
}

void EventDispatcher::removePendingListenersWhere(const std::function<bool(EventListener*)>& matches)
{
    for (auto it = _pendingListeners.begin(); it != _pendingListeners.end();) {
        EventListener* pending = *it;
        if (matches(pending)) {
            // Marked unregistered so that an owner who keeps the listener can add it again. The
            // release follows the erase because it may destroy the listener.
            pending->_isRegistered = false;
            pending->_node = nullptr;
            it = _pendingListeners.erase(it);
            pending->release();
        } else {
            ++it;
        }
    }
}

void EventDispatcher::removeListenersForId(const std::string& listenerId)
{
    auto entry = _listenersById.find(listenerId);
    if (entry != _listenersById.end()) {
        ListenerLists& lists = *entry->second;
        for (ListenerList* list : {lists.sceneGraphListeners.get(), lists.fixedListeners.get()}) {
            if (!list) {
                continue;
            }
            // Outside a dispatch unregisterFromList erases from the list, so the loop walks a
            // copy.
            const ListenerList snapshot = *list;
            for (EventListener* listener : snapshot) {
                // Outside a dispatch this also takes entries that were unregistered during an
                // earlier one and are still in the list; their reference is released here.
                if (listener->_isRegistered || _dispatchDepth == 0) {
                    unregisterFromList(*list, listener);
                }
            }
        }
        _dirtyFlagsById.erase(listenerId);
        if (_dispatchDepth == 0) {
            _listenersById.erase(entry);
        }
    }
    // Listeners still waiting have to go too, or the end of the dispatch would file them after
    // their id was removed.
    removePendingListenersWhere([&listenerId](EventListener* pending) { return pending->_listenerID == listenerId; });
}

// A custom event's name serves as its listener id, as listenerIdOfEvent shows.
void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    removeListenersForId(customEventName);
}

// The keyboard, mouse and acceleration ids here have to stay equal to those in listenerIdOfEvent;
// otherwise the removal would look under an id that no event uses.
void EventDispatcher::removeEventListenersForType(EventListener::Type listenerType)
{
    switch (listenerType) {
    case EventListener::Type::TOUCH_ONE_BY_ONE:
        removeListenersForId("__cc_touch_one_by_one");
        break;
    case EventListener::Type::TOUCH_ALL_AT_ONCE:
        removeListenersForId("__cc_touch_all_at_once");
        break;
    case EventListener::Type::KEYBOARD:
        removeListenersForId("__cc_keyboard");
        break;
    case EventListener::Type::MOUSE:
        removeListenersForId("__cc_mouse");
        break;
    case EventListener::Type::ACCELERATION:
        removeListenersForId("__cc_acceleration");
        break;
    default:
        // Focus and custom listeners are removed by id.
        break;
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target) {
        return;
    }
    // These containers are keyed by the bare pointer. An entry left behind could be taken for that
    // of a new node at the same address.
    _nodePriority.erase(target);
    _dirtyNodes.erase(target);
    auto found = _listenersByNode.find(target);
    if (found != _listenersByNode.end()) {
        // A copy, because removeEventListener detaches each listener from this vector and erases
        // the map entry with the last one.
        const std::vector<EventListener*> listeners = found->second;
        for (EventListener* listener : listeners) {
            removeEventListener(listener);
        }
    }
    removePendingListenersWhere([target](EventListener* pending) { return pending->_node == target; });
    if (recursive) {
        for (Node* child : target->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    // The ids are collected first, since removeListenersForId erases entries from the map being
    // walked.
    std::vector<std::string> ids;
    bool metReserved = false;
    for (const auto& entry : _listenersById) {
        // Listeners of the ids named in the constructor survive, filed or pending. Having met one
        // also forbids clearing the whole map below, which would lose those listeners without
        // releasing them.
        if (_reservedCustomIds.count(entry.first) != 0) {
            metReserved = true;
        } else {
            ids.push_back(entry.first);
        }
    }
    for (const std::string& id : ids) {
        removeListenersForId(id);
    }
    if (_dispatchDepth == 0 && !metReserved) {
        _listenersById.clear();
    }
    // Pending listeners of ids that were not filed yet.
    removePendingListenersWhere([this](EventListener* pending) {
        return _reservedCustomIds.count(pending->_listenerID) == 0;
    });
}

// Pausing and priorities -----------------------------------------------------

void EventDispatcher::setPausedForTarget(Node* target, bool paused, bool recursive)
{
    auto found = _listenersByNode.find(target);
    if (found != _listenersByNode.end()) {
        for (EventListener* listener : found->second) {
            listener->_paused = paused;
        }
    }
    // Pending listeners are not in _listenersByNode yet, so they are looked up by their node.
    for (EventListener* pending : _pendingListeners) {
        if (pending->_node == target) {
            pending->_paused = paused;
        }
    }
    // Its listeners rank anew where it now stands. Only its own: the nodes
    // below it resumed themselves as they entered before it, and walking
    // the subtree from every node of a tree would cost its size times its depth.
    if (!paused) {
        markNodeDirty(target);
    }
    if (recursive) {
        for (Node* child : target->getChildren()) {
            setPausedForTarget(child, paused, true);
        }
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    if (target) {
        setPausedForTarget(target, true, recursive);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    if (target) {
        setPausedForTarget(target, false, recursive);
    }
}

// Works on listeners already in the fixed list; a pending or scene-graph listener keeps its
// priority. The new order, and the count of negative priorities, take effect when the id is next
// sorted.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    if (!listener) {
        return;
    }
    ListenerLists* lists = findListenerLists(listener->_listenerID);
    if (!lists || !lists->fixedListeners) {
        return;
    }
    ListenerList& fixed = *lists->fixedListeners;
    if (std::find(fixed.begin(), fixed.end(), listener) != fixed.end() &&
        listener->_fixedPriority != fixedPriority) {
        listener->_fixedPriority = fixedPriority;
        markDirty(listener->_listenerID, DIRTY_FIXED);
    }
}

// Sorting --------------------------------------------------------------------

void EventDispatcher::markDirty(const std::string& listenerId, int flag)
{
    // The flags add up, so a change to one list does not hide an earlier change to the other. A
    // new entry starts at 0.
    _dirtyFlagsById[listenerId] |= flag;
}

void EventDispatcher::markNodeDirty(Node* node)
{
    // A node without listeners has nothing to sort, so moving a large subtree marks just the nodes
    // that matter.
    if (_listenersByNode.count(node) != 0) {
        _dirtyNodes.insert(node);
    }
}

void EventDispatcher::setDirtyForNode(Node* node)
{
    if (!node) {
        return;
    }
    // The node's order moves every listener below it, in each list of
    // children the ranking walks. A stack of its own: no recursion per level.
    std::vector<Node*> pending{node};
    while (!pending.empty()) {
        Node* current = pending.back();
        pending.pop_back();
        markNodeDirty(current);
        // The order of the visit does not matter here, as nodes are merely marked; hence the empty
        // second callback for the node itself.
        current->walkInDrawOrder([&pending](Node* child) { pending.push_back(child); }, [] {});
    }
}

// Turns moved nodes into dirty listener ids as late as the next dispatch. However often a node
// moves in between, its lists are sorted once, and listeners it gained in the meantime are
// covered.
void EventDispatcher::flushDirtyNodes()
{
    for (Node* node : _dirtyNodes) {
        auto found = _listenersByNode.find(node);
        if (found == _listenersByNode.end()) {
            continue;
        }
        for (EventListener* listener : found->second) {
            markDirty(listener->_listenerID, DIRTY_SCENE_GRAPH);
        }
    }
    _dirtyNodes.clear();
}

void EventDispatcher::sortListeners(const std::string& listenerId)
{
    auto found = _dirtyFlagsById.find(listenerId);
    if (found == _dirtyFlagsById.end() || found->second == DIRTY_NONE) {
        return;
    }
    const int flags = found->second;
    // Cleared before sorting so that the branch without a scene can set its flag again. With both
    // flags set and no scene, the fixed list is sorted now and just the scene-graph flag remains.
    found->second = DIRTY_NONE;
    if (flags & DIRTY_FIXED) {
        sortFixedPriorityListeners(listenerId);
    }
    if (flags & DIRTY_SCENE_GRAPH) {
        Scene* running = Director::getInstance()->getRunningScene();
        if (running) {
            sortSceneGraphListeners(listenerId, running);
        } else {
            // No scene to order by yet: try again at a later dispatch.
            _dirtyFlagsById[listenerId] = DIRTY_SCENE_GRAPH;
        }
    }
}

void EventDispatcher::sortFixedPriorityListeners(const std::string& listenerId)
{
    ListenerLists* lists = findListenerLists(listenerId);
    if (!lists || !lists->fixedListeners) {
        return;
    }
    ListenerList& fixed = *lists->fixedListeners;
    // Stable, so listeners of equal priority keep the order they had in the list.
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    });
    // Where the scene-graph listeners cut into the fixed list. Priorities 5, -2, 3, -1 sort to -2,
    // -1, 3, 5 and give 2; with no negative one it is 0.
    lists->negativeCount = static_cast<std::size_t>(
        std::find_if(fixed.begin(), fixed.end(), [](const EventListener* l) { return l->_fixedPriority >= 0; }) -
        fixed.begin());
}

// Numbers the nodes of the running scene afresh, then puts the highest number first. Nodes drawn
// in the order A, B, C get 1, 2, 3, so C, drawn last and lying on top, is called first.
void EventDispatcher::sortSceneGraphListeners(const std::string& listenerId, Node* root)
{
    ListenerLists* lists = findListenerLists(listenerId);
    if (!lists || !lists->sceneGraphListeners) {
        return;
    }
    _nodePriorityCounter = 0;
    _nodePriority.clear();
    visitNodeForPriority(root, true);
    ListenerList& sceneGraph = *lists->sceneGraphListeners;
    std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [this](EventListener* a, EventListener* b) {
        // Nodes outside the running scene have no number: they count as 0 and come last.
        return _nodePriority[a->_node] > _nodePriority[b->_node];
    });
}

// The whole tree is first gathered by global Z, and the root call then hands out the numbers level
// by level. Global Z therefore outranks the place in the tree, and nodes within a level keep their
// draw order.
void EventDispatcher::visitNodeForPriority(Node* node, bool isRoot)
{
    node->walkInDrawOrder([this](Node* child) { visitNodeForPriority(child, false); },
                          [this, node] {
                              if (_listenersByNode.count(node) != 0) {
                                  _nodesByGlobalZ[node->getGlobalZOrder()].push_back(node);
                              }
                          });
    if (isRoot) {
        for (const auto& level : _nodesByGlobalZ) {
            for (Node* ordered : level.second) {
                _nodePriority[ordered] = ++_nodePriorityCounter;
            }
        }
        // Emptied for the next sort, which would otherwise number these nodes a second time.
        _nodesByGlobalZ.clear();
    }
}

// Dispatch -------------------------------------------------------------------

std::string EventDispatcher::listenerIdOfEvent(Event* event)
{
    // Touch events have no case here because they serve two listener ids, which dispatchTouches
    // and sweepListeners name themselves.
    switch (event->getType()) {
    case Event::Type::KEYBOARD:
        return "__cc_keyboard";
    case Event::Type::ACCELERATION:
        return "__cc_acceleration";
    case Event::Type::MOUSE:
        return "__cc_mouse";
    case Event::Type::FOCUS:
        return "__cc_focus_event";
    case Event::Type::CUSTOM:
        return static_cast<EventCustom*>(event)->getEventName();
    default:
        return std::string();
    }
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) {
        return;
    }
    // Has to precede the sorting: it sets the flags sortListeners reads.
    flushDirtyNodes();
    // From here until the return, adding and removing listeners is deferred. The sweep below runs
    // inside this guard as well, which is why it sees a depth of 1 in the outermost dispatch.
    DepthGuard depth(_dispatchDepth);
    // Once the dispatch is over no listener is being called: an event its
    // maker keeps must not name a node that may be gone when it is asked.
    Node* const outerTarget = event->getCurrentTarget();

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouches(static_cast<EventTouch*>(event));
        event->setCurrentTarget(outerTarget);
        return;
    }
    const std::string id = listenerIdOfEvent(event);
    sortListeners(id);
    if (ListenerLists* lists = findListenerLists(id)) {
        callListeners(*lists, [event](EventListener* listener) {
            event->setCurrentTarget(listener->_node);
            if (listener->_onEvent) {
                listener->_onEvent(event);
            }
            // The stop is read after each callback, so the listener that stops the event is the
            // last one called.
            return event->isStopped();
        });
    }
    sweepListeners(event);
    // Restoring the former target, not null, serves an event sent again from inside its own
    // callback: the outer listener still finds its own node there.
    event->setCurrentTarget(outerTarget);
}

// The event lives on this stack frame, so a listener must not keep the pointer past its callback.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

// The lists may be re-sorted by a nested dispatch but never change length
// while a dispatch runs, so the walk goes by index and re-reads the bounds.
bool EventDispatcher::callListeners(ListenerLists& lists, const ListenerCall& call)
{
    ListenerList* fixed = lists.fixedListeners.get();
    ListenerList* sceneGraph = lists.sceneGraphListeners.get();
    // Shared by both loops over the fixed list: the last one goes on where the negative priorities
    // ended. With priorities -1 and 2, i is 1 once the first loop is done.
    std::size_t i = 0;
    if (fixed && !fixed->empty()) {
        for (; i < lists.negativeCount && i < fixed->size(); ++i) {
            EventListener* listener = (*fixed)[i];
            // A call that returns true may already have swept the list away, as dispatchTouches
            // does for a stopped event. The walk therefore returns at once and touches neither
            // list again.
            if (isEligible(listener) && call(listener)) {
                return true;
            }
        }
    }
    if (sceneGraph) {
        for (std::size_t j = 0; j < sceneGraph->size(); ++j) {
            EventListener* listener = (*sceneGraph)[j];
            if (isEligible(listener) && call(listener)) {
                return true;
            }
        }
    }
    if (fixed) {
        for (const std::size_t n = fixed->size(); i < n; ++i) {
            EventListener* listener = (*fixed)[i];
            if (isEligible(listener) && call(listener)) {
                return true;
            }
        }
    }
    return false;
}

// Offers each touch to the one-by-one listeners in turn, then hands whatever was not swallowed to
// the all-at-once listeners in one call each. Both ids are sorted before their lists are looked
// up.
void EventDispatcher::dispatchTouches(EventTouch* event)
{
    sortListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    ListenerLists* oneByOne = findListenerLists(EventListenerTouchOneByOne::LISTENER_ID);
    ListenerLists* allAtOnce = findListenerLists(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (!oneByOne && !allAtOnce) {
        return;
    }
    // Swallowed touches are taken out of the remaining ones just when all-at-once listeners exist
    // to receive the rest.
    const bool bothKinds = oneByOne && allAtOnce;
    const EventTouch::EventCode code = event->getEventCode();

    // The touches no swallowing listener took; `next` is where the touch
    // being offered sits in it.
    std::vector<Touch*> remaining = event->getTouches();
    std::size_t next = 0;

    if (oneByOne) {
        for (Touch* touch : event->getTouches()) {
            bool swallowed = false;
            callListeners(*oneByOne, [&](EventListener* base) {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
                if (!listener->_isRegistered) {
                    return false;
                }
                event->setCurrentTarget(listener->_node);
                bool claimed = false;
                std::vector<Touch*>& claimedTouches = listener->_claimedTouches;
                // A listener claims a touch by returning true from onTouchBegan, and later phases
                // go to claimants alone. Claims compare Touch pointers, so the sender has to use
                // the same object from the beginning of a touch to its end.
                if (code == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        claimed = listener->onTouchBegan(touch, event);
                        // The callback may have removed its own listener; a claim recorded then
                        // would outlive the registration.
                        if (claimed && listener->_isRegistered) {
                            claimedTouches.push_back(touch);
                        }
                    }
                } else {
                    auto it = std::find(claimedTouches.begin(), claimedTouches.end(), touch);
                    if (it != claimedTouches.end()) {
                        claimed = true;
                        const std::function<void(Touch*, Event*)>* callback = nullptr;
                        switch (code) {
                        case EventTouch::EventCode::MOVED:
                            callback = &listener->onTouchMoved;
                            break;
                        case EventTouch::EventCode::ENDED:
                            callback = &listener->onTouchEnded;
                            break;
                        case EventTouch::EventCode::CANCELLED:
                            callback = &listener->onTouchCancelled;
                            break;
                        default:
                            break;
                        }
                        // The callback may be unset. The touch still counts as claimed, so it is
                        // swallowed all the same.
                        if (callback && *callback) {
                            (*callback)(touch, event);
                        }
                        const bool touchIsOver =
                            code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
                        if (touchIsOver && listener->_isRegistered) {
                            // The callback may have changed the list: look again.
                            claimedTouches.erase(std::remove(claimedTouches.begin(), claimedTouches.end(), touch),
                                                 claimedTouches.end());
                        }
                    }
                }
                // Swept here because the early return after the walk skips the sweep at the end of
                // the function. The sweep may release the listener and free the list, so nothing
                // of either is used afterwards.
                if (event->isStopped()) {
                    sweepListeners(event);
                    return true;
                }
                // Applies to every phase: a claimed touch that moves or ends is kept from the
                // listeners further down as well, so they do not receive the rest of a touch whose
                // beginning they missed.
                if (claimed && listener->_isRegistered && listener->_needSwallow) {
                    if (bothKinds && next < remaining.size()) {
                        // With touches A, B, C and B swallowed, next is 1 after A, B is erased at
                        // 1, and next stays put because C has moved into that place. A and C
                        // remain.
                        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(next));
                        swallowed = true;
                    }
                    return true;
                }
                return false;
            });
            if (event->isStopped()) {
                return;
            }
            if (!swallowed) {
                ++next;
            }
        }
    }

    // When every touch was swallowed, the all-at-once listeners are not called at all.
    if (allAtOnce && !remaining.empty()) {
        callListeners(*allAtOnce, [&](EventListener* base) {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base);
            if (!listener->_isRegistered) {
                return false;
            }
            event->setCurrentTarget(listener->_node);
            const EventListenerTouchAllAtOnce::TouchesCallback* callback = nullptr;
            switch (code) {
            case EventTouch::EventCode::BEGAN:
                callback = &listener->onTouchesBegan;
                break;
            case EventTouch::EventCode::MOVED:
                callback = &listener->onTouchesMoved;
                break;
            case EventTouch::EventCode::ENDED:
                callback = &listener->onTouchesEnded;
                break;
            case EventTouch::EventCode::CANCELLED:
                callback = &listener->onTouchesCancelled;
                break;
            }
            if (callback && *callback) {
                (*callback)(remaining, event);
            }
            if (event->isStopped()) {
                // The same early exit as for single touches: sweep now, since the return below
                // skips the last sweep.
                sweepListeners(event);
                return true;
            }
            return false;
        });
        if (event->isStopped()) {
            return;
        }
    }
    sweepListeners(event);
}

void EventDispatcher::sweepListenersOfId(const std::string& listenerId)
{
    ListenerLists* lists = findListenerLists(listenerId);
    if (!lists) {
        return;
    }
    for (std::unique_ptr<ListenerList>* list : {&lists->sceneGraphListeners, &lists->fixedListeners}) {
        if (!*list) {
            continue;
        }
        ListenerList& entries = **list;
        // Stable, so the listeners that stay keep their sorted order.
        auto firstGone = std::stable_partition(entries.begin(), entries.end(),
                                               [](const EventListener* l) { return l->_isRegistered; });
        // The leaving listeners are copied out and erased before the first release, so the list
        // holds no pointer to a listener that a release destroys.
        const ListenerList gone(firstGone, entries.end());
        entries.erase(firstGone, entries.end());
        for (EventListener* listener : gone) {
            listener->release();
        }
        if (entries.empty()) {
            list->reset();
        }
    }
}

void EventDispatcher::sweepListeners(Event* event)
{
    // In a nested dispatch an outer walk is still going through the lists by index, so the
    // cleaning up is left to the outermost one.
    if (_dispatchDepth > 1) {
        return;
    }
    if (event->getType() == Event::Type::TOUCH) {
        sweepListenersOfId(EventListenerTouchOneByOne::LISTENER_ID);
        sweepListenersOfId(EventListenerTouchAllAtOnce::LISTENER_ID);
    } else {
        sweepListenersOfId(listenerIdOfEvent(event));
    }
    for (auto entry = _listenersById.begin(); entry != _listenersById.end();) {
        if (entry->second->empty()) {
            // The flags go first, because entry->first dies with the entry. erase returns the next
            // entry, which keeps the loop valid.
            _dirtyFlagsById.erase(entry->first);
            entry = _listenersById.erase(entry);
        } else {
            ++entry;
        }
    }
    if (!_pendingListeners.empty()) {
        std::vector<EventListener*> pending;
        // Swapped out so that the loop runs over a vector nothing else changes: insertListener may
        // resume a node, and that walks _pendingListeners. The references were taken in
        // registerListener and simply pass to the lists.
        pending.swap(_pendingListeners);
        for (EventListener* listener : pending) {
            insertListener(listener);
        }
        // The swap left the member without its storage, so the room is reserved again.
        _pendingListeners.reserve(kPendingCapacity);
    }
}

}  // namespace brim
