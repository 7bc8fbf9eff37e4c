#include "director/EventDispatcher.h"

#include "director/EventCustom.h"
#include "director/EventListener.h"
#include "director/EventListenerCustom.h"

#include <algorithm>

namespace brim {

EventDispatcher::EventDispatcher()
{
    _pendingListeners.reserve(50);
}

EventDispatcher::~EventDispatcher()
{
    removeAllEventListeners();
}

// Adding ---------------------------------------------------------------------

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    // Priority 0 marks listeners tied to a node; a fixed one needs another value.
    if (!listener || fixedPriority == 0 || listener->_isRegistered || !listener->checkAvailable()) {
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_isRegistered = true;
    listener->_paused = false;
    registerListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::registerListener(EventListener* listener)
{
    listener->retain();
    if (_inDispatch > 0) {
        _pendingListeners.push_back(listener);
    } else {
        insertListener(listener);
    }
}

void EventDispatcher::insertListener(EventListener* listener)
{
    _fixedListenersById[listener->_listenerID].push_back(listener);
    _dirtyById[listener->_listenerID] = true;
}

// Removing -------------------------------------------------------------------

void EventDispatcher::removeFromList(ListenerList& list, EventListener* listener)
{
    listener->_isRegistered = false;
    if (_inDispatch == 0) {
        list.erase(std::find(list.begin(), list.end(), listener));
        listener->release();
    }
    // During a dispatch the entry stays, unregistered, until the sweep.
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener) {
        return;
    }
    auto found = _fixedListenersById.find(listener->_listenerID);
    if (found != _fixedListenersById.end()) {
        ListenerList& list = found->second;
        if (std::find(list.begin(), list.end(), listener) != list.end()) {
            if (listener->_isRegistered) {
                removeFromList(list, listener);
            }
            if (list.empty()) {
                _fixedListenersById.erase(found);
                _dirtyById.erase(listener->_listenerID);
            }
            return;
        }
    }
    auto pending = std::find(_pendingListeners.begin(), _pendingListeners.end(), listener);
    if (pending != _pendingListeners.end()) {
        listener->_isRegistered = false;
        _pendingListeners.erase(pending);
        listener->release();
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    auto found = _fixedListenersById.find(customEventName);
    if (found != _fixedListenersById.end()) {
        ListenerList listeners = found->second;
        for (EventListener* listener : listeners) {
            if (listener->_isRegistered) {
                removeFromList(found->second, listener);
            }
        }
        if (_inDispatch == 0) {
            _fixedListenersById.erase(found);
        }
        _dirtyById.erase(customEventName);
    }
    for (auto it = _pendingListeners.begin(); it != _pendingListeners.end();) {
        if ((*it)->_listenerID == customEventName) {
            (*it)->_isRegistered = false;
            (*it)->release();
            it = _pendingListeners.erase(it);
        } else {
            ++it;
        }
    }
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<std::string> ids;
    for (const auto& entry : _fixedListenersById) {
        ids.push_back(entry.first);
    }
    for (const std::string& id : ids) {
        removeCustomEventListeners(id);
    }
    for (EventListener* listener : _pendingListeners) {
        listener->_isRegistered = false;
        listener->release();
    }
    _pendingListeners.clear();
}

// Listeners tied to nodes ------------------------------------------------------
//
// Only fixed-priority listeners are filed so far, and those belong to no
// node: there is nothing to pause, resume, remove or re-sort per node yet.

void EventDispatcher::pauseEventListenersForTarget(Node* /*target*/, bool /*recursive*/) {}

void EventDispatcher::resumeEventListenersForTarget(Node* /*target*/, bool /*recursive*/) {}

void EventDispatcher::removeEventListenersForTarget(Node* /*target*/, bool /*recursive*/) {}

void EventDispatcher::setDirtyForNode(Node* /*node*/) {}

// Dispatch -------------------------------------------------------------------

std::string EventDispatcher::listenerIdOfEvent(Event* event)
{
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

void EventDispatcher::sortFixedPriorityListeners(ListenerList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    });
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event) {
        return;
    }
    const std::string id = listenerIdOfEvent(event);

    ++_inDispatch;
    auto found = _fixedListenersById.find(id);
    if (found != _fixedListenersById.end()) {
        if (_dirtyById[id]) {
            sortFixedPriorityListeners(found->second);
            _dirtyById[id] = false;
        }
        // Index walk: the list only grows or shrinks outside a dispatch, but a
        // nested dispatch may sweep it, so re-check the bounds at each step.
        for (std::size_t i = 0; i < found->second.size(); ++i) {
            EventListener* listener = found->second[i];
            if (!listener->_isEnabled || listener->_paused || !listener->_isRegistered) {
                continue;
            }
            event->setCurrentTarget(listener->_node);
            listener->_onEvent(event);
            if (event->isStopped()) {
                break;
            }
        }
    }
    --_inDispatch;

    if (_inDispatch == 0) {
        sweepListeners();
        addPendingListeners();
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

void EventDispatcher::sweepListeners()
{
    // Listeners removed during the dispatch were only unregistered.
    for (auto entry = _fixedListenersById.begin(); entry != _fixedListenersById.end();) {
        ListenerList& list = entry->second;
        for (auto it = list.begin(); it != list.end();) {
            if (!(*it)->_isRegistered) {
                (*it)->release();
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        if (list.empty()) {
            _dirtyById.erase(entry->first);
            entry = _fixedListenersById.erase(entry);
        } else {
            ++entry;
        }
    }
}

void EventDispatcher::addPendingListeners()
{
    std::vector<EventListener*> pending;
    pending.swap(_pendingListeners);
    for (EventListener* listener : pending) {
        insertListener(listener);
    }
}

}  // namespace brim
