/*
 * Starts a touch event empty, with room reserved for kMaxTouches.
 */
#include "director/EventTouch.h"

namespace brim {

EventTouch::EventTouch() : Event(Type::TOUCH)
{
    _touches.reserve(kMaxTouches);
}

}  // namespace brim
