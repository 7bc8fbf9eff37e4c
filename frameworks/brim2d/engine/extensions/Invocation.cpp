/*
 * Binds a target to a member-function action for one control event, and later calls it with the
 * sender.
 */
#include "extensions/Invocation.h"

#include <new>

namespace brim {
namespace extension {

Invocation* Invocation::create(Ref* target, Control::Handler action, Control::EventType controlEvent) {
    auto* invocation = new (std::nothrow) Invocation(target, action, controlEvent);
    // Null after a failed allocation; a caller keeping the result must retain it.
    if (invocation) invocation->autorelease();
    return invocation;
}

void Invocation::invoke(Ref* sender) {
    if (_target && _action) (_target->*_action)(sender, _controlEvent);
}

}  // namespace extension
}  // namespace brim
