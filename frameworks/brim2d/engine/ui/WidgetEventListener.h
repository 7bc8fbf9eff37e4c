#pragma once

#include <cstdint>
#include <functional>

#include "foundation/KeepAlive.h"
#include "foundation/Ref.h"

namespace brim {
namespace ui {

/** The older listener form of the widgets with events: a member function called on a target. */
using SEL_WidgetEvent = void (Ref::*)(Ref* sender, int32_t code);

/**
 * What a widget with events keeps of its listeners: the callback set by
 * addEventListener and the older (target, selector) pair. The target is not
 * retained, as a listener usually owns the widget it listens to.
 */
template <typename EventType>
class WidgetEventListener {
public:
    using Callback = std::function<void(Ref*, EventType)>;

    void setCallback(const Callback& callback) { _callback = callback; }
    void setTarget(Ref* target, SEL_WidgetEvent selector) {
        _target = target;
        _selector = selector;
    }

    // The sender owns this listener. A listener may remove and free it, or
    // set another callback: each send holds the sender, and each callback
    // runs from a copy.

    /** The callback first, then the older pair; each only when set. */
    void sendCallbackFirst(Ref* sender, EventType code) const {
        KeepAlive keep(sender);
        callCallback(sender, code);
        callTarget(sender, code);
    }
    /** The older pair first, then the callback; each only when set. */
    void sendTargetFirst(Ref* sender, EventType code) const {
        KeepAlive keep(sender);
        callTarget(sender, code);
        callCallback(sender, code);
    }

private:
    void callCallback(Ref* sender, EventType code) const {
        if (!_callback) return;
        const Callback callback = _callback;
        callback(sender, code);
    }
    void callTarget(Ref* sender, EventType code) const {
        Ref* target = _target;
        const SEL_WidgetEvent selector = _selector;
        if (target && selector) (target->*selector)(sender, static_cast<int32_t>(code));
    }

    Ref* _target = nullptr;
    SEL_WidgetEvent _selector = nullptr;
    Callback _callback;
};

}  // namespace ui
}  // namespace brim
