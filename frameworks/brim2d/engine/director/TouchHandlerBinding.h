#pragma once

#include <vector>

#include "director/EventListenerTouch.h"

namespace brim {

// Binds a touch listener's four callbacks to the handler's members of the
// same names. The calls go through the handler, so overrides take effect.
// The handler must outlive the listener's registration.

template <class Handler>
void bindTouchHandlers(EventListenerTouchOneByOne* listener, Handler* handler)
{
    listener->onTouchBegan = [handler](Touch* touch, Event* event) { return handler->onTouchBegan(touch, event); };
    listener->onTouchMoved = [handler](Touch* touch, Event* event) { handler->onTouchMoved(touch, event); };
    listener->onTouchEnded = [handler](Touch* touch, Event* event) { handler->onTouchEnded(touch, event); };
    listener->onTouchCancelled = [handler](Touch* touch, Event* event) { handler->onTouchCancelled(touch, event); };
}

template <class Handler>
void bindTouchHandlers(EventListenerTouchAllAtOnce* listener, Handler* handler)
{
    using Touches = const std::vector<Touch*>&;
    listener->onTouchesBegan = [handler](Touches touches, Event* event) { handler->onTouchesBegan(touches, event); };
    listener->onTouchesMoved = [handler](Touches touches, Event* event) { handler->onTouchesMoved(touches, event); };
    listener->onTouchesEnded = [handler](Touches touches, Event* event) { handler->onTouchesEnded(touches, event); };
    listener->onTouchesCancelled = [handler](Touches touches, Event* event) {
        handler->onTouchesCancelled(touches, event);
    };
}

}  // namespace brim
