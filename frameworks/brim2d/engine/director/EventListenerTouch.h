#pragma once

#include "director/EventListener.h"

#include <functional>
#include <vector>

namespace brim {

class Touch;

// Sees touches one at a time. A touch reaches the moved, ended and cancelled
// callbacks only when onTouchBegan claimed it; a swallowing listener hides
// the touches it claims from the listeners after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__cc_touch_one_by_one";

    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

protected:
    friend class EventListener;
    friend class EventDispatcher;
    EventListenerTouchOneByOne() = default;
    bool init();

    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

// Sees every touch of an event that no swallowing one-by-one listener took.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__cc_touch_all_at_once";

    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static EventListenerTouchAllAtOnce* create();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

protected:
    friend class EventListener;
    EventListenerTouchAllAtOnce() = default;
    bool init();
};

}  // namespace brim
