#pragma once

#include <memory>
#include <unordered_map>

#include "2d/Layer.h"
#include "foundation/Vector.h"

namespace brim {

class EventListenerTouchOneByOne;

namespace extension {

class Invocation;

/**
 * The base of the extension controls: an enabled / selected / highlighted
 * state, a single-touch listener of its own (swallowing, with scene-graph
 * priority, so touches arrive in drawing order while the control runs) and
 * a dispatch table from each control event to the native actions
 * registered for it. Every dispatched event is also offered to the script
 * engine, which calls the Lua handlers bound to the control.
 */
class Control : public Layer {
public:
    /** One bit per event; a set of events is their bitwise or. */
    enum class EventType : int {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    static constexpr int kEventCount = 9;

    enum class State : int {
        NORMAL = 1 << 0,
        HIGHLIGHTED = 1 << 1,
        DISABLED = 1 << 2,
        SELECTED = 1 << 3,
    };

    /** A member of the target called with the sender and the event. */
    using Handler = void (Ref::*)(Ref*, EventType);

    static Control* create();

    ~Control() override;
    bool init() override;

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    /** A bare control never claims a touch. */
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    /** Enabled gives the NORMAL state, disabled DISABLED. */
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setSelected(bool selected);
    virtual bool isSelected() const { return _selected; }
    virtual void setHighlighted(bool highlighted);
    virtual bool isHighlighted() const { return _highlighted; }
    /** Subclasses lay their parts out again for the current state. */
    virtual void needsLayout() {}

    /**
     * Runs, bit by bit from TOUCH_DOWN upwards, the actions registered for
     * each event, and offers each event to the script engine. The control
     * stays alive until the dispatch ends, even when an action removes it.
     */
    virtual void sendActionsForControlEvents(EventType events);
    virtual void addActionForControlEvents(Ref* target, Handler action, EventType events);
    /** Null target and null action remove every action of the events; a null one matches any. */
    virtual void removeActionForControlEvents(Ref* target, Handler action, EventType events);

    /** The touch in this node's space. */
    virtual Vec2 getTouchLocation(Touch* touch);
    /** The touch, in the parent's space, lies in the bounding box (edges included). */
    virtual bool isTouchInside(Touch* touch);
    virtual State getState() const { return _state; }

    /** Every ancestor up to the root is visible. */
    bool hasVisibleParents() const;

protected:
    // Out of line: the dispatch table's type is complete only in the source.
    Control();

    void addActionForControlEvent(Ref* target, Handler action, EventType event);
    void removeActionForControlEvent(Ref* target, Handler action, EventType event);
    /** The event's actions, entered empty in the table on first use. */
    Vector<Invocation*>& actionsForControlEvent(EventType event);

    bool _enabled = false;
    bool _selected = false;
    bool _highlighted = false;
    std::unordered_map<int, std::unique_ptr<Vector<Invocation*>>> _dispatchTable;
    bool _opacityModifyRGB = false;
    State _state = State::NORMAL;
};

constexpr Control::EventType operator|(Control::EventType a, Control::EventType b) {
    return Control::EventType(int(a) | int(b));
}

constexpr bool hasEvent(Control::EventType events, Control::EventType event) {
    return (int(events) & int(event)) != 0;
}

}  // namespace extension
}  // namespace brim
