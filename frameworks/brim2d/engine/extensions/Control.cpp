/*
 * Splits event masks into single bits and keeps one list of invocations for each bit, so that
 * adding, removing and sending all go through the same table. Sending walks the bits from lowest
 * to highest, runs the native invocations of each event and then, for a control scripted in Lua,
 * sends one script event. The state setters store their flag and ask for a new layout. The touch
 * listener is registered in init, but the handlers here claim no touch and send no events.
 */
#include "extensions/Control.h"

#include <vector>

#include "director/Director.h"
#include "director/EventDispatcher.h"
#include "director/EventListenerTouch.h"
#include "director/Touch.h"
#include "extensions/ControlSupport.h"
#include "extensions/Invocation.h"
#include "foundation/Macros.h"
#include "foundation/ScriptSupport.h"

namespace brim {
namespace extension {

namespace {

// Bit 0 gives event value 1, bit 3 gives 8.
Control::EventType eventOfBit(int bit) {
    return Control::EventType(1 << bit);
}

}  // namespace

Control* Control::create() {
    return autoreleasedIfInitialised(new (std::nothrow) Control(), [](Control* c) { return c->init(); });
}

Control::Control() = default;

Control::~Control() {
    _dispatchTable.clear();
}

bool Control::init() {
    if (!Layer::init()) return false;
    _state = State::NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);

    auto* listener = EventListenerTouchOneByOne::create();
    if (!listener) return false;
    listener->setSwallowTouches(true);
    forwardTouchesHoldingNode(listener, this);
    // Without a dispatcher init still succeeds, but the listener is not registered.
    if (_eventDispatcher) _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// --- state -------------------------------------------------------------------------------

void Control::setEnabled(bool enabled) {
    _enabled = enabled;
    // Overwrites whatever state was set before; the selected and highlighted setters leave _state
    // alone.
    _state = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected) {
    _selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    needsLayout();
}

void Control::setOpacityModifyRGB(bool modify) {
    _opacityModifyRGB = modify;
    for (Node* child : _children) child->setOpacityModifyRGB(modify);
}

// --- touches -------------------------------------------------------------------------------

bool Control::onTouchBegan(Touch*, Event*) {
    return false;
}

void Control::onTouchMoved(Touch*, Event*) {}

void Control::onTouchEnded(Touch*, Event*) {}

void Control::onTouchCancelled(Touch*, Event*) {}

Vec2 Control::getTouchLocation(Touch* touch) {
    return convertToNodeSpace(touch->getLocation());
}

bool Control::isTouchInside(Touch* touch) {
    // The bounding box is in the parent's coordinates, so the touch is converted to the parent's
    // space, not to this node's own as in getTouchLocation.
    const Vec2 location = _parent ? _parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return getBoundingBox().containsPoint(location);
}

// Starts at the parent: the control's own visibility does not count, and a control without a
// parent gives true.
bool Control::hasVisibleParents() const {
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    return true;
}

// --- dispatch ------------------------------------------------------------------------------

void Control::sendActionsForControlEvents(EventType events) {
    // An action may remove the control from its parent, which may hold its
    // last reference.
    KeepAlive keep(this);
    // A mask of 5 runs the actions of event 1, then those of event 4; bits from kEventCount up are
    // ignored.
    for (int bit = 0; bit < kEventCount; ++bit) {
        const EventType event = eventOfBit(bit);
        if (!hasEvent(events, event)) continue;
        // A copy: actions may add or remove actions of this very event.
        const Vector<Invocation*> invocations = actionsForControlEvent(event);
        // An action that an earlier one removes during this loop still runs this time, and one
        // added waits for the next send.
        for (Invocation* invocation : invocations) invocation->invoke(this);
        if (_scriptType == kScriptTypeLua) {
            // One event per record, so that a handler bound to several of
            // the events runs once for each of them, not once per set bit.
            int single = int(event);
            BasicScriptData data(this, &single);
            sendScriptEvent(kControlEvent, &data);
        }
    }
}

void Control::addActionForControlEvents(Ref* target, Handler action, EventType events) {
    for (int bit = 0; bit < kEventCount; ++bit) {
        if (hasEvent(events, eventOfBit(bit))) addActionForControlEvent(target, action, eventOfBit(bit));
    }
}

// The event must be a single bit: a combined value would be filed under a key that sending never
// looks up. Adding the same pair twice is not filtered out.
void Control::addActionForControlEvent(Ref* target, Handler action, EventType event) {
    if (Invocation* invocation = Invocation::create(target, action, event)) {
        actionsForControlEvent(event).pushBack(invocation);
    }
}

void Control::removeActionForControlEvents(Ref* target, Handler action, EventType events) {
    for (int bit = 0; bit < kEventCount; ++bit) {
        if (hasEvent(events, eventOfBit(bit))) removeActionForControlEvent(target, action, eventOfBit(bit));
    }
}

// A null target or action matches anything, so a target with a null action loses all its actions
// for this event.
void Control::removeActionForControlEvent(Ref* target, Handler action, EventType event) {
    Vector<Invocation*>& invocations = actionsForControlEvent(event);
    if (!target && !action) {
        invocations.clear();
        return;
    }
    // Matches are gathered first because erasing inside the loop would invalidate its iterators.
    std::vector<Invocation*> matches;
    for (Invocation* invocation : invocations) {
        const bool sameTarget = !target || invocation->getTarget() == target;
        const bool sameAction = !action || invocation->getAction() == action;
        if (sameTarget && sameAction) matches.push_back(invocation);
    }
    for (Invocation* match : matches) invocations.eraseObject(match);
}

// Keyed by the event's value, not its bit index. The list is made on first request, even by a send
// or a removal, so callers get a valid reference.
Vector<Invocation*>& Control::actionsForControlEvent(EventType event) {
    std::unique_ptr<Vector<Invocation*>>& slot = _dispatchTable[int(event)];
    if (!slot) slot = std::make_unique<Vector<Invocation*>>();
    return *slot;
}

}  // namespace extension
}  // namespace brim
