#pragma once

#include "extensions/Control.h"

namespace brim {
namespace extension {

/**
 * One native action registered on a control for one control event. The
 * target is not retained: whoever registers it removes it before dying.
 */
class Invocation : public Ref {
public:
    static Invocation* create(Ref* target, Control::Handler action, Control::EventType controlEvent);

    ~Invocation() override = default;

    /** Calls the target's action with the sender and this invocation's event; nothing without both. */
    void invoke(Ref* sender);

    virtual Control::Handler getAction() const { return _action; }
    virtual Ref* getTarget() const { return _target; }
    virtual Control::EventType getControlEvent() const { return _controlEvent; }

protected:
    Invocation(Ref* target, Control::Handler action, Control::EventType controlEvent)
        : _action(action), _target(target), _controlEvent(controlEvent) {}

    Control::Handler _action;
    Ref* _target;
    Control::EventType _controlEvent;
};

}  // namespace extension
}  // namespace brim
