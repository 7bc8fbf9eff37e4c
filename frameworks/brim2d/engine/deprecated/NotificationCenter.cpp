/*
 * Keeps a list of observers and calls the matching ones when a name is posted. Registration checks
 * for a duplicate, then appends an observer that the array alone owns, and removal drops it from
 * that array. A post walks a copy of the list, filters by name, handler and sender, and rechecks
 * the live list before each call. Script registrations share the list but are only looked up for
 * their handler id.
 */
#include "deprecated/NotificationCenter.h"

#include "deprecated/DeprecatedArray.h"
#include "foundation/Vector.h"

namespace brim {

namespace {

__NotificationCenter* s_sharedCenter = nullptr;

}  // namespace

NotificationObserver::NotificationObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                           Ref* sender)
    : _target(target), _selector(selector), _name(name), _sender(sender) {}

void NotificationObserver::performSelector(Ref* sender) {
    // An observer registered for a script has no selector and ends here.
    if (!_target || !_selector) return;
    (_target->*_selector)(sender ? sender : _sender);
}

__NotificationCenter* __NotificationCenter::getInstance() {
    if (!s_sharedCenter) s_sharedCenter = new __NotificationCenter();
    return s_sharedCenter;
}

void __NotificationCenter::destroyInstance() {
    if (s_sharedCenter) s_sharedCenter->release();
    s_sharedCenter = nullptr;
}

// The retain holds the array for the life of the centre and is paired with the release in the
// destructor.
__NotificationCenter::__NotificationCenter() : _observers(__Array::createWithCapacity(3)) { _observers->retain(); }

__NotificationCenter::~__NotificationCenter() { _observers->release(); }

bool __NotificationCenter::observerExisted(Ref* target, const std::string& name, Ref* sender) const {
    for (Ref* element : *_observers) {
        auto* observer = static_cast<NotificationObserver*>(element);
        // The selector is not compared, so a second member for the same target, name and sender is
        // ignored. A null sender matches only null here: a target may register once for any sender
        // and once for sender A, and a post from A then calls it twice.
        if (observer->getName() == name && observer->getTarget() == target && observer->getSender() == sender) {
            return true;
        }
    }
    return false;
}

void __NotificationCenter::appendObserver(NotificationObserver* observer) {
    _observers->addObject(observer);
    // Gives up the reference from new; from here on the array's own reference keeps the observer
    // alive.
    observer->release();
}

void __NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name,
                                       Ref* sender) {
    if (observerExisted(target, name, sender)) return;
    appendObserver(new NotificationObserver(target, selector, name, sender));
}

void __NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (Ref* element : *_observers) {
        auto* observer = static_cast<NotificationObserver*>(element);
        if (observer->getName() == name && observer->getTarget() == target) {
            _observers->removeObject(observer);
            // The array has just changed under the iteration, so the walk must end here.
            return;
        }
    }
}

int __NotificationCenter::removeAllObservers(Ref* target) {
    int removed = 0;
    // Walks from the back, so a removal shifts only elements already visited: taking out index 2
    // leaves 1 and 0 in place.
    for (int i = _observers->count() - 1; i >= 0; --i) {
        if (static_cast<NotificationObserver*>(_observers->objectAtIndex(i))->getTarget() != target) continue;
        _observers->removeObjectAtIndex(i);
        ++removed;
    }
    return removed;
}

void __NotificationCenter::registerScriptObserver(Ref* target, int handler, const std::string& name) {
    // A native observer of the same target and name with a null sender blocks the registration
    // too.
    if (observerExisted(target, name, nullptr)) return;
    auto* observer = new NotificationObserver(target, nullptr, name, nullptr);
    observer->setHandler(handler);
    appendObserver(observer);
}

void __NotificationCenter::unregisterScriptObserver(Ref* target, const std::string& name) {
    for (int i = _observers->count() - 1; i >= 0; --i) {
        auto* observer = static_cast<NotificationObserver*>(_observers->objectAtIndex(i));
        if (observer->getName() == name && observer->getTarget() == target) _observers->removeObjectAtIndex(i);
    }
}

void __NotificationCenter::postNotification(const std::string& name) { postNotification(name, nullptr); }

void __NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    // The round runs over a copy, so callbacks may add and remove observers;
    // the copy keeps the observers alive until the round ends.
    Vector<NotificationObserver*> round(std::size_t(_observers->count()));
    for (Ref* element : *_observers) round.pushBack(static_cast<NotificationObserver*>(element));
    for (NotificationObserver* observer : round) {
        if (observer->getName() != name || observer->getHandler() != 0) continue;
        // The observer is skipped only when both senders are given and differ; a null on either
        // side matches.
        if (sender && observer->getSender() && observer->getSender() != sender) continue;
        // One removed by an earlier callback may belong to a target that is gone.
        if (!_observers->containsObject(observer)) continue;
        observer->performSelector(sender);
    }
}

int __NotificationCenter::getObserverHandlerByName(const std::string& name) const {
    if (name.empty()) return 0;
    for (Ref* element : *_observers) {
        auto* observer = static_cast<NotificationObserver*>(element);
        if (observer->getName() == name) return observer->getHandler();
    }
    return 0;
}

}  // namespace brim
